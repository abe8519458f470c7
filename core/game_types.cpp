// Placeholder so the game library has a source until its first files land.
namespace game {
void linkGame() {}
}  // namespace game
