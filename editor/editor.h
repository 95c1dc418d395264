// The level editor: `tiptoo --edit FILE`, a program of its own on the same PC as the game.
#pragma once

#include <string>

// Edits the level set in `file` (a new one when there is no such file) until the player leaves; the
// exit status. A file that cannot be read or is no level set is refused before the display opens,
// with its name and line on stderr and status 2, and nothing is written.
int editor_main(const std::string &file);
