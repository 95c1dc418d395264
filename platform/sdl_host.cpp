// The SDL2 backend: a window opened by mode 19, the host's events handed to the PC, and a poll that
// sleeps while the program only waits, so an idle screen costs next to nothing.
#include "platform/host.h"
#include "platform/sdl.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_mouse.h"
#include "platform/sdl_present.h"
#include "platform/sdl_window.h"

#include <SDL.h>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>

// A poll that finds nothing new this long after the last change counts as waiting.
static const int64_t settle_ns = 1000000;
// The longest sleep of one poll: a little over a tick. The program waits for the tick or for input,
// and both wake the sleep.
static const int64_t max_sleep_ns = 60000000;

static int64_t last_activity_ns;

static int64_t clock_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

static void handle_window_event(const SDL_WindowEvent &w) {
  switch (w.event) {
  case SDL_WINDOWEVENT_CLOSE:
    pc_host_quit(0);
  case SDL_WINDOWEVENT_FOCUS_GAINED:
    sdl_mouse_focus(true);
    break;
  case SDL_WINDOWEVENT_FOCUS_LOST:
    sdl_mouse_focus(false);
    sdl_keys_release_all();
    break;
  case SDL_WINDOWEVENT_EXPOSED:
  case SDL_WINDOWEVENT_SIZE_CHANGED:
  case SDL_WINDOWEVENT_RESTORED:
  case SDL_WINDOWEVENT_MAXIMIZED:
    sdl_present_damage();
    break;
  default:
    break;
  }
}

// Takes every waiting event; true when there was one.
static bool take_events() {
  bool any = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    any = true;
    switch (e.type) {
    case SDL_QUIT:
      pc_host_quit(0);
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
      if (sdl_keys_key(e.key.keysym.scancode, e.key.keysym.sym, e.key.keysym.mod, e.type == SDL_KEYDOWN,
                       e.key.repeat != 0, clock_ns()) &&
          e.type == SDL_KEYDOWN && !e.key.repeat) {
        sdl_window_toggle_fullscreen();
        sdl_present_damage();
      }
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
  return any;
}

// Sleeps until an event arrives, the next tick is due, a changed picture may be shown, or at most
// `limit` nanoseconds have passed.
static void sleep_until_something(int64_t now, int64_t limit) {
  int64_t ns = std::min(limit, pc_host_ns_to_tick(pc_host_ticks() + 1));
  int64_t present = sdl_present_pending(now);
  if (present > 0) ns = std::min(ns, present);
  int64_t repeat = sdl_keys_next_repeat(now);
  if (repeat >= 0) ns = std::min(ns, std::max<int64_t>(repeat, 1));
  if (ns <= 0) return;
  int ms = static_cast<int>(std::max<int64_t>(1, (ns + 999999) / 1000000));
  if (sdl_window_is_open())
    SDL_WaitEventTimeout(nullptr, ms);
  else
    SDL_Delay(static_cast<Uint32>(ms));
}

static void poll() {
  if (!sdl_window_is_open()) return;
  bool events = take_events();
  int64_t now = clock_ns();
  sdl_keys_repeat(now);
  bool changed = sdl_present_poll(now);
  if (events || changed) {
    last_activity_ns = now;
    return;
  }
  if (now - last_activity_ns >= settle_ns) sleep_until_something(now, max_sleep_ns);
}

static void wait_ns(int64_t ns) {
  int64_t end = clock_ns() + ns;
  for (int64_t now = clock_ns(); now < end; now = clock_ns()) {
    sleep_until_something(now, end - now);
    poll();
  }
}

static bool open_display(const char **why) {
  SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1"); // motion as the desktop pointer makes it
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  sdl_window_name_for_desktop();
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
  if (!sdl_window_open(why) || !sdl_present_open(why)) {
    sdl_present_close();
    sdl_window_close();
    return false;
  }
  SDL_StartTextInput();
  sdl_keys_locks(SDL_GetModState());
  take_events();
  sdl_mouse_opened();
  last_activity_ns = clock_ns();
  return true;
}

static void close_display() {
  SDL_SetRelativeMouseMode(SDL_FALSE);
  sdl_present_close();
  sdl_window_close();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

static int64_t calendar_time() {
  return static_cast<int64_t>(std::time(nullptr));
}

static void message_box(const char *title, const char *text) {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, nullptr);
}

const host_backend *sdl_backend(int mouse_speed) {
  sdl_mouse_set_speed(mouse_speed);
  static const host_backend b = {open_display, close_display, poll,       clock_ns,
                                 wait_ns,      calendar_time, message_box};
  return &b;
}
