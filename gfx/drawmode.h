// The seven draw modes as one inline rule, for the toolkit's own drawing loops only (gfx/*.cpp).
#pragma once

// Combines the source colour s with the screen byte *d by draw mode M (0 to 6). The mode is a template
// argument so that every drawing loop is compiled once per mode, with no mode test per pixel.
template <int M> inline void plot(unsigned char *d, unsigned char s) {
  if constexpr (M == 0) *d = s;
  else if constexpr (M == 1) *d ^= s;
  else if constexpr (M == 2) *d |= s;
  else if constexpr (M == 3) *d &= s;
  else if constexpr (M == 4) {
    if (s != 0) *d = s;
  } else if constexpr (M == 5) {
    if (*d == 0) *d = s;
  } else {
    static_assert(M == 6);
    *d = static_cast<unsigned char>(*d + s);
  }
}

// Runs draw.template operator()<M>() for the mode m when it is 0 to 6; any other mode runs nothing.
template <class Draw> inline void for_mode(int m, Draw &&draw) {
  switch (m) {
  case 0: draw.template operator()<0>(); break;
  case 1: draw.template operator()<1>(); break;
  case 2: draw.template operator()<2>(); break;
  case 3: draw.template operator()<3>(); break;
  case 4: draw.template operator()<4>(); break;
  case 5: draw.template operator()<5>(); break;
  case 6: draw.template operator()<6>(); break;
  default: break;
  }
}

// The screen's size, and v kept inside lo..hi.
constexpr int screen_width = 320, screen_height = 200;
inline int clampto(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
