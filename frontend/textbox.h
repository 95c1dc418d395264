// The text entry box: a prompt in a framed box in the middle of the screen and the line typed under
// it. Reads the console keyboard and draws over the screen; it does not restore what was there.
#pragma once

#include <cstdint>

// Asks for one line: at most length - 2 characters (never more than 255) of codes 32 to 126. ENTER ends
// it and returns the text typed (possibly empty); ESC returns nullptr, whatever was typed. The text is
// the box's own and stays valid until the next call.
const char *taketext(const char *quote, int16_t length);
