// The SDL2 backend: a window opened by mode 19, the host's events handed to the PC, a poll that sleeps
// while the program only waits for the next tick or for input, so an idle screen costs next to nothing
// and no tick is ever missed, and a pause while the window is in the background or minimised, in
// which the PC's clock stands still.
#include "host/pause.h"
#include "pc/backend.h"
#include "sdl/keys.h"
#include "sdl/mouse.h"
#include "sdl/pad.h"
#include "sdl/present.h"
#include "sdl/sdl.h"
#include "sdl/steer.h"
#include "sdl/window.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

// The program waits for the next tick when it has polled this many times within one BIOS tick and
// nothing came meanwhile: no host event, no key repeat, no change of the picture or the palette. A
// frame's own work polls a handful of times between its changes; a loop that waits for the tick or
// for input polls thousands of times. Deciding by wall time instead (quiet for a millisecond) also
// sleeps in the few polls a frame makes right after the tick, and so loses whole ticks.
static const int waiting_polls = 32;
// Taking events and comparing the picture are most of what a poll costs; in a run of quiet polls only
// every fourth does them. A change is still seen, a few polls later, before the program counts as
// waiting.
static const int look_every = 4;

static uint32_t quiet_tick;
static int quiet_polls;

static settings chosen;
// Whether the window has shown its first picture. Until then its events wait in SDL's queue, the
// gamepads are not started, the desktop is not told the window's least size and the first run's
// settings file is not written: SDL's first pump of the events, the mouse taken on the focus, SDL's
// game controllers and the disk cost milliseconds each, and the first picture needs none of them.
static bool started;
// The PC's time is the host's less the pauses.
static pause_clock pc_time;
static bool focus_lost, minimised;

static int64_t real_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

static int64_t clock_ns() {
  return pause_clock_now(pc_time, real_ns());
}

// A window that never had focus (a desktop that keeps new windows in the background) still plays: only
// losing the focus pauses.
static bool paused() {
  return chosen.pause_unfocused && (focus_lost || minimised);
}

static void handle_window_event(const SDL_WindowEvent &w) {
  switch (w.event) {
  case SDL_WINDOWEVENT_CLOSE:
    pc_send({event_close});
    break;
  case SDL_WINDOWEVENT_FOCUS_GAINED:
    focus_lost = false;
    sdl_mouse_focus(true);
    break;
  case SDL_WINDOWEVENT_FOCUS_LOST:
    focus_lost = true;
    sdl_mouse_focus(false);
    sdl_keys_release_all();
    sdl_steer_release_all();
    sdl_pad_release_all();
    break;
  case SDL_WINDOWEVENT_MINIMIZED:
    minimised = true;
    break;
  case SDL_WINDOWEVENT_RESTORED:
  case SDL_WINDOWEVENT_MAXIMIZED:
    minimised = false;
    sdl_present_damage();
    break;
  case SDL_WINDOWEVENT_EXPOSED:
  case SDL_WINDOWEVENT_SIZE_CHANGED:
    sdl_present_damage();
    break;
  default:
    break;
  }
}

static void toggle_fullscreen() {
  sdl_window_toggle_fullscreen();
  sdl_present_damage();
  settings_remember("fullscreen", sdl_window_fullscreen() ? "yes" : "no");
}

static void handle_key(const SDL_KeyboardEvent &k) {
  bool down = k.type == SDL_KEYDOWN;
  int sc = k.keysym.scancode;
  // Ctrl+F10 belongs to the window: it gives the mouse back to the desktop.
  if (sc == SDL_SCANCODE_F10 && (k.keysym.mod & KMOD_CTRL)) {
    if (down) sdl_mouse_release();
    return;
  }
  int64_t now = clock_ns();
  if (sdl_keys_key(sc, k.keysym.sym, k.keysym.mod, down, k.repeat != 0, now)) {
    if (down && !k.repeat) toggle_fullscreen();
    return;
  }
  if (!k.repeat) sdl_steer_key(sc, down, now);
}

static void handle_event(const SDL_Event &e) {
  switch (e.type) {
  case SDL_QUIT:
    pc_send({event_close});
    break;
  case SDL_WINDOWEVENT:
    handle_window_event(e.window);
    break;
  case SDL_MOUSEMOTION:
    sdl_mouse_motion(e.motion.xrel, e.motion.yrel);
    break;
  case SDL_MOUSEBUTTONDOWN:
  case SDL_MOUSEBUTTONUP:
    sdl_mouse_button(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
    break;
  case SDL_KEYDOWN:
  case SDL_KEYUP:
    handle_key(e.key);
    break;
  case SDL_TEXTINPUT:
    sdl_keys_text(e.text.text);
    break;
  case SDL_RENDER_TARGETS_RESET:
    sdl_present_damage();
    break; // every present draws the target anew
  default:
    break;
  }
}

// Takes every waiting event; true when there was one.
static bool take_events() {
  if (!started) return false;
  bool any = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    any = true;
    handle_event(e);
  }
  return any;
}

// The pause: the PC's clock stops, the last frame is shown dimmed, and nothing runs but the wait for
// the window's events until it has the focus again. The clock then goes on from the same tick.
static void stay_paused() {
  pause_clock_stop(pc_time, real_ns());
  sdl_present_dim(true);
  sdl_present_show(clock_ns(), true);
  SDL_Event e;
  while (paused() && SDL_WaitEvent(&e)) {
    handle_event(e);
    sdl_present_show(clock_ns(), true); // an exposed window is painted again, still dimmed
  }
  sdl_present_dim(false);
  pause_clock_go(pc_time, real_ns());
}

