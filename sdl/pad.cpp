// The SDL2 backend's gamepads.
#include "sdl/pad.h"
#include "pc/backend.h"
#include "sdl/keys.h"
#include "sdl/steer.h"
#include "host/steer.h"

#include <SDL.h>
#include <algorithm>

// The pads are read, not listened to: while any joystick is present SDL's wait for events would
// otherwise wake every millisecond, and an idle or paused window would cost CPU. They are read every
// few milliseconds while a stick is pushed or a button held, and a few times a tick otherwise.
static const int64_t busy_ns = 4000000, idle_ns = 30000000;

static SDL_GameController *pads[4];
static long long rest_x[4], rest_y[4];
static int64_t last_look_ns;
static int dead_zone = 15, speed = 240;
static int joysticks_seen;
static bool pushed;
static int held; // a bit for each button down, on any pad

void sdl_pad_set(int zone, int key_speed) {
  dead_zone = zone;
  speed = key_speed;
}

static void add(int device) {
  if (!SDL_IsGameController(device)) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
  for (SDL_GameController *p : pads)
    if (p && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == id) return;
  for (int i = 0; i < 4; i++)
    if (!pads[i]) {
      pads[i] = SDL_GameControllerOpen(device);
      rest_x[i] = rest_y[i] = 0;
      return;
    }
}

void sdl_pad_open(int64_t now_ns) {
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  for (Uint32 type = SDL_JOYAXISMOTION; type < SDL_JOYAXISMOTION + 0x100; type++)
    SDL_EventState(type, SDL_IGNORE);
  joysticks_seen = -1;
  last_look_ns = now_ns - busy_ns;
}

void sdl_pad_close() {
  sdl_pad_release_all();
  for (SDL_GameController *&p : pads)
    if (p) SDL_GameControllerClose(p), p = nullptr;
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The d-pad as the arrow keys, through the same ways as the keyboard's.
static void arrow(int sc, int sym, bool down, int64_t now_ns) {
  sdl_keys_key(sc, sym, 0, down, false, now_ns);
  sdl_steer_key(sc, down, now_ns);
}

// A key the game reads as a character: its press, stroke and release.
static void letter(unsigned char code, int scan, bool down) {
  pc_send({event_key, scan, down});
  if (down) pc_send({event_keystroke, code, static_cast<unsigned char>(scan)});
}

static void button(int b, bool down, int64_t now_ns) {
  if (b < 0 || b >= SDL_CONTROLLER_BUTTON_MAX || down == ((held >> b & 1) != 0)) return;
  held ^= 1 << b;
  switch (b) {
  case SDL_CONTROLLER_BUTTON_A:
    pc_send({event_button, 0, down});
    break;
  case SDL_CONTROLLER_BUTTON_START:
    letter('p', 0x19, down);
    break;
  case SDL_CONTROLLER_BUTTON_BACK:
    letter(27, 0x01, down);
    break;
  case SDL_CONTROLLER_BUTTON_Y:
    letter('y', 0x15, down);
    break;
  case SDL_CONTROLLER_BUTTON_B:
    letter('n', 0x31, down);
    break;
  case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    arrow(SDL_SCANCODE_LEFT, SDLK_LEFT, down, now_ns);
    break;
  case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    arrow(SDL_SCANCODE_RIGHT, SDLK_RIGHT, down, now_ns);
    break;
  case SDL_CONTROLLER_BUTTON_DPAD_UP:
    arrow(SDL_SCANCODE_UP, SDLK_UP, down, now_ns);
    break;
  case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    arrow(SDL_SCANCODE_DOWN, SDLK_DOWN, down, now_ns);
    break;
  default:
    break;
  }
}

void sdl_pad_poll(int64_t now_ns) {
  int64_t ns = now_ns - last_look_ns;
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) || ns < busy_ns) return;
  last_look_ns = now_ns;
  SDL_GameControllerUpdate();
  // pulled out, plugged in
  for (SDL_GameController *&p : pads)
    if (p && !SDL_GameControllerGetAttached(p)) SDL_GameControllerClose(p), p = nullptr;
  if (SDL_NumJoysticks() != joysticks_seen) {
    joysticks_seen = SDL_NumJoysticks();
    for (int d = 0; d < joysticks_seen; d++) add(d);
  }
  int down = 0, dx = 0, dy = 0;
  pushed = false;
  for (int i = 0; i < 4; i++) {
    if (!pads[i]) continue;
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
      if (SDL_GameControllerGetButton(pads[i], static_cast<SDL_GameControllerButton>(b))) down |= 1 << b;
    int x = SDL_GameControllerGetAxis(pads[i], SDL_CONTROLLER_AXIS_LEFTX);
    int y = SDL_GameControllerGetAxis(pads[i], SDL_CONTROLLER_AXIS_LEFTY);
    int mx = steer_stick_mickeys(x, dead_zone, speed, ns, &rest_x[i]);
    int my = steer_stick_mickeys(y, dead_zone, speed, ns, &rest_y[i]);
    pushed = pushed || rest_x[i] || rest_y[i] || mx || my;
    dx += mx, dy += my;
  }
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
    if ((down ^ held) >> b & 1) button(b, (down >> b & 1) != 0, now_ns);
  if (dx || dy) pc_send({event_motion, dx, dy});
}

int64_t sdl_pad_next(int64_t now_ns) {
  bool any = false;
  for (SDL_GameController *p : pads) any = any || p;
  if (!any) return -1;
  return std::max<int64_t>(0, last_look_ns + (pushed || held ? busy_ns : idle_ns) - now_ns);
}

void sdl_pad_release_all() {
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
    if (held & 1 << b) button(b, false, last_look_ns);
}
