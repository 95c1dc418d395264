// Test support: the headless runner driven from tests, and a reader for its PNG shots.
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Every folder the tests make is removed when the test process ends (not by a forked child), unless
// TIPTOO_KEEP_TEST_DIRS is set to look at what a run left behind.
namespace {
// Runs the program as a child process and reads back its results. run_script fills a fresh folder
// with data and script, forks, and waits for the child to end, so the files under the returned dir
// and save are complete when a test opens them. read_text fetches them, state_value picks lines
// out of state files, and read_png decodes shots with get32 and inflate_stored. Each folder from
// make_temp_dir is noted in one shared temp_dirs, whose destructor clears them away at exit.
struct temp_dirs {
  pid_t owner = getpid();
  std::vector<std::string> made;
  ~temp_dirs() {
    // A forked child inherits a copy of this object; if it ended through exit, it would delete
    // folders the parent still uses, hence the process id check.
    if (getpid() != owner || std::getenv("TIPTOO_KEEP_TEST_DIRS")) return;
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    for (const std::string &dir : made) std::filesystem::remove_all(dir, ignored);
  }
};
temp_dirs &temp_dirs_made() {
  // Built on first use, so make_temp_dir also works from the static initialisers in
  // private_save.cpp, whatever order the files are initialised in.
  static temp_dirs dirs;
  return dirs;
}
} // namespace

std::string make_temp_dir() {
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/tiptoo-test-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so pattern is the real path afterwards. On
  // failure nothing is noted for removal and the caller gets "".
  if (!mkdtemp(pattern.data())) return "";
  temp_dirs_made().made.push_back(pattern);
  return pattern;
}

std::string read_text(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened gives "" just like an empty one; tests use this to check that a
  // shot was not taken.
  s << in.rdbuf();
  return s.str();
}

std::string state_value(const std::string &state, const std::string &name) {
  std::istringstream in(state);
  std::string line;
  // The space after the name keeps "num" from matching "numbricks 9". The first matching line
  // wins.
  while (std::getline(in, line))
    if (line.compare(0, name.size() + 1, name + " ") == 0) return line.substr(name.size() + 1);
  return "";
}

int state_number(const run_result &r, const std::string &file, const std::string &name) {
  std::string v = state_value(read_text(r.dir + "/" + file), name);
  EXPECT_FALSE(v.empty()) << name << " in " << file;
  return v.empty() ? -9999 : std::stoi(v);
}

std::string full_score_table() {
  std::string t;
  for (int i = 0; i < 10; i++) t += "Best\r\n1000000\r\n";
  return t;
}

void write_text(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

static void copy_data(const std::string &from, const std::string &to, std::string &err) {
  std::error_code ec;
  for (const auto &entry : std::filesystem::directory_iterator(from, ec)) {
    std::string name = entry.path().filename().string();
    // The name is compared without regard to case, so HSCR.DAT is left out too. Subfolders are not
    // copied.
    if (!entry.is_regular_file() || strcasecmp(name.c_str(), "hscr.dat") == 0) continue;
    std::filesystem::copy_file(entry.path(), to + "/" + name, ec);
    if (ec) err += "cannot copy " + entry.path().string() + ": " + ec.message() + "\n";
  }
  if (ec) err += "cannot read " + from + ": " + ec.message() + "\n";
}

run_result run_script(const std::string &script, const run_options &options) {
  run_result r;
  r.dir = make_temp_dir();
  r.save = r.dir + "/save";
  // The run's folder holds a copy of the data, so it is the data folder of the run, and a score
  // table that a player's game left in the build's data folder never leaks into a test.
  copy_data(options.cwd_data.empty() ? TIPTOO_DATA_DIR : options.cwd_data, r.dir, r.err);
  mkdir(r.save.c_str(), 0755);
  if (!options.hscr.empty()) write_text(r.save + "/hscr.dat", options.hscr);
  std::string script_path = r.dir + "/run.script";
  write_text(script_path, script);
  std::string err_path = r.dir + "/stderr.txt";

  std::vector<std::string> args = {TIPTOO_EXE, "--headless", "--script", script_path};
  args.insert(args.end(), options.args.begin(), options.args.end());
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(r.dir.c_str()) != 0) _exit(126);
    if (options.no_save_dir)
      unsetenv("TIPTOO_SAVE_DIR");
    else
      setenv("TIPTOO_SAVE_DIR", r.save.c_str(), 1);
    // Stderr goes to a file, not a pipe: the parent reads nothing until the child has ended, and a
    // full pipe would block both.
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out = open("/dev/null", O_WRONLY);
    dup2(err, 2);
    dup2(out, 1);
    std::vector<char *> argv;
    // The pointers lead into the strings of args, which must stay unchanged until execv.
    for (std::string &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // a run that hangs is stopped after two minutes rather than hanging the suite
    alarm(120);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the destructors and stdio buffers copied from the
    // test process.
    _exit(127);
  }
  int wstatus = 0;
  // A signal can interrupt the wait before the child ends, so EINTR means wait again. A failed
  // fork skips the loop and gives status -1.
  while (pid > 0 && waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
  }
  r.status = pid > 0 && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  // Appended, so messages from copy_data stay in front and a test that expects an empty err
  // notices a failed copy.
  r.err += read_text(err_path);
  if (pid > 0 && WIFSIGNALED(wstatus))
    r.err += "\n(killed by signal " + std::to_string(WTERMSIG(wstatus)) + ")";
  return r;
}

