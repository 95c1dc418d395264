// The least an SDL program does to show a picture: SDL's video started, a window of the game's size
// (4:3 in nine tenths of the desktop, centred), one frame drawn in the window's own pixels and shown;
// then it waits to be closed. The window start-up benchmark times it beside the game.
#include <SDL.h>

int main(int, char **) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  int w = usable.w * 9 / 10, h = w * 3 / 4;
  if (h > usable.h * 9 / 10) h = usable.h * 9 / 10, w = h * 4 / 3;
  SDL_Window *window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, SDL_WINDOW_SHOWN);
  if (!window) return 1;
  // the window's pixels as such, as the game draws them without a GPU, not a renderer behind them
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Surface *surface = SDL_GetWindowSurface(window);
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x55, 0x55, 0xff));
  SDL_UpdateWindowSurface(window);
  SDL_Event e;
  while (SDL_WaitEvent(&e) && e.type != SDL_QUIT) {
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
