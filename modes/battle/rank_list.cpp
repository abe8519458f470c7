/*
 * Fills one ranking row from plain values: setRank writes the labels, switches the level badge on
 * or off and, where a picture is wanted, starts the coroutine that loads it into icon.
 */
#include "modes/battle/rank_list.h"

#include "engine/type_builder.h"
#include "modes/battle/player_card.h"
#include "modes/battle/profile_picture.h"

const eng::TypeInfo& rankList::Type() {
  using M = rankList;
  static const eng::TypeInfo t = eng::TypeBuilder<M>("rankList")
                                     .field("nameTxt", &M::nameTxt)
                                     .field("scoreTxt", &M::scoreTxt)
                                     .field("rankTxt", &M::rankTxt)
                                     .field("levelTxt", &M::levelTxt)
                                     .field("levelImg", &M::levelImg)
                                     .field("icon", &M::icon)
                                     .message("setProfileImg", &M::setProfileImg);
  return t;
}
QUARROW_COMPONENT(rankList)

void rankList::setRank(int rank, int score, const std::string& name, int level, const std::string& url) {
  if (rankTxt) rankTxt->text = std::to_string(rank);
  if (scoreTxt) scoreTxt->text = std::to_string(score);
  if (nameTxt) nameTxt->text = name;
  bool badge = level != -1;
  // The badge is switched both ways, so a row filled again with a real level gets back what an
  // earlier -1 had hidden.
  if (levelTxt) levelTxt->gameObject->SetActive(badge);
  if (levelImg) levelImg->gameObject->SetActive(badge);
  if (badge) card::setLevelBadge(levelTxt.get(), levelImg.get(), level);
  // The comparison is exact and in lower case; other text goes to the fetch, and a failed fetch
  // leaves the picture as it was.
  if (url != "null") setProfileImg(url);
}

void rankList::setProfileImg(const std::string& url) {
  StartCoroutine(picture::fetch(url, icon));
}
