// Loading a player's level set: its sources read, parsed and linted as the asset compiler does the
// shipped levels, and the names it goes by.
#include "sets/levelset.h"
#include "pc/disk.h"
#include "sets/levelsource.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>

// The longest name a set keeps: enough to tell sets apart, short enough for any folder.
static const size_t longest_name = 40;
// Larger than a set of 127 levels of 200 bricks written brick by brick: no level source.
static const size_t largest_source = 4 << 20;

static uint64_t fnv(const std::string &bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  return h;
}

static bool ends_in_txt(const std::string &name) {
  return name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".txt") == 0;
}

// The file's or folder's name without ".txt", with anything but letters, digits, '-' and '_' made a
// '-': a bare name in every save folder, one word in a recording, and never the player's "hscr.dat".
static std::string bare_name(std::string name) {
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  name = base_name(name);
  if (ends_in_txt(name)) name.resize(name.size() - 4);
  for (char &c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 128) && c != '_')
      c = '-';
  if (name.size() > longest_name) name.resize(longest_name);
  return name.empty() ? "levels" : name;
}

bool compile_levelset(const std::string &name, const std::vector<levelsource> &sources, levelset &set,
                      diagclass &d) {
  std::vector<levelrec> levels;
  bool ok = true;
  for (const levelsource &s : sources) ok = parse_levels(s.file, s.text, levels, d) && ok;
  // Without the proof that no ball loops for ever: on a level of many walls it takes seconds, which
  // the player would wait for before the first picture. The editor and the asset compiler make it.
  if (!ok || !lint_levels(levels, sources.empty() ? name : sources.front().file, d, false)) return false;
  std::vector<unsigned char> bytes = encode_levels(levels);
  set.name = bare_name(name);
  set.bytes.assign(bytes.begin(), bytes.end());
  set.hash = fnv(set.bytes);
  char hash[12];
  std::snprintf(hash, sizeof hash, "%08llx", static_cast<unsigned long long>(set.hash >> 32));
  set.table = set.name + "-" + hash + ".hscr";
  return true;
}

// Reads one source into `sources`; false with the reason in `d`.
static bool read_source(const std::string &path, std::vector<levelsource> &sources, diagclass &d) {
  std::string text;
  switch (disk_read_small(path, largest_source, text)) {
  case disk_read_ok:
    sources.push_back({path, text});
    return true;
  case disk_read_too_large:
    error(d, path, 0, "larger than 4 MB, so no level source");
    return false;
  case disk_read_not_plain:
    error(d, path, 0, "cannot be read: not a plain file");
    return false;
  default:
    error(d, path, 0, std::string("cannot be read: ") + std::strerror(errno));
    return false;
  }
}

// The *.txt files of a folder in name order (folders and hidden files left out).
static bool folder_sources(const std::string &dir, std::vector<std::string> &files, diagclass &d) {
  DIR *folder = opendir(dir.c_str());
  if (!folder) return error(d, dir, 0, std::string("cannot be read: ") + std::strerror(errno)), false;
  std::string slash = dir.back() == '/' ? "" : "/";
  while (dirent *e = readdir(folder)) {
    struct stat st;
    std::string path = dir + slash + e->d_name;
    if (e->d_name[0] != '.' && ends_in_txt(e->d_name) && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
      files.push_back(path);
  }
  closedir(folder);
  std::sort(files.begin(), files.end());
  if (files.empty()) return error(d, dir, 0, "no level sources (*.txt) in this folder"), false;
  return true;
}

bool read_levelset(const std::string &path, levelset &set, diagclass &d) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0)
    return error(d, path, 0, std::string("cannot be read: ") + std::strerror(errno)), false;
  std::vector<std::string> files;
  std::string name = path;
  if (S_ISDIR(st.st_mode)) {
    if (!folder_sources(path, files, d)) return false;
    // a folder is called by its own name, even as "." or "levels/.."
    char real[PATH_MAX];
    if (realpath(path.c_str(), real)) name = real;
  } else {
    files.push_back(path);
  }
  std::vector<levelsource> sources;
  bool ok = true;
  for (const std::string &f : files) ok = read_source(f, sources, d) && ok;
  return ok && compile_levelset(name, sources, set, d);
}
