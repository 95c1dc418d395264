// The desktop icon from its picture source: checked, enlarged by a whole factor (so every size is as
// crisp as the art), written as a PNG or as the bytes of the window's icon.
#include "tools/icon.h"

#include "host/png.h"
#include "tools/picsource.h"
#include "tools/sheet.h"

#include <vector>

static bool ends_with(const std::string &s, const std::string &end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The header the window includes: its pixels as RGBA, colour 0 transparent.
static std::string rgba_header(const std::string &src, const std::vector<unsigned char> &px, int size,
                               const unsigned char pal[256][3]) {
  std::string h = "// The window's icon, made by tiptoo-assets from " + base_name(src) + ".\n";
  h += "static const int window_icon_side = " + std::to_string(size) + ";\n";
  h += "static const unsigned char window_icon_rgba[] = {";
  for (size_t i = 0; i < px.size(); i++) {
    const unsigned char *c = pal[px[i]];
    unsigned char rgba[4] = {c[0], c[1], c[2], static_cast<unsigned char>(px[i] ? 255 : 0)};
    for (int k = 0; k < 4; k++) {
      h += (i * 4 + k) % 16 ? " " : "\n  "; // sixteen bytes a line
      h += std::to_string(rgba[k]) + ",";
    }
  }
  return h + "\n};\n";
}

bool compile_icon(const std::string &src, int size, const std::string &out, diagclass &d) {
  std::string text, why;
  std::vector<unsigned char> pic;
  if (!read_file(src, text, why)) {
    error(d, src, 0, "cannot be read");
    return false;
  }
  if (!parse_picture(src, text, pic, d)) return false;
  int side = pic[0], line = picture_pixels_line(text);
  if (pic[1] != side) {
    error(d, src, line,
          "an icon is square; this one is " + std::to_string(pic[0]) + " x " + std::to_string(pic[1]));
    return false;
  }
  if (size < side || size > 1024 || size % side != 0) {
    error(d, src, line,
          "an icon of " + std::to_string(size) + " pixels needs a whole multiple of its " +
              std::to_string(side) + " pixels, up to 1024");
    return false;
  }
  int k = size / side;
  std::vector<unsigned char> px(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++) px[static_cast<size_t>(y) * size + x] = pic[2 + (y / k) * side + x / k];
  unsigned char pal[256][3];
  palette_rgb8(pal);
  bool ok = ends_with(out, ".h") ? write_file(out, rgba_header(src, px, size, pal), why)
                                 : png_write(out, px.data(), size, size, pal, why, 0);
  if (!ok) error(d, out, 0, why);
  return ok;
}
