// The SDL2 backend's window: the picture as the player chose to scale it (by default 4:3, as a CRT
// showed mode 13h, each pixel 1.2 times as tall as wide), at the largest size that fits comfortably on
// the desktop.
#include "sdl/window.h"
#include "sdl/settings.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <algorithm>
#include <string>

#include "window_icon.h" // made by the asset compiler from assets/icon/tiptoo.txt

static SDL_Window *window;
static int scale = scale_sharp;
// On an X desktop without a window manager, SDL's desktop fullscreen only believes the window has
// grown, and the picture shows cropped at the top and right. There the window is made to cover the
// screen by hand, and put back as it was. Whether a window manager runs is asked when full screen is
// first wanted, not before the first picture (-1: not asked yet).
static int by_hand = -1;
static bool full_by_hand;
static SDL_Rect windowed;
// The least size the player can make the window is told once it shows as a window: telling it waits
// for the server's answer, which the first picture need not wait for, and SDL moves the window back to
// where it stood as a window when told, which would take a full screen apart.
static bool least_size_told;

#if defined(SDL_VIDEO_DRIVER_X11)
// While SDL waits for events it wakes itself by sending its window a message over a second connection
// to the X server, which may serve that message after the window is gone. The error it answers comes
// back as SDL's video ends, after SDL has put back the error handler it found as its video started,
// and X's own handler would end the program (status 1 after a clean exit). So the handler SDL finds
// forgives that one error and hands any other to X's.
static int (*x11_handler_before)(Display *, XErrorEvent *);

static int forgive_late_wakeup(Display *d, XErrorEvent *e) {
  const unsigned char x_send_event = 25; // X_SendEvent
  if (e->error_code == BadWindow && e->request_code == x_send_event) return 0;
  return x11_handler_before ? x11_handler_before(d, e) : 0;
}

static void x11_forgive_late_wakeups() {
  static bool done;
  if (done) return;
  done = true;
  void *x11 = SDL_LoadObject("libX11.so.6"); // SDL's own, loaded with it
  if (!x11) return;
  using handler_fn = int (*)(Display *, XErrorEvent *);
  using set_fn = handler_fn (*)(handler_fn);
  if (auto set = reinterpret_cast<set_fn>(SDL_LoadFunction(x11, "XSetErrorHandler")))
    x11_handler_before = set(forgive_late_wakeup);
  SDL_UnloadObject(x11);
}
#else
static void x11_forgive_late_wakeups() {}
#endif

// The desktop matches the window to the game's menu entry by its class (X11) or app id (Wayland),
// which are the entry's name, and shows the same icon on it. A class the player set wins.
void sdl_window_ready_desktop() {
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", TIPTOO_APP_ID, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", TIPTOO_APP_ID, 0);
  x11_forgive_late_wakeups();
}

