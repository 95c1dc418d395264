// The start-up check of the data files.
#include "game/datacheck.h"

#include <cstdio>
#include <vector>

#include "game/datafiles.h"
#include "game/level.h"
#include "pc/pc.h"

namespace {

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

// A playfield tile that no level of the file uses is not read: BACKG1.PIC always is (start-up loads
// it), the others as far as the levels go.
static bool unused_background(const char *name, int count) {
  char used[12];
  for (int n = 1; n < numbackgrounds; n++) {
    background_name(n, used);
    if (std::string(name) == used) return n >= count;
  }
  return false;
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

  for (const slotclass &file : datafiles) {
    if (file.kind == slotkind::picfile && !unused_background(file.name, count))
      fault = check_picture_file(file.name, file.capacity);
    else if (file.kind == slotkind::fontfile)
      fault = check_font_file(file.name);
    if (!fault.empty()) return located(file.name, fault);
  }
  return "";
}
