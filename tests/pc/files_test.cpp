// The data files: folders, opening by bare name with case ignored, and whole-file replacement.
#include "pc/folders.h"
#include "pc/pc.h"
#include "tests/support/runner.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

void touch(const std::string &path, const std::string &text = "x") {
  std::FILE *f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr) << path;
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

int entries(const std::string &dir) {
  int n = 0;
  DIR *d = opendir(dir.c_str());
  while (dirent *e = d ? readdir(d) : nullptr)
    if (e->d_name[0] != '.' || (e->d_name[1] && e->d_name[1] != '.')) n++;
  if (d) closedir(d);
  return n;
}

std::string read_via_pc(const char *name) {
  std::FILE *f = pc_fopen(name, "rb");
  if (!f) return "(none)";
  std::string text;
  for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
  std::fclose(f);
  return text;
}

// Every test points the PC at folders of its own; the folders of the run come back afterwards.
struct data_files : ::testing::Test {
  pc_folders saved;
  void SetUp() override { saved = {pc_datadir(), pc_savedir(), pc_searched()}; }
  void TearDown() override { pc_use_folders(saved); }
};

TEST_F(data_files, open_by_bare_name_with_case_ignored) {
  std::string dir = make_temp_dir();
  touch(dir + "/BALL1.PIC", "ball");
  pc_setdir(dir);
  EXPECT_EQ(read_via_pc("ball1.pic"), "ball");
  EXPECT_EQ(read_via_pc("Ball1.Pic"), "ball");
  EXPECT_EQ(read_via_pc("ball2.pic"), "(none)");
  // a file that is in neither folder says so, whatever errno held before (the high scores tell a
  // missing table from one they may not read by it)
  for (const char *name : {"ball2.pic", "hscr.dat"}) {
    errno = EINVAL;
    EXPECT_EQ(pc_fopen(name, "rb"), nullptr) << name;
    EXPECT_EQ(errno, ENOENT) << name;
  }
  // only bare names: nothing outside the folder is reached
  touch(dir + "/../tiptoo-outside.txt");
  EXPECT_EQ(pc_fopen("../tiptoo-outside.txt", "rb"), nullptr);
  EXPECT_EQ(pc_fopen("", "rb"), nullptr);
  EXPECT_EQ(pc_fopen("..", "rb"), nullptr);
  std::remove((dir + "/../tiptoo-outside.txt").c_str());
}

// Only a plain file of a size fit for its kind is read: a folder, a pipe or a device in a data file's
// place is refused at once (nothing waits on a pipe no one writes), and so is a file far larger.
TEST_F(data_files, only_plain_files_of_their_size_are_read) {
  std::string dir = make_temp_dir();
  pc_setdir(dir);
  ASSERT_EQ(mkdir((dir + "/FOLDER.PIC").c_str(), 0755), 0);
  ASSERT_EQ(mkfifo((dir + "/PIPE.PIC").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir + "/ZERO.PIC").c_str()), 0);
  touch(dir + "/LARGE.PIC", std::string((1 << 20) + 1, 'x'));
  touch(dir + "/hscr.dat", std::string((64 << 10) + 1, 'x'));
  touch(dir + "/BALL1.PIC", std::string(1 << 20, 'b'));
  const struct {
    const char *name;
    int err;
  } cases[] = {{"folder.pic", EISDIR},
               {"pipe.pic", EPERM},
               {"zero.pic", EPERM},
               {"large.pic", EFBIG},
               {"hscr.dat", EFBIG}};
  for (const auto &c : cases) {
    errno = 0;
    EXPECT_EQ(pc_fopen(c.name, "rb"), nullptr) << c.name;
    EXPECT_EQ(errno, c.err) << c.name;
  }
  EXPECT_EQ(read_via_pc("ball1.pic").size(), 1u << 20) << "the largest data file is read whole";
}

