// Small text helpers shared by the source readers and writers of the asset compiler: splitting a
// source into lines, words and numbers, and the "file:line: what" form of every message.
#pragma once

#include <string>
#include <vector>

// The lines of a source, without their line ends ("\n" or "\r\n").
std::vector<std::string> split_lines(const std::string &text);
// The line without trailing blanks.
std::string rstrip(const std::string &s);
// True for an empty or all-blank line.
bool blank(const std::string &s);
// True for a line whose first non-blank character is '#'.
bool comment(const std::string &s);
// The words of a line up to a '#' that starts a word (a trailing comment).
std::vector<std::string> words(const std::string &s);
// Moves i on to the first line from i that is neither blank nor a comment and gives its words; false,
// with i at the end, when no such line is left. The readers' loops step through a source with it.
bool next_words(const std::vector<std::string> &lines, size_t &i, std::vector<std::string> &w);
// A whole decimal (or 0x hexadecimal) number, or false.
bool number(const std::string &s, long &value);
// "file:line: what"; line 0 leaves the line out.
std::string at(const std::string &file, int line, const std::string &what);

// Whole-file host I/O for the compiler's own text and level files; an output is replaced whole or
// not at all.
bool read_file(const std::string &path, std::string &text, std::string &why);
bool write_file(const std::string &path, const std::string &text, std::string &why);
// The last part of a path (the folder before it is disk_folder_of's).
std::string base_name(const std::string &path);

// Messages of one run; compiling goes on after an error so that one run shows many.
struct diagclass {
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};
void error(diagclass &d, const std::string &file, int line, const std::string &what);
void warning(diagclass &d, const std::string &file, int line, const std::string &what);
