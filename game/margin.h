// The drifting yellow dots in the black margins: writes straight into vmem, never into the playfield
// and its frame or the status panel.
#pragma once

// One step of the dot field: the old dots are cleared, the field moves two rows down and sways
// sideways, the new dots are drawn in colour 14. The game loop calls it every second frame.
void animate_background();

// The field's position and sway as they stand between steps; animate_background keeps them for the
// whole run, never resetting them between levels or games.
struct marginstate {
  int offset; // screen offset of the first dot, 0 to 350
  int diff;   // extra sideways step, -6 to 6
  int diffi;  // change of diff per step, 1 or -1
};
// The state that animate_background carries from call to call (for the state lines and tests).
marginstate margin_now();
// The rule by which one step moves the field: sway first, then the offset.
void margin_step(marginstate &m);
// True for a screen point that a dot may never touch: the playfield with its frame, or the status panel.
bool margin_protected(int x, int y);
