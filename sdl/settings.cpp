// The window's settings file and the command-line options of the same names.
#include "sdl/settings.h"
#include "pc/disk.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Far more than a settings file ever holds; a larger one is something else and is not read.
static const size_t largest_file = 64 * 1024;
// A file of nothing but bad lines is told about this many times, then once more with the count.
static const int complaints_told = 10;

enum kind { yes_no, number, choice };

struct setting_row {
  const char *name;
  kind k;
  bool settings::*flag;
  int settings::*value;
  int lo, hi;        // a number's range
  const char *names; // a choice's words, or the word for a number's 0 ("same"), space-separated
  const char *about; // the line the file has above it
};

static const setting_row rows[] = {
    {"fullscreen", yes_no, &settings::fullscreen, nullptr, 0, 0, nullptr,
     "Start in full screen: yes or no (Alt+Enter switches, and the last choice is kept here)"},
    {"scale", choice, nullptr, &settings::scale, 0, 2, "sharp integer square",
     "The picture: sharp (4:3, crisp), integer (whole multiples only) or square (square pixels, 16:10)"},
    {"vsync", yes_no, &settings::vsync, nullptr, 0, 0, nullptr,
     "Show each frame at the screen's refresh, so nothing tears: yes or no"},
    {"mouse_speed", number, nullptr, &settings::mouse_speed, 1, 1000, nullptr,
     "Mouse sensitivity in percent, 1 to 1000, like a DOS mouse driver's"},
    {"mouse_speed_y", number, nullptr, &settings::mouse_speed_y, 1, 1000, "same",
     "Up and down mouse sensitivity in percent, 1 to 1000, or same (as mouse_speed)"},
    {"mouse_raw", yes_no, &settings::mouse_raw, nullptr, 0, 0, nullptr,
     "The mouse's own motion, without the desktop's pointer acceleration: yes or no"},
    {"pause_unfocused", yes_no, &settings::pause_unfocused, nullptr, 0, 0, nullptr,
     "Stop the game while its window is in the background or minimised: yes or no"},
    {"key_speed", number, nullptr, &settings::key_speed, 10, 2000, nullptr,
     "Left and Right (and a gamepad's stick pushed all the way) move the pad this many pixels a second"},
    {"pad_dead_zone", number, nullptr, &settings::pad_dead_zone, 0, 90, nullptr,
     "How far, in percent, a gamepad's stick moves before it steers, 0 to 90"},
};

static const setting_row *find_row(const std::string &name) {
  for (const setting_row &r : rows)
    if (name == r.name) return &r;
  return nullptr;
}

// The n-th word of a space-separated list, or empty.
static std::string word(const char *list, int n) {
  std::string w;
  for (const char *p = list; *p; p++) {
    if (*p == ' ') {
      if (n-- == 0) return w;
      w.clear();
    } else {
      w += *p;
    }
  }
  return n == 0 ? w : std::string();
}

static std::string value_text(const settings &s, const setting_row &r) {
  if (r.k == yes_no) return s.*r.flag ? "yes" : "no";
  if (r.k == choice) return word(r.names, s.*r.value);
  if (s.*r.value == 0 && r.names) return r.names;
  return std::to_string(s.*r.value);
}

// Sets the row's value from `v`; false with what it must be instead.
static bool set_value(settings &s, const setting_row &r, const std::string &v, std::string &must) {
  if (r.k == yes_no) {
    bool yes = v == "yes" || v == "true" || v == "on" || v == "1";
    bool no = v == "no" || v == "false" || v == "off" || v == "0";
    if (yes || no) return s.*r.flag = yes, true;
    must = "yes or no";
    return false;
  }
  if (r.k == choice) {
    for (int i = r.lo; i <= r.hi; i++)
      if (v == word(r.names, i)) return s.*r.value = i, true;
    must = word(r.names, 0) + ", " + word(r.names, 1) + " or " + word(r.names, 2);
    return false;
  }
  if (r.names && v == r.names) return s.*r.value = 0, true;
  char *end = nullptr;
  errno = 0;
  long n = v.empty() ? 0 : std::strtol(v.c_str(), &end, 10);
  if (!v.empty() && *end == 0 && errno == 0 && n >= r.lo && n <= r.hi)
    return s.*r.value = static_cast<int>(n), true;
  must = "a number from " + std::to_string(r.lo) + " to " + std::to_string(r.hi);
  if (r.names) must += std::string(" or ") + r.names;
  return false;
}

