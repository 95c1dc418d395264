// The SDL2 backend's keyboard steering.
#include "sdl/steer.h"
#include "pc/backend.h"
#include "host/steer.h"

#include <SDL.h>

static int speed = 240;
// For Left and Right: when the key went down (-1: up), and how far its motion has been given.
static int64_t down_at[2] = {-1, -1}, given_to[2];
static int buttons_held; // a bit for each key that is the mouse button

void sdl_steer_set_speed(int key_speed) {
  speed = key_speed;
}

static int button_bit(int sc) {
  switch (sc) {
  case SDL_SCANCODE_UP:
    return 1;
  case SDL_SCANCODE_LCTRL:
    return 4;
  case SDL_SCANCODE_RCTRL:
    return 8;
  default:
    return 0;
  }
}

void sdl_steer_key(int sc, bool down, int64_t now_ns) {
  if (int bit = button_bit(sc)) {
    bool was = buttons_held != 0;
    buttons_held = down ? buttons_held | bit : buttons_held & ~bit;
    if (was != (buttons_held != 0)) pc_send({event_button, 0, down});
    return;
  }
  int side = sc == SDL_SCANCODE_LEFT ? 0 : sc == SDL_SCANCODE_RIGHT ? 1 : -1;
  if (side < 0 || down == (down_at[side] >= 0)) return;
  if (!down) sdl_steer_poll(now_ns); // the motion up to the release
  down_at[side] = down ? now_ns : -1;
  given_to[side] = 0;
}

void sdl_steer_poll(int64_t now_ns) {
  int dx = 0;
  for (int side = 0; side < 2; side++) {
    if (down_at[side] < 0) continue;
    int64_t held = now_ns - down_at[side];
    int m = steer_key_mickeys(given_to[side], held, speed);
    given_to[side] = held;
    dx += side ? m : -m;
  }
  if (dx) pc_send({event_motion, dx, 0});
}

int64_t sdl_steer_next(int64_t now_ns) {
  int64_t next = -1;
  for (int side = 0; side < 2; side++) {
    if (down_at[side] < 0) continue;
    int64_t held = now_ns - down_at[side];
    int64_t ns = steer_key_next(held, speed);
    if (next < 0 || ns < next) next = ns;
  }
  return next;
}

void sdl_steer_release_all() {
  down_at[0] = down_at[1] = -1;
  if (buttons_held) pc_send({event_button, 0, false});
  buttons_held = 0;
}
