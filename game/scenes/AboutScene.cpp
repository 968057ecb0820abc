/*
 * Builds the about screen on a menu frame whose way back is the main scene. A single panel carries
 * the title, a short description, the version and three link buttons, with Russian and English
 * strings passed side by side. The about component sits on an object of its own and is what the
 * builder returns. The buttons call its static link functions through plain function pointers, so
 * they need no pointer to it.
 */
#include "game/scenes/AboutScene.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiFactory.h"
#include "game/menus/MenuScreen.h"
#include "game/menus/MenuSettings.h"
#include "game/menus/MenuStyle.h"
#include "game/menus/UI.h"
#include "game/menus/about.h"

namespace kravix {

about* BuildAboutScreen() {
    MenuFrameSetup setup;
    setup.titleRu = "Об игре";
    setup.titleEn = "About";
    setup.backScene = "main";
    MenuFrame f = BuildMenuFrame(setup);
    auto* a = GameObject::Create("about")->AddComponent<about>();
    Image* panel = MenuPanel("about panel", f.content, {0, 0}, {1100, 720});
    Transform* p = panel->transform();
    MenuLabel("name", p, {0, 275}, {1000, 90}, "KRAVIX", "KRAVIX", 72);
    MenuLabel("text", p, {0, 140}, {960, 180},
              "Командный шутер: две команды, четыре класса бойцов, командный бой и закладка "
              "бомбы.",
              "A team shooter: two teams, four soldier classes, team deathmatch and plant the "
              "bomb.",
              32);
    const std::string version = std::string("Версия ") + std::string(kAppVersion);
    const std::string versionEn = std::string("Version ") + std::string(kAppVersion);
    MenuLabel("version", p, {0, 35}, {600, 50}, version, versionEn, 28);
    const Ref<UI> ui(f.ui);
    struct Link {
        const char* name;
        const char* ru;
        const char* en;
        void (*open)();
        float y;
    };
    // Rows are 105 apart and 92 high, leaving 13 between buttons; the last one ends at -280 - 46 =
    // -326, inside the panel's lower edge at -360.
    const Link links[] = {{"site", "Сайт игры", "Web site", &about::OpenLinkSite, -70},
                          {"vk", "Мы ВКонтакте", "VK page", &about::OpenLinkVK, -175},
                          {"market", "Оценить игру", "Rate the game", &about::OpenMarket, -280}};
    for (const Link& link : links) {
        Button* b = MenuButton(link.name, p, {0, link.y}, {520, 92}, link.ru, link.en);
        // The links array dies with this function, so the function pointer is copied into the
        // handler. If the UI object is gone, the click sound is skipped and the link still opens.
        b->onClick.AddListener([ui, open = link.open] {
            if (UI* u = ui.get()) u->PlayAudio();
            open();
        });
    }
    return a;
}

}  // namespace kravix
