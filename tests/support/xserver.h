// Test support: a private Xvfb for the tests that drive a real window, and shell commands (xdotool)
// run against it.
#pragma once

#include <string>
#include <sys/types.h>

// Starts Xvfb (1024 x 768) on a display it picks itself (-displayfd), so parallel runs never collide;
// its process, and the display number in *display (-1 when it did not start).
pid_t xvfb_start(int *display);
// What `command` prints, run with DISPLAY=:display (its errors dropped).
std::string x_shell(int display, const std::string &command);
