// The one entry for the desktop's events, and the tap a recording or a replay puts into the PC.
#include "pc/seam.h"
#include "pc/devices.h"
#include "pc/pc.h"

#include <utility>

static const pc_tap *tap;
static bool close_taken, close_requested;

void pc_set_tap(const pc_tap *t) {
  tap = t;
}

void pc_take_close(bool take) {
  close_taken = take;
}

// Reading clears the flag, so several closes between two looks count as one request.
bool pc_close_requested() {
  return std::exchange(close_requested, false);
}

void pc_send(const pc_event &e) {
  if (tap && tap->replay_input) return tap->replay_input(e);
  switch (e.kind) {
  // Motion is pooled in the mouse and comes back through pc_deliver as event_report, so the tap
  // sees the paced reports, not the raw motion.
  case event_motion:
    mouse_host_motion(e.a, e.b);
    break;
  case event_button:
    mouse_host_button(e.a, e.b != 0);
    break;
  case event_close:
    // pc_host_quit does not return, so the request is noted only while the program takes closes.
    if (!close_taken) pc_host_quit(0);
    close_requested = true;
    break;
  default:
    pc_deliver(e);
  }
}

void pc_deliver(const pc_event &e) {
  // The tap gets this copy, cut down to what the devices keep: a key sent as 0x9e is seen as 0x1e.
  pc_event seen = e;
  switch (e.kind) {
  case event_report:
    mouse_take_report(e.a, e.b);
    break;
  case event_buttons:
    // Unchanged buttons return before the tap, so repeats are not seen; the locks do the same.
    if (!mouse_take_buttons(e.a)) return;
    break;
  case event_key:
    seen.a &= 0x7f;
    seen.b = e.b != 0;
    kbd_take_scan(seen.a, e.b != 0);
    break;
  case event_keystroke:
    seen.a = static_cast<unsigned char>(e.a);
    seen.b = static_cast<unsigned char>(e.b);
    kbd_take_keystroke(static_cast<unsigned char>(e.a), static_cast<unsigned char>(e.b));
    break;
  case event_locks:
    seen.a &= 0x70;
    if (!kbd_take_locks(seen.a)) return;
    break;
  default:
    return;
  }
  if (tap && tap->seen) tap->seen(seen);
}

void seam_poll(uint64_t poll) {
  if (tap && tap->poll) tap->poll(poll);
}

uint32_t seam_ticks(uint32_t live) {
  return tap && tap->ticks ? tap->ticks(live) : live;
}

int64_t seam_time(int64_t live) {
  return tap && tap->time ? tap->time(live) : live;
}

bool seam_replay_ticks(uint32_t *count) {
  if (!tap || !tap->replay_ticks) return false;
  *count = tap->replay_ticks();
  return true;
}

void seam_quit(int status) {
  // Goes to the hook directly, because pc_deliver drops event_close.
  if (tap && tap->seen) tap->seen({event_close, status});
}
