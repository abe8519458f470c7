#pragma once
// What the game sets of a drawing material: only the order in which it is drawn.
struct Material {
  int renderQueue = 3000;
};
