// Compiling asset sources into the game's data files and back, through the toolkit's own PIC and BLF
// routines (so that what we write is what the game reads). Reads and writes files on the host; points
// the emulated PC's data folder at the folder being written.
#pragma once

#include <string>
#include <vector>

#include "sets/text.h"

bool compile_picture(const std::string &src, const std::string &out, diagclass &d);
bool compile_font(const std::string &src, const std::string &out, diagclass &d);
// `srcs` are level sources or folders of them (*.txt, in name order), concatenated in that order.
bool compile_levels(const std::vector<std::string> &srcs, const std::string &out, diagclass &d);
bool decompile_picture(const std::string &in, const std::string &out, diagclass &d);
bool decompile_font(const std::string &in, const std::string &out, diagclass &d);
bool decompile_levels(const std::string &in, const std::string &out, diagclass &d);
// Every source under `srcdir` (pictures/, fonts/, levels/) into `outdir`; sources that do not exist
// yet are left out, and listed as notes.
bool build_all(const std::string &srcdir, const std::string &outdir, diagclass &d);
// Every file the game reads is in `datadir` and fits its slot, and the ball stands out on every
// background.
bool check_data(const std::string &datadir, diagclass &d);
// The ball (ball1.pic) on each background: the mean brightness of its pixels must be ball_contrast
// times the background's or more. `figures` gets every background's figure, in one line.
constexpr double ball_contrast = 3.0;
bool check_contrast(const std::string &datadir, diagclass &d, std::string &figures);

// The path of a file in `dir` whose name matches `name` without regard to case ("" if none).
std::string find_nocase(const std::string &dir, const std::string &name);
// The *.txt files of a folder, sorted by name.
std::vector<std::string> sources_in(const std::string &dir);
// Loads a picture record from a data file, checking its length; false with an error otherwise.
bool read_picture(const std::string &path, std::vector<unsigned char> &pic, diagclass &d);
