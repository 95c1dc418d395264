// Contact sheets: PNG pages of every picture enlarged, every font's character set and every level as
// it looks on the playfield, rendered from the compiled data folder. Reads the data through the
// toolkit, writes PNG files on the host.
#pragma once

#include <string>

#include "sets/text.h"

bool sheet_pictures(const std::string &datadir, const std::string &out, diagclass &d);
bool sheet_fonts(const std::string &datadir, const std::string &out, diagclass &d);
// Levels `first` to `last` (1-based, 0 for all), at `scale` times their size, `columns` to a row.
bool sheet_levels(const std::string &datadir, const std::string &out, int scale, int columns, int first,
                  int last, diagclass &d);
// The default VGA palette in 8-bit RGB, as a PNG holds it (the DAC's 6-bit values widened).
void palette_rgb8(unsigned char pal[256][3]);
