// The level file LEVELS.DAT and the fixed screen of a level: loading a level's bricks, what a hit does
// to each brick type, and drawing the playfield, its frame, the status panel and the bricks. Writes the
// level state (brick, numbricks, breakables, pill_probabillity), backg and the screen.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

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

// Draws the level's screen: the playfield with its frame, the status panel with title and score, the
// spare pads. Loads the level's background into backg.
void drawscreen(int levelnum);
// The playfield part of drawscreen: the level's background into backg and over the playfield, then the
// 15 rings of the frame.
void draw_playfield(int levelnum);
// Draws every standing brick, brick 0 first.
void draw_bricks();
// Draws the bottom sides of the frame's rings again, over the spare pads of the lives row.
void clear_lives_row();
// Draws the frame's rings again within the rectangle (x1, y1) to (x2, y2), where an erase from the
// background reached past the playfield into its rings (the bottom ones above the spare pads only).
void repair_frame(int x1, int y1, int x2, int y2);
