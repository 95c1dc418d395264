// The high-score screens: entering a game's score in "hscr.dat" after asking for the name, and the
// table over a star field. Draws on the screen; swaps the current font.
#pragma once

#include "frontend/hsfile.h"

// Enters a game's final score if it earns a place, asks for the name, saves the table and shows it.
// Does nothing visible when the score earns no place.
void test_high_scores(uint32_t score);
// Shows the table in "hscr.dat" over the star field until a key or a mouse button.
void show_high_score_list();
// Shows the given table the same way (test_high_scores shows the new table even when it could not be
// saved).
void show_high_score_table(const hstable &t);

// The table's panel for the current font's cell: x1, y1 to x2, y2, centred on (160, 100).
struct hspanel {
  int x1, y1, x2, y2;
};
hspanel high_score_panel();
// One move of a star: a row down and a drift right, 10 pixels at mid-screen, 1 near the top and bottom
// edges; one that leaves the bottom comes back on the top row at a new column with a new depth.
void move_star(int16_t &starx, int16_t &stary, int16_t &starz);
// Draws the panel, its heading and the ten rows (dotted leaders past the entries in use).
void draw_high_score_table(const hstable &t, const hspanel &p);
