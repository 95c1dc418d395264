// The how-to-play screen: eighteen help pages turned with three picture buttons or the cursor keys.
// Reads the mouse and the console keyboard; draws on the screen; swaps the current font.
#pragma once

#include "frontend/helppages.h"
#include "game/datafiles.h"

#include <cstdint>

constexpr int numbuttons = 3;

// Shows the pages from the first until the player leaves; clears the screen at the end.
void explain_game();

struct buttontype {
  int x, y;
  unsigned char pic[buttonpicsize];
};
// Places the back, forward and done buttons (their pictures loaded) along the bottom of the screen.
void place_help_buttons(buttontype button[numbuttons]);
// What a held mouse button at (x, y) would do on `page`: 0 nothing, else the button's index + 1 (the
// back button does nothing on the first page, the forward button nothing on the last).
int help_button_at(const buttontype button[numbuttons], int page, int x, int y);
// The page after a button (1 back, 2 forward, 3 done), or -1 when the screen is left.
int help_page_after_button(int page, int hit);
// The page after a key: `first` the key's code, `second` the scan code that follows a leading 0. Any
// ordinary key leaves (-1); the cursor keys turn the page within its limits.
int help_page_after_key(int page, int first, int second);

// Where a page stands: the picture panel (all 0 without a picture), the text area, and each line.
struct helplayout {
  int bx1, by1, bx2, by2;
  int tx1, ty1, tx2, ty2;
  int linex[maxhelplines], liney[maxhelplines];
};
// The layout of `page` for the current font, its picture being w x h pixels.
helplayout help_page_layout(int page, int w, int h);
