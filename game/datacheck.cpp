// The start-up check of the data files.
#include "game/datacheck.h"

#include <cstdio>
#include <vector>

#include "game/level.h"
#include "game/state.h"
#include "pc/pc.h"

namespace {

// Every picture the program loads, with the capacity of the buffer it is loaded into; a file loaded
// into buffers of different sizes is listed once for each.
struct picturefile {
  const char *name;
  int capacity;
};
const picturefile pictures[] = {
    // The game's sprite set (the slot names are in game/state.cpp).
    {"pill7.pic", blockpicsize},
    {"pill3.pic", blockpicsize},
    {"pill5.pic", blockpicsize},
    {"pill6.pic", blockpicsize},
    {"pill1.pic", blockpicsize},
    {"pill8.pic", blockpicsize},
    {"pill2.pic", blockpicsize},
    {"pill4.pic", blockpicsize},
    {"ball1.pic", ballpicsize},
    {"ball2.pic", ballpicsize},
    {"ball3.pic", ballpicsize},
    {"ball4.pic", ballpicsize},
    {"ball5.pic", ballpicsize},
    {"ball6.pic", ballpicsize},
    {"brick1.pic", blockpicsize},
    {"brick2.pic", blockpicsize},
    {"brick3.pic", blockpicsize},
    {"brick4.pic", blockpicsize},
    {"brick5.pic", blockpicsize},
    {"brick6.pic", blockpicsize},
    {"brick7.pic", blockpicsize},
    {"brick8.pic", blockpicsize},
    {"pad1.pic", padpicsize},
    {"pad2.pic", padpicsize},
    {"shot.pic", shotpicsize},
    // The backgrounds: BACKG1.PIC at start-up, then one per level (added by the levels' count).
    {"BACKG1.PIC", backgsize},
    // The main menu: its pointer (and the six balls above).
    {"pointer.pic", 122},
    // The opening screen: the six letters of the title.
    {"letter1.pic", 630},
    {"letter2.pic", 630},
    {"letter3.pic", 630},
    {"letter4.pic", 630},
    {"letter5.pic", 630},
    {"letter6.pic", 630},
    // The how-to-play screen: buttons, tile and the pictures of its pages.
    {"left.pic", 220},
    {"right.pic", 220},
    {"done.pic", 220},
    {"underhlp.pic", 200},
    {"PAD1.PIC", 200},
    {"BALL1.PIC", 200},
    {"BRICK1.PIC", 200},
    {"BRICK2.PIC", 200},
    {"BRICK8.PIC", 200},
    {"PILL1.PIC", 200},
    {"PILL2.PIC", 200},
    {"PILL3.PIC", 200},
    {"PILL4.PIC", 200},
    {"PILL5.PIC", 200},
    {"PILL6.PIC", 200},
    {"PILL7.PIC", 200},
    {"PILL8.PIC", 200},
    {"SHOT.PIC", 200},
};
// Every font: the standard one, the help and credits font, the high-score font.
const char *const fonts[] = {"11X12.BLF", "6X6.BLF", "SCRIB.BLF"};

// The whole file, or false when it cannot be opened. Reading stops after `limit` bytes.
bool slurp(const char *name, std::vector<unsigned char> &bytes, std::size_t limit) {
  std::FILE *f = pc_fopen(name, "rb");
  if (f == nullptr) return false;
  bytes.clear();
  int c;
  while (bytes.size() < limit && (c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  return !failed;
}

std::string located(const char *name, const std::string &fault) {
  return std::string(name) + " in " + pc_datadir() + ": " + fault;
}

} // namespace

std::string check_picture_file(const char *name, int capacity) {
  std::vector<unsigned char> b;
  if (!slurp(name, b, 70000)) return "missing or unreadable";
  if (b.size() < 2) return "shorter than the 2-byte header of a picture";
  int w = b[0], h = b[1];
  std::string size = std::to_string(w) + " x " + std::to_string(h);
  if (w == 0 || h == 0) return "an empty picture (" + size + ")";
  // The game's picture routines read width and height as signed bytes.
  if (w > 127 || h > 127) return "a " + size + " picture; pictures are at most 127 x 127";
  std::size_t need = 2 + static_cast<std::size_t>(w) * h;
  if (static_cast<int>(need) > capacity)
    return "a " + size + " picture takes " + std::to_string(need) + " bytes, its slot holds " +
           std::to_string(capacity);
  if (b.size() != need)
    return std::to_string(b.size()) + " bytes long, a " + size + " picture takes " + std::to_string(need);
  return "";
}

// The longest font there can be: 255 x 255 cells of 256 glyphs, one bit a pixel. Reading stops only
// past it, so a sound big font is never taken for a short one.
constexpr std::size_t longestfont = 2 + 32 * 255 * 255;

std::string check_font_file(const char *name) {
  std::vector<unsigned char> b;
  if (!slurp(name, b, longestfont + 1)) return "missing or unreadable";
  if (b.size() < 2) return "shorter than the 2-byte header of a font";
  std::size_t need = 2 + 32 * static_cast<std::size_t>(b[0]) * b[1];
  if (b.size() < need)
    return std::to_string(b.size()) + " bytes long, a " + std::to_string(b[0]) + " x " +
           std::to_string(b[1]) + " font takes " + std::to_string(need);
  return "";
}

std::string check_level_file() {
  std::FILE *f = pc_fopen("LEVELS.DAT", "rb");
  if (f == nullptr) return "missing or unreadable";
  std::string why;
  int8_t count = 0;
  bool ok = check_levels(f, why, count);
  std::fclose(f);
  return ok ? "" : why;
}

std::string check_data_files() {
  std::string fault = check_level_file();
  // The level file decides the data folder: when it cannot be had, name every folder looked in.
  if (fault == "missing or unreadable" && pc_searched() != pc_datadir())
    return "LEVELS.DAT: " + fault + "; looked in " + pc_searched();
  if (!fault.empty()) return located("LEVELS.DAT", fault);
  // The count is sound now; the backgrounds the levels will use.
  std::FILE *f = pc_fopen("LEVELS.DAT", "rb");
  int count = f ? std::fgetc(f) : 0;
  if (f) std::fclose(f);

  // A file loaded into several slots is checked against each slot's capacity.
  for (const auto &p : pictures) {
    fault = check_picture_file(p.name, p.capacity);
    if (!fault.empty()) return located(p.name, fault);
  }
  for (int n = 1; n < 15 && n < count; n++) {
    char name[12];
    background_name(n, name);
    fault = check_picture_file(name, backgsize);
    if (!fault.empty()) return located(name, fault);
  }
  for (const char *name : fonts) {
    fault = check_font_file(name);
    if (!fault.empty()) return located(name, fault);
  }
  return "";
}
