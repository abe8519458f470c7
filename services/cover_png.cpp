#include "services/cover_png.h"

#include <spng.h>

#include <memory>

namespace {

using Ctx = std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)>;

}  // namespace

std::string encodeCoverPng(const CoverImage& image) {
  if (image.empty() || image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) return {};
  Ctx ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
  if (!ctx) return {};
  spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
  spng_ihdr ihdr{};
  ihdr.width = static_cast<uint32_t>(image.width);
  ihdr.height = static_cast<uint32_t>(image.height);
  ihdr.bit_depth = 8;
  ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR;
  if (spng_set_ihdr(ctx.get(), &ihdr) ||
      spng_encode_image(ctx.get(), image.rgb.data(), image.rgb.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE))
    return {};
  size_t size = 0;
  int error = 0;
  std::unique_ptr<void, decltype(&free)> png(spng_get_png_buffer(ctx.get(), &size, &error), free);
  if (!png || error) return {};
  return std::string(static_cast<const char*>(png.get()), size);
}

std::optional<CoverImage> decodeCoverPng(std::string_view b, int maxSide) {
  if (maxSide <= 0) return std::nullopt;
  Ctx ctx(spng_ctx_new(0), spng_ctx_free);
  if (!ctx) return std::nullopt;
  // The bytes come from the network: a damaged chunk anywhere refuses the picture, and neither the
  // picture nor a chunk may be larger than what a cover can be.
  spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_ERROR);
  spng_set_image_limits(ctx.get(), static_cast<uint32_t>(maxSide), static_cast<uint32_t>(maxSide));
  spng_set_chunk_limits(ctx.get(), b.size(), b.size());
  spng_ihdr ihdr{};
  size_t size = 0;
  if (spng_set_png_buffer(ctx.get(), b.data(), b.size()) || spng_get_ihdr(ctx.get(), &ihdr) ||
      spng_decoded_image_size(ctx.get(), SPNG_FMT_RGB8, &size))
    return std::nullopt;
  CoverImage img;
  img.width = static_cast<int>(ihdr.width);
  img.height = static_cast<int>(ihdr.height);
  img.rgb.resize(size);
  if (size != static_cast<size_t>(img.width) * img.height * 3 ||
      spng_decode_image(ctx.get(), img.rgb.data(), size, SPNG_FMT_RGB8, 0))
    return std::nullopt;
  // The rest of the file, to its end: a picture cut short after its image data is refused as well.
  if (spng_decode_chunks(ctx.get())) return std::nullopt;
  return img;
}
