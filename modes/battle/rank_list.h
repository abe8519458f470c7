#pragma once
// One row of the rank panel: rank, score, name, the level badge and the player's picture.
#include <string>

#include "engine/component.h"
#include "engine/ui/widget.h"

class rankList : public eng::ComponentT<rankList> {
 public:
  static const eng::TypeInfo& Type();

  eng::Ref<eng::UILabel> nameTxt;
  eng::Ref<eng::UILabel> scoreTxt;
  eng::Ref<eng::UILabel> rankTxt;
  eng::Ref<eng::UILabel> levelTxt;
  eng::Ref<eng::UISprite> levelImg;
  eng::Ref<eng::UITexture> icon;

  // A level of -1 hides the badge; a url of "null" fetches no picture.
  void setRank(int rank, int score, const std::string& name, int level, const std::string& url);
  void setProfileImg(const std::string& url);

  bool wantsUpdate() const override { return false; }
};
