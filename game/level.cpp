// The level file and the playfield screen.
#include "game/level.h"

#include <algorithm>
#include <cstdio>

#include "game/geometry.h"
#include "game/levelfile.h"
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

// The file as read: static, as it may be 76,455 bytes; no level reaches past that.
unsigned char filebytes[levelfilesize];
levelrecord readlevel;

levelreader read_whole(std::FILE *f) {
  return {filebytes, std::fread(filebytes, 1, sizeof filebytes, f), 0};
}

} // namespace

bool check_levels(std::FILE *f, std::string &why, int8_t &count) {
  levelreader in = read_whole(f);
  int c = 0;
  if (!read_level_count(in, c, why)) return false;
  for (int n = 0; n < c; n++)
    if (!read_level(in, n, readlevel, why)) return false;
  count = static_cast<int8_t>(c);
  return true;
}

bool load_level(int levelnum) {
  std::FILE *f = pc_fopen("LEVELS.DAT", "rb");
  if (f == nullptr) {
    std::fprintf(stderr, "tiptoo: LEVELS.DAT in %s cannot be opened any more\n", pc_datadir().c_str());
    return false;
  }
  levelreader in = read_whole(f);
  std::fclose(f);
  std::string why;
  // The count is start-up's (numlevels); here it is only stepped over.
  bool ok = in.size > 0;
  if (!ok) why = "the file is empty";
  in.at = 1;
  bool got = false;
  for (int n = 0; ok && n <= levelnum && n < numlevels; n++) {
    ok = read_level(in, n, readlevel, why);
    got = ok;
  }
  if (!ok || !got) {
    if (ok) why = "it holds no level " + std::to_string(levelnum);
    std::fprintf(stderr, "tiptoo: LEVELS.DAT in %s: %s\n", pc_datadir().c_str(), why.c_str());
    return false;
  }
  numbricks = static_cast<int16_t>(readlevel.numbricks);
  pill_probabillity = static_cast<int16_t>(readlevel.chance);
  breakables = 0;
  for (int m = 0; m < numbricks; m++) {
    const levelbrick &b = readlevel.bricks[m];
    brick[m] = {static_cast<int16_t>(brick_left(b.column)), static_cast<int16_t>(brick_top(b.row)), b.type};
    if (brick[m].type != 6) breakables++;
  }
  return true;
}

void background_name(int levelnum, char buf[12]) {
  int k = levelnum % numbackgrounds;
  if (k < 0) k = -k; // never for a level number; keeps the name within its 12 bytes
  std::snprintf(buf, 12, "BACKG%d.PIC", k + 1);
}

namespace {

// The 15 rings, ring 0 first: it overwrites the playfield's column 189 and row 179.
void draw_frame() {
  for (int i = 0; i < frame_rings; i++)
    box(playfield_left - 1 - i, playfield_top - 1 - i, playfield_right + i, playfield_bottom + i,
        frame_colour - i, mode_transparent);
}

// The status panel: the title on its own panel, lightened by an OR of colour 1 (20 to 21), then the
// score panel.
void draw_panel() {
  const int w = xfontsize, h = yfontsize;
  menubox(panel_left, panel_top, panel_right, panel_bottom);
  menubox(panel_middle - 4 * w, title_top, panel_middle + 4 * w, h + title_y);
  box(panel_middle - 4 * w, title_top, panel_middle + 4 * w, h + title_y, 1, mode_or);
  drawtext(panel_middle - (7 * w) / 2, title_y, "Tiptoo!", 15, mode_transparent);
  draw_score_panel();
}

} // namespace

void draw_playfield(int levelnum) {
  char name[12];
  background_name(levelnum, name);
  loadpic(backg, backgsize, name);
  erase(playfield_left, playfield_top, playfield_right, playfield_bottom, 0, 0, backg);
  draw_frame();
}

void drawscreen(int levelnum) {
  unsigned char padbuf[padpicsize] = {}; // a missing file leaves an empty picture: nothing is drawn
  loadpic(padbuf, padpicsize, padfile[0]);
  // The panel stands clear of the frame, so drawing it after the rings changes no pixel.
  draw_playfield(levelnum);
  draw_panel();
  draw_lives_row(padbuf);
}

void draw_bricks() {
  for (int i = 0; i < numbricks; i++) put(brick[i].x, brick[i].y, brickpic[brick[i].type], mode_transparent);
}

void clear_lives_row() {
  for (int i = 0; i < frame_rings; i++)
    box(playfield_left - 1 - i, playfield_bottom + i, playfield_right + i, playfield_bottom + i,
        frame_colour - i, mode_transparent);
}

void repair_frame(int x1, int y1, int x2, int y2) {
  // Ring i (0 beside the playfield, 14 outermost) is drawn in colour 30 - i, as drawscreen does. The
  // bottom rings only above the spare pads, which stand on them: the last lost ball sinks into the
  // rings a few rows at most and is erased from there.
  const int above_pads = livesrow_top + picheight_signed(pad[0]) - 1;
  for (int y = std::max(y1, frame_top); y <= std::min(y2, above_pads); y++)
    for (int x = std::max(x1, frame_left); x <= std::min(x2, frame_right); x++) {
      int ring = std::max(
          {playfield_left - 1 - x, x - playfield_right, playfield_top - 1 - y, y - playfield_bottom});
      if (ring >= 0) putpixel(x, y, static_cast<uint8_t>(frame_colour - ring), mode_copy);
    }
}
