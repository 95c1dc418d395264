// The falling capsule and what catching it does, the ball split, and the draw of a new capsule's type.
// Touches the capsule, pad-mode, ball and life globals, the pad and the capsule on the screen.
#pragma once

// Moves the falling capsule 2 pixels down, repairing the bricks it passed over; at the pad's bottom row
// it is caught or lost. Does nothing when no capsule falls (pilltype -1).
void handle_pill();
// Two more balls, turned away from their sources by their slot numbers; refused from 7 balls on.
// Nothing is drawn: the game loop draws the balls at the end of the frame.
void splitballs();
// The type of a new capsule: -2 or -3 with a chance of 1 in 80 each, otherwise 0 to 5.
int randpilltype();
