// The level editor as a DOS program of its own: reads the set, then draws, reads the keys and the
// mouse a tick at a time, tests the level in the real game, saves, and asks before unsaved work goes,
// by Esc or by the window's close.
#include "editor/editor.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "app/one_game.h"
#include "editor/draw.h"
#include "editor/edit.h"
#include "game/datacheck.h"
#include "game/geometry.h"
#include "game/levelfile.h"
#include "game/state.h"
#include "game/statewrite.h"
#include "gfx/font.h"
#include "gfx/screen.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "input/timer.h"
#include "pc/disk.h"
#include "pc/pc.h"
#include "sets/levelsave.h"

namespace {

// A level file larger than this is no set of 127 levels.
constexpr size_t largest_set = 4 << 20;
// Ticks with no input before the proof runs on a changed level (about half a second): on a level of
// many walls it takes seconds, which should not fall into the middle of a stroke of edits.
constexpr int proof_delay = 9;
// The score table a test-play would keep, never the player's.
const char test_table[] = "editor.dat";

// Reads the set at e.file; "" or the message that stops the editor, naming the file and the line.
std::string read_set(editor &e) {
  std::string text;
  disk_read_result got = disk_read_small(e.file, largest_set, text);
  if (got == disk_read_failed && errno == ENOENT) {
    e.levels = {new_level()};
    e.saved = e.levels;
    return "";
  }
  if (got == disk_read_not_plain) return e.file + ": not a plain file";
  if (got == disk_read_too_large) return e.file + ": larger than 4 MB, so no level set";
  if (got != disk_read_ok) return e.file + ": cannot be read (" + std::strerror(errno) + ")";
  diagclass d;
  std::vector<levelrec> levels;
  if (!parse_levels(e.file, text, levels, d)) {
    std::string all;
    for (const std::string &err : d.errors) all += (all.empty() ? "" : "\n") + err;
    return all;
  }
  for (const levelrec &lev : levels)
    for (const brickrec &b : lev.bricks)
      if (b.c > lastgridcolumn || b.r > lastgridrow || b.t > maxbricktype)
        return at(
            e.file, b.line,
            "error: brick at column " + std::to_string(b.c) + ", row " + std::to_string(b.r) + " of type " +
                std::to_string(b.t) +
                ": the editor shows bricks on the playfield only (columns 0 to 18, rows 0 to 51, types 0 "
                "to 9)");
  e.text = text;
  // A file of comments only is a set to begin: its one new level is no change yet.
  e.levels = levels.empty() ? std::vector<levelrec>{new_level()} : levels;
  e.saved = e.levels;
  return "";
}

void show_title(const editor &e) {
  pc_set_title("Tiptoo! editor - " + base_name(e.file) + (unsaved(e) ? " *" : ""));
}

// Writes the set whole or not at all; false with the reason in the message.
bool save(editor &e) {
  std::string text = save_levels(e.text, e.levels);
  std::string target, why;
  mode_t mode = 0644;
  if (!disk_replace_target(e.file, target, mode, why) ||
      !disk_replace(target, text.data(), text.size(), mode, true, why)) {
    e.message = "Not saved: " + why + ".";
    return false;
  }
  // The levels now stand on the saved text's lines: a later save keeps their comments by them.
  std::vector<levelrec> again;
  diagclass d;
  parse_levels(e.file, text, again, d);
  std::vector<std::pair<int, int>> moved; // old line -> new line
  for (size_t k = 0; k < e.levels.size() && k < again.size(); k++) {
    if (e.levels[k].line) moved.push_back({e.levels[k].line, again[k].line});
    e.levels[k].line = again[k].line;
  }
  for (std::vector<editstep> *steps : {&e.undo, &e.redo})
    for (editstep &s : *steps)
      for (levelrec &lev : s.levels) {
        int now = 0;
        for (auto [from, to] : moved)
          if (lev.line == from) now = to;
        lev.line = now;
      }
  e.text = text;
  e.saved = e.levels;
  e.message = "Saved " + base_name(e.file) + ".";
  return true;
}

// The game on the level shown, where it stands in the set (so on its own background), and back.
void test_play(editor &e) {
  const levelrec &lev = e.levels[e.at.level];
  int breakables = 0;
  for (const brickrec &b : lev.bricks) breakables += b.t != 6;
  if (lev.chance < 1 || lev.chance > 255) {
    e.message = "Give the level a capsule chance (C) before playing it.";
    return;
  }
  if (lev.bricks.size() > maxbricks || breakables == 0) {
    e.message = breakables == 0 ? "Nothing to break: the level would end at once." : "More than 200 bricks.";
    return;
  }
  // The levels before it are stepped over unread: empty ones stand in for them.
  levelrec empty;
  empty.chance = 1;
  std::vector<levelrec> set(static_cast<size_t>(e.at.level), empty);
  set.push_back(lev);
  std::vector<unsigned char> bytes = encode_levels(set);
  int16_t mx = mousex(), my = mousey();
  pc_use_levels(std::string(bytes.begin(), bytes.end()), test_table);
  // The game reads no close: with nothing unsaved one ends the program as in the game, else it waits
  // for the game to end, and then the editor asks.
  pc_take_close(unsaved(e));
  play_one_game(e.at.level);
  pc_take_close(true);
  pc_use_levels("", "");
  e.message = loop.started == 0 ? "The game could not start." : "";
  load_font("6X6.BLF");
  setmouselimits(0, 0, screen_width - 1, screen_height - 1);
  setmousepos(mx, my);
  clearkeys();
  waitnobutton();
}

enum class editmode { editing, title, chance, help, question };

struct session {
  editor e;
  editmode mode = editmode::editing;
  editentry entry;
  int mx = 0, my = 0, buttons = 0;
  bool stroke = false; // a button held on the playfield has changed the level
  int marks_changes = -1, marks_level = -1;
  int idle = 0;
  bool leaving = false;
  bool closed = false; // the window was closed while the proof worked
};

levelrec &shown(session &s) {
  return s.e.levels[s.e.at.level];
}

// An edit of the level shown: tried on a copy, remembered for undo only when it changes something.
template <class Edit> bool edit(session &s, bool new_step, Edit change) {
  levelrec changed = shown(s);
  if (!change(changed)) return false;
  if (new_step) remember(s.e);
  shown(s) = changed;
  s.e.changes++;
  return true;
}

void go_to(session &s, int level) {
  s.e.at.level = std::clamp(level, 0, static_cast<int>(s.e.levels.size()) - 1);
}

void start_entry(session &s, editmode mode) {
  s.mode = mode;
  s.e.message.clear();
  const levelrec &lev = shown(s);
  s.entry.asking = mode == editmode::title ? "The level's title:" : "Capsule chance, 1 to 255:";
  s.entry.typed = mode == editmode::title ? lev.title : lev.chance > 0 ? std::to_string(lev.chance) : "";
}

void end_entry(session &s, bool keep) {
  s.e.message.clear();
  if (keep && s.mode == editmode::chance) {
    long v = 0;
    if (!number(s.entry.typed, v) || v < 1 || v > 255) {
      s.e.message = "The chance is a number from 1 to 255.";
      return;
    }
    edit(s, true, [&](levelrec &lev) { return lev.chance != v && (lev.chance = static_cast<int>(v), true); });
  } else if (keep) {
    std::string title = rstrip(s.entry.typed);
    title.erase(0, title.find_first_not_of(' '));
    edit(s, true, [&](levelrec &lev) { return lev.title != title && (lev.title = title, true); });
  }
  s.mode = editmode::editing;
  s.entry.asking = nullptr;
}

void entry_key(session &s, int code) {
  std::string &t = s.entry.typed;
  if (code == 13) return end_entry(s, true);
  if (code == 27) return end_entry(s, false);
  if (code == 8 && !t.empty()) t.pop_back();
  const size_t most = s.mode == editmode::title ? 40 : 3;
  bool fits = s.mode == editmode::title ? code >= 32 && code <= 126 : code >= '0' && code <= '9';
  if (fits && t.size() < most) t += static_cast<char>(code);
}

void leave_answer(session &s, int answer) {
  if (answer == 0 && save(s.e)) s.leaving = true;
  if (answer == 1) s.leaving = true;
  s.mode = editmode::editing;
}

void remove_level(editor &e) {
  if (e.levels.size() == 1) {
    e.message = "A set keeps at least one level.";
    return;
  }
  remember(e);
  e.levels.erase(e.levels.begin() + e.at.level);
  e.at.level = std::min(e.at.level, static_cast<int>(e.levels.size()) - 1);
}

void move_level(editor &e, int by) {
  const int to = e.at.level + by;
  if (to < 0 || to >= static_cast<int>(e.levels.size())) return;
  remember(e);
  std::swap(e.levels[e.at.level], e.levels[to]);
  e.at.level = to;
}

void editing_key(session &s, int code, int scan) {
  editor &e = s.e;
  editplace &at = e.at;
  e.message.clear();
  if (code == 0) {
    switch (scan) {
    case 72:
      at.r = std::max(at.r - 1, 0);
      break;
    case 80:
      at.r = std::min(at.r + 1, lastbrickrow);
      break;
    case 75:
      at.c = std::max(at.c - 1, 0);
      break;
    case 77:
      at.c = std::min(at.c + 1, lastgridcolumn);
      break;
    case 83:
      edit(s, true, [&](levelrec &lev) { return erase_at(lev, at.c, at.r); });
      break;
    case 81:
      go_to(s, at.level + 1);
      break;
    case 73:
      go_to(s, at.level - 1);
      break;
    case 59:
      s.mode = editmode::help;
      break;
    case 60:
      save(e);
      break;
    case 63:
      test_play(e);
      break;
    default:
      break;
    }
    return;
  }
  if (code >= '0' && code <= '9') {
    e.kind = code - '0';
    return;
  }
  switch (code) {
  case ' ':
  case 13:
    edit(s, true, [&](levelrec &lev) { return place(lev, at.c, at.r, e.kind); });
    break;
  case 8:
    edit(s, true, [&](levelrec &lev) { return erase_at(lev, at.c, at.r); });
    break;
  case 26:
    if (!undo(e)) e.message = "Nothing to undo.";
    break;
  case 25:
    if (!redo(e)) e.message = "Nothing to redo.";
    break;
  case 't':
  case 'T':
    start_entry(s, editmode::title);
    break;
  case 'c':
  case 'C':
    start_entry(s, editmode::chance);
    break;
  case '+':
  case '=':
  case '-':
    edit(s, true, [&](levelrec &lev) {
      int to = std::clamp((lev.chance < 1 ? 5 : lev.chance) + (code == '-' ? -1 : 1), 1, 255);
      return to != lev.chance && (lev.chance = to, true);
    });
    break;
  case 'n':
  case 'N':
    if (e.levels.size() >= maxlevels) {
      e.message = "A set holds at most 127 levels.";
      break;
    }
    remember(e);
    e.levels.insert(e.levels.begin() + at.level + 1, new_level());
    at.level++;
    break;
  case 24:
    remove_level(e);
    break;
  case '<':
  case ',':
    move_level(e, -1);
    break;
  case '>':
  case '.':
    move_level(e, 1);
    break;
  case 'g':
  case 'G':
    e.grid = !e.grid;
    break;
  case 'r':
  case 'R':
    e.ruler = !e.ruler;
    break;
  case 'p':
  case 'P':
    test_play(e);
    break;
  case 19:
    save(e);
    break;
  case 'h':
  case 'H':
  case '?':
    s.mode = editmode::help;
    break;
  case 27:
    if (unsaved(e))
      s.mode = editmode::question;
    else
      s.leaving = true;
    break;
  default:
    break;
  }
}

void key(session &s, int code, int scan) {
  switch (s.mode) {
  case editmode::editing:
    return editing_key(s, code, scan);
  case editmode::title:
  case editmode::chance:
    return entry_key(s, code);
  case editmode::help:
    s.mode = editmode::editing;
    return;
  case editmode::question:
    if (code == 's' || code == 'S')
      leave_answer(s, 0);
    else if (code == 'd' || code == 'D')
      leave_answer(s, 1);
    else if (code == 27)
      leave_answer(s, 2);
    return;
  }
}

// The window closed: as Esc, the editor ends at once when nothing is unsaved, else asks. A second close
// leaves the question as it is: a hurried click on the close button must not answer it for the player.
void window_closed(session &s) {
  if (!unsaved(s.e)) {
    s.leaving = true;
    return;
  }
  if (s.mode == editmode::title || s.mode == editmode::chance) end_entry(s, false);
  s.mode = editmode::question;
}

// The mouse: the pointer moves the cursor over the playfield; a button held there places (left) or
// erases (right) along the way, one undo step for the whole stroke; a click picks a palette kind.
void mouse(session &s, int x, int y, int buttons) {
  const bool pressed = (buttons & ~s.buttons) != 0;
  s.buttons = buttons;
  if (buttons == 0) s.stroke = false;
  if (s.mode == editmode::help) {
    if (pressed) s.mode = editmode::editing;
    return;
  }
  if (s.mode == editmode::question) {
    if (pressed && (buttons & 1) && leave_answer_at(x, y) >= 0) leave_answer(s, leave_answer_at(x, y));
    return;
  }
  if (s.mode != editmode::editing) return;
  int c = 0, r = 0;
  if (!cell_at(x, y, c, r)) {
    if (pressed && (buttons & 1) && kind_at(x, y) >= 0) s.e.kind = kind_at(x, y);
    return;
  }
  s.e.at.c = c, s.e.at.r = r;
  if (buttons == 0) return;
  if (pressed) s.e.message.clear();
  bool changed = edit(s, !s.stroke, [&](levelrec &lev) {
    return (buttons & 1) ? place(lev, c, r, s.e.kind) : erase_at(lev, c, r);
  });
  s.stroke = s.stroke || changed;
}

// The linter again whenever the level shown or its bricks changed; the proof once input rests.
bool check(session &s) {
  editor &e = s.e;
  if (e.changes != s.marks_changes || e.at.level != s.marks_level) {
    e.marks = lint_level(shown(s));
    s.marks_changes = e.changes, s.marks_level = e.at.level;
    s.idle = 0;
    return true;
  }
  if (e.marks.proved || s.idle < proof_delay || s.mode != editmode::editing) return false;
  // The panel says the proof is at work a tick before it starts, so that the window shows it.
  if (!e.marks.proving) return e.marks.proving = true;
  if (s.idle < proof_delay + 1) return false;
  // Any input stops the proof, and the window is looked after while it works: the level is about to
  // change, and the player never waits for a proof of the level as it was. It is looked at once a
  // tick, which a headless run's virtual time never reaches while the proof works.
  uint32_t asked = bios_ticks_unpolled();
  const ballloop l = prove_level(shown(s), [&] {
    if (bios_ticks_unpolled() == asked) return true;
    asked = bios_ticks_unpolled();
    s.closed = s.closed || pc_close_requested();
    return !s.closed && !kbhit() && mousex() == s.mx && mousey() == s.my && buttonpressed() == s.buttons;
  });
  e.marks.proving = false;
  if (l.stopped) return true;
  e.marks.loop = l;
  e.marks.proved = true;
  return true;
}

void draw(session &s) {
  draw_editor(s.e, s.entry, s.mx, s.my, s.mode != editmode::question);
  if (s.mode == editmode::help) draw_help();
  if (s.mode == editmode::question) draw_leave_question(s.e.file, s.mx, s.my);
}

} // namespace