TEST_F(data_files, the_save_folder_comes_first_and_takes_the_writes) {
  std::string data = make_temp_dir(), save = make_temp_dir() + "/not/yet";
  touch(data + "/hscr.dat", "shipped");
  touch(data + "/LEVELS.DAT", "levels");
  pc_use_folders({data, save, data});
  EXPECT_EQ(read_via_pc("HSCR.DAT"), "shipped"); // nothing saved yet: the data folder's copy
  std::string why;
  ASSERT_TRUE(pc_writefile("hscr.dat", "saved", 5, why)) << why; // the save folder is made when needed
  EXPECT_EQ(read_via_pc("hscr.dat"), "saved");
  EXPECT_EQ(read_text(data + "/hscr.dat"), "shipped");
  std::FILE *f = pc_fopen("new.txt", "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(entries(save), 2);
  EXPECT_EQ(read_via_pc("levels.dat"), "levels");
}

// A player's set is read as LEVELS.DAT and keeps its scores under its own name: the player's own table
// stays as it was, and comes back with the shipped levels.
TEST_F(data_files, a_level_set_reads_its_own_levels_and_keeps_its_own_scores) {
  std::string data = make_temp_dir(), save = make_temp_dir();
  touch(data + "/LEVELS.DAT", "shipped levels");
  touch(save + "/hscr.dat", "player's table");
  pc_use_folders({data, save, data});
  pc_use_levels("my levels", "walls.hscr");
  EXPECT_EQ(read_via_pc("LEVELS.DAT"), "my levels");
  EXPECT_EQ(read_via_pc("hscr.dat"), "(none)");
  std::string why;
  ASSERT_TRUE(pc_writefile("hscr.dat", "set's table", 11, why)) << why;
  EXPECT_EQ(read_via_pc("hscr.dat"), "set's table");
  EXPECT_EQ(read_text(save + "/walls.hscr"), "set's table");
  EXPECT_EQ(read_text(save + "/hscr.dat"), "player's table");
  pc_use_levels("", "");
  EXPECT_EQ(read_via_pc("levels.dat"), "shipped levels");
  EXPECT_EQ(read_via_pc("hscr.dat"), "player's table");
}

// Files are read again at every level; whatever another program does to them between two reads, even
// at once and keeping the size, the next read sees it.
TEST_F(data_files, reads_see_every_change_made_meanwhile) {
  static std::string dir;
  dir = make_temp_dir();
  touch(dir + "/LEVELS.DAT", "aaaa");
  pc_setdir(dir);
  ASSERT_EQ(read_via_pc("LEVELS.DAT"), "aaaa");
  const struct {
    const char *change;
    void (*make)();
    const char *name;
    const char *reads;
  } cases[] = {
      {"rewritten in place, same size", [] { touch(dir + "/LEVELS.DAT", "bbbb"); }, "levels.dat", "bbbb"},
      {"shorter", [] { touch(dir + "/LEVELS.DAT", "cc"); }, "levels.dat", "cc"},
      {"replaced by another file",
       [] {
         touch(dir + "/new", "dd");
         std::rename((dir + "/new").c_str(), (dir + "/LEVELS.DAT").c_str());
       },
       "LEVELS.DAT", "dd"},
      {"the exact name stands beside it", [] { touch(dir + "/levels.dat", "ee"); }, "levels.dat", "ee"},
      {"removed",
       [] {
         std::remove((dir + "/levels.dat").c_str());
         std::remove((dir + "/LEVELS.DAT").c_str());
       },
       "levels.dat", "(none)"},
      {"made again in another case", [] { touch(dir + "/Levels.Dat", "ff"); }, "LEVELS.DAT", "ff"},
  };
  for (const auto &c : cases) {
    c.make();
    EXPECT_EQ(read_via_pc(c.name), c.reads) << c.change;
    EXPECT_EQ(read_via_pc(c.name), c.reads) << c.change << " (read twice)";
  }
}

// Where file times count whole seconds (the page's), a file the program writes leaves its folder's time
// as it was within that second: what it wrote must still be read, and not an old copy of it.
TEST_F(data_files, its_own_writes_are_read_back_where_file_times_step_by_seconds) {
  std::string dir = make_temp_dir();
  pc_setdir(dir);
  // the folder last changed a minute ago, on a whole second
  const timespec then[2] = {{std::time(nullptr) - 60, 0}, {std::time(nullptr) - 60, 0}};
  auto keep_folder_time = [&] { ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), then, 0), 0); };
  keep_folder_time();
  EXPECT_EQ(read_via_pc("hscr.dat"), "(none)"); // the folder read and kept
  std::string why;
  ASSERT_TRUE(pc_writefile("hscr.dat", "new", 3, why)) << why;
  keep_folder_time();
  EXPECT_EQ(read_via_pc("hscr.dat"), "new");
  ASSERT_TRUE(pc_writefile("hscr.dat", "two", 3, why)) << why; // same size
  keep_folder_time();
  EXPECT_EQ(read_via_pc("hscr.dat"), "two");
}

