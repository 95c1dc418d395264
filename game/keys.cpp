// The keys during play and the continue prompt.
#include "game/keys.h"

#include <cstring>
#include <vector>

#include "game/state.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "input/keyboard.h"

void handle_keypress() {
  switch (getch()) {
  case 27: // Esc: the game ends after this frame, without the continue prompt
    dead = 1;
    lives = 0;
    quitting = 1;
    break;
  case 9: // Tab: the level ends as if its last brick had been broken
    breakables = 0;
    break;
  case 32:
  case 'P':
  case 'p':
    // Pause: nothing moves until a key comes, and that key and any behind it are thrown away.
    while (!kbhit()) {
    }
    clearkeys();
    break;
  case 'K':
  case 'k':
  case 11: // Ctrl+K
    dead = 1;
    break;
  case 0: // an extended key: its scan code follows; only Alt+K means anything
    if (getch() == 37) dead = 1;
    break;
  default:
    break;
  }
}

static const char prompt[] = "Continue? (Y/N)";
static const int promptlen = 15;
static const int boxtop = 93, texty = 95;
static const int startx = screen_width, step = 20, outlimit = -136;

// The box for text position x: (x - 2, 93) to (x + 15 w, h + 97).
struct promptbox {
  int x1, y1, x2, y2;
};
static promptbox boxat(int x) {
  return {x - 2, boxtop, x + promptlen * xfontsize, yfontsize + 97};
}

// Where the box comes to rest: the first step at or left of the middle less half the prompt.
static int restlimit(int w) {
  return 160 - (w / 2) * promptlen;
}

continuepath continue_path(int w) {
  continuepath p = {};
  int x = startx;
  for (; x > restlimit(w); x -= step)
    if (p.numin < 128) p.in[p.numin++] = x;
  p.rest = x;
  for (; x > outlimit; x -= step)
    if (p.numout < 16) p.out[p.numout++] = x;
  return p;
}

// The screen under the box, saved as a picture record big enough for the box in the current font.
struct underbox {
  std::vector<unsigned char> saved;
  bool usable; // false when the box is too big for a picture record (over 255 pixels a side)
};

// A box wholly off the screen shows nothing; drawn anyway, box would clamp it onto the edge column,
// which its saved area (all off the screen) could not put back. Narrow fonts reach that far left.
static bool offscreen(int x) {
  const promptbox b = boxat(x);
  return b.x2 < 0 || b.x1 > screen_width - 1;
}

static void drawbox(int x, underbox &under, const char *text) {
  const promptbox b = boxat(x);
  if (under.usable) {
    if (offscreen(x)) return;
    get(b.x1, b.y1, b.x2, b.y2, under.saved.data());
    box(b.x1, b.y1, b.x2, b.y2, 0, mode_copy);
    box(b.x1, b.y1, b.x2, b.y2, 15, mode_transparent);
    drawtext(x, texty, text, 15, mode_copy);
  } else {
    // A font too big for the saved area: the prompt alone, drawn so that drawing it again removes it.
    drawtext(x, texty, text, 15, mode_xor);
  }
}

static void restorebox(int x, underbox &under, const char *text) {
  if (under.usable) {
    if (!offscreen(x)) put(boxat(x).x1, boxat(x).y1, under.saved.data(), mode_copy);
  } else {
    drawtext(x, texty, text, 15, mode_xor);
  }
}

// The answer to the prompt: Y or N in either case; every other key, extended ones whole, is ignored.
static int readanswer() {
  for (;;) {
    const int k = getch();
    if (k == 'y' || k == 'Y') return 1;
    if (k == 'n' || k == 'N') return 0;
    // An extended key's scan code is read with it, so that (say) Shift+F6, 0 then 89, is no "Y".
    if (k == 0) getch();
  }
}

int continue_game() {
  char string[17];
  std::strcpy(string, prompt);
  // Sized for the font in use, so no font can make the saved area run past its buffer.
  underbox under;
  const int width = promptlen * xfontsize + 3, height = yfontsize + 5;
  under.usable = width <= 255 && height <= 255;
  if (under.usable) under.saved.assign(static_cast<size_t>(width) * height + 2, 0);

  const continuepath path = continue_path(xfontsize);
  // Slide in from the right, each step drawn and put back at once, with no pause between them.
  for (int i = 0; i < path.numin; i++) {
    drawbox(path.in[i], under, string);
    restorebox(path.in[i], under, string);
  }
  drawbox(path.rest, under, string);
  const int returnval = readanswer();
  restorebox(path.rest, under, string);
  // Slide out to the left, starting where it rested.
  for (int i = 0; i < path.numout; i++) {
    drawbox(path.out[i], under, string);
    restorebox(path.out[i], under, string);
  }
  return returnval;
}
