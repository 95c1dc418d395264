// The web backend: the page's JavaScript host (web/host.js) queues the browser's input, shows frames on
// its canvas (web/present.cpp puts them there) and keeps hscr.dat in the browser's storage. The program's
// waits sleep through emscripten's Asyncify, which hands the thread back to the browser until the next tick,
// a frame to show or an input event, so an idle screen costs next to nothing.
#include "host/keys.h"
#include "host/motion.h"
#include "pc/pc.h"
#include "web/present.h"
#include "web/web.h"

#include <algorithm>
#include <cstdlib>
#include <emscripten.h>
#include <string>

// clang-format off
// Milliseconds from performance.now(), standing still while the tab is hidden: the game pauses there.
EM_JS(double, web_now_ms, (), { return tiptoo.now(); });
// The next queued input event into out[0..4]; false when none waits.
EM_JS(int, web_next_event, (int *out), {
  var e = tiptoo.next_event();
  if (!e) return 0;
  for (var i = 0; i < 5; i++) HEAP32[(out >> 2) + i] = e[i] | 0;
  return 1;
});
// Gives the thread to the browser for up to `ms` milliseconds; input ends the sleep early, and a
// hidden tab sleeps until it shows again.
// (The program resumes through emscripten's callUserCallback, which takes its exit in its stride.)
EM_JS(void, web_sleep, (int ms), {
  Asyncify.handleSleep(function(wake) { tiptoo.sleep(ms, function() { callUserCallback(wake); }); });
});
EM_JS(int, web_hidden, (), { return tiptoo.hidden(); });
EM_JS(double, web_calendar_s, (), { return Math.floor(Date.now() / 1000); });
EM_JS(void, web_show, (int on), { tiptoo.show(on); });
EM_JS(void, web_message, (const char *text), { tiptoo.message(UTF8ToString(text)); });
EM_JS(void, web_tell, (const char *text), { tiptoo.tell(UTF8ToString(text)); });
EM_JS(void, web_title, (const char *text), { tiptoo.title(UTF8ToString(text)); });
// Stores a file whole in the browser's storage; 0 when stored, else the reason (freed by the caller).
EM_JS(char *, web_keep, (const char *name, const unsigned char *data, int size), {
  var why = tiptoo.keep(UTF8ToString(name), HEAPU8.slice(data, data + size));
  if (!why) return 0;
  var n = lengthBytesUTF8(why) + 1, p = _malloc(n);
  stringToUTF8(why, p, n);
  return p;
});
// clang-format on

// The events of web/host.js's queue: kind, then up to four numbers.
// ev_point: a tap at screen pixel x, y (x -1 for one beside the picture).
enum { ev_key = 1, ev_motion, ev_button, ev_let_go, ev_point };

// The program waits when this many polls in a row find nothing new. Counted, not timed: what it does
// between a wake and its first change of the frame (a few looks at the clock and the mouse) must not
// count as waiting however slow the machine, or it would sleep through its frame.
static const int settle_polls = 32, look_every = 4;
// The longest sleep of one poll: a little over a tick; a second while the program waits for input
// alone (it has not looked at the clock since it last slept: a help page, a prompt).
static const int64_t max_sleep_ns = 60000000, input_sleep_ns = 1000000000;
// The browser gets the thread at least this often even while the program never waits, so the page
// still paints and takes input.
static const int64_t yield_ns = 16000000;

static bool showing;
static int64_t last_yield_ns;
static int idle_polls;
static bool clock_read; // the program looked at the clock since it last slept
static bool shown;      // the last poll put a frame on the canvas
// The program takes the steps of its delays that fell due while it slept (wait_ns): the frame waits
// for the last of them.
static bool catching_up;
static long long rest_x, rest_y;
static bool held[128];
static int64_t clock_read_ns = INT64_MIN / 2; // when the program last looked at the clock

static int64_t clock_ns() {
  return static_cast<int64_t>(web_now_ms() * 1e6);
}

// The clock as the PC reads it for the program.
static int64_t program_clock_ns() {
  clock_read = true;
  int64_t now = clock_ns();
  clock_read_ns = now;
  return now;
}

// ---- Where the finger is -------------------------------------------------------------------------

// The game's own pointer (pointer.pic, hot spot at its top-left pixel), as the menu and the help pages
// draw it at the mouse's position: a tap on those screens goes where the finger is, while in play a tap
// only presses the button and a drag steers.
static unsigned char pointer_pic[2 + 120];
static bool pointer_loaded;

static void load_pointer() {
  pointer_loaded = true;
  std::FILE *in = pc_fopen("pointer.pic", "rb");
  if (!in) return;
  size_t got = std::fread(pointer_pic, 1, sizeof pointer_pic, in);
  std::fclose(in);
  if (got < 2 || static_cast<size_t>(pointer_pic[0]) * pointer_pic[1] + 2 > got)
    pointer_pic[0] = pointer_pic[1] = 0;
}

// The mouse's position in screen pixels.
static void pointer_position(int *x, int *y) {
  int16_t mx, my, buttons;
  mouse_status(&mx, &my, &buttons); // the poll it makes from inside this one does nothing
  *x = mx >> 1, *y = my;
}

