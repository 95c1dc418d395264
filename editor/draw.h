// The editor's screens, in the game's look: the level on its playfield with the grid, the ruler, the
// cursor and the linter's marks; the panel with the level's title, its capsule chance, the palette
// of brick kinds and the messages; the help and the question asked before leaving unsaved work.
#pragma once

#include <string>

#include "editor/edit.h"

// Loads the pictures the editor draws with (the game's bricks and pointer) and the small font;
// false, with the file that failed in `why`, when one cannot be read.
bool load_editor_pictures(std::string &why);

// A line being typed in the panel (the level's title or its chance), shown in place of the messages.
struct editentry {
  const char *asking = nullptr; // nullptr: no line is being typed
  std::string typed;
};

// The whole screen: the editor as it stands, the pointer at (mx, my) when `pointer`.
void draw_editor(const editor &e, const editentry &entry, int mx, int my, bool pointer);
// The help over it: every key.
void draw_help();
// The question over it, asked when leaving with unsaved changes; the answer at a screen pixel
// (0 save, 1 discard, 2 stay), -1 off the buttons.
void draw_leave_question(const std::string &file, int mx, int my);
int leave_answer_at(int x, int y);

// The grid cell of a brick whose middle is nearest the screen pixel (x, y), kept on the grid; false
// when the pixel is off the playfield.
bool cell_at(int x, int y, int &c, int &r);
// The palette's kind at a screen pixel, or -1.
int kind_at(int x, int y);
// The name of a kind ("red", "silver, 2 hits", ...).
const char *kind_name(int t);
