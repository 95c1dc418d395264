// Which parts of a frame changed since the one shown, so a backend draws only those.
#pragma once

// A run of changed rows, y0 to y1, and the columns x0 to x1 its changes span.
struct frame_band {
  int x0, x1, y0, y1;
};

// The runs of rows of the 320 x 200 frame `now` that differ from `was`, at most `max` of them (the
// last takes in any further change, so with 1 it is the box around every change); 0 when none differ.
// Scattered stars or balls so cost what they cover, not the whole picture.
int frame_changes(const unsigned char *was, const unsigned char *now, frame_band *bands, int max);
