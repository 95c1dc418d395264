// Test support: the X protocol spoken directly over the display's socket (little-endian requests),
// so the window test needs no X library of its own.
#include "tests/support/xclient.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

static bool send_all(int fd, const void *data, size_t n) {
  const char *p = static_cast<const char *>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

static bool read_all(int fd, void *data, size_t n) {
  char *p = static_cast<char *>(data);
  while (n > 0) {
    ssize_t r = read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

static void put16(std::vector<unsigned char> &b, unsigned v) {
  b.push_back(static_cast<unsigned char>(v));
  b.push_back(static_cast<unsigned char>(v >> 8));
}

static void put32(std::vector<unsigned char> &b, uint32_t v) {
  put16(b, v & 0xffff);
  put16(b, v >> 16);
}

static uint32_t get32(const unsigned char *p) {
  return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

// What the connection's setup told: the first screen's root window, and the base of our own ids.
static uint32_t root_window, id_base, ids_made;

int x_connect(int display) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  // a server that stops answering fails the request in half a minute rather than hanging the test
  timeval limit{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::string path = "/tmp/.X11-unix/X" + std::to_string(display);
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  // connection setup: little-endian, protocol 11.0, no authorisation (a private Xvfb needs none)
  const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  unsigned char head[8];
  if (!send_all(fd, setup, sizeof setup) || !read_all(fd, head, 8) || head[0] != 1) {
    close(fd);
    return -1;
  }
  std::vector<unsigned char> rest((head[6] | head[7] << 8) * 4u);
  if (rest.size() < 32 || !read_all(fd, rest.data(), rest.size())) {
    close(fd);
    return -1;
  }
  // the vendor's name and the pixmap formats stand before the first screen, whose root comes first
  size_t vendor = rest[16] | rest[17] << 8, formats = rest[21];
  size_t screen = 32 + ((vendor + 3) & ~size_t(3)) + 8 * formats;
  if (screen + 4 > rest.size()) {
    close(fd);
    return -1;
  }
  id_base = get32(rest.data() + 4);
  root_window = get32(rest.data() + screen);
  ids_made = 0;
  return fd;
}

void x_disconnect(int fd) {
  if (fd >= 0) close(fd);
}

// Reads replies until the one of a request (skipping events); the whole reply, 32 bytes and more.
static bool reply(int fd, std::vector<unsigned char> &out) {
  for (;;) {
    unsigned char head[32];
    if (!read_all(fd, head, 32)) return false;
    if (head[0] == 0) return false; // an error
    if (head[0] != 1) continue;     // an event
    out.assign(head, head + 32);
    size_t more = get32(head + 4) * 4u;
    out.resize(32 + more);
    return read_all(fd, out.data() + 32, more);
  }
}

// GetInputFocus: its reply says the server has handled every request before it.
static bool sync(int fd) {
  std::vector<unsigned char> req = {43, 0, 1, 0}, r;
  return send_all(fd, req.data(), req.size()) && reply(fd, r);
}

static uint32_t intern(int fd, const char *name) {
  std::vector<unsigned char> r;
  size_t n = std::strlen(name), padded = (n + 3) & ~size_t(3);
  std::vector<unsigned char> req = {16, 0}; // InternAtom, only-if-exists false
  put16(req, static_cast<unsigned>(2 + padded / 4));
  put16(req, static_cast<unsigned>(n));
  put16(req, 0);
  req.insert(req.end(), name, name + n);
  req.resize(8 + padded, 0);
  if (!send_all(fd, req.data(), req.size()) || !reply(fd, r)) return 0;
  return get32(r.data() + 8);
}

bool x_close_window(int fd, uint32_t window) {
  uint32_t protocols = intern(fd, "WM_PROTOCOLS"), del = intern(fd, "WM_DELETE_WINDOW");
  if (!protocols || !del) return false;
  std::vector<unsigned char> req = {25, 0}; // SendEvent, no propagation
  put16(req, 11);
  put32(req, window);
  put32(req, 0);                   // no event mask: the event goes to the client that made the window
  req.insert(req.end(), {33, 32}); // ClientMessage, format 32
  put16(req, 0);
  put32(req, window);
  put32(req, protocols);
  put32(req, del);
  for (int i = 0; i < 4; i++) put32(req, 0);
  return send_all(fd, req.data(), req.size()) && sync(fd);
}

uint32_t x_make_window(int fd) {
  uint32_t window = id_base | ++ids_made;
  std::vector<unsigned char> req = {1, 0}; // CreateWindow, depth of the parent
  put16(req, 8);
  put32(req, window);
  put32(req, root_window);
  // a small window in the screen's bottom left corner, clear of the game's centred window
  put16(req, 0), put16(req, 760), put16(req, 8), put16(req, 8); // x, y, width, height
  put16(req, 0), put16(req, 1);                                 // border, InputOutput
  put32(req, 0);                                                // visual of the parent
  put32(req, 0);                                                // no attributes
  req.insert(req.end(), {8, 0, 2, 0});                          // MapWindow
  put32(req, window);
  return send_all(fd, req.data(), req.size()) && sync(fd) ? window : 0;
}

bool x_focus(int fd, uint32_t window) {
  std::vector<unsigned char> req = {42, 1}; // SetInputFocus, revert to the pointer root
  put16(req, 3);
  put32(req, window);
  put32(req, 0); // now
  return send_all(fd, req.data(), req.size()) && sync(fd);
}

bool x_move_pointer(int fd, int dx, int dy) {
  std::vector<unsigned char> req = {41, 0}; // WarpPointer
  put16(req, 6);
  put32(req, 0); // from anywhere
  put32(req, 0); // no destination window: the move is relative
  for (int i = 0; i < 4; i++) put16(req, 0);
  put16(req, static_cast<uint16_t>(dx));
  put16(req, static_cast<uint16_t>(dy));
  return send_all(fd, req.data(), req.size());
}

bool x_window_size(int fd, uint32_t window, int *width, int *height) {
  std::vector<unsigned char> req = {14, 0}, r; // GetGeometry
  put16(req, 2);
  put32(req, window);
  *width = *height = 0;
  if (!send_all(fd, req.data(), req.size()) || !reply(fd, r)) return false;
  *width = r[16] | r[17] << 8;
  *height = r[18] | r[19] << 8;
  return true;
}

bool x_window_pixels(int fd, uint32_t window, int width, int height, std::vector<uint32_t> &pixels,
                     std::string &why) {
  std::vector<unsigned char> req = {73, 2}; // GetImage, ZPixmap
  put16(req, 5);
  put32(req, window);
  put16(req, 0);
  put16(req, 0);
  put16(req, static_cast<unsigned>(width));
  put16(req, static_cast<unsigned>(height));
  put32(req, 0xffffffffu);
  std::vector<unsigned char> r;
  if (!send_all(fd, req.data(), req.size()) || !reply(fd, r)) return why = "GetImage refused", false;
  size_t bytes = r.size() - 32, count = static_cast<size_t>(width) * height;
  if (r[1] != 24 || bytes < count * 4) return why = "not a 24-bit window at 32 bits a pixel", false;
  pixels.resize(count);
  for (size_t i = 0; i < count; i++) pixels[i] = get32(r.data() + 32 + 4 * i) & 0xffffff;
  return true;
}
