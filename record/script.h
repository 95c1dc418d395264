// The headless runner's script: one event a line at a BIOS tick, or a recording of what the PC
// answered a program poll by poll; parsed whole before the run starts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum script_kind {
  script_key,
  script_move,
  script_moveto,
  script_press,
  script_release,
  script_shot,
  script_state,
  script_quit
};

// One keystroke of a `key` event: its character code (0 for an extended key) and scan code.
struct script_keystroke {
  unsigned char code, scan;
};

struct script_event {
  uint32_t tick;
  script_kind kind;
  int a, b;                           // move / moveto: the two numbers; press / release: the button
  std::vector<script_keystroke> keys; // key
  std::string file;                   // shot / state
  int line;                           // where it stands in the script, for messages
};

// What a recording holds: each answer the PC gave the program that the program could not have worked
// out itself, at the poll it came with. Polls are counted from 1 at the program's first; 0 is before it.
enum answer_kind : uint8_t {
  answer_tick,      // the count the timer answers rises by `a`
  answer_motion,    // the mouse reports `a`, `b` mickeys
  answer_buttons,   // the mouse's buttons are now the bits `a`
  answer_keydown,   // the key of scan code `a` is pressed (port 60h, shift flags)
  answer_keyup,     // and released
  answer_keystroke, // character code `a`, scan code `b` into the key buffer
  answer_locks,     // the lock flags are now `a`
  answer_time,      // the calendar time answers `a` seconds from now on
  answer_quit,      // the window was closed
  answer_hash,      // the frame (pixels and palette) hashes to `a`
  answer_file,      // the save file reads as files[b] (`a` 1), or is not there (`a` 0)
  answer_wrote,     // the program writes the save file, and what it writes hashes to `a`
  answer_end,       // the program ended by itself
};

struct script_answer {
  uint64_t poll;
  answer_kind kind;
  int64_t a;
  int32_t b;
  uint32_t tick; // the count as the program knew it then, for messages
  int line;
};

struct script {
  std::vector<script_event> events;
  bool recording = false; // its first line is "0 recording 1"
  // The level set a recording was made on, from its "0 levels NAME HASH" line; no name: the shipped
  // levels.
  std::string set_name;
  uint64_t set_hash = 0;
  std::vector<script_answer> answers;
  std::vector<std::string> files; // the contents of the file answers
};

// Parses the script text. On a malformed line returns false with `why` naming the line and the fault.
bool script_parse(const std::string &text, script &out, std::string &why);
// Reads and parses the file at `path`; false with a message naming the file, and the line when one
// is malformed.
bool script_read(const std::string &path, script &out, std::string &why);
// The same, keeping only the events (of a script, or of a recording without its answers).
bool script_parse(const std::string &text, std::vector<script_event> &events, std::string &why);
