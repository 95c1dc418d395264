// Helpers for the asset compiler's tests: a scratch folder, small files in it, and runs of the real
// tiptoo-assets program with its exit status and everything it printed.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace assets_test {

using bytes = std::vector<unsigned char>;

struct scratch {
  std::string path;
  scratch() {
    char tmpl[] = "/tmp/tiptoo-assets-test-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~scratch() { std::filesystem::remove_all(path); }
  std::string at(const std::string &name) const { return path + "/" + name; }
  std::string write(const std::string &name, const std::string &text) const {
    std::filesystem::create_directories(std::filesystem::path(at(name)).parent_path());
    std::ofstream(at(name), std::ios::binary) << text;
    return at(name);
  }
  std::string write(const std::string &name, const bytes &b) const {
    return write(name, std::string(b.begin(), b.end()));
  }
  std::string text(const std::string &name) const {
    std::ifstream in(at(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bytes read(const std::string &name) const {
    std::string t = text(name);
    return bytes(t.begin(), t.end());
  }
};

struct ran {
  int status;
  std::string output; // stdout and stderr together
};

// Runs tiptoo-assets with the arguments (each quoted for the shell).
inline ran assets(const std::vector<std::string> &args) {
  std::string cmd = std::string("'") + TIPTOO_ASSETS_EXE + "'";
  for (const std::string &a : args) cmd += " '" + a + "'";
  cmd += " 2>&1";
  ran r{-1, ""};
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

} // namespace assets_test