// True when the frame shows the game's pointer at the mouse's position (most of its pixels: the
// menu's balls may pass over it).
static bool pointer_shown() {
  if (!pointer_loaded) load_pointer();
  int w = pointer_pic[0], h = pointer_pic[1], px, py;
  if (!w || !h) return false;
  pointer_position(&px, &py);
  int seen_pixels = 0, same = 0;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      unsigned char c = pointer_pic[2 + y * w + x];
      if (!c || px + x < 0 || px + x > 319 || py + y < 0 || py + y > 199) continue;
      seen_pixels++;
      same += vga_memory[(py + y) * 320 + px + x] == c;
    }
  return seen_pixels >= 4 && same * 5 >= seen_pixels * 4;
}

// The menu: its pointer shown while its balls move (the help pages show one too, but wait for input
// alone and never look at the clock).
static bool on_menu(int64_t now) {
  return now - clock_read_ns < 150000000 && pointer_shown();
}

// A tap: the pointer moved to the finger, then the button pressed once it is there (or after a short
// while, if the game holds the mouse in bounds), and held a tick and a half so a game that looks at
// it once a tick sees it.
static const int64_t tap_reach_ns = 300000000, tap_hold_ns = 80000000;
static struct {
  int stage; // 0 none, 1 moving to x, y, 2 pressed
  int x, y;
  int64_t next_ns;
} tap;

// When the frame last showed the pointer: the menu hides it for a moment wherever a ball passes, and
// a tap then still goes where the finger is.
static const int64_t pointer_hidden_ns = 300000000;
static int64_t pointer_seen_ns = INT64_MIN / 2;

static void tap_at(int x, int y, int64_t now) {
  if (x >= 0 && (pointer_shown() || now - pointer_seen_ns < pointer_hidden_ns)) {
    int px, py;
    pointer_position(&px, &py);
    pc_send({event_motion, 2 * (x - px), 2 * (y - py)});
    tap = {1, x, y, now + tap_reach_ns};
    return;
  }
  pc_send({event_button, 0, true});
  tap = {2, 0, 0, now + tap_hold_ns};
}

static void tap_poll(int64_t now) {
  if (tap.stage == 1) {
    int px, py;
    pointer_position(&px, &py);
    bool there = std::abs(px - tap.x) <= 1 && std::abs(py - tap.y) <= 1;
    if (!there && now < tap.next_ns) return;
    pc_send({event_button, 0, true});
    tap = {2, 0, 0, now + tap_hold_ns};
  } else if (tap.stage == 2 && now >= tap.next_ns) {
    pc_send({event_button, 0, false});
    tap.stage = 0;
  }
}

// The typematic: the keyboard, not the browser, repeats the last key pressed while it is held, at
// the rate and after the delay the program set.
static struct {
  int scan; // 0: nothing repeats
  unsigned char code, kscan;
  int64_t next_ns;
} typematic;

static void key(int scan, bool down, int code, int kscan, int64_t now) {
  // Esc on the menu would choose Exit: on the page it only gives the mouse back (the browser says to
  // press Esc for that), and the program goes on. Exit itself is still there to choose.
  if (scan == 0x01 && (down ? on_menu(now) : !held[0x01])) return;
  if (scan) pc_send({event_key, scan, down}), held[scan & 0x7f] = down;
  if (!down) {
    if (scan && scan == typematic.scan) typematic.scan = 0;
    return;
  }
  typematic.scan = 0;
  if (code < 0) return;
  pc_send({event_keystroke, static_cast<unsigned char>(code), static_cast<unsigned char>(kscan)});
  int delay_ms, rate_x10;
  pc_host_typematic(&delay_ms, &rate_x10);
  if (scan)
    typematic = {scan, static_cast<unsigned char>(code), static_cast<unsigned char>(kscan),
                 now + static_cast<int64_t>(delay_ms) * 1000000};
}

static void repeat(int64_t now) {
  if (!typematic.scan || now < typematic.next_ns) return;
  host_key_repeat(typematic.scan, typematic.code, typematic.kscan, now, &typematic.next_ns);
}

static void let_go() {
  for (int scan = 0; scan < 128; scan++)
    if (held[scan]) pc_send({event_key, scan, false}), held[scan] = false;
  typematic.scan = 0;
  for (int b = 0; b < 3; b++) pc_send({event_button, b, false});
  tap.stage = 0;
  rest_x = rest_y = 0;
}

// Takes every queued event; true when there was one.
static bool take_events(int64_t now) {
  bool any = false;
  int e[5];
  while (web_next_event(e)) {
    any = true;
    switch (e[0]) {
    case ev_key:
      key(e[1], e[2] != 0, e[3], e[4], now);
      break;
    case ev_motion:
      pc_send({event_motion, motion_mickeys(e[1], 320, e[3], 100, &rest_x),
               motion_mickeys(e[2], 200, e[4], 100, &rest_y)});
      break;
    case ev_button:
      pc_send({event_button, e[1], e[2] != 0});
      break;
    case ev_let_go:
      let_go();
      break;
    case ev_point:
      tap_at(e[1], e[2], now);
      break;
    }
  }
  return any;
}

