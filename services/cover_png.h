#pragma once
// The saved game's cover picture as PNG, the form the games server keeps: written as 8-bit RGB, read
// back (libspng) from any PNG as RGB. Reading checks every chunk, its CRC and the sizes, so a damaged
// or oversized picture is refused, never half-drawn.
#include <optional>
#include <string>
#include <string_view>

#include "services/games_service.h"

std::string encodeCoverPng(const CoverImage& image);
// None for anything but a sound PNG of at most maxSide pixels a side.
std::optional<CoverImage> decodeCoverPng(std::string_view png, int maxSide = 4096);
