/*
 * Lays out the statistics screen and hands its changing parts to the states component. The
 * component gets the rank texts, the pictures, the bar and the two value texts; the captions are
 * fixed here. Values and captions are separate texts, so they match only while both keep the same
 * order and line layout.
 */
#include "game/scenes/StatesScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/common/Localized.h"
#include "game/menus/MenuStyle.h"
#include "game/menus/states.h"

namespace kravix {

StatesScreen BuildStatesScreen() {
    StatesScreen result;
    MenuFrameSetup setup;
    setup.titleRu = "Статистика";
    setup.titleEn = "Statistics";
    setup.backScene = "main";
    MenuFrame f = BuildMenuFrame(setup);
    result.frame = f;
    auto* s = GameObject::Create("states")->AddComponent<states>();
    result.screen = s;

    // The rank card: this rank's picture and threshold on the left, the next one's on the right,
    // the bar between them.
    Image* card = MenuPanel("rank", f.content, {0, 270}, {1100, 260});
    Transform* c = card->transform();
    MenuLabel("rank caption", c, {0, 95}, {600, 50}, "Звание", "Rank", 32);
    s->rankN = UiFactory::CreateText("rankN", c, {0, 40}, {300, 70}, "", 56);
    s->rankI[0] = UiFactory::CreateImage("rank now", c, {-440, 25}, {64, 64});
    s->rankI[1] = UiFactory::CreateImage("rank next", c, {440, 25}, {64, 64});
    s->rankP[0] = UiFactory::CreateText("xp now", c, {-440, -55}, {220, 44}, "", 28);
    s->rankP[1] = UiFactory::CreateText("xp next", c, {440, -55}, {220, 44}, "", 28);
    // The frame is 8 units wider than kBarWidth, so a bar of that width starting 4 units in leaves
    // 4 units free on the right.
    Image* frame = UiFactory::CreateImage("bar frame", c, {0, -35}, {states::kBarWidth + 8, 18},
                                          nullptr, Color(0, 0, 0, 0.6f));
    Image* bar = UiFactory::CreateImage("rankLine", frame->transform(), {}, {0, states::kBarHeight},
                                        nullptr, Color(kMenuAccent));
    RectTransform* br = bar->rectTransform();
    // Anchor and pivot sit on the left edge, so the bar, created with width 0, grows to the right
    // only as its width is raised.
    br->anchorMin = br->anchorMax = {0.0f, 0.5f};
    br->pivot = {0.0f, 0.5f};
    br->SetAnchoredPosition({4.0f, 0.0f});
    s->rankLine = bar;
    MenuLabel("xp caption", c, {0, -92}, {700, 40}, "Опыт до следующего звания",
              "Experience to the next rank", 26);

    // Boxes opened, and the twelve lines with their captions.
    Image* list = MenuPanel("career", f.content, {0, -140}, {1100, 520});
    Transform* l = list->transform();
    MenuLabel("boxes caption", l, {-180, 215}, {640, 50}, "Открыто ящиков", "Loot boxes opened", 32,
              TextAnchor::MiddleLeft);
    s->statsText[0] =
        UiFactory::CreateText("boxes", l, {370, 215}, {260, 50}, "0", 32, TextAnchor::MiddleRight);
    std::string ru, en;
    for (const StatCaption& caption : StatCaptions()) {
        // The newline goes in front of every caption but the first, so two captions A and B become
        // two lines with no blank line at the end.
        ru += (ru.empty() ? "" : "\n") + caption.ru;
        en += (en.empty() ? "" : "\n") + caption.en;
    }
    // This box shares its centre height (-30), box height (410), font size (30) and top alignment
    // with the "stats" text below; change one without the other and the rows drift apart.
    Text* captions =
        MenuLabel("captions", l, {-180, -30}, {640, 410}, ru, en, 30, TextAnchor::UpperLeft);
    captions->color = Color(0.8f, 0.82f, 0.86f, 1.0f);
    s->statsText[1] =
        UiFactory::CreateText("stats", l, {370, -30}, {260, 410}, "", 30, TextAnchor::UpperRight);
    return result;
}

}  // namespace kravix
