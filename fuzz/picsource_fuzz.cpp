// The asset compiler's picture source reader on any text; a picture it accepts is written back as a
// source, which must read as the same picture, and is checked against a slot.
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/picsource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<unsigned char> pic, again;
  diagclass d;
  picture_pixels_line(text);
  if (!parse_picture("fuzz.pic.txt", text, pic, d)) {
    if (d.errors.empty()) std::abort(); // a refusal says why
    return 0;
  }
  if (pic.size() != 2u + pic[0] * pic[1] || pic[0] > maxpicside || pic[1] > maxpicside) std::abort();
  check_picture_slot("fuzz.pic.txt", 1, "brick1.pic", pic, d);
  std::string source, why;
  if (write_picture(pic, source, why)) {
    diagclass d2;
    if (!parse_picture("again.txt", source, again, d2) || again != pic) std::abort();
  }
  return 0;
}
