/*
 * Keeps the fixed Russian and English labels in one table and picks them by id. The enum value is
 * the row number, so the table and ScreenTextId have to keep the same order. ScreenText and
 * PurchaseMessage both go through ScreenTexts, so an id is checked in one place. LeaveFor stands
 * apart from the texts and starts a scene change only if that scene exists.
 */
#include "game/economy/ScreenTexts.h"

#include <iterator>

#include "engine/core/SceneManager.h"
#include "game/common/Localized.h"
#include "game/economy/Inventory.h"
#include "game/menus/UI.h"

namespace kravix {
namespace {

constexpr TextPair kTexts[] = {
    {"Оружие", "Weapons"},
    {"Скины", "Skins"},
    {"Камуфляжи", "Camouflages"},
    {"Основное", "Primary"},
    {"Пистолет", "Sidearm"},
    {"Нож", "Melee"},
    {"Урон", "Damage"},
    {"Дальность", "Range"},
    {"Скорострельность", "Fire rate"},
    {"Боезапас", "Ammo"},
    {"Магазин", "Magazine"},
    {"Купить камуфляж", "Buy camouflage"},
    {"Купить", "Buy"},
    {"Закрыть", "Close"},
    {"ОК", "OK"},
    {"К ящику", "To the box"},
    {"К кейсу", "To the case"},
    {"Награда ящика", "A box prize"},
    {"Награда кейса", "A case prize"},
    {"Камуфляж куплен", "Camouflage bought"},
    {"Скин куплен", "Skin bought"},
    {"Покупку не удалось сохранить", "The purchase could not be saved"},
    {"Ошибка загрузки данных", "The data could not be loaded"},
    {"Ящики", "Boxes"},
    {"Скины", "Skins"},
    {"Кейсы", "Cases"},
    {"Купить скин", "Buy skin"},
    {"Куплено", "Owned"},
    {" - 1 коробка", " - 1 box"},
    {"Товар уже приобретен", "Already purchased"},
    {"Недостаточно средств", "Not enough funds"},
    {"Камуфляжей пока нет: их покупают за короны на вкладке оружия или выигрывают в ящиках и "
     "кейсах",
     "No camouflages yet: buy them with crowns on the weapons tab or win them from boxes and "
     "cases"},
};

// This compares only the number of rows. Two swapped rows still compile and show the wrong label,
// so a new id and its pair belong at the same position.
static_assert(std::size(kTexts) == kScreenTextCount, "one text pair for every text id");

}  // namespace

TextPair ScreenTexts(ScreenTextId id) {
    // An id outside the table gives row 0, so kScreenTextCount itself yields the weapons label
    // instead of a read past the end.
    return kTexts[id >= 0 && id < kScreenTextCount ? id : 0];
}

std::string_view ScreenText(ScreenTextId id) {
    const TextPair p = ScreenTexts(id);
    return Tr(p.ru, p.en);
}

std::string_view PurchaseMessage(Purchase p) {
    switch (p) {
        case Purchase::Owned:
            return ScreenText(kAlreadyOwnedText);
        case Purchase::NoMoney:
            return ScreenText(kNoMoneyText);
        case Purchase::SaveFailed:
            return ScreenText(kSaveFailedText);
        case Purchase::LoadFailed:
            return ScreenText(kLoadErrorText);
        default:
            return "";
    }
}

void LeaveFor(std::string_view scene) {
    if (SceneManager::HasScene(scene)) UI::loading(scene);
}

}  // namespace kravix
