// The seven draw modes as one inline rule, with the row moves, the 16-bit cuts and the clamp of the
// toolkit's own drawing loops (gfx/*.cpp).
#pragma once

#include <cstdint>
#include <cstring>

// Combines the source colour s with the screen byte *d by draw mode M (0 to 6). The mode is a template
// argument so that every drawing loop is compiled once per mode, with no mode test per pixel.
template <int M> inline void plot(unsigned char *d, unsigned char s) {
  if constexpr (M == 0)
    *d = s;
  else if constexpr (M == 1)
    *d ^= s;
  else if constexpr (M == 2)
    *d |= s;
  else if constexpr (M == 3)
    *d &= s;
  // Modes 4 and 5 store the old byte back where they change nothing, so that a row of them compiles
  // to vector blends; writing a pixel's own value is invisible.
  else if constexpr (M == 4)
    *d = s != 0 ? s : *d;
  else if constexpr (M == 5)
    *d = *d == 0 ? s : *d;
  else {
    static_assert(M == 6);
    *d = static_cast<unsigned char>(*d + s);
  }
}

// Runs draw.template operator()<M>() for the mode m when it is 0 to 6; any other mode runs nothing.
template <class Draw> inline void for_mode(int m, Draw &&draw) {
  switch (m) {
  case 0:
    draw.template operator()<0>();
    break;
  case 1:
    draw.template operator()<1>();
    break;
  case 2:
    draw.template operator()<2>();
    break;
  case 3:
    draw.template operator()<3>();
    break;
  case 4:
    draw.template operator()<4>();
    break;
  case 5:
    draw.template operator()<5>();
    break;
  case 6:
    draw.template operator()<6>();
    break;
  default:
    break;
  }
}

// Row copies and fills of the short lengths the game draws (5 to 320 bytes), in 16-byte moves: the
// library's memcpy and memset, or the string instructions a compiler puts in their place, start slowly
// on rows this short. The last move may overlap the one before it.
inline void copyrow(unsigned char *d, const unsigned char *s, int n) {
  if (n < 16) {
    for (int i = 0; i < n; ++i) d[i] = s[i];
    return;
  }
  for (int i = 0; i < n - 16; i += 16) std::memcpy(d + i, s + i, 16);
  std::memcpy(d + n - 16, s + n - 16, 16);
}

inline void fillrow(unsigned char *d, unsigned char c, int n) {
  if (n < 16) {
    for (int i = 0; i < n; ++i) d[i] = c;
    return;
  }
  unsigned char block[16];
  std::memset(block, c, 16);
  for (int i = 0; i < n - 16; i += 16) std::memcpy(d + i, block, 16);
  std::memcpy(d + n - 16, block, 16);
}

// The original's coordinates are 16-bit. Callers pass plain ints; each is cut to 16 bits on the way in,
// as a 16-bit parameter would, so a position past -32768..32767 wraps as it always has.
template <class... T> inline void wrap16(T &...v) {
  ((v = static_cast<int16_t>(v)), ...);
}

// v kept inside lo..hi.
inline int clampto(int v, int lo, int hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
