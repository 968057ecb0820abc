/*
 * Fills the statistics screen from three sources: rank and experience in gameData, the opened
 * boxes in a saved XML file, and the career numbers from LoadCareerStats. Start draws the rank
 * part first, since it needs no file, then the two text columns. The calculations are free
 * functions that touch no widgets. StatCaptions reads the captions in both languages from a JSON
 * asset, apart from the numbers.
 */
#include "game/menus/states.h"

#include <algorithm>

#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/Input.h"
#include "engine/io/XmlText.h"
#include "engine/ui/RectTransform.h"
#include "game/common/MenuSprites.h"
#include "game/menus/UI.h"
#include "game/menus/main.h"
#include "game/profile/DataSaver.h"
#include "game/profile/gameData.h"
#include "game/profile/xpChecker.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

void Picture(const Ref<Image>& image, int32_t rank) {
    Image* img = image.get();
    if (!img) return;
    // Switched on again here because Start hides the next-rank picture at the top rank.
    img->gameObject()->SetActive(true);
    img->sprite = RankSprite(rank);
    if (img->sprite) img->SetNativeSize();
}

void Show(const Ref<Text>& text, std::string_view value) {
    if (Text* t = text.get()) t->SetText(value);
}

}  // namespace

float RankBarWidth(int32_t rank, int32_t xp) {
    // Stops one short of the last rank, so that the entry after it, where the next rank begins,
    // can be read too.
    rank = std::clamp(rank, 1, kRankCount - 1);
    const int64_t from = xpChecker::xpTable[static_cast<size_t>(rank - 1)];
    const int64_t to = xpChecker::xpTable[static_cast<size_t>(rank)];
    // The share of the current rank already earned: if it ran from 100 to 300, 150 experience
    // would fill a quarter of the bar.
    const double part = static_cast<double>(xp - from) / static_cast<double>(to - from);
    // A profile whose rank and experience disagree still draws a bar inside its frame.
    return static_cast<float>(std::clamp(part, 0.0, 1.0) * states::kBarWidth);
}

std::string StatsColumn(const CareerStats& s, Culture culture) {
    // With no deaths the divisor is 1, so 7 kills give a ratio of 7 instead of a division by zero.
    const double ratio = static_cast<double>(s.killsAll) / std::max(s.death, 1);
    // The column holds bare values, so this order alone tells which number is which; a change here
    // has to be matched by the captions.
    const std::string lines[] = {
        std::to_string(s.pvpWin) + "/" + std::to_string(s.pvpLose),
        FormatFixed(ratio, 2, culture),
        std::to_string(s.killsAll),
        std::to_string(s.killsInHead),
        std::to_string(s.killsInSlide),
        std::to_string(s.killsMina),
        std::to_string(s.resCount),
        std::to_string(s.bombSetup),
        std::to_string(s.bombActivate),
        std::to_string(s.bombDeact),
        std::to_string(s.addHp),
        std::to_string(s.addBr),
    };
    std::string column;
    for (const std::string& line : lines) {
        if (!column.empty()) column += '\n';
        column += line;
    }
    return column;
}

std::vector<StatCaption> StatCaptions() {
    std::vector<StatCaption> out;
    auto asset = Resources::Load<JsonAsset>("menus/stats");
    if (!asset) return out;
    const auto& list = asset->data["captions"];
    if (!list.is_array()) {
        Log::Error("menus/stats: \"captions\" is not a list");
        return out;
    }
    for (const auto& c : list) {
        if (!c.is_object() || !c.contains("ru") || !c.contains("en") || !c["ru"].is_string() ||
            !c["en"].is_string()) {
            Log::Error("menus/stats: a caption needs the texts \"ru\" and \"en\"");
            // One faulty caption discards those already read, so a caller gets the complete list
            // or an empty one, never a shortened list whose rows have shifted.
            return {};
        }
        out.push_back({c["ru"].get<std::string>(), c["en"].get<std::string>()});
    }
    return out;
}

std::optional<int64_t> BoxesOpened() {
    const std::optional<std::string> text = DataSaver::loadXmlFile("kravix");
    pugi::xml_document doc;
    // A file that can't be read or parsed gives nullopt, while a valid one without boxes gives 0.
    // Start depends on the difference, as only the first raises the error panel.
    if (!text || !XmlFromText(*text, doc)) return std::nullopt;
    int64_t sum = 0;
    // A box without a readable count adds nothing to the sum.
    for (pugi::xml_node box : doc.document_element().children("box"))
        sum += box.child("count").text().as_llong(0);
    return sum;
}

void states::Start() {
    // Clamped so that the table lookups below stay in range whatever the profile holds.
    const int32_t rank = std::clamp(gameData::rank, 1, kRankCount);
    Show(rankN, std::to_string(rank));
    Show(rankP[0], std::to_string(xpChecker::xpTable[static_cast<size_t>(rank - 1)]));
    Picture(rankI[0], rank);
    // Either condition means there is no next rank to show. The check on the rank also keeps rank
    // + 1 and the table entry at `rank` valid in the other branch.
    if (gameData::xp >= xpChecker::maxXp || rank >= kRankCount) {
        if (Image* next = rankI[1].get()) next->gameObject()->SetActive(false);
        Show(rankP[1], "");
        if (Image* bar = rankLine.get()) bar->gameObject()->SetActive(false);
    } else {
        Picture(rankI[1], rank + 1);
        Show(rankP[1], std::to_string(xpChecker::xpTable[static_cast<size_t>(rank)]));
        if (Image* bar = rankLine.get()) {
            bar->gameObject()->SetActive(true);
            bar->rectTransform()->sizeDelta = {RankBarWidth(rank, gameData::xp), kBarHeight};
        }
    }
    const std::optional<int64_t> boxes = BoxesOpened();
    if (!boxes) {
        ShowLoadError();
        return;
    }
    // Loaded before either text is written, so the box count never appears without the column
    // beside it.
    const std::optional<CareerStats> stats = LoadCareerStats();
    if (!stats) return;
    Show(statsText[0], std::to_string(*boxes));
    Show(statsText[1], StatsColumn(*stats, DeviceCulture()));
}

void states::Update() {
    if (Input::backKeyDown()) Back();
}

void states::Back() {
    UI::loading("main");
}

}  // namespace kravix
