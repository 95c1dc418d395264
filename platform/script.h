// The headless runner's script: one event a line at a BIOS tick; parsed whole before the run starts.
// Only the headless backend and tests use it.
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

// Parses the script text. On a malformed line returns false with `why` naming the line and the fault.
bool script_parse(const std::string &text, std::vector<script_event> &events, std::string &why);

// The PC scan code of the key that types `c` on a US keyboard (0 when none does).
unsigned char script_scan_of_char(unsigned char c);
