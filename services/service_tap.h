#pragma once
// What the outside services decided, one record each: a rewarded video, an interstitial, a purchase
// answered by a store outside the game, and the games service's sign-in. A recorder keeps them with
// their frames, and a replay gives the same answers to its stand-ins at the same frames. The
// desktop's own adverts and sandbox store are not told here: they live in the world and answer from
// the player's input and the game's clock, so a replay that has them answers the same by itself.
#include <cstdint>
#include <string>

struct ServiceRecord {
  enum Kind : uint8_t {
    RewardLoaded,
    Rewarded,
    RewardClosed,
    InterstitialLoaded,
    InterstitialFailed,
    InterstitialClosed,
    PurchaseMade,
    PurchaseFailed,
    SignedIn,
    SignInRefused,
    SignedOut,
  };
  static constexpr int kKinds = SignedOut + 1;
  Kind kind = RewardLoaded;
  std::string name;  // SignedIn: the player's display name
  // Seen by the hub's look at the start of a frame, not answered to a call: a replay gives it before
  // that frame.
  bool polled = false;
};

class ServiceTapSink {
 public:
  virtual ~ServiceTapSink() = default;
  virtual void serviceAnswer(const ServiceRecord& r) = 0;
};
void setServiceTapSink(ServiceTapSink* sink);
// Tells the sink, if one is set (a run that records).
void tellServiceAnswer(ServiceRecord::Kind kind, const std::string& name = "", bool polled = false);
