// The front end in the real program, run headless over scripts: every screen walked by key and by
// mouse, chosen frames held against the screens' geometry, and the high-score file it leaves.
#include "frontend/helppages.h"
#include "tests/support/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct shot {
  png_image image;
  int at(int x, int y) const { return image.pixels[y * 320 + x]; }
  bool same_above(const shot &o, int rows) const {
    return std::equal(image.pixels.begin(), image.pixels.begin() + rows * 320, o.image.pixels.begin());
  }
};

shot load(const run_result &r, const std::string &name) {
  shot s;
  std::string why;
  EXPECT_TRUE(read_png(r.dir + "/" + name, s.image, why)) << name << ": " << why;
  if (s.image.pixels.size() != 64000) s.image.pixels.assign(64000, 255);
  return s;
}

// The menu's title panel and five option panels for the 11 x 12 font, and nothing of theirs in the gaps.
void expect_menu(const shot &m) {
  EXPECT_EQ(m.at(44, 18), 23);
  EXPECT_EQ(m.at(274, 18), 23);
  EXPECT_EQ(m.at(275, 45), 17);
  EXPECT_EQ(m.at(45, 30), 20);
  for (int top : {68, 92, 116, 140, 164}) {
    EXPECT_EQ(m.at(83, top), 23) << top;
    EXPECT_EQ(m.at(235, top), 23) << top;
    EXPECT_EQ(m.at(236, top + 15), 17) << top;
    EXPECT_EQ(m.at(84, top + 1), 20) << top;
    // Left of the panels and in the gap below each: only black or a ball (never a panel grey).
    for (int y = top; y <= top + 23 && y < 200; y++) {
      int c = m.at(82, y);
      EXPECT_TRUE(c != 17 && c != 20 && c != 23) << y;
    }
  }
}

// The table's panel for the 9 x 14 handwriting font: 225 x 182 pixels centred on (160, 100).
void expect_table(const shot &t) {
  EXPECT_EQ(t.at(48, 9), 23);
  EXPECT_EQ(t.at(272, 9), 23);
  EXPECT_EQ(t.at(273, 191), 17);
  EXPECT_EQ(t.at(49, 190), 20);
  for (int y = 0; y < 200; y++) {
    int c = t.at(47, y);
    EXPECT_TRUE(c == 0 || (c >= 21 && c <= 30)) << y; // stars only
  }
}

TEST(frontend_scenario, every_screen_by_key) {
  run_result r =
      run_script("30 shot opening.png\n"
                 "90 shot menu.png\n"
                 "100 key \"h\"\n110 shot scores.png\n115 key space\n"
                 "120 key \"c\"\n124 shot credits.png\n130 key space\n"
                 "140 key \"?\"\n150 shot help0.png\n151 key right\n155 shot help1.png\n"
                 "156 key left\n160 shot help0-again.png\n161 key up up up\n165 key down down down\n"
                 "170 shot help0-once-more.png\n171 key esc\n"
                 "180 key enter\n220 key esc\n"
                 "240 key \"A\" up \"a\"\n245 shot name.png\n246 key enter\n"
                 "260 shot table.png\n265 key space\n"
                 "280 key esc\n");
  EXPECT_EQ(r.status, 0) << r.err;

  shot opening = load(r, "opening.png");
  int lit = 0;
  for (unsigned char c : opening.image.pixels) lit += c != 0;
  EXPECT_GT(lit, 500); // letters in flight on black
  EXPECT_LT(lit, 6 * 625);

  expect_menu(load(r, "menu.png"));
  expect_table(load(r, "scores.png"));

  shot credits = load(r, "credits.png");
  EXPECT_EQ(credits.at(0, 0), 0);
  EXPECT_EQ(credits.at(79, 0), 14);
  EXPECT_EQ(credits.at(160, 100), 0);

  shot help0 = load(r, "help0.png"), help1 = load(r, "help1.png");
  EXPECT_FALSE(help0.same_above(help1, 200));
  EXPECT_TRUE(help0.same_above(load(r, "help0-again.png"), 200));
  EXPECT_TRUE(help0.same_above(load(r, "help0-once-more.png"), 200));

  // The name box over the playfield: x 57 to 259, y 76 to 132; cursor up typed its "H".
  shot name = load(r, "name.png");
  EXPECT_EQ(name.at(57, 76), 15);
  EXPECT_EQ(name.at(259, 132), 15);
  EXPECT_EQ(name.at(58, 131), 0);
  EXPECT_EQ(read_text(r.save + "/hscr.dat"), "AHa\r\n0\r\n");
  expect_table(load(r, "table.png"));
}

