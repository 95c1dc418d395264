// The level file and the playfield screen.
#include "game/level.h"

#include <algorithm>
#include <cstdio>

#include "game/score.h"
#include "game/state.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "pc/pc.h"

int breakable(int btype) {
  if (btype == 6) return 0;
  if (btype == 8 || btype == 9) return -1;
  return 1;
}

namespace {

// One level record as read, before it replaces the level state.
struct levelrecord {
  int numbricks;
  int chance;
  brickclass bricks[maxbricks];
};

// Reads the level record at the file's position; offset counts the bytes read so far (for messages).
bool read_level(std::FILE *f, int n, long &offset, levelrecord &lv, std::string &why) {
  auto byte = [&](int &v) {
    int c = std::fgetc(f);
    if (c == EOF) return false;
    v = c;
    offset++;
    return true;
  };
  auto fault = [&](const char *what, long at) {
    why = "level " + std::to_string(n) + " at byte " + std::to_string(at) + ": " + what;
    return false;
  };
  if (!byte(lv.numbricks)) return fault("the file ends before the level's brick count", offset);
  if (lv.numbricks > maxbricks)
    return fault(("brick count " + std::to_string(lv.numbricks) + " is more than 200").c_str(), offset - 1);
  if (!byte(lv.chance)) return fault("the file ends before the level's capsule chance", offset);
  if (lv.chance < 1) return fault("capsule chance 0 (must be 1 to 255)", offset - 1);
  for (int m = 0; m < lv.numbricks; m++) {
    int c, r, t;
    if (!byte(c) || !byte(r) || !byte(t))
      return fault(
          ("the file ends inside brick " + std::to_string(m) + " of " + std::to_string(lv.numbricks)).c_str(),
          offset);
    if (t > 9)
      return fault(
          ("brick " + std::to_string(m) + " has type " + std::to_string(t) + " (must be 0 to 9)").c_str(),
          offset - 1);
    lv.bricks[m].x = static_cast<int16_t>(playfield_left + (c * 16) / 2);
    lv.bricks[m].y = static_cast<int16_t>(playfield_top + (r * 6) / 2);
    lv.bricks[m].type = static_cast<uint8_t>(t);
  }
  return true;
}

levelrecord readlevel; // static: a level record is 600 bytes of bricks

} // namespace

bool check_levels(std::FILE *f, std::string &why, int8_t &count) {
  int c = std::fgetc(f);
  if (c == EOF) {
    why = "the file is empty (it must start with the level count)";
    return false;
  }
  if (c > 127) {
    why = "level count " + std::to_string(c) + " at byte 0 is more than 127";
    return false;
  }
  long offset = 1;
  for (int n = 0; n < c; n++)
    if (!read_level(f, n, offset, readlevel, why)) return false;
  count = static_cast<int8_t>(c);
  return true;
}

bool load_level(int levelnum) {
  std::FILE *f = pc_fopen("LEVELS.DAT", "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "tiptoo: LEVELS.DAT in %s cannot be opened any more\n", pc_datadir().c_str());
    return false;
  }
  std::string why;
  long offset = 0;
  bool ok = std::fgetc(f) != EOF;
  if (!ok) why = "the file is empty";
  offset = 1;
  bool got = false;
  for (int n = 0; ok && n <= levelnum && n < numlevels; n++) {
    ok = read_level(f, n, offset, readlevel, why);
    got = ok;
  }
  std::fclose(f);
  if (!ok || !got) {
    if (ok) why = "it holds no level " + std::to_string(levelnum);
    std::fprintf(stderr, "tiptoo: LEVELS.DAT in %s: %s\n", pc_datadir().c_str(), why.c_str());
    return false;
  }
  numbricks = static_cast<int16_t>(readlevel.numbricks);
  pill_probabillity = static_cast<int16_t>(readlevel.chance);
  breakables = 0;
  for (int m = 0; m < numbricks; m++) {
    brick[m] = readlevel.bricks[m];
    if (brick[m].type != 6) breakables++;
  }
  return true;
}

void background_name(int levelnum, char buf[12]) {
  int k = levelnum % 15;
  if (k < 0) k = -k; // never for a level number; keeps the name within its 12 bytes
  std::snprintf(buf, 12, "BACKG%d.PIC", k + 1);
}

void drawscreen(int levelnum) {
  unsigned char padbuf[padpicsize] = {}; // a missing file leaves an empty picture: nothing is drawn
  loadpic(padbuf, padpicsize, padfile[0]);
  char name[12];
  background_name(levelnum, name);
  loadpic(backg, backgsize, name);
  erase(playfield_left, playfield_top, playfield_right, playfield_bottom, 0, 0, backg);

  int w = xfontsize, h = yfontsize;
  menubox(panel_left, panel_top, panel_right, panel_bottom);
  menubox(panel_middle - 4 * w, 38, panel_middle + 4 * w, h + 41);
  box(panel_middle - 4 * w, 38, panel_middle + 4 * w, h + 41, 1, mode_or);
  drawtext(panel_middle - (7 * w) / 2, 41, "Tiptoo!", 15, mode_transparent);

  int x1 = panel_middle - 3 * w, y1 = static_cast<int>(2.5 * h + panel_top), x2 = panel_middle + 3 * w,
      y2 = static_cast<int>(4.5 * h + panel_top);
  box(x1 - 1, y1 - 1, x2, y2, 17, mode_transparent);
  box(x1, y1, x2 + 1, y2 + 1, 23, mode_transparent);
  box(x1, y1, x2, y2, 0, mode_copy);
  drawtext(x1, y1, "Score:", 15, mode_transparent);
  drawscore();

  for (int i = 0; i < frame_rings; i++)
    box(playfield_left - 1 - i, playfield_top - 1 - i, playfield_right + i, playfield_bottom + i, 30 - i,
        mode_transparent);

  int pw = picwidth_signed(padbuf), ph = picheight_signed(padbuf);
  for (int i = 0; i < lives - 1; i++) put(32 + i * (pw + 2), 181 + ph, padbuf, mode_transparent);
}

void repair_frame(int x1, int y1, int x2, int y2) {
  // Ring i (0 beside the playfield, 14 outermost) is drawn in colour 30 - i, as drawscreen does. Only
  // the sides and the top: no ball goes below row 178, and the spare pads stand on the bottom rings.
  const int outermost = frame_rings - 1;
  for (int y = std::max(y1, playfield_top - 1 - outermost); y <= std::min(y2, playfield_bottom - 1); y++)
    for (int x = std::max(x1, playfield_left - 1 - outermost); x <= std::min(x2, playfield_right + outermost);
         x++) {
      int ring = std::max({playfield_left - 1 - x, x - playfield_right, playfield_top - 1 - y});
      if (ring >= 0) putpixel(x, y, static_cast<uint8_t>(30 - ring), mode_copy);
    }
}