// After a sleep the program settles anew: it wakes to a new tick or to input, and its next looks at
// the clock must not put it to sleep again before it has drawn what that brings.
static void sleep_ns(int64_t ns) {
  int ms = static_cast<int>(std::max<int64_t>(0, (ns + 999999) / 1000000));
  web_sleep(ms);
  last_yield_ns = clock_ns();
  idle_polls = 0;
  clock_read = false;
  catching_up = false;
}

// Sleeps until input arrives, the next tick is due (`to_tick`), the display can take a changed
// frame, or at most `limit` nanoseconds have passed.
static void sleep_until_something(int64_t now, int64_t limit, bool to_tick) {
  int64_t ns = to_tick ? std::min(limit, pc_host_ns_to_tick(pc_host_ticks() + 1)) : limit;
  if (typematic.scan) ns = std::min(ns, std::max<int64_t>(1, typematic.next_ns - now));
  if (tap.stage) ns = std::min<int64_t>(ns, 10000000);
  if (present_pending()) ns = std::min(ns, std::max<int64_t>(1, present_wait_ns(now)));
  if (ns > 0) sleep_ns(ns);
}

// One poll. `delaying`: from a delay of the program's, which has drawn what it means to show and
// paces itself, so the poll never sleeps for the tick.
static void poll_as(bool delaying) {
  if (!showing) return;
  // the clock stands still while the tab is hidden: nothing is due until it shows again
  if (web_hidden()) sleep_ns(0);
  int64_t now = clock_ns();
  // in a run of quiet polls only every fourth takes the input and compares the frame, the most of
  // what a poll costs; a change is still seen a few polls later, before the program counts as waiting
  bool look = delaying || idle_polls % look_every == 0, news = false;
  if (look) {
    news = take_events(now);
    repeat(now);
    tap_poll(now);
    // a frame that only waits for the display is no news: the program sleeps until it can go
    bool changed = present_look(now);
    if (changed && pointer_shown()) pointer_seen_ns = now;
    news = news || changed;
  }
  bool waiting = delaying || (look && !news && idle_polls >= settle_polls);
  shown = !catching_up && present_show(now, waiting);
  if (news)
    idle_polls = 0;
  else if (!waiting)
    idle_polls++;
  if (waiting && !delaying)
    sleep_until_something(now, clock_read ? max_sleep_ns : input_sleep_ns, clock_read);
  else if (now - last_yield_ns >= yield_ns)
    sleep_ns(0);
}

static void poll() {
  poll_as(false);
}

// A program that paces itself by delays (the high-score table's stars take a step every 5 ms) shows
// nothing between two refreshes of the display. So each delay ends a delay's length after the last
// one ended, and once a frame waits for the display the page sleeps until its refresh; the program
// then takes the steps that fell due meanwhile in one go, and the last one's frame is shown. The same
// steps a second as in the window, one wake a refresh instead of one a delay.
static int64_t delay_end_ns;
// A delay asked for longer than this after the last one ended (the first one, or after the tab was
// hidden) counts from now.
static const int64_t catch_up_ns = 100000000;

static void wait_ns(int64_t ns) {
  int64_t now = clock_ns();
  delay_end_ns = now - delay_end_ns < catch_up_ns ? delay_end_ns + ns : now + ns;
  catching_up = delay_end_ns <= now;
  if (catching_up) return;
  poll_as(true);
  // shown: what it draws next is not seen before the next refresh, so it may come a little early
  if (shown) return;
  if (present_pending()) {
    sleep_ns(std::max<int64_t>(1, present_wait_ns(clock_ns())));
    catching_up = true;
    return;
  }
  for (now = clock_ns(); now < delay_end_ns; now = clock_ns()) {
    sleep_until_something(now, delay_end_ns - now, true);
    poll_as(true);
  }
}

static bool open_display(const char **) {
  showing = true;
  present_whole();
  web_show(1);
  last_yield_ns = clock_ns();
  idle_polls = 0;
  take_events(clock_ns());
  return true;
}

static void close_display() {
  let_go();
  web_show(0);
  showing = false;
}

static int64_t calendar_time() {
  clock_read = true;
  return static_cast<int64_t>(web_calendar_s());
}

static void message_box(const char *, const char *text) {
  web_message(text);
}

static void tell(const char *text) {
  web_tell(text);
}

static void set_title(const char *title) {
  web_title(title);
}

static bool keep_file(const char *name, const void *data, std::size_t size, std::string &why) {
  char *refused = web_keep(name, static_cast<const unsigned char *>(data), static_cast<int>(size));
  if (!refused) return true;
  why = std::string("the browser did not store ") + name + ": " + refused;
  std::free(refused);
  return false;
}

const host_backend *web_backend() {
  pc_host_keep_files(keep_file);
  static const host_backend b = {open_display,  close_display, poll, program_clock_ns, wait_ns,
                                 calendar_time, message_box,   tell, set_title};
  return &b;
}
