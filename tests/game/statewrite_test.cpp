// The state lines: every global by name with signed values signed, then balls, bricks and shots.
#include "game/statewrite.h"

#include <cstdio>

#include "game_fixture.h"

namespace {

using state_lines = game_fixture;

std::string written() {
  std::FILE *f = std::tmpfile();
  write_state(f);
  std::rewind(f);
  std::string s;
  int c;
  while ((c = std::fgetc(f)) != EOF) s.push_back(static_cast<char>(c));
  std::fclose(f);
  return s;
}

TEST_F(state_lines, globals_then_objects) {
  // Above 2147483647, so a signed conversion would print -294967296 instead of the line expected
  // below.
  score = 4000000000u;
  lives = -1;
  pilltype = -1;
  numballs = 2;
  // The values stand in the order the line prints them: x, y, xi, yi, stuck, stuckx, stucky, type.
  ball[1] = {-10, 20, 3, -4, 1, 5, 170, 4};
  numbricks = 1;
  brick[0] = {29, 19, 9};
  numshots = 1;
  shot[0] = {40, 100};
  std::string s = written();
  for (const char *line : {"score 4000000000\n", "lives -1\n", "pilltype -1\n", "ballspeed 5\n", "padx 100\n",
                           "pill_probabillity 1000\n", "attatched 0\n", "numballs 2\n",
                           "ball 0 x 100 y 100 xi 3 yi -4 stuck 0 stuckx 0 stucky 0 type 0\n",
                           "ball 1 x -10 y 20 xi 3 yi -4 stuck 1 stuckx 5 stucky 170 type 4\n",
                           "brick 0 x 29 y 19 type 9\n", "shot 0 x 40 y 100\n"})
    EXPECT_NE(s.find(line), std::string::npos) << line;
  // The counts bound the output: with numballs 2 and numbricks 1, the first index past each must
  // not appear. The trailing space ends the number, so a longer index could not match.
  EXPECT_EQ(s.find("ball 2 "), std::string::npos);
  EXPECT_EQ(s.find("brick 1 "), std::string::npos);
}

} // namespace
