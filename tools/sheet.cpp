// Contact sheets: a palette canvas, a tiny label font of our own, and the three page layouts.
#include "tools/sheet.h"

#include <algorithm>
#include <filesystem>

#include "game/ball.h"
#include "game/datafiles.h"
#include "game/geometry.h"
#include "game/level.h"
#include "game/pad.h"
#include "game/state.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "host/png.h"
#include "pc/disk.h"
#include "pc/palette.h"
#include "pc/pc.h"
#include "tools/compile.h"
#include "tools/slots.h"

namespace fs = std::filesystem;

void palette_rgb8(unsigned char pal[256][3]) {
  for (int i = 0; i < 256; i++)
    for (int k = 0; k < 3; k++) {
      unsigned char v = vga_default_palette[i][k];
      pal[i][k] = static_cast<unsigned char>((v << 2) | (v >> 4));
    }
}

namespace {

// Sheet colours (default palette): the page, the checks under transparent pixels, labels.
constexpr unsigned char page = 19, check1 = 22, check2 = 24, ink = 15, dim = 26, missing = 13;
// The margin of the pictures and fonts pages.
constexpr int pagegap = 10;

struct canvasclass {
  int w = 0, h = 0;
  std::vector<unsigned char> px;
};

void fill(canvasclass &c, int x, int y, int w, int h, unsigned char colour) {
  for (int j = std::max(0, y); j < std::min(c.h, y + h); j++)
    for (int i = std::max(0, x); i < std::min(c.w, x + w); i++) c.px[j * c.w + i] = colour;
}

void dot(canvasclass &c, int x, int y, unsigned char colour) {
  if (x >= 0 && y >= 0 && x < c.w && y < c.h) c.px[y * c.w + x] = colour;
}

// A 3 x 5 label font, enough for names, numbers and short notes; lower case is drawn as upper case.
const char *const labelglyphs[] = {
    "A.#.#.#####.##.#", "B##.#.###.#.###.", "C.###..#..#...##", "D##.#.##.##.###.",  "E####..##.#..###",
    "F####..##.#..#..", "G.###..#.##.#.##", "H#.##.#####.##.#", "I###.#..#..#.###",  "J..#..#..##.#.#.",
    "K#.##.###.#.##.#", "L#..#..#..#..###", "M#.########.##.#", "N##.#.##.##.##.#",  "O.#.#.##.##.#.#.",
    "P##.#.###.#..#..", "Q.#.#.##.###..##", "R##.#.###.#.##.#", "S.###...#...###.",  "T###.#..#..#..#.",
    "U#.##.##.##.####", "V#.##.##.##.#.#.", "W#.##.########.#", "X#.##.#.#.#.##.#",  "Y#.##.#.#..#..#.",
    "Z###..#.#.#..###", "0.#.#.##.##.#.#.", "1.#.##..#..#.###", "2##...#.#.#..###",  "3##...#.#...###.",
    "4#.##.####..#..#", "5####..##...###.", "6.###..####.####", "7###..#.#..#..#.",  "8####.#####.####",
    "9####.####..###.", "..............#.", ":....#.....#....", "-......###......",  "/..#..#.#.#..#..",
    "(.#.#..#..#...#.", ").#...#..#..#.#.", ",..........#.#..", "!.#..#..#.....#.",  "?##...#.#.....#.",
    "x...#.#.#.#.#...", "=...###...###...", "+....#.###.#....", "\'.#..#..........", "_............###",
    "##.#####.#####.#",
};

const char *glyph(char ch) {
  if (ch >= 'a' && ch <= 'z' && ch != 'x') ch = static_cast<char>(ch - 'a' + 'A');
  for (const char *g : labelglyphs)
    if (g[0] == ch) return g + 1;
  return nullptr;
}

// Draws `s` with its top-left at (x, y), `size` times enlarged; returns the width drawn.
int label(canvasclass &c, int x, int y, const std::string &s, unsigned char colour, int size = 1) {
  int x0 = x;
  for (char ch : s) {
    const char *g = glyph(ch);
    if (g)
      for (int k = 0; k < 15 && g[k]; k++)
        if (g[k] == '#') fill(c, x + (k % 3) * size, y + (k / 3) * size, size, size, colour);
    x += 4 * size;
  }
  return x - x0;
}

// A picture record enlarged; transparent pixels over checks unless `opaque`.
void blit(canvasclass &c, const std::vector<unsigned char> &pic, int x, int y, int scale, bool opaque) {
  int w = pic[0], h = pic[1];
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++) {
      unsigned char p = pic[2 + j * w + i];
      if (!p && !opaque)
        for (int b = 0; b < scale; b++)
          for (int a = 0; a < scale; a++) {
            int px = i * scale + a, py = j * scale + b;
            dot(c, x + px, y + py, ((px / 2 + py / 2) & 1) ? check1 : check2);
          }
      else
        fill(c, x + i * scale, y + j * scale, scale, scale, p);
    }
}

