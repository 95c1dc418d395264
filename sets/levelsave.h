// Writing a level set back into its text form after an edit: the levels' lines are rewritten, every
// comment and blank line stays where it stood, and a line whose content did not change is kept as it
// was written, so that a saved file reads and diffs as the player wrote it.
#pragma once

#include <string>
#include <vector>

#include "sets/levelsource.h"

// The text of `original` with its levels replaced by `levels`. Each level's `line` names the line of
// `original` its "level" line stands on (what parse_levels gave it), 0 for a level new to the set. A
// level keeps the comment lines just above its "level" line and those among its own lines, also when
// the levels were reordered; a removed level takes its own with it; a comment between two grid lines
// stays above the row it stood above. The comments before the first level are the file's header; an
// original with nothing but blank lines gets a short header explaining the form.
std::string save_levels(const std::string &original, const std::vector<levelrec> &levels);
