// The SDL2 backend's keyboard. Printable keys come as SDL's text events, so they are the characters
// of the user's layout; Enter, Esc, Tab, Backspace, the cursor and function keys, Ctrl+letter and
// Alt+letter come from key events, and the text events they may also cause are dropped so that no
// key arrives twice.
#include "sdl/keys.h"
#include "host/keys.h"
#include "pc/backend.h"

#include <SDL.h>

// Set while a key event has produced the keystroke for a Ctrl or Alt combination.
static bool text_taken;
// The keys held down, by PC scan code, so that focus loss can let go of them.
static bool held[128];
// The key that went down last: typed text is that key's, whatever the layout puts on it.
static int last_down_scan;

// The PC scan code (set 1) of an SDL scancode, for port 60h and the extended keys; 0 for none.
static int pc_scan(int sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
    static const unsigned char letters[26] = {0x1e, 0x30, 0x2e, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                              0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                              0x1f, 0x14, 0x16, 0x2f, 0x11, 0x2d, 0x15, 0x2c};
    return letters[sc - SDL_SCANCODE_A];
  }
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0) return 0x02 + (sc - SDL_SCANCODE_1);
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) return 0x3b + (sc - SDL_SCANCODE_F1);
  static const struct {
    int sdl, pc;
  } table[] = {{SDL_SCANCODE_RETURN, 0x1c},       {SDL_SCANCODE_ESCAPE, 0x01},
               {SDL_SCANCODE_BACKSPACE, 0x0e},    {SDL_SCANCODE_TAB, 0x0f},
               {SDL_SCANCODE_SPACE, 0x39},        {SDL_SCANCODE_MINUS, 0x0c},
               {SDL_SCANCODE_EQUALS, 0x0d},       {SDL_SCANCODE_LEFTBRACKET, 0x1a},
               {SDL_SCANCODE_RIGHTBRACKET, 0x1b}, {SDL_SCANCODE_BACKSLASH, 0x2b},
               {SDL_SCANCODE_SEMICOLON, 0x27},    {SDL_SCANCODE_APOSTROPHE, 0x28},
               {SDL_SCANCODE_GRAVE, 0x29},        {SDL_SCANCODE_COMMA, 0x33},
               {SDL_SCANCODE_PERIOD, 0x34},       {SDL_SCANCODE_SLASH, 0x35},
               {SDL_SCANCODE_CAPSLOCK, 0x3a},     {SDL_SCANCODE_F11, 0x57},
               {SDL_SCANCODE_F12, 0x58},          {SDL_SCANCODE_SCROLLLOCK, 0x46},
               {SDL_SCANCODE_NUMLOCKCLEAR, 0x45}, {SDL_SCANCODE_INSERT, 0x52},
               {SDL_SCANCODE_HOME, 0x47},         {SDL_SCANCODE_PAGEUP, 0x49},
               {SDL_SCANCODE_DELETE, 0x53},       {SDL_SCANCODE_END, 0x4f},
               {SDL_SCANCODE_PAGEDOWN, 0x51},     {SDL_SCANCODE_RIGHT, 0x4d},
               {SDL_SCANCODE_LEFT, 0x4b},         {SDL_SCANCODE_DOWN, 0x50},
               {SDL_SCANCODE_UP, 0x48},           {SDL_SCANCODE_KP_ENTER, 0x1c},
               {SDL_SCANCODE_LCTRL, 0x1d},        {SDL_SCANCODE_RCTRL, 0x1d},
               {SDL_SCANCODE_LSHIFT, 0x2a},       {SDL_SCANCODE_RSHIFT, 0x36},
               {SDL_SCANCODE_LALT, 0x38},         {SDL_SCANCODE_RALT, 0x38},
               {SDL_SCANCODE_KP_7, 0x47},         {SDL_SCANCODE_KP_8, 0x48},
               {SDL_SCANCODE_KP_9, 0x49},         {SDL_SCANCODE_KP_MINUS, 0x4a},
               {SDL_SCANCODE_KP_4, 0x4b},         {SDL_SCANCODE_KP_5, 0x4c},
               {SDL_SCANCODE_KP_6, 0x4d},         {SDL_SCANCODE_KP_PLUS, 0x4e},
               {SDL_SCANCODE_KP_1, 0x4f},         {SDL_SCANCODE_KP_2, 0x50},
               {SDL_SCANCODE_KP_3, 0x51},         {SDL_SCANCODE_KP_0, 0x52},
               {SDL_SCANCODE_KP_PERIOD, 0x53},    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
               {SDL_SCANCODE_KP_DIVIDE, 0x35},    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}};
  for (const auto &t : table)
    if (t.sdl == sc) return t.pc;
  return 0;
}