std::string settings_default_text() {
  settings s;
  std::string text = "# Tiptoo!'s settings, one \"name = value\" a line; # begins a comment.\n"
                     "# A line taken out goes back to its default. Options of the same names on the\n"
                     "# command line (--scale integer, --no-vsync, --window ...) count for one run.\n";
  for (const setting_row &r : rows)
    text += std::string("\n# ") + r.about + "\n" + r.name + " = " + value_text(s, r) + "\n";
  return text;
}

static std::string trim(const std::string &t) {
  size_t a = t.find_first_not_of(" \t\r"), b = t.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
}

// A line without its comment, split at its '='; false when it holds no setting at all.
static bool split_line(const std::string &line, std::string &key, std::string &value, bool &has_equals) {
  std::string t = trim(line.substr(0, line.find('#')));
  if (t.empty()) return false;
  size_t eq = t.find('=');
  has_equals = eq != std::string::npos;
  key = trim(t.substr(0, eq));
  value = has_equals ? trim(t.substr(eq + 1)) : std::string();
  return true;
}

// Where the lines begin: after the byte-order mark that some editors put first.
static size_t text_start(const std::string &text) {
  return text.compare(0, 3, "\xef\xbb\xbf") == 0 ? 3 : 0;
}

// A player's text in a complaint, cut where it would make the line run on (a pasted file, say).
static std::string shortened(const std::string &text) {
  return text.size() <= 60 ? text : text.substr(0, 57) + "...";
}

// What is wrong with one line (empty when nothing is), having applied it.
static std::string apply_line(const std::string &line, settings &s) {
  std::string key, value, must;
  bool has_equals;
  if (!split_line(line, key, value, has_equals)) return "";
  for (unsigned char c : line)
    if (c < 32 && c != '\t' && c != '\r') return "not a line of text";
  if (!has_equals) return "not \"name = value\"";
  const setting_row *r = find_row(key);
  if (!r) return "no setting is called \"" + shortened(key) + "\"";
  if (!set_value(s, *r, value, must)) return key + " must be " + must + ", not \"" + shortened(value) + "\"";
  return "";
}

void settings_parse(const std::string &text, const std::string &file, settings &s, std::string &complaints) {
  int number = 0, bad = 0;
  for (size_t at = text_start(text); at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    number++;
    std::string what = apply_line(text.substr(at, end - at), s);
    at = end + 1;
    if (what.empty()) continue;
    if (++bad <= complaints_told)
      complaints +=
          "tiptoo: " + file + ":" + std::to_string(number) + ": " + what + "; the line is ignored\n";
  }
  if (bad > complaints_told)
    complaints +=
        "tiptoo: " + file + ": " + std::to_string(bad - complaints_told) + " more bad lines are ignored\n";
}

// The whole file, if it is no larger than a settings file may be. False with the reason (errno's,
// kept in `err`, for a file that is not there).
static bool read_file(const std::string &path, std::string &text, std::string &why, int &err) {
  err = 0;
  switch (disk_read_small(path, largest_file, text)) {
  case disk_read_ok:
    break;
  case disk_read_failed:
    err = errno;
    return why = std::strerror(err), false;
  case disk_read_not_plain:
    return why = "not a plain file", false;
  case disk_read_too_large:
    return why = "larger than 64 KiB, so not a settings file", false;
  }
  if (text.find('\0') != std::string::npos) return why = "not a text file", false;
  return true;
}

// Puts `text` at `path` whole or not at all (`replace` false: never over a file that has appeared
// meanwhile).
static bool write_whole(const std::string &path, const std::string &text, mode_t mode, bool replace,
                        std::string &why) {
  std::string dir = disk_folder_of(path);
  if (!disk_make_dirs(dir)) return why = "cannot make the folder " + dir + ": " + std::strerror(errno), false;
  return disk_replace(path, text.data(), text.size(), mode, replace, why);
}

// Reads the file at `path` into `s`; true when there is none yet and it is for write_defaults to make.
static bool read_settings(const std::string &path, settings &s, std::string &complaints) {
  std::string text, why;
  int err;
  if (read_file(path, text, why, err)) {
    settings_parse(text, path, s, complaints);
    return false;
  }
  if (err != ENOENT) {
    complaints += "tiptoo: " + path + ": " + why + "; the settings are the defaults\n";
    return false;
  }
  struct stat st;
  if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    complaints += "tiptoo: " + path + ": a link to a missing file; the settings are the defaults\n";
    return false;
  }
  return true;
}

