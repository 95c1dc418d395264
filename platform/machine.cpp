// The machine itself: the backend in use, the poll that lets it run (and counts), the state writer and
// the stops.
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/record.h"

#include <cstdlib>
#include <unistd.h>

static const host_backend *backend;
static void (*state_writer)(std::FILE *out);
static bool polling;
static uint64_t polls;

void host_set_backend(const host_backend *b) {
  backend = b;
}

const host_backend &host() {
  // Until main chooses, the machine runs headless on virtual time (tests and tools link no window).
  if (!backend) backend = headless_backend();
  return *backend;
}

void pc_poll() {
  // A shot or state event may call back into the PC; the inner poll does nothing.
  if (polling) return;
  polling = true;
  ++polls;
  if (record_on) record_poll(polls);
  host().poll();
  if (mouse_waiting) mouse_report_due();
  polling = false;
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
  record_quit();
  std::fflush(stdout);
  if (pc_host_display_on()) host().close_display();
  std::exit(status);
}

[[noreturn]] void pc_fatal(const std::string &message) {
  std::fflush(stdout);
  std::fprintf(stderr, "tiptoo: %s\n", message.c_str());
  if (pc_host_display_on()) host().close_display();
  if (!isatty(STDERR_FILENO)) host().message_box("Tiptoo!", message.c_str());
  std::exit(1);
}
