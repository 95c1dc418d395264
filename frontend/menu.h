// The main menu: a title panel, five option panels, twelve balls bouncing over the black and the
// menu's own pointer. Reads the mouse and the console keyboard; draws on the screen.
#pragma once

#include <cstdint>

constexpr int numoptions = 5;

// Shows the menu until an option is clicked or its key pressed; returns its index 0 to 4 (play, high
// scores, credits, how to play, exit) and leaves the screen cleared.
int mainmenu();

// The option panels for the current font's cell.
struct menulayout {
  int menux, menuy, xoptionsize, yoptionsize;
  int optiony[numoptions];
};
menulayout menu_layout();
// The option whose panel holds the point, or -1 (outside every panel, or in a gap between two).
int menu_option_at(const menulayout &l, int x, int y);
// The option a key code chooses, or -1.
int menu_option_for_key(int code);
// One frame of a ball's flight: gravity, a bounce off an edge it would reach, then the move.
void menu_moveball(int16_t &bx, int16_t &by, int16_t &bxi, int16_t &byi);
// Reads one key as the menu does: an option's index, or -1 for any other key, whose second code (that
// of an extended key) is read and dropped too when it is waiting.
int menu_readkey();
