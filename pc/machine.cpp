// The machine itself: the backend in use, the poll that lets it run (and counts), the state writer and
// the stops.
#include "pc/backend.h"
#include "pc/devices.h"
#include "pc/pc.h"
#include "pc/seam.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

static const host_backend *backend;
static void (*state_writer)(std::FILE *out);
static bool polling;
static bool display_open;
static uint64_t polls;

void host_set_backend(const host_backend *b) {
  backend = b;
}

const host_backend &host() {
  if (!backend) {
    // every program that runs the PC (the game, the tools, the tests) chooses its backend first
    std::fputs("tiptoo: the PC was started before a backend was chosen\n", stderr);
    std::abort();
  }
  return *backend;
}

void pc_open_display() {
  const char *why = "the display could not be opened";
  if (!host().open_display(&why)) pc_fatal(std::string("Cannot open the game's window: ") + why);
  display_open = true;
}

void pc_close_display() {
  if (!display_open) return;
  display_open = false;
  host().close_display();
}

bool pc_host_display_on() {
  return display_open;
}

void pc_poll() {
  // A shot or state event may call back into the PC; the inner poll does nothing.
  if (polling) return;
  polling = true;
  ++polls;
  seam_poll(polls);
  host().poll();
  if (mouse_waiting) mouse_report_due();
  polling = false;
}

void pc_reset_input() {
  kbd_power_on();
  mouse_power_on();
}

uint64_t pc_polls() {
  return polls;
}

bool pc_polling() {
  return polling;
}

void pc_set_state_writer(void (*writer)(std::FILE *out)) {
  state_writer = writer;
}

void (*pc_host_state_writer())(std::FILE *out) {
  return state_writer;
}

[[noreturn]] void pc_host_quit(int status) {
  seam_quit(status);
  std::fflush(stdout);
  pc_close_display();
  std::exit(status);
}

void pc_tell(const std::string &message) {
  std::fprintf(stderr, "tiptoo: %s\n", message.c_str());
  host().tell(message.c_str());
}

void pc_set_title(const std::string &title) {
  host().set_title(title.c_str());
}

[[noreturn]] void pc_fatal(const std::string &message) {
  std::fflush(stdout);
  std::fprintf(stderr, "tiptoo: %s\n", message.c_str());
  pc_close_display();
  if (!isatty(STDERR_FILENO)) host().message_box("Tiptoo!", message.c_str());
  std::exit(1);
}
