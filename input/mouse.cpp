// The mouse in screen coordinates over the mouse driver, which counts x in half pixels in mode 13h.
#include "input/mouse.h"

#include "pc/pc.h"

vectortype mousediff = {0, 0};

void initmouse() {
  mouse_reset();
}

// Any value but 0 shows the driver's cursor, as 1 does.
void showmouse(int16_t onoff) {
  mouse_showcursor(onoff != 0 ? 1 : 0);
}

int8_t turnoffmouse() {
  return static_cast<int8_t>(mouse_disable());
}

void readmousediff() {
  mouse_motion(&mousediff.x, &mousediff.y);
}

int8_t buttonpressed() {
  int16_t x, y, buttons;
  mouse_status(&x, &y, &buttons);
  return static_cast<int8_t>(buttons);
}

void waitnobutton() {
  while (buttonpressed() != 0) {
  }
}

int16_t mousex() {
  int16_t x, y, buttons;
  mouse_status(&x, &y, &buttons);
  return static_cast<int16_t>(x >> 1);
}

int16_t mousey() {
  int16_t x, y, buttons;
  mouse_status(&x, &y, &buttons);
  return y;
}

void setmousepos(int16_t x, int16_t y) {
  mouse_setposition(2 * x, y);
}

void setmouselimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  mouse_sethlimits(2 * x1, 2 * x2);
  mouse_setvlimits(y1, y2);
}
