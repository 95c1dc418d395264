// The SDL2 backend's gamepads.
#include "platform/sdl_pad.h"
#include "platform/host.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_steer.h"
#include "platform/steer.h"

#include <SDL.h>

// How often a pushed stick is read: often enough that the pad moves smoothly.
static const int64_t stick_ns = 4000000;

// A null slot is free. Pads beyond the fourth are ignored until a slot is cleared.
static SDL_GameController *pads[4];
// Carried from poll to poll by steer_stick_mickeys, one pair for each slot of `pads`, and zeroed
// when a pad takes the slot.
static long long rest_x[4], rest_y[4];
static int64_t last_poll_ns;
static int dead_zone = 15, speed = 240;
static bool pushed;
static int held; // a bit for each button down, on any pad

void sdl_pad_set(int zone, int key_speed) {
  dead_zone = zone;
  speed = key_speed;
}

static void add(int device) {
  if (!SDL_IsGameController(device)) return;
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device);
  // The same pad can arrive twice, from the loop in sdl_pad_open and from SDL's own added event.
  // The device index may shift as pads come and go, so the instance id is what identifies it.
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
  // If SDL cannot start its controllers the program simply goes on without pads.
  if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
  for (int d = 0; d < SDL_NumJoysticks(); d++) add(d);
  // The first poll then measures its time from here and not from zero, which would make one huge
  // step.
  last_poll_ns = now_ns;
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
  pc_host_key_scan(scan, down);
  if (down) pc_host_keystroke(code, static_cast<unsigned char>(scan));
}

static void button(int b, bool down, int64_t now_ns) {
  // Reports that change nothing are dropped. As the bits are shared, with A down on two pads the
  // second press does nothing and the first release lets go.
  if (b < 0 || b >= SDL_CONTROLLER_BUTTON_MAX || down == ((held >> b & 1) != 0)) return;
  // Flipping the bit is enough, since the test above has shown that the state differs.
  held ^= 1 << b;
  switch (b) {
  case SDL_CONTROLLER_BUTTON_A:
    pc_host_mouse_button(0, down);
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

bool sdl_pad_event(const SDL_Event &e, int64_t now_ns) {
  switch (e.type) {
  case SDL_CONTROLLERDEVICEADDED:
    // For an added pad `which` is a device index, but for a removed one it is an instance id,
    // hence the search below.
    add(e.cdevice.which);
    return true;
  case SDL_CONTROLLERDEVICEREMOVED:
    for (SDL_GameController *&p : pads)
      if (p && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(p)) == e.cdevice.which) {
        SDL_GameControllerClose(p), p = nullptr;
        sdl_pad_release_all(); // a pad pulled out while a button was down lets go of it
      }
    return true;
  case SDL_CONTROLLERBUTTONDOWN:
  case SDL_CONTROLLERBUTTONUP:
    button(e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN, now_ns);
    return true;
  case SDL_CONTROLLERAXISMOTION:
    return true; // the sticks are read at each poll
  default:
    return false;
  }
}

void sdl_pad_poll(int64_t now_ns) {
  // The time since the last poll goes into the stick's motion, so uneven polling need not change
  // its speed.
  int64_t ns = now_ns - last_poll_ns;
  last_poll_ns = now_ns;
  int dx = 0, dy = 0;
  pushed = false;
  for (int i = 0; i < 4; i++) {
    if (!pads[i]) continue;
    int x = SDL_GameControllerGetAxis(pads[i], SDL_CONTROLLER_AXIS_LEFTX);
    int y = SDL_GameControllerGetAxis(pads[i], SDL_CONTROLLER_AXIS_LEFTY);
    int mx = steer_stick_mickeys(x, dead_zone, speed, ns, &rest_x[i]);
    int my = steer_stick_mickeys(y, dead_zone, speed, ns, &rest_y[i]);
    // A nonzero rest counts as well, so a push too slight to give a whole step this time still
    // makes sdl_pad_next ask for an early poll.
    pushed = pushed || rest_x[i] || rest_y[i] || mx || my;
    dx += mx, dy += my;
  }
  // All pads move one mouse, so opposite pushes cancel: 5 and -5 report nothing.
  if (dx || dy) pc_host_mouse_motion(dx, dy);
}

// The wait in nanoseconds until the sticks want reading again, or -1 when the last poll found none
// pushed.
int64_t sdl_pad_next() {
  return pushed ? stick_ns : -1;
}

// Works from the held bits alone, so it needs no open pad. With no clock passed in, the releases
// carry the time of the last poll.
void sdl_pad_release_all() {
  for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; b++)
    if (held & 1 << b) button(b, false, last_poll_ns);
}
