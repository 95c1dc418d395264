// The SDL2 backend, chosen by main when the program runs in a window (the default).
#pragma once

#include "pc/backend.h"
#include "sdl/settings.h"

// The window's settings, as the player's file and the command line have them.
const host_backend *sdl_backend(const settings &s);
