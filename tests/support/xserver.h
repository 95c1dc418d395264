// Test support: a private Xvfb for the tests that drive a real window, and shell commands (xdotool)
// run against it.
#pragma once

#include <string>
#include <sys/types.h>

struct xvfb {
  pid_t pid = -1;
  int display = -1; // -1 until it answers
  std::string log;  // where its messages go
};

// Starts Xvfb (1024 x 768) on a display it picks itself (-displayfd), so parallel runs never collide,
// and waits until it takes connections: "" or what went wrong. It never resets (-noreset): a reset comes
// when its last client leaves, and a program connecting in that moment finds no display. Its messages
// go to `log`.
std::string xvfb_start(xvfb &x, const std::string &log = "/dev/null");
// "" while it runs; otherwise that it has ended, with its messages.
std::string xvfb_ended(xvfb &x);
// Stops it, by force when it does not go within a few seconds.
void xvfb_stop(xvfb &x);
// Ends the process `pid` (SIGTERM, then SIGKILL after `seconds`) and reaps it; `pid` is then -1.
void stop_process(pid_t &pid, int seconds = 5);
// What `command` prints, run with DISPLAY=:display (its errors dropped); its first program is stopped
// after a minute.
std::string x_shell(int display, const std::string &command);
