// Desktop pointer motion into mouse mickeys.
#include "host/motion.h"

// In mode 13h two mickeys move the driver's pointer one screen pixel, so the program's own pointer
// keeps up with the desktop's when a motion of d window units gives 2 * d * pixels / size mickeys.
// The remainder is carried, so slow motion is not lost and back and forth cancel exactly; there is
// no acceleration of our own.
int motion_mickeys(int d, int pixels, int size, int speed, long long *rest) {
  if (size < 1) size = 1;
  long long den = static_cast<long long>(size) * 100;
  long long total = *rest + static_cast<long long>(d) * 2 * pixels * speed;
  long long whole = total / den;
  *rest = total - whole * den;
  return static_cast<int>(whole);
}
