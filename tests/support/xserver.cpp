// Test support: a private Xvfb and shell commands against it.
#include "tests/support/xserver.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

pid_t xvfb_start(int *display) {
  *display = -1;
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           static_cast<char *>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The display number, once the server is ready, up to its newline. Xvfb writes the number and the
  // newline apart and dies when the second write finds the pipe closed, so the pipe stays open until
  // the newline (or the end) has come.
  std::string number;
  char c;
  while (number.size() < 16 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (!number.empty()) *display = std::atoi(number.c_str());
  return pid;
}

std::string x_shell(int display, const std::string &command) {
  std::string full = "DISPLAY=:" + std::to_string(display) + " " + command + " 2>/dev/null";
  std::string out;
  if (std::FILE *p = popen(full.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}
