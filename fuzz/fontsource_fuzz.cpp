// The asset compiler's font source reader on any text; a font it accepts is written back as a source,
// which must read as the same glyphs.
#include <cstdlib>
#include <string>

#include "tools/fontsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  fontsource f, again;
  diagclass d;
  if (!parse_font("fuzz.txt", text, f, d)) {
    if (d.errors.empty()) std::abort();
    return 0;
  }
  if (f.w < 1 || f.w > 127 || f.h < 1 || f.h > 127 || f.ink.size() != 256u * f.w * f.h) std::abort();
  check_font_slot("fuzz.txt", "6X6.BLF", f, d);
  diagclass d2;
  if (!parse_font("again.txt", write_font(f), again, d2) || again.w != f.w || again.h != f.h ||
      again.ink != f.ink)
    std::abort();
  return 0;
}
