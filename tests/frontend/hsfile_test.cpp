// The high-score table: where a new score goes, the file's exact text, and reading whatever a
// "hscr.dat" holds.
#include "frontend/hsfile.h"
#include "frontend_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the high-score table without a screen: the place of a new score, the shift of the old
// entries, and the way to text and back. score_rank gives a place or -1, and insert_score then
// puts the entry at the place it is given. format_high_scores and parse_high_scores are tested as
// a pair in memory before the last test goes through a real file. The tables built here name their
// entries p0, p1 and so on by position, so a shifted entry can be told by its name; no more than
// ten scores may be passed in.
hstable table_of(const std::vector<uint32_t> &scores) {
  hstable t{};
  for (uint32_t s : scores) {
    std::snprintf(t.pname[t.numscores], nameslot, "p%d", t.numscores);
    t.highscore[t.numscores++] = s;
  }
  return t;
}

// Copies only the entries in use, so whatever lies in the slots beyond numscores has no effect on
// a comparison.
std::vector<uint32_t> scores_of(const hstable &t) {
  return {t.highscore, t.highscore + t.numscores};
}

hstable parsed(const std::string &text) {
  hstable t;
  // Filled with junk first, so the reader must set the count and end each name itself. A field it
  // forgot would not happen to be zero.
  std::memset(&t, 0x55, sizeof t);
  parse_high_scores(reinterpret_cast<const unsigned char *>(text.data()), text.size(), t);
  return t;
}

TEST(high_score_rules, a_new_score_takes_its_place) {
  struct rule {
    const char *what;
    std::vector<uint32_t> before;
    uint32_t score;
    int rank;
    std::vector<uint32_t> after;
  };
  // Full and in falling order, with 400 twice: a new 400 must pass both old ones, at 1 and 2, and
  // land at 3.
  const std::vector<uint32_t> full = {500, 400, 400, 300, 200, 100, 90, 80, 70, 60};
  const rule rules[] = {
      {"a tie goes after every old equal score; the last drops out",
       full,
       400,
       3,
       {500, 400, 400, 400, 300, 200, 100, 90, 80, 70}},
      {"equal to the lowest of a full table: no place", full, 60, -1, full},
      {"lower than the lowest of a full table: no place", full, 0, -1, full},
      {"one above the lowest of a full table replaces it",
       full,
       61,
       9,
       {500, 400, 400, 300, 200, 100, 90, 80, 70, 61}},
      {"lower than all of three: appended", {300, 200, 100}, 50, 3, {300, 200, 100, 50}},
      {"higher than all of three: first", {300, 200, 100}, 999, 0, {999, 300, 200, 100}},
      {"a score of 0 enters a table that is not full", {300, 0}, 0, 2, {300, 0, 0}},
      {"an empty table takes any score as its first", {}, 0, 0, {0}},
      {"the comparison is unsigned", {4000000000u}, 4000000001u, 0, {4000000001u, 4000000000u}},
  };
  for (const rule &r : rules) {
    hstable t = table_of(r.before);
    int rank = score_rank(t, r.score);
    EXPECT_EQ(rank, r.rank) << r.what;
    // A rank of -1 is no index and must not reach insert_score. The table is still compared below,
    // to show that it did not change.
    if (rank >= 0) insert_score(t, rank, r.score, "new");
    EXPECT_EQ(scores_of(t), r.after) << r.what;
    if (rank >= 0) {
      EXPECT_STREQ(t.pname[rank], "new") << r.what;
    }
  }
}

TEST(high_score_rules, old_entries_keep_their_names_and_order) {
  hstable t = table_of({500, 400, 400, 300, 200, 100, 90, 80, 70, 60});
  // Place 3 is the one score_rank gives for 400 in this table. p3 to p8 each move down one, and p9
  // drops out.
  insert_score(t, 3, 400, "Zed");
  const char *names[] = {"p0", "p1", "p2", "Zed", "p3", "p4", "p5", "p6", "p7", "p8"};
  for (int i = 0; i < 10; i++) EXPECT_STREQ(t.pname[i], names[i]) << i;
}

