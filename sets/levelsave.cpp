// The level set saver: the old text cut into the header and one chunk per level, each chunk rewritten
// around its comments.
#include "sets/levelsave.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

namespace {

const char clean_header[] =
    "# Tiptoo! levels. Each level starts with \"level <title>\", then \"chance <1-255>\": one broken\n"
    "# brick in this many lets a capsule fall. A grid line \"<row> |<20 cells>|\" holds the bricks whose\n"
    "# top edge is on that row; two cells of one type make a brick: 0 red, 1 orange, 2 yellow, 3 green,\n"
    "# 4 blue, 5 magenta, 6 unbreakable, 7 to 9 silver of one to three hits; '.' is an empty cell.\n"
    "# \"brick <column> <row> <type>\" places one brick where the grid will not do.\n";

const char ruler[] = "#  |01234567890123456789|";

enum linekind { other, levelline, chanceline, content };

linekind kind_of(const std::string &l) {
  std::vector<std::string> w = words(l);
  if (w.empty()) return other;
  if (w[0] == "level") return levelline;
  if (w[0] == "chance") return chanceline;
  if (w[0] == "brick" || std::isdigit(static_cast<unsigned char>(w[0][0]))) return content;
  return other;
}

// The row a content line stands on: a grid line's number, a brick line's third word.
int row_of(const std::string &l) {
  std::vector<std::string> w = words(l);
  long r = 0;
  if (w[0] == "brick") return w.size() > 2 && number(w[2], r) ? static_cast<int>(r) : 0;
  return number(w[0].substr(0, w[0].find('|')), r) ? static_cast<int>(r) : 0;
}

// A line's trailing comment (from the '#' that starts a word), with the blank before it; "" for none.
std::string trailing_comment(const std::string &l) {
  for (size_t i = 1; i < l.size(); i++)
    if (l[i] == '#' && (l[i - 1] == ' ' || l[i - 1] == '\t')) return " " + l.substr(i);
  return "";
}

std::string title_of(const std::string &l) {
  size_t p = l.find("level") + 5;
  size_t q = l.find_first_not_of(" \t", p);
  return q == std::string::npos ? "" : rstrip(l.substr(q));
}

struct contentline {
  int row;
  std::string text;
};

// The level's bricks as the lines that write them.
std::vector<contentline> content_lines(const levelrec &lev) {
  std::vector<contentline> out;
  for (auto &[row, line] : brick_lines(lev)) out.push_back({row, std::move(line)});
  return out;
}

// Two content lines say the same when their words up to a comment are the same, bars aside.
std::string meaning(const std::string &l) {
  std::string m;
  for (const std::string &w : words(l)) m += w + " ";
  for (char &c : m)
    if (c == '|') c = ' ';
  return m;
}

// A chance line as written while the chance stays, else the new chance with the old line's comment.
void keep_chance(const std::string &old, const levelrec &lev, std::vector<std::string> &out) {
  const std::string now = "chance " + std::to_string(lev.chance);
  if (lev.chance == -1) return; // the chance taken away: the line goes
  out.push_back(meaning(old) == meaning(now) ? old : now + trailing_comment(old));
}

bool same_bricks_as(const levelrec &a, const levelrec &b) {
  if (a.bricks.size() != b.bricks.size()) return false;
  for (size_t i = 0; i < a.bricks.size(); i++)
    if (a.bricks[i].c != b.bricks[i].c || a.bricks[i].r != b.bricks[i].r || a.bricks[i].t != b.bricks[i].t)
      return false;
  return true;
}

void emit_new_level(const levelrec &lev, std::vector<std::string> &out) {
  if (!out.empty() && !blank(out.back())) out.push_back("");
  out.push_back(rstrip("level " + lev.title));
  if (lev.chance != -1) out.push_back("chance " + std::to_string(lev.chance));
  out.push_back(ruler);
  for (const contentline &c : content_lines(lev)) out.push_back(c.text);
}

// One level's chunk of the old text (its comments above, its level line, its own lines) written anew.
void emit_old_level(const std::vector<std::string> &chunk, const levelrec &lev,
                    std::vector<std::string> &out) {
  size_t at = 0;
  while (kind_of(chunk[at]) != levelline) out.push_back(chunk[at++]);
  const std::string &head = chunk[at++];
  out.push_back(title_of(head) == lev.title ? head : rstrip("level " + lev.title));
  // Bricks as written keep every line they stand on.
  std::string written;
  for (const std::string &l : chunk) written += l + "\n";
  std::vector<levelrec> was;
  diagclass d;
  parse_levels("", written, was, d);
  const bool same_bricks = was.size() == 1 && same_bricks_as(was[0], lev);
  bool had_chance = false;
  for (size_t i = at; i < chunk.size(); i++) had_chance = had_chance || kind_of(chunk[i]) == chanceline;
  if (!had_chance && lev.chance != -1) out.push_back("chance " + std::to_string(lev.chance));

  // The old content's span: comments before it stay before the new content, those after it after;
  // those within it go above the row they stood above.
  size_t first = chunk.size(), last = 0;
  for (size_t i = at; i < chunk.size(); i++)
    if (kind_of(chunk[i]) == content) first = std::min(first, i), last = i;
  if (same_bricks) {
    for (size_t i = at; i < chunk.size(); i++)
      if (kind_of(chunk[i]) == chanceline)
        keep_chance(chunk[i], lev, out);
      else
        out.push_back(chunk[i]);
    return;
  }
  if (first == chunk.size()) {
    // No content yet: it goes after the level's last written line, before the blank lines that part
    // it from the next level.
    last = chunk.size();
    while (last > at && blank(chunk[last - 1])) last--;
    first = last--;
  }
  std::map<int, std::string> old_rows; // a grid line's row and its text, to keep it as written
  std::vector<std::pair<int, std::string>> within;
  for (size_t i = first; i <= last && i < chunk.size(); i++) {
    if (kind_of(chunk[i]) == content) {
      old_rows[row_of(chunk[i])] = chunk[i];
      continue;
    }
    size_t next = i;
    while (next <= last && kind_of(chunk[next]) != content) next++;
    within.push_back({row_of(chunk[next]), chunk[i]});
  }
  auto keep = [&](const std::string &l) {
    if (kind_of(l) == chanceline)
      keep_chance(l, lev, out);
    else
      out.push_back(l);
  };
  for (size_t i = at; i < first; i++) keep(chunk[i]);
  size_t w = 0;
  for (const contentline &c : content_lines(lev)) {
    for (; w < within.size() && within[w].first <= c.row; w++) out.push_back(within[w].second);
    auto old = old_rows.find(c.row);
    out.push_back(old != old_rows.end() && meaning(old->second) == meaning(c.text) ? old->second : c.text);
  }
  for (; w < within.size(); w++) out.push_back(within[w].second);
  for (size_t i = last + 1; i < chunk.size(); i++) keep(chunk[i]);
}

} // namespace

