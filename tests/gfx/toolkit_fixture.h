// Shared pieces of the toolkit's tests: a cleared screen, a scratch data folder and small pictures.
#pragma once

#include "pc/pc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using bytes = std::vector<unsigned char>;

// Every toolkit test starts on a black screen.
struct toolkit_fixture : ::testing::Test {
  void SetUp() override { std::memset(vga_memory, 0, sizeof vga_memory); }
  static unsigned char &at(int x, int y) { return vga_memory[y * 320 + x]; }
  // How many screen bytes are not 0.
  static int inked() {
    int n = 0;
    for (unsigned char b : vga_memory) n += b != 0;
    return n;
  }
};

// A scratch folder that the PC reads its data from and writes to, removed afterwards.
struct data_folder {
  std::string path;
  std::string before;
  data_folder() {
    std::random_device random;
    do path = (std::filesystem::temp_directory_path() / ("tiptoo-gfx-" + std::to_string(random()))).string();
    while (!std::filesystem::create_directory(path));
    before = pc_datadir();
    pc_setdir(path);
  }
  ~data_folder() {
    pc_setdir(before);
    std::filesystem::remove_all(path);
  }
  std::string file(const std::string &name) const { return path + "/" + name; }
  void write(const std::string &name, const bytes &content) const {
    std::ofstream(file(name), std::ios::binary)
        .write(reinterpret_cast<const char *>(content.data()), static_cast<std::streamsize>(content.size()));
  }
  bytes read(const std::string &name) const {
    std::ifstream in(file(name), std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool exists(const std::string &name) const { return std::filesystem::exists(file(name)); }
};

// A picture record of w x h pixels, every pixel `colour`.
inline bytes solid(int w, int h, unsigned char colour) {
  bytes pic(2 + w * h, colour);
  pic[0] = static_cast<unsigned char>(w);
  pic[1] = static_cast<unsigned char>(h);
  return pic;
}