bool save(const canvasclass &c, const std::string &out, diagclass &d) {
  unsigned char pal[256][3];
  palette_rgb8(pal);
  std::string why;
  if (!png_write(out, c.px.data(), c.w, c.h, pal, why)) {
    error(d, out, 0, why);
    return false;
  }
  std::printf("tiptoo-assets: wrote %s (%d x %d)\n", out.c_str(), c.w, c.h);
  return true;
}

bool load(const std::string &datadir, const std::string &name, std::vector<unsigned char> &pic) {
  std::string path = find_nocase(datadir, name);
  diagclass quiet;
  return !path.empty() && read_picture(path, pic, quiet);
}

} // namespace

namespace {

// One picture of the pictures sheet: its size there, and whether it is a tile (shown two by two).
struct sheetitem {
  std::string name;
  std::vector<unsigned char> pic; // empty: missing
  int w, h, scale;
  bool tile;
};

sheetitem picture_item(const std::string &datadir, const std::string &name) {
  sheetitem it{name, {}, 60, 20, 1, lower(name).rfind("backg", 0) == 0 || lower(name) == "underhlp.pic"};
  if (load(datadir, name, it.pic)) {
    int w = it.pic[0], h = it.pic[1];
    it.scale = it.tile ? 2 : std::max(1, std::min(6, 120 / std::max(w, h)));
    int reps = it.tile ? 2 : 1; // tiles twice each way, to show their seams
    it.w = w * it.scale * reps;
    it.h = h * it.scale * reps;
  }
  it.w = std::max(it.w, 4 * static_cast<int>(name.size()) + 20);
  return it;
}

// The names the game reads in the table's order, then any other picture in the folder.
std::vector<std::string> picture_names(const std::string &datadir) {
  std::vector<std::string> names, extra;
  for (const slotclass &s : datafiles)
    if (s.kind == slotkind::picfile) names.push_back(s.name);
  std::error_code ec;
  for (const auto &e : fs::directory_iterator(datadir, ec)) {
    std::string n = e.path().filename().string();
    if (lower(e.path().extension().string()) == ".pic" && !find_slot(n)) extra.push_back(n);
  }
  std::sort(extra.begin(), extra.end());
  names.insert(names.end(), extra.begin(), extra.end());
  return names;
}

// Lays the items out in rows `width` wide from row `top`: where each stands, and the page's height.
std::vector<std::pair<int, int>> flow(const std::vector<sheetitem> &items, int width, int gap, int top,
                                      int &height) {
  std::vector<std::pair<int, int>> at(items.size());
  int x = gap, y = top, rowh = 0;
  for (size_t i = 0; i < items.size(); i++) {
    if (x + items[i].w + gap > width) {
      x = gap;
      y += rowh + 20;
      rowh = 0;
    }
    at[i] = {x, y};
    x += items[i].w + gap;
    rowh = std::max(rowh, items[i].h);
  }
  height = y + rowh + 24;
  return at;
}

// The item enlarged (a tile two by two), or a mark where it is missing, with its name and size below.
void draw_item(canvasclass &c, const sheetitem &it, int ix, int iy) {
  if (it.pic.empty()) {
    fill(c, ix, iy, 60, 20, missing);
    label(c, ix + 4, iy + 8, "MISSING", ink);
  } else {
    int w = it.pic[0] * it.scale, h = it.pic[1] * it.scale;
    for (int ty = 0; ty < (it.tile ? 2 : 1); ty++)
      for (int tx = 0; tx < (it.tile ? 2 : 1); tx++)
        blit(c, it.pic, ix + tx * w, iy + ty * h, it.scale, it.tile);
  }
  std::string note =
      it.pic.empty() ? it.name : it.name + " " + std::to_string(it.pic[0]) + "x" + std::to_string(it.pic[1]);
  label(c, ix, iy + it.h + 4, note, it.pic.empty() ? missing : ink);
}

} // namespace

bool sheet_pictures(const std::string &datadir, const std::string &out, diagclass &d) {
  std::vector<sheetitem> items;
  for (const std::string &n : picture_names(datadir)) items.push_back(picture_item(datadir, n));
  const int width = 1200;
  canvasclass c;
  c.w = width;
  std::vector<std::pair<int, int>> at = flow(items, width, pagegap, pagegap + 14, c.h);
  c.px.assign(c.w * c.h, page);
  label(c, pagegap, pagegap, "TIPTOO! PICTURES  (TRANSPARENT PIXELS CHECKED, TILES SHOWN 2 x 2)", ink, 2);
  for (size_t i = 0; i < items.size(); i++) draw_item(c, items[i], at[i].first, at[i].second);
  return save(c, out, d);
}

