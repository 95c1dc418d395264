// The headless backend: virtual time that passes only while the program polls or waits, and the
// script runner that applies each event when the tick count reaches it.
#include "headless/headless.h"
#include "host/png.h"
#include "pc/disk.h"
#include "pc/pc.h"
#include "pc/seam.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

static int64_t virtual_ns;
static std::vector<script_event> events;
static size_t next_event;
static std::string folder = ".";
static uint32_t max_ticks = 200000;
static bool scripted;
static const uint64_t replay_polls_a_tick = 4096;
static uint32_t counted_tick;      // the count when apply_due last saw it move
static uint64_t counted_from_poll; // and the poll then

[[noreturn]] static void stop(int status, const std::string &message) {
  std::fprintf(stderr, "tiptoo: %s\n", message.c_str());
  pc_host_quit(status);
}

// The path of a shot's or a state's file in the script's folder. Its name was checked when the script
// was read; a link on the way that leads out of the folder, or a link as the file, stops the run.
static std::string in_folder(const script_event &e) {
  std::string path = folder + "/" + e.file;
  char real[PATH_MAX], base[PATH_MAX];
  bool inside = realpath(disk_folder_of(path).c_str(), real) && realpath(folder.c_str(), base);
  size_t n = inside ? std::strlen(base) : 0;
  inside = inside && std::strncmp(real, base, n) == 0 && (real[n] == 0 || real[n] == '/' || n == 1);
  struct stat st;
  if (!inside || (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)))
    stop(2, "script line " + std::to_string(e.line) + ": " + e.file + " leads out of the script's folder");
  return path;
}

static void shot(const script_event &e) {
  unsigned char palette[256][3];
  pc_host_palette_rgb(palette);
  std::string why;
  if (!png_write(in_folder(e), vga_memory, 320, 200, palette, why))
    stop(2, "script line " + std::to_string(e.line) + ": " + why);
}

static void state(const script_event &e) {
  std::string path = in_folder(e);
  std::FILE *f = std::fopen(path.c_str(), "w");
  if (!f) stop(2, "script line " + std::to_string(e.line) + ": cannot write " + path);
  if (auto writer = pc_host_state_writer()) writer(f);
  std::fclose(f);
}

// A keystroke as a key press and release: port 60h and the buffer see it as a real keyboard's.
static void key(const script_keystroke &k) {
  if (k.scan && k.scan < 0x80) pc_send({event_key, k.scan, true});
  pc_send({event_keystroke, k.code, k.scan});
  if (k.scan && k.scan < 0x80) pc_send({event_key, k.scan, false});
}

static void apply(const script_event &e) {
  int x, y;
  switch (e.kind) {
  case script_key:
    for (const script_keystroke &k : e.keys) key(k);
    break;
  case script_move:
    pc_send({event_motion, e.a, e.b});
    break;
  case script_moveto:
    // one mickey is one driver unit across and half a unit down; driver x is twice the screen's
    pc_host_mouse_position(&x, &y);
    pc_send({event_motion, 2 * e.a - x, 2 * (e.b - y)});
    break;
  case script_press:
    pc_send({event_button, e.a, true});
    break;
  case script_release:
    pc_send({event_button, e.a, false});
    break;
  case script_shot:
    shot(e);
    break;
  case script_state:
    state(e);
    break;
  case script_quit:
    pc_send({event_close});
  }
}

// Kept out of the poll, which the program calls a million times a run and which mostly finds that the
// count has not moved.
// A replay's count moves only with its answers, so its polls count too: a stretch of polls without a
// tick counts a tick for each replay_polls_a_tick of them, far more than a window polls in one.
[[gnu::noinline]] static void apply_due() {
  uint32_t now = pc_host_ticks();
  while (next_event < events.size() && events[next_event].tick <= now) apply(events[next_event++]);
  if (now != counted_tick) counted_tick = now, counted_from_poll = pc_polls();
  uint64_t idle_ticks = (pc_polls() - counted_from_poll) / replay_polls_a_tick;
  if (scripted && now + idle_ticks >= max_ticks)
    stop(3, "the script ran " + std::to_string(max_ticks) + " ticks and the program has not ended");
}

static void poll() {
  virtual_ns += headless_poll_ns;
  // else the count has not moved
  if (virtual_ns >= pc_host_ticks_hold_until()) apply_due();
}

static bool open_display(const char **) {
  return true;
}
static void close_display() {}
static int64_t clock_ns() {
  return virtual_ns;
}

static void wait_ns(int64_t ns) {
  // in steps, so the events due meanwhile apply at their ticks
  for (int64_t left = ns; left > 0; left -= headless_poll_ns) {
    virtual_ns += std::min(left, headless_poll_ns) - headless_poll_ns;
    poll();
  }
}

static int64_t calendar_time() {
  return headless_start_time + virtual_ns / 1000000000;
}
static void message_box(const char *, const char *) {}
static void tell(const char *) {}
static void set_title(const char *) {}

const host_backend *headless_backend() {
  static const host_backend b = {open_display,  close_display, poll, clock_ns, wait_ns,
                                 calendar_time, message_box,   tell, set_title};
  return &b;
}

bool headless_load_script(const std::string &path, script &parsed, std::string &why) {
  if (!script_read(path, parsed, why)) return false;
  size_t slash = path.find_last_of('/');
  headless_set_events(std::move(parsed.events),
                      slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash));
  return true;
}

void headless_set_events(std::vector<script_event> list, const std::string &where) {
  events = std::move(list);
  next_event = 0;
  folder = where;
  scripted = true;
}

void headless_set_max_ticks(uint32_t ticks) {
  max_ticks = ticks;
}