static uint32_t get32(const unsigned char *p) {
  // Big-endian, as PNG stores its numbers: 00 00 01 40 gives 320. The casts keep the shift by 24
  // out of signed int.
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The zlib stream of stored blocks the runner writes, unpacked.
static bool inflate_stored(const std::vector<unsigned char> &z, std::vector<unsigned char> &out,
                           std::string &why) {
  if (z.size() < 6 || (z[0] & 0x0f) != 8) return why = "not a zlib stream", false;
  size_t at = 2;
  for (bool last = false; !last;) {
    // Five bytes open a stored block: one of flags, two of length, two of its complement. Stored
    // blocks end on a byte boundary, so the next flags start a new byte.
    if (at + 5 > z.size()) return why = "zlib stream cut short", false;
    last = z[at] & 1;
    if ((z[at] >> 1 & 3) != 0) return why = "compressed deflate blocks (only stored ones are read)", false;
    // Little-endian, unlike the checksum below: 05 00 is length 5, and its complement must be FA
    // FF.
    unsigned len = z[at + 1] | z[at + 2] << 8, nlen = z[at + 3] | z[at + 4] << 8;
    if ((len ^ 0xffff) != nlen) return why = "stored block length check fails", false;
    at += 5;
    if (at + len > z.size()) return why = "stored block runs past the stream", false;
    out.insert(out.end(), z.begin() + static_cast<long>(at), z.begin() + static_cast<long>(at + len));
    at += len;
  }
  if (at + 4 > z.size()) return why = "Adler checksum missing", false;
  uint32_t a = 1, b = 0;
  // b must add the already updated a: a single byte 1 gives a = 2 and b = 2, so the stored
  // checksum is 00 02 00 02.
  for (unsigned char c : out) a = (a + c) % 65521, b = (b + a) % 65521;
  if (get32(&z[at]) != (b << 16 | a)) return why = "Adler checksum wrong", false;
  return true;
}

bool read_png(const std::string &path, png_image &image, std::string &why) {
  std::string file = read_text(path);
  const unsigned char *p = reinterpret_cast<const unsigned char *>(file.data());
  static const unsigned char magic[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (file.size() < 8 || std::memcmp(p, magic, 8) != 0) return why = path + ": not a PNG file", false;
  std::vector<unsigned char> idat;
  bool have_header = false, have_palette = false;
  // A chunk has 12 bytes besides its data: length, type and CRC, four each. The CRC is stepped
  // over.
  for (size_t at = 8; at + 12 <= file.size();) {
    uint32_t len = get32(p + at);
    if (at + 12 + len > file.size()) return why = path + ": chunk runs past the end", false;
    std::string type(file, at + 4, 4);
    const unsigned char *data = p + at + 8;
    if (type == "IHDR" && len == 13) {
      image.width = static_cast<int>(get32(data));
      image.height = static_cast<int>(get32(data + 4));
      if (data[8] != 8 || data[9] != 3) return why = path + ": not 8-bit indexed", false;
      have_header = true;
    } else if (type == "PLTE" && len == 768) {
      std::memcpy(image.palette, data, 768);
      have_palette = true;
    } else if (type == "IDAT") {
      // One zlib stream may be split over several IDAT chunks, so the pieces are joined before
      // unpacking.
      idat.insert(idat.end(), data, data + len);
    }
    at += 12 + len;
  }
  if (!have_header || !have_palette) return why = path + ": header or 256-colour palette missing", false;
  std::vector<unsigned char> raw;
  if (!inflate_stored(idat, raw, why)) return why = path + ": " + why, false;
  // Each row starts with a filter byte: at width 320 a row takes 321 bytes, and row 1 has its
  // pixels at 322 to 641.
  size_t row = static_cast<size_t>(image.width) + 1;
  if (raw.size() != row * static_cast<size_t>(image.height))
    return why = path + ": wrong amount of pixel data", false;
  image.pixels.clear();
  for (int y = 0; y < image.height; y++) {
    if (raw[y * row] != 0) return why = path + ": filtered rows (only filter 0 is read)", false;
    image.pixels.insert(image.pixels.end(), raw.begin() + static_cast<long>(y * row + 1),
                        raw.begin() + static_cast<long>((y + 1) * row));
  }
  return true;
}
