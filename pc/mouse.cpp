// The mouse driver of interrupt 33h: motion counters in mickeys, a position in the driver's units of
// mode 13h (x 0 to 639, y 0 to 199) moved by the motion, limits and three buttons.
#include "pc/backend.h"
#include "pc/devices.h"
#include "pc/pc.h"
#include "pc/seam.h"

#include <algorithm>

// The driver's default sensitivity: 8 mickeys move the position 8 units across and 16 mickeys move it
// 8 units down, so in mode 13h two mickeys make one screen pixel either way.
static const int mickeys_per_8_x = 8;
static const int mickeys_per_8_y = 16;

static int16_t motion_x, motion_y;
static int pos_x = 320, pos_y = 100;
static int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
// Mickeys not yet turned into position, so slow motion still moves the position in the end.
static int rest_x, rest_y;
static int buttons;

// In a window the mouse reports its motion to the driver 40 times a second at most, as a serial mouse
// does: motion in between waits in the mouse and comes with the next report, and the motions of one
// poll come together. So a recording holds at most 40 reports a second, whatever the desktop's mouse.
// A script's motion comes at once.
static int64_t report_ns = 0;
static int waiting_x, waiting_y;
bool mouse_waiting;
static int64_t reported_ns = INT64_MIN / 2;
static uint64_t reported_poll = UINT64_MAX;

static int16_t saturate(int v) {
  return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

static void clamp_position() {
  pos_x = std::clamp(pos_x, min_x, max_x);
  pos_y = std::clamp(pos_y, min_y, max_y);
}

// Moves the position by `mickeys`, carrying the remainder; floor division keeps left and right alike.
static int advance(int mickeys, int per_8, int *rest) {
  int total = *rest + mickeys * 8;
  int units = total >= 0 ? total / per_8 : -((-total + per_8 - 1) / per_8);
  *rest = total - units * per_8;
  return units;
}

void mouse_reset() {
  pc_poll();
  motion_x = motion_y = 0;
  rest_x = rest_y = 0;
  min_x = 0, max_x = 639, min_y = 0, max_y = 199;
  pos_x = 320, pos_y = 100;
}

void mouse_power_on() {
  motion_x = motion_y = 0;
  rest_x = rest_y = 0;
  min_x = 0, max_x = 639, min_y = 0, max_y = 199;
  pos_x = 320, pos_y = 100;
  buttons = 0;
  waiting_x = waiting_y = 0;
  mouse_waiting = false;
  reported_ns = INT64_MIN / 2;
  reported_poll = UINT64_MAX;
}

void mouse_showcursor(int) {}

int mouse_disable() {
  return 0x1f;
}

// A report that has waited its time goes at the next poll.
void mouse_report_due() {
  mouse_waiting = waiting_x || waiting_y;
  if (!mouse_waiting) return;
  int64_t now = host().clock_ns();
  if (pc_polls() != reported_poll && now - reported_ns < report_ns) return;
  mouse_waiting = false;
  reported_ns = now;
  reported_poll = pc_polls();
  int dx = waiting_x, dy = waiting_y;
  waiting_x = waiting_y = 0;
  pc_deliver({event_report, dx, dy});
}

void mouse_motion(int16_t *dx, int16_t *dy) {
  pc_poll();
  *dx = motion_x;
  *dy = motion_y;
  motion_x = motion_y = 0;
}

void mouse_status(int16_t *x, int16_t *y, int16_t *b) {
  pc_poll();
  *x = static_cast<int16_t>(pos_x);
  *y = static_cast<int16_t>(pos_y);
  *b = static_cast<int16_t>(buttons);
}

void mouse_setposition(int x, int y) {
  pos_x = x;
  pos_y = y;
  rest_x = rest_y = 0;
  clamp_position();
}

void mouse_sethlimits(int lo, int hi) {
  min_x = std::clamp(std::min(lo, hi), -32768, 32767);
  max_x = std::clamp(std::max(lo, hi), -32768, 32767);
  clamp_position();
}

void mouse_setvlimits(int lo, int hi) {
  min_y = std::clamp(std::min(lo, hi), -32768, 32767);
  max_y = std::clamp(std::max(lo, hi), -32768, 32767);
  clamp_position();
}

void mouse_take_report(int dx, int dy) {
  motion_x = saturate(motion_x + dx);
  motion_y = saturate(motion_y + dy);
  pos_x += advance(dx, mickeys_per_8_x, &rest_x);
  pos_y += advance(dy, mickeys_per_8_y, &rest_y);
  clamp_position();
}

bool mouse_take_buttons(int bits) {
  if (bits == buttons) return false;
  buttons = bits;
  return true;
}

void mouse_host_motion(int dx, int dy) {
  if (!dx && !dy) return;
  // far beyond any real motion, and keeps the sums below from overflowing
  waiting_x = std::clamp(waiting_x + std::clamp(dx, -1000000, 1000000), -1000000, 1000000);
  waiting_y = std::clamp(waiting_y + std::clamp(dy, -1000000, 1000000), -1000000, 1000000);
  mouse_report_due();
}

void mouse_host_button(int button, bool down) {
  if (button < 0 || button > 2) return;
  pc_deliver({event_buttons, down ? buttons | 1 << button : buttons & ~(1 << button)});
}

void pc_host_mouse_reports(int per_second) {
  report_ns = 1000000000 / per_second;
}

int64_t pc_host_ns_to_mouse_report() {
  if (!mouse_waiting) return -1;
  return std::max<int64_t>(0, reported_ns + report_ns - host().clock_ns());
}

void pc_host_mouse_position(int *x, int *y) {
  *x = pos_x;
  *y = pos_y;
}
