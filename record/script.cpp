// The headless runner's script parser.
#include "record/script.h"
#include "pc/backend.h"
#include "pc/disk.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string_view>

// Turns script text into a list of events, or a recording into a list of answers tied to polls.
// script_read loads the file and hands its text to script_parse, which cuts it into lines; split
// cuts a line into words, parse_recording_line sees them first, and parse_line takes what that
// leaves unhandled. The words are views into the text, so the text must stay put while its lines
// are parsed. A `reading` carries the poll and the tick count from one recording line to the next,
// so lines count in order. The first fault ends the parse: a helper returns false with the reason,
// and script_parse adds the line number.
static bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A whole number in decimal, optionally signed, within lo and hi.
static bool parse_int(std::string_view word, int64_t lo, int64_t hi, int64_t *out) {
  // A sign is skipped only when something follows it, so a lone "-" reaches the digit check and
  // fails there.
  size_t i = word.size() > 1 && (word[0] == '-' || word[0] == '+') ? 1 : 0;
  // An empty word ends here, so word[0] is there to read further down.
  if (i == word.size()) return false;
  if (word.size() - i > 18) return false; // beyond every range asked for, and never overflowing
  int64_t v = 0;
  for (size_t k = i; k < word.size(); k++) {
    if (word[k] < '0' || word[k] > '9') return false;
    v = v * 10 + (word[k] - '0');
  }
  if (word[0] == '-') v = -v;
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// True when a shot's or a state's file lies outside the script's folder: from the root, or through
// "..". A shared script or recording writes nowhere but beside itself.
static bool leads_out(const std::string &file) {
  if (file[0] == '/') return true;
  // Compares the name piece by piece between slashes: "a/../b" is caught at its second piece,
  // while "a..b" passes, as a piece must be exactly "..".
  for (size_t at = 0;;) {
    size_t end = file.find('/', at);
    if (file.compare(at, end == std::string::npos ? std::string::npos : end - at, "..") == 0) return true;
    if (end == std::string::npos) return false;
    at = end + 1;
  }
}

// Splits a line into words; "text in quotes" is one word that keeps its quotes.
static bool split(std::string_view line, std::vector<std::string_view> &words, std::string &why) {
  size_t i = 0;
  while (i < line.size()) {
    if (is_space(line[i])) {
      i++;
      continue;
    }
    // A word also stops at '#', so `quit#done` is the word `quit` and a comment. Inside quotes '#'
    // is plain text, because the quoted branch jumps straight to the closing quote.
    if (line[i] == '#') break;
    size_t start = i;
    // A quote opens a text only at the start of a word, and there is no escape for a quote within
    // it. What follows the closing quote begins a new word even without a space.
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) {
        why = "a quoted text has no closing quote";
        return false;
      }
      i = close + 1;
    } else {
      while (i < line.size() && !is_space(line[i]) && line[i] != '#') i++;
    }
    // At least one character has been taken by now, so no word is empty; the parsers rely on this
    // when they read a word's first character unchecked.
    words.push_back(line.substr(start, i - start));
  }
  return true;
}