TEST(frontend_scenario, every_screen_by_mouse) {
  // The pointer starts in the middle of the screen; each panel is clicked, each screen ended by a click.
  run_result r = run_script(
      "90 moveto 150 95\n92 press left\n93 release left\n100 shot scores.png\n"
      "103 press left\n104 release left\n"
      "110 moveto 150 120\n112 press left\n113 release left\n120 shot credits.png\n"
      "125 press left\n126 release left\n"
      "135 moveto 150 145\n137 press left\n138 release left\n141 moveto 176 192\n145 shot help0.png\n"
      "147 press left\n148 release left\n152 shot help1.png\n"
      "153 moveto 136 192\n154 press left\n155 release left\n158 shot help0-again.png\n"
      "159 press left\n160 release left\n162 shot help0-still.png\n"
      "163 moveto 156 192\n164 press left\n165 release left\n"
      "175 shot menu.png\n"
      "176 moveto 150 170\n178 press left\n179 release left\n",
      {.hscr = "Ann\r\n300\r\n"});
  EXPECT_EQ(r.status, 0) << r.err;
  expect_table(load(r, "scores.png"));
  shot credits = load(r, "credits.png");
  EXPECT_EQ(credits.at(0, 0), 0);
  EXPECT_EQ(credits.at(79, 0), 14);
  shot help0 = load(r, "help0.png"), help1 = load(r, "help1.png"), again = load(r, "help0-again.png");
  EXPECT_FALSE(help0.same_above(help1, 180));
  EXPECT_TRUE(help0.same_above(again, 180));
  // The back button does nothing on the first page.
  EXPECT_TRUE(again.same_above(load(r, "help0-still.png"), 200));
  expect_menu(load(r, "menu.png"));
  // Nothing was played, so the table is as it was.
  EXPECT_EQ(read_text(r.save + "/hscr.dat"), "Ann\r\n300\r\n");
}

TEST(frontend_scenario, a_hostile_score_file_is_shown_within_its_slots_and_replaced_whole) {
  // A name line of 3,000 characters, a score of 30 digits, binary junk and no final line end.
  std::string junk = std::string(3000, 'N') + "\r\n" + std::string(30, '9') + "\r\n";
  for (int i = 0; i < 400; i++) junk += static_cast<char>((i * 37) & 255);
  junk += "\nLast\r\n12";
  run_result r = run_script("80 key \"h\"\n90 shot table.png\n95 key space\n"
                            "100 key enter\n140 key esc\n160 key \"Zoe\" enter\n175 key space\n190 key esc\n",
                            {.hscr = junk});
  EXPECT_EQ(r.status, 0) << r.err;
  expect_table(load(r, "table.png"));
  // Read back as whole entries of their slots, then written in the game's own format with the new one.
  std::string saved = read_text(r.save + "/hscr.dat");
  EXPECT_EQ(saved.substr(0, 32), std::string(18, 'N') + "\r\n4294967295\r\n");
  EXPECT_NE(saved.find("Zoe\r\n0\r\n"), std::string::npos) << saved;
  for (std::size_t i = 0; i < saved.size(); i++) {
    unsigned char c = saved[i];
    EXPECT_TRUE((c >= 32 && c <= 126) || (c == 13 && saved[i + 1] == 10) || (c == 10 && saved[i - 1] == 13))
        << i;
  }
}

