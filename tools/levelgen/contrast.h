#pragma once
// How well two cell looks tell apart: the colour difference (CIELAB, 1976) between the two block
// colours as seen with normal vision and with the two common red-green deficiencies, whichever is
// least. A picture drawn in one look on a ground of another reads only above kPictureContrast.
namespace levelgen {

// Below this the two looks blur into one at thumbnail size (blue on sky, red on orange).
constexpr int kPictureContrast = 30;

// Looks 1 .. 9; 0 for anything else.
int lookContrast(int a, int b);

}  // namespace levelgen
