// The text entry box: the framed prompt and the line typed under it.
#include "frontend/textbox.h"

#include "gfx/font.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "input/keyboard.h"

#include <cstring>

static char returnstring[256];

const char *taketext(const char *quote, int16_t length) {
  int quotelength = static_cast<int>(std::strlen(quote));
  int quotex = 160 - (xfontsize * quotelength) / 2;
  int quotey = 80;
  int boxx = quotex - 4, boxy = quotey - 4;
  int xboxsize = quotelength * xfontsize + 4;
  int yboxsize = 4 * yfontsize + 8;
  int textx1 = quotex, texty1 = quotey + yfontsize + 5;

  box(boxx, boxy, boxx + xboxsize, boxy + yboxsize, 0, mode_copy);
  box(boxx, boxy, boxx + xboxsize, boxy + yboxsize, 15, mode_transparent);
  drawtext(quotex, quotey, quote, 15, mode_copy);

  int drawx = textx1, drawy = texty1;
  uint8_t stringlength = 0;
  // Keys pressed before the box was there are not part of the answer.
  clearkeys();

  int keypressed = 0;
  bool fini = false;
  while (!fini) {
    keypressed = getch();
    if (keypressed == 8) {
      if (stringlength > 0) {
        stringlength--;
        drawx -= xfontsize;
        drawtext(drawx, drawy, " ", 15, mode_copy);
      }
    } else if (keypressed == 13 || keypressed == 27) {
      fini = true;
    } else if (keypressed >= 32 && keypressed <= 126) {
      // The leading 0 of a two-code key falls under "any other code"; its scan code then arrives as an
      // ordinary key and is typed, as the original does.
      if (stringlength < 255 && stringlength < length - 2) {
        returnstring[stringlength++] = static_cast<char>(keypressed);
        char one[2] = {static_cast<char>(keypressed), 0};
        drawtext(drawx, drawy, one, 15, mode_copy);
        drawx += xfontsize;
      }
    }
  }
  returnstring[stringlength] = 0;
  return keypressed == 27 ? nullptr : returnstring;
}
