// Where the data and the save files live, worked out from the places the program may find them; only
// the file module and tests use it.
#pragma once

#include <string>

struct pc_folders {
  std::string data, save, searched;
};

// `cwd`, `build` and `install` are looked in for LEVELS.DAT in that order; the save folder is
// `save_env` when set, else the data folder when it is writable and not `install`, else
// $XDG_DATA_HOME/tiptoo or `home`/.local/share/tiptoo (each only when absolute), else none (empty).
// Nothing is created.
pc_folders pc_find_folders(const std::string &cwd, const std::string &build, const std::string &install,
                           const char *save_env, const char *xdg, const char *home);

// Uses `f` from now on instead of the folders found at start (tests).
void pc_use_folders(const pc_folders &f);
