// Level sources: reading the grids, linting the levels, and the bytes of LEVELS.DAT.
#include "sets/levelsource.h"

#include <algorithm>
#include <cstdio>

#include "game/geometry.h"
#include "game/levelfile.h"
#include "sets/levelloops.h"

namespace {

// A grid line: its row and the cells between its bars.
struct gridline {
  int row = 0;
  std::string cells;
};

// Reads the row number, the bars and what follows them; "" when the line is sound, else what is wrong.
std::string read_grid_line(const std::string &l, int lastrow, gridline &g) {
  size_t i = l.find_first_not_of(" \t");
  size_t j = i;
  while (j < l.size() && std::isdigit(static_cast<unsigned char>(l[j]))) j++;
  long row = 0;
  if (!number(l.substr(i, j - i), row) || row > 255)
    return "a grid line is \"<row> |<20 cells>|\", with the row 0 to 255";
  size_t open = l.find_first_not_of(" \t", j);
  size_t close = open == std::string::npos ? open : l.find('|', open + 1);
  if (open == std::string::npos || l[open] != '|' || close == std::string::npos)
    return "the cells of a grid line stand between two bars: \"" + std::to_string(row) + " |....|\"";
  std::string rest = l.substr(close + 1);
  if (!blank(rest) && !comment(rest)) return "nothing but a comment may follow the closing bar";
  if (row <= lastrow)
    return "row " + std::to_string(row) + " comes after row " + std::to_string(lastrow) +
           ": grid rows go down the playfield";
  g.row = static_cast<int>(row);
  g.cells = l.substr(open + 1, close - open - 1);
  return "";
}

// The bricks of a grid line's cells: two cells of one type make a brick.
void grid_bricks(const std::string &file, int ln, const gridline &g, levelrec &lev, diagclass &d) {
  const std::string &cells = g.cells;
  for (int k = 0; k < gridcolumns;) {
    char ch = cells[k];
    if (ch == '.' || ch == ' ') {
      k++;
      continue;
    }
    if (!std::isdigit(static_cast<unsigned char>(ch))) {
      error(d, file, ln,
            std::string("unknown brick type '") + ch + "' in cell " + std::to_string(k) +
                " (types are 0 to 9, '.' is empty)");
      k++;
      continue;
    }
    if (k == gridcolumns - 1) {
      error(d, file, ln, "brick outside the playfield: a brick in cell 19 would stick out on the right");
      break;
    }
    if (cells[k + 1] != ch) {
      error(d, file, ln,
            "half a brick in cell " + std::to_string(k) +
                ": a brick is two cells of the same type, such as \"" + ch + ch + "\"");
      k++;
      continue;
    }
    lev.bricks.push_back({k, g.row, ch - '0', file, ln});
    k += 2;
  }
}

void grid_line(const std::string &file, int ln, const std::string &l, levelrec &lev, int &lastrow,
               diagclass &d) {
  gridline g;
  std::string why = read_grid_line(l, lastrow, g);
  if (!why.empty()) {
    error(d, file, ln, why);
    return;
  }
  lastrow = g.row;
  if (g.cells.size() != gridcolumns) {
    error(d, file, ln,
          "row of wrong length: " + std::to_string(g.cells.size()) +
              " cells between the bars, the playfield is 20 half steps wide");
    return;
  }
  grid_bricks(file, ln, g, lev, d);
}

} // namespace

bool parse_levels(const std::string &file, const std::string &text, std::vector<levelrec> &levels,
                  diagclass &d) {
  size_t errors_before = d.errors.size();
  std::vector<std::string> lines = split_lines(text);
  levelrec *lev = nullptr;
  int lastrow = -1;
  std::vector<std::string> w;
  for (size_t i = 0; next_words(lines, i, w); i++) {
    const std::string &l = lines[i];
    int ln = static_cast<int>(i + 1);
    if (w[0] == "level") {
      levels.push_back({});
      lev = &levels.back();
      lev->file = file;
      lev->line = ln;
      size_t p = l.find("level") + 5;
      size_t q = l.find_first_not_of(" \t", p);
      lev->title = q == std::string::npos ? "" : rstrip(l.substr(q));
      lastrow = -1;
      continue;
    }
    if (!lev) {
      error(d, file, ln, "expected \"level\" to start the first level");
      return false;
    }
    if (w[0] == "chance") {
      long v = 0;
      if (lev->chance_line)
        error(d, file, ln,
              "the capsule chance is given twice (first at line " + std::to_string(lev->chance_line) + ")");
      else if (w.size() != 2 || !number(w[1], v))
        error(d, file, ln, "the chance line is \"chance <1 to 255>\"");
      else {
        lev->chance = static_cast<int>(std::clamp(v, -1L, 256L));
        lev->chance_line = ln;
      }
    } else if (w[0] == "brick") {
      long c = 0, r = 0, t = 0;
      if (w.size() != 4 || !number(w[1], c) || !number(w[2], r) || !number(w[3], t) || c < 0 || r < 0 ||
          t < 0 || c > 255 || r > 255 || t > 255)
        error(d, file, ln, "a brick line is \"brick <column> <row> <type>\", each 0 to 255");
      else
        lev->bricks.push_back({static_cast<int>(c), static_cast<int>(r), static_cast<int>(t), file, ln});
    } else if (std::isdigit(static_cast<unsigned char>(w[0][0]))) {
      grid_line(file, ln, l, *lev, lastrow, d);
    } else {
      error(d, file, ln, "expected \"level\", \"chance\", \"brick\" or a grid line, found \"" + w[0] + "\"");
    }
  }
  return d.errors.size() == errors_before;
}