// The keystroke a key event gives by itself, or false when it gives none (printable keys arrive as
// text). Cursor keys and the grey keys give 0 and their scan code, as the BIOS does.
static bool keystroke_of(int sc, int key, int mods, int scan, unsigned char *code, unsigned char *out_scan) {
  bool ctrl = mods & KMOD_CTRL, alt = mods & KMOD_LALT;
  *out_scan = static_cast<unsigned char>(scan);
  switch (sc) {
  case SDL_SCANCODE_RETURN:
  case SDL_SCANCODE_KP_ENTER:
    *code = ctrl ? 10 : 13;
    return !alt;
  case SDL_SCANCODE_ESCAPE:
    *code = 27;
    return true;
  case SDL_SCANCODE_BACKSPACE:
    *code = ctrl ? 127 : 8;
    return true;
  case SDL_SCANCODE_TAB:
    if (mods & KMOD_SHIFT) return *code = 0, true; // Shift+Tab: 0, 15
    *code = 9;
    return true;
  default:
    break;
  }
  if ((sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) ||
      (sc >= SDL_SCANCODE_INSERT && sc <= SDL_SCANCODE_UP)) {
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10) {
      // Shift, Ctrl and Alt move the function keys to 84, 94 and 104 onwards, as the BIOS has them
      int f = sc - SDL_SCANCODE_F1;
      *out_scan = static_cast<unsigned char>(alt                   ? 104 + f
                                             : ctrl                ? 94 + f
                                             : (mods & KMOD_SHIFT) ? 84 + f
                                                                   : 59 + f);
    }
    *code = 0;
    return true;
  }
  // the keypad without Num Lock is a second set of cursor keys; with it, its digits come as text
  if (((sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) || sc == SDL_SCANCODE_KP_PERIOD) &&
      !(mods & KMOD_NUM))
    return *code = 0, true;
  if (sc == SDL_SCANCODE_F11 || sc == SDL_SCANCODE_F12) {
    *code = 0;
    *out_scan = static_cast<unsigned char>(sc == SDL_SCANCODE_F11 ? 0x85 : 0x86);
    return true;
  }
  // Ctrl+letter gives 1 to 26 and Alt+letter 0 and the letter's scan code; both follow the letter of
  // the user's layout. AltGr (right Alt) is left to type its characters.
  if (key >= 'a' && key <= 'z' && (ctrl || alt)) {
    unsigned char letter_scan = pc_host_scan_of_char(static_cast<unsigned char>(key));
    if (alt && !ctrl) return *code = 0, *out_scan = letter_scan, true;
    if (ctrl && !(mods & KMOD_ALT))
      return *code = static_cast<unsigned char>(key - 'a' + 1), *out_scan = letter_scan, true;
  }
  if (alt && !ctrl && key >= '0' && key <= '9') {
    *code = 0;
    *out_scan = static_cast<unsigned char>(key == '0' ? 129 : 119 + (key - '0'));
    return true;
  }
  return false;
}

// The typematic: the keyboard, not the desktop, repeats the last key pressed while it is held, at the
// rate and after the delay the program set (the BIOS's 500 ms and 10.9 a second unless it changed them).
static struct {
  int scan;        // 0: nothing repeats
  bool has_stroke; // the key gives a keystroke to repeat (a text key once its text came)
  unsigned char code, kscan;
  int64_t next_ns;
} typematic;
// Set by the host's own repeat of a key: the text it brings with it is dropped too.
static bool drop_text;

static void start_typematic(int scan, int64_t now_ns) {
  int delay_ms, rate_x10;
  pc_host_typematic(&delay_ms, &rate_x10);
  typematic = {scan, false, 0, 0, now_ns + static_cast<int64_t>(delay_ms) * 1000000};
}

bool sdl_keys_key(int sc, int key, int mods, bool down, bool repeat, int64_t now_ns) {
  int scan = pc_scan(sc);
  // Alt+Enter belongs to the window: it toggles fullscreen and the game never sees the Enter.
  if ((sc == SDL_SCANCODE_RETURN || sc == SDL_SCANCODE_KP_ENTER) && (mods & KMOD_ALT)) return true;
  if (repeat) {
    drop_text = true;
    return false;
  }
  drop_text = false;
  if (scan) pc_send({event_key, scan, down}), held[scan & 0x7f] = down;
  if (!down) {
    text_taken = false;
    if (scan && scan == typematic.scan) typematic.scan = 0;
    return false;
  }
  last_down_scan = scan;
  start_typematic(scan, now_ns);
  unsigned char code, out_scan;
  bool stroke = keystroke_of(sc, key, mods, scan, &code, &out_scan);
  if (stroke) {
    pc_send({event_keystroke, code, out_scan});
    typematic.has_stroke = true, typematic.code = code, typematic.kscan = out_scan;
  }
  text_taken = stroke && (mods & (KMOD_CTRL | KMOD_LALT)) != 0;
  return false;
}

