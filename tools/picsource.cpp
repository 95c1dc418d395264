// Picture sources: reading text art with a legend, and writing it back from a picture record.
#include "tools/picsource.h"

#include <map>
#include <sstream>

#include "tools/slots.h"

static bool legend_char_ok(char c) {
  return c > ' ' && c <= '~' && c != '#';
}

static std::string quoted(char c) {
  if (c == ' ') return "' ' (a space)";
  if (c == '\t') return "a tab";
  if (static_cast<unsigned char>(c) < ' ' || static_cast<unsigned char>(c) > '~')
    return "byte " + std::to_string(static_cast<unsigned char>(c));
  return std::string("'") + c + "'";
}

int picture_pixels_line(const std::string &text) {
  std::vector<std::string> lines = split_lines(text);
  for (size_t i = 0; i < lines.size(); i++) {
    std::vector<std::string> w = words(lines[i]);
    if (!w.empty() && w[0] == "pixels") return static_cast<int>(i + 1);
  }
  return 0;
}

// What the legend says of one character: its palette index (-1 for none) and the line that gave it.
struct legendentry {
  int colour = -1;
  int line = 0;
};

// A picture source as read: the legend by character, and the rows of pixels as they are written.
struct picturetext {
  legendentry legend[256];
  std::vector<std::string> rows; // without trailing blanks
  size_t first_row = 0;          // the index of the first row's line
};

// One "legend <char> <palette index>" line, `l` with the words `w`, into the legend, or an error.
static void legend_line(const std::string &file, int ln, const std::string &l,
                        const std::vector<std::string> &w, legendentry *legend, diagclass &d) {
  // The legend character may not be '#', which would otherwise start a comment here.
  std::vector<std::string> raw;
  std::istringstream in(l);
  for (std::string t; in >> t;) raw.push_back(t);
  if (raw.size() >= 2 && raw[1] == "#") {
    error(d, file, ln, "legend character '#' is not allowed (printable, not space or '#')");
    return;
  }
  long idx = 0;
  if (w.size() != 3 || w[1].size() != 1 || !number(w[2], idx)) {
    error(d, file, ln, "a legend line is \"legend <char> <palette index 0-255>\"");
    return;
  }
  char c = w[1][0];
  if (!legend_char_ok(c)) {
    error(d, file, ln, "legend character " + quoted(c) + " is not allowed (printable, not space or '#')");
    return;
  }
  if (idx < 0 || idx > 255) {
    error(d, file, ln, "palette index " + w[2] + " is outside 0 to 255");
    return;
  }
  legendentry &e = legend[static_cast<unsigned char>(c)];
  if (e.colour >= 0) {
    error(d, file, ln,
          "legend character " + quoted(c) + " is given twice (first at line " + std::to_string(e.line) + ")");
    return;
  }
  e = {static_cast<int>(idx), ln};
}

// The legend lines up to "pixels", leaving i on the line after it. False, with an error, when no
// "pixels" line ends them.
static bool read_legend(const std::string &file, const std::vector<std::string> &lines, size_t &i,
                        legendentry *legend, diagclass &d) {
  std::vector<std::string> w;
  for (; next_words(lines, i, w); i++) {
    int ln = static_cast<int>(i + 1);
    if (w[0] == "pixels") {
      if (w.size() > 1) error(d, file, ln, "nothing may follow \"pixels\" on its line");
      i++;
      return true;
    }
    if (w[0] == "legend")
      legend_line(file, ln, lines[i], w, legend, d);
    else
      error(d, file, ln, "expected \"legend <char> <palette index>\" or \"pixels\", found \"" + w[0] + "\"");
  }
  error(d, file, 0, "no \"pixels\" line: the picture has no rows");
  return false;
}

// The rows, from the first non-blank line from i to the next blank line; only blank lines may follow
// them. False, with an error, when there are none.
static bool read_rows(const std::string &file, const std::vector<std::string> &lines, size_t i,
                      picturetext &p, diagclass &d) {
  while (i < lines.size() && blank(lines[i])) i++;
  p.first_row = i;
  for (; i < lines.size() && !blank(lines[i]); i++) p.rows.push_back(rstrip(lines[i]));
  for (; i < lines.size(); i++)
    if (!blank(lines[i])) {
      error(d, file, static_cast<int>(i + 1), "nothing may follow the picture's rows but blank lines");
      break;
    }
  if (p.rows.empty()) {
    error(d, file, 0, "the picture has no rows after \"pixels\"");
    return false;
  }
  return true;
}