static bool named_key(std::string_view w, script_keystroke *k) {
  static const struct {
    const char *name;
    unsigned char code, scan;
  } names[] = {{"esc", 27, 0x01},      {"enter", 13, 0x1c}, {"tab", 9, 0x0f}, {"space", 32, 0x39},
               {"backspace", 8, 0x0e}, {"up", 0, 72},       {"down", 0, 80},  {"left", 0, 75},
               {"right", 0, 77},       {"home", 0, 71},     {"end", 0, 79},   {"pgup", 0, 73},
               {"pgdn", 0, 81},        {"ins", 0, 82},      {"del", 0, 83}};
  for (const auto &n : names)
    if (w == n.name) return *k = {n.code, n.scan}, true;
  // The function keys are reckoned, not listed: f1 gives scan code 58 + 1 = 59 and f10 gives 68,
  // both with character code 0.
  int64_t f;
  if (w.size() >= 2 && w[0] == 'f' && parse_int(w.substr(1), 1, 10, &f))
    return *k = {0, static_cast<unsigned char>(58 + f)}, true;
  // Control characters count from 1 at 'a', so ctrl-c is code 3; the scan code is the one of the
  // plain letter.
  if (w.size() == 6 && w.compare(0, 5, "ctrl-") == 0 && std::islower(static_cast<unsigned char>(w[5])))
    return *k = {static_cast<unsigned char>(w[5] - 'a' + 1),
                 pc_host_scan_of_char(static_cast<unsigned char>(w[5]))},
           true;
  if (w.size() == 5 && w.compare(0, 4, "alt-") == 0) {
    unsigned char c = static_cast<unsigned char>(w[4]);
    if (std::islower(c)) return *k = {0, pc_host_scan_of_char(c)}, true;
    // Alt with a digit gives 120 for 1 up to 129 for 0
    if (std::isdigit(c)) return *k = {0, static_cast<unsigned char>(c == '0' ? 129 : 119 + (c - '0'))}, true;
  }
  return false;
}

static bool parse_keys(const std::vector<std::string_view> &words, script_event &e, std::string &why) {
  if (words.size() < 3) return why = "key needs at least one key", false;
  // Words 0 and 1 are the tick and the verb. A number is tried before a name and means a character
  // code: `key 1` sends code 1, and the digit itself has to be quoted as "1".
  for (size_t i = 2; i < words.size(); i++) {
    std::string_view w = words[i];
    script_keystroke k;
    int64_t code;
    if (w[0] == '"') {
      // Runs between the two quotes, so "ab" gives two keystrokes and "" gives none.
      for (size_t c = 1; c + 1 < w.size(); c++) {
        unsigned char ch = static_cast<unsigned char>(w[c]);
        e.keys.push_back({ch, pc_host_scan_of_char(ch)});
      }
    } else if (parse_int(w, 0, 255, &code)) {
      // 0 and the code after it are one extended key, as the console delivers it
      if (code == 0) {
        int64_t scan;
        if (i + 1 >= words.size() || !parse_int(words[i + 1], 0, 255, &scan))
          return why = "key code 0 must be followed by a scan code 0-255", false;
        e.keys.push_back({0, static_cast<unsigned char>(scan)});
        // The scan code was the next word, so it is stepped over: `key 0 72` is one keystroke, the
        // same as `key up`, and not a second key of code 72.
        i++;
      } else {
        unsigned char ch = static_cast<unsigned char>(code);
        e.keys.push_back({ch, pc_host_scan_of_char(ch)});
      }
    } else if (named_key(w, &k)) {
      e.keys.push_back(k);
    } else {
      return why = "unknown key \"" + std::string(w) + "\"", false;
    }
  }
  return true;
}

// Fills `e` from a line that is no recording line. On a fault `e` may be half filled, and
// script_parse then drops it.
static bool parse_line(const std::vector<std::string_view> &words, script_event &e, std::string &why) {
  int64_t tick;
  if (!parse_int(words[0], 0, INT64_C(0x7fffffff), &tick))
    return why = "\"" + std::string(words[0]) + "\" is not a tick count", false;
  e.tick = static_cast<uint32_t>(tick);
  if (words.size() < 2) return why = "an event is missing after the tick", false;
  const std::string verb(words[1]);
  size_t n = words.size() - 2;
  if (verb == "key") return e.kind = script_key, parse_keys(words, e, why);
  if (verb == "move" || verb == "moveto") {
    e.kind = verb == "move" ? script_move : script_moveto;
    int64_t a, b;
    // The count is tested first, which is what makes words[2] and words[3] exist when they are
    // read.
    if (n != 2 || !parse_int(words[2], -32768, 32767, &a) || !parse_int(words[3], -32768, 32767, &b))
      return why = verb + " needs two whole numbers", false;
    e.a = static_cast<int>(a), e.b = static_cast<int>(b);
    return true;
  }
  if (verb == "press" || verb == "release") {
    e.kind = verb == "press" ? script_press : script_release;
    if (n != 1) return why = verb + " needs one button: left, right or middle", false;
    std::string_view b = words[2];
    // -1 marks a name that is none of the three and is turned into a fault on the next line, so a
    // parsed event holds 0, 1 or 2.
    e.a = b == "left" ? 0 : b == "right" ? 1 : b == "middle" ? 2 : -1;
    if (e.a < 0) return why = "unknown button \"" + std::string(b) + "\" (left, right or middle)", false;
    return true;
  }
  if (verb == "shot" || verb == "state") {
    e.kind = verb == "shot" ? script_shot : script_state;
    // A quoted word would carry its quotes into the file name, so it is refused; a name with
    // spaces therefore cannot be written.
    if (n != 1 || words[2][0] == '"') return why = verb + " needs one file name", false;
    e.file = words[2];
    if (leads_out(e.file))
      return why = verb + " " + e.file + ": the file goes in the script's own folder", false;
    return true;
  }
  if (verb == "quit") {
    e.kind = script_quit;
    if (n != 0) return why = "quit takes nothing after it", false;
    return true;
  }
  return why = "unknown event \"" + verb + "\"", false;
}

