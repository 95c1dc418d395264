// The main menu: its panels, the bouncing balls, the pointer, and the choice by key or by click.
#include "frontend/menu.h"

#include "frontend/loadslot.h"
#include "game/datafiles.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"

#include <cstring>

namespace {

const char *const optiontext[numoptions] = {"Play the Game", "High Scores", "Credits", "How to Play", "Exit"};
// Esc as an octal escape: a hex one would swallow the E that follows.
const char *const optionkeys[numoptions] = {"\rAaGgPp", "HhSs", "Cc", "/?", "\033EeXx"};
// Twenty characters, which the title panel centres.
const char byline[] = "Keep the ball flying";
static_assert(sizeof byline == 21);

constexpr int numbs = 12;

// The balls are the game's own ball pictures, in buffers of the game's ball size.
struct menustate {
  unsigned char pointer[pointerpicsize], underpointer[pointerpicsize];
  unsigned char b[6][ballpicsize];
  unsigned char underb[numbs][ballpicsize];
  int16_t bx[numbs], by[numbs], bxi[numbs], byi[numbs];
  bool mouseshowing;
  int16_t mx, my;
};

void saveunder(const unsigned char *pic, int16_t x, int16_t y, unsigned char *under) {
  if (picwidth_unsigned(pic) == 0 || picheight_unsigned(pic) == 0) {
    under[0] = under[1] = 0;
    return;
  }
  get(x, y, x + picwidth_unsigned(pic) - 1, y + picheight_unsigned(pic) - 1, under);
}

// The pointer's top-left pixel against a ball's: they touch when their rectangles may share a pixel.
bool touches(const menustate &s, int n) {
  int dx = s.bx[n] - s.mx, dy = s.by[n] - s.my;
  return -picwidth_unsigned(s.b[0]) <= dx && dx <= picwidth_unsigned(s.pointer) &&
         -picheight_unsigned(s.b[0]) <= dy && dy <= picheight_unsigned(s.pointer);
}

void hidepointer(menustate &s) {
  put(s.mx, s.my, s.underpointer, mode_copy);
  s.mouseshowing = false;
}

void showpointer(menustate &s) {
  s.mx = mousex();
  s.my = mousey();
  saveunder(s.pointer, s.mx, s.my, s.underpointer);
  put(s.mx, s.my, s.pointer, mode_transparent);
  s.mouseshowing = true;
}

bool mousemoved(const menustate &s) {
  return mousex() != s.mx || mousey() != s.my;
}

void drawpanels(const menulayout &l) {
  menubox(static_cast<int>(160 - 10.5 * xfontsize), 18, static_cast<int>(160 + 10.5 * xfontsize),
          2 * yfontsize + 21);
  drawtext(static_cast<int>(160 - 3.5 * xfontsize), 20, "Tiptoo!", 15, mode_transparent);
  drawtext(160 - 10 * xfontsize, yfontsize + 20, byline, 15, mode_transparent);
  for (int i = 0; i < numoptions; i++) {
    int x = l.menux, y = l.optiony[i];
    menubox(x, y, x + l.xoptionsize - 1, y + l.yoptionsize - 1);
    drawtext(x + 2, y + 2, optiontext[i], 15, mode_transparent);
  }
}

void startballs(menustate &s) {
  for (int n = 0; n < numbs; n++) {
    s.bx[n] = static_cast<int16_t>(rnd() % 300 + 10);
    s.by[n] = static_cast<int16_t>(rnd() % 100 + 30);
    s.bxi[n] = static_cast<int16_t>(rnd() % 4 + 1);
    if (rnd() % 2 == 0) s.bxi[n] = static_cast<int16_t>(-s.bxi[n]);
    s.byi[n] = static_cast<int16_t>(rnd() % 4);
    if (rnd() % 2 == 0) s.byi[n] = static_cast<int16_t>(-s.byi[n]);
    saveunder(s.b[n % 6], s.bx[n], s.by[n], s.underb[n]);
  }
}

// Erase every ball, move it, save under it, draw them all; the pointer is hidden first wherever a ball
// would touch it and drawn again last, so neither leaves a trace of the other.
void moveballs(menustate &s) {
  for (int n = 0; n < numbs; n++) {
    if (s.mouseshowing && touches(s, n)) hidepointer(s);
    put(s.bx[n], s.by[n], s.underb[n], mode_copy);
  }
  for (int n = 0; n < numbs; n++) {
    menu_moveball(s.bx[n], s.by[n], s.bxi[n], s.byi[n]);
    if (s.mouseshowing && touches(s, n)) hidepointer(s);
    saveunder(s.b[n % 6], s.bx[n], s.by[n], s.underb[n]);
  }
  for (int n = 0; n < numbs; n++) put(s.bx[n], s.by[n], s.b[n % 6], mode_fillempty);
  if (!s.mouseshowing || mousemoved(s)) {
    if (s.mouseshowing) hidepointer(s);
    showpointer(s);
  }
}

} // namespace

