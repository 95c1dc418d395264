// The shots of the gun pad: moving them up, their hits on bricks, and firing new pairs. Touches shot,
// numshots, the bricks and the screen.
#pragma once

// Moves every shot in the air 3 pixels up, spends those that reach a brick or leave the playfield,
// then fires a pair while the guns are on, a button is held and fewer than 13 shots fly. The game loop
// calls it twice a frame while there are guns or shots.
void handle_shots();
