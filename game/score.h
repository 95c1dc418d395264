// The score and the lives: adding points, the score line of the score panel, the lives row of spare
// pads and the extra life every 5,000 points. Touches score, lives, the score line and the lives row.
#pragma once

// Draws `score` in decimal on the score line of the score panel (colour 15, over what is there).
void drawscore();
// Draws the score panel: a sunken black box, its label and the score.
void draw_score_panel();
// Adds points (a positive number) to the score and shows it; passing a multiple of 5,000 gains a life
// while there are fewer than 7.
void addpoints(int scorechange);
// One more life while there are fewer than 7: its spare pad joins the lives row, then lives grows.
void gainlife();
// Draws the lives row: lives - 1 spare pads of picture `pic`, pad 0 first, over the frame's bottom rings.
void draw_lives_row(const unsigned char *pic);