// Sleeps `ns` nanoseconds at most; an event ends the sleep early. SDL waits in whole milliseconds, so
// what remains under one is slept plainly, and no wake comes late to its tick.
static void sleep_ns(int64_t ns) {
  if (ns <= 0) return;
  if (ns >= 1000000 && sdl_window_is_open()) {
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<int64_t>(ns / 1000000, 1000)));
    return;
  }
  timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  nanosleep(&t, nullptr);
}

// How long nothing needs doing: until `end`, a changed picture may be shown, a key repeats, a held
// steering key moves the pad on, or the gamepads are due to be read.
static int64_t idle_ns(int64_t now, int64_t end) {
  int64_t ns = end - now;
  int64_t present = sdl_present_pending(now);
  if (present > 0) ns = std::min(ns, present);
  for (int64_t soon :
       {sdl_keys_next_repeat(now), sdl_steer_next(now), sdl_pad_next(now),
        pc_host_ns_to_mouse_report()}) // the last: motion that waits for the mouse's next report
    if (soon >= 0) ns = std::min(ns, soon);
  return ns;
}

// After the window's first present: what could wait for it.
static void start(int64_t now) {
  started = true;
  sdl_window_shown();
  settings_write_first();
  sdl_pad_open(now);
}

static void show(int64_t now, bool waiting) {
  if (sdl_present_show(now, waiting) && !started) start(now);
}

static void poll() {
  if (!sdl_window_is_open()) return;
  int64_t now = clock_ns();
  uint32_t tick = pc_host_ticks();
  if (tick != quiet_tick) {
    quiet_tick = tick;
    quiet_polls = 0;
  }
  bool news = sdl_keys_repeat(now);
  bool look = quiet_polls % look_every == 0;
  if (look) {
    bool events = take_events();
    if (paused()) stay_paused(), events = true, now = clock_ns();
    sdl_steer_poll(now);
    sdl_pad_poll(now);
    sdl_window_title_poll(now);
    bool changed = sdl_present_look(now);
    news = news || events || changed;
  }
  if (news) quiet_polls = 0;
  bool waiting = look && !news && quiet_polls >= waiting_polls;
  if (!waiting) quiet_polls++;
  show(now, waiting);
  // waiting: until the tick is due (never past it), or input, a present or a repeat is
  if (waiting) sleep_ns(idle_ns(now, now + pc_host_ns_to_tick(tick + 1)));
}

static void wait_ns(int64_t ns) {
  int64_t end = clock_ns() + ns;
  for (int64_t now = clock_ns(); now < end; now = clock_ns()) {
    sleep_ns(idle_ns(now, end));
    if (!sdl_window_is_open()) continue;
    take_events();
    if (paused()) stay_paused();
    now = clock_ns();
    sdl_keys_repeat(now);
    sdl_steer_poll(now);
    sdl_pad_poll(now);
    sdl_present_look(now);
    show(now, true); // a program that delays has drawn what it means to show
  }
  // A program that paces itself by delays is not spinning on the tick.
  quiet_polls = 0;
}

static bool open_display(const char **why) {
  // The mouse's own motion, as a DOS driver read it; or, asked for, the desktop pointer's accelerated one.
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, chosen.mouse_raw ? "0" : "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  sdl_window_ready_desktop();
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    *why = SDL_GetError();
    return false;
  }
  // When no desktop answers, SDL falls back to drawing into memory: the game would run on unseen, and
  // with no window to close nothing would ever end it. Only a player who names such a driver in
  // SDL_VIDEODRIVER gets it.
  const char *driver = SDL_GetCurrentVideoDriver();
  const char *asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
       std::strcmp(driver, "evdev") == 0) &&
      !(asked && std::strstr(asked, driver))) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    *why = "no desktop to show it on (DISPLAY or WAYLAND_DISPLAY names none that answers)";
    return false;
  }
  if (!sdl_window_open(chosen.scale, why) || !sdl_present_open(chosen.vsync, why)) {
    sdl_present_close();
    sdl_window_close();
    return false;
  }
  if (chosen.fullscreen) sdl_window_toggle_fullscreen();
  SDL_StartTextInput();
  sdl_keys_locks(SDL_GetModState());
  started = false;
  sdl_mouse_opened();
  focus_lost = minimised = false;
  quiet_polls = 0;
  return true;
}

static void close_display() {
  SDL_SetRelativeMouseMode(SDL_FALSE);
  sdl_pad_close();
  started = false;
  sdl_present_close();
  sdl_window_close();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

static int64_t calendar_time() {
  return static_cast<int64_t>(std::time(nullptr));
}

static void tell(const char *text) {
  sdl_window_tell(text, clock_ns());
}

static void message_box(const char *title, const char *text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

static void set_title(const char *title) {
  sdl_window_set_title(title);
}

const host_backend *sdl_backend(const settings &s) {
  chosen = s;
  sdl_mouse_set_speed(s.mouse_speed, s.mouse_speed_y ? s.mouse_speed_y : s.mouse_speed);
  sdl_steer_set_speed(s.key_speed);
  sdl_pad_set(s.pad_dead_zone, s.key_speed);
  static const host_backend b = {open_display,  close_display, poll, clock_ns, wait_ns,
                                 calendar_time, message_box,   tell, set_title};
  return &b;
}
