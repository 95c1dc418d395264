// The PNG writer: zlib stream of stored deflate blocks (a shot is 64,000 bytes; nobody waits for it),
// with the CRC and Adler checksums the format asks for.
#include "host/png.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

static uint32_t crc_table[256];

// Entry n is the CRC remainder of the single byte n, worked low bit first with the reflected
// polynomial, so crc() can take a byte per step.
static void make_crc_table() {
  for (uint32_t n = 0; n < 256; n++) {
    uint32_t c = n;
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    crc_table[n] = c;
  }
}

static uint32_t crc(const unsigned char *p, size_t n) {
  // Entry 1 is nonzero once the table is built, while entry 0 stays 0 even then, so entry 1 serves
  // as the built flag.
  if (!crc_table[1]) make_crc_table();
  uint32_t c = 0xffffffffu;
  for (size_t i = 0; i < n; i++) c = crc_table[(c ^ p[i]) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// Most significant byte first, as PNG and the zlib trailer need: 320 goes out as 0, 0, 1, 64.
static void put32(std::vector<unsigned char> &out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<unsigned char>(v >> s));
}

static void chunk(std::vector<unsigned char> &out, const char *type, const std::vector<unsigned char> &data) {
  put32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length, because the CRC covers the type and the data but not the length.
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc(out.data() + start, out.size() - start));
}

static std::vector<unsigned char> zlib_stored(const std::vector<unsigned char> &raw) {
  std::vector<unsigned char> z = {0x78, 0x01};
  size_t at = 0;
  // The body runs once even for empty input, since the stream needs a final block. A 320 x 200
  // picture gives 64,200 raw bytes, which fit in one block of at most 65,535.
  do {
    size_t n = std::min<size_t>(raw.size() - at, 65535);
    bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(static_cast<unsigned char>(n));
    z.push_back(static_cast<unsigned char>(n >> 8));
    // The length's complement follows it, both low byte first: 64,200 is C8 FA, then 37 05.
    z.push_back(static_cast<unsigned char>(~n));
    z.push_back(static_cast<unsigned char>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<long>(at), raw.begin() + static_cast<long>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes; reducing at each step keeps both sums below 65,521, so
  // they pack into 16 bits each.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);
  return z;
}

bool png_write(const std::string &path, const unsigned char *pixels, int width, int height,
               const unsigned char palette[256][3], std::string &why, int transparent) {
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  std::vector<unsigned char> header;
  put32(header, static_cast<uint32_t>(width));
  put32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0}); // 8-bit, indexed, deflate, no filter set, no interlace
  chunk(out, "IHDR", header);
  chunk(out, "PLTE", std::vector<unsigned char>(&palette[0][0], &palette[0][0] + 768));
  // Any index outside 0-255 leaves the chunk out. Its place matters: tRNS must come after PLTE and
  // before IDAT.
  if (transparent >= 0 && transparent < 256) {
    std::vector<unsigned char> alpha(256, 255); // one alpha a palette entry
    alpha[static_cast<size_t>(transparent)] = 0;
    chunk(out, "tRNS", alpha);
  }
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<size_t>(height) * (width + 1));
  for (int y = 0; y < height; y++) {
    raw.push_back(0); // filter: none
    raw.insert(raw.end(), pixels + y * width, pixels + (y + 1) * width);
  }
  chunk(out, "IDAT", zlib_stored(raw));
  chunk(out, "IEND", {});
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return why = "cannot write " + path + ": " + std::strerror(errno), false;
  bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose comes first in the test so the file is closed even after a short write; it can also
  // fail itself when it flushes buffered bytes.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) why = "cannot write " + path + ": " + std::strerror(errno);
  return ok;
}
