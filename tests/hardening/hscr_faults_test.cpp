// Faults on "hscr.dat": a folder that cannot be written, a disk that is full, the program killed while
// it saves, and two games saving at once. After each the file on disk is the old table or the new one,
// whole: never a mixture, never empty, never gone, and no entry lost.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frontend/hsfile.h"
#include "pc/pc.h"
#include "tests/support/runner.h"

namespace {

hstable table(int entries, const char *name, uint32_t top) {
  hstable t{};
  for (int i = 0; i < entries; i++) insert_score(t, t.numscores, top - static_cast<uint32_t>(i) * 100, name);
  return t;
}
// The old table is short, the new one long, so that any cut or mixture of the two shows.
const hstable old_table = table(3, "Old", 900);
const hstable new_table = table(10, "A much newer name", 4000000000u);

std::string slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What the folder holds besides "hscr.dat" (a temporary file left behind, say).
std::vector<std::string> others(const std::string &dir) {
  std::vector<std::string> out;
  for (const auto &e : std::filesystem::directory_iterator(dir))
    if (e.path().filename() != "hscr.dat") out.push_back(e.path().filename().string());
  return out;
}

// A save folder holding the old table, and the PC pointed at it for as long as the test runs.
struct save_folder {
  std::string dir = make_temp_dir(), before = pc_datadir();
  save_folder() {
    pc_setdir(dir);
    std::ofstream(dir + "/hscr.dat", std::ios::binary) << format_high_scores(old_table);
  }
  ~save_folder() {
    pc_setdir(before);
    std::filesystem::remove_all(dir);
  }
  std::string on_disk() const { return slurp(dir + "/hscr.dat"); }
};

// Runs `body` in a child process and gives its exit status (-1 for a signal).
template <class F> int in_child(F body) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The save, with 0 for "refused with a reason" and 1 for anything else.
int save_refused() {
  std::string why;
  bool ok = write_high_scores(new_table, why);
  return !ok && !why.empty() ? 0 : 1;
}

} // namespace

TEST(hscr_faults, a_folder_that_cannot_be_written_keeps_the_old_table) {
  save_folder f;
  // The folder as a player without write permission sees it: root writes anywhere, so the child
  // gives up root first.
  chmod(f.dir.c_str(), 0555);
  int status = in_child([] {
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 2;
    return save_refused();
  });
  chmod(f.dir.c_str(), 0755);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(f.on_disk(), format_high_scores(old_table));
  EXPECT_TRUE(others(f.dir).empty());
}

