// One game without the opening and the menu: the editor's test-play of a level.
#pragma once

// Plays one game of the levels the PC reads, from level `first` (from 0) to the last, as the menu's
// "Play the Game" would but with no high score, no continue prompt and nothing drawn after it: it ends
// when the lives run out, the levels are done or the player presses Esc. The screen is left as the
// game left it and the main font current.
void play_one_game(int first);
