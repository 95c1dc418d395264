// load_font through the bit stream, and the start-up check of a font, on any bytes; a font that loads
// writes a line of text in it and is saved again, and the saved file must load as the same glyphs.
#include <cstring>
#include <vector>

#include "fuzzfile.h"
#include "game/datacheck.h"
#include "gfx/font.h"
#include "gfx/text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  // Cells of more than 1,024 pixels are tried only as a bare header (all ink): a 255 x 255 font is 16
  // million bits each way and would leave the fuzzer time for nothing else, and its loading is the
  // same code as a small font's.
  if (size > 2 && data[0] * data[1] > 1024) return 0;
  fuzz_put_file("FUZZ.BLF", data, size);
  const bool passes = check_font_file("FUZZ.BLF").empty();
  if (load_font("FUZZ.BLF") != 1) {
    if (font != nullptr || passes) std::abort(); // a failed load leaves no font; a checked one loads
    return 0;
  }
  const bool small = xfontsize * yfontsize <= 1024;
  drawtext(static_cast<int16_t>(size % 300) - 20, 190, "Tiptoo!\t\b\n\x0b\r 0123 \x03\xff", 15, 4);
  if (!small) {
    unload_font();
    return 0;
  }
  std::vector<unsigned char> first;
  for (int c = 0; c < 256; c++) first.insert(first.end(), font[c], font[c] + 2 + font[c][0] * font[c][1]);
  if (!save_font("FUZZ2.BLF") || load_font("FUZZ2.BLF") != 1) std::abort();
  std::vector<unsigned char> again;
  for (int c = 0; c < 256; c++) again.insert(again.end(), font[c], font[c] + 2 + font[c][0] * font[c][1]);
  if (again != first) std::abort(); // what is saved loads back as it was
  unload_font();
  return 0;
}
