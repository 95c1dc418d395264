// The level contact sheet shows a level exactly as the game draws it when the level starts: the
// playfield of the sheet and a shot of the real program, pixel for pixel.
#include "assets_fixture.h"

#include "tests/support/runner.h"

using namespace assets_test;

namespace {

TEST(asset_sheet, a_level_looks_as_the_game_draws_it) {
  for (int level : {1, 2}) {
    // The game: Enter starts play on the menu's first option; Tab skips to the next level.
    std::string script = "100 key enter\n";
    int tick = 112;
    for (int k = 1; k < level; k++, tick += 12) script += std::to_string(tick - 2) + " key tab\n";
    script += std::to_string(tick) + " shot game.png\n" + std::to_string(tick + 2) + " quit\n";
    run_result r = run_script(script);
    ASSERT_EQ(r.status, 0) << r.err;
    png_image game, sheet;
    std::string why;
    ASSERT_TRUE(read_png(r.dir + "/game.png", game, why)) << why;

    scratch s;
    ran made =
        assets({"sheet", "levels", TIPTOO_DATA_DIR, s.at("sheet.png"), "--levels", std::to_string(level)});
    ASSERT_EQ(made.status, 0) << made.output;
    ASSERT_TRUE(read_png(s.at("sheet.png"), sheet, why)) << why;

    // The sheet puts the frame's outer corner, screen (14, 4), at (12, 50). Compared: the frame and
    // the playfield down to the pad, above the row of spare pads that the game adds.
    int mismatches = 0;
    for (int y = 4; y <= 180; y++)
      for (int x = 14; x <= 203; x++) {
        int g = game.pixels[y * game.width + x];
        int t = sheet.pixels[(50 + y - 4) * sheet.width + 12 + x - 14];
        if (g != t && mismatches++ < 5)
          ADD_FAILURE() << "level " << level << " at (" << x << ", " << y << "): game " << g << ", sheet "
                        << t;
      }
    EXPECT_EQ(mismatches, 0) << "level " << level;
  }
}

} // namespace
