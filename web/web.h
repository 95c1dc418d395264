// The web backend, chosen by the page's entry when the game runs in a browser tab (web/ is its host).
#pragma once

#include "pc/backend.h"

const host_backend *web_backend();
