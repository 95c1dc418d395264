// Font sources: reading glyph blocks, and writing them back from glyph cells.
#include "tools/fontsource.h"

#include "tools/slots.h"

static bool glyph_row(const std::string &s) {
  return !s.empty() && s.find_first_not_of("#.") == std::string::npos;
}

bool parse_font(const std::string &file, const std::string &text, fontsource &f, diagclass &d) {
  size_t errors_before = d.errors.size();
  std::vector<std::string> lines = split_lines(text);
  int listed[256] = {};
  bool have_font = false;
  std::vector<std::string> w;
  for (size_t i = 0; next_words(lines, i, w); i++) {
    int ln = static_cast<int>(i + 1);
    if (w[0] == "font") {
      long fw = 0, fh = 0;
      if (have_font) {
        error(d, file, ln, "the cell size is given twice");
        continue;
      }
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
      have_font = true;
      continue;
    }
    if (w[0] != "char") {
      error(d, file, ln, "expected \"char <code>\", found \"" + w[0] + "\"");
      continue;
    }
    if (!have_font) {
      error(d, file, ln, "\"font <width> <height>\" must come before the first character");
      return false;
    }
    long code = 0;
    if (w.size() < 2 || !number(w[1], code) || code < 0 || code > 255) {
      error(d, file, ln, "a character block starts \"char <code 0-255>\"");
      i += f.h;
      continue;
    }
    bool twice = listed[code] != 0;
    if (twice)
      error(d, file, ln,
            "character " + std::to_string(code) + " is listed twice (first at line " +
                std::to_string(listed[code]) + ")");
    else
      listed[code] = ln;

    // The next h lines are the rows, whatever they hold: a row may start with '#'.
    int rows = 0;
    for (; rows < f.h; rows++) {
      size_t j = i + 1 + rows;
      if (j >= lines.size()) break;
      std::string row = rstrip(lines[j]);
      if (row.empty() || (!words(row).empty() && words(row)[0] == "char")) break;
      int rl = static_cast<int>(j + 1);
      if (static_cast<int>(row.size()) != f.w) {
        error(d, file, rl,
              "glyph of wrong size: row of " + std::to_string(row.size()) + " characters, the cells are " +
                  std::to_string(f.w) + " wide");
        continue;
      }
      size_t bad = row.find_first_not_of("#.");
      if (bad != std::string::npos) {
        error(d, file, rl,
              std::string("glyph rows hold only '#' (ink) and '.' (clear), not '") + row[bad] + "'");
        continue;
      }
      if (!twice)
        for (int x = 0; x < f.w; x++) f.ink[(code * f.h + rows) * f.w + x] = row[x] == '#';
    }
    if (rows < f.h)
      error(d, file, ln,
            "glyph of wrong size: character " + std::to_string(code) + " has " + std::to_string(rows) +
                " rows, the cells are " + std::to_string(f.h) + " high");
    i += rows;
    if (rows == f.h && i + 1 < lines.size() && glyph_row(rstrip(lines[i + 1])))
      error(d, file, static_cast<int>(i + 2),
            "glyph of wrong size: character " + std::to_string(code) + " has more than " +
                std::to_string(f.h) + " rows");
  }
  if (!have_font) {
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
