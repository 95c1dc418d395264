// The SDL2 backend's window: a 4:3 picture as a CRT showed mode 13h (each pixel 1.2 times as tall as
// wide), at the largest size that fits comfortably on the desktop.
#include "platform/sdl_window.h"

#include <SDL.h>
#include <algorithm>

#include "window_icon.h" // made by the asset compiler from assets/icon/tiptoo.txt

static SDL_Window *window;

// The desktop matches the window to the game's menu entry by its class (X11) or app id (Wayland),
// which are the entry's name, and shows the same icon on it. A class the player set wins.
void sdl_window_name_for_desktop() {
  SDL_setenv("SDL_VIDEO_X11_WMCLASS", TIPTOO_APP_ID, 0);
  SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", TIPTOO_APP_ID, 0);
}

static void show_icon() {
  SDL_Surface *icon =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char *>(window_icon_rgba), window_icon_side,
                                         window_icon_side, 32, window_icon_side * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return; // a window without its icon still plays
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// The largest 4:3 size within nine tenths of the desktop's usable area, so the window and its frame
// stay clear of panels; never below 320 x 240.
static void initial_size(int *w, int *h) {
  SDL_Rect usable{0, 0, 1024, 768};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) SDL_GetDisplayBounds(0, &usable);
  int room_w = usable.w * 9 / 10, room_h = usable.h * 9 / 10;
  int scale_w = std::max(room_w, 320), scale_h = std::max(room_h, 240);
  if (scale_w * 3 > scale_h * 4)
    scale_w = scale_h * 4 / 3;
  else
    scale_h = scale_w * 3 / 4;
  *w = scale_w;
  *h = scale_h;
}

bool sdl_window_open(const char **why) {
  if (window) return true;
  int w, h;
  initial_size(&w, &h);
  // shown once it carries its icon, so the desktop never sees it without
  window = SDL_CreateWindow("Tiptoo!", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (!window) {
    *why = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  show_icon();
  SDL_ShowWindow(window);
  return true;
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

void sdl_window_toggle_fullscreen() {
  if (!window) return;
  bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

static void fit(int ww, int wh, int *x, int *y, int *w, int *h) {
  int pw = ww, ph = ww * 3 / 4;
  if (ph > wh) ph = wh, pw = wh * 4 / 3;
  *w = std::max(pw, 1);
  *h = std::max(ph, 1);
  *x = (ww - *w) / 2;
  *y = (wh - *h) / 2;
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
