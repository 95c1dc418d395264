// The score panel, the lives row and the extra lives.
#include "game/score.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/geometry.h"
#include "game/state.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/text.h"

static const int maxlives = 7;
static const uint32_t lifeevery = 5000;

// The score box for the current font: corners (x1, y1) and (x2, y2), the score on the line at y3; the
// heights are worked out in floating point and truncated, as the original does. (228, 59) to (294, 83),
// line 71, for 11 x 12 cells.
struct scorebox {
  int x1, y1, x2, y2, y3;
};
static scorebox scorebox_now() {
  const int w = xfontsize, h = yfontsize;
  return {panel_middle - 3 * w, static_cast<int>(2.5 * h + panel_top), panel_middle + 3 * w,
          static_cast<int>(4.5 * h + panel_top), static_cast<int>(3.5 * h + panel_top)};
}

// The score in decimal: at most 10 digits.
static int scoretext(char text[20]) {
  return std::snprintf(text, 20, "%" PRIu32, score);
}

void drawscore() {
  char text[20];
  scoretext(text);
  const scorebox at = scorebox_now();
  drawtext(at.x1, at.y3, text, 15, mode_transparent);
}

void draw_score_panel() {
  const scorebox b = scorebox_now();
  box(b.x1 - 1, b.y1 - 1, b.x2, b.y2, 17, mode_transparent);
  box(b.x1, b.y1, b.x2 + 1, b.y2 + 1, 23, mode_transparent);
  box(b.x1, b.y1, b.x2, b.y2, 0, mode_copy);
  drawtext(b.x1, b.y1, "Score:", 15, mode_transparent);
  drawscore();
}

// Spare pad i of the lives row.
static void draw_spare_pad(int i, const unsigned char *pic) {
  const int pw = picwidth_signed(pic), ph = picheight_signed(pic);
  put(livesrow_left + i * (pw + livesrow_gap), livesrow_top + ph, pic, mode_transparent);
}

void draw_lives_row(const unsigned char *pic) {
  for (int i = 0; i < lives - 1; i++) draw_spare_pad(i, pic);
}

void gainlife() {
  if (lives >= maxlives) return;
  // The new spare pad goes to index lives - 1, beside the ones already shown, before lives grows.
  draw_spare_pad(lives - 1, pad[0]);
  lives++;
}

void addpoints(int scorechange) {
  const scorebox at = scorebox_now();
  char text[20];
  const int len = scoretext(text);
  // Only as wide as the old score (plus a column): a longer new score is drawn over the panel's black.
  box(at.x1, at.y3, at.x1 + len * xfontsize, at.y2, 0, mode_copy);
  score += static_cast<uint32_t>(static_cast<int32_t>(scorechange));
  // This addition reached or passed a multiple of 5,000: one life, however many multiples it passed.
  if (score % lifeevery < static_cast<uint32_t>(scorechange)) gainlife();
  drawscore();
}