int editor_main(const std::string &file) {
  static session s; // the undo history is large: not on the stack
  s.e.file = file;
  std::string why = read_set(s.e);
  if (!why.empty()) {
    std::fprintf(stderr, "tiptoo: %s\n", why.c_str());
    return 2;
  }
  std::string fault = check_data_files();
  if (!fault.empty()) pc_fatal(fault);
  pc_set_state_writer(write_state);
  show_title(s.e);
  uint8_t smode = csmode();
  initscrn(19);
  if (!load_editor_pictures(why)) pc_fatal(why + " in " + pc_datadir());
  initmouse();
  setmouselimits(0, 0, screen_width - 1, screen_height - 1);
  setmousepos(playfield_middle, (playfield_top + playfield_bottom) / 2);
  s.mx = mousex(), s.my = mousey();
  cell_at(s.mx, s.my, s.e.at.c, s.e.at.r);
  // Every close is the editor's to answer, so none can come between a change and its mark.
  pc_take_close(true);
  bool was_unsaved = unsaved(s.e);
  uint16_t tick = counter();
  bool dirty = true;
  while (!s.leaving) {
    while (kbhit() && !s.leaving) {
      int code = getch();
      key(s, code, code == 0 ? getch() : 0);
      dirty = true, s.idle = 0;
    }
    if ((std::exchange(s.closed, false) || pc_close_requested()) && !s.leaving) {
      window_closed(s);
      dirty = true, s.idle = 0;
    }
    const int x = mousex(), y = mousey(), b = buttonpressed();
    if (x != s.mx || y != s.my || b != s.buttons) {
      s.mx = x, s.my = y;
      mouse(s, x, y, b);
      dirty = true, s.idle = 0;
    }
    if (counter() != tick) {
      tick = counter();
      s.idle++;
    }
    dirty = check(s) || dirty;
    if (unsaved(s.e) != was_unsaved) {
      was_unsaved = !was_unsaved;
      show_title(s.e);
    }
    if (dirty && !s.leaving) draw(s);
    dirty = false;
  }
  unload_font();
  initscrn(static_cast<int8_t>(smode));
  return 0;
}