// Where a recording stands while it is read: the poll of its last answer and the count answered.
struct reading {
  uint64_t poll = 0;
  uint64_t idle = 0; // polls since the last answer
  // The sum of the T answers so far, which the tick at the head of a recording line must equal.
  uint32_t tick = 0;
  bool ended = false;
};

// Polls between two answers: days of a window waiting on one screen, far more than any real session.
static const uint64_t longest_gap = uint64_t{1} << 28;
// This bounds a "file" line too: at two digits a byte, the save file it holds must stay under
// 32768 bytes.
static const size_t longest_line = 1 << 16;

// One answer of a "pc" line: [polls since the last answer] letter [numbers separated by commas].
static bool parse_answer(std::string_view w, reading &r, script &out, int line, std::string &why) {
  // For "3k13,28" the leading digits give a gap of 3 polls, the letter is k and the numbers are 13
  // and 28. Without leading digits the gap is 0, and the answer shares the poll of the one before
  // it.
  size_t i = 0;
  while (i < w.size() && w[i] >= '0' && w[i] <= '9') i++;
  int64_t gap = 0;
  if (i > 0 && !parse_int(w.substr(0, i), 0, static_cast<int64_t>(longest_gap), &gap))
    return why = "\"" + std::string(w) + "\": too many polls", false;
  r.poll += static_cast<uint64_t>(gap);
  r.idle += static_cast<uint64_t>(gap);
  // `idle` adds up over words that are only digits, so a long wait split into several words meets
  // the same limit as one written whole.
  if (r.idle > longest_gap)
    return why = "\"" + std::string(w) + "\": too many polls without an answer", false;
  if (i == w.size()) return true; // polls pass with nothing
  r.idle = 0;
  char letter = w[i];
  std::string_view rest = w.substr(i + 1);
  int64_t v[2] = {0, 0};
  int count = 0;
  // Stops after two numbers; a third stays in `rest` and is refused below.
  while (!rest.empty() && count < 2) {
    size_t comma = rest.find(',');
    std::string_view part = rest.substr(0, comma);
    // As wide as the widest row of the table below, that of c; each kind's own range is checked
    // once the letter is known.
    if (!parse_int(part, -INT64_C(0x3fffffffffff), INT64_C(0x3fffffffffff), &v[count]))
      return why = "\"" + std::string(w) + "\": \"" + std::string(part) + "\" is not a whole number", false;
    count++;
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  if (!rest.empty()) return why = "\"" + std::string(w) + "\": too many numbers", false;
  static const struct {
    char letter;
    answer_kind kind;
    int numbers; // -1: none or one
    int64_t lo, hi;
  } kinds[] = {{'T', answer_tick, -1, 1, INT64_C(0x7fffffff)},
               {'m', answer_motion, 2, -1000000, 1000000},
               {'b', answer_buttons, 1, 0, 7},
               {'d', answer_keydown, 1, 0, 127},
               {'u', answer_keyup, 1, 0, 127},
               {'k', answer_keystroke, 2, 0, 255},
               {'l', answer_locks, 1, 0, 255},
               {'c', answer_time, 1, 0, INT64_C(0x3fffffffffff)},
               {'q', answer_quit, 0, 0, 0}};
  for (const auto &k : kinds) {
    if (k.letter != letter) continue;
    bool fits = k.numbers < 0 ? count <= 1 : count == k.numbers;
    for (int n = 0; n < count; n++) fits = fits && v[n] >= k.lo && v[n] <= k.hi;
    if (!fits) return why = "\"" + std::string(w) + "\": the numbers do not fit", false;
    // Poll 0 is the time before the program's first poll, when only the calendar time can be
    // answered.
    if (r.poll == 0 && k.kind != answer_time)
      return why = "\"" + std::string(w) + "\": answers come with a poll", false;
    // The narrowing of v[1] loses nothing: the kinds that take two numbers keep them within a
    // million either way, and for the others it is still 0.
    script_answer a{r.poll, k.kind, v[0], static_cast<int32_t>(v[1]), r.tick, line};
    if (k.kind == answer_tick) {
      // A bare "T" is one tick, "T3" is three.
      if (count == 0) a.a = 1;
      // Added in 64 bits so that the sum cannot wrap before it is compared.
      if (r.tick + static_cast<uint64_t>(a.a) > 0x7fffffffu)
        return why = "\"" + std::string(w) + "\": the count runs past 2147483647", false;
      r.tick += static_cast<uint32_t>(a.a);
      // A tick answer carries the count after its own rise, so it is set again here.
      a.tick = r.tick;
    }
    out.answers.push_back(a);
    return true;
  }
  return why = "\"" + std::string(w) + "\" is no answer (T m b d u k l c q)", false;
}

// Lower case only; anything else, 'A' to 'F' included, gives -1.
static int hex_digit(char c) {
  return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// A line only a recording has, past its tick and verb: its words (the tick and the verb first), its
// number, and the recording so far.
struct recording_line {
  // References, not copies: a recording_line lives only for the one call that parses its line.
  const std::vector<std::string_view> &words;
  size_t n; // the words after the verb
  int line;
  reading &r;
  script &out;
  // Stamps the answer with the poll and count reached so far, so a hash after `pc 3T` belongs to
  // poll 3.
  void add(answer_kind kind, int64_t a, int32_t b) const {
    out.answers.push_back({r.poll, kind, a, b, r.tick, line});
  }
};

// The words are taken from left to right and each moves `r` on, so their order is part of their
// meaning.
static bool parse_pc(const recording_line &l, std::string &why) {
  for (size_t i = 2; i < l.words.size(); i++)
    if (!parse_answer(l.words[i], l.r, l.out, l.line, why)) return false;
  return true;
}

// 16 hexadecimal digits of a hash.
static bool hash_digits(std::string_view h, uint64_t &v) {
  bool ok = h.size() == 16;
  // A bad digit still shifts something into `v`, so `v` means nothing unless the result is true.
  for (char c : h) ok = ok && hex_digit(c) >= 0, v = v << 4 | static_cast<uint64_t>(hex_digit(c) & 15);
  return ok;
}

// "hash DIGITS" and "wrote hscr.dat DIGITS".
static bool parse_hash(const recording_line &l, std::string &why) {
  bool wrote = l.words[1] == "wrote";
  std::string_view h = l.n > 0 ? l.words.back() : std::string_view();
  uint64_t v = 0;
  bool ok = hash_digits(h, v) && l.n == (wrote ? 2u : 1u);
  if (!ok)
    return why = std::string(l.words[1]) + " needs " + (wrote ? "a file name and " : "") +
                 "16 hexadecimal digits",
           false;
  if (wrote && l.words[2] != "hscr.dat") return why = "the save file is hscr.dat", false;
  // A hash with its top bit set turns negative here; the 64 bits are kept, and a cast back to
  // uint64_t restores it.
  l.add(wrote ? answer_wrote : answer_hash, static_cast<int64_t>(v), 0);
  return true;
}

// "file hscr.dat HEX" or "file hscr.dat none".
static bool parse_file(const recording_line &l, std::string &why) {
  if (l.n != 2 || l.words[2] != "hscr.dat")
    return why = "file needs hscr.dat and its bytes in hexadecimal, or none", false;
  std::string_view h = l.words[3];
  if (h == "none") return l.add(answer_file, 0, 0), true;
  std::string bytes;
  // Both an odd length and a bad digit leave fewer bytes than the text asks for, and the size
  // check below catches them: "0aff" gives 2 bytes for 4 digits, "0af" only 1 for 3.
  for (size_t i = 0; i + 1 < h.size(); i += 2) {
    int hi = hex_digit(h[i]), lo = hex_digit(h[i + 1]);
    if (hi < 0 || lo < 0) break;
    bytes += static_cast<char>(hi << 4 | lo);
  }
  if (bytes.size() * 2 != h.size())
    return why = "file needs its bytes in hexadecimal (two digits a byte)", false;
  l.out.files.push_back(std::move(bytes));
  // The index of the contents just pushed, so this must follow the push.
  l.add(answer_file, 1, static_cast<int32_t>(l.out.files.size() - 1));
  return true;
}

// "levels NAME DIGITS": the level set the recording was made on, before anything it answers.
static bool parse_levels(const recording_line &l, std::string &why) {
  // A name is never empty once read, so a filled set_name shows that a levels line has already
  // been taken.
  if (!l.out.answers.empty() || !l.out.set_name.empty())
    return why = "levels stands once, right after \"0 recording 1\"", false;
  uint64_t v = 0;
  if (l.n != 2 || l.words[2][0] == '"' || !hash_digits(l.words[3], v))
    return why = "levels needs the set's name and 16 hexadecimal digits of its hash", false;
  l.out.set_name = l.words[2];
  l.out.set_hash = v;
  return true;
}

static bool parse_end(const recording_line &l, std::string &why) {
  if (l.n != 0) return why = "end takes nothing after it", false;
  l.add(answer_end, 0, 0);
  // From here on parse_recording_line refuses every verb of the table below.
  l.r.ended = true;
  return true;
}

static const struct {
  const char *verb;
  bool (*parse)(const recording_line &l, std::string &why);
} recording_verbs[] = {{"pc", parse_pc},     {"hash", parse_hash}, {"wrote", parse_hash},
                       {"file", parse_file}, {"end", parse_end},   {"levels", parse_levels}};

// The lines only a recording has; false with `why` on a fault, and `handled` false for other lines.
static bool parse_recording_line(const std::vector<std::string_view> &words, uint32_t tick, bool first,
                                 reading &r, script &out, int line, bool &handled, std::string &why) {
  // Needs at least two words, which script_parse has made sure of; with fewer, `n` would wrap
  // round.
  std::string_view verb = words[1];
  size_t n = words.size() - 2;
  if (verb == "recording") {
    handled = true;
    if (!first) return why = "\"recording\" stands on the first line only", false;
    if (tick != 0 || n != 1 || words[2] != "1") return why = "this program reads \"0 recording 1\"", false;
    out.recording = true;
    return true;
  }
  const auto *v = std::find_if(std::begin(recording_verbs), std::end(recording_verbs),
                               [&](const auto &row) { return verb == row.verb; });
  handled = v != std::end(recording_verbs);
  // Within a recording, shot, state and quit still go on to parse_line; only the verbs that bring
  // input are refused.
  if (!handled) {
    if (out.recording &&
        (verb == "key" || verb == "move" || verb == "moveto" || verb == "press" || verb == "release"))
      return why = "a recording brings its own input: no " + std::string(verb), false;
    return true;
  }
  if (!out.recording)
    return why = std::string(verb) + " belongs to a recording (\"0 recording 1\" first)", false;
  if (r.ended) return why = "the recording has ended", false;
  // The tick of a recording line sets nothing, it is checked: after `0 pc 5T3` the next such line
  // must begin with 3. A pc line gives the count from before its own answers.
  if (tick != r.tick)
    return why = "the count here is " + std::to_string(r.tick) + ", not " + std::to_string(tick), false;
  return v->parse(recording_line{words, n, line, r, out}, why);
}

bool script_parse(const std::string &text, script &out, std::string &why) {
  // Starts afresh whatever `out` held. After a fault it keeps what was read up to there, so it is
  // of use only when the result is true.
  out = script();
  reading r;
  bool seen = false; // a line with an event before this one
  uint32_t last_tick = 0;
  int number = 0, recording_line = 0;
  size_t at = 0;
  // kept from line to line, so a long recording costs no allocation a line
  std::string fault;
  std::vector<std::string_view> words;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    // May land one past the end of the text, which ends the loop; a final newline therefore adds
    // no empty line.
    at = end + 1;
    number++;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    words.clear();
    fault.clear();
    script_event e{};
    e.line = number;
    bool handled = false;
    if (line.size() > longest_line) {
      why =
          "line " + std::to_string(number) + ": longer than " + std::to_string(longest_line) + " characters";
      return false;
    }
    // Blank and comment lines leave here, counted in `number` but not in `seen`, so they may stand
    // before "0 recording 1". A failed split goes on to the fault report.
    if (split(line, words, fault) && words.empty()) continue;
    int64_t tick = 0;
    if (fault.empty() && !parse_int(words[0], 0, INT64_C(0x7fffffff), &tick))
      fault = "\"" + std::string(words[0]) + "\" is not a tick count";
    else if (fault.empty() && words.size() < 2)
      fault = "an event is missing after the tick";
    // Each step runs only if the one before it succeeded, and a failing one leaves its reason in
    // `fault`, so an empty `fault` afterwards means the line is good. Equal ticks are allowed.
    if (fault.empty() &&
        parse_recording_line(words, static_cast<uint32_t>(tick), !seen, r, out, number, handled, fault) &&
        !handled && parse_line(words, e, fault) && e.tick < last_tick)
      fault = "tick " + std::to_string(e.tick) + " comes before tick " + std::to_string(last_tick);
    if (!fault.empty()) {
      why = "line " + std::to_string(number) + ": " + fault + " (\"" + std::string(line.substr(0, 80)) +
            (line.size() > 80 ? "..." : "") + "\")";
      return false;
    }
    seen = true;
    // Line numbers start at 1, so 0 means not yet noted; the check after the loop names this line.
    if (out.recording && !recording_line) recording_line = number;
    if (handled) {
      // The larger is kept because an event may run ahead of the recording: after a shot at 10, a
      // pc line at 5 must not let a later event go back to 5.
      last_tick = std::max(last_tick, static_cast<uint32_t>(tick));
      continue;
    }
    last_tick = e.tick;
    out.events.push_back(std::move(e));
  }
  // a replay checks its frames by these: without them it would vouch for nothing
  if (out.recording && std::none_of(out.answers.begin(), out.answers.end(),
                                    [](const script_answer &a) { return a.kind == answer_hash; }))
    return why = "line " + std::to_string(recording_line) +
                 ": the recording holds no frame hash, so its replay would check nothing",
           false;
  return true;
}

// On a fault `events` still receives the ones read before it.
bool script_parse(const std::string &text, std::vector<script_event> &events, std::string &why) {
  script s;
  bool ok = script_parse(text, s, why);
  events = std::move(s.events);
  return ok;
}

// Larger than ten hours of recorded play: a file this big is no script.
static const size_t largest_script = 64 << 20;

bool script_read(const std::string &path, script &out, std::string &why) {
  std::string text;
  switch (disk_read_small(path, largest_script, text)) {
  case disk_read_ok:
    break;
  case disk_read_too_large:
    return why = "script " + path + " is larger than 64 MB", false;
  default:
    return why = "cannot read the script " + path, false;
  }
  // The message from script_parse begins with "line N:", so the whole reads "script PATH line N:
  // ...".
  if (!script_parse(text, out, why)) return why = "script " + path + " " + why, false;
  return true;
}
