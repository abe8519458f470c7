#pragma once
// The white pictograms on buttons and icons, drawn as vector shapes.
#include <cairo.h>

#include "art/palette.h"

namespace art {

enum class Glyph {
  None,
  Pause,
  Play,
  Replay,
  Home,
  Close,
  Gear,
  Speaker,
  SpeakerOff,
  Music,
  MusicOff,
  Podium,
  Trophy,
  Medal,
  CloudUp,
  CloudDown,
  Heart,
  Grid,
  Rotate,
  ArrowLeft,
  ArrowRight,
  ArrowDown,
  ArrowUp,
  Check,
  Lock,
  Star,
  Cart,
  Video,
  Swap,
  Plus,
  Question,
  Globe,
  Crown,
  ChevronRight,
  ChevronLeft,
  Exit,
  Person,
  Bolt,
  Blocks,
  Flag,
  Timer,
  List,
  Count  // keep last
};

// Draws the glyph centred on (cx, cy) in a square of side `size`, in `color`, with a soft shadow when
// `shadow` is set.
void drawGlyph(cairo_t* cr, Glyph g, double cx, double cy, double size, Rgb color, bool shadow = true,
               double alpha = 1.0);

}  // namespace art