static void show_icon() {
  SDL_Surface *icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char *>(window_icon_rgba), window_icon_side,
                                         window_icon_side, 32, window_icon_side * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return; // a window without its icon still plays
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

static bool x11_without_window_manager() {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  void *x11 = SDL_LoadObject("libX11.so.6"); // SDL has it loaded already
  if (!x11) return false;
  using intern_fn = Atom (*)(Display *, const char *, Bool);
  using property_fn = int (*)(Display *, Window, Atom, long, long, Bool, Atom, Atom *, int *, unsigned long *,
                              unsigned long *, unsigned char **);
  using free_fn = int (*)(void *);
  auto intern = reinterpret_cast<intern_fn>(SDL_LoadFunction(x11, "XInternAtom"));
  auto property = reinterpret_cast<property_fn>(SDL_LoadFunction(x11, "XGetWindowProperty"));
  auto release = reinterpret_cast<free_fn>(SDL_LoadFunction(x11, "XFree"));
  bool none = false;
  if (intern && property && release) {
    // a window manager that follows the desktop's conventions names its window on the root
    Display *d = info.info.x11.display;
    Atom type;
    int format;
    unsigned long count = 0, after;
    unsigned char *data = nullptr;
    const Atom xa_window = 33;
    none = property(d, DefaultRootWindow(d), intern(d, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                    xa_window, &type, &format, &count, &after, &data) != Success ||
           count == 0;
    if (data) release(data);
  }
  SDL_UnloadObject(x11);
  return none;
#else
  return false;
#endif
}

// The picture's rectangle in an area of ww x wh, centred; black borders around it.
static void fit(int ww, int wh, int *x, int *y, int *w, int *h) {
  int pw, ph;
  if (scale == scale_integer) {
    // whole multiples only: 5 x 6 screen pixels for each of the PC's keep the 4:3 shape where they fit
    int k = std::min(ww / 1600, wh / 1200), n = std::max(1, std::min(ww / 320, wh / 200));
    pw = k ? 1600 * k : 320 * n;
    ph = k ? 1200 * k : 200 * n;
  } else {
    int across = scale == scale_square ? 16 : 4, down = scale == scale_square ? 10 : 3;
    pw = ww, ph = ww * down / across;
    if (ph > wh) ph = wh, pw = wh * across / down;
  }
  *w = std::max(pw, 1);
  *h = std::max(ph, 1);
  *x = (ww - *w) / 2;
  *y = (wh - *h) / 2;
}

// The picture's size within nine tenths of the desktop's usable area, so the window and its frame
// stay clear of panels; never below 320 x 240.
static void initial_size(int *w, int *h) {
  SDL_Rect usable{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  int x, y;
  fit(usable.w * 9 / 10, usable.h * 9 / 10, &x, &y, w, h);
  *w = std::max(*w, 320);
  *h = std::max(*h, 240);
}

// The title's own words (sdl_window_set_title).
static std::string named = "Tiptoo!";

bool sdl_window_open(int scale_mode, const char **why) {
  if (window) return true;
  scale = scale_mode;
  int w, h;
  initial_size(&w, &h);
  // shown once it carries its icon, so the desktop never sees it without
  window = SDL_CreateWindow(named.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window) {
    *why = SDL_GetError();
    return false;
  }
  show_icon();
  SDL_ShowWindow(window);
  by_hand = -1;
  full_by_hand = false;
  least_size_told = false;
  return true;
}

static void tell_least_size() {
  if (least_size_told || !window || sdl_window_fullscreen()) return;
  SDL_SetWindowMinimumSize(window, 320, 240);
  least_size_told = true;
}

void sdl_window_shown() {
  tell_least_size();
}

void sdl_window_close() {
  if (window) SDL_DestroyWindow(window);
  window = nullptr;
}

bool sdl_window_is_open() {
  return window != nullptr;
}

uint32_t sdl_window_id() {
  return window ? SDL_GetWindowID(window) : 0;
}

static bool fullscreen_by_hand() {
  if (by_hand < 0) by_hand = x11_without_window_manager();
  return by_hand != 0;
}

bool sdl_window_fullscreen() {
  if (window && fullscreen_by_hand()) return full_by_hand;
  return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void sdl_window_toggle_fullscreen() {
  if (!window) return;
  bool on = !sdl_window_fullscreen();
  if (!fullscreen_by_hand()) {
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    tell_least_size();
    return;
  }
  if (on) {
    SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
    SDL_GetWindowSize(window, &windowed.w, &windowed.h);
    SDL_Rect screen{0, 0, windowed.w, windowed.h};
    SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window)), &screen);
    SDL_SetWindowBordered(window, SDL_FALSE);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
  } else {
    SDL_SetWindowBordered(window, SDL_TRUE);
    SDL_SetWindowSize(window, windowed.w, windowed.h);
    SDL_SetWindowPosition(window, windowed.x, windowed.y);
  }
  full_by_hand = on;
  tell_least_size();
}

// The title says how to get the mouse back while the window holds it, and for a few seconds what the
// player was told.
static bool captured_now;
static std::string told;
static int64_t told_until;
static const int64_t told_ns = 6000000000;

static void show_title() {
  std::string title = captured_now ? named + " (Ctrl+F10 releases the mouse)" : named;
  if (!told.empty()) title += " - " + told;
  if (window) SDL_SetWindowTitle(window, title.c_str());
}

void sdl_window_set_title(const char *title) {
  named = title;
  show_title();
}

void sdl_window_show_captured(bool captured) {
  captured_now = captured;
  show_title();
}

void sdl_window_tell(const char *text, int64_t now_ns) {
  told = text;
  told_until = now_ns + told_ns;
  show_title();
}

void sdl_window_title_poll(int64_t now_ns) {
  if (told.empty() || now_ns < told_until) return;
  told.clear();
  show_title();
}

void sdl_window_picture(int pixels_w, int pixels_h, int *x, int *y, int *w, int *h) {
  fit(pixels_w, pixels_h, x, y, w, h);
}

void sdl_window_picture_points(int *w, int *h) {
  int ww, wh, x, y;
  sdl_window_size(&ww, &wh);
  fit(ww, wh, &x, &y, w, h);
}

void sdl_window_size(int *w, int *h) {
  *w = 320, *h = 240;
  if (window) SDL_GetWindowSize(window, w, h);
}
