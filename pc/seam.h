// The seam where a recording meets the PC. Everything the program is answered that does not follow
// from its own calls passes here: the input that reaches the devices, the timer's count, the calendar
// time and the save file. A recording watches this one place and a replay answers from it, so the
// devices know nothing of either.
#pragma once

#include "pc/backend.h"

#include <cstdint>
#include <string>

// What a recording or a replay puts between the host and the program. Every hook is optional.
struct pc_tap {
  // Each poll, before the host's: a replay gives this poll's input through pc_deliver.
  void (*poll)(uint64_t poll);
  // Each input as it reached the devices (a report, buttons, a key, a keystroke, the locks), and the
  // program stopped from outside (event_close, `a` its status).
  void (*seen)(const pc_event &e);
  // The count and the calendar time the program is answered, the host's being `live`.
  uint32_t (*ticks)(uint32_t live);
  int64_t (*time)(int64_t live);
  // Set while a replay runs: the desktop's events come here instead of to the devices, and the
  // backends see the count the replay has given (so they wait for its ticks).
  void (*replay_input)(const pc_event &e);
  uint32_t (*replay_ticks)();
};

// From now on (nullptr: none). The tap must outlive the program.
void pc_set_tap(const pc_tap *tap);

// An input straight to the devices, as the desktop's reaches them after the mouse: what a replay gives.
// Only a report, buttons, a key, a keystroke or the locks.
void pc_deliver(const pc_event &e);

// The save file "hscr.dat", read and written whole. A recording keeps what was read and written; a
// replay answers from the recording and writes nothing, so the player's own table is never touched.
struct pc_store {
  // Its bytes; false when it cannot be read (not there or unreadable), with errno saying why.
  bool (*read)(std::string &bytes);
  // Replaces it whole or not at all; false with the reason in `why`.
  bool (*write)(const std::string &bytes, std::string &why);
  // Holds it from a read to the write after it, against another program (false: lets go).
  bool (*lock)(bool lock);
};

// The save folder's own file, which a wrapping store reaches through this.
const pc_store &pc_disk_store();
// From now on (nullptr: the disk's). The store must outlive the program.
void pc_set_store(const pc_store *store);

// The poll count and whether a poll is running (an input between polls counts for the next one).
uint64_t pc_polls();
bool pc_polling();
// The count at the host's clock, whatever a replay has answered.
uint32_t pc_live_ticks();
