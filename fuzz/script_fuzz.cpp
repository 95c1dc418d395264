// The headless runner's script parser on any text: it parses or names a line, and what it parses is
// in order and within its ranges.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<script_event> events;
  std::string why;
  if (!script_parse(text, events, why)) {
    if (why.compare(0, 5, "line ") != 0) std::abort(); // every fault names its line
    return 0;
  }
  uint32_t last = 0;
  for (const script_event &e : events) {
    if (e.tick < last || e.tick > 0x7fffffffu || e.line < 1) std::abort();
    last = e.tick;
    if ((e.kind == script_press || e.kind == script_release) && (e.a < 0 || e.a > 2)) std::abort();
    if ((e.kind == script_shot || e.kind == script_state) && e.file.empty()) std::abort();
  }
  return 0;
}
