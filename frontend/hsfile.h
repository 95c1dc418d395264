// The high-score table and its file "hscr.dat": reading (whatever the file holds), the rules that place
// a new score, the text written back. Touches only the file, through the PC's file routines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int maxscores = 10;
// A name slot: up to 18 characters of codes 32 to 126 and the terminating zero, in 22 bytes.
constexpr int nameslot = 22;
constexpr int maxnamelength = 18;

struct hstable {
  uint32_t highscore[maxscores];
  char pname[maxscores][nameslot];
  int numscores;
};

// The table held in the bytes of a "hscr.dat": entries of a name line and a score line each, best first.
// Lines end in CR LF or LF; a name is cut to 18 characters and keeps only codes 32 to 126; a score is the
// number at the start of its line's first 10 characters, at most 4,294,967,295. Never reads past `size`.
void parse_high_scores(const unsigned char *data, std::size_t size, hstable &t);
// The table in "hscr.dat"; no file is a table of no entries. False when a file is there but could not be
// read whole (the table then holds what was read, `why` says what went wrong): saving over it would lose
// the scores it keeps.
bool read_high_scores(hstable &t, std::string *why = nullptr);
// The file's text: name line, score line per entry, each ending in CR LF.
std::string format_high_scores(const hstable &t);
// Replaces "hscr.dat" whole with the table; false (and the reason in `why`) when it could not.
bool write_high_scores(const hstable &t, std::string &why);

// Where a new score goes: before the first entry with a strictly lower score, else at the end of a
// table that is not full; -1 when a full table has no place for it.
int score_rank(const hstable &t, uint32_t newscore);
// Puts the entry at `rank` (from score_rank), moving later entries down; the last of a full table drops
// out. The name is cut to its slot.
void insert_score(hstable &t, int rank, uint32_t newscore, const char *name);
