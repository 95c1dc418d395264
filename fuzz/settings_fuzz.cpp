// The window's settings reader on any text: every value it takes is within its range, and each
// complaint is one line naming the file and a line of it.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "sdl/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size), complaints;
  settings s;
  settings_parse(text, "f.ini", s, complaints);
  if (s.scale < scale_sharp || s.scale > scale_square) std::abort();
  if (s.mouse_speed < 1 || s.mouse_speed > 1000 || s.mouse_speed_y < 0 || s.mouse_speed_y > 1000)
    std::abort();
  if (s.key_speed < 10 || s.key_speed > 2000 || s.pad_dead_zone < 0 || s.pad_dead_zone > 90) std::abort();
  size_t lines = 1 + std::count(text.begin(), text.end(), '\n'), told = 0;
  for (size_t at = 0; at < complaints.size(); at = complaints.find('\n', at) + 1, told++) {
    if (complaints.compare(at, 13, "tiptoo: f.ini") != 0) std::abort();
    if (complaints[at + 13] == ':' && std::strtoul(complaints.c_str() + at + 14, nullptr, 10) > lines)
      std::abort();
  }
  if (told > 11) std::abort(); // ten bad lines, then their count
  return 0;
}
