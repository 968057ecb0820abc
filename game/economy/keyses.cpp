/*
 * Runs the opening of a case: OpenCase takes the price, draws the prize and lays out a strip of
 * pictures, Update scrolls the strip to its stop, and Prize then calls SkipOpen, which shows the
 * prize and stores it. The draw happens at payment, so the scrolling only reveals a result already
 * held in ii. While ii is not -1 a paid prize is waiting to be stored, and no new opening can
 * start.
 */
#include "game/economy/keyses.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "game/common/BoxChoice.h"
#include "game/common/Localized.h"
#include "game/common/ShopState.h"
#include "game/economy/PrizeView.h"
#include "game/profile/gameData.h"

namespace kravix {
void infoClose::close() {
    gameObject()->SetActive(false);
}

void keyses::Start() {
    keysData = boxData::Load("keys/" + std::to_string(BoxChoice::boxId));
    // Without its table or the files its prizes go to the case sells nothing.
    if (!keysData || !OpenPrizeFiles(keysData->prizes1, xFiles)) {
        ShowErrorPanel();
        // ready_ stays false here, so OpenCase refuses even if it is called without the button.
        Show(openBut, false);
        return;
    }
    ready_ = true;
    if (keysName) keysName->SetText(keysData->name());
    Money = Purse(keysData->coin);
    Fill(5);
    if (itemsParent) posX = itemsParent->anchoredPosition().x;
    static constexpr std::string_view ru[] = {" кравиксов", " кредитов", " корон"};
    static constexpr std::string_view en[] = {" kravix", " credits", " crowns"};
    const size_t c = static_cast<size_t>(std::clamp(keysData->coin, 0, 2));
    if (priceT)
        priceT->SetText(std::string(Tr("Стоимость ", "Price ")) + keysData->prices +
                        std::string(Tr(ru[c], en[c])));
    // Seven visits in ten ask for an advertisement for the way out.
    if (Random::Range(0.0f, 10.0f) >= 3.0f) ad.Request();
}

void keyses::Update() {
    if (Input::backKeyDown()) {
        Back();
        return;
    }
    if (!opener) return;
    // Far from the stop the strip covers 0.8 of the remaining distance per second: 1000 units
    // away, a 0.02 s frame moves it 16. The last 100 units go at a steady 90 per second, since
    // easing alone would not quite arrive. The min and max keep a long frame from overshooting
    // endX.
    if (posX >= endX + 100.0f)
        posX += (endX - posX) * std::min(1.0f, 0.8f * Time::deltaTime);
    else if (posX > endX)
        posX = std::max(endX, posX - 90.0f * Time::deltaTime);
    else {
        opener = false;
        // Started by name so that SkipOpen and Leave can stop it during its half-second wait.
        StartCoroutine(Prize(), "Prize");
    }
    if (itemsParent) itemsParent->SetAnchoredPosition({posX, 0.0f});
}

void keyses::Fill(int32_t pictures) {
    const auto& list = keysData->prizes1;
    for (int32_t k = 0; k < pictures; ++k) {
        const size_t j = static_cast<size_t>(Random::Range(0, static_cast<int>(list.size())));
        AddPicture(list[j], j);
    }
}

void keyses::AddPicture(const CasePrize& prize, size_t index) {
    if (!itemsParent) return;
    // Offset so that the drawn picture, the 17 + a-th, stops centred under the pointer.
    const float x = static_cast<float>(pictures_) * kStep + 60.0f;
    CreatePrizeTile("prize", itemsParent->transform(), {x, 0.0f}, {200.0f, 200.0f}, prize,
                    PrizeRarity(index, keysData->prizes1.size()), PrizeTitle(prize.prize));
    ++pictures_;
}

// The count is reset along with the pictures because AddPicture derives x from it, and endX fits
// only a strip that begins at 60.
void keyses::ClearStrip() {
    if (!itemsParent) return;
    Transform* t = itemsParent->transform();
    for (int i = 0; i < t->childCount(); ++i)
        Object::Destroy(t->GetChild(i)->gameObject());
    pictures_ = 0;
}

void keyses::OpenCase(bool one) {
    // Refused while the strip runs and until the last prize is stored, so one payment can't
    // overwrite the prize of another.
    if (!ready_ || opener || ii != -1) return;
    const int32_t price = IntText(keysData->prices).value_or(0);
    if (Money < price) {
        noMoney.Show(ScreenText(kNoMoneyText));
        return;
    }
    if (one) {
        oneG = false;
    } else {
        Show(line, true);
        Show(endScene, false);
        posX = kStart;
        if (endPrize) {
            Transform* t = endPrize->transform();
            for (int i = 0; i < t->childCount(); ++i)
                Object::Destroy(t->GetChild(i)->gameObject());
        }
    }
    Show(openBut, false);
    Show(openT, true);
    const int32_t a = Random::Range(0, 5);
    // The drawn picture is third from the end. With one true it is added at k = a + 11 after five
    // pictures already there, otherwise at k = a + 16 to an empty strip; both make it index a +
    // 16.
    const int32_t count = a + (one ? 14 : 19);
    ii = 0;
    const auto& list = keysData->prizes1;
    const int n = static_cast<int>(list.size());
    for (int32_t k = 0; k < count; ++k) {
        if (k == count - 3) {
            ii =
                std::max(0, DrawPrize(keysData->boxItemText.chanses1, Random::Range(0.0f, 100.0f)));
            AddPicture(list[static_cast<size_t>(ii)], static_cast<size_t>(ii));
        } else {
            // The last prize is never a filler: the rarest must not flash by often.
            const size_t j = static_cast<size_t>(Random::Range(0, std::max(1, n - 1)));
            AddPicture(list[j], j);
        }
    }
    opener = true;
    // For a = 2 the drawn picture has index 18 and lies at 18 * 220 + 60 = 4020, while endX is
    // -500 - 16 * 220 = -4020, so it stops at the centre.
    endX = kStart - kStep * static_cast<float>(a + 14);
    if (itemsParent) itemsParent->SetAnchoredPosition({posX, 0.0f});
    Money -= price;
    Purse(keysData->coin) = Money;
    RefreshBar();
}

Routine keyses::Prize() {
    opener = false;
    co_await WaitForSeconds{0.5f};
    SkipOpen();
}

// Ends the spin from any point: Prize calls it after the stop, and a direct call cuts the
// scrolling short. The checks make a second call do nothing, so the prize is stored once.
void keyses::SkipOpen() {
    if (oneG || ii < 0 || (endScene && endScene->activeSelf())) return;
    StopCoroutine("Prize");
    opener = false;
    Show(line, false);
    Show(openT, false);
    Show(endScene, true);
    ClearStrip();
    const CasePrize& prize = keysData->prizes1[static_cast<size_t>(ii)];
    if (endPrize)
        CreatePrizeTile("prize", endPrize->transform(), {}, {300.0f, 300.0f}, prize,
                        PrizeRarity(static_cast<size_t>(ii), keysData->prizes1.size()),
                        PrizeTitle(prize.prize));
    SaveItem();
}

// ii goes back to -1 even if storing failed, so the prize is not stored twice and a new opening is
// possible. Money is read again because the prize itself may be currency.
void keyses::SaveItem() {
    if (ii < 0) return;
    const size_t j = static_cast<size_t>(ii);
    // The qualifier picks the free function; a plain SaveItem would find this method.
    if (!kravix::SaveItem(keysData->prizes1[j].prize, keysData->boxItemText.w1[j], xFiles,
                          LocalNow()))
        ShowErrorPanel();
    Money = Purse(keysData->coin);
    RefreshBar();
    ii = -1;
}

void keyses::CloseEnd() {
    if (!endScene || !endScene->activeSelf()) return;
    Show(endScene, false);
    if (endPrize) {
        Transform* t = endPrize->transform();
        for (int i = 0; i < t->childCount(); ++i)
            Object::Destroy(t->GetChild(i)->gameObject());
    }
    posX = kStart;
    if (itemsParent) itemsParent->SetAnchoredPosition({posX, 0.0f});
    // SkipOpen has emptied the strip, so these become pictures 0 to 4, which OpenCase(true) counts
    // on.
    Fill(5);
    Show(line, true);
    Show(openBut, true);
}

void keyses::OpenInfo() {
    if (!infoPanel) return;
    const bool show = !infoPanel->activeSelf();
    infoPanel->SetActive(show);
    if (!show || infoInit || !keysData || !infoPrizeParent) return;
    infoInit = true;
    const auto& list = keysData->prizes1;
    const size_t n = list.size();
    const float width = 7 * kStep;
    for (size_t j = 0; j < n; ++j) {
        // Seven columns centred on the parent: x runs from -660 for j = 0 to 660 for j = 6, and j
        // = 7 starts the next row 220 lower.
        const float x = -width / 2 + kStep / 2 + static_cast<float>(j % 7) * kStep;
        const size_t row = j / 7;
        const float y = -20.0f - static_cast<float>(row) * kStep;
        // Rows hang from the top of the list.
        const PrizeTile tile =
            CreatePrizeTile("info", infoPrizeParent->transform(), {}, {200.0f, 200.0f}, list[j],
                            PrizeRarity(j, n), PrizeTitle(list[j].prize));
        Pin(tile.root.get(), {0.5f, 1.0f}, {x, y});
    }
    infoPrizeParent->SetSizeWithCurrentAnchors(
        RectAxis::Vertical, 240.0f + std::ceil(static_cast<float>(n) / 7.0f) * kStep);
}

void keyses::Leave(std::string_view scene) {
    opener = false;
    StopCoroutine("Prize");
    // A prize paid for is stored whichever way the player leaves.
    SaveItem();
    ad.Leave([next = std::string(scene)] { LeaveFor(next); });
}

void keyses::Back() {
    Leave(ShopState::actS == -1 ? "sclad" : "shop");
}

void keyses::LoadContracts() {
    Leave("contract");
}

}  // namespace kravix
