// A small in-memory sprite set and font for the capsule, shot, score and key tests: solid pictures of
// known sizes and colours, a plain tile as background, every game global at a known value.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "game/state.h"
#include "gfx/font.h"
#include "pc/backend.h"
#include "pc/pc.h"

// Fills a picture record of w x h pixels, every pixel `colour`.
inline void solidpic(unsigned char *buf, int w, int h, unsigned char colour) {
  buf[0] = static_cast<unsigned char>(w);
  buf[1] = static_cast<unsigned char>(h);
  std::memset(buf + 2, colour, static_cast<size_t>(w) * h);
}

// A font of solid glyphs: every pixel of every cell set, so text is a plain block of ink.
struct solidfont {
  unsigned char glyphs[256][2 + 20 * 20];
  unsigned char *table[256];
  unsigned char **before;
  uint8_t xbefore, ybefore;
  solidfont(int w, int h) : before(font), xbefore(xfontsize), ybefore(yfontsize) {
    for (int c = 0; c < 256; c++) {
      solidpic(glyphs[c], w, h, 1);
      table[c] = glyphs[c];
    }
    font = table;
    xfontsize = static_cast<uint8_t>(w);
    yfontsize = static_cast<uint8_t>(h);
  }
  ~solidfont() {
    font = before;
    xfontsize = xbefore;
    yfontsize = ybefore;
  }
};

// Sizes and colours of the test sprites.
constexpr int pw = 20, ph = 4; // pads
constexpr int bw = 16, bh = 6; // bricks
constexpr int cw = 12, ch = 6; // capsules
constexpr int sw = 3, sh = 5;  // shot
constexpr unsigned char tilecolour = 7, padcolour = 40, guncolour = 41, shotcolour = 42;
inline unsigned char brickcolour(int type) {
  return static_cast<unsigned char>(50 + type);
}
inline unsigned char pillcolour(int slot) {
  return static_cast<unsigned char>(70 + slot);
}

struct sprites_fixture : ::testing::Test {
  unsigned char brickblocks[10][blockpicsize];
  unsigned char pillblocks[8][blockpicsize];
  solidfont cells{11, 12};

  void SetUp() override {
    std::memset(vga_memory, 0, sizeof vga_memory);
    solidpic(backg, 4, 4, tilecolour);
    solidpic(pad[0], pw, ph, padcolour);
    solidpic(pad[1], pw, ph, guncolour);
    solidpic(shotpic, sw, sh, shotcolour);
    for (auto &b : ballpic) solidpic(b, 5, 5, 15);
    for (int i = 0; i < 10; i++) {
      solidpic(brickblocks[i], bw, bh, brickcolour(i));
      brickpic[i] = brickblocks[i];
    }
    for (int i = 0; i < 8; i++) {
      solidpic(pillblocks[i], cw, ch, pillcolour(i));
      pill[i] = pillblocks[i];
    }
    score = 0;
    lives = 3;
    numbricks = breakables = 0;
    pill_probabillity = 1;
    numballs = 1;
    ball[0] = {100, 100, 3, -4, 0, 0, 0, 0};
    ballspeed = 5;
    attatched = 0;
    stickyball = 0;
    fireball = 0;
    gotguns = 0;
    padpic = 0;
    widepad = 0;
    pady = 179 - ph;
    padx = 100;
    xpadsize = pw;
    pilltype = -1;
    numshots = 0;
    dead = 0;
    quitting = 0;
    pc_reset_input();
  }
  void TearDown() override {
    for (auto &b : brickpic) b = nullptr;
    for (auto &b : pill) b = nullptr;
    pc_reset_input();
  }
  static unsigned char at(int x, int y) { return vga_memory[y * 320 + x]; }
  // True when every pixel of the rectangle (both corners included) has colour c.
  static bool all(int x1, int y1, int x2, int y2, unsigned char c) {
    for (int y = y1; y <= y2; y++)
      for (int x = x1; x <= x2; x++)
        if (at(x, y) != c) return false;
    return true;
  }
};
