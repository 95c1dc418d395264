// Test support: a private Xvfb and shell commands against it.
#include "tests/support/xserver.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using std::chrono::steady_clock;

// Reads the display number Xvfb writes once it is ready, up to its newline, for up to `seconds`.
// Xvfb writes the number and the newline apart and dies when the second write finds the pipe closed,
// so the pipe stays open until the newline (or the end) has come.
static std::string read_display(int fd, int seconds, int *display) {
  std::string number;
  auto until = steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - steady_clock::now()).count();
    pollfd p{fd, POLLIN, 0};
    if (left <= 0 || (poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR))
      return "Xvfb did not take connections within " + std::to_string(seconds) + " s";
    if (!(p.revents & (POLLIN | POLLHUP))) continue;
    char c;
    if (read(fd, &c, 1) != 1 || c == '\n' || number.size() > 16) break;
    number += c;
  }
  if (number.empty()) return "Xvfb ended before it took connections (is it installed?)";
  *display = std::atoi(number.c_str());
  return "";
}

std::string xvfb_start(xvfb &x, const std::string &log) {
  x.display = -1;
  x.log = log;
  int fds[2];
  if (pipe(fds) != 0) return "no pipe for Xvfb's display number";
  x.pid = fork();
  if (x.pid == 0) {
    close(fds[0]);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    dup2(out, 1);
    dup2(out, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", static_cast<char *>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string fault = x.pid < 0 ? "Xvfb could not be started" : read_display(fds[0], 60, &x.display);
  close(fds[0]);
  return fault;
}

std::string xvfb_ended(xvfb &x) {
  if (x.pid > 0 && waitpid(x.pid, nullptr, WNOHANG) != x.pid) return "";
  x.pid = -1;
  std::string text;
  if (std::FILE *f = std::fopen(x.log.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, f)) text += buf;
    std::fclose(f);
  }
  return "Xvfb has ended; its messages: " + text;
}

void xvfb_stop(xvfb &x) {
  stop_process(x.pid);
  x.display = -1;
}

void stop_process(pid_t &pid, int seconds) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  for (auto until = steady_clock::now() + std::chrono::seconds(seconds);;) {
    pid_t r = waitpid(pid, nullptr, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) break;
    if (steady_clock::now() > until) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid = -1;
}

std::string x_shell(int display, const std::string &command) {
  // a command that hangs is stopped after a minute, and the test fails on what it did not do
  std::string full = "DISPLAY=:" + std::to_string(display) + " timeout 60 " + command + " 2>/dev/null";
  std::string out;
  if (std::FILE *p = popen(full.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}