// Flood fill of the places a ball's centre can reach, from the bottom of the playfield where every
// ball starts. Only unbreakable bricks stand in the way: every other brick breaks in the end. The
// ball is 5 x 5 pixels, so a gap must be 5 pixels wide to let it through.
std::vector<int> enclosed_bricks(const levelrec &level) {
  const int fw = playfield_width, fh = playfield_height, rad = 2; // the playfield interior
  std::vector<int> solid((fw + 1) * (fh + 1), 0);                 // prefix sums of unbreakable pixels
  std::vector<unsigned char> wall(fw * fh, 0);
  for (const brickrec &b : level.bricks) {
    if (b.t != 6) continue;
    for (int y = 0; y < brickheight; y++)
      for (int x = 0; x < brickwidth; x++) {
        int px = gridstep_x * b.c + x, py = gridstep_y * b.r + y;
        if (px < fw && py < fh) wall[py * fw + px] = 1;
      }
  }
  for (int y = 0; y < fh; y++)
    for (int x = 0; x < fw; x++)
      solid[(y + 1) * (fw + 1) + x + 1] = wall[y * fw + x] + solid[y * (fw + 1) + x + 1] +
                                          solid[(y + 1) * (fw + 1) + x] - solid[y * (fw + 1) + x];
  auto free_at = [&](int x, int y) {
    if (x - rad < 0 || y - rad < 0 || x + rad >= fw || y + rad >= fh) return false;
    int ax = x - rad, ay = y - rad, bx = x + rad + 1, by = y + rad + 1;
    return solid[by * (fw + 1) + bx] - solid[ay * (fw + 1) + bx] - solid[by * (fw + 1) + ax] +
               solid[ay * (fw + 1) + ax] ==
           0;
  };
  std::vector<unsigned char> reached(fw * fh, 0);
  std::vector<int> todo;
  for (int x = 0; x < fw; x++)
    if (free_at(x, fh - 1 - rad)) {
      reached[(fh - 1 - rad) * fw + x] = 1;
      todo.push_back((fh - 1 - rad) * fw + x);
    }
  while (!todo.empty()) {
    int p = todo.back();
    todo.pop_back();
    int x = p % fw, y = p / fw;
    const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
    for (int k = 0; k < 4; k++) {
      int nx = x + dx[k], ny = y + dy[k];
      if (nx < 0 || ny < 0 || nx >= fw || ny >= fh || reached[ny * fw + nx] || !free_at(nx, ny)) continue;
      reached[ny * fw + nx] = 1;
      todo.push_back(ny * fw + nx);
    }
  }
  // A brick is in reach when a ball that got somewhere touches it.
  std::vector<int> out;
  for (size_t n = 0; n < level.bricks.size(); n++) {
    const brickrec &b = level.bricks[n];
    if (b.t == 6) continue;
    bool hit = false;
    const int bx = gridstep_x * b.c, by = gridstep_y * b.r;
    for (int y = by - rad - 1; y <= by + brickheight + rad && !hit; y++)
      for (int x = bx - rad - 1; x <= bx + brickwidth + rad && !hit; x++)
        hit = x >= 0 && y >= 0 && x < fw && y < fh && reached[y * fw + x];
    if (!hit) out.push_back(static_cast<int>(n));
  }
  return out;
}

