// Desktop pointer motion into mouse mickeys, for the window backends; no host types, so tests reach it.
#pragma once

// The mickeys for a pointer motion of `d` window units over a picture `size` units across that shows
// `pixels` screen pixels, at `speed` percent; `rest` carries what is left over between calls.
int motion_mickeys(int d, int pixels, int size, int speed, long long *rest);
