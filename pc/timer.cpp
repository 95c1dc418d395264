// The BIOS tick count and timer channel 0, counted from the host's monotonic clock; the delay and
// the calendar time.
#include "pc/backend.h"
#include "pc/devices.h"
#include "pc/pc.h"
#include "pc/seam.h"

static const int64_t pit_hz = 1193180;
static const int64_t ns_per_s = 1000000000;

// Ticks counted before the divisor last changed, and when that was; the count since then follows
// from the clock, so a change of rate never makes the count jump or run back.
static uint32_t ticks_before;
static int64_t since_ns;
static int64_t divisor = 65536;
static bool started;

static int64_t now_ns() {
  int64_t now = host().clock_ns();
  if (!started) {
    since_ns = now;
    started = true;
  }
  return now;
}

static uint32_t count_at(int64_t now) {
  // elapsed * 1,193,180 / divisor / 1e9 without overflow for runs of many years
  int64_t elapsed = now - since_ns;
  int64_t whole = elapsed / ns_per_s, part = elapsed % ns_per_s;
  int64_t pulses = whole * pit_hz + part * pit_hz / ns_per_s;
  return ticks_before + static_cast<uint32_t>(pulses / divisor);
}

// The first instant at which the count reaches `tick` (a tick after the last change of rate).
static int64_t first_ns(uint32_t tick) {
  int64_t pulses = static_cast<int64_t>(tick - ticks_before) * divisor;
  int64_t at = since_ns + pulses / pit_hz * ns_per_s + ((pulses % pit_hz) * ns_per_s + pit_hz - 1) / pit_hz;
  while (count_at(at) < tick) at++;
  return at;
}

// The count holds from `held_from` until just before `held_until`; the program asks for it many
// times in each tick, and working it out anew each time was a third of a waiting headless run.
static int64_t held_from = 1, held_until = 0;
static uint32_t held_count;

static uint32_t ticks_at(int64_t now) {
  if (now >= held_from && now < held_until) return held_count;
  held_count = count_at(now);
  held_from = now;
  held_until = first_ns(held_count + 1);
  return held_count;
}

uint32_t bios_ticks() {
  pc_poll();
  uint32_t live = ticks_at(now_ns());
  return seam_ticks(live);
}

uint32_t bios_ticks_unpolled() {
  return seam_ticks(ticks_at(now_ns()));
}

// In a replay the backends see the replay's count, so that they wait for the ticks it gives.
uint32_t pc_host_ticks() {
  uint32_t count;
  return seam_replay_ticks(&count) ? count : ticks_at(now_ns());
}

uint32_t pc_live_ticks() {
  return ticks_at(now_ns());
}

// In a replay the count moves with the recording, so no instant is known.
int64_t pc_host_ticks_hold_until() {
  uint32_t count;
  return seam_replay_ticks(&count) ? 0 : held_until;
}

int64_t pc_host_ns_to_tick(uint32_t tick) {
  int64_t now = now_ns();
  uint32_t current = ticks_at(now);
  if (static_cast<int32_t>(tick - current) <= 0) return 0;
  return first_ns(tick) - now;
}

void pit_setdivisor(uint16_t value) {
  int64_t now = now_ns();
  ticks_before = ticks_at(now);
  // The new rate counts from now: the part of the current tick already gone is dropped, so the count
  // neither jumps nor runs back.
  since_ns = now;
  divisor = value == 0 ? 65536 : value;
  held_from = 1, held_until = 0;
}

int64_t dos_time() {
  pc_poll();
  return seam_time(host().calendar_time());
}

void pc_delay(int ms) {
  pc_poll();
  if (ms > 0) host().wait_ns(static_cast<int64_t>(ms) * 1000000);
  pc_poll();
}