bool sdl_keys_repeat(int64_t now_ns) {
  if (!typematic.scan || !typematic.has_stroke || now_ns < typematic.next_ns) return false;
  host_key_repeat(typematic.scan, typematic.code, typematic.kscan, now_ns, &typematic.next_ns);
  return true;
}

int64_t sdl_keys_next_repeat(int64_t now_ns) {
  if (!typematic.scan || !typematic.has_stroke) return -1;
  return typematic.next_ns > now_ns ? typematic.next_ns - now_ns : 0;
}

void sdl_keys_release_all() {
  for (int scan = 0; scan < 128; scan++)
    if (held[scan]) pc_send({event_key, scan, false}), held[scan] = false;
  text_taken = false;
  typematic.scan = 0;
}

unsigned char sdl_keys_cp437(unsigned int u) {
  if (u >= 32 && u < 127) return static_cast<unsigned char>(u);
  static const unsigned short upper[128] =
      {
          0xc7,   0xfc,  0xe9,   0xe2,   0xe4,   0xe0,   0xe5,   0xe7,   0xea,   0xeb,   0xe8,
          0xef,   0xee,  0xec,   0xc4,   0xc5,   0xc9,   0xe6,   0xc6,   0xf4,   0xf6,   0xf2,
          0xfb,   0xf9,  0xff,   0xd6,   0xdc,   0xa2,   0xa3,   0xa5,   0x20a7, 0x192,  0xe1,
          0xed,   0xf3,  0xfa,   0xf1,   0xd1,   0xaa,   0xba,   0xbf,   0x2310, 0xac,   0xbd,
          0xbc,   0xa1,  0xab,   0xbb,   0,      0,      0,      0,      0,      0,      0,
          0,      0,     0,      0,      0,      0,      0,      0,      0, // box drawing: nobody types it
          0,      0,     0,      0,      0,      0,      0,      0,      0,      0,      0,
          0,      0,     0,      0,      0,      0,      0,      0,      0,      0,      0,
          0,      0,     0,      0,      0,      0,      0,      0,      0,      0,      0x3b1,
          0xdf,   0x393, 0x3c0,  0x3a3,  0x3c3,  0xb5,   0x3c4,  0x3a6,  0x398,  0x3a9,  0x3b4,
          0x221e, 0x3c6, 0x3b5,  0x2229, 0x2261, 0xb1,   0x2265, 0x2264, 0x2320, 0x2321, 0xf7,
          0x2248, 0xb0,  0x2219, 0xb7,   0x221a, 0x207f, 0xb2,   0x25a0, 0xa0};
  for (int i = 0; i < 128; i++)
    if (upper[i] == u && u != 0) return static_cast<unsigned char>(128 + i);
  return 0;
}

// One Unicode character from UTF-8 at *p, moving *p past it.
static unsigned int next_char(const unsigned char **p) {
  const unsigned char *s = *p;
  unsigned int c = *s++;
  int more = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : 0;
  if (more) c &= 0x3f >> more;
  while (more-- > 0 && (*s & 0xc0) == 0x80) c = (c << 6) | (*s++ & 0x3f);
  *p = s;
  return c;
}

void sdl_keys_text(const char *utf8) {
  if (text_taken || drop_text) {
    drop_text = false;
    return;
  }
  const unsigned char *p = reinterpret_cast<const unsigned char *>(utf8);
  int typed = 0;
  unsigned char last = 0, last_scan = 0;
  while (*p) {
    unsigned char code = sdl_keys_cp437(next_char(&p));
    if (!code) continue;
    last = code;
    last_scan = static_cast<unsigned char>(last_down_scan ? last_down_scan : pc_host_scan_of_char(code));
    pc_send({event_keystroke, last, last_scan});
    typed++;
  }
  // one character from the key still held: that is what the typematic repeats
  if (typed == 1 && typematic.scan && typematic.scan == last_down_scan && !typematic.has_stroke)
    typematic.has_stroke = true, typematic.code = last, typematic.kscan = last_scan;
}

void sdl_keys_locks(int mods) {
  pc_send({event_locks, (mods & KMOD_CAPS ? 0x40 : 0) | (mods & KMOD_NUM ? 0x20 : 0) |
                    (mods & KMOD_SCROLL ? 0x10 : 0)});
}
