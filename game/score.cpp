// The score line and the extra lives.
#include "game/score.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/level.h"
#include "game/state.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/text.h"

static const int maxlives = 7;
static const uint32_t lifeevery = 5000;

// The score line for the current font: text origin (x1, y3) and the score panel's bottom row y2; the
// heights are worked out in floating point and truncated, as the original does. (228, 71, 83) for
// 11 x 12 cells.
struct scoreline {
  int x1, y3, y2;
};
static scoreline scoreline_now() {
  const int w = xfontsize, h = yfontsize;
  return {panel_middle - 3 * w, static_cast<int>(3.5 * h + panel_top), static_cast<int>(4.5 * h + panel_top)};
}

// The score in decimal: at most 10 digits.
static int scoretext(char text[20]) {
  return std::snprintf(text, 20, "%" PRIu32, score);
}

void drawscore() {
  char text[20];
  scoretext(text);
  const scoreline at = scoreline_now();
  drawtext(at.x1, at.y3, text, 15, mode_transparent);
}

void gainlife() {
  if (lives >= maxlives) return;
  // The new spare pad goes to index lives - 1, beside the ones already shown, before lives grows.
  const int pw = picwidth_signed(pad[0]), ph = picheight_signed(pad[0]);
  put(32 + (lives - 1) * (pw + 2), 181 + ph, pad[0], mode_transparent);
  lives++;
}

void addpoints(int scorechange) {
  const scoreline at = scoreline_now();
  char text[20];
  const int len = scoretext(text);
  // Only as wide as the old score (plus a column): a longer new score is drawn over the panel's black.
  box(at.x1, at.y3, at.x1 + len * xfontsize, at.y2, 0, mode_copy);
  score += static_cast<uint32_t>(static_cast<int32_t>(scorechange));
  // This addition reached or passed a multiple of 5,000: one life, however many multiples it passed.
  if (score % lifeevery < static_cast<uint32_t>(scorechange)) gainlife();
  drawscore();
}
