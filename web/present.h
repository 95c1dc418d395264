// The page's picture: the 320 x 200 frame on the canvas, which the browser enlarges. A changed frame
// goes there at most once per display refresh, once the program has drawn it, and only its changed
// rows go through the DAC.
#pragma once

#include <cstdint>

// Looks at the frame buffer at `now_ns`; true when it changed since the last look.
bool present_look(int64_t now_ns);
// True while a changed frame waits for the display.
bool present_pending();
// How long from `now_ns` until the display can take the next frame: 0 when it can now.
int64_t present_wait_ns(int64_t now_ns);
// Puts a changed frame on the canvas when the display can take one and the frame is drawn: the
// program waits, or the change is a refresh old. True when it did.
bool present_show(int64_t now_ns, bool waiting);
// The next frame goes on the canvas whole, as after a new start.
void present_whole();
