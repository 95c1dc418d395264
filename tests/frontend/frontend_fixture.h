// Shared pieces of the front end's tests: a scratch folder holding small fonts and pictures of our own
// (so the rules are tested apart from the art), keys and mouse events scheduled on the virtual clock,
// and copies of the frame buffer taken at chosen ticks while a screen runs.
#pragma once

#include "gfx/font.h"
#include "headless/headless.h"
#include "pc/backend.h"
#include "pc/pc.h"
#include "record/script.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using bytes = std::vector<unsigned char>;
using frame = std::vector<unsigned char>;

// A BLF font of w x h cells; glyph c is a pattern of its own (none for codes up to 32, so a space is
// blank), so that different texts draw differently.
inline bytes fixture_font(int w, int h) {
  bytes f = {static_cast<unsigned char>(w), static_cast<unsigned char>(h)};
  std::vector<int> bits;
  for (int c = 0; c < 256; c++)
    for (int i = 0; i < w * h; i++) bits.push_back(c > 32 && (c + i) % 3 == 0);
  for (std::size_t i = 0; i < bits.size(); i += 8) {
    unsigned char b = 0;
    for (int k = 0; k < 8; k++) b = static_cast<unsigned char>(b << 1 | bits[i + k]);
    f.push_back(b);
  }
  f.push_back(0);
  return f;
}

// A picture of w x h pixels: colour `c` with the corners 0 (transparent), or solid when `solid`.
inline bytes fixture_pic(int w, int h, unsigned char c, bool solid = false) {
  bytes p = {static_cast<unsigned char>(w), static_cast<unsigned char>(h)};
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      bool corner = (x == 0 || x == w - 1) && (y == 0 || y == h - 1);
      p.push_back(static_cast<unsigned char>(!solid && corner ? 0 : c + (x + y) % 3));
    }
  return p;
}

// A pointer of w x h pixels: a triangle with its tip, the hot spot, at the top-left pixel.
inline bytes fixture_pointer(int w, int h, unsigned char c) {
  bytes p = {static_cast<unsigned char>(w), static_cast<unsigned char>(h)};
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) p.push_back(static_cast<unsigned char>(x * h <= y * w ? c + (x + y) % 3 : 0));
  return p;
}

// A scratch folder that the PC reads its data from and writes "hscr.dat" to, removed afterwards.
struct fe_folder {
  std::string path, before;
  fe_folder() {
    path = make_temp_dir();
    before = pc_datadir();
    pc_setdir(path);
  }
  ~fe_folder() {
    // No event, key or held button of this test may reach the next one.
    headless_set_events({}, ".");
    pc_set_state_writer(nullptr);
    pc_reset_input();
    pc_setdir(before);
    std::filesystem::remove_all(path);
  }
  fe_folder(const fe_folder &) = delete;
  fe_folder &operator=(const fe_folder &) = delete;
  std::string file(const std::string &name) const { return path + "/" + name; }
  void write(const std::string &name, const bytes &content) const {
    std::ofstream(file(name), std::ios::binary)
        .write(reinterpret_cast<const char *>(content.data()), static_cast<std::streamsize>(content.size()));
  }
  void write(const std::string &name, const std::string &text) const {
    write(name, bytes(text.begin(), text.end()));
  }
  std::string read(const std::string &name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string &name) const { return std::filesystem::exists(file(name)); }
  // Every font and picture the front end reads, small and of known sizes.
  void all_data() const {
    write("11X12.BLF", fixture_font(11, 12));
    write("6X6.BLF", fixture_font(6, 6));
    write("SCRIB.BLF", fixture_font(8, 10));
    write("pointer.pic", fixture_pointer(7, 9, 60));
    for (int i = 1; i <= 6; i++) {
      write("ball" + std::to_string(i) + ".pic", fixture_pic(5, 5, static_cast<unsigned char>(32 + 8 * i)));
      write("letter" + std::to_string(i) + ".pic",
            fixture_pic(25, 25, static_cast<unsigned char>(70 + 7 * i)));
    }
    write("underhlp.pic", fixture_pic(10, 10, 100, true));
    write("left.pic", fixture_pic(18, 12, 120, true));
    write("right.pic", fixture_pic(18, 12, 130, true));
    write("done.pic", fixture_pic(24, 9, 140, true));
    for (const char *name :
         {"PAD1.PIC", "BALL1.PIC", "BRICK1.PIC", "BRICK2.PIC", "BRICK8.PIC", "PILL1.PIC", "PILL2.PIC",
          "PILL3.PIC", "PILL4.PIC", "PILL5.PIC", "PILL6.PIC", "PILL7.PIC", "PILL8.PIC", "SHOT.PIC"})
      write(name, fixture_pic(16, 6, 150));
  }
};

// Frame buffer copies taken by "snap" events while a screen runs.
inline std::map<std::string, frame> &snaps() {
  static std::map<std::string, frame> s;
  return s;
}

// Schedules script events (the headless runner's format), their ticks counted from the next tick, so
// that a screen called now meets them while it runs. "<tick> snap <name>" copies the frame buffer into
// snaps()[name]. Must be given before the screen is called; the key buffer holds 15 keystrokes, so keys
// are best spread over ticks.
inline void schedule(const std::string &script, const std::string &folder) {
  // Nothing is left over from a screen that ended before all its events came: no button held, no key.
  pc_reset_input();
  std::vector<script_event> events;
  std::string why, text;
  // Snaps ride on the state event, whose writer is ours for the test.
  for (std::size_t at = 0; at < script.size();) {
    std::size_t end = script.find('\n', at);
    if (end == std::string::npos) end = script.size();
    std::string line = script.substr(at, end - at);
    std::size_t p = line.find(" snap ");
    if (p != std::string::npos) line = line.substr(0, p) + " state snap-" + line.substr(p + 6);
    text += line + "\n";
    at = end + 1;
  }
  ASSERT_TRUE(script_parse(text, events, why)) << why;
  uint32_t now = pc_host_ticks() + 1;
  for (script_event &e : events) e.tick += now;
  // The writer does not see its event, so the snaps' names are kept in order and taken as they come.
  static std::vector<std::string> names;
  static std::size_t next;
  names.clear();
  next = 0;
  for (const script_event &e : events)
    if (e.kind == script_state) names.push_back(e.file.substr(5));
  pc_set_state_writer([](std::FILE *) {
    if (next < names.size()) snaps()[names[next++]] = frame(vga_memory, vga_memory + 64000);
  });
  headless_set_max_ticks(UINT32_MAX);
  headless_set_events(events, folder);
}

// The whole frame buffer as it stands.
inline frame screen_now() {
  return frame(vga_memory, vga_memory + 64000);
}
inline unsigned char pixel(const frame &f, int x, int y) {
  return f[y * 320 + x];
}