namespace {

const int fontpage = 1000, big = 3;
const std::string sample[] = {"Tiptoo!  Score: 123450  Level 7",
                              "The quick brown fox jumps over the lazy dog.",
                              "Credits \003 Press any key to continue (Y/N)?"};

// Text in the current font at its own size, one dot a pixel.
void fonttext(canvasclass &c, int x, int y, const std::string &s, unsigned char colour) {
  const int fw = xfontsize, fh = yfontsize;
  for (unsigned char ch : s) {
    const unsigned char *g = font[ch];
    for (int j = 0; j < fh; j++)
      for (int i = 0; i < fw; i++)
        if (g[2 + j * fw + i]) dot(c, x + i, y + j, colour);
    x += fw;
  }
}

// The set at 1x, white on black, with the sample lines in yellow, then white and yellow on the grey
// panel, as the game shows them; returns the row below.
int font_lines(canvasclass &c, int y, const std::string &set) {
  const int fw = xfontsize, fh = yfontsize;
  int perline = std::min<int>(48, (fontpage - 2 * pagegap) / fw - 1);
  int lines = static_cast<int>((set.size() + perline - 1) / perline) + 3;
  fill(c, pagegap, y, fontpage - 2 * pagegap, lines * (fh + 2) + 4, 0);
  int ty = y + 2;
  for (size_t k = 0; k < set.size(); k += perline, ty += fh + 2)
    fonttext(c, pagegap + 2, ty, set.substr(k, perline), 15);
  for (const std::string &s : sample) {
    fonttext(c, pagegap + 2, ty, s.substr(0, perline + 10), 14);
    ty += fh + 2;
  }
  y += lines * (fh + 2) + 10;
  fill(c, pagegap, y, fontpage - 2 * pagegap, 2 * (fh + 2) + 4, 20);
  fonttext(c, pagegap + 2, y + 2, sample[0], 15);
  fonttext(c, pagegap + 2, y + fh + 4, sample[1].substr(0, perline + 10), 14);
  return y + 2 * (fh + 2) + 10;
}

// Every character of the set enlarged, one framed cell each with its code; returns the row below.
int font_cells(canvasclass &c, int y, const std::string &set) {
  const int fw = xfontsize, fh = yfontsize;
  int cw = fw * big + 4, ch = fh * big + 12;
  int percell = (fontpage - 2 * pagegap) / cw;
  for (size_t k = 0; k < set.size(); k++) {
    int cx = pagegap + static_cast<int>(k % percell) * cw, cy = y + static_cast<int>(k / percell) * ch;
    unsigned char code = static_cast<unsigned char>(set[k]);
    fill(c, cx, cy, fw * big + 2, fh * big + 2, dim);
    fill(c, cx + 1, cy + 1, fw * big, fh * big, 0);
    const unsigned char *g = font[code];
    for (int j = 0; j < fh; j++)
      for (int i = 0; i < fw; i++)
        if (g[2 + j * fw + i]) fill(c, cx + 1 + i * big, cy + 1 + j * big, big, big, 15);
    label(c, cx, cy + fh * big + 4, std::to_string(code), dim);
  }
  return y + static_cast<int>((set.size() + percell - 1) / percell) * ch + 14;
}

// One font's part of the sheet from row y, or a line saying it is missing; returns the row below.
int font_part(canvasclass &c, int y, const std::string &datadir, const char *name) {
  std::string path = find_nocase(datadir, name);
  if (!path.empty()) pc_setdir(disk_folder_of(path));
  if (path.empty() || !load_font(base_name(path).c_str()) || !font) {
    label(c, pagegap, y, std::string(name) + "  MISSING", missing, 2);
    return y + 24;
  }
  label(c, pagegap, y,
        std::string(name) + "  " + std::to_string(xfontsize) + " x " + std::to_string(yfontsize), ink, 2);
  std::string set;
  set += '\003';
  for (int ch = 32; ch < 127; ch++) set += static_cast<char>(ch);
  y = font_cells(c, font_lines(c, y + 16, set), set);
  unload_font();
  return y;
}

} // namespace

bool sheet_fonts(const std::string &datadir, const std::string &out, diagclass &d) {
  canvasclass c;
  c.w = fontpage;
  c.h = 3000;
  c.px.assign(c.w * c.h, page);
  int y = pagegap;
  label(c, pagegap, y, "TIPTOO! FONTS  (CHARACTERS 32 TO 126 AND 3 AT 1X, THEN ENLARGED 3 TIMES)", ink, 2);
  y += 20;
  for (const slotclass &s : datafiles)
    if (s.kind == slotkind::fontfile) y = font_part(c, y, datadir, s.name);
  c.h = y + pagegap;
  c.px.resize(c.w * c.h);
  return save(c, out, d);
}