static void write_defaults(const std::string &path, std::string &complaints) {
  std::string why;
  // a file that another start wrote meanwhile is left as it is
  if (!write_whole(path, settings_default_text(), 0644, false, why) && access(path.c_str(), F_OK) != 0)
    complaints += "tiptoo: cannot write " + path + ": " + why + "; the settings are the defaults\n";
}

void settings_load(const std::string &path, settings &s, std::string &complaints) {
  if (read_settings(path, s, complaints)) write_defaults(path, complaints);
}

// The change itself, made while the folder is held.
static bool save_value(const std::string &target, const char *key, const std::string &value, mode_t mode,
                       std::string &why) {
  std::string text;
  int err;
  if (!read_file(target, text, why, err)) {
    if (err != ENOENT) return false;
    text = settings_default_text();
  }
  // the last line that sets `key` is the one in force
  size_t line_at = std::string::npos, line_end = 0;
  for (size_t at = text_start(text); at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string k, v;
    bool has_equals;
    if (split_line(text.substr(at, end - at), k, v, has_equals) && has_equals && k == key)
      line_at = at, line_end = end;
    at = end + 1;
  }
  std::string line = std::string(key) + " = " + value;
  if (line_at != std::string::npos)
    text.replace(line_at, line_end - line_at, line);
  else
    text += (text.empty() || text.back() == '\n' ? "" : "\n") + line + "\n";
  return write_whole(target, text, mode, true, why);
}

bool settings_save_value(const std::string &path, const char *key, const std::string &value,
                         std::string &why) {
  std::string target;
  mode_t mode;
  if (!disk_replace_target(path, target, mode, why)) return false;
  // another copy of the game remembering a setting meanwhile waits: neither change is lost
  int held = disk_hold_folder(disk_folder_of(target));
  bool saved = save_value(target, key, value, mode, why);
  disk_let_go(held);
  return saved;
}

bool settings_option(int argc, char **argv, int *i, std::string &overrides, std::string &why) {
  const char *a = argv[*i];
  if (std::strncmp(a, "--", 2) != 0) return false;
  std::string name = a + 2;
  for (char &c : name)
    if (c == '-') c = '_';
  bool no = name.compare(0, 3, "no_") == 0;
  if (name == "window") name = "no_fullscreen", no = true;
  const setting_row *r = find_row(no ? name.substr(3) : name);
  if (!r || (no && r->k != yes_no)) return false;
  why.clear();
  if (r->k == yes_no) {
    overrides += std::string(r->name) + " = " + (no ? "no" : "yes") + "\n";
    return true;
  }
  settings scratch;
  std::string must;
  if (*i + 1 >= argc) {
    set_value(scratch, *r, "", must);
    why = std::string(a) + " needs " + must;
    return true;
  }
  if (!set_value(scratch, *r, argv[*i + 1], must)) {
    why = std::string(a) + " needs " + must + ", not \"" + shortened(argv[*i + 1]) + "\"";
    return true;
  }
  overrides += std::string(r->name) + " = " + argv[++*i] + "\n";
  return true;
}

std::string settings_path(const char *xdg_config_home, const char *home) {
  if (xdg_config_home && xdg_config_home[0] == '/')
    return std::string(xdg_config_home) + "/tiptoo/tiptoo.ini";
  if (home && home[0]) return std::string(home) + "/.config/tiptoo/tiptoo.ini";
  return "";
}

static std::string file_in_use;
// The first run's file is written once the window shows its first picture: writing it, folder and
// all, waits for the disk, and the picture need not.
static bool first_file_due;

settings settings_start(const std::string &overrides) {
  settings s;
  std::string complaints;
  file_in_use = settings_path(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  first_file_due = !file_in_use.empty() && read_settings(file_in_use, s, complaints);
  settings_parse(overrides, "the command line", s, complaints);
  std::fputs(complaints.c_str(), stderr);
  return s;
}

void settings_write_first() {
  if (!first_file_due) return;
  first_file_due = false;
  std::string complaints;
  write_defaults(file_in_use, complaints);
  std::fputs(complaints.c_str(), stderr);
}

void settings_remember(const char *key, const std::string &value) {
  static bool told;
  std::string why;
  if (file_in_use.empty() || settings_save_value(file_in_use, key, value, why) || told) return;
  told = true;
  std::fprintf(stderr, "tiptoo: %s: %s, so %s = %s is not remembered\n", file_in_use.c_str(), why.c_str(),
               key, value.c_str());
}