namespace {

std::string where(const brickrec &b) {
  return "column " + std::to_string(b.c) + ", row " + std::to_string(b.r);
}

// Brick i of a level: its type, its place and its overlap with a brick before it. False when it breaks
// a rule.
bool lint_brick(const levelrec &lev, size_t i, diagclass &d) {
  const brickrec &b = lev.bricks[i];
  bool fine = true;
  if (b.t > maxbricktype) {
    error(d, b.file, b.line, "brick type " + std::to_string(b.t) + " above 9");
    fine = false;
  }
  if (b.c > lastgridcolumn || b.r > lastgridrow) {
    error(d, b.file, b.line,
          "brick outside the playfield at " + where(b) + " (columns 0 to 18, rows 0 to 51)");
    fine = false;
  } else if (b.r > lastbrickrow) {
    error(d, b.file, b.line,
          "brick too low at " + where(b) + ": keep bricks in rows 0 to 37 so the pad has room to play");
    fine = false;
  }
  for (size_t k = 0; k < i; k++) {
    const brickrec &o = lev.bricks[k];
    if (std::abs(o.c - b.c) < 2 && std::abs(o.r - b.r) < 2) {
      error(d, b.file, b.line,
            "overlapping bricks: the brick at " + where(b) + " overlaps the one at " + where(o) + " (line " +
                std::to_string(o.line) + ")");
      return false;
    }
  }
  return fine;
}

// The first three bricks of a level that no ball can reach, each an error; false when there are any.
bool lint_reach(const levelrec &lev, const std::string &name, diagclass &d) {
  std::vector<int> shut = enclosed_bricks(lev);
  for (size_t k = 0; k < shut.size() && k < 3; k++) {
    const brickrec &b = lev.bricks[shut[k]];
    std::string more = k == 2 && shut.size() > 3 ? " (and " + std::to_string(shut.size() - 3) + " more)" : "";
    error(d, b.file, b.line,
          name + " cannot be finished: the brick at " + where(b) +
              " is closed in by unbreakable bricks, no ball can reach it" + more);
  }
  return shut.empty();
}

// A ball that can circle for ever where it neither comes down nor breaks anything: an error naming one
// state of the loop, where it runs, a brick that would stay and the unbreakable bricks it bounces off.
void lint_loops(const levelrec &lev, const std::string &name, diagclass &d) {
  const ballloop l = find_level_loop(lev);
  if (!l.found) return;
  std::string walls;
  for (size_t k = 0; k < l.walls.size(); k++)
    walls += (k == 0                    ? ", bouncing off the unbreakable bricks at "
              : k + 1 == l.walls.size() ? " and "
                                        : ", ") +
             where(lev.bricks[size_t(l.walls[k])]);
  error(d, lev.file, lev.line,
        name + " may never end: a ball at (" + std::to_string(l.x) + ", " + std::to_string(l.y) +
            ") moving (" + std::to_string(l.xi) + ", " + std::to_string(l.yi) + ") loops for ever, every " +
            std::to_string(l.frames) + " frames, over x " + std::to_string(l.left) + " to " +
            std::to_string(l.right) + " and y " + std::to_string(l.top) + " to " + std::to_string(l.bottom) +
            ", never down to the pad nor onto a breakable brick (the one at " +
            where(lev.bricks[size_t(l.untouched)]) + " stays)" + walls);
}

// Level n (from 0): its capsule chance, its bricks one by one, something to break, every brick in reach,
// no ball that loops for ever.
void lint_level(const levelrec &lev, size_t n, diagclass &d, bool prove) {
  std::string name = "level " + std::to_string(n + 1);
  if (lev.chance == -1 && lev.chance_line == 0)
    error(d, lev.file, lev.line, name + " has no \"chance\" line (the capsule chance, 1 to 255)");
  else if (lev.chance < 1 || lev.chance > 255)
    error(d, lev.file, lev.chance_line, "capsule chance outside 1 to 255");
  if (lev.bricks.size() > maxbricks)
    error(d, lev.file, lev.line,
          name + " has " + std::to_string(lev.bricks.size()) + " bricks, more than 200");
  bool fine = true;
  int breakables = 0;
  for (size_t i = 0; i < lev.bricks.size(); i++) {
    fine = lint_brick(lev, i, d) && fine;
    if (lev.bricks[i].t != 6) breakables++;
  }
  if (breakables == 0)
    error(d, lev.file, lev.line, name + " has nothing to break: it would end as soon as it starts");
  if (fine && breakables > 0 && lint_reach(lev, name, d) && prove) lint_loops(lev, name, d);
}

} // namespace

