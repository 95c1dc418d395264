// Picture sources (text art with a legend) to picture records and back. Pure text and bytes: the
// files themselves are read and written by the caller.
#pragma once

#include <string>
#include <vector>

#include "sets/text.h"

// The largest picture the PIC routines handle: they read width and height as signed bytes.
constexpr int maxpicside = 127;

// Parses a picture source into a picture record (width, height, pixels). `file` names it in messages.
// On an error nothing is guaranteed about `pic`; the errors say file, line and what is wrong.
bool parse_picture(const std::string &file, const std::string &text, std::vector<unsigned char> &pic,
                   diagclass &d);
// The number of the source's "pixels" line, 0 for none (for messages about the picture as a whole, such
// as a picture too large for its slot).
int picture_pixels_line(const std::string &text);
// Checks the picture against the slot of the data file `dataname`: capacity and required size.
// An unknown name gives a warning only.
bool check_picture_slot(const std::string &file, int line, const std::string &dataname,
                        const std::vector<unsigned char> &pic, diagclass &d);
// The canonical source of a picture record: its colours in ascending order with legend characters
// '.' for 0 and then 1-9, A-Z, a-z, punctuation. False (with `why`) when it has too many colours.
bool write_picture(const std::vector<unsigned char> &pic, std::string &text, std::string &why);
