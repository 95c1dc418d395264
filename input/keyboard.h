// The console keyboard (key-waiting test and key read) and the keyboard and text-mode utilities.
#pragma once

#include <cstdint>

// Not 0 while a key code waits; never waits.
int kbhit();
// The next key code, waiting for one; an extended key gives 0 and then its scan code.
int getch();
// Throws away every key code waiting, so that keys typed before a screen cannot answer it.
void clearkeys();

void set_keyboard_rate(uint8_t rate, uint8_t delay);
// A key, re-reading the keyboard when none waits (a held key repeats at once); 0 when there is none.
uint8_t readkbd();
int8_t blackcharstatus();
int8_t kbscan();
void drawchar(uint8_t c);
void locate(int8_t x, int8_t y);
