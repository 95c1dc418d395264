// The SDL2 backend's keyboard: key events and typed text into PC scan codes and console keystrokes.
#pragma once

#include <cstdint>

// A key went down or up: SDL's scancode and keycode, its modifier state, whether it is the host's
// repeat (dropped: the typematic repeats keys), and the clock. Returns true when the window took the
// key for itself (Alt+Enter).
bool sdl_keys_key(int scancode, int keycode, int mods, bool down, bool repeat, int64_t now_ns);
// The typematic's repeat that is due by `now_ns` (true when it sent one); and the nanoseconds until the
// next (-1: none waits).
bool sdl_keys_repeat(int64_t now_ns);
int64_t sdl_keys_next_repeat(int64_t now_ns);
// Typed text in UTF-8, the characters of the user's layout.
void sdl_keys_text(const char *utf8);
// The window lost focus: every key still held is let go (its release would go to another window).
void sdl_keys_release_all();
// The lock keys' state as the host has it, at the start.
void sdl_keys_locks(int mods);
// The character code of a Unicode character in the PC's code page 437 (0 when it has none).
unsigned char sdl_keys_cp437(unsigned int unicode);