bool lint_levels(const std::vector<levelrec> &levels, const std::string &file, diagclass &d, bool prove) {
  size_t errors_before = d.errors.size();
  if (levels.empty()) error(d, file, 0, "no levels: the game would have nothing to play");
  if (levels.size() > maxlevels)
    error(d, levels[maxlevels].file, levels[maxlevels].line,
          "more than 127 levels (" + std::to_string(levels.size()) + "): the level count is a signed byte");
  for (size_t n = 0; n < levels.size(); n++) lint_level(levels[n], n, d, prove);
  return d.errors.size() == errors_before;
}

std::vector<unsigned char> encode_levels(const std::vector<levelrec> &levels) {
  std::vector<unsigned char> out;
  out.push_back(static_cast<unsigned char>(levels.size()));
  for (const levelrec &lev : levels) {
    out.push_back(static_cast<unsigned char>(lev.bricks.size()));
    out.push_back(static_cast<unsigned char>(lev.chance));
    for (const brickrec &b : lev.bricks) {
      out.push_back(static_cast<unsigned char>(b.c));
      out.push_back(static_cast<unsigned char>(b.r));
      out.push_back(static_cast<unsigned char>(b.t));
    }
  }
  return out;
}

bool decode_levels(const std::vector<unsigned char> &bytes, std::vector<levelrec> &levels, std::string &why) {
  levels.clear();
  levelreader in = {bytes.data(), bytes.size(), 0};
  int count = 0;
  if (!read_level_count(in, count, why)) return false;
  levelrecord lv;
  for (int n = 0; n < count; n++) {
    if (!read_level(in, n, lv, why)) return false;
    levelrec lev;
    lev.chance = lv.chance;
    for (int m = 0; m < lv.numbricks; m++)
      lev.bricks.push_back({lv.bricks[m].column, lv.bricks[m].row, lv.bricks[m].type, "", 0});
    levels.push_back(lev);
  }
  // The game never reads them, but a source could not bring them back.
  if (in.at != bytes.size()) {
    why = std::to_string(bytes.size() - in.at) + " bytes follow the last level";
    return false;
  }
  return true;
}

// A level can be written as a grid when its bricks stand in grid order (top to bottom, left to right),
// fit the grid and have one-digit types; otherwise it is written brick by brick, so that the order of
// the bricks, which decides which one a ball hits first, survives.
static bool grid_order(const levelrec &lev) {
  for (size_t i = 0; i < lev.bricks.size(); i++) {
    const brickrec &b = lev.bricks[i];
    if (b.c < 0 || b.c > lastgridcolumn || b.t < 0 || b.t > maxbricktype) return false;
    if (i > 0) {
      const brickrec &a = lev.bricks[i - 1];
      if (b.r < a.r || (b.r == a.r && b.c < a.c + 2)) return false;
    }
  }
  return true;
}

std::vector<std::pair<int, std::string>> brick_lines(const levelrec &lev) {
  std::vector<std::pair<int, std::string>> out;
  if (!grid_order(lev)) {
    for (const brickrec &b : lev.bricks)
      out.emplace_back(b.r, "brick " + std::to_string(b.c) + " " + std::to_string(b.r) + " " +
                                std::to_string(b.t));
    return out;
  }
  for (size_t i = 0; i < lev.bricks.size();) {
    int row = lev.bricks[i].r;
    std::string cells(gridcolumns, '.');
    for (; i < lev.bricks.size() && lev.bricks[i].r == row; i++)
      cells[lev.bricks[i].c] = cells[lev.bricks[i].c + 1] = static_cast<char>('0' + lev.bricks[i].t);
    char label[8];
    std::snprintf(label, sizeof label, "%2d", row);
    out.emplace_back(row, std::string(label) + " |" + cells + "|");
  }
  return out;
}

ballloop find_level_loop(const levelrec &lev, const std::function<bool()> &go_on) {
  std::vector<brickclass> bricks;
  for (const brickrec &b : lev.bricks)
    bricks.push_back({static_cast<int16_t>(brick_left(b.c)), static_cast<int16_t>(brick_top(b.r)),
                      static_cast<uint8_t>(b.t)});
  return find_ball_loop(bricks, go_on);
}

std::string write_levels(const std::vector<levelrec> &levels) {
  std::string t;
  for (size_t n = 0; n < levels.size(); n++) {
    const levelrec &lev = levels[n];
    t += (n ? "\n" : "") + std::string("level ") + std::to_string(n + 1) + "\n";
    t += "chance " + std::to_string(lev.chance) + "\n";
    for (const auto &[row, line] : brick_lines(lev)) t += line + "\n";
  }
  return t;
}
