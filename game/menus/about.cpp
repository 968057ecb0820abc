/*
 * Opens the product's links from the build settings and returns to the main menu, by button or
 * back key, through the static UI::loading.
 */
#include "game/menus/about.h"

#include "engine/input/Input.h"
#include "game/menus/MenuSettings.h"
#include "game/menus/UI.h"
#include "services/device/UrlOpener.h"

namespace kravix {

void about::OpenLinkSite() {
    OpenURL(kSiteUrl);
}
void about::OpenLinkVK() {
    OpenURL(kVkUrl);
}
void about::OpenMarket() {
    OpenURL(kMarketUrl);
}
void about::Back() {
    UI::loading("main");
}

void about::Update() {
    if (Input::backKeyDown()) Back();
}

}  // namespace kravix
