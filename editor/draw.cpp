// The editor's screens, drawn whole whenever something on them changes.
#include "editor/draw.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "game/datafiles.h"
#include "game/geometry.h"
#include "game/level.h"
#include "gfx/font.h"
#include "gfx/picture.h"
#include "gfx/screen.h"
#include "gfx/text.h"
#include "sets/text.h"

namespace {

// Pictures as loadpic leaves them: width in byte 0, height in byte 1, then the pixels row by row
// from byte 2. load_editor_pictures must have filled them before a screen is drawn.
unsigned char brickpics[numkinds][blockpicsize];
unsigned char pointer[pointerpicsize];

// Colours of the default palette.
constexpr uint8_t white = 15, yellow = 14, lightred = 12, lightcyan = 11, lightgreen = 10, grey = 7,
                  darkgrey = 8;

// The panel right of the frame, and its lines of small text.
constexpr int panel_x1 = 207, panel_y1 = 4, panel_x2 = 316, panel_y2 = 193;
// Seventeen characters of the 6-pixel font end at 212 + 17 * 6 = 314, just inside the panel's
// right edge at 316.
constexpr int text_x = 212, text_chars = 17;
// The ten kinds stand in two columns of five rows. draw_palette and kind_at both work from these
// numbers, so a click lands on what is drawn.
constexpr int palette_y = 62, palette_step_y = 9, palette_step_x = 52;
// Room for ten lines, 7 pixels apart: the last starts at 185 and its 6 rows end before 192.
constexpr int messages_y = 122, messages_end = 192;
// The question's panel and buttons.
constexpr int ask_x1 = 10, ask_y1 = 60, ask_x2 = 309, ask_y2 = 140;
constexpr int button_y = 106, button_w = 84, button_h = 16;
// With a width of 84 the buttons cover 22 to 105, 118 to 201 and 214 to 297, which leaves 12
// pixels between them and at both ends of the panel.
constexpr int button_x[3] = {22, 118, 214};
// The order is a contract: leave_answer_at returns an index into this list, and button_x and
// answer_keys run in step with it.
const char *const answers[3] = {"Save", "Discard", "Stay"};
const char *const answer_keys[3] = {"S", "D", "Esc"};

void text(int x, int y, const std::string &s, uint8_t colour) {
  drawtext(x, y, s.c_str(), colour, mode_transparent);
}

// Text in the main font, then the small one back.
void big_text(int x, int y, const std::string &s, uint8_t colour) {
  // The font is one shared setting and the rest of the editor counts on the small one, so it must
  // be put back before returning.
  load_font("11X12.BLF");
  text(x, y, s, colour);
  load_font("6X6.BLF");
}

// The two dots count towards n: a title of 20 characters cut to 17 keeps its first 15. n must be
// at least 2, or the unsigned n - 2 wraps round.
std::string cut(const std::string &s, size_t n) {
  return s.size() <= n ? s : s.substr(0, n - 2) + "..";
}

// The words of s in lines of at most n characters.
std::vector<std::string> wrap(const std::string &s, size_t n) {
  std::vector<std::string> lines;
  std::string cur;
  for (const std::string &w : words(s)) {
    std::string piece = w;
    // A word longer than a whole line is chopped: at n = 17, one of 40 characters gives two full
    // lines and a rest of 6, which the next words may join.
    while (piece.size() > n) {
      if (!cur.empty()) lines.push_back(cur), cur.clear();
      lines.push_back(piece.substr(0, n));
      piece = piece.substr(n);
    }
    // The 1 is the space that would join the piece to the line.
    if (!cur.empty() && cur.size() + 1 + piece.size() > n) lines.push_back(cur), cur.clear();
    cur += (cur.empty() ? "" : " ") + piece;
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

int brick_x(const brickrec &b) {
  return brick_left(b.c);
}
int brick_y(const brickrec &b) {
  return brick_top(b.r);
}

// t indexes brickpics unchecked, so callers pass only 0 to numkinds - 1.
void draw_brick(int x, int y, int t) {
  put(x, y, brickpics[t], mode_transparent);
  // Silver bricks look alike in the game; the editor says how many hits each takes.
  if (t >= 7) putfont(x + 5, y, static_cast<uint8_t>('1' + t - 7), 0, mode_transparent);
}

void cross_out(int x, int y, uint8_t colour) {
  // The frame lies one pixel outside the brick, and the two diagonals run from corner to corner
  // inside it.
  box(x - 1, y - 1, x + brickwidth, y + brickheight, colour, mode_transparent);
  line(x, y, x + brickwidth - 1, y + brickheight - 1, colour, mode_copy);
  line(x, y + brickheight - 1, x + brickwidth - 1, y, colour, mode_copy);
}

void draw_grid() {
  for (int r = 0; r <= lastgridrow + 1; r += 2)
    for (int c = 0; c < gridcolumns; c++) putpixel(brick_left(c), brick_top(r), darkgrey, mode_copy);
  // Below this line the pad needs the room: no brick may reach past it.
  const int y = brick_top(lastbrickrow) + brickheight;
  for (int x = playfield_left; x < playfield_right; x += 4) putpixel(x, y, lightred, mode_copy);
}

// Cell numbers over the top rings, row numbers every fourth row over the left ones; the cursor's
// column and row in yellow.
void draw_ruler(const editplace &at) {
  for (int c = 0; c < gridcolumns; c++)
    putfont(brick_left(c) + 1, frame_top + 5, static_cast<uint8_t>('0' + c % 10), c == at.c ? yellow : white,
            mode_transparent);
  // A number less than two rows from the cursor's is left out, so that the yellow one has the
  // place to itself: with the cursor in row 5, the 4 goes and the 8 stays.
  for (int r = 0; r <= lastgridrow; r += 4)
    if (std::abs(r - at.r) >= 2) text(frame_left + 1, brick_top(r), std::to_string(r), white);
  text(frame_left + 1, brick_top(at.r), std::to_string(at.r), yellow);
}

// The marks hold indices into lev.bricks, so they must have been worked out for this level with
// its bricks as they are now; a stale index would mark another brick or read past the end.
void draw_marks(const levelrec &lev, const levelmarks &m) {
  if (m.proved && m.loop.found) {
    // Where the loop runs: its ball's path in a cyan frame, one state of it as a dot with its way on,
    // the walls it bounces off framed, the brick it never reaches crossed out.
    const ballloop &l = m.loop;
    box(l.left - 3, l.top - 3, l.right + 3, l.bottom + 3, lightcyan, mode_transparent);
    // The line reaches three steps ahead: with xi = 1 and yi = -1 it ends 3 pixels right and 3 up.
    line(l.x, l.y, l.x + 3 * l.xi, l.y + 3 * l.yi, lightcyan, mode_copy);
    box(l.x - 1, l.y - 1, l.x + 1, l.y + 1, white, mode_copy);
    for (int i : l.walls)
      box(brick_x(lev.bricks[i]) - 1, brick_y(lev.bricks[i]) - 1, brick_x(lev.bricks[i]) + brickwidth,
          brick_y(lev.bricks[i]) + brickheight, lightcyan, mode_transparent);
    if (l.untouched >= 0)
      cross_out(brick_x(lev.bricks[l.untouched]), brick_y(lev.bricks[l.untouched]), lightcyan);
  }
  // The linter's marks last: a brick no ball reaches at all says more than a loop that misses it.
  for (int i : m.wrong) cross_out(brick_x(lev.bricks[i]), brick_y(lev.bricks[i]), yellow);
  // Drawn after the yellow crosses, so a brick in both lists ends up red.
  for (int i : m.shut) cross_out(brick_x(lev.bricks[i]), brick_y(lev.bricks[i]), lightred);
}

void draw_palette(int kind) {
  for (int t = 0; t < numkinds; t++) {
    // Even kinds go left and odd ones right: kind 7 is in column 1, row 3, at x = 264, y = 89.
    const int x = text_x + (t % 2) * palette_step_x, y = palette_y + (t / 2) * palette_step_y;
    putfont(x, y, static_cast<uint8_t>('0' + t), t == kind ? yellow : white, mode_transparent);
    draw_brick(x + 8, y, t);
    if (t == kind) box(x + 7, y - 1, x + 8 + brickwidth, y + brickheight, white, mode_transparent);
  }
  std::string name = kind_name(kind);
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  text(text_x, palette_y + 5 * palette_step_y + 1, name, yellow);
}

// The messages: the last action's, then the linter's problems, or a word that there are none.
void draw_messages(const editor &e, const editentry &entry) {
  int y = messages_y;
  // Each call goes on from the y where the last one stopped. Once the panel is full, further lines
  // are dropped, so the order of the calls below is their order of importance.
  auto say = [&](const std::string &s, uint8_t colour) {
    for (const std::string &l : wrap(s, text_chars)) {
      if (y + 6 > messages_end) return;
      text(text_x, y, l, colour);
      y += 7;
    }
  };
  // While a text is being typed, its prompt takes the whole message area and the linter's findings
  // wait.
  if (entry.asking) {
    say(entry.asking, yellow);
    say(entry.typed + "_", white);
    say("Enter keeps it, Esc does not.", grey);
    if (!e.message.empty()) say(e.message, lightred);
    return;
  }
  if (!e.message.empty()) say(e.message, white);
  for (const std::string &p : e.marks.problems) say(p, lightred);
  const ballloop &l = e.marks.loop;
  if (e.marks.proved && l.found) say("A ball can loop for ever (cyan).", lightcyan);
  // One closing word at most: a proof under way is announced even beside problems, while the green
  // line needs an empty problem list and no loop found. Without a finished proof it claims only
  // "so far".
  if (e.marks.proving)
    say("Proving that no ball can loop for ever...", lightcyan);
  else if (e.marks.problems.empty() && !(e.marks.proved && l.found))
    say(e.marks.proved ? "No problems: every brick can be reached, no ball loops for ever."
                       : "No problems so far.",
        lightgreen);
}

// e.at.level counts from 0 and must be a level that exists; the player sees it counted from 1.
void draw_panel(const editor &e, const editentry &entry) {
  const levelrec &lev = e.levels[e.at.level];
  menubox(panel_x1, panel_y1, panel_x2, panel_y2);
  menubox(panel_middle - 4 * 11, 8, panel_middle + 4 * 11, 23);
  // The tint goes over the box but under the title, so the letters stay white.
  box(panel_middle - 4 * 11, 8, panel_middle + 4 * 11, 23, 1, mode_or);
  big_text(panel_middle - (7 * 11) / 2, 10, "Tiptoo!", white);
  text(text_x, 28, "Level " + std::to_string(e.at.level + 1) + " of " + std::to_string(e.levels.size()),
       white);
  text(text_x, 36, cut(lev.title.empty() ? "(no title)" : lev.title, text_chars), yellow);
  // A negative chance stands for none. Up to five digits fit the 17 characters of a line.
  text(text_x, 44, lev.chance < 0 ? "No capsule chance" : "Chance 1 in " + std::to_string(lev.chance), white);
  text(text_x, 52, "Column " + std::to_string(e.at.c) + ", row " + std::to_string(e.at.r), white);
  draw_palette(e.kind);
  // Both y values are the same, so this box is a rule one pixel high above the messages.
  box(text_x - 2, messages_y - 4, panel_x2 - 4, messages_y - 4, 17, mode_copy);
  draw_messages(e, entry);
}

} // namespace

// Stops at the first file that fails and names it in why; picerror is asked straight after the
// failed load.
bool load_editor_pictures(std::string &why) {
  for (int t = 0; t < numkinds; t++)
    if (!loadpic(brickpics[t], blockpicsize, brickfile[t]))
      return why = std::string(brickfile[t]) + " " + picerror(), false;
  if (!loadpic(pointer, pointerpicsize, "pointer.pic"))
    return why = std::string("pointer.pic ") + picerror(), false;
  // This also leaves the small font chosen, which the drawing here takes for granted.
  if (!load_font("6X6.BLF")) return why = "6X6.BLF cannot be read", false;
  return true;
}

// The position in the list is the brick's kind number. Any other number gives "", not a null
// pointer, so the result can go straight into a string.
const char *kind_name(int t) {
  static const char *const names[numkinds] = {
      "red",     "orange",      "yellow",        "green",          "blue",
      "magenta", "unbreakable", "silver, 1 hit", "silver, 2 hits", "silver, 3 hits"};
  return t >= 0 && t < numkinds ? names[t] : "";
}

// Outside the playfield the answer is false and c and r keep their old values.
bool cell_at(int x, int y, int &c, int &r) {
  if (x < playfield_left || x >= playfield_right || y < playfield_top || y >= playfield_bottom) return false;
  // The brick whose middle is nearest: its left edge half a brick to the left of the pixel.
  const int dx = x - playfield_left - brickwidth / 2 + gridstep_x / 2;
  // The added half step turns the division below into rounding to the nearest cell instead of
  // down.
  const int dy = y - playfield_top - brickheight / 2 + gridstep_y / 2;
  c = std::clamp(dx < 0 ? 0 : dx / gridstep_x, 0, lastgridcolumn);
  // The limit is lastbrickrow, not lastgridrow: a click lower down gives the lowest row where a
  // brick may stand.
  r = std::clamp(dy < 0 ? 0 : dy / gridstep_y, 0, lastbrickrow);
  return true;
}

int kind_at(int x, int y) {
  for (int t = 0; t < numkinds; t++) {
    const int px = text_x + (t % 2) * palette_step_x, py = palette_y + (t / 2) * palette_step_y;
    // Each area is 9 rows high, the same as the step, so the rows meet without a gap: kind 0
    // answers for y 61 to 69 and kind 2 from 70.
    if (x >= px && x < px + 8 + brickwidth && y >= py - 1 && y < py + palette_step_y - 1) return t;
  }
  return -1;
}

// Painted from back to front, so the order matters: the grid lies under the bricks, the marks over
// them, and the pointer over everything.
void draw_editor(const editor &e, const editentry &entry, int mx, int my, bool show_pointer) {
  const levelrec &lev = e.levels[e.at.level];
  cls();
  draw_playfield(e.at.level);
  if (e.grid) draw_grid();
  // Kinds outside the table are skipped here because draw_brick would read past brickpics.
  for (const brickrec &b : lev.bricks)
    if (b.t >= 0 && b.t < numkinds) draw_brick(brick_x(b), brick_y(b), b.t);
  draw_marks(lev, e.marks);
  if (e.ruler) draw_ruler(e.at);
  // The cursor: the brick that a click or Space would place, see-through so a brick under it shows.
  const int cx = brick_left(e.at.c), cy = brick_top(e.at.r);
  // Only every second pixel is put, starting one further right on odd rows: 0, 2, 4 and then 1, 3,
  // 5, a checkerboard.
  const unsigned char *ghost = brickpics[e.kind];
  for (int y = 0; y < picheight_unsigned(ghost); y++)
    for (int x = (y % 2); x < picwidth_unsigned(ghost); x += 2)
      putpixel(cx + x, cy + y, ghost[2 + y * picwidth_unsigned(ghost) + x], mode_transparent);
  box(cx - 1, cy - 1, cx + brickwidth, cy + brickheight, white, mode_transparent);
  draw_panel(e, entry);
  text(frame_left, screen_height - 6, "F1 keys   P test-play   Ctrl+S save   Esc leave", grey);
  if (show_pointer) put(mx, my, pointer, mode_transparent);
}

void draw_help() {
  static const char *const keys[] = {
      "Mouse      left places, right erases",
      "Arrows     move the cursor half a step",
      "Space      place      Del  erase",
      "0 to 9     the kind of brick (or click it)",
      "Ctrl+Z     undo       Ctrl+Y  redo",
      "T          the level's title",
      "C  + -     the capsule chance",
      "PgDn PgUp  next and previous level",
      "N          a new level after this one",
      "Ctrl+X     remove this level",
      "< >        move this level earlier, later",
      "G  R       the grid, the ruler",
      "P  F5      test-play this level (Esc ends)",
      "Ctrl+S F2  save",
      "Esc        leave",
  };
  menubox(10, 14, 309, 185);
  big_text(160 - (14 * 11) / 2, 20, "The editor's keys", white);
  int y = 42;
  for (const char *k : keys) {
    text(24, y, k, white);
    y += 9;
  }
  text(24, y + 4, "Any key or click goes back.", yellow);
}

void draw_leave_question(const std::string &file, int mx, int my) {
  menubox(ask_x1, ask_y1, ask_x2, ask_y2);
  big_text(160 - (17 * 11) / 2, ask_y1 + 8, "Leave the editor?", white);
  // 48 characters of 6 pixels are 288 wide, which fits the panel of 300 even for a long file name.
  std::string said = cut("The changes to " + base_name(file) + " are not saved.", 48);
  // Half of each character's 6 pixels goes left of the middle at 160.
  text(160 - 3 * static_cast<int>(said.size()), ask_y1 + 28, said, yellow);
  for (int i = 0; i < 3; i++) {
    const int x = button_x[i];
    menubox(x, button_y, x + button_w - 1, button_y + button_h - 1);
    // "Discard" is 77 pixels wide and starts 3 in from the button's edge; "Stay" is 44 wide and
    // starts 20 in.
    big_text(x + (button_w - 11 * static_cast<int>(std::string(answers[i]).size())) / 2, button_y + 2,
             answers[i], white);
    text(x + (button_w - 6 * static_cast<int>(std::string(answer_keys[i]).size())) / 2,
         button_y + button_h + 4, answer_keys[i], grey);
  }
  put(mx, my, pointer, mode_transparent);
}

// 0, 1 or 2 as in answers, or -1 off the buttons. The key names below the buttons do not count as
// part of them.
int leave_answer_at(int x, int y) {
  for (int i = 0; i < 3; i++)
    if (x >= button_x[i] && x < button_x[i] + button_w && y >= button_y && y < button_y + button_h) return i;
  return -1;
}