TEST(high_score_rules, a_name_is_cut_to_its_slot) {
  hstable t{};
  // Of these 36 characters the first 18, A to R, are kept.
  insert_score(t, 0, 5, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  EXPECT_STREQ(t.pname[0], "ABCDEFGHIJKLMNOPQR");
  // Goes in above the long name, so the slot that held 18 characters must now read as empty, and
  // the cut name must arrive whole in the next one.
  insert_score(t, 0, 9, ""); // a name cancelled with ESC
  EXPECT_STREQ(t.pname[0], "");
  EXPECT_STREQ(t.pname[1], "ABCDEFGHIJKLMNOPQR");
}

TEST(high_score_file, the_text_is_name_line_then_score_line_each_in_cr_lf) {
  hstable t{};
  insert_score(t, 0, 12345, "Ann");
  insert_score(t, 1, 0, "");
  // insert_score uses the rank as given and does not sort: 99999999 goes in below 12345 and pushes
  // the nameless entry to third.
  insert_score(t, 1, 99999999, "Bob the 2nd");
  EXPECT_EQ(format_high_scores(t), "Ann\r\n12345\r\n"
                                   "Bob the 2nd\r\n99999999\r\n"
                                   "\r\n0\r\n");
  // An empty table gives no text at all, not even a line end.
  EXPECT_EQ(format_high_scores(hstable{}), "");
}

TEST(high_score_file, what_is_written_reads_back_the_same) {
  // Holds the largest 32-bit score, a tie and a 0, the values most easily lost on the way through
  // text.
  hstable t = table_of({4294967295u, 1000000000, 700, 700, 3, 0});
  // A name of the full 18 characters, with a leading "~", code 126, the highest a name may hold,
  // and a space and punctuation that must not be taken for separators.
  std::strcpy(t.pname[1], "~ !\"#$%&'()*+,-./0");
  hstable back = parsed(format_high_scores(t));
  EXPECT_EQ(back.numscores, 6);
  EXPECT_EQ(scores_of(back), scores_of(t));
  for (int i = 0; i < 6; i++) EXPECT_STREQ(back.pname[i], t.pname[i]);
}

TEST(high_score_file, the_reader_keeps_within_limits_whatever_the_file_holds) {
  struct hostile {
    const char *what;
    std::string text;
    std::vector<std::string> names;
    std::vector<uint32_t> scores;
  };
  std::string eleven;
  // One entry more than the table holds, n0 with 100 to n10 with 90; n10 must be left out.
  for (int i = 0; i < 11; i++) eleven += "n" + std::to_string(i) + "\r\n" + std::to_string(100 - i) + "\r\n";
  std::vector<std::string> ten_names;
  std::vector<uint32_t> ten_scores;
  for (int i = 0; i < 10; i++) ten_names.push_back("n" + std::to_string(i)), ten_scores.push_back(100 - i);
  // Texts with zero bytes are given with their length, or the string would end at the first zero.
  // In the junk case the first line loses all its bytes and leaves an empty name, and the rest has
  // no digit and counts as 0.
  const hostile files[] = {
      {"empty", "", {}, {}},
      {"line feeds only", "Ann\n10\nBob\n5\n", {"Ann", "Bob"}, {10, 5}},
      {"no final line end", "Ann\r\n10\r\nBob\r\n5", {"Ann", "Bob"}, {10, 5}},
      {"a name without its score line", "Ann\r\n10\r\nBob", {"Ann", "Bob"}, {10, 0}},
      {"a long name line is cut and the next line is still its score",
       std::string(5000, 'x') + "\r\n42\r\n",
       {std::string(18, 'x')},
       {42}},
      {"a long score line: its first 10 characters count",
       "Ann\r\n123456789012345\r\nBob\r\n7\r\n",
       {"Ann", "Bob"},
       {1234567890, 7}},
      {"a number beyond 32 bits stays at the highest score", "Ann\r\n9999999999\r\n", {"Ann"}, {4294967295u}},
      {"blanks before the number are skipped; it stops at a non-digit", "A\r\n  \t 77x9\r\n", {"A"}, {77}},
      {"a sign or no digits gives 0", "A\r\n-5\r\nB\r\nten\r\n", {"A", "B"}, {0, 0}},
      {"control codes and bytes above 126 are dropped from a name",
       std::string("A\0B\x01\x7f\xff\tC\r\n3\r\n", 13),
       {"ABC"},
       {3}},
      {"binary junk", std::string("\xff\xfe\0\0\x80\r\r\r\n\x00\x01\x02", 12), {""}, {0}},
      {"more than ten entries: the first ten", eleven, ten_names, ten_scores},
  };
  for (const hostile &h : files) {
    hstable t = parsed(h.text);
    // Stops the test on a wrong count, because the loop below uses it to index the expected names
    // and scores.
    ASSERT_EQ(t.numscores, static_cast<int>(h.names.size())) << h.what;
    for (int i = 0; i < t.numscores; i++) {
      EXPECT_EQ(std::string(t.pname[i]), h.names[i]) << h.what << " entry " << i;
      EXPECT_EQ(t.highscore[i], h.scores[i]) << h.what << " entry " << i;
      EXPECT_LE(std::strlen(t.pname[i]), 18u) << h.what;
    }
  }
}

TEST(high_score_file, saved_whole_in_the_save_folder_and_read_back) {
  fe_folder folder;
  hstable t;
  // With no file the read must still set the count to 0, since insert_score works from it next.
  read_high_scores(t); // no file yet
  EXPECT_EQ(t.numscores, 0);
  insert_score(t, 0, 250, "Ann");
  std::string why;
  ASSERT_TRUE(write_high_scores(t, why)) << why;
  EXPECT_EQ(folder.read("hscr.dat"), "Ann\r\n250\r\n");
  // A second table, so the values checked below can only have come from the file.
  hstable back;
  read_high_scores(back);
  EXPECT_EQ(back.numscores, 1);
  EXPECT_EQ(back.highscore[0], 250u);
  EXPECT_STREQ(back.pname[0], "Ann");
}

} // namespace
