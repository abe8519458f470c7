/*
 * Turns a cover picture into PNG bytes and back, with zlib doing the compression and checksums.
 * Encoding puts a zero filter byte before each row, compresses all rows together and wraps them in
 * chunks. Decoding walks the chunks, joins the IDAT data, inflates it to the exact size the header
 * implies, then undoes the row filters and drops any alpha. Failure is an empty string from the
 * encoder and nullopt from the decoder.
 */
#include "services/cover_png.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";

// Most significant byte first, as PNG stores numbers: 258 becomes the bytes 0, 0, 1, 2.
void put32(std::string& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(v >> s);
}

// Each byte passes through uint8_t because char may be signed, and a sign-extended 0xFF would
// spoil the higher bytes. The caller must make sure that four bytes exist at this position.
uint32_t get32(std::string_view b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
         uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}

// The length counts the data alone, but the checksum covers type and data, hence the joined body.
void chunk(std::string& out, const char* type, const std::string& data) {
  put32(out, static_cast<uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put32(out, static_cast<uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// Picks the neighbour nearest to a + b - c, with ties going to a, then b. For 10, 20 and 12 the
// estimate is 18, the distances are 8, 2 and 6, and b wins.
int paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

}  // namespace

std::string encodeCoverPng(const CoverImage& image) {
  if (image.empty() || image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) return {};
  const size_t stride = static_cast<size_t>(image.width) * 3;
  std::string raw;
  raw.reserve((stride + 1) * image.height);
  for (int y = 0; y < image.height; ++y) {
    raw += '\0';  // no filter
    raw.append(reinterpret_cast<const char*>(image.rgb.data()) + y * stride, stride);
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(packedSize, '\0');
  // packedSize goes in as the worst-case room and comes back as the length used.
  if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return {};
  packed.resize(packedSize);
  std::string out(kSignature, 8);
  std::string ihdr;
  put32(ihdr, static_cast<uint32_t>(image.width));
  put32(ihdr, static_cast<uint32_t>(image.height));
  // The explicit length is needed because the zero bytes would end a plain C string.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", "");
  return out;
}

std::optional<CoverImage> decodeCoverPng(std::string_view b, int maxSide) {
  if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return std::nullopt;
  size_t at = 8;
  uint32_t width = 0, height = 0;
  int channels = 0;
  std::string idat;
  bool ended = false;
  while (!ended) {
    if (b.size() - at < 12) return std::nullopt;
    uint32_t len = get32(b, at);
    // The check above keeps this subtraction from going below zero, and comparing this way avoids
    // adding an unchecked len to the position.
    if (len > b.size() - at - 12) return std::nullopt;
    std::string_view type = b.substr(at + 4, 4);
    std::string_view data = b.substr(at + 8, len);
    uint32_t crc = get32(b, at + 8 + len);
    if (crc != crc32(0, reinterpret_cast<const Bytef*>(b.data() + at + 4), len + 4)) return std::nullopt;
    at += 12 + len;
    if (type == "IHDR") {
      if (len != 13) return std::nullopt;
      width = get32(data, 0);
      height = get32(data, 4);
      uint8_t depth = data[8], colour = data[9], interlace = data[12];
      if (depth != 8 || (colour != 2 && colour != 6) || data[10] != 0 || data[11] != 0 || interlace != 0)
        return std::nullopt;
      channels = colour == 2 ? 3 : 4;
      // Bounds the buffers below: at a maxSide of 4096 with four channels, raw takes at most 16385
      // × 4096 bytes, about 67 MB.
      if (width == 0 || height == 0 || width > static_cast<uint32_t>(maxSide) ||
          height > static_cast<uint32_t>(maxSide))
        return std::nullopt;
    } else if (type == "IDAT") {
      // channels stays 0 until a valid IHDR was read, so it also tells whether the header has
      // come.
      if (!channels) return std::nullopt;
      idat.append(data);
    } else if (type == "IEND") {
      ended = true;
    }
  }
  if (!channels) return std::nullopt;
  const size_t stride = static_cast<size_t>(width) * channels;
  const size_t rawSize = (stride + 1) * height;
  std::string raw(rawSize, '\0');
  uLongf got = static_cast<uLongf>(rawSize);
  // Data that inflates to more than rawSize makes uncompress fail; data that falls short succeeds
  // with a smaller got, so both are tested.
  if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &got, reinterpret_cast<const Bytef*>(idat.data()),
                 static_cast<uLong>(idat.size())) != Z_OK ||
      got != rawSize)
    return std::nullopt;
  CoverImage img;
  img.width = static_cast<int>(width);
  img.height = static_cast<int>(height);
  img.rgb.resize(static_cast<size_t>(width) * height * 3);
  // PNG filters treat the row above the first one as zeros.
  std::vector<uint8_t> prev(stride, 0), cur(stride);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = reinterpret_cast<const uint8_t*>(raw.data()) + y * (stride + 1);
    uint8_t filter = row[0];
    if (filter > 4) return std::nullopt;
    for (size_t i = 0; i < stride; ++i) {
      int x = row[1 + i];
      // The left neighbour is a whole pixel back, and is taken from cur because filters work on
      // restored bytes.
      int a = i >= static_cast<size_t>(channels) ? cur[i - channels] : 0;
      int up = prev[i];
      int c = i >= static_cast<size_t>(channels) ? prev[i - channels] : 0;
      int v = filter == 0   ? x
              : filter == 1 ? x + a
              : filter == 2 ? x + up
              : filter == 3 ? x + (a + up) / 2
                            : x + paeth(a, up, c);
      // The cast wraps modulo 256, as the filters require: 250 + 10 gives 4.
      cur[i] = static_cast<uint8_t>(v);
    }
    for (uint32_t px = 0; px < width; ++px)
      for (int k = 0; k < 3; ++k)
        img.rgb[(static_cast<size_t>(y) * width + px) * 3 + k] = cur[px * channels + k];
    prev.swap(cur);
  }
  return img;
}
