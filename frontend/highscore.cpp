// The high-score screens: the star field, the table's panel and rows, and a new score's name entry.
#include "frontend/highscore.h"

#include "frontend/textbox.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"
#include "pc/pc.h"

#include <cstdio>
#include <string>

namespace {

constexpr int numstars = 200;

struct starfield {
  int16_t starx[numstars], stary[numstars], starz[numstars];
};

bool inpanel(const hspanel &p, int x, int y) {
  return x >= p.x1 && x <= p.x2 && y >= p.y1 && y <= p.y2;
}

// One step of the star field: every star due at this tally moves down one row and drifts right, fastest
// at mid-screen; a star never draws over the panel.
void movestars(starfield &s, int tally, const hspanel &p) {
  for (int i = 0; i < numstars; i++) {
    if (tally % (s.starz[i] + 1) != 0) continue;
    if (!inpanel(p, s.starx[i], s.stary[i])) putpixel(s.starx[i], s.stary[i], 0, mode_copy);
    move_star(s.starx[i], s.stary[i], s.starz[i]);
    if (!inpanel(p, s.starx[i], s.stary[i]))
      putpixel(s.starx[i], s.stary[i], static_cast<uint8_t>(30 - s.starz[i]), mode_copy);
  }
}

} // namespace

void move_star(int16_t &starx, int16_t &stary, int16_t &starz) {
  stary++;
  int drift = (100 - stary) / 10;
  if (drift < 0) drift = -drift;
  starx = static_cast<int16_t>(starx + 10 - drift);
  if (starx >= screen_width) starx = static_cast<int16_t>(starx % screen_width);
  if (starx < 0) starx = static_cast<int16_t>(starx + screen_width);
  if (stary > screen_height - 1) {
    stary = 0;
    starx = static_cast<int16_t>(rnd() % screen_width);
    starz = static_cast<int16_t>(rnd() % 10);
  }
}

hspanel high_score_panel() {
  int xboxsize = 25 * xfontsize, yboxsize = 13 * yfontsize;
  hspanel p;
  p.x1 = 160 - xboxsize / 2;
  p.x2 = p.x1 + xboxsize;
  p.y1 = 100 - yboxsize / 2;
  p.y2 = p.y1 + yboxsize;
  return p;
}

void draw_high_score_table(const hstable &t, const hspanel &p) {
  menubox(p.x1, p.y1, p.x2, p.y2);
  drawtext(108, p.y1 + 3, "High Scores:", 15, mode_transparent);
  for (int i = 0; i < maxscores; i++) {
    int y = p.y1 + (2 + i) * yfontsize;
    if (i < t.numscores) {
      drawtext(p.x1 + 2, y, t.pname[i], 15, mode_transparent);
      std::string junk = std::to_string(t.highscore[i]);
      int x = p.x2 - static_cast<int>(junk.size()) * xfontsize - 2;
      drawtext(x, y, junk.c_str(), 15, mode_transparent);
    } else {
      drawtext(p.x1 + 2, y, "....................", 15, mode_transparent);
    }
  }
}

void show_high_score_table(const hstable &t) {
  // The click that chose the table must not end it at once.
  waitnobutton();
  load_font("SCRIB.BLF");
  hspanel p = high_score_panel();
  cls();
  draw_high_score_table(t, p);

  static starfield s;
  for (int i = 0; i < numstars; i++) {
    s.starx[i] = static_cast<int16_t>(rnd() % screen_width);
    s.stary[i] = static_cast<int16_t>(rnd() % screen_height);
    s.starz[i] = static_cast<int16_t>(rnd() % 10);
  }
  int tally = 0;
  while (!kbhit() && buttonpressed() == 0) {
    pc_delay(5);
    tally = (tally + 1) % 100;
    movestars(s, tally, p);
  }

  clearkeys();
  waitnobutton();
  load_font("11X12.BLF");
}

void show_high_score_list() {
  waitnobutton();
  hstable t;
  read_high_scores(t);
  show_high_score_table(t);
}

void test_high_scores(uint32_t score) {
  hstable t;
  // A table that could not be read is shown with the new score but never saved over: the scores in the
  // file would be lost.
  std::string why;
  bool whole = read_high_scores(t, &why);
  int rank = score_rank(t, score);
  if (rank < 0) return;
  const char *name = taketext("What is Your Name?", 20);
  // Another copy of the game may have saved while the name was typed: the table is read again and
  // written while it is held, so both entries stay.
  bool held = pc_lockfile("hscr.dat", true);
  hstable now;
  if (whole && (whole = read_high_scores(now, &why))) {
    t = now;
    rank = score_rank(t, score);
  }
  // ESC leaves the name empty; the entry is made all the same.
  if (rank >= 0) insert_score(t, rank, score, name ? name : "");
  if (!whole || !write_high_scores(t, why)) pc_tell("the high scores were not saved: " + why);
  if (held) pc_lockfile("hscr.dat", false);
  show_high_score_table(t);
}
