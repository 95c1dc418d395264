// The headless runner's script parser on any text, recordings included: it parses or names a line,
// and what it parses is in order and within its ranges.
#include <cstdlib>
#include <string>
#include <vector>

#include "record/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), size);
  script s;
  std::string why;
  if (!script_parse(text, s, why)) {
    if (why.compare(0, 5, "line ") != 0) std::abort(); // every fault names its line
    return 0;
  }
  uint32_t last = 0;
  for (const script_event &e : s.events) {
    if (e.tick < last || e.tick > 0x7fffffffu || e.line < 1) std::abort();
    last = e.tick;
    if ((e.kind == script_press || e.kind == script_release) && (e.a < 0 || e.a > 2)) std::abort();
    if ((e.kind == script_shot || e.kind == script_state) && e.file.empty()) std::abort();
    // a recording brings its own input
    if (s.recording && e.kind != script_shot && e.kind != script_state && e.kind != script_quit) std::abort();
  }
  if (!s.recording && !s.answers.empty()) std::abort();
  uint64_t poll = 0;
  uint32_t tick = 0;
  bool ended = false;
  for (const script_answer &a : s.answers) {
    if (ended || a.poll < poll || a.line < 1 || a.tick < tick)
      std::abort(); // in order, nothing after the end
    // the PC's answers to the program come with a poll; only the calendar time and the lines of
    // their own (the file, a hash, a write, the end) may stand before the first
    if (a.poll == 0 && a.kind <= answer_quit && a.kind != answer_time) std::abort();
    poll = a.poll, tick = a.tick;
    ended = a.kind == answer_end;
    switch (a.kind) {
    case answer_tick:
      if (a.a < 1) std::abort();
      break;
    case answer_motion:
      if (a.a < -1000000 || a.a > 1000000 || a.b < -1000000 || a.b > 1000000) std::abort();
      break;
    case answer_buttons:
      if (a.a < 0 || a.a > 7) std::abort();
      break;
    case answer_keydown:
    case answer_keyup:
      if (a.a < 0 || a.a > 127) std::abort();
      break;
    case answer_keystroke:
      if (a.a < 0 || a.a > 255 || a.b < 0 || a.b > 255) std::abort();
      break;
    case answer_file:
      if (a.a && (a.b < 0 || static_cast<size_t>(a.b) >= s.files.size())) std::abort();
      break;
    default:
      break;
    }
  }
  return 0;
}