namespace {

// What a level's label counts.
struct levelcount {
  int solid, tough;
};

// Level levelnum (from 0) on the PC's screen as the game draws it when the level starts, by the game's
// own routines: the tile (checks where it is missing), the frame's rings, the bricks (a marked box for
// a missing picture), the pad with the waiting ball. False when it has no tile.
bool draw_level(int levelnum, levelcount &count) {
  cls();
  for (int y = playfield_top; y <= playfield_bottom; y++)
    for (int x = playfield_left; x <= playfield_right; x++)
      vmem[y * screen_width + x] = ((x / 8 + y / 8) & 1) ? 17 : 18;
  backg[0] = backg[1] = 0; // a tile that cannot be read leaves the checks
  draw_playfield(levelnum);
  const bool havebg = backg[0] != 0 && backg[1] != 0;
  load_level(levelnum);
  draw_bricks();
  count = {0, 0};
  for (int i = 0; i < numbricks; i++) {
    const brickclass &b = brick[i];
    if (b.type == 6) count.solid++;
    if (b.type >= 8) count.tough++;
    if (picwidth_unsigned(brickpic[b.type]) == 0) {
      box(b.x, b.y, b.x + brickwidth - 1, b.y + brickheight - 1, ink, mode_transparent);
      box(b.x + 1, b.y + 1, b.x + brickwidth - 2, b.y + brickheight - 2, missing, mode_copy);
    }
  }
  if (picwidth_unsigned(pad[0]) != 0) {
    centre_pad();
    ball[0] = {};
    numballs = 1;
    place_waiting_balls();
    draw_balls();
  }
  return havebg;
}

// The level count of the folder's LEVELS.DAT, read and checked as the game does; false with an error.
bool level_count(const std::string &datadir, int &count, diagclass &d) {
  pc_setdir(datadir);
  std::FILE *f = pc_fopen("LEVELS.DAT", "rb");
  std::string why;
  int8_t n = 0;
  bool ok = f != nullptr && check_levels(f, why, n);
  if (f) std::fclose(f);
  if (!ok) error(d, datadir, 0, "no readable LEVELS.DAT" + (why.empty() ? "" : ": " + why));
  count = n;
  return ok;
}

} // namespace

bool sheet_levels(const std::string &datadir, const std::string &out, int scale, int columns, int first,
                  int last, diagclass &d) {
  int numlevel = 0;
  if (!level_count(datadir, numlevel, d)) return false;
  if (first < 1) first = 1;
  if (last < 1 || last > numlevel) last = numlevel;
  alloc_picture_blocks();
  load_pictures(); // a picture that cannot be read is drawn as nothing, or marked
  numlevels = static_cast<int8_t>(numlevel);
  pady = pad_top();

  const int fw = frame_right - frame_left + 1, fh = frame_bottom - frame_top + 1;
  const int tw = fw * scale, th = fh * scale + 22, gap = 12;
  int count = std::max(1, last - first + 1);
  columns = std::min(columns, count);
  int rows = (count + columns - 1) / columns;
  canvasclass c;
  c.w = columns * (tw + gap) + gap;
  c.h = rows * (th + gap) + gap + 20;
  c.px.assign(c.w * c.h, page);
  label(c, gap, gap, "TIPTOO! LEVELS " + std::to_string(first) + " TO " + std::to_string(last), ink, 2);
  for (int n = first; n <= last; n++) {
    levelcount lc;
    const bool havebg = draw_level(n - 1, lc);
    char bgname[12];
    background_name(n - 1, bgname);
    int k = n - first;
    int ox = gap + (k % columns) * (tw + gap), oy = gap + 20 + (k / columns) * (th + gap);
    label(c, ox, oy,
          "LEVEL " + std::to_string(n) + "  " + bgname + (havebg ? "" : " MISSING") + "  1/" +
              std::to_string(pill_probabillity),
          ink);
    label(c, ox, oy + 8,
          std::to_string(numbricks) + " BRICKS, " + std::to_string(lc.solid) + " UNBREAKABLE, " +
              std::to_string(lc.tough) + " TOUGH",
          dim);
    for (int y = 0; y < fh; y++)
      for (int x = 0; x < fw; x++)
        fill(c, ox + x * scale, oy + 18 + y * scale, scale, scale,
             vmem[(frame_top + y) * screen_width + frame_left + x]);
  }
  free_picture_blocks();
  return save(c, out, d);
}