// Every row as wide as the first and written in legend characters, and a size PIC files hold. Only the
// first 20 unknown characters are named, so that a wrong legend does not bury the other messages.
static void check_rows(const std::string &file, const picturetext &p, diagclass &d) {
  size_t width = p.rows[0].size();
  int shown = 0;
  for (size_t r = 0; r < p.rows.size(); r++) {
    const std::string &row = p.rows[r];
    int ln = static_cast<int>(p.first_row + r + 1);
    if (row.size() != width) {
      error(d, file, ln,
            "row of wrong length: " + std::to_string(row.size()) + " characters, the first row has " +
                std::to_string(width));
      continue;
    }
    for (size_t x = 0; x < width; x++)
      if (p.legend[static_cast<unsigned char>(row[x])].colour < 0 && shown < 20) {
        error(d, file, ln,
              "unknown legend character " + quoted(row[x]) + " in column " + std::to_string(x + 1));
        shown++;
      }
  }
  if (width > maxpicside || p.rows.size() > maxpicside)
    error(d, file, static_cast<int>(p.first_row + 1),
          "picture of " + std::to_string(width) + " x " + std::to_string(p.rows.size()) +
              " pixels: PIC files hold at most 127 x 127");
}

// The picture record of checked rows: width, height, then the palette index of each pixel.
static void fill_picture(const picturetext &p, std::vector<unsigned char> &pic) {
  size_t width = p.rows[0].size(), height = p.rows.size();
  pic.assign(2 + width * height, 0);
  pic[0] = static_cast<unsigned char>(width);
  pic[1] = static_cast<unsigned char>(height);
  for (size_t r = 0; r < height; r++)
    for (size_t x = 0; x < width; x++)
      pic[2 + r * width + x] =
          static_cast<unsigned char>(p.legend[static_cast<unsigned char>(p.rows[r][x])].colour);
}

bool parse_picture(const std::string &file, const std::string &text, std::vector<unsigned char> &pic,
                   diagclass &d) {
  size_t errors_before = d.errors.size();
  std::vector<std::string> lines = split_lines(text);
  picturetext p;
  size_t i = 0;
  if (!read_legend(file, lines, i, p.legend, d) || !read_rows(file, lines, i, p, d)) return false;
  check_rows(file, p, d);
  if (d.errors.size() != errors_before) return false;
  fill_picture(p, pic);
  return true;
}

bool check_picture_slot(const std::string &file, int line, const std::string &dataname,
                        const std::vector<unsigned char> &pic, diagclass &d) {
  const slotclass *s = find_slot(dataname);
  if (!s || s->kind != slotkind::picfile) {
    warning(d, file, 0, "\"" + dataname + "\" is not a picture the game reads");
    return true;
  }
  int w = pic[0], h = pic[1];
  std::string size = std::to_string(w) + " x " + std::to_string(h);
  bool ok = true;
  if (2 + w * h > s->capacity) {
    error(d, file, line,
          "picture larger than its slot: " + size + " = " + std::to_string(w * h) + " pixels, \"" + s->name +
              "\" (" + s->what + ") holds at most " + std::to_string(s->capacity - 2));
    ok = false;
  }
  if (s->width && (w != s->width || h != s->height)) {
    error(d, file, line,
          "\"" + std::string(s->name) + "\" (" + s->what + ") must be " + std::to_string(s->width) + " x " +
              std::to_string(s->height) + ", not " + size);
    ok = false;
  }
  return ok;
}

static const char legend_chars[] =
    "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0!$%&*+-/:;<=>?@[]^_{|}~()',\"`\\";

bool write_picture(const std::vector<unsigned char> &pic, std::string &text, std::string &why) {
  int w = pic[0], h = pic[1];
  std::map<int, char> chars;
  for (int k = 0; k < w * h; k++) chars[pic[2 + k]] = 0;
  size_t next = 0;
  for (auto &[colour, c] : chars) {
    if (colour == 0) {
      c = '.';
      continue;
    }
    if (next >= sizeof legend_chars - 1) {
      why = "the picture has " + std::to_string(chars.size()) + " colours, more than a source can name";
      return false;
    }
    c = legend_chars[next++];
  }
  text.clear();
  for (auto &[colour, c] : chars) text += std::string("legend ") + c + " " + std::to_string(colour) + "\n";
  text += "pixels\n";
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) text += chars[pic[2 + y * w + x]];
    text += "\n";
  }
  return true;
}
