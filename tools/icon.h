// The desktop icon: a picture source enlarged by a whole factor, every source pixel a sharp square, as
// a PNG for the desktop's icon theme or as RGBA bytes compiled into the program for its window.
#pragma once

#include <string>

#include "sets/text.h"

// Writes the picture source `src` enlarged to `size` pixels square to `out`: a PNG whose colour 0 is
// transparent, or, when `out` ends in ".h", a C++ header defining `window_icon_side` and
// `window_icon_rgba`. The source must be square and `size` a whole multiple of its side.
bool compile_icon(const std::string &src, int size, const std::string &out, diagclass &d);