// A full disk as the file-size limit shows it to a process: every write past the limit fails.
TEST(hscr_faults, a_write_cut_short_by_a_full_disk_keeps_the_old_table) {
  save_folder f;
  const std::string whole = format_high_scores(new_table);
  for (rlim_t limit : {rlim_t{0}, rlim_t{1}, rlim_t{whole.size() / 2}, rlim_t{whole.size() - 1}}) {
    SCOPED_TRACE(limit);
    int status = in_child([limit] {
      std::signal(SIGXFSZ, SIG_IGN); // the write then fails with EFBIG instead of killing the program
      rlimit r{limit, limit};
      if (setrlimit(RLIMIT_FSIZE, &r) != 0) return 2;
      return save_refused();
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(f.on_disk(), format_high_scores(old_table));
    EXPECT_TRUE(others(f.dir).empty()) << others(f.dir)[0];
  }
  std::string why;
  EXPECT_TRUE(write_high_scores(new_table, why)) << why; // with room again, the save goes through
  EXPECT_EQ(f.on_disk(), whole);
}

// A small memory file system on a folder, taken off again when the test ends however it ends.
struct small_disk {
  std::string path;
  bool mounted;
  explicit small_disk(const std::string &at) : path(at) {
    std::filesystem::create_directory(path);
    mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~small_disk() {
    if (mounted) umount(path.c_str());
  }
};

// A really full disk: a small memory file system filled to the last block (needs the right to mount;
// skipped without it).
TEST(hscr_faults, a_full_file_system_keeps_the_old_table) {
  save_folder f;
  small_disk disk(f.dir + "/small");
  if (!disk.mounted) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  const std::string mnt = disk.path;
  pc_setdir(mnt);
  std::string why;
  ASSERT_TRUE(write_high_scores(old_table, why)) << why;
  {
    std::ofstream filler(mnt + "/filler", std::ios::binary);
    std::string block(4096, 'x');
    for (int i = 0; i < 64 && filler.write(block.data(), block.size()) && filler.flush(); i++) {
    }
  }
  EXPECT_FALSE(write_high_scores(new_table, why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(slurp(mnt + "/hscr.dat"), format_high_scores(old_table));
  std::filesystem::remove(mnt + "/filler");
  EXPECT_TRUE(write_high_scores(new_table, why)) << why;
  EXPECT_EQ(slurp(mnt + "/hscr.dat"), format_high_scores(new_table));
  EXPECT_TRUE(others(mnt).empty());
}

// The program killed (kill -9) at a random moment while it saves again and again: each time, the file
// left is one of the tables, whole.
TEST(hscr_faults, killed_while_saving_leaves_one_table_whole) {
  save_folder f;
  const std::string a = format_high_scores(old_table), b = format_high_scores(new_table);
  std::mt19937 random(6);
  int saw_old = 0, saw_new = 0, temps = 0;
  for (int round = 0; round < 150; round++) {
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
      std::string why;
      for (int i = 0;; i++) write_high_scores(i % 2 ? old_table : new_table, why);
    }
    usleep(static_cast<useconds_t>(random() % 10000));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string now = f.on_disk();
    ASSERT_TRUE(now == a || now == b) << "round " << round << ": " << now.size() << " bytes";
    (now == a ? saw_old : saw_new)++;
    hstable t;
    read_high_scores(t);
    EXPECT_EQ(t.numscores, now == a ? 3 : 10);
    // A save killed before its rename leaves its temporary file; it is never taken for the table.
    for (const std::string &name : others(f.dir)) {
      EXPECT_EQ(name.compare(0, 10, ".hscr.dat."), 0) << name;
      std::filesystem::remove(f.dir + "/" + name);
      temps++;
    }
  }
  EXPECT_GT(saw_old, 0);
  EXPECT_GT(saw_new, 0);
  std::printf("killed while saving: the old table %d times, the new one %d, %d temporary files left\n",
              saw_old, saw_new, temps);
}

namespace {

// Two copies of the game ending a game at once: the slow one is typing its name while the fast one
// saves, and saves afterwards. The table is read again and written while it is held, so both
// entries stay, whatever the timing.
TEST(hscr_faults, two_games_saving_at_once_keep_both_entries) {
  std::string dir = make_temp_dir();
  write_text(dir + "/hscr.dat", "Old\r\n5\r\n");
  // a game lost at once: three lives given up by K, then the name, the table, and no second game
  auto game = [](const char *name, int typed_at) {
    int t = typed_at;
    return "100 key \"p\"\n130 key \"k\"\n150 key \"k\"\n170 key \"k\"\n290 state ready\n" +
           std::to_string(t) + " key \"" + name + "\"\n" + std::to_string(t + 10) + " key enter\n" +
           std::to_string(t + 60) + " key space\n" + std::to_string(t + 100) + " key \"n\"\n" +
           std::to_string(t + 200) + " key \"x\"\n";
  };
  write_text(dir + "/slow", game("Slow", 5000000));
  write_text(dir + "/fast", game("Fast", 400));
  std::string run = "cd '" + dir + "' && TIPTOO_SAVE_DIR='" + dir +
                    "' '" TIPTOO_EXE "' --headless --max-ticks 6000000 --script ";
  pid_t slow = fork();
  if (slow == 0)
    execl("/bin/sh", "sh", "-c", (run + "slow").c_str(), static_cast<char *>(nullptr)), _exit(127);
  // the slow one is in its name box once its state is written (it has read the table long before)
  for (int i = 0; i < 2000 && !std::filesystem::exists(dir + "/ready"); i++) usleep(10000);
  ASSERT_TRUE(std::filesystem::exists(dir + "/ready")) << "the slow game never reached its name box";
  EXPECT_EQ(std::system((run + "fast").c_str()), 0);
  int status = -1;
  waitpid(slow, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::string table = slurp(dir + "/hscr.dat");
  for (const char *name : {"Old\r\n", "Slow\r\n", "Fast\r\n"})
    EXPECT_NE(table.find(name), std::string::npos) << name << table;
}

} // namespace
