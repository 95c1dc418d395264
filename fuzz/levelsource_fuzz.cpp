// The asset compiler's level source reader and linter on any text; levels it accepts are encoded as
// LEVELS.DAT bytes, decoded, written as a source and read again, and must come back the same. The
// same bytes taken as a LEVELS.DAT go through the decompiler: what it writes compiles back to them.
// A text the reader takes is saved again by the editor's saver, as it stands and with its levels in
// the opposite order: either reads back as the levels it was given.
#include <cstdlib>
#include <string>
#include <vector>

#include <algorithm>

#include "sets/levelsave.h"
#include "sets/levelsource.h"

static bool same(const std::vector<levelrec> &a, const std::vector<levelrec> &b) {
  if (a.size() != b.size()) return false;
  for (size_t n = 0; n < a.size(); n++) {
    if (a[n].chance != b[n].chance || a[n].bricks.size() != b[n].bricks.size()) return false;
    for (size_t k = 0; k < a[n].bricks.size(); k++)
      if (a[n].bricks[k].c != b[n].bricks[k].c || a[n].bricks[k].r != b[n].bricks[k].r ||
          a[n].bricks[k].t != b[n].bricks[k].t)
        return false;
  }
  return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<levelrec> levels, decoded, reread;
  diagclass d;
  {
    std::vector<levelrec> dat, back;
    std::string why;
    diagclass d3;
    if (decode_levels(std::vector<unsigned char>(data, data + size), dat, why) &&
        (!parse_levels("dat.txt", write_levels(dat), back, d3) || !same(dat, back) ||
         encode_levels(back) != std::vector<unsigned char>(data, data + size)))
      std::abort();
  }
  if (!parse_levels("fuzz.txt", text, levels, d)) {
    if (d.errors.empty()) std::abort();
    return 0;
  }
  for (bool turned : {false, true}) {
    std::vector<levelrec> given = levels, back;
    if (turned) std::reverse(given.begin(), given.end());
    diagclass d4;
    if (!parse_levels("saved.txt", save_levels(text, given), back, d4) || !same(given, back)) std::abort();
    for (size_t n = 0; n < given.size(); n++)
      if (given[n].title != back[n].title) std::abort();
  }
  if (!lint_levels(levels, "fuzz.txt", d)) return 0;
  std::string why;
  if (!decode_levels(encode_levels(levels), decoded, why) || !same(levels, decoded)) std::abort();
  diagclass d2;
  if (!parse_levels("again.txt", write_levels(decoded), reread, d2) || !same(levels, reread)) std::abort();
  return 0;
}
