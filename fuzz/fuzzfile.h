// What the fuzz targets share: a private folder that the emulated PC reads its data from, and a way
// to put the fuzzer's bytes there as a file, since the game's readers open files only by bare name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "headless/headless.h"
#include "pc/backend.h"
#include "pc/pc.h"

// The folder, made on first use and pointed at by the PC for both data and saves; the PC runs
// headless.
inline const std::string &fuzz_folder() {
  static const std::string dir = [] {
    // In memory where the host has a folder there, so that the files cost no disk writes.
    char shm[] = "/dev/shm/tiptoo-fuzz-XXXXXX", tmp[] = "/tmp/tiptoo-fuzz-XXXXXX";
    const char *made = mkdtemp(shm);
    if (!made) made = mkdtemp(tmp);
    if (!made) std::abort();
    pc_setdir(made);
    host_set_backend(headless_backend());
    std::atexit([] { std::filesystem::remove_all(pc_datadir()); });
    return std::string(made);
  }();
  return dir;
}

// Writes `size` bytes as the file `name` in the folder, replacing what was there.
inline void fuzz_put_file(const char *name, const uint8_t *data, std::size_t size) {
  std::string path = fuzz_folder() + "/" + name;
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

inline void fuzz_remove_file(const char *name) {
  unlink((fuzz_folder() + "/" + name).c_str());
}
