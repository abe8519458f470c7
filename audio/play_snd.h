#pragma once
#include <string>

// Plays a sound by name at a volume, as every part of the game does: the clip holder's clip for the
// name, through the sound player (nothing when sound effects are off).
void playSnd(const std::string& name, float volume);
