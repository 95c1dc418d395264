// The SDL2 backend's mouse. While the window has focus the mouse belongs to the game (relative mode,
// desktop pointer hidden); focus loss gives it back, and the click that takes it again is the
// player's way back in, not a click of the game.
#include "sdl/mouse.h"
#include "pc/backend.h"
#include "host/motion.h"
#include "sdl/window.h"

#include <SDL.h>

static int speed_x = 100, speed_y = 100;
static bool captured;
static int swallowed; // buttons whose release belongs to the capturing click (bit per SDL button)
static long long rest_x, rest_y;
// Set once focus loss has given the mouse back to the desktop: from then on only a click takes it.
static bool given_back;

void sdl_mouse_set_speed(int x_percent, int y_percent) {
  speed_x = x_percent;
  speed_y = y_percent;
}

static void capture(bool on) {
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  captured = on;
  sdl_window_show_captured(on);
  rest_x = rest_y = 0;
  if (!on) {
    swallowed = 0;
    for (int b = 0; b < 3; b++) pc_send({event_button, b, false});
  }
}

void sdl_mouse_opened() {
  given_back = false;
  SDL_Window *w = SDL_GetWindowFromID(sdl_window_id());
  capture(w && (SDL_GetWindowFlags(w) & SDL_WINDOW_INPUT_FOCUS));
}

// The first focus of a new window takes the mouse at once; after the player has gone elsewhere, the
// mouse stays theirs until they click in the window.
void sdl_mouse_focus(bool gained) {
  if (gained && !captured && !given_back) capture(true);
  if (!gained && captured) {
    capture(false);
    given_back = true;
  }
}

// Ctrl+F10: the mouse is the desktop's until a click in the window takes it again.
void sdl_mouse_release() {
  if (!captured) return;
  capture(false);
  given_back = true;
}

void sdl_mouse_motion(int xrel, int yrel) {
  if (!captured) return;
  int w, h;
  sdl_window_picture_points(&w, &h);
  pc_send({event_motion, motion_mickeys(xrel, 320, w, speed_x, &rest_x),
                       motion_mickeys(yrel, 200, h, speed_y, &rest_y)});
}

void sdl_mouse_button(int sdl_button, bool down) {
  int bit = sdl_button >= 1 && sdl_button <= 3 ? 1 << sdl_button : 0;
  if (!bit) return;
  if (!captured) {
    if (down) {
      capture(true);
      swallowed |= bit;
    }
    return;
  }
  if (!down && (swallowed & bit)) {
    swallowed &= ~bit;
    return;
  }
  int button = sdl_button == 1 ? 0 : sdl_button == 3 ? 1 : 2;
  pc_send({event_button, button, down});
}
