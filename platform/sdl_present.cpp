// The SDL2 backend's presenter. The 320 x 200 picture goes through the DAC into a texture, is copied
// at an integer scale with nearest sampling into a target texture, and that is scaled smoothly into the
// 4:3 rectangle of the window: crisp pixels, no uneven rows.
#include "platform/sdl_present.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/sdl_window.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>

// VGA's mode 13h refresh: 70 frames a second.
static const int64_t frame_ns = 1000000000 / 70;

static SDL_Renderer *renderer;
static SDL_Texture *picture;   // 320 x 200, the frame buffer through the DAC
static SDL_Texture *prescaled; // an integer multiple of it
static int prescaled_w, prescaled_h;
static unsigned char shown[64000]; // the frame buffer as last presented
static unsigned char seen[64000];  // and as last polled
static uint32_t shown_palette = ~0u, seen_palette = ~0u;
static bool damaged, changed_since_present;
static int64_t last_present_ns = -frame_ns;

bool sdl_present_open(const char **why) {
  SDL_Window *window = SDL_GetWindowFromID(sdl_window_id());
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!renderer) {
    *why = SDL_GetError();
    return false;
  }
  picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
  if (!picture) {
    *why = SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
  std::memset(shown, 0, sizeof shown);
  shown_palette = seen_palette = ~0u;
  damaged = true;
  return true;
}

void sdl_present_close() {
  if (prescaled) SDL_DestroyTexture(prescaled);
  if (picture) SDL_DestroyTexture(picture);
  if (renderer) SDL_DestroyRenderer(renderer);
  prescaled = picture = nullptr;
  renderer = nullptr;
  prescaled_w = prescaled_h = 0;
}

void sdl_present_damage() {
  damaged = true;
}

// The smallest integer multiple of 320 x 200 at least as large as the picture on screen, so the smooth
// scale only ever shrinks a little and never blurs a pixel's edge across more than one screen pixel.
static bool fit_prescaled(int w, int h) {
  int sx = std::clamp((w + 319) / 320, 1, 16), sy = std::clamp((h + 199) / 200, 1, 16);
  if (prescaled && prescaled_w == 320 * sx && prescaled_h == 200 * sy) return true;
  if (prescaled) SDL_DestroyTexture(prescaled);
  prescaled =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 320 * sx, 200 * sy);
  if (!prescaled) return false;
  SDL_SetTextureScaleMode(prescaled, SDL_ScaleModeLinear);
  prescaled_w = 320 * sx, prescaled_h = 200 * sy;
  return true;
}

static void upload() {
  unsigned char rgb[256][3];
  pc_host_palette_rgb(rgb);
  uint32_t colour[256];
  for (int i = 0; i < 256; i++) colour[i] = 0xff000000u | rgb[i][0] << 16 | rgb[i][1] << 8 | rgb[i][2];
  void *pixels;
  int pitch;
  if (SDL_LockTexture(picture, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < 200; y++) {
    uint32_t *row = reinterpret_cast<uint32_t *>(static_cast<unsigned char *>(pixels) + y * pitch);
    const unsigned char *src = vga_memory + y * 320;
    for (int x = 0; x < 320; x++) row[x] = colour[src[x]];
  }
  SDL_UnlockTexture(picture);
}

static void present() {
  upload();
  int x, y, w, h;
  sdl_window_picture(&x, &y, &w, &h);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_RenderClear(renderer);
  SDL_Rect to{x, y, w, h};
  if (fit_prescaled(w, h) && SDL_SetRenderTarget(renderer, prescaled) == 0) {
    SDL_RenderCopy(renderer, picture, nullptr, nullptr);
    SDL_SetRenderTarget(renderer, nullptr);
    SDL_RenderCopy(renderer, prescaled, nullptr, &to);
  } else {
    SDL_RenderCopy(renderer, picture, nullptr, &to); // no target textures: plain nearest scaling
  }
  SDL_RenderPresent(renderer);
  std::memcpy(shown, vga_memory, sizeof shown);
  shown_palette = pc_host_palette_generation();
}

bool sdl_present_poll(int64_t now_ns) {
  if (!renderer) return false;
  uint32_t palette = pc_host_palette_generation();
  bool changed = palette != seen_palette || std::memcmp(seen, vga_memory, sizeof seen) != 0;
  if (changed) {
    std::memcpy(seen, vga_memory, sizeof seen);
    seen_palette = palette;
    changed_since_present = palette != shown_palette || std::memcmp(shown, vga_memory, sizeof shown) != 0;
  }
  bool due = now_ns - last_present_ns >= frame_ns;
  if (damaged || (changed_since_present && due)) {
    present();
    damaged = changed_since_present = false;
    last_present_ns = now_ns;
  }
  return changed;
}

int64_t sdl_present_pending(int64_t now_ns) {
  if (!renderer || !(changed_since_present || damaged)) return 0;
  return std::max<int64_t>(1, frame_ns - (now_ns - last_present_ns));
}
