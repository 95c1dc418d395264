// Font sources: reading glyph blocks, and writing them back from glyph cells.
#include "tools/fontsource.h"

#include "tools/slots.h"

// A line that could be one more row of a glyph, for the check that a glyph has no more rows than its cell.
static bool looks_like_row(const std::string &s) {
  return !s.empty() && s.find_first_not_of("#.") == std::string::npos;
}

// Where reading a font source stands, beside the font it fills.
struct fontreading {
  std::vector<std::string> lines;
  bool have_font = false; // the "font" line has been read
  int listed[256] = {};   // the line that lists each code, 0 while none does
};

// "font <width> <height>": the cell size, given once. False when the rest cannot be read without it.
static bool font_line(const std::string &file, int ln, const std::vector<std::string> &w, fontreading &r,
                      fontsource &f, diagclass &d) {
  if (r.have_font) {
    error(d, file, ln, "the cell size is given twice");
    return true;
  }
  long fw = 0, fh = 0;
  if (w.size() != 3 || !number(w[1], fw) || !number(w[2], fh)) {
    error(d, file, ln, "the font line is \"font <width> <height>\"");
    return false;
  }
  if (fw < 1 || fw > 127 || fh < 1 || fh > 127) {
    error(d, file, ln, "cell size " + w[1] + " x " + w[2] + " is outside 1 to 127");
    return false;
  }
  f.w = static_cast<int>(fw);
  f.h = static_cast<int>(fh);
  f.ink.assign(256 * f.w * f.h, 0);
  r.have_font = true;
  return true;
}

// A row of a glyph on line `ln`: as wide as the cells, and only ink and clear.
static bool row_fits(const std::string &file, int ln, const std::string &row, const fontsource &f,
                     diagclass &d) {
  if (static_cast<int>(row.size()) != f.w) {
    error(d, file, ln,
          "glyph of wrong size: row of " + std::to_string(row.size()) + " characters, the cells are " +
              std::to_string(f.w) + " wide");
    return false;
  }
  size_t bad = row.find_first_not_of("#.");
  if (bad != std::string::npos) {
    error(d, file, ln, std::string("glyph rows hold only '#' (ink) and '.' (clear), not '") + row[bad] + "'");
    return false;
  }
  return true;
}

// The rows of glyph `code` after its "char" line at index i: the next h lines, whatever they hold (a row
// may start with '#'), unless a blank line or another "char" line comes first. They go into the font
// when `keep`. Gives how many rows there were.
static int glyph_rows(const std::string &file, const std::vector<std::string> &lines, size_t i, long code,
                      bool keep, fontsource &f, diagclass &d) {
  int rows = 0;
  for (; rows < f.h && i + 1 + rows < lines.size(); rows++) {
    size_t j = i + 1 + rows;
    std::string row = rstrip(lines[j]);
    if (row.empty() || (!words(row).empty() && words(row)[0] == "char")) break;
    if (row_fits(file, static_cast<int>(j + 1), row, f, d) && keep)
      for (int x = 0; x < f.w; x++) f.ink[(code * f.h + rows) * f.w + x] = row[x] == '#';
  }
  return rows;
}

// A "char <code>" line at index i and the glyph after it, leaving i on the block's last line. The first
// block of a code is kept; another is checked and reported.
static void char_block(const std::string &file, size_t &i, const std::vector<std::string> &w, fontreading &r,
                       fontsource &f, diagclass &d) {
  int ln = static_cast<int>(i + 1);
  long code = 0;
  if (w.size() < 2 || !number(w[1], code) || code < 0 || code > 255) {
    error(d, file, ln, "a character block starts \"char <code 0-255>\"");
    i += f.h;
    return;
  }
  bool twice = r.listed[code] != 0;
  if (twice)
    error(d, file, ln,
          "character " + std::to_string(code) + " is listed twice (first at line " +
              std::to_string(r.listed[code]) + ")");
  else
    r.listed[code] = ln;
  int rows = glyph_rows(file, r.lines, i, code, !twice, f, d);
  if (rows < f.h)
    error(d, file, ln,
          "glyph of wrong size: character " + std::to_string(code) + " has " + std::to_string(rows) +
              " rows, the cells are " + std::to_string(f.h) + " high");
  i += rows;
  if (rows == f.h && i + 1 < r.lines.size() && looks_like_row(rstrip(r.lines[i + 1])))
    error(d, file, static_cast<int>(i + 2),
          "glyph of wrong size: character " + std::to_string(code) + " has more than " + std::to_string(f.h) +
              " rows");
}

bool parse_font(const std::string &file, const std::string &text, fontsource &f, diagclass &d) {
  size_t errors_before = d.errors.size();
  fontreading r;
  r.lines = split_lines(text);
  std::vector<std::string> w;
  for (size_t i = 0; next_words(r.lines, i, w); i++) {
    int ln = static_cast<int>(i + 1);
    if (w[0] == "font") {
      if (!font_line(file, ln, w, r, f, d)) return false;
    } else if (w[0] != "char") {
      error(d, file, ln, "expected \"char <code>\", found \"" + w[0] + "\"");
    } else if (!r.have_font) {
      error(d, file, ln, "\"font <width> <height>\" must come before the first character");
      return false;
    } else {
      char_block(file, i, w, r, f, d);
    }
  }
  if (!r.have_font) {
    error(d, file, 0, "no \"font <width> <height>\" line");
    return false;
  }
  return d.errors.size() == errors_before;
}

bool check_font_slot(const std::string &file, const std::string &dataname, const fontsource &f,
                     diagclass &d) {
  const slotclass *s = find_slot(dataname);
  if (!s || s->kind != slotkind::fontfile) {
    warning(d, file, 0, "\"" + dataname + "\" is not a font the game reads");
    return true;
  }
  bool fits = s->at_most ? f.w <= s->width && f.h <= s->height : f.w == s->width && f.h == s->height;
  if (fits) return true;
  error(d, file, 0,
        "\"" + std::string(s->name) + "\" (" + s->what + ") needs cells " +
            (s->at_most ? "of at most " : "of ") + std::to_string(s->width) + " x " +
            std::to_string(s->height) + ", not " + std::to_string(f.w) + " x " + std::to_string(f.h));
  return false;
}

std::string write_font(const fontsource &f) {
  std::string t = "font " + std::to_string(f.w) + " " + std::to_string(f.h) + "\n";
  for (int code = 0; code < 256; code++) {
    const unsigned char *g = &f.ink[code * f.w * f.h];
    bool any = false;
    for (int k = 0; k < f.w * f.h; k++) any = any || g[k];
    if (!any) continue;
    t += "\nchar " + std::to_string(code);
    if (code > 32 && code < 127)
      t += std::string(" ") + static_cast<char>(code);
    else if (code == 3)
      t += " heart";
    t += "\n";
    for (int y = 0; y < f.h; y++) {
      for (int x = 0; x < f.w; x++) t += g[y * f.w + x] ? '#' : '.';
      t += "\n";
    }
  }
  return t;
}