// A picture of the game's data, found as the game finds it, whatever the case of its name.
std::vector<unsigned char> data_picture(const std::string &name) {
  auto lower = [](std::string t) {
    for (char &c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  for (const auto &entry : std::filesystem::directory_iterator(TIPTOO_DATA_DIR))
    if (lower(entry.path().filename().string()) == lower(name)) {
      std::string bytes = read_text(entry.path().string());
      return std::vector<unsigned char>(bytes.begin(), bytes.end());
    }
  ADD_FAILURE() << name << " is not in the data";
  return {0, 0};
}

TEST(frontend_scenario, the_eighteen_help_pages_stand_where_they_should) {
  // Every page by cursor right, the pointer parked in the top-left corner, away from all of them; one
  // more cursor right on the last page keeps it.
  std::string script = "80 key \"?\"\n82 moveto 0 0\n";
  for (int k = 0; k <= numhelppages; k++)
    script += std::to_string(85 + 5 * k) + " shot page" + std::to_string(k) + ".png\n" +
              std::to_string(87 + 5 * k) + " key right\n";
  script += std::to_string(90 + 5 * numhelppages) + " key esc\n300 key esc\n";
  run_result r = run_script(script);
  EXPECT_EQ(r.status, 0) << r.err;

  const std::vector<unsigned char> tile = data_picture("underhlp.pic");
  const std::string buttonfile[3] = {"left.pic", "right.pic", "done.pic"};
  std::vector<unsigned char> button[3];
  for (int i = 0; i < 3; i++) button[i] = data_picture(buttonfile[i]);
  // done in the middle, the others 2 pixels off its sides, all on the second-lowest row.
  const int done_x = 160 - button[2][0] / 2;
  const int button_x[3] = {done_x - button[0][0] - 2, done_x + button[2][0] + 2, done_x};

  for (int k = 0; k < numhelppages; k++) {
    SCOPED_TRACE("page " + std::to_string(k));
    const helppage &page = helppages[k];
    shot s = load(r, "page" + std::to_string(k) + ".png");
    std::vector<bool> covered(64000, false);
    auto cover = [&](int x1, int y1, int x2, int y2) {
      for (int y = std::max(y1, 0); y <= std::min(y2, 199); y++)
        for (int x = std::max(x1, 0); x <= std::min(x2, 319); x++) covered[y * 320 + x] = true;
    };
    cover(0, 0, 8, 12); // the pointer
    for (int i = 0; i < 3; i++) {
      const std::vector<unsigned char> &b = button[i];
      const int y0 = 199 - b[1];
      for (int y = 0; y < b[1]; y++)
        for (int x = 0; x < b[0]; x++) ASSERT_EQ(s.at(button_x[i] + x, y0 + y), b[2 + y * b[0] + x]) << i;
      cover(button_x[i], y0, button_x[i] + b[0] - 1, 198);
    }
    // The title in white, 11-pixel cells from x = 160 - 9 x 11, y = 10.
    cover(61, 10, 61 + 19 * 11 - 1, 21);
    int text_top = 0;
    if (page.picture) {
      const std::vector<unsigned char> p = data_picture(page.picture);
      const int w = p[0], h = p[1];
      const int bx1 = 155 - w, by1 = 95 - h, bx2 = 165 + w, by2 = 105 + h;
      EXPECT_EQ(s.at(bx1, by1), 23);
      EXPECT_EQ(s.at(bx2, by2), 17);
      EXPECT_EQ(s.at(bx1 + 1, by2 - 1), 20);
      const int px = 160 - w / 2, py = 100 - h / 2;
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
          unsigned char c = p[2 + y * w + x];
          ASSERT_EQ(s.at(px + x, py + y), c ? c : 20) << x << "," << y;
        }
      cover(bx1, by1, bx2, by2);
      text_top = by2 + 10;
    } else {
      text_top = (400 - 3 * page.numlines * 6) / 4; // 100 - 0.75 x lines x 6, truncated
    }
    // Yellow lines of 6 x 6 cells, 9 pixels apart, each centred with its length halved first.
    for (int i = 0; i < page.numlines; i++) {
      const int len = static_cast<int>(std::string(page.text[i]).size());
      const int x = 160 - 6 * (len / 2), y = text_top + 3 + 9 * i;
      bool any = false;
      for (int yy = y; yy < y + 6; yy++)
        for (int xx = x; xx < x + 6 * len; xx++) {
          any = any || s.at(xx, yy) == 14;
          covered[yy * 320 + xx] = s.at(xx, yy) == 14 || covered[yy * 320 + xx];
        }
      EXPECT_EQ(any, std::string(page.text[i]) != "  ") << "line " << i;
    }
    // Everything else is the tile, from (0, 0).
    for (int y = 0; y < 200; y++)
      for (int x = 0; x < 320; x++) {
        if (!covered[y * 320 + x]) {
          ASSERT_EQ(s.at(x, y), tile[2 + (y % tile[1]) * tile[0] + x % tile[0]]) << x << "," << y;
        }
      }
  }
  EXPECT_TRUE(load(r, "page17.png").same_above(load(r, "page18.png"), 200));
}

} // namespace
