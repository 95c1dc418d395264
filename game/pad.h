// The pad: its shape (copies of the pad picture side by side), erasing and drawing it, and following
// the mouse. Reads and writes padx, padmoved, the pad's shape and the screen; the capsules use erase_pad
// and draw_pad.
#pragma once

#include <cstdint>

// Refills the pad's rectangle (padx, pady) to (padx + xpadsize - 1, pady + ph - 1), ph the height of
// pad picture padpic, from the level's background.
void erase_pad();
// Draws the pad shape: widepad + 1 copies of pad picture padpic, copy k at padx + k * (pw - 3).
void draw_pad();
// Draws the pad again when the rectangle (x1, y1) to (x2, y2) meets it: an erase there cut into it.
void repair_pad(int x1, int y1, int x2, int y2);
// The pad's top row for a game, pady: the plain pad's bottom row is the playfield's last.
int16_t pad_top();
// The plain pad, as a life starts it: one copy of pad picture 0 centred on the playfield, drawn.
void centre_pad();
// Keeps padx within 29 .. 189 - xpadsize; the right limit first, so a too wide pad ends at 29.
void clamp_padx();
// Moves the pad by the mouse's sideways motion since the last call and redraws it; sets padmoved.
void handle_pad();
