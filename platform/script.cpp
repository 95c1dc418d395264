// The headless runner's script parser.
#include "platform/script.h"

#include <cctype>
#include <cstring>
#include <string_view>

// Turns a script's text into a list of timed events, stopping at the first malformed line.
// script_parse cuts the text into lines, split cuts a line into words that are views into that
// text, and parse_line reads the tick and the verb, leaving the keys of a key event to parse_keys.
// A helper that fails returns false and leaves its reason in a string, to which script_parse adds
// the line's number and text. Typed characters get their scan codes from tables of keyboard rows,
// as the row's first code plus the column.
unsigned char script_scan_of_char(unsigned char c) {
  // The two tables must stay aligned column by column, since a shifted character shares its key's
  // scan code: 'e' and 'E' both stand at column 2 of the second row, giving 0x10 + 2 = 0x12.
  static const char *rows[] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
  static const char *shifted[] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
  static const unsigned char first[] = {0x02, 0x10, 0x1e, 0x2b};
  if (c == ' ') return 0x39;
  if (c == 13) return 0x1c;
  if (c == 27) return 0x01;
  if (c == 9) return 0x0f;
  if (c == 8) return 0x0e;
  if (c >= 1 && c <= 26) return script_scan_of_char(static_cast<unsigned char>('a' + c - 1));
  for (int r = 0; r < 4; r++) {
    // strchr finds the closing zero of a string when asked for 0, so without the test on c a zero
    // would match past the end of the first row.
    const char *p = c ? std::strchr(rows[r], c) : nullptr;
    const char *q = c ? std::strchr(shifted[r], c) : nullptr;
    if (p) return static_cast<unsigned char>(first[r] + (p - rows[r]));
    if (q) return static_cast<unsigned char>(first[r] + (q - shifted[r]));
  }
  return 0;
}

static bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A whole number in decimal, optionally signed, within lo and hi.
static bool parse_int(std::string_view word, long lo, long hi, long *out) {
  // A sign is skipped only when something follows it; a lone "-" goes into the loop and fails
  // there as a non-digit.
  size_t i = word.size() > 1 && (word[0] == '-' || word[0] == '+') ? 1 : 0;
  if (i == word.size()) return false;
  long v = 0;
  for (size_t k = i; k < word.size(); k++) {
    if (word[k] < '0' || word[k] > '9') return false;
    v = v * 10 + (word[k] - '0');
    if (v > 0x7fffffffL + 1) return false; // far beyond any range asked for
  }
  if (word[0] == '-') v = -v;
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

// Splits a line into words; "text in quotes" is one word that keeps its quotes.
static bool split(std::string_view line, std::vector<std::string_view> &words, std::string &why) {
  size_t i = 0;
  while (i < line.size()) {
    if (is_space(line[i])) {
      i++;
      continue;
    }
    // Outside quotes a # ends the line even right after a word, so "10 quit#end" gives the words
    // 10 and quit.
    if (line[i] == '#') break;
    size_t start = i;
    // A quote opens a text only at the start of a word, and a # or a space inside it is ordinary.
    // There is no escape, so the text cannot contain a quote itself.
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
    // The quotes stay on so that parse_keys can tell the text "esc" from the key esc. A word also
    // has at least one character, which lets the callers look at its first one unchecked.
    words.push_back(line.substr(start, i - start));
  }
  return true;
}

static bool named_key(std::string_view w, script_keystroke *k) {
  // Entries with code 0 are extended keys, told apart by their scan code alone.
  static const struct {
    const char *name;
    unsigned char code, scan;
  } names[] = {{"esc", 27, 0x01},      {"enter", 13, 0x1c}, {"tab", 9, 0x0f}, {"space", 32, 0x39},
               {"backspace", 8, 0x0e}, {"up", 0, 72},       {"down", 0, 80},  {"left", 0, 75},
               {"right", 0, 77},       {"home", 0, 71},     {"end", 0, 79},   {"pgup", 0, 73},
               {"pgdn", 0, 81},        {"ins", 0, 82},      {"del", 0, 83}};
  for (const auto &n : names)
    if (w == n.name) return *k = {n.code, n.scan}, true;
  long f;
  if (w.size() >= 2 && w[0] == 'f' && parse_int(w.substr(1), 1, 10, &f))
    return *k = {0, static_cast<unsigned char>(58 + f)}, true;
  // Only lower-case letters are accepted here: ctrl-c gives code 3 with the scan code of 'c',
  // while ctrl-C is an unknown key.
  if (w.size() == 6 && w.compare(0, 5, "ctrl-") == 0 && std::islower(static_cast<unsigned char>(w[5])))
    return *k = {static_cast<unsigned char>(w[5] - 'a' + 1),
                 script_scan_of_char(static_cast<unsigned char>(w[5]))},
           true;
  if (w.size() == 5 && w.compare(0, 4, "alt-") == 0) {
    unsigned char c = static_cast<unsigned char>(w[4]);
    if (std::islower(c)) return *k = {0, script_scan_of_char(c)}, true;
    // Alt with a digit gives 120 for 1 up to 129 for 0
    if (std::isdigit(c)) return *k = {0, static_cast<unsigned char>(c == '0' ? 129 : 119 + (c - '0'))}, true;
  }
  return false;
}

static bool parse_keys(const std::vector<std::string_view> &words, script_event &e, std::string &why) {
  if (words.size() < 3) return why = "key needs at least one key", false;
  for (size_t i = 2; i < words.size(); i++) {
    std::string_view w = words[i];
    script_keystroke k;
    long code;
    if (w[0] == '"') {
      // The bounds leave out the two quotes; an empty text "" is accepted and adds no keystroke.
      for (size_t c = 1; c + 1 < w.size(); c++) {
        unsigned char ch = static_cast<unsigned char>(w[c]);
        e.keys.push_back({ch, script_scan_of_char(ch)});
      }
    } else if (parse_int(w, 0, 255, &code)) {
      // 0 and the code after it are one extended key, as the console delivers it
      if (code == 0) {
        long scan;
        if (i + 1 >= words.size() || !parse_int(words[i + 1], 0, 255, &scan))
          return why = "key code 0 must be followed by a scan code 0-255", false;
        e.keys.push_back({0, static_cast<unsigned char>(scan)});
        i++;
      } else {
        // Numbers are tried before key names and mean character codes: 65 types 'A', and the digit
        // five has to be written as "5" in quotes.
        unsigned char ch = static_cast<unsigned char>(code);
        e.keys.push_back({ch, script_scan_of_char(ch)});
      }
    } else if (named_key(w, &k)) {
      e.keys.push_back(k);
    } else {
      return why = "unknown key \"" + std::string(w) + "\"", false;
    }
  }
  return true;
}

static bool parse_line(const std::vector<std::string_view> &words, script_event &e, std::string &why) {
  long tick;
  // Needs at least one word, which script_parse ensures by skipping blank lines.
  if (!parse_int(words[0], 0, 0x7fffffffL, &tick))
    return why = "\"" + std::string(words[0]) + "\" is not a tick count", false;
  e.tick = static_cast<uint32_t>(tick);
  if (words.size() < 2) return why = "an event is missing after the tick", false;
  const std::string verb(words[1]);
  size_t n = words.size() - 2;
  if (verb == "key") return e.kind = script_key, parse_keys(words, e, why);
  if (verb == "move" || verb == "moveto") {
    e.kind = verb == "move" ? script_move : script_moveto;
    long a, b;
    if (n != 2 || !parse_int(words[2], -32768, 32767, &a) || !parse_int(words[3], -32768, 32767, &b))
      return why = verb + " needs two whole numbers", false;
    e.a = static_cast<int>(a), e.b = static_cast<int>(b);
    return true;
  }
  if (verb == "press" || verb == "release") {
    e.kind = verb == "press" ? script_press : script_release;
    if (n != 1) return why = verb + " needs one button: left, right or middle", false;
    std::string_view b = words[2];
    // -1 marks a name that is none of the three, and is refused just below.
    e.a = b == "left" ? 0 : b == "right" ? 1 : b == "middle" ? 2 : -1;
    if (e.a < 0) return why = "unknown button \"" + std::string(b) + "\" (left, right or middle)", false;
    return true;
  }
  if (verb == "shot" || verb == "state") {
    e.kind = verb == "shot" ? script_shot : script_state;
    if (n != 1 || words[2][0] == '"') return why = verb + " needs one file name", false;
    e.file = words[2];
    return true;
  }
  if (verb == "quit") {
    e.kind = script_quit;
    if (n != 0) return why = "quit takes nothing after it", false;
    return true;
  }
  return why = "unknown event \"" + verb + "\"", false;
}

// Ticks may repeat but not go back; events at the same tick keep their order in the script.
bool script_parse(const std::string &text, std::vector<script_event> &events, std::string &why) {
  events.clear();
  uint32_t last_tick = 0;
  int number = 0;
  size_t at = 0;
  // kept from line to line, so a long recording costs no allocation a line
  std::string fault;
  std::vector<std::string_view> words;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    at = end + 1;
    number++;
    // split would skip the carriage return as a space anyway; removing it here also keeps it out
    // of the error message.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    words.clear();
    fault.clear();
    script_event e{};
    e.line = number;
    // Blank and comment lines count in the numbering but make no event. A failed split may leave
    // no words either, so its result is tested first to let the fault reach the report below.
    if (split(line, words, fault) && words.empty()) continue;
    // The tick is compared only after parse_line succeeds, so an earlier fault is not overwritten.
    if (fault.empty() && parse_line(words, e, fault) && e.tick < last_tick)
      fault = "tick " + std::to_string(e.tick) + " comes before tick " + std::to_string(last_tick);
    // On failure `events` still holds the lines before the bad one, so the caller must go by the
    // result.
    if (!fault.empty()) {
      why = "line " + std::to_string(number) + ": " + fault + " (\"" + std::string(line) + "\")";
      return false;
    }
    last_tick = e.tick;
    events.push_back(std::move(e));
  }
  return true;
}
