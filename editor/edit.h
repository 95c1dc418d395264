// The editor's record of a level set being edited, and the edits on it: placing and erasing bricks on
// the level grid, the level's title and capsule chance, adding, removing and moving levels, undo and
// redo. Pure records and functions; the screen is draw.h's, the keys and the mouse editor.cpp's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sets/levelloops.h"
#include "sets/levelsource.h"

// The kinds of brick the palette offers, in its order: the six colours, unbreakable, silver 1 to 3 hits.
constexpr int numkinds = 10;

// Where the editor stands: the level shown and the grid cell the cursor is on.
struct editplace {
  int level = 0;
  int c = 0, r = 0;
};

// One step back or forward: the whole set and where the editor stood.
struct editstep {
  std::vector<levelrec> levels;
  editplace at;
};

// What the linter and the proof found on the level shown.
struct levelmarks {
  std::vector<int> shut;             // bricks no ball can reach
  std::vector<int> wrong;            // bricks that break a rule: overlapping, too low
  std::vector<std::string> problems; // what is wrong, in the linter's words
  bool proving = false;              // the proof runs next: the panel says so while it works
  bool proved = false;               // the proof ran on the level as it stands
  ballloop loop;                     // what it found
};

struct editor {
  std::string file; // the set's path, as given
  std::string text; // the file's text as last read or saved ("" for a new file)
  std::vector<levelrec> levels;
  std::vector<levelrec> saved; // the levels as the file holds them
  editplace at;
  int kind = 0; // the brick type placed
  bool grid = true, ruler = true, help = false;
  std::vector<editstep> undo, redo;
  levelmarks marks;
  int changes = 0;     // counts every change, so the proof knows when it is out of date
  std::string message; // the last action's word (saved, nothing to undo, ...)
};

// The brick at the cell's top-left corner, or -1: the one whose picture covers pixel (x, y) of the
// playfield's grid, x and y in pixels from the playfield's corner.
int brick_at(const levelrec &lev, int x, int y);
// Puts a brick of type t at (c, r), taking away the bricks it would overlap; false when that brick
// already stands there. It goes in grid order when the level is in it, else after the others.
bool place(levelrec &lev, int c, int r, int t);
// Takes away the brick that covers the middle of a brick at (c, r); false when there is none.
bool erase_at(levelrec &lev, int c, int r);

// Remembers the set before an edit (and forgets what redo held).
void remember(editor &e);
// Steps back or forward; false when there is nothing to step to.
bool undo(editor &e);
bool redo(editor &e);
// Whether the levels differ from the file's (a new file's: from its one empty level).
bool unsaved(const editor &e);
// A new, empty level, as the editor starts one.
levelrec new_level();

// The linter's findings on a level, in place; the proof is left undone.
levelmarks lint_level(const levelrec &lev);
// The proof on the level: whether a ball can loop for ever; stopped as soon as `go_on` says no. It
// writes the game's ball and brick globals while it works, so it keeps them and puts them back.
ballloop prove_level(const levelrec &lev, const std::function<bool()> &go_on);
