// The edits on a level set, and the linter and the proof as the editor asks them.
#include "editor/edit.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "game/geometry.h"
#include "game/state.h"

// Works on level records as plain data: it finds, places and erases bricks, keeps whole-set
// snapshots for undo and redo, and gathers the marks shown on a level. An edit that is to be
// undoable needs remember() before the level changes, because the snapshot is taken from the
// editor as it stands. The change counter only goes up, also on undo and redo, so a caller can
// compare it with the value it last saw to know that its marks are stale. The proof borrows the
// running game's globals, so they are copied out before it and written back after it.
int brick_at(const levelrec &lev, int x, int y) {
  for (size_t i = 0; i < lev.bricks.size(); i++) {
    const brickrec &b = lev.bricks[i];
    const int bx = b.c * gridstep_x, by = b.r * gridstep_y;
    if (x >= bx && x < bx + brickwidth && y >= by && y < by + brickheight) return static_cast<int>(i);
  }
  return -1;
}

namespace {

// Neighbours in a row must also be two columns apart, so an overlap counts as disorder: columns 4
// and 6 in one row pass, 4 and 5 do not.
bool in_grid_order(const levelrec &lev) {
  for (size_t i = 1; i < lev.bricks.size(); i++) {
    const brickrec &a = lev.bricks[i - 1], &b = lev.bricks[i];
    if (b.r < a.r || (b.r == a.r && b.c < a.c + 2)) return false;
  }
  return true;
}

} // namespace

bool place(levelrec &lev, int c, int r, int t) {
  for (const brickrec &b : lev.bricks)
    if (b.c == c && b.r == r && b.t == t) return false;
  // Judged before the overlapped bricks go, since their removal could make an unordered level look
  // ordered.
  const bool ordered = in_grid_order(lev);
  // A brick at column 4, row 3 clears columns 3 to 5 of rows 2 to 4, which includes a brick of
  // another type on the same cell.
  std::erase_if(lev.bricks,
                [&](const brickrec &b) { return std::abs(b.c - c) < 2 && std::abs(b.r - r) < 2; });
  brickrec added{c, r, t, "", 0};
  auto where = lev.bricks.end();
  // Inserting before the first later brick keeps the level ordered; with none later, `where` stays
  // at the end.
  if (ordered)
    where = std::find_if(lev.bricks.begin(), lev.bricks.end(),
                         [&](const brickrec &b) { return b.r > r || (b.r == r && b.c > c); });
  lev.bricks.insert(where, added);
  return true;
}

bool erase_at(levelrec &lev, int c, int r) {
  int i = brick_at(lev, c * gridstep_x + brickwidth / 2, r * gridstep_y + brickheight / 2);
  if (i < 0) return false;
  lev.bricks.erase(lev.bricks.begin() + i);
  return true;
}

// Undo keeps this many steps; the oldest go first.
constexpr size_t most_steps = 400;

void remember(editor &e) {
  e.undo.push_back({e.levels, e.at});
  if (e.undo.size() > most_steps) e.undo.erase(e.undo.begin());
  // The redo steps are whole sets that lack the coming edit, so stepping to one would lose it.
  e.redo.clear();
  e.changes++;
}

namespace {

// The present state goes onto the other stack before it is overwritten, which lets undo and redo
// share this code with the stacks swapped.
bool step(editor &e, std::vector<editstep> &from, std::vector<editstep> &to) {
  if (from.empty()) return false;
  to.push_back({e.levels, e.at});
  e.levels = std::move(from.back().levels);
  e.at = from.back().at;
  from.pop_back();
  e.changes++;
  return true;
}

// Bricks are compared by position in the list, so the same bricks in another order count as
// different.
bool same(const levelrec &a, const levelrec &b) {
  if (a.title != b.title || a.chance != b.chance || a.bricks.size() != b.bricks.size()) return false;
  for (size_t i = 0; i < a.bricks.size(); i++)
    if (a.bricks[i].c != b.bricks[i].c || a.bricks[i].r != b.bricks[i].r || a.bricks[i].t != b.bricks[i].t)
      return false;
  return true;
}

} // namespace

bool undo(editor &e) {
  return step(e, e.undo, e.redo);
}

bool redo(editor &e) {
  return step(e, e.redo, e.undo);
}

