#pragma once
// The menus' pictures: the rank pictures "rank/Rank1" .. "rank/Rank90" and the class buttons
// "UI/1" .. "UI/4" (idle) and "UI/1activ" .. "UI/4activ" (selected), drawn by the build's menu
// art tool into the generated data folder.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kravix {

class Sprite;

inline constexpr int32_t kRankCount = 90;

// "rank/Rank" + rank.
std::string RankPath(int32_t rank);
// "UI/" + cls, with "activ" after it for the selected class.
std::string ClassButtonPath(int32_t cls, bool active);

// The picture at `path`, from the data folder or else the build's generated data; loaded once
// and kept by Resources. Null with a log line when neither has it.
std::shared_ptr<Sprite> MenuSprite(std::string_view path);
// The picture of `rank`, clamped to 1..90.
std::shared_ptr<Sprite> RankSprite(int32_t rank);

}  // namespace kravix
