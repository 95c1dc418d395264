// The window's settings: the player's file $XDG_CONFIG_HOME/tiptoo/tiptoo.ini (written with every
// setting on the first run once its window shows, never rewritten but for the one line a change in the
// window remembers) and the command line's options of the same names. The headless runner never reads
// them.
#pragma once

#include <string>

enum scale_mode { scale_sharp, scale_integer, scale_square };

struct settings {
  bool fullscreen = false;
  int scale = scale_sharp;
  bool vsync = true;
  int mouse_speed = 100; // percent
  int mouse_speed_y = 0; // percent; 0: as mouse_speed
  bool mouse_raw = true; // the mouse's own motion, without the desktop's acceleration
  bool pause_unfocused = true;
  int key_speed = 240;    // pad pixels a second at full speed (keys and a stick pushed all the way)
  int pad_dead_zone = 15; // percent of the stick's travel
};

// The file's text as the first run writes it: every setting at its default, each with one line saying
// what it does.
std::string settings_default_text();

// Applies the `text` of a settings file named `file` to `s`, line by line. Each bad line adds one line
// "tiptoo: FILE:LINE: what is wrong" to `complaints` and counts for nothing; the others still apply.
void settings_parse(const std::string &text, const std::string &file, settings &s, std::string &complaints);

// Reads the file at `path` into `s`, writing it first with the defaults when there is none (its folder
// made as needed). A file that cannot be read or written, is binary or is huge gets one complaint and
// leaves the defaults; nothing the player wrote is ever replaced.
void settings_load(const std::string &path, settings &s, std::string &complaints);

// Sets `key` to `value` in the file: the line that sets it now is replaced, or one is added, and every
// other line stays as the player wrote it. False with the reason when the file cannot be changed
// (read-only, unreadable, binary, huge).
bool settings_save_value(const std::string &path, const char *key, const std::string &value,
                         std::string &why);

// A command-line option at argv[*i] that sets a setting for this run: "--NAME VALUE" for each setting
// (dashes for underscores), "--NAME" and "--no-NAME" for those that are yes or no, "--window" for
// "--no-fullscreen". True when it is one (*i moves past its value); `why` is then set when it is bad.
// The options taken are kept, as lines of a settings file, in `overrides`.
bool settings_option(int argc, char **argv, int *i, std::string &overrides, std::string &why);

// The path of the settings file: $XDG_CONFIG_HOME/tiptoo/tiptoo.ini, or ~/.config/tiptoo/tiptoo.ini
// when that is unset or not absolute; empty when neither names a folder.
std::string settings_path(const char *xdg_config_home, const char *home);

// What the window starts with: the player's file, then the command line's `overrides` for this run;
// the complaints go to stderr. When there is no file yet, settings_write_first writes it, as
// settings_load would have, once the window has shown its first picture. Later, settings_remember
// writes one the player changed in the window.
settings settings_start(const std::string &overrides);
void settings_write_first();
void settings_remember(const char *key, const std::string &value);
