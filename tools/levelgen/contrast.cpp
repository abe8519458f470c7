/*
 * Compares two block colours by making them linear, passing both through the same kind of sight
 * and measuring their straight-line distance in Lab. The least of the three distances is returned,
 * so a pair scores high only when it stays distinct in each.
 */
#include "tools/levelgen/contrast.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "art/palette.h"

namespace levelgen {

namespace {

using Vec = std::array<double, 3>;

double linear(double v) {
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// Machado, Oliveira and Fernandes (2009), full severity, on linear RGB.
constexpr double kDeutan[3][3] = {
    {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
constexpr double kProtan[3][3] = {
    {0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}};

Vec seen(const Vec& v, const double (*m)[3]) {
  if (!m) return v;
  Vec out{};
  // The matrices have negative entries, so saturated colours can leave the range: pure blue gives
  // a red of -0.228 under kDeutan, clamped to 0.
  for (int i = 0; i < 3; ++i) out[i] = std::clamp(m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2], 0.0, 1.0);
  return out;
}

Vec lab(const Vec& v) {
  double x = (0.4124 * v[0] + 0.3576 * v[1] + 0.1805 * v[2]) / 0.95047;
  double y = 0.2126 * v[0] + 0.7152 * v[1] + 0.0722 * v[2];
  double z = (0.0193 * v[0] + 0.1192 * v[1] + 0.9505 * v[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

}  // namespace

int lookContrast(int a, int b) {
  // Keeps the looks within 1 to 9 before they index the colour table.
  if (a < 1 || a > 9 || b < 1 || b > 9) return 0;
  auto rgb = [](int look) {
    const art::Rgb& c = art::pal::kBlock[look];
    return Vec{linear(c.r), linear(c.g), linear(c.b)};
  };
  double least = 1e9;
  // A null matrix stands for normal sight, which seen() passes through unchanged.
  for (const double(*m)[3] : {static_cast<const double(*)[3]>(nullptr), kDeutan, kProtan}) {
    Vec p = lab(seen(rgb(a), m)), q = lab(seen(rgb(b), m));
    least = std::min(least, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
  }
  // Rounded down, so the bound never hangs on the last digit of a floating-point sum.
  return static_cast<int>(least);
}

}  // namespace levelgen
