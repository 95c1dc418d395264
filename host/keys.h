// The held key's repeat, as every backend makes it from the host's key events.
#pragma once

#include <cstdint>

// A held key's repeat, due at *next_ns: its make code and keystroke again, and the next one a period
// of the typematic rate the program asked for later (from `now` after a stall, so a late look brings
// no burst).
void host_key_repeat(int scan, unsigned char code, unsigned char kscan, int64_t now, int64_t *next_ns);
