// Contact sheets: a palette canvas, a tiny label font of our own, and the three page layouts.
#include "pc/disk.h"
#include "tools/sheet.h"

#include <algorithm>
#include <filesystem>

#include "gfx/font.h"
#include "pc/palette.h"
#include "pc/pc.h"
#include "host/png.h"
#include "tools/compile.h"
#include "tools/levelsource.h"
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

bool sheet_pictures(const std::string &datadir, const std::string &out, diagclass &d) {
  // The names the game reads in table order, then any other picture in the folder.
  std::vector<std::string> names;
  for (int i = 0; i < numslots; i++)
    if (slots[i].kind == slotkind::picfile) names.push_back(slots[i].name);
  std::vector<std::string> extra;
  std::error_code ec;
  for (const auto &e : fs::directory_iterator(datadir, ec)) {
    std::string n = e.path().filename().string();
    if (lower(e.path().extension().string()) == ".pic" && !find_slot(n)) extra.push_back(n);
  }
  std::sort(extra.begin(), extra.end());
  names.insert(names.end(), extra.begin(), extra.end());

  struct item {
    std::string name;
    std::vector<unsigned char> pic;
    int w, h, scale;
    bool tile;
  };
  std::vector<item> items;
  for (const std::string &n : names) {
    item it{n, {}, 60, 20, 1, lower(n).rfind("backg", 0) == 0 || lower(n) == "underhlp.pic"};
    if (load(datadir, n, it.pic)) {
      int w = it.pic[0], h = it.pic[1];
      it.scale = it.tile ? 2 : std::max(1, std::min(6, 120 / std::max(w, h)));
      int reps = it.tile ? 2 : 1; // tiles twice each way, to show their seams
      it.w = w * it.scale * reps;
      it.h = h * it.scale * reps;
    }
    it.w = std::max(it.w, 4 * static_cast<int>(n.size()) + 20);
    items.push_back(it);
  }
  const int width = 1200, gap = 10;
  // Lay out in rows, then draw.
  std::vector<std::pair<int, int>> at(items.size());
  int x = gap, y = gap + 14, rowh = 0;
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
  canvasclass c;
  c.w = width;
  c.h = y + rowh + 24;
  c.px.assign(c.w * c.h, page);
  label(c, gap, gap, "TIPTOO! PICTURES  (TRANSPARENT PIXELS CHECKED, TILES SHOWN 2 x 2)", ink, 2);
  for (size_t i = 0; i < items.size(); i++) {
    const item &it = items[i];
    auto [ix, iy] = at[i];
    if (it.pic.empty()) {
      fill(c, ix, iy, 60, 20, missing);
      label(c, ix + 4, iy + 8, "MISSING", ink);
    } else {
      int w = it.pic[0] * it.scale, h = it.pic[1] * it.scale;
      for (int ty = 0; ty < (it.tile ? 2 : 1); ty++)
        for (int tx = 0; tx < (it.tile ? 2 : 1); tx++)
          blit(c, it.pic, ix + tx * w, iy + ty * h, it.scale, it.tile);
    }
    std::string note = it.pic.empty()
                           ? it.name
                           : it.name + " " + std::to_string(it.pic[0]) + "x" + std::to_string(it.pic[1]);
    label(c, ix, iy + it.h + 4, note, it.pic.empty() ? missing : ink);
  }
  return save(c, out, d);
}