bool unsaved(const editor &e) {
  if (e.levels.size() != e.saved.size()) return true;
  // The source line is compared too, so swapping two levels with equal contents but different
  // lines still counts as a change.
  for (size_t i = 0; i < e.levels.size(); i++)
    if (!same(e.levels[i], e.saved[i]) || e.levels[i].line != e.saved[i].line) return true;
  return false;
}

levelrec new_level() {
  levelrec lev;
  lev.title = "New level";
  lev.chance = 5;
  return lev;
}

levelmarks lint_level(const levelrec &lev) {
  levelmarks m;
  for (size_t i = 0; i < lev.bricks.size(); i++) {
    const brickrec &b = lev.bricks[i];
    bool bad = b.r > lastbrickrow;
    // Each brick is held against all the others, so both bricks of an overlapping pair are marked.
    for (size_t k = 0; k < lev.bricks.size(); k++)
      bad = bad || (k != i && std::abs(lev.bricks[k].c - b.c) < 2 && std::abs(lev.bricks[k].r - b.r) < 2);
    if (bad) m.wrong.push_back(static_cast<int>(i));
  }
  m.shut = enclosed_bricks(lev);
  // The linter's own words, for this one level: "level 1" is the level shown.
  diagclass d;
  lint_levels({lev}, "", d, false); // the proof runs apart, once input rests
  for (const std::string &err : d.errors) {
    std::string what = err.substr(err.find("error: ") + 7);
    // The 8 is the length of "level 1 ", so "level 1 has" becomes "This level has".
    if (what.rfind("level 1 ", 0) == 0) what = "This level " + what.substr(8);
    what[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(what[0])));
    if (std::find(m.problems.begin(), m.problems.end(), what) == m.problems.end()) m.problems.push_back(what);
  }
  return m;
}

namespace {

// Every game global the ball code may write, as it stood.
struct keptgame {
  brickclass bricks[maxbricks];
  ballclass balls[maxballs];
  unsigned char ballpics[6][ballpicsize];
  // Only the pointers are kept, not the pictures they point to.
  unsigned char *brickpics[10];
  gameloopstate counters;
  uint32_t score_was;
  int16_t numbricks_was, breakables_was, brickchanged_was, attatched_was, stickyball_was, dead_was;
  int16_t padx_was, pady_was, xpadsize_was, bp_was, cycle_was;
  int8_t numballs_was, ballspeed_was, fireball_was;
};

// Sizes come from the globals, so each array in keptgame must match its global. A further global
// the proof writes needs a field, a line here and one in put_back().
void keep(keptgame &k) {
  std::memcpy(k.bricks, brick, sizeof brick);
  std::memcpy(k.balls, ball, sizeof ball);
  std::memcpy(k.ballpics, ballpic, sizeof ballpic);
  std::memcpy(k.brickpics, brickpic, sizeof brickpic);
  k.counters = loop;
  k.score_was = score;
  k.numbricks_was = numbricks, k.breakables_was = breakables, k.brickchanged_was = brickchanged;
  k.attatched_was = attatched, k.stickyball_was = stickyball, k.dead_was = dead;
  k.padx_was = padx, k.pady_was = pady, k.xpadsize_was = xpadsize, k.bp_was = bp, k.cycle_was = cycle;
  k.numballs_was = numballs, k.ballspeed_was = ballspeed, k.fireball_was = fireball;
}

void put_back(const keptgame &k) {
  std::memcpy(brick, k.bricks, sizeof brick);
  std::memcpy(ball, k.balls, sizeof ball);
  std::memcpy(ballpic, k.ballpics, sizeof ballpic);
  std::memcpy(brickpic, k.brickpics, sizeof brickpic);
  loop = k.counters;
  score = k.score_was;
  numbricks = k.numbricks_was, breakables = k.breakables_was, brickchanged = k.brickchanged_was;
  attatched = k.attatched_was, stickyball = k.stickyball_was, dead = k.dead_was;
  padx = k.padx_was, pady = k.pady_was, xpadsize = k.xpadsize_was, bp = k.bp_was, cycle = k.cycle_was;
  numballs = k.numballs_was, ballspeed = k.ballspeed_was, fireball = k.fireball_was;
}

} // namespace

// The single static copy means calls must not nest, and `go_on` runs while the globals hold the
// proof's values. A stopped proof returns through here as well, so the game's state is put back
// then too.
ballloop prove_level(const levelrec &lev, const std::function<bool()> &go_on) {
  static keptgame kept; // large: not on the stack
  keep(kept);
  ballloop found = find_level_loop(lev, go_on);
  put_back(kept);
  return found;
}
