// What the PC's own parts call of each other: the devices' input as the seam hands it over, and the
// answers the seam gives the devices. Nothing outside pc/ includes this.
#pragma once

#include <cstdint>

// The devices taking their input; false when it changed nothing (the same buttons, the same locks).
void mouse_take_report(int dx, int dy);
bool mouse_take_buttons(int bits);
void kbd_take_scan(int scan, bool down);
void kbd_take_keystroke(unsigned char code, unsigned char scan);
bool kbd_take_locks(int flags);

// The keyboard and the mouse as they are when the PC is switched on.
void kbd_power_on();
void mouse_power_on();

// The mouse itself, between the desktop and the driver: motion that waits for the next report, and
// the buttons turned into the driver's bits.
void mouse_host_motion(int dx, int dy);
void mouse_host_button(int button, bool down);
// Each poll while `mouse_waiting`: the motion that has waited for its report.
extern bool mouse_waiting;
void mouse_report_due();

// The answers the program is given, through a recording or a replay when one runs.
void seam_poll(uint64_t poll);
uint32_t seam_ticks(uint32_t live);
int64_t seam_time(int64_t live);
// The count the backends see: the replay's while one runs.
bool seam_replay_ticks(uint32_t *count);
// The program stopped from outside with `status`.
void seam_quit(int status);
