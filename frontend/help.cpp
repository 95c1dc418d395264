// The how-to-play screen: its pointer, the page drawn with its buttons, and turning pages by button or key.
#include "frontend/help.h"

#include "frontend/loadslot.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "input/keyboard.h"
#include "input/mouse.h"

#include <cstring>

namespace {

// The index is the button's meaning: 0 back, 1 forward, 2 done. The placing, the hit test and the
// loading all count on this order.
const char *const buttonfile[numbuttons] = {"left.pic", "right.pic", "done.pic"};

// The pixels in underpointer belong at (mx, my), so mx and my may change only while the pointer is
// off the screen.
struct helpstate {
  unsigned char pointer[pointerpicsize], underpointer[pointerpicsize];
  unsigned char background[helppicsize], picture[helppicsize];
  buttontype button[numbuttons];
  int16_t mx, my;
};

// A pointer without pixels would give get a right edge left of its left one, so the save is marked
// empty by a zero width and height instead.
void saveunder(helpstate &s) {
  if (picwidth_unsigned(s.pointer) == 0 || picheight_unsigned(s.pointer) == 0) {
    s.underpointer[0] = s.underpointer[1] = 0;
    return;
  }
  get(s.mx, s.my, s.mx + picwidth_unsigned(s.pointer) - 1, s.my + picheight_unsigned(s.pointer) - 1,
      s.underpointer);
}

void hidepointer(helpstate &s) {
  put(s.mx, s.my, s.underpointer, mode_copy);
}

// The position is sampled once and kept, so hidepointer restores the same spot. Saving must come
// before drawing, or the save would hold the pointer itself.
void showpointer(helpstate &s) {
  s.mx = mousex();
  s.my = mousey();
  saveunder(s);
  put(s.mx, s.my, s.pointer, mode_transparent);
}

bool mousemoved(const helpstate &s) {
  return mousex() != s.mx || mousey() != s.my;
}

void followmouse(helpstate &s) {
  if (!mousemoved(s)) return;
  hidepointer(s);
  showpointer(s);
}

// The picture is loaded before the layout because its size sets the panel and pushes the text
// down. The layout goes back through l so that the caller can erase exactly this page.
void drawpage(helpstate &s, int optionnum, helplayout &l) {
  const helppage &page = helppages[optionnum];
  int w = 0, h = 0;
  if (page.picture) {
    loadslot(s.picture, helppicsize, page.picture);
    w = picwidth_unsigned(s.picture);
    h = picheight_unsigned(s.picture);
  }
  l = help_page_layout(optionnum, w, h);
  if (page.picture) {
    menubox(l.bx1, l.by1, l.bx2, l.by2);
    put(160 - w / 2, 100 - h / 2, s.picture, mode_transparent);
  }
  for (int i = 0; i < page.numlines; i++)
    drawtext(l.linex[i], l.liney[i], page.text[i], 14, mode_transparent);
}

// Waits for a key or a click; a button acts when the mouse button is released over it.
int waitforchoice(helpstate &s, int optionnum) {
  int hit_a_button = 0;
  while (!kbhit() && hit_a_button == 0) {
    followmouse(s);
    // Each pass overwrites the result, so the last position before the release counts, and
    // dragging off a button cancels it. A key is left unread for explain_game.
    while (buttonpressed() != 0) {
      hit_a_button = 0;
      followmouse(s);
      hit_a_button = help_button_at(s.button, optionnum, s.mx, s.my);
    }
  }
  return hit_a_button;
}

} // namespace

// The pictures must be loaded, as their sizes give the positions. With done 40 wide and left 30,
// done.x is 140, left.x is 108 and right.x is 182, two free columns between neighbours.
void place_help_buttons(buttontype button[numbuttons]) {
  buttontype &left = button[0], &right = button[1], &done = button[2];
  done.x = 160 - picwidth_unsigned(done.pic) / 2;
  left.x = done.x - picwidth_unsigned(left.pic) - 2;
  right.x = done.x + picwidth_unsigned(done.pic) + 2;
  for (int i = 0; i < numbuttons; i++) button[i].y = screen_height - 1 - picheight_unsigned(button[i].pic);
}

