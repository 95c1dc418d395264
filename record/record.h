// Recordings: what the emulated PC answered the program, poll by poll, written while it runs, and
// replays that give the program those answers again. Only the platform and tests use it.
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

// Writes the session to `path` from now on (replacing the file). False with the reason in `why`.
bool record_start(const std::string &path, std::string &why);
// Records into the save folder's replays/, named by the date and time, keeping the newest 20.
bool record_start_auto(std::string &why);

// Gives the program the answers of the recording `s` from now on; `source` names it in messages. A
// paced replay lets the count rise no faster than the host's clock (a window shows it at real speed).
void replay_start(script s, const std::string &source, bool paced);
bool replay_on();

// What the PC calls.
// True while a recording or a replay runs: only then do the calls below do anything, and the PC asks
// this first, since it polls a million times a headless run.
extern bool record_on;
// Each poll, before the host's: a replay's answers of this poll; a recording's flush once a second.
void record_poll(uint64_t poll);
// The count the timer answers the program, the host's being `live`.
uint32_t record_ticks(uint32_t live);
// The count a replay has given the program (the backends' view of time in a replay).
uint32_t replay_ticks();
// The calendar time answered, the host's being `live`.
int64_t record_time(int64_t live);
// The mouse and keyboard as they reached the PC (the backends' pc_host_* calls, or a replay).
void record_input(answer_kind kind, int a, int b);
// The window closed.
void record_quit();
// The save file as read (`present` false when there is none), and as written.
void record_file_read(bool present, const std::string &bytes);
void record_file_written(const std::string &bytes);
// In a replay: the save file as the recording has it (false when it is not there); and the program's
// writing of it, checked against the recording.
bool replay_file(std::string &bytes);
void replay_file_written(const std::string &bytes);
// In a replay, Esc pressed in the window: the replay stops.
void replay_stop_by_player();

// The frame's hash: FNV-1a over the frame buffer and the palette.
uint64_t record_frame_hash();

// The input as it reaches the mouse driver and the keyboard: the pc_host_* calls end here unless a
// replay is on, and a replay's answers come here. Each records itself.
void mouse_take_report(int dx, int dy);
// Each poll while `mouse_waiting`: the mouse's motion that has waited for its report.
extern bool mouse_waiting;
void mouse_report_due();
void mouse_take_buttons(int bits);
void kbd_take_scan(int scan, bool down);
void kbd_take_keystroke(unsigned char code, unsigned char scan);
void kbd_take_locks(int flags);
// The poll count and whether a poll is running (an input between polls counts for the next one).
uint64_t pc_polls();
bool pc_polling();
// The count at the host's clock, whatever a replay has answered.
uint32_t pc_live_ticks();
