#include "host/keys.h"
#include "pc/backend.h"

void host_key_repeat(int scan, unsigned char code, unsigned char kscan, int64_t now, int64_t *next_ns) {
  int delay_ms, rate_x10;
  pc_host_typematic(&delay_ms, &rate_x10);
  int64_t period = 10000000000LL / rate_x10;
  pc_send({event_key, scan, true}); // the keyboard sends the make code again
  pc_send({event_keystroke, code, kscan});
  *next_ns += period;
  if (*next_ns <= now) *next_ns = now + period; // no burst after a stall
}
