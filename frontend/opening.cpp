// The opening screen: the title's letters falling and bouncing in XOR.
#include "frontend/opening.h"

#include "frontend/loadslot.h"
#include "game/datafiles.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "input/timer.h"

void opening_fly(int16_t &x, int16_t &y, int16_t &xi, int16_t &yi, int16_t ypicsize) {
  // A letter still beyond the right edge keeps its height.
  if (x < screen_width) yi++;
  if (y + yi > screen_height - 1 - ypicsize) yi = static_cast<int16_t>(1 - yi);
  x = static_cast<int16_t>(x + xi);
  y = static_cast<int16_t>(y + yi);
}

void opscreen() {
  static unsigned char picture[6][letterpicsize];
  for (int n = 0; n < 6; n++) {
    char name[] = "letter1.pic";
    name[6] = static_cast<char>('1' + n);
    loadslot(picture[n], letterpicsize, name);
  }
  int16_t xpicsize = static_cast<int16_t>(picwidth_unsigned(picture[0])),
          ypicsize = static_cast<int16_t>(picheight_unsigned(picture[0]));
  int16_t x[6], y[6], xi[6], yi[6];
  for (int n = 0; n < 6; n++) {
    x[n] = static_cast<int16_t>(screen_width + (xpicsize * n * 3) / 2);
    y[n] = 50;
    xi[n] = -8;
    yi[n] = 0;
  }
  uint16_t count = counter();
  while (x[5] > -xpicsize) {
    for (int n = 0; n < 6; n++) {
      // XOR takes the letter off its old place and puts it on the new one, over anything.
      put(x[n], y[n], picture[n], mode_xor);
      opening_fly(x[n], y[n], xi[n], yi[n], ypicsize);
      put(x[n], y[n], picture[n], mode_xor);
    }
    while (counter() == count) {
    }
    count = counter();
  }
}
