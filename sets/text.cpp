// Text helpers of the asset compiler.
#include "sets/text.h"
#include "pc/disk.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <sstream>

std::vector<std::string> split_lines(const std::string &text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) {
    if (cur.back() == '\r') cur.pop_back();
    lines.push_back(cur);
  }
  return lines;
}

std::string rstrip(const std::string &s) {
  size_t n = s.size();
  while (n > 0 && (s[n - 1] == ' ' || s[n - 1] == '\t' || s[n - 1] == '\r')) n--;
  return s.substr(0, n);
}

// Every character that words() skips counts as blank here too: a line of only a form feed, or a
// carriage return before a '#', would otherwise be neither blank nor a comment yet have no words, and
// the readers would take the first word of nothing.
static const char blanks[] = " \t\n\v\f\r";

bool blank(const std::string &s) {
  return s.find_first_not_of(blanks) == std::string::npos;
}

bool comment(const std::string &s) {
  size_t i = s.find_first_not_of(blanks);
  return i != std::string::npos && s[i] == '#';
}

std::vector<std::string> words(const std::string &s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string w;
  while (in >> w) {
    if (w[0] == '#') break;
    out.push_back(w);
  }
  return out;
}

bool next_words(const std::vector<std::string> &lines, size_t &i, std::vector<std::string> &w) {
  for (; i < lines.size(); i++)
    if (!blank(lines[i]) && !comment(lines[i])) {
      w = words(lines[i]);
      return true;
    }
  return false;
}

bool number(const std::string &s, long &value) {
  if (s.empty()) return false;
  errno = 0;
  char *end = nullptr;
  bool hex = s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
  if (!hex && !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-')) return false;
  value = std::strtol(s.c_str(), &end, hex ? 16 : 10);
  return errno == 0 && end && *end == '\0';
}

std::string at(const std::string &file, int line, const std::string &what) {
  if (line > 0) return file + ":" + std::to_string(line) + ": " + what;
  return file + ": " + what;
}

// Larger than any source of the game's: a file this big is no picture, font or level text.
static const size_t largest_source = 64 << 20;

bool read_file(const std::string &path, std::string &text, std::string &why) {
  switch (disk_read_small(path, largest_source, text)) {
  case disk_read_ok:
    return true;
  case disk_read_too_large:
    return why = path + ": larger than 64 MB, so no source of the game's", false;
  default:
    return why = path + ": cannot be read", false;
  }
}

bool write_file(const std::string &path, const std::string &text, std::string &why) {
  std::string reason;
  if (disk_replace(path, text.data(), text.size(), 0644, true, reason)) return true;
  return why = path + ": cannot be written", false;
}

std::string base_name(const std::string &path) {
  size_t i = path.find_last_of('/');
  return i == std::string::npos ? path : path.substr(i + 1);
}

void error(diagclass &d, const std::string &file, int line, const std::string &what) {
  d.errors.push_back(at(file, line, "error: " + what));
}

void warning(diagclass &d, const std::string &file, int line, const std::string &what) {
  d.warnings.push_back(at(file, line, "warning: " + what));
}
