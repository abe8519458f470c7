// The null platform: nothing to set up for runs without window, audio device or network.
namespace platform {
void linkNullPlatform() {}
}  // namespace platform