TEST_F(data_files, write_file_replaces_whole_and_keeps_the_names_case) {
  std::string dir = make_temp_dir();
  touch(dir + "/HSCR.DAT", "old");
  pc_setdir(dir);
  std::string why;
  ASSERT_TRUE(pc_writefile("hscr.dat", "new table", 9, why)) << why;
  EXPECT_EQ(read_text(dir + "/HSCR.DAT"), "new table");
  EXPECT_EQ(entries(dir), 1); // no temporary file and no second copy left behind
  ASSERT_TRUE(pc_writefile("other.dat", "", 0, why)) << why;
  EXPECT_EQ(entries(dir), 2);
  struct stat st;
  ASSERT_EQ(stat((dir + "/other.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(data_files, failed_write_leaves_the_old_file_and_says_why) {
  std::string dir = make_temp_dir();
  pc_setdir(dir);
  std::string why;
  // the target is a folder with something in it: the rename fails at the last step
  mkdir((dir + "/hscr.dat").c_str(), 0755);
  touch(dir + "/hscr.dat/keep", "kept");
  EXPECT_FALSE(pc_writefile("hscr.dat", "abc", 3, why));
  EXPECT_NE(why.find("hscr.dat"), std::string::npos) << why;
  EXPECT_EQ(read_text(dir + "/hscr.dat/keep"), "kept");
  EXPECT_EQ(entries(dir), 1);
  // the save folder cannot be made: a file stands where it should be
  touch(dir + "/plain");
  pc_setdir(dir + "/plain/save");
  why.clear();
  EXPECT_FALSE(pc_writefile("hscr.dat", "abc", 3, why));
  EXPECT_NE(why.find("plain/save"), std::string::npos) << why;
  EXPECT_FALSE(pc_writefile("a/b", "abc", 3, why));
}

TEST_F(data_files, folders_follow_where_levels_dat_is) {
  std::string root = make_temp_dir();
  std::string cwd = root + "/cwd", build = root + "/build", install = root + "/install";
  for (const std::string &d : {cwd, build, install}) mkdir(d.c_str(), 0755);
  touch(build + "/LEVELS.DAT");
  touch(install + "/levels.dat");
  pc_folders f = pc_find_folders(cwd, build, install, nullptr, nullptr, "/home/x");
  EXPECT_EQ(f.data, build);
  EXPECT_EQ(f.save, build); // writable: the scores live beside the data
  EXPECT_EQ(f.searched, cwd + ", " + build + ", " + install);
  touch(cwd + "/Levels.Dat"); // a DOS-style folder with everything in it wins
  EXPECT_EQ(pc_find_folders(cwd, build, install, nullptr, nullptr, "/home/x").data, cwd);
  EXPECT_EQ(pc_find_folders(cwd, build, install, "/tmp/s", nullptr, "/home/x").save, "/tmp/s");
  // an installed data folder nobody may write to sends the scores to the user's own folder
  f = pc_find_folders(root + "/none", root + "/none", "/proc/self", nullptr, "/xdg", "/home/x");
  EXPECT_EQ(f.data, "/proc/self");
  EXPECT_EQ(f.save, "/xdg/tiptoo");
  EXPECT_EQ(
      pc_find_folders(root + "/none", root + "/none", "/proc/self", nullptr, "relative", "/home/x").save,
      "/home/x/.local/share/tiptoo");
  // an installation's folder is shared even where its runner may write (root): the scores go to the
  // user's own folder; with no home at all there is none, never the current folder
  const char *none = nullptr;
  for (const char *home : {none, "", "relative"})
    EXPECT_EQ(pc_find_folders(root + "/none", root + "/none", install, nullptr, nullptr, home).save, "")
        << (home ? home : "unset");
  EXPECT_EQ(pc_find_folders(root + "/none", root + "/none", install, nullptr, nullptr, "/home/x").save,
            "/home/x/.local/share/tiptoo");
}

// The score table is replaced the way the settings are: through a link to its target, with its own
// mode, and a table made read-only is left as it is, with the reason.
TEST_F(data_files, a_linked_or_read_only_table_is_respected) {
  std::string save = make_temp_dir(), kept = make_temp_dir();
  pc_setdir(save);
  touch(kept + "/hscr.dat", "old");
  chmod((kept + "/hscr.dat").c_str(), 0600);
  ASSERT_EQ(symlink((kept + "/hscr.dat").c_str(), (save + "/hscr.dat").c_str()), 0);
  std::string why;
  ASSERT_TRUE(pc_writefile("hscr.dat", "new", 3, why)) << why;
  struct stat st;
  ASSERT_EQ(lstat((save + "/hscr.dat").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays a link";
  EXPECT_EQ(read_via_pc("hscr.dat"), "new");
  ASSERT_EQ(stat((kept + "/hscr.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  chmod((kept + "/hscr.dat").c_str(), 0444);
  EXPECT_FALSE(pc_writefile("hscr.dat", "newer", 5, why));
  EXPECT_NE(why.find("read-only"), std::string::npos) << why;
  EXPECT_EQ(read_via_pc("hscr.dat"), "new");
}

// A temporary file that a kill left from an earlier save goes at the next one; one another program
// may be writing now (fresh) stays.
TEST_F(data_files, a_save_clears_what_a_killed_save_left) {
  std::string save = make_temp_dir();
  pc_setdir(save);
  touch(save + "/.hscr.dat.Ab12Cd", "half");
  touch(save + "/.hscr.dat.Ef34Gh", "being written");
  struct timeval old[2] = {{std::time(nullptr) - 120, 0}, {std::time(nullptr) - 120, 0}};
  ASSERT_EQ(utimes((save + "/.hscr.dat.Ab12Cd").c_str(), old), 0);
  std::string why;
  ASSERT_TRUE(pc_writefile("hscr.dat", "new", 3, why)) << why;
  EXPECT_NE(access((save + "/.hscr.dat.Ab12Cd").c_str(), F_OK), 0);
  EXPECT_EQ(access((save + "/.hscr.dat.Ef34Gh").c_str(), F_OK), 0);
}

// With no save folder nothing is written anywhere, and the reason says so.
TEST_F(data_files, with_no_save_folder_nothing_is_written) {
  std::string data = make_temp_dir();
  touch(data + "/LEVELS.DAT");
  pc_use_folders({data, "", data});
  std::string why;
  EXPECT_FALSE(pc_writefile("hscr.dat", "abc", 3, why));
  EXPECT_NE(why.find("nowhere to save"), std::string::npos) << why;
  EXPECT_EQ(pc_fopen("new.dat", "wb"), nullptr);
  EXPECT_EQ(entries(data), 1);
}

// An installed program reads the data installed beside it (prefix/share/tiptoo), never the build tree
// it came from; with none there it names every folder it looked in.
TEST(installed_program, reads_the_data_installed_beside_it) {
  std::string root = make_temp_dir();
  std::string prefix = root + "/prefix", elsewhere = root + "/elsewhere";
  std::string setup = "mkdir -p '" + prefix + "/bin' '" + prefix + "/share/tiptoo' '" + elsewhere +
                      "' && cp '" + TIPTOO_EXE + "' '" + prefix + "/bin/' && cp -r '" + TIPTOO_DATA_DIR +
                      "'/. '" + prefix + "/share/tiptoo' && rm -f '" + prefix + "/share/tiptoo/hscr.dat'";
  ASSERT_EQ(std::system(setup.c_str()), 0);
  touch(elsewhere + "/s.txt", "1 quit\n");
  std::string run = "cd '" + elsewhere + "' && TIPTOO_SAVE_DIR='" + root + "/save' '" + prefix +
                    "/bin/tiptoo' --headless --script s.txt 2>'" + root + "/err.txt'";
  EXPECT_EQ(std::system(run.c_str()), 0) << read_text(root + "/err.txt");

  ASSERT_EQ(std::system(("rm '" + prefix + "/share/tiptoo/LEVELS.DAT'").c_str()), 0);
  EXPECT_NE(std::system(run.c_str()), 0);
  std::string err = read_text(root + "/err.txt");
  EXPECT_NE(err.find("LEVELS.DAT"), std::string::npos) << err;
  EXPECT_NE(err.find(elsewhere), std::string::npos) << err;
  EXPECT_NE(err.find(prefix + "/share/tiptoo"), std::string::npos) << err;
  EXPECT_EQ(err.find(TIPTOO_DATA_DIR), std::string::npos) << "the build's data was looked at: " << err;
}

} // namespace