bool sheet_fonts(const std::string &datadir, const std::string &out, diagclass &d) {
  const char *names[] = {"11X12.BLF", "6X6.BLF", "SCRIB.BLF"};
  const int width = 1000, big = 3, gap = 10;
  const std::string sample[] = {"Tiptoo!  Score: 123450  Level 7",
                                "The quick brown fox jumps over the lazy dog.",
                                "Credits \003 Press any key to continue (Y/N)?"};
  canvasclass c;
  c.w = width;
  c.h = 3000;
  c.px.assign(c.w * c.h, page);
  int y = gap;
  label(c, gap, y, "TIPTOO! FONTS  (CHARACTERS 32 TO 126 AND 3 AT 1X, THEN ENLARGED 3 TIMES)", ink, 2);
  y += 20;
  for (const char *name : names) {
    std::string path = find_nocase(datadir, name);
    if (!path.empty()) pc_setdir(disk_folder_of(path));
    if (path.empty() || !load_font(base_name(path).c_str()) || !font) {
      label(c, gap, y, std::string(name) + "  MISSING", missing, 2);
      y += 24;
      continue;
    }
    int fw = xfontsize, fh = yfontsize;
    label(c, gap, y, std::string(name) + "  " + std::to_string(fw) + " x " + std::to_string(fh), ink, 2);
    y += 16;
    auto text = [&](int x, int ty, const std::string &s, unsigned char colour) {
      for (unsigned char ch : s) {
        const unsigned char *g = font[ch];
        for (int j = 0; j < fh; j++)
          for (int i = 0; i < fw; i++)
            if (g[2 + j * fw + i]) dot(c, x + i, ty + j, colour);
        x += fw;
      }
    };
    // At 1x, white on black and yellow on the grey panel, as the game shows them.
    std::string set;
    set += '\003';
    for (int ch = 32; ch < 127; ch++) set += static_cast<char>(ch);
    int perline = std::min<int>(48, (width - 2 * gap) / fw - 1);
    int lines = static_cast<int>((set.size() + perline - 1) / perline) + 3;
    fill(c, gap, y, width - 2 * gap, lines * (fh + 2) + 4, 0);
    int ty = y + 2;
    for (size_t k = 0; k < set.size(); k += perline, ty += fh + 2)
      text(gap + 2, ty, set.substr(k, perline), 15);
    for (const std::string &s : sample) {
      text(gap + 2, ty, s.substr(0, perline + 10), 14);
      ty += fh + 2;
    }
    y += lines * (fh + 2) + 10;
    fill(c, gap, y, width - 2 * gap, 2 * (fh + 2) + 4, 20);
    text(gap + 2, y + 2, sample[0], 15);
    text(gap + 2, y + fh + 4, sample[1].substr(0, perline + 10), 14);
    y += 2 * (fh + 2) + 10;
    // Enlarged, one framed cell per character with its code.
    int cw = fw * big + 4, ch = fh * big + 12;
    int percell = (width - 2 * gap) / cw;
    for (size_t k = 0; k < set.size(); k++) {
      int cx = gap + static_cast<int>(k % percell) * cw, cy = y + static_cast<int>(k / percell) * ch;
      unsigned char code = static_cast<unsigned char>(set[k]);
      fill(c, cx, cy, fw * big + 2, fh * big + 2, dim);
      fill(c, cx + 1, cy + 1, fw * big, fh * big, 0);
      const unsigned char *g = font[code];
      for (int j = 0; j < fh; j++)
        for (int i = 0; i < fw; i++)
          if (g[2 + j * fw + i]) fill(c, cx + 1 + i * big, cy + 1 + j * big, big, big, 15);
      label(c, cx, cy + fh * big + 4, std::to_string(code), dim);
    }
    y += static_cast<int>((set.size() + percell - 1) / percell) * ch + 14;
    unload_font();
  }
  c.h = y + gap;
  c.px.resize(c.w * c.h);
  return save(c, out, d);
}

