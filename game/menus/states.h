#pragma once
// The statistics screen: the rank with the way to the next one, the loot boxes opened and the
// career numbers of "stats.xml".
#include <array>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/io/Culture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/profile/CareerStats.h"

namespace kravix {

class states : public MonoBehaviour {
  public:
    static constexpr float kBarWidth = 720.0f;
    static constexpr float kBarHeight = 10.0f;

    Ref<Text> rankN;
    std::array<Ref<Text>, 2> rankP;
    std::array<Ref<Image>, 2> rankI;
    Ref<Image> rankLine;
    // Boxes opened; the statistics column.
    std::array<Ref<Text>, 2> statsText;

    void Start() override;
    void Update() override;
    static void Back();
};

// The width of the bar towards the next rank for `xp` at `rank` (1..89).
float RankBarWidth(int32_t rank, int32_t xp);
// The twelve lines of the statistics column, joined by line breaks.
std::string StatsColumn(const CareerStats& s, Culture culture);
// The captions of the twelve lines, Russian and English, from "menus/stats"; an empty list
// (and a log line) when the file is missing or damaged.
struct StatCaption {
    std::string ru, en;
};
std::vector<StatCaption> StatCaptions();
// The sum of every box's count in "kravix.xml"; nullopt when it cannot be read.
std::optional<int64_t> BoxesOpened();

}  // namespace kravix