void menu_moveball(int16_t &bx, int16_t &by, int16_t &bxi, int16_t &byi) {
  byi++;
  if (bx + bxi >= screen_width - 1 || bx + bxi <= 0) bxi = static_cast<int16_t>(-bxi);
  // The bounce gives back one unit less than it takes, which the next frame's gravity restores.
  if (by + byi >= screen_height - 1 || by + byi <= 0) byi = static_cast<int16_t>(1 - byi);
  by = static_cast<int16_t>(by + byi);
  bx = static_cast<int16_t>(bx + bxi);
}

menulayout menu_layout() {
  menulayout l;
  l.xoptionsize = 14 * xfontsize;
  l.yoptionsize = yfontsize + 4;
  l.menux = 160 - 7 * xfontsize;
  l.menuy = 68;
  int y = l.menuy;
  for (int i = 0; i < numoptions; i++) {
    l.optiony[i] = y;
    y = static_cast<int>(y + 1.5 * l.yoptionsize);
  }
  return l;
}

int menu_option_at(const menulayout &l, int x, int y) {
  for (int i = 0; i < numoptions; i++)
    if (x >= l.menux && x <= l.menux + l.xoptionsize - 1 && y >= l.optiony[i] &&
        y <= l.optiony[i] + l.yoptionsize - 1)
      return i;
  return -1;
}

int menu_option_for_key(int code) {
  if (code <= 0 || code > 255) return -1;
  for (int i = 0; i < numoptions; i++)
    if (std::strchr(optionkeys[i], code)) return i;
  return -1;
}

int menu_readkey() {
  int m = menu_option_for_key(getch());
  // An extended key sends 0 and then its scan code; the scan code is dropped with it, so that cursor up
  // (0, 72) does not choose the option of "H".
  if (m < 0 && kbhit()) getch();
  return m;
}

int mainmenu() {
  static menustate s;
  loadslot(s.pointer, pointerpicsize, "pointer.pic");
  for (int i = 0; i < 6; i++) loadslot(s.b[i], ballpicsize, ballfile[i]);
  cls();
  menulayout l = menu_layout();
  drawpanels(l);
  startballs(s);
  showpointer(s);

  uint16_t count = counter();
  int m = -1;
  bool gotone = false;
  while (!gotone) {
    moveballs(s);
    do {
      gotone = false;
      if (buttonpressed() != 0) {
        m = menu_option_at(l, s.mx, s.my);
        gotone = m >= 0;
      }
      // A key read here overrides a click in the same pass.
      if (kbhit()) {
        int k = menu_readkey();
        if (k >= 0) {
          m = k;
          gotone = true;
        }
      }
      if (mousemoved(s)) {
        if (s.mouseshowing) hidepointer(s);
        showpointer(s);
      }
    } while (counter() == count && !gotone);
    count = counter();
  }
  showmouse(0);
  cls();
  return m;
}