std::string save_levels(const std::string &original, const std::vector<levelrec> &levels) {
  std::vector<std::string> lines = split_lines(original);
  // Where each old level's chunk starts: the comment lines right above its level line are its own.
  std::vector<size_t> starts;
  std::map<int, size_t> chunk_of_line; // a level line's number -> its chunk
  size_t after = 0;                    // the first line past the last level line
  for (size_t i = 0; i < lines.size(); i++) {
    if (kind_of(lines[i]) != levelline) continue;
    size_t s = i;
    while (s > after && comment(lines[s - 1])) s--;
    chunk_of_line[static_cast<int>(i + 1)] = starts.size();
    starts.push_back(s);
    after = i + 1;
  }
  std::vector<std::string> out;
  if (starts.empty()) {
    // No level yet: the player's own comments are the header, or a new file gets ours.
    out = blank(original) ? split_lines(clean_header) : lines;
    if (out.empty() || !blank(out.back())) out.push_back("");
  } else {
    out.assign(lines.begin(), lines.begin() + static_cast<long>(starts[0]));
  }
  long previous = -1; // the old chunk written last; -2 after a new level
  for (const levelrec &lev : levels) {
    auto found = chunk_of_line.find(lev.line);
    if (found == chunk_of_line.end()) {
      emit_new_level(lev, out);
      previous = -2;
      continue;
    }
    long k = static_cast<long>(found->second);
    // Moved levels are parted by a blank line, as the old text parted them.
    if (k != previous + 1 && !out.empty() && !blank(out.back())) out.push_back("");
    size_t begin = starts[static_cast<size_t>(k)];
    size_t end =
        static_cast<size_t>(k) + 1 < starts.size() ? starts[static_cast<size_t>(k) + 1] : lines.size();
    emit_old_level({lines.begin() + static_cast<long>(begin), lines.begin() + static_cast<long>(end)}, lev,
                   out);
    previous = k;
  }
  // A file written with CR LF line ends (as Windows editors do) keeps them.
  const size_t nl = original.find('\n');
  const char *end = nl != std::string::npos && nl > 0 && original[nl - 1] == '\r' ? "\r\n" : "\n";
  std::string text;
  for (const std::string &l : out) text += l + end;
  return text;
}
