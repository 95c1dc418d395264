// The high-score file: read whatever it holds, place a new score, write the whole table back.
#include "frontend/hsfile.h"

#include "pc/pc.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Bytes of the table, from memory or from the open file, one at a time; -1 at the end.
struct source {
  const unsigned char *p, *end;
  std::FILE *f;
};

int nextbyte(source &s) {
  if (s.f) return std::fgetc(s.f);
  return s.p < s.end ? *s.p++ : -1;
}

bool atend(source &s) {
  if (!s.f) return s.p >= s.end;
  int c = std::fgetc(s.f);
  if (c == EOF) return true;
  std::ungetc(c, s.f);
  return false;
}

// One line up to its line feed, at most `limit` bytes of it kept in `out`, the rest skipped: a line of
// any length costs nothing but the time to pass over it. The carriage return of a CR LF end stays in
// `out`; names drop it with every other control code and a score stops at it.
int readline(source &s, unsigned char *out, int limit) {
  int n = 0;
  for (int c = nextbyte(s); c != -1 && c != '\n'; c = nextbyte(s))
    if (n < limit) out[n++] = static_cast<unsigned char>(c);
  return n;
}

void parse(source &s, hstable &t) {
  std::memset(&t, 0, sizeof t);
  unsigned char line[256];
  while (t.numscores < maxscores && !atend(s)) {
    int i = t.numscores;
    // The name: the printable characters of the line, up to the 18 a name can have.
    int n = readline(s, line, sizeof line);
    int k = 0;
    for (int j = 0; j < n && k < maxnamelength; j++)
      if (line[j] >= 32 && line[j] <= 126) t.pname[i][k++] = static_cast<char>(line[j]);
    t.pname[i][k] = 0;
    // The score: the number at the start of its line, blanks skipped, stopping at the first non-digit.
    // The first 10 characters count, so that every 32-bit score we write reads back the same (a line
    // of 9 characters, as the original read, would cut a score of 1,000,000,000 or more); a larger
    // number stays at the highest score there can be instead of wrapping round.
    n = readline(s, line, 10);
    int j = 0;
    while (j < n && (line[j] == ' ' || line[j] == '\t')) j++;
    uint64_t v = 0;
    for (; j < n && line[j] >= '0' && line[j] <= '9'; j++) v = v * 10 + (line[j] - '0');
    t.highscore[i] = v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
    t.numscores++;
  }
}

} // namespace

void parse_high_scores(const unsigned char *data, std::size_t size, hstable &t) {
  source s{data, data + size, nullptr};
  parse(s, t);
}

// Why the table cannot be opened, in words: the PC refuses what is no plain file, or is far too large,
// with errors of its own.
static std::string refusal(int err) {
  return err == EPERM   ? "not a plain file"
         : err == EFBIG ? "too large for a score table"
                        : std::strerror(err);
}

bool read_high_scores(hstable &t, std::string *why) {
  errno = 0;
  std::FILE *f = pc_fopen("hscr.dat", "rb");
  if (!f) {
    const int err = errno;
    std::memset(&t, 0, sizeof t);
    // No such file, or no save folder yet: no scores. A file that may not be opened, or a folder that
    // may not be looked into, can still hold a table.
    if (err == 0 || err == ENOENT || err == ENOTDIR) return true;
    if (why) *why = pc_table_name() + " cannot be opened: " + refusal(err);
    return false;
  }
  source s{nullptr, nullptr, f};
  parse(s, t);
  const int err = std::ferror(f) ? errno : 0;
  std::fclose(f);
  if (err == 0) return true;
  if (why) *why = pc_table_name() + " cannot be read: " + std::strerror(err);
  return false;
}

std::string format_high_scores(const hstable &t) {
  std::string text;
  for (int i = 0; i < t.numscores; i++) {
    text += t.pname[i];
    text += "\r\n";
    text += std::to_string(t.highscore[i]);
    text += "\r\n";
  }
  return text;
}

bool write_high_scores(const hstable &t, std::string &why) {
  std::string text = format_high_scores(t);
  return pc_writefile("hscr.dat", text.data(), text.size(), why);
}

int score_rank(const hstable &t, uint32_t newscore) {
  for (int i = 0; i < t.numscores; i++)
    if (t.highscore[i] < newscore) return i;
  return t.numscores < maxscores ? t.numscores : -1;
}

void insert_score(hstable &t, int rank, uint32_t newscore, const char *name) {
  if (rank < 0 || rank > t.numscores || rank >= maxscores) return;
  if (t.numscores < maxscores) t.numscores++;
  for (int i = t.numscores - 1; i > rank; i--) {
    t.highscore[i] = t.highscore[i - 1];
    std::memcpy(t.pname[i], t.pname[i - 1], nameslot);
  }
  t.highscore[rank] = newscore;
  std::size_t n = name ? std::strlen(name) : 0;
  if (n > static_cast<std::size_t>(maxnamelength)) n = maxnamelength;
  std::memcpy(t.pname[rank], name ? name : "", n);
  std::memset(t.pname[rank] + n, 0, nameslot - n);
}