// The playfield as the game draws it at the start of a level: the tile from the screen's origin, the
// fifteen grey rings, the bricks, and the pad with the waiting ball.
bool sheet_levels(const std::string &datadir, const std::string &out, int scale, int columns, int first,
                  int last, diagclass &d) {
  std::string path = find_nocase(datadir, "LEVELS.DAT");
  std::string text, why;
  std::vector<levelrec> levels;
  if (path.empty() || !read_file(path, text, why) ||
      !decode_levels(std::vector<unsigned char>(text.begin(), text.end()), levels, why)) {
    error(d, datadir, 0, "no readable LEVELS.DAT" + (why.empty() ? "" : ": " + why));
    return false;
  }
  if (first < 1) first = 1;
  if (last < 1 || last > static_cast<int>(levels.size())) last = static_cast<int>(levels.size());
  const char *brickfile[10] = {"brick1.pic", "brick3.pic", "brick4.pic", "brick5.pic", "brick6.pic",
                               "brick7.pic", "brick8.pic", "brick2.pic", "brick2.pic", "brick2.pic"};
  std::vector<unsigned char> bricks[10], pad, ball;
  for (int t = 0; t < 10; t++) load(datadir, brickfile[t], bricks[t]);
  load(datadir, "pad1.pic", pad);
  load(datadir, "ball1.pic", ball);

  const int fx = 14, fy = 4, fw = 190, fh = 190; // the frame's outer ring on the screen
  const int tw = fw * scale, th = fh * scale + 22, gap = 12;
  int count = std::max(1, last - first + 1);
  columns = std::min(columns, count);
  int rows = (count + columns - 1) / columns;
  canvasclass c;
  c.w = columns * (tw + gap) + gap;
  c.h = rows * (th + gap) + gap + 20;
  c.px.assign(c.w * c.h, page);
  label(c, gap, gap, "TIPTOO! LEVELS " + std::to_string(first) + " TO " + std::to_string(last), ink, 2);

  std::vector<unsigned char> screen(320 * 200);
  for (int n = first; n <= last; n++) {
    const levelrec &lev = levels[n - 1];
    std::string bgname = "BACKG" + std::to_string((n - 1) % 15 + 1) + ".PIC";
    std::vector<unsigned char> bg;
    bool havebg = load(datadir, bgname, bg) && bg[0] && bg[1];
    std::fill(screen.begin(), screen.end(), 0);
    for (int y = 19; y <= 179; y++)
      for (int x = 29; x <= 189; x++)
        screen[y * 320 + x] =
            havebg ? bg[2 + (y % bg[1]) * bg[0] + x % bg[0]] : (((x / 8 + y / 8) & 1) ? 17 : 18);
    for (int i = 0; i < 15; i++) {
      int x1 = 28 - i, y1 = 18 - i, x2 = 189 + i, y2 = 179 + i;
      for (int x = x1; x <= x2; x++)
        screen[y1 * 320 + x] = screen[y2 * 320 + x] = static_cast<unsigned char>(30 - i);
      for (int y = y1; y <= y2; y++)
        screen[y * 320 + x1] = screen[y * 320 + x2] = static_cast<unsigned char>(30 - i);
    }
    auto put = [&](const std::vector<unsigned char> &pic, int x, int y) {
      for (int j = 0; j < pic[1]; j++)
        for (int i = 0; i < pic[0]; i++) {
          unsigned char p = pic[2 + j * pic[0] + i];
          int sx = x + i, sy = y + j;
          if (p && sx >= 0 && sx < 320 && sy >= 0 && sy < 200) screen[sy * 320 + sx] = p;
        }
    };
    int tough = 0, solid = 0;
    for (const brickrec &b : lev.bricks) {
      int x = 29 + 8 * b.c, y = 19 + 3 * b.r;
      if (b.t >= 8) tough++;
      if (b.t == 6) solid++;
      if (b.t < 10 && !bricks[b.t].empty())
        put(bricks[b.t], x, y);
      else
        for (int j = 0; j < 6; j++)
          for (int i = 0; i < 16; i++)
            if (x + i < 320 && y + j < 200)
              screen[(y + j) * 320 + x + i] = (i == 0 || j == 0 || i == 15 || j == 5) ? 15 : missing;
    }
    if (!pad.empty()) {
      int padx = 29 + (160 - pad[0]) / 2, pady = 179 - pad[1];
      put(pad, padx, pady);
      if (!ball.empty()) put(ball, padx + pad[0] / 2 - 1 - 2, pady - ball[1] / 2 - 2 - 2);
    }
    int k = n - first;
    int ox = gap + (k % columns) * (tw + gap), oy = gap + 20 + (k / columns) * (th + gap);
    label(c, ox, oy,
          "LEVEL " + std::to_string(n) + "  " + bgname + (havebg ? "" : " MISSING") + "  1/" +
              std::to_string(lev.chance),
          ink);
    label(c, ox, oy + 8,
          std::to_string(lev.bricks.size()) + " BRICKS, " + std::to_string(solid) + " UNBREAKABLE, " +
              std::to_string(tough) + " TOUGH",
          dim);
    for (int y = 0; y < fh; y++)
      for (int x = 0; x < fw; x++)
        fill(c, ox + x * scale, oy + 18 + y * scale, scale, scale, screen[(fy + y) * 320 + fx + x]);
  }
  return save(c, out, d);
}
