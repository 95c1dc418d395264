// The SDL2 backend's presenter. The 320 x 200 picture goes through the DAC, is enlarged at an integer
// scale with nearest sampling and that is scaled smoothly into the 4:3 rectangle of the window: crisp
// pixels, no uneven rows. A GPU does both steps with two textures; without one, the processor draws
// the same picture straight into the window's pixels, only where it changed.
#include "sdl/present.h"
#include "host/frames.h"
#include "host/sharp.h"
#include "pc/backend.h"
#include "pc/pc.h"
#include "sdl/window.h"

#include <SDL.h>
#include <algorithm>
#include <cstring>
#include <unistd.h>
#include <vector>

// One display refresh, the shortest time between two presents.
static int64_t frame_ns = 1000000000 / 60;

static unsigned char shown[64000]; // the frame buffer as last presented
static unsigned char seen[64000];  // and as last looked at
static uint32_t shown_palette, seen_palette;
static bool is_open, damaged, differs, dimmed;
static bool shown_dimmed;
static int64_t last_present_ns, differs_since_ns;
// Until the first present after the window opened; the time of the first show asked for then (-1: none
// yet).
static bool first;
static int64_t first_asked_ns;

// ---- The GPU's way: a texture of the picture, a target texture for the integer scale ---------------

static SDL_Renderer *renderer;
static SDL_Texture *picture;
static SDL_Texture *prescaled;
static int prescaled_w, prescaled_h;

// ---- The processor's way: its own scale straight into the window's pixels --------------------------

static sharp_scale scale;
static std::vector<uint32_t> staging; // the picture when the window's pixels are not 32 bits
static uint32_t colour[256];          // the DAC in the window's pixel format
static int picture_x, picture_y;      // where the picture stands in the window

static SDL_Window *window() {
  return SDL_GetWindowFromID(sdl_window_id());
}

static bool software_rasterizer(const char *name) {
  for (const char *s : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "GDI Generic"})
    if (std::strstr(name, s)) return true;
  return false;
}

// A GPU presents for next to nothing; OpenGL drawn by the processor (Mesa's llvmpipe under a virtual
// X server or without a GPU driver) costs several times our own scale, and starting it takes longer
// than the rest of the program's start. So a renderer is kept only when a GPU draws for it.
static bool open_gpu(bool vsync) {
#ifdef __linux__
  // no GPU that renders (a GPU's driver gives it a render node; a plain display driver has none):
  // OpenGL could only be drawn by the processor, so it is not even started
  if (access("/dev/dri/renderD128", F_OK) != 0 && access("/dev/nvidiactl", F_OK) != 0) return false;
#endif
  Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
  // where the driver cannot wait for the screen's refresh, the renderer without it
  if (vsync) renderer = SDL_CreateRenderer(window(), -1, flags | SDL_RENDERER_PRESENTVSYNC);
  if (!renderer) renderer = SDL_CreateRenderer(window(), -1, flags);
  if (!renderer) return false;
  SDL_RendererInfo info;
  bool gpu = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED);
  if (gpu && std::strncmp(info.name, "opengl", 6) == 0) {
    using get_string = const unsigned char *(*)(unsigned);
    auto get = reinterpret_cast<get_string>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char *name = get ? get(0x1F01) : nullptr; // GL_RENDERER
    gpu = name && !software_rasterizer(reinterpret_cast<const char *>(name));
  }
  if (gpu)
    picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 320, 200);
  if (!picture) {
    SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    return false;
  }
  SDL_SetTextureScaleMode(picture, SDL_ScaleModeNearest);
  return true;
}

bool sdl_present_open(bool vsync, const char **why) {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(window());
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    frame_ns = 1000000000 / mode.refresh_rate;
  if (!open_gpu(vsync)) {
    // the window's own pixels, not a renderer of SDL's behind them
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_GetWindowSurface(window())) {
      *why = SDL_GetError();
      return false;
    }
  }
  std::memset(shown, 0, sizeof shown);
  std::memset(seen, 0, sizeof seen);
  shown_palette = seen_palette = pc_host_palette_generation() - 1;
  is_open = damaged = first = true;
  differs = false;
  last_present_ns = -frame_ns;
  first_asked_ns = -1;
  return true;
}

void sdl_present_close() {
  if (prescaled) SDL_DestroyTexture(prescaled);
  if (picture) SDL_DestroyTexture(picture);
  if (renderer) SDL_DestroyRenderer(renderer);
  prescaled = picture = nullptr;
  renderer = nullptr;
  prescaled_w = prescaled_h = 0;
  scale = {};
  is_open = false;
}

void sdl_present_damage() {
  damaged = true;
}

void sdl_present_dim(bool on) {
  dimmed = on;
  damaged = true;
}

// Paused, the picture shows at a third of its brightness.
static unsigned char light(unsigned char c) {
  return dimmed ? static_cast<unsigned char>(c / 3) : c;
}

static bool fit_prescaled(int w, int h) {
  int sx = sharp_prescale(w, 320), sy = sharp_prescale(h, 200);
  if (prescaled && prescaled_w == 320 * sx && prescaled_h == 200 * sy) return true;
  if (prescaled) SDL_DestroyTexture(prescaled);
  prescaled =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 320 * sx, 200 * sy);
  if (!prescaled) return false;
  SDL_SetTextureScaleMode(prescaled, SDL_ScaleModeLinear);
  prescaled_w = 320 * sx, prescaled_h = 200 * sy;
  return true;
}

