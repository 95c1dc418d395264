// Test support: runs the real program headless over a script in a private folder of its own and reads
// back what it left there (PNG shots, state files, the score table).
#pragma once

#include <string>
#include <vector>

struct run_result {
  int status = -1;  // the program's exit status (-1 when it did not exit by itself)
  std::string err;  // what it wrote on stderr
  std::string dir;  // the run's folder: the script, its shots and states; current directory of the run
  std::string save; // the run's save folder (hscr.dat), dir + "/save"
};

struct run_options {
  std::vector<std::string> args; // more arguments after --headless --script FILE
  std::string hscr;              // when not empty, the save folder starts with this hscr.dat
  std::string cwd_data;          // the data folder to copy into the run's folder (default: the build's);
                                 // an hscr.dat in it is never copied, so a table starts from `hscr` alone
  bool no_save_dir = false;      // leave TIPTOO_SAVE_DIR unset: the run's folder is its save folder too
};

// Copies the data (TIPTOO_DATA_DIR or `cwd_data`, without any hscr.dat) into a fresh folder, writes `script`
// there and runs TIPTOO_EXE --headless --script on it in that folder, which so becomes the data folder;
// the save folder is private to the run (TIPTOO_SAVE_DIR), so no test ever reads or touches a
// player's hscr.dat.
run_result run_script(const std::string &script, const run_options &options = {});

// A PNG as the runner writes it: 8-bit indexed, palette of 256 RGB entries.
struct png_image {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels; // width * height palette indices
  unsigned char palette[256][3] = {};
};

// Reads a PNG written by the runner (stored deflate blocks); false with the reason otherwise.
bool read_png(const std::string &path, png_image &image, std::string &why);

// A whole text file; empty when it cannot be read. And one written whole.
std::string read_text(const std::string &path);
void write_text(const std::string &path, const std::string &text);
// The value of the "name value" line of a state file, or "" when there is none.
std::string state_value(const std::string &state, const std::string &name);
// The number of the "name value" line of the state file `file` the run left; a missing line fails the
// test and gives -9999.
int state_number(const run_result &r, const std::string &file, const std::string &name);
// A table of ten scores no game in the tests reaches, so that no name box comes up after a game.
std::string full_score_table();

// A fresh empty folder under the system's temporary folder.
std::string make_temp_dir();
