#pragma once
// The one record of state that every scene reads and that outlives scene changes: settings, screen
// fit, classic and level progress, and the star currency.
#include <array>
#include <string>
#include <vector>

#include "engine/life.h"

class SoundSource;

struct Vars {
  static inline eng::Ref<SoundSource> soundSource;
  static inline int bgm = 0;       // music: 0 on, 1 off
  static inline int snd = 0;       // sound effects: 0 on, 1 off
  static inline int playTime = 0;  // games started since the last full-screen advert
  static inline float screenWid = 0;
  static inline bool resize = false;
  static inline int hand = 0;  // 0 pad on the left, rotate on the right; 1 the mirror image
  static inline std::vector<int> levelArr = {0};
  static inline int curLevel = 0;
  static inline int selectLevel = 0;
  static inline int maxStage = 1400;
  static inline int starCount = 0;
  static inline std::array<std::string, 3> iapCost = {"$ 2.9", "$ 4.9", "$ 9.9"};
  static inline bool isIAP = false;
  static inline int level = 0;
  static inline int maxLevel = 120;
  static inline int levelCount = 0;
  static inline bool isTest = false;
  static inline bool isCrash = false;
  static inline std::string countryCode;

  static void loadVars();
  static void saveLevel(int level);
  static std::string StringToBinary(const std::string& data);
  static std::string BinaryToString(const std::string& data);
  static std::string loasIntToCountryCode(const std::string& num);

  // Back to the values of a fresh start of the program (tests, and a world made anew).
  static void resetToStart();
};
