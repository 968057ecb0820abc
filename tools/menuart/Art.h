#pragma once
// The menus' pictures.
#include "tools/menuart/Canvas.h"

namespace menuart {

inline constexpr int kRanks = 90;
inline constexpr int kRankSize = 64;

// Rank 1..90: nine tiers of ten, each tier its own badge shape and metal; inside a tier one to
// five chevrons, on a plain rim for the first five ranks and a gold rim for the next five.
Picture RankPicture(int rank);
// The class button of class 1..4 (assault, medic, engineer, sniper), idle or selected.
Picture ClassButton(int cls, bool active);
// The coin of currency 0 (vb), 1 (kr) or 2 (cr).
Picture Coin(int coin);
// The loading ring: an open circle that shows its turn.
Picture LoadingRing();
// A sky strip whose left and right edges meet, so strips can stand side by side.
Picture SkyStrip();

}  // namespace menuart