int help_button_at(const buttontype button[numbuttons], int page, int x, int y) {
  for (int i = 0; i < numbuttons; i++) {
    const buttontype &b = button[i];
    if (x >= b.x && x <= b.x + picwidth_unsigned(b.pic) - 1 && y >= b.y &&
        y <= b.y + picheight_unsigned(b.pic) - 1) {
      // Returning 0 here keeps waitforchoice waiting, where a button number would redraw the same
      // page.
      if ((i == 0 && page == 0) || (i == 1 && page == numhelppages - 1)) return 0;
      return i + 1;
    }
  }
  return 0;
}

int help_page_after_button(int page, int hit) {
  if (hit == 1 && page > 0) return page - 1;
  if (hit == 2 && page < numhelppages - 1) return page + 1;
  if (hit == 3) return -1;
  return page;
}

int help_page_after_key(int page, int first, int second) {
  if (first != 0) return -1;
  // Scan codes 72 and 77 are Up and Right, 75 and 80 Left and Down.
  if ((second == 72 || second == 77) && page < numhelppages - 1) return page + 1;
  if ((second == 75 || second == 80) && page > 0) return page - 1;
  return page;
}

helplayout help_page_layout(int page, int w, int h) {
  const helppage &p = helppages[page];
  helplayout l{};
  if (p.picture) {
    // A picture 40 x 20 gets a panel from (115, 75) to (205, 125), with the text area starting at
    // row 135.
    l.bx1 = 155 - w;
    l.bx2 = 165 + w;
    l.by1 = 95 - h;
    l.by2 = 105 + h;
    l.ty1 = l.by2 + 10;
  } else {
    // Lines stand 1.5 font heights apart, so half the block is 0.75 per line: 14 lines of a
    // 6-pixel font start at 100 - 63 = 37.
    l.ty1 = static_cast<int>(100 - 0.75 * p.numlines * yfontsize);
  }
  l.ty2 = static_cast<int>(l.ty1 + (p.numlines + 1) * 1.5 * yfontsize);
  l.tx1 = l.tx2 = 160;
  int y = l.ty1 + yfontsize / 2;
  for (int i = 0; i < p.numlines; i++) {
    int length = static_cast<int>(std::strlen(p.text[i]));
    // The length is halved first, so a line of odd length stands half a cell right of the centre.
    int x = 160 - xfontsize * (length / 2);
    l.linex[i] = x;
    l.liney[i] = y;
    // The area widens to the longest line, since explain_game erases just this rectangle between
    // pages.
    if (x < l.tx1) l.tx1 = x;
    if (x + length * xfontsize > l.tx2) l.tx2 = x + length * xfontsize;
    y = static_cast<int>(y + 1.5 * yfontsize);
  }
  return l;
}

void explain_game() {
  static helpstate s;
  loadslot(s.pointer, pointerpicsize, "pointer.pic");
  loadslot(s.background, helppicsize, "underhlp.pic");
  // A tile of no pixels would leave nothing to repeat; black stands in for it.
  if (s.background[0] == 0 || s.background[1] == 0) {
    s.background[0] = s.background[1] = 1;
    s.background[2] = 0;
  }
  for (int i = 0; i < numbuttons; i++) loadslot(s.button[i].pic, buttonpicsize, buttonfile[i]);
  place_help_buttons(s.button);

  erase(0, 0, screen_width - 1, screen_height - 1, 0, 0, s.background);
  for (int i = 0; i < numbuttons; i++) put(s.button[i].x, s.button[i].y, s.button[i].pic, mode_copy);
  drawtext(160 - 9 * xfontsize, 10, "How to Play Tiptoo:", 15, mode_transparent);
  // The page font must be current before the first layout, which measures with it; the title above
  // keeps the font from before.
  load_font("6X6.BLF");

  int optionnum = 0;
  while (optionnum >= 0) {
    // The pointer is off the screen here; putting its old save back once more would bring back pieces
    // of the page just erased wherever the pointer stood.
    helplayout l;
    drawpage(s, optionnum, l);
    showpointer(s);
    int hit = waitforchoice(s, optionnum);
    hidepointer(s);
    erase(l.tx1, l.ty1, l.tx2, l.ty2, 0, 0, s.background);
    erase(l.bx1, l.by1, l.bx2, l.by2, 0, 0, s.background);
    int next = help_page_after_button(optionnum, hit);
    // A key can arrive together with a click. It then acts on the page the button chose, and after
    // done it is read but ignored.
    if (kbhit()) {
      int first = getch();
      int second = first == 0 ? getch() : 0;
      if (next >= 0) next = help_page_after_key(next, first, second);
    }
    optionnum = next;
  }
  cls();
  load_font("11X12.BLF");
}
