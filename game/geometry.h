// Where things stand on the game's screen: the playfield and its frame, the status panel, the lives row
// and the level grid of bricks. Numbers only; the game, the front end and the tools all draw and check
// by these.
#pragma once

// The playfield: its first column and row on the left and top, and the first ones past it on the right
// and bottom, where the frame's inner ring runs (ring i stands i + 1 pixels outside the left and top
// edges and i pixels past the right and bottom ones). The balls, the pad and the capsules stay inside.
constexpr int playfield_left = 29, playfield_top = 19, playfield_right = 189, playfield_bottom = 179;
constexpr int playfield_width = playfield_right - playfield_left;
constexpr int playfield_height = playfield_bottom - playfield_top;
// The pad starts every life centred on this column.
constexpr int playfield_middle = (playfield_left + playfield_right) / 2;

// The frame: 15 grey rings, ring i (0 beside the playfield) in colour 30 - i.
constexpr int frame_rings = 15, frame_colour = 30;
// Its outermost ring: (14, 4) to (203, 193).
constexpr int frame_left = playfield_left - frame_rings, frame_top = playfield_top - frame_rings;
constexpr int frame_right = playfield_right + frame_rings - 1, frame_bottom = playfield_bottom + frame_rings - 1;

// The status panel right of the frame: the title, the score and its box.
constexpr int panel_left = 210, panel_top = 29, panel_right = 313, panel_bottom = 100;
constexpr int panel_middle = (panel_left + panel_right) / 2;
// Rows of the title: the top of its panel, and its text three rows lower.
constexpr int title_top = 38, title_y = 41;

// The spare pads over the frame's bottom rings: pad i at (32 + i (pw + 2), 181 + ph), for a pad
// picture of pw x ph.
constexpr int livesrow_left = 32, livesrow_top = 181, livesrow_gap = 2;

// The level grid. A brick is 16 x 6 pixels; the level file places it in steps of half a brick from the
// playfield's top-left corner, column c and row r at (29 + 8c, 19 + 3r).
constexpr int brickwidth = 16, brickheight = 6;
constexpr int gridstep_x = brickwidth / 2, gridstep_y = brickheight / 2;
constexpr int gridcolumns = playfield_width / gridstep_x; // 20 half steps across
// The last column and row whose brick still ends inside the playfield: 18 and 51.
constexpr int lastgridcolumn = (playfield_width - brickwidth) / gridstep_x;
constexpr int lastgridrow = (playfield_height - brickheight) / gridstep_y;
constexpr int brick_left(int column) {
  return playfield_left + column * gridstep_x;
}
constexpr int brick_top(int row) {
  return playfield_top + row * gridstep_y;
}
