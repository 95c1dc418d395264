// The house kept true: every include in the program's sources goes the way the folders are stacked,
// and no module (a stem's .h and .cpp) includes one that includes it back, however far round.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each folder of the program and the folders (or single headers) it may include from. The game's own
// folders stand on the PC, and the front end takes of the game only its table of data files; the
// backends stand on what they share, which stands on the PC; so do the recordings.
const std::map<std::string, std::set<std::string>> may_include = {
    {"pc", {}},
    {"gfx", {"pc"}},
    {"input", {"pc"}},
    {"game", {"gfx", "input", "pc"}},
    {"frontend", {"game/datafiles.h", "gfx", "input", "pc"}},
    {"sets", {"game", "pc"}},
    {"app", {"game", "frontend", "gfx", "input", "pc"}},
    {"editor", {"app", "game", "gfx", "input", "pc", "sets"}},
    {"host", {"pc"}},
    {"record", {"pc"}},
    {"headless", {"host", "record", "pc"}},
    {"sdl", {"host", "pc"}},
    {"web", {"editor", "headless", "host", "record", "sets", "pc"}},
    {"entry", {"editor", "sdl", "headless", "record", "sets", "host", "pc"}},
    {"tools", {"sets", "game", "frontend", "gfx", "input", "headless", "host", "pc"}},
};

// Headers for a few only: the devices' own, and the recorder, which only the program's entries start
// (the headless runner reads scripts, not recordings).
const std::map<std::string, std::set<std::string>> only_for = {
    {"pc/devices.h", {"pc/"}},
    {"record/record.h", {"record/", "entry/", "web/main.cpp"}},
};

// Folders that are no part of the program.
const std::set<std::string> not_program = {"tests", "bench", "fuzz", "assets", "docs", "dist", "build"};

struct source {
  std::string path;                  // "game/ball.cpp"
  std::vector<std::string> includes; // the project's own headers it includes, as written
};

std::vector<source> read_sources(const fs::path &root) {
  std::vector<source> all;
  for (const auto &folder : fs::directory_iterator(root)) {
    std::string name = folder.path().filename().string();
    if (!folder.is_directory() || name[0] == '.' || not_program.count(name) || name.rfind("build", 0) == 0)
      continue;
    for (const auto &file : fs::recursive_directory_iterator(folder.path())) {
      std::string ext = file.path().extension().string();
      if (ext != ".h" && ext != ".cpp") continue;
      source s{fs::relative(file.path(), root).generic_string(), {}};
      std::ifstream in(file.path());
      for (std::string line; std::getline(in, line);) {
        if (line.rfind("#include \"", 0) != 0) continue;
        std::string inc = line.substr(10, line.find('"', 10) - 10);
        if (fs::exists(root / inc)) s.includes.push_back(inc); // else made by the build
      }
      all.push_back(std::move(s));
    }
  }
  std::sort(all.begin(), all.end(), [](const source &a, const source &b) { return a.path < b.path; });
  return all;
}

std::string folder_of(const std::string &path) {
  return path.substr(0, path.find('/'));
}

std::string stem_of(const std::string &path) {
  return path.substr(0, path.rfind('.'));
}

// Every way the tree at `root` goes against the house, one line each.
std::vector<std::string> house_faults(const fs::path &root) {
  std::vector<std::string> faults;
  std::vector<source> sources = read_sources(root);
  std::map<std::string, std::set<std::string>> modules; // stem -> the stems it includes
  for (const source &s : sources) {
    std::string from = folder_of(s.path);
    auto allowed = may_include.find(from);
    if (allowed == may_include.end()) {
      faults.push_back(s.path + ": " + from + "/ has no place among the folders");
      continue;
    }
    for (const std::string &inc : s.includes) {
      std::string to = folder_of(inc);
      if (to != from && !allowed->second.count(to) && !allowed->second.count(inc))
        faults.push_back(s.path + " includes " + inc + ", but " + from + "/ does not stand on " + to + "/");
      auto few = only_for.find(inc);
      if (few != only_for.end() &&
          std::none_of(few->second.begin(), few->second.end(),
                       [&](const std::string &p) { return s.path.rfind(p, 0) == 0; }))
        faults.push_back(s.path + " includes " + inc + ", which is not for it");
      if (stem_of(inc) != stem_of(s.path)) modules[stem_of(s.path)].insert(stem_of(inc));
    }
  }
  // a circle: a module reached again while its own includes are being followed
  std::map<std::string, int> state; // 1 being followed, 2 done
  std::vector<std::string> path;
  std::function<void(const std::string &)> follow = [&](const std::string &m) {
    state[m] = 1;
    path.push_back(m);
    for (const std::string &next : modules[m]) {
      if (state[next] == 1) {
        std::string circle;
        for (auto at = std::find(path.begin(), path.end(), next); at != path.end(); ++at)
          circle += *at + " -> ";
        faults.push_back("a circle: " + circle + next);
      } else if (state[next] == 0) {
        follow(next);
      }
    }
    path.pop_back();
    state[m] = 2;
  };
  for (const auto &m : modules)
    if (state[m.first] == 0) follow(m.first);
  return faults;
}

std::string lines(const std::vector<std::string> &faults) {
  std::string s;
  for (const std::string &f : faults) s += f + "\n";
  return s;
}

TEST(house, every_include_goes_the_way_the_folders_stand_and_none_closes_a_circle) {
  std::vector<std::string> faults = house_faults(TIPTOO_SOURCE_DIR);
  EXPECT_TRUE(faults.empty()) << lines(faults);
}

// The check itself, on small trees that each break the house once.
TEST(house, a_wrong_way_a_private_header_a_circle_and_a_stray_folder_are_told) {
  struct tree_case {
    std::map<std::string, std::string> files;
    std::string fault;
  } cases[] = {
      {{{"gfx/text.cpp", "#include \"game/ball.h\"\n"}, {"game/ball.h", ""}},
       "gfx/text.cpp includes game/ball.h, but gfx/ does not stand on game/"},
      {{{"frontend/menu.cpp", "#include \"game/datafiles.h\"\n#include \"game/ball.h\"\n"},
        {"game/datafiles.h", ""},
        {"game/ball.h", ""}},
       "frontend/menu.cpp includes game/ball.h, but frontend/ does not stand on game/"},
      {{{"entry/main.cpp", "#include \"pc/devices.h\"\n"}, {"pc/devices.h", ""}},
       "entry/main.cpp includes pc/devices.h, which is not for it"},
      {{{"game/ball.h", "#include \"game/pad.h\"\n"},
        {"game/pad.cpp", "#include \"game/ball.h\"\n"},
        {"game/pad.h", ""}},
       "a circle: game/ball -> game/pad -> game/ball"},
      {{{"misc/odd.cpp", ""}}, "misc/odd.cpp: misc/ has no place among the folders"},
  };
  for (const tree_case &c : cases) {
    fs::path root = fs::temp_directory_path() / ("tiptoo-house-" + std::to_string(getpid()));
    fs::remove_all(root);
    for (const auto &[name, text] : c.files) {
      fs::create_directories((root / name).parent_path());
      std::ofstream(root / name) << text;
    }
    EXPECT_EQ(lines(house_faults(root)), c.fault + "\n");
    fs::remove_all(root);
  }
}

} // namespace
