// The level file LEVELS.DAT and the fixed screen of a level: loading a level's bricks, what a hit does
// to each brick type, and drawing the playfield, its frame, the status panel and the lives row.
// Writes the level state (brick, numbricks, breakables, pill_probabillity), backg and the screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The playfield: its first column and row on the left and top, and the first ones past it on the right
// and bottom, where the frame's inner ring runs (ring i stands i + 1 pixels outside the left and top
// edges and i pixels past the right and bottom ones). The balls, the pad and the capsules stay inside.
constexpr int playfield_left = 29, playfield_top = 19, playfield_right = 189, playfield_bottom = 179;
constexpr int frame_rings = 15;
// The status panel right of the frame: the title, the score and its box.
constexpr int panel_left = 210, panel_top = 29, panel_right = 313, panel_bottom = 100;
constexpr int panel_middle = (panel_left + panel_right) / 2;

// 1: a hit breaks the brick; -1: it wears down (types 8 and 9); 0: nothing happens (type 6).
int breakable(int btype);

// Reads level levelnum (from 0) of LEVELS.DAT into the level state, reading levels 0 to levelnum in
// turn as the file has no index; a levelnum past the last level leaves the last one loaded. Returns
// false, with a message on stderr and the level state untouched, when the file cannot be opened or
// the level cannot be read whole and sound (the file may have changed since start-up).
bool load_level(int levelnum);

// Checks a whole level file: its count 0 to 127, every counted level complete, at most 200 bricks,
// capsule chance 1 to 255, types 0 to 9. False with the fault (level and byte offset) in `why`.
bool check_levels(std::FILE *f, std::string &why, int8_t &count);

// The background picture of a level: "BACKG" + (levelnum mod 15 + 1) + ".PIC" into buf.
void background_name(int levelnum, char buf[12]);

// Draws the level's screen: background over the playfield, the status panel with title and score,
// the 15 rings of the frame, the spare pads. Loads the level's background into backg.
void drawscreen(int levelnum);
// Draws the frame's rings again within the rectangle (x1, y1) to (x2, y2), where an erase from the
// background reached past the playfield's sides or top.
void repair_frame(int x1, int y1, int x2, int y2);
