// The credits screen: the lines made, scrolled up in XOR over the checkerboard until a key or a button.
#include "frontend/credits.h"

#include "gfx/font.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"

#include <cstring>

namespace {

constexpr int creditlength = 42;

void buildcredits(char credit[numcredits][creditlength]) {
  const char *const lines[numcredits] = {"Programming:  Quendarvish",
                                         "Design:  Quendarvish",
                                         "Special Effects:  Quendarvish",
                                         "Character Design:  Quendarvish",
                                         "Writing:  Quendarvish",
                                         "Testing:  Quendarvish",
                                         "Debugging:  Quendarvish",
                                         "Special Thanks to:  Quendarvish",
                                         "All Hail the Great:  Quendarvish",
                                         "Please Send Money to:  Quendarvish",
                                         nullptr,
                                         " "};
  for (int n = 0; n < numcredits; n++)
    if (lines[n]) std::strcpy(credit[n], lines[n]);
  // Code 3 is the heart of the PC character set.
  std::strcpy(credit[10], "I ");
  std::strcat(credit[10], "\x03");
  std::strcat(credit[10], ":  Quendarvish");
}

// Moves line n and wraps it: line 0 goes behind line 11, which has not moved yet in this frame, so
// that gap becomes 41 pixels while every other stays 40, as the original does.
void scrollone(int16_t cy[numcredits], int n, int16_t fontheight) {
  cy[n]--;
  if (cy[n] < -fontheight) cy[n] = static_cast<int16_t>((n == 0 ? cy[numcredits - 1] : cy[n - 1]) + spacing);
}

} // namespace

uint8_t credits_pattern(unsigned dx, unsigned dy) {
  unsigned x = dx + screen_width - (dy + 1) / 3;
  // One column short of the width, as the original does.
  if (x > screen_width - 1) x -= screen_width - 1;
  unsigned y = dy + (dx + 1) / 3 + 1;
  return ((x / 80) ^ (y / 80)) & 1 ? 14 : 0;
}

void scroll_credits(int16_t cy[numcredits], int16_t fontheight) {
  for (int n = 0; n < numcredits; n++) scrollone(cy, n, fontheight);
}

void show_credits() {
  // The click that chose the credits must not end them at once.
  waitnobutton();
  load_font("6X6.BLF");
  char credit[numcredits][creditlength];
  buildcredits(credit);
  int16_t cx[numcredits], cy[numcredits];
  for (int n = 0; n < numcredits; n++) {
    cx[n] = static_cast<int16_t>(160 - (static_cast<int>(std::strlen(credit[n])) * xfontsize) / 2);
    cy[n] = static_cast<int16_t>(screen_height + n * spacing);
    drawtext(cx[n], cy[n], credit[n], 15, mode_xor);
  }
  for (unsigned dx = 0; dx < screen_width; dx++)
    for (unsigned dy = 0; dy < screen_height; dy++) vmem[dy * screen_width + dx] = credits_pattern(dx, dy);

  uint16_t count = counter();
  while (!kbhit() && buttonpressed() == 0) {
    for (int n = 0; n < numcredits; n++) {
      if (cy[n] < screen_height) drawtext(cx[n], cy[n], credit[n], 15, mode_xor);
      scrollone(cy, n, yfontsize);
      if (cy[n] < screen_height) drawtext(cx[n], cy[n], credit[n], 15, mode_xor);
    }
    while (counter() == count) {
    }
    count = counter();
  }
  clearkeys();
  waitnobutton();
  load_font("11X12.BLF");
}
