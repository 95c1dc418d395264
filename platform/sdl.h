// The SDL2 backend, chosen by main when the program runs in a window (the default).
#pragma once

#include "platform/host.h"

// `mouse_speed` in percent scales the mouse's motion, like the sensitivity switch of a DOS driver.
const host_backend *sdl_backend(int mouse_speed);
