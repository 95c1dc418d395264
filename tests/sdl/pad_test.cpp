// A gamepad as SDL delivers it, plugged in while the game runs: SDL's own virtual gamepad, so that the
// buttons, the d-pad and the stick reach the PC as the README says, with no hardware and no display;
// and read no more often than it needs, so an idle window stays idle with a gamepad plugged in.
#include "pc/backend.h"
#include "pc/pc.h"
#include "sdl/pad.h"
#include "sdl/steer.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

const int64_t ms = 1000000;

// The host's poll, as it reads the pads: `now` moves on by more than their few milliseconds.
int64_t now = 0;
void poll() {
  sdl_pad_poll(now += 5 * ms);
}

std::vector<int> keys_waiting() {
  std::vector<int> codes;
  while (kbd_hit()) codes.push_back(kbd_read());
  return codes;
}

int buttons() {
  int16_t x, y, b;
  mouse_status(&x, &y, &b);
  return b;
}

TEST(gamepad, buttons_stick_and_dpad_reach_the_game_as_the_readme_says) {
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1"); // no window to have the focus
  sdl_pad_set(15, 240);
  sdl_pad_open(0);
  ASSERT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << SDL_GetError();
  keys_waiting();
  mouse_reset();

  // plugged in once the game runs
  int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(device, 0) << SDL_GetError();
  poll();
  SDL_Joystick *pad = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
  ASSERT_NE(pad, nullptr) << "the gamepad plugged in was not taken";

  const struct {
    int button;
    std::vector<int> keys; // what the console keyboard gives
    int mouse;             // the mouse driver's buttons while it is held
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, {}, 1},
      {SDL_CONTROLLER_BUTTON_START, {'p'}, 0},
      {SDL_CONTROLLER_BUTTON_BACK, {27}, 0},
      {SDL_CONTROLLER_BUTTON_Y, {'y'}, 0},
      {SDL_CONTROLLER_BUTTON_B, {'n'}, 0},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, {0, 75}, 0},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, {0, 77}, 0},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, {0, 72}, 1}, // Up is the mouse button too, as on the keyboard
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, {0, 80}, 0},
      {SDL_CONTROLLER_BUTTON_X, {}, 0},
  };
  for (const auto &c : cases) {
    SDL_JoystickSetVirtualButton(pad, c.button, 1);
    poll();
    EXPECT_EQ(buttons(), c.mouse) << "button " << c.button;
    EXPECT_EQ(sdl_pad_next(now), 4 * ms) << "a button held is read often";
    SDL_JoystickSetVirtualButton(pad, c.button, 0);
    poll();
    EXPECT_EQ(buttons(), 0) << "button " << c.button << " released";
    EXPECT_EQ(keys_waiting(), c.keys) << "button " << c.button;
  }

  // the d-pad steers like the arrow keys: held right, the pad goes right
  int16_t dx, dy;
  mouse_motion(&dx, &dy);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
  poll();
  sdl_steer_poll(now += 500 * ms);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0);
  poll();
  mouse_motion(&dx, &dy);
  EXPECT_GT(dx, 50);
  EXPECT_EQ(dy, 0);
  keys_waiting();

  // the stick: all the way at key_speed a second, in proportion between, nothing in the dead zone
  const struct {
    int x, y, dx, dy;
  } sticks[] = {
      {32767, 0, 240, 0}, {-32768, 0, -240, 0}, {0, 32767, 0, 240}, {3000, -3000, 0, 0}, {18842, 0, 120, 0}};
  for (const auto &s : sticks) {
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(s.x));
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(s.y));
    poll();
    mouse_motion(&dx, &dy);
    for (int i = 0; i < 250; i++) sdl_pad_poll(now += 4 * ms); // a second, read as often as the host does
    mouse_motion(&dx, &dy);
    EXPECT_NEAR(dx, s.dx, 2) << s.x << " " << s.y;
    EXPECT_NEAR(dy, s.dy, 2) << s.x << " " << s.y;
    // a pushed stick is read often, a resting pad a few times a tick
    EXPECT_EQ(sdl_pad_next(now), s.dx || s.dy ? 4 * ms : 30 * ms) << s.x << " " << s.y;
  }

  // pulled out with A held: the button lets go
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, 1);
  poll();
  EXPECT_EQ(buttons(), 1);
  SDL_JoystickDetachVirtual(device);
  poll();
  EXPECT_EQ(buttons(), 0);
  EXPECT_EQ(sdl_pad_next(now), -1) << "no pad, no reading";
  sdl_pad_close();
}

} // namespace
