#pragma once
// The classic mode's controller: the play core with the classic lock routine (rows cleared one at a
// time, scored by the player level), the best score, the 120 missions and the bomb exchange. Its
// operations live in a few files, one concern each (game_manager_*.cpp here).
#include "core/material.h"
#include "core/play_core.h"

class GameManager : public eng::ComponentT<GameManager, PlayCore> {
 public:
  static const eng::TypeInfo& Type();

  Material m;
  int bestScore = 0;
  eng::Ref<eng::UILabel> bestTxt;
  eng::Ref<eng::GameObject> missionEffect;
  eng::Ref<eng::GameObject> levelupEffect;
  // --- mission
  int type = 2;
  int mColor = 0;
  int mConnectCount = 0;
  int mCount = 0;
  eng::Ref<eng::UILabel> missionNumTxt;
  eng::Ref<eng::UILabel> missionTypeTxt;
  eng::Ref<eng::UILabel> missionCountTxt;
  eng::Ref<eng::UISprite> missionImg;
  eng::Ref<eng::UISprite> missionLevel;
  eng::Ref<eng::UISprite> missionGuage;
  // --- bombs
  eng::Ref<eng::GameObject> boomEffect;
  eng::Ref<eng::GameObject> boom;
  eng::Ref<eng::GameObject> tEffect;
  bool isAttack = false;

  void Start() override;

  // --- the play core's steps
  bool occupied(int value) const override { return value == 1; }
  const rules::ScoreTable& scoreTable() const override { return rules::kClassicScore; }
  void cellGoes(int row, int col) override;
  eng::Routine takeRow(int row) override;
  void clearScored(int rows, long long points) override;
  void lockEnds() override;
  void gameReset() override;
  void showGameOver() override;
  eng::Routine continueRemove() override;
  void devKeys(const eng::Input& in) override;
  void backKey() override;
  bool fallHeld() const override { return isAttack; }

  // --- lock, clears and scoring (game_manager_lock.cpp)
  void scoreAchievement();
  void updateBest();
  // Whether a lock that removed n rows is a step of the current row-count mission.
  bool countsRows(int n) const;

  // --- missions (game_manager_mission.cpp)
  void setMission();
  void missionStep(eng::Vec3 at);
  void checkClearMission();
  void setSound(eng::GameObject* button);

  // --- bombs (game_manager_attack.cpp)
  void attack(int num);
  eng::Routine attackUp(int num);
  void startAttackUp(int num);
  void boomBlock(Block_BG* cell);
  void boomBlockMsg(eng::GameObject* cell);
};