static void present_gpu() {
  unsigned char rgb[256][3];
  pc_host_palette_rgb(rgb);
  for (int i = 0; i < 256; i++)
    colour[i] = 0xff000000u | light(rgb[i][0]) << 16 | light(rgb[i][1]) << 8 | light(rgb[i][2]);
  void *pixels;
  int pitch;
  if (SDL_LockTexture(picture, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < 200; y++) {
    uint32_t *row = reinterpret_cast<uint32_t *>(static_cast<unsigned char *>(pixels) + y * pitch);
    for (int x = 0; x < 320; x++) row[x] = colour[vga_memory[y * 320 + x]];
  }
  SDL_UnlockTexture(picture);
  int ww = 320, wh = 240, x, y, w, h;
  SDL_GetRendererOutputSize(renderer, &ww, &wh);
  sdl_window_picture(ww, wh, &x, &y, &w, &h);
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
}

// The black border around the picture at x, y, w x h; the picture's own drawing covers the rest, so
// the window's pixels are written once in a repaint, not twice.
static void fill_border(SDL_Surface *surface, int x, int y, int w, int h) {
  Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const SDL_Rect around[4] = {{0, 0, surface->w, y},
                              {0, y + h, surface->w, surface->h - y - h},
                              {0, y, x, h},
                              {x + w, y, surface->w - x - w, h}};
  for (const SDL_Rect &r : around)
    if (r.w > 0 && r.h > 0) SDL_FillRect(surface, &r, black);
}

static void present_cpu() {
  SDL_Surface *surface = SDL_GetWindowSurface(window());
  if (!surface) return;
  bool direct = surface->format->BytesPerPixel == 4;
  int x, y, w, h;
  sdl_window_picture(surface->w, surface->h, &x, &y, &w, &h);
  bool moved = x != picture_x || y != picture_y || static_cast<int>(scale.cols.size()) != w ||
               static_cast<int>(scale.rows.size()) != h;
  bool repaint = damaged || moved,
       whole = repaint || shown_palette != pc_host_palette_generation() || shown_dimmed != dimmed;
  frame_band bands[32] = {{0, 319, 0, 199}};
  int count = whole ? 1 : frame_changes(shown, vga_memory, bands, 32);
  if (count == 0) return;
  if (whole) {
    picture_x = x, picture_y = y;
    sharp_fit(scale, w, h);
    staging.resize(direct ? 0 : static_cast<size_t>(w) * h);
    SDL_PixelFormat *format = direct ? surface->format : SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888);
    unsigned char rgb[256][3];
    pc_host_palette_rgb(rgb);
    for (int i = 0; i < 256; i++)
      colour[i] = SDL_MapRGB(format, light(rgb[i][0]), light(rgb[i][1]), light(rgb[i][2]));
    if (!direct) SDL_FreeFormat(format);
    if (repaint) fill_border(surface, x, y, w, h);
  }
  // drawn in the window's pixels, or first in 32 bits and then converted
  unsigned char *out = reinterpret_cast<unsigned char *>(staging.data());
  int pitch = w * 4;
  if (direct && SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (direct) {
    out = static_cast<unsigned char *>(surface->pixels) + y * surface->pitch + x * 4;
    pitch = surface->pitch;
  }
  SDL_Rect rects[32];
  for (int i = 0; i < count; i++) {
    const frame_band &b = bands[i];
    sharp_area a = sharp_draw(scale, vga_memory, colour, out, pitch, b.x0, b.x1, b.y0, b.y1);
    rects[i] = SDL_Rect{a.x, a.y, a.w, a.h};
  }
  if (direct && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  SDL_Surface *from =
      direct ? nullptr
             : SDL_CreateRGBSurfaceWithFormatFrom(staging.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ARGB8888);
  for (int i = 0; i < count; i++) {
    SDL_Rect &r = rects[i], to{x + r.x, y + r.y, r.w, r.h};
    if (from) SDL_BlitSurface(from, &r, surface, &to);
    r = to;
  }
  SDL_FreeSurface(from);
  if (repaint)
    SDL_UpdateWindowSurface(window());
  else
    SDL_UpdateWindowSurfaceRects(window(), rects, count);
}

bool sdl_present_look(int64_t now_ns) {
  uint32_t palette = pc_host_palette_generation();
  if (palette == seen_palette && std::memcmp(seen, vga_memory, sizeof seen) == 0) return false;
  std::memcpy(seen, vga_memory, sizeof seen);
  seen_palette = palette;
  bool now_differs = palette != shown_palette || std::memcmp(shown, seen, sizeof shown) != 0;
  if (now_differs && !differs) differs_since_ns = now_ns;
  differs = now_differs;
  return true;
}

bool sdl_present_show(int64_t now_ns, bool waiting) {
  if (!is_open) return false;
  // A new window's first present waits for the program's first whole picture (the program waits, or
  // a refresh has passed), so that picture is not held back a refresh behind a black one, and the
  // window is painted once instead of twice.
  if (first) {
    if (first_asked_ns < 0) first_asked_ns = now_ns;
    if (!waiting && now_ns - first_asked_ns < frame_ns) return false;
  }
  bool due = now_ns - last_present_ns >= frame_ns;
  // A whole frame is shown when the program has drawn it and waits; one that never waits is shown
  // once the change is a display refresh old.
  if (!damaged && !(differs && due && (waiting || now_ns - differs_since_ns >= frame_ns))) return false;
  if (renderer)
    present_gpu();
  else
    present_cpu();
  std::memcpy(shown, vga_memory, sizeof shown);
  shown_palette = pc_host_palette_generation();
  shown_dimmed = dimmed;
  damaged = differs = first = false;
  last_present_ns = now_ns;
  return true;
}

int64_t sdl_present_pending(int64_t now_ns) {
  if (!(differs || damaged)) return 0;
  return std::max<int64_t>(1, frame_ns - (now_ns - last_present_ns));
}
