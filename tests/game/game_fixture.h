// Shared pieces of the game's unit tests: a scratch data folder, small pictures, and a game state set
// up as at the start of a life with tiny hand-made sprites.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/loop.h"
#include "game/state.h"
#include "pc/pc.h"

using bytes = std::vector<unsigned char>;

// A scratch folder the PC reads its data from, removed afterwards.
struct scratch_folder {
  std::string path, before;
  scratch_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tiptoo-game-XXXXXX").string();
    path = mkdtemp(pattern.data());
    before = pc_datadir();
    pc_setdir(path);
  }
  ~scratch_folder() {
    pc_setdir(before);
    std::filesystem::remove_all(path);
  }
  void write(const std::string &name, const bytes &content) const {
    std::ofstream(path + "/" + name, std::ios::binary)
        .write(reinterpret_cast<const char *>(content.data()), static_cast<std::streamsize>(content.size()));
  }
};

// A w x h picture record, every pixel `colour`.
inline bytes makepic(int w, int h, unsigned char colour) {
  bytes pic(2 + w * h, colour);
  pic[0] = static_cast<unsigned char>(w);
  pic[1] = static_cast<unsigned char>(h);
  return pic;
}

// The game state of a life in play: 5 x 5 balls, 16 x 6 bricks, a pad 40 wide at (100, 173) (pad
// pictures 20 x 6), one flying ball, no bricks, a 1 x 1 black background.
struct game_fixture : ::testing::Test {
  unsigned char blocks[18][blockpicsize] = {};
  void SetUp() override {
    std::memset(vga_memory, 0, sizeof vga_memory);
    for (int i = 0; i < 10; i++) brickpic[i] = blocks[i];
    for (int i = 0; i < 8; i++) pill[i] = blocks[10 + i];
    for (int i = 0; i < 10; i++) setblock(brickpic[i], makepic(16, 6, static_cast<unsigned char>(40 + i)));
    for (int i = 0; i < 8; i++) setblock(pill[i], makepic(8, 4, static_cast<unsigned char>(50 + i)));
    for (auto &p : ballpic) setpic(p, makepic(5, 5, 15));
    setpic(pad[0], makepic(20, 6, 7));
    setpic(pad[1], makepic(20, 6, 8));
    setpic(shotpic, makepic(2, 4, 14));
    setpic(backg, makepic(1, 1, 0));
    score = 0;
    lives = 3;
    dead = 0;
    numbricks = breakables = 0;
    pill_probabillity = 1000;
    pilltype = -1;
    numballs = 1;
    ballspeed = 5;
    attatched = 0;
    stickyball = 0;
    fireball = 0;
    gotguns = 0;
    numshots = 0;
    padpic = 0;
    widepad = 0;
    padx = 100;
    pady = 173;
    xpadsize = 40;
    padmoved = 0;
    bp = 0;
    loop = {};
    loop.doneonce = 1;
    for (auto &b : ball) b = {};
    ball[0] = {100, 100, 3, -4, 0, 0, 0, 0};
  }
  void TearDown() override {
    for (auto &p : brickpic) p = nullptr;
    for (auto &p : pill) p = nullptr;
  }
  // Copies a picture into a slot, refusing one larger than the slot.
  static void setblock(unsigned char *dst, const bytes &pic, std::size_t capacity = blockpicsize) {
    ASSERT_LE(pic.size(), capacity);
    std::memcpy(dst, pic.data(), pic.size());
  }
  template <std::size_t n> static void setpic(unsigned char (&dst)[n], const bytes &pic) {
    setblock(dst, pic, n);
  }
  static void addbrick(int x, int y, int type) {
    brick[numbricks++] = {static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint8_t>(type)};
    if (type != 6) breakables++;
  }
  static unsigned char &at(int x, int y) { return vga_memory[y * 320 + x]; }
};
