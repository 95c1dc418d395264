// The console keyboard: the BIOS key buffer of keystrokes, the DOS read that gives an extended key as
// 0 and then its scan code, port 60h, the shift flags and the typematic setting.
#include "pc/backend.h"
#include "pc/devices.h"
#include "pc/pc.h"

#include <cstring>

// The BIOS buffer has 16 slots and keeps one free, so it holds 15 keystrokes; a key pressed when it is
// full is dropped (the PC beeps), never written over an older one.
static const int slots = 16;
static unsigned char buffer_code[slots], buffer_scan[slots];
static int head, tail;

// The scan code that DOS keeps back after giving 0 for an extended key.
static int pending_scan = -1;

static int port60;
static int shiftflags;
static bool have_last;
static unsigned char last_code, last_scan;
static int typematic_rate = 11, typematic_delay = 1; // the BIOS defaults: 10.9 a second after 500 ms

static void buffer_key(unsigned char code, unsigned char scan) {
  last_code = code;
  last_scan = scan;
  have_last = true;
  int next = (tail + 1) % slots;
  if (next == head) return;
  buffer_code[tail] = code;
  buffer_scan[tail] = scan;
  tail = next;
}

void kbd_take_keystroke(unsigned char code, unsigned char scan) {
  buffer_key(code, scan);
}

// Shift, Ctrl and Alt are held; the locks and Insert change on each press.
void kbd_take_scan(int scan, bool down) {
  scan &= 0x7f;
  port60 = down ? scan : scan | 0x80;
  int held = scan == 0x36 ? 0x01 : scan == 0x2a ? 0x02 : scan == 0x1d ? 0x04 : scan == 0x38 ? 0x08 : 0;
  int toggled = scan == 0x46 ? 0x10 : scan == 0x45 ? 0x20 : scan == 0x3a ? 0x40 : scan == 0x52 ? 0x80 : 0;
  if (held) shiftflags = down ? shiftflags | held : shiftflags & ~held;
  if (toggled && down) shiftflags ^= toggled;
}

bool kbd_take_locks(int flags) {
  int now = (shiftflags & ~0x70) | (flags & 0x70);
  if (now == shiftflags) return false;
  shiftflags = now;
  return true;
}

void pc_host_typematic(int *delay_ms, int *rate_x10) {
  *delay_ms = 250 * (typematic_delay + 1);
  // rate 0 is 30 a second, 31 is 2 a second; the PC's table follows (8 + A) * 2^B / 240 seconds
  int a = typematic_rate & 7, b = typematic_rate >> 3;
  *rate_x10 = 2400 / ((8 + a) << b);
}

void kbd_power_on() {
  head = tail = 0;
  pending_scan = -1;
  port60 = shiftflags = 0;
  have_last = false;
  typematic_rate = 11, typematic_delay = 1;
}

int kbd_hit() {
  pc_poll();
  return pending_scan >= 0 || head != tail;
}

int kbd_read() {
  while (!kbd_hit()) {
  }
  if (pending_scan >= 0) {
    int scan = pending_scan;
    pending_scan = -1;
    return scan;
  }
  int code = buffer_code[head], scan = buffer_scan[head];
  head = (head + 1) % slots;
  // DOS gives an extended key as 0 and keeps its scan code back for the next read.
  if (code == 0) {
    pending_scan = scan;
    return 0;
  }
  return code;
}

void kbd_reprocess() {
  pc_poll();
  if ((port60 & 0x80) == 0 && have_last && port60 == (last_scan & 0x7f))
    buffer_key(last_code, last_scan); // the program's own doing: a replay does it again itself
}

int kbd_shiftflags() {
  pc_poll();
  return shiftflags;
}

int kbd_port60() {
  pc_poll();
  return port60;
}

void kbd_settypematic(int rate, int delay) {
  typematic_rate = rate & 31;
  typematic_delay = delay & 3;
}

unsigned char pc_host_scan_of_char(unsigned char c) {
  static const char *rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const char *shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static const unsigned char first[] = {0x02, 0x10, 0x1e, 0x2b};
  if (c == ' ') return 0x39;
  if (c == 13) return 0x1c;
  if (c == 27) return 0x01;
  if (c == 9) return 0x0f;
  if (c == 8) return 0x0e;
  if (c >= 1 && c <= 26) return pc_host_scan_of_char(static_cast<unsigned char>('a' + c - 1));
  for (int r = 0; r < 4; r++) {
    const char *p = c ? std::strchr(rows[r], c) : nullptr;
    const char *q = c ? std::strchr(shifted[r], c) : nullptr;
    if (p) return static_cast<unsigned char>(first[r] + (p - rows[r]));
    if (q) return static_cast<unsigned char>(first[r] + (q - shifted[r]));
  }
  return 0;
}
