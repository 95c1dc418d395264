// The opening screen: the six letters of the title falling and bouncing across the screen in XOR.
// Reads only the tick counter; leaves the screen as it found it.
#pragma once

// Plays the animation until the last letter has left the screen on the left.
void opscreen();
