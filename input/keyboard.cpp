// The console keyboard and the keyboard and text-mode utilities, each one call of the PC's services.
#include "input/keyboard.h"

#include "pc/pc.h"

int kbhit() {
  return kbd_hit();
}

int getch() {
  return kbd_read();
}

void clearkeys() {
  while (kbhit()) getch();
}

void set_keyboard_rate(uint8_t rate, uint8_t delay) {
  kbd_settypematic(rate % 32, delay % 4);
}

uint8_t readkbd() {
  // With nothing waiting, the keyboard's last byte is processed again: a held key comes back at once.
  if (!kbd_hit()) kbd_reprocess();
  if (kbd_hit()) return static_cast<uint8_t>(kbd_read());
  return 0;
}

int8_t blackcharstatus() {
  return static_cast<int8_t>(kbd_shiftflags());
}

int8_t kbscan() {
  return static_cast<int8_t>(kbd_port60());
}

void drawchar(uint8_t c) {
  dos_putchar(c);
}

void locate(int8_t x, int8_t y) {
  bios_setcursor(x, y);
}
