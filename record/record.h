// Recordings: what the emulated PC answered the program, poll by poll, written while it runs, and
// replays that give the program those answers again, both through the PC's seam (pc/seam.h). The
// program's entry starts them.
//
// Why a replay is exact: the program is a function of what the PC answers it. Every answer that does
// not follow from the program's own calls is an answer in the recording, at the poll it came with:
// the timer's count where it changed, the mouse's reports and buttons, each key's press, release and
// keystroke, the lock flags, the calendar time, the save file's bytes where they differ from what
// the program itself last wrote, and a closed window. Nothing reaches the program between two polls,
// so giving the same answers at the same polls gives the same run, whatever the desktop's timing.
#pragma once

#include "record/script.h"

#include <cstdint>
#include <string>

// The level set the recordings started from now on are made on, named in them (by default the
// shipped levels, which a recording does not name).
void record_levels(const std::string &name, uint64_t hash);

// Writes the session to `path` from now on (replacing the file). False with the reason in `why`.
bool record_start(const std::string &path, std::string &why);
// Records into the save folder's replays/, named by the date and time, keeping the newest 20.
bool record_start_auto(std::string &why);

// Gives the program the answers of the recording `s` from now on; `source` names it in messages. A
// paced replay lets the count rise no faster than the host's clock (a window shows it at real speed).
void replay_start(script s, const std::string &source, bool paced);

// The frame's hash: FNV-1a over the frame buffer and the palette.
uint64_t record_frame_hash();
