// The start-up check of every data file the program will read: the level file, every picture against the
// smallest buffer it is loaded into, every font: the files of datafiles.h. Reads files only; draws nothing.
#pragma once

#include <string>

// The first fault found, as "<file> in <folder>: <what is wrong>", or "" when every file is sound.
std::string check_data_files();

// The checks of one file, for the tests: "" when sound, else the fault (without file and folder).
std::string check_picture_file(const char *name, int capacity);
std::string check_font_file(const char *name);
std::string check_level_file();
