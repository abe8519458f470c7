#pragma once
// What the house adverts promote: the maker's other games (from the more-games list, without this
// one) and this game's own modes, in a fixed order that the adverts step through.
#include <string>
#include <vector>

struct HousePromo {
  std::string icon;   // a sprite: the app's icon, or a picture of the mode
  std::string title;  // "Ombra", "LEVEL MODE"
  std::string line;   // one line under the title
  std::string link;   // the store link of an app; empty for a mode of this game
  std::string press;  // a mode of this game: the title's button message that opens it ("levelClick")
};

// The promotions, apps and modes interleaved so neither kind runs long.
std::vector<HousePromo> housePromos();
// The title's button message of the mode a scene plays ("Level2" -> "levelClick"); empty for others.
std::string modeButtonOf(const std::string& scene);
// The n-th promotion, going round.
HousePromo housePromo(size_t n);
