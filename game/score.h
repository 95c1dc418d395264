// The score: adding points, the score line of the score panel and the extra life every 5,000 points.
// Touches score, lives, the score line and the lives row.
#pragma once

// Draws `score` in decimal on the score line of the score panel (colour 15, over what is there).
void drawscore();
// Adds points (a positive number) to the score and shows it; passing a multiple of 5,000 gains a life
// while there are fewer than 7.
void addpoints(int scorechange);
// One more life while there are fewer than 7: its spare pad joins the lives row, then lives grows.
void gainlife();
