// The mouse in screen coordinates: a thin layer over the mouse driver, which counts x in half pixels.
#pragma once

#include <cstdint>

struct vectortype {
  int16_t x, y;
};

// Motion since the previous readmousediff, in mickeys; written only by readmousediff.
extern vectortype mousediff;

void initmouse();
void showmouse(int16_t onoff);
int8_t turnoffmouse();
void readmousediff();
// Button bits: 1 left, 2 right, 4 middle.
int8_t buttonpressed();
// Waits until every button is up, so that the click that chose a screen does not act on it too.
void waitnobutton();
int16_t mousex();
int16_t mousey();
void setmousepos(int16_t x, int16_t y);
void setmouselimits(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
