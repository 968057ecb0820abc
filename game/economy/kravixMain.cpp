/*
 * Runs the box screen in rounds. BuyTouch takes payment for boxes one at a time and boxAct drops
 * them into the machine; OpenTouch then draws, stores and saves the prizes before Opener and
 * prizeCr show them, and Ok clears the round. Three gold boxes in one round set bonus, which leads
 * to a bonus round where boxClick pays out one pick. ready_ guards buying, opening and saving.
 * Prizes kept in files change the documents in xFiles, and SaveData writes those out.
 */
#include "game/economy/kravixMain.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/io/XmlText.h"
#include "engine/math/Random.h"
#include "engine/ui/UiFactory.h"
#include "game/common/BoxChoice.h"
#include "game/common/Localized.h"
#include "game/common/ShopState.h"
#include "game/economy/Pictures.h"
#include "game/economy/PrizeView.h"
#include "game/common/MenuSprites.h"
#include "game/menus/MenuStyle.h"
#include "game/menus/UI.h"
#include "game/profile/DataSaver.h"
#include "game/profile/SaveFiles.h"
#include "game/profile/gameData.h"

namespace kravix {
namespace {

// The amount is not compared, because it sits in a separate text list; openInfo relies on this to
// merge entries that differ only in amount.
bool SamePrize(const CasePrize& a, const CasePrize& b) {
    return a.picture == b.picture && a.prize.itemType == b.prize.itemType &&
           a.prize.itemId == b.prize.itemId && a.prize.itemClass == b.prize.itemClass &&
           a.prize.kamiId == b.prize.kamiId;
}

// prizeAdd keeps these types out of the list of results, since they only raise a balance or the
// experience.
bool PaysAmount(type t) {
    return t == type::xp || t == type::kred || t == type::vb || t == type::crown;
}

}  // namespace

void kravixBox::LateUpdate() {
    kravixMain* m = owner.get();
    auto* r = gameObject()->GetComponent<RectTransform>();
    if (!m || !r) return;
    r->SetAnchoredPosition(m->machine.position(index));
    r->transform()->SetLocalRotation(Quaternion::Euler(0.0f, 0.0f, m->machine.angle(index)));
}

void boxClick::Click() {
    if (kravixMain* m = owner.get()) m->boxClick(n);
}

void kravixMain::Start() {
    audioS = gameObject()->AddComponent<AudioSource>();
    audioS->spatialBlend = 0.0f;
    dropSound = AudioClip::Load("sounds/ui/box_drop");
    landSound = AudioClip::Load("sounds/ui/box_land");
    openSound = AudioClip::Load("sounds/ui/box_open");
    rareSound = AudioClip::Load("sounds/ui/box_rare");
    // The member boxData hides the type of the same name, hence the qualifier.
    boxData = kravix::boxData::Load("kravix/" + std::to_string(BoxChoice::boxId));
    key_ = std::to_string(BoxChoice::boxId);
    const ShopPrice* list = boxData ? ShopCatalogue::Load()->FindPrice(boxData->prices) : nullptr;
    if (!boxData || !list || boxData->prizes1.empty()) {
        ShowErrorPanel();
        return;
    }
    std::copy(std::begin(list->value), std::end(list->value), prices.begin());
    if (boxName) boxName->SetText(boxData->name());
    Money = Purse(boxData->coin);
    if (priceCoin) priceCoin->sprite = EconomyPicture("shop/coin" + std::to_string(boxData->coin));
    ShowPrices();
    ShowPreview();
    // Titles are made once and kept by tier and prize index; prizeCr reads rows 0 to 2 and
    // BonusOpen row 3, the bonus tier.
    for (int32_t pos = 1; pos <= 4; ++pos) {
        const auto t = boxData->tier(pos);
        for (size_t j = 0; j < t.prizes.size(); ++j)
            titles_[static_cast<size_t>(pos - 1)].push_back(
                PrizeTitle(t.prizes[j].prize, t.texts[j]));
    }

    // Without the boxes file, or a file a prize goes to, nothing is sold: a paid box must always
    // find where its prizes are kept.
    const auto text = DataSaver::loadXmlFile(kBoxesFile);
    bool readable = text && XmlFromText(*text, kravix) && kravix.document_element();
    const bool known =
        readable && kravix.document_element().find_child_by_attribute("box", "id", key_.c_str());
    BoxRecord record;
    readable = readable && ReadBoxRecord(kravix, key_, record);
    for (int32_t pos = 1; pos <= 4 && readable; ++pos)
        readable = OpenPrizeFiles(boxData->tier(pos).prizes, xFiles);
    if (!readable) {
        ShowErrorPanel();
        return;
    }
    ready_ = true;
    count = record.count;
    bonus = record.bonus;
    // Writes the first record of a box the file did not know yet. It has to follow ready_, as
    // SaveData does nothing before that is set.
    if (!known) SaveData();
    // The flag is stored with the record, so a bonus round won but not played is offered again on
    // the next visit.
    if (bonus) StartBonus();
    // Seven visits in ten ask for an advertisement for the way out.
    if (Random::Range(0.0f, 10.0f) >= 3.0f) ad.Request();
}

void kravixMain::Update() {
    if (Input::backKeyDown()) {
        back();
        return;
    }
    if (machine.Update(Time::deltaTime) > 0) Play(landSound);
}

void kravixMain::Play(const std::shared_ptr<const AudioClip>& clip) {
    if (AudioSource* a = audioS.get()) a->PlayOneShot(clip);
}

// boxC counts the boxes bought in this round, so it is also the index of the next price: with one
// bought, prices[1] is shown. A full round has no next price and the label goes blank.
void kravixMain::ShowPrices() {
    const bool more = boxC < kBoxesPerRound;
    if (mainPrice)
        mainPrice->SetText(more ? std::to_string(prices[static_cast<size_t>(boxC)]) : "");
    if (priceCoin) priceCoin->gameObject()->SetActive(more);
    for (size_t i = 0; i < priceT.size(); ++i)
        if (priceT[i]) priceT[i]->SetText(std::to_string(prices[i]));
}

// The better prizes first: tier 1, 2, 3, each from its last prize, each picture once, neither
// credits nor the first currency.
void kravixMain::ShowPreview() {
    std::vector<const CasePrize*> shown;
    size_t slot = 0;
    for (int32_t pos = 1; pos <= 3; ++pos) {
        const auto t = boxData->tier(pos);
        // j-- > 0 counts an unsigned index down without wrapping: three prizes give 2, 1, 0. Each
        // accepted picture uses up a slot even if that slot has no image.
        for (size_t j = t.prizes.size(); j-- > 0 && slot < preview.size();) {
            const CasePrize& p = t.prizes[j];
            if (p.prize.itemType == type::kred || p.prize.itemType == type::vb) continue;
            if (std::any_of(shown.begin(), shown.end(),
                            [&](const CasePrize* s) { return s->picture == p.picture; }))
                continue;
            shown.push_back(&p);
            Image* img = preview[slot++].get();
            if (!img) continue;
            img->sprite = EconomyPicture(p.picture);
            img->gameObject()->SetActive(true);
            img->transform()->SetLocalScale(p.prize.itemType == type::skin
                                                ? Vector3(0.8f, 0.8f, 1.0f)
                                                : Vector3(1.0f, 1.0f, 1.0f));
            // The permanent marker.
            if (img->transform()->childCount() > 0)
                img->transform()->GetChild(0)->gameObject()->SetActive(
                    p.prize.itemType != type::xp && t.w[j] == countWin::forever);
        }
    }
    for (; slot < preview.size(); ++slot)
        if (preview[slot]) preview[slot]->gameObject()->SetActive(false);
}

void kravixMain::Light(int32_t i, bool on) {
    if (i >= 0 && i < kBoxesPerRound && lights[static_cast<size_t>(i)])
        lights[static_cast<size_t>(i)]->sprite =
            EconomyPicture(on ? "kravix/lamp1" : "kravix/lamp0");
}

// Takes payment for one box and decides at once whether it is gold. The new balance goes to the
// profile here, but saving it is left to OpenTouch or Saver.
void kravixMain::BuyTouch() {
    ClickSound();
    if (!ready_ || boxC >= kBoxesPerRound || (resultsBack && resultsBack->activeSelf())) return;
    const int32_t price = prices[static_cast<size_t>(boxC)];
    if (Money < price) {
        NoMoney.Show(ScreenText(kNoMoneyText));
        return;
    }
    Money -= price;
    Purse(boxData->coin) = Money;
    RefreshBar();
    Light(boxC, true);
    // About 15 draws in 100 exceed 85 and make a gold box, and only if the table has bonus prizes
    // to give. boxC is still the index of this box; it is raised below.
    if (!boxData->prizesBonus.empty() && Random::Range(0.0f, 100.0f) > 85.0f) {
        boxA[static_cast<size_t>(boxC)] = true;
        bG += 1;
    }
    boxC += 1;
    // Each purchase starts the wait anew. If box 0 has already dropped when the third is bought,
    // boxes is 1 and the new run drops boxes 1 and 2.
    StopCoroutine("boxAct");
    StartCoroutine(boxAct(boxC), "boxAct");
    if (boxC == kBoxesPerRound) Show(buyLight, false);
    open = true;
    Show(openLight, true);
    ShowPrices();
    // Set at the third gold box of a round, but the bonus starts only when Ok closes the results.
    if (bG > 2) bonus = true;
}

// timer keeps OpenTouch out for the first 1.5 s. After that, opening is allowed even while boxes
// are still being dropped.
Routine kravixMain::boxAct(int32_t all) {
    timer = true;
    co_await WaitForSeconds{1.5f};
    timer = false;
    for (int32_t i = boxes; i < all; ++i)
        Light(i, false);
    // boxCr: the boxes drop one after another.
    for (int32_t i = boxes; i < all; ++i) {
        boxCr(i);
        co_await WaitForSeconds{0.5f};
    }
}

// Index i names the same box in boxPool, boxA and the machine. boxes counts the boxes already
// dropped and has to grow with each one, because boxAct takes it as the place to resume.
void kravixMain::boxCr(int32_t i) {
    const size_t n = static_cast<size_t>(i);
    // The box objects are made with the scene and reused every round.
    if (RectTransform* r = boxPool[n].get()) {
        const bool gold = boxA[n];
        Transform* t = r->transform();
        if (t->childCount() > 1) {
            t->GetChild(0)->gameObject()->SetActive(gold);
            if (auto* img = t->GetChild(1)->gameObject()->GetComponent<Image>())
                img->sprite = EconomyPicture(gold ? "kravix/gold" : "kravix/box");
        }
        r->SetAnchoredPosition(machine.shape().drop);
        r->gameObject()->SetActive(true);
        dropped_[n] = r;
    }
    machine.Drop(i, {Random::Range(-20.0f, 20.0f), 0.0f}, Random::Range(-12.0f, 12.0f));
    boxes += 1;
    Play(dropSound);
}

void kravixMain::ClearBoxes() {
    for (Ref<RectTransform>& r : dropped_) {
        if (r) r->gameObject()->SetActive(false);
        r.reset();
    }
    machine.Clear();
}

// Settles the whole round before showing it: the prizes are drawn, stored and saved, then Opener
// plays the animation. Cutting the animation short therefore loses no prize.
void kravixMain::OpenTouch() {
    if (!ready_ || boxC == 0 || timer || (resultsBack && resultsBack->activeSelf())) return;
    // Ends boxAct too, so boxes still waiting to drop never appear; they are opened all the same,
    // as the loop below runs to boxC.
    StopAllCoroutines();
    for (int32_t i = 0; i < kBoxesPerRound; ++i)
        Light(i, false);
    ClearBoxes();
    open = false;
    Show(openLight, false);
    Show(buyLight, false);
    // The panel has to be active before prizeGenerate, because prizeAdd checks it before renewing
    // the rank icon.
    Show(resultsBack, true);
    Show(stand, false);
    for (int32_t i = 0; i < boxC; ++i) {
        if (openBoxes[static_cast<size_t>(i)]) {
            RectTransform* r = openBoxes[static_cast<size_t>(i)].get();
            r->gameObject()->SetActive(true);
            if (auto* img = r->gameObject()->GetComponent<Image>())
                img->color = boxA[static_cast<size_t>(i)] ? Color(0.55f, 0.4f, 0.05f, 0.9f)
                                                          : Color(0.06f, 0.08f, 0.12f, 0.9f);
        }
        prizeGenerate(boxA[static_cast<size_t>(i)]);
    }
    SaveData();
    if (!DataSaver::Save()) failed_ = true;
    xFilesSave.clear();
    if (failed_) ShowErrorPanel();
    ShowResultList();
    Play(openSound);
    StartCoroutine(Opener(), "Opener");
}

// Raises the boxes from the last to the first at 0.2 s each, then waits 0.5 s: three boxes take
// 1.1 s before prizeCr shows the prizes.
Routine kravixMain::Opener() {
    for (int32_t k = boxC - 1; k >= 0; --k) {
        co_await WaitForSeconds{0.2f};
        if (RectTransform* r = openBoxes[static_cast<size_t>(k)].get())
            r->transform()->SetLocalScale({1.08f, 1.08f, 1.0f});
    }
    co_await WaitForSeconds{0.5f};
    prizeCr();
}

void kravixMain::prizeCr() {
    const std::vector<int32_t>* drawn[] = {&final1, &final2, &final3};
    bool rare = false;
    for (int32_t k = 0; k < boxC; ++k) {
        const size_t n = static_cast<size_t>(k);
        if (openBoxes[n]) openBoxes[n]->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
        OpenBox& slot = openSlots[n];
        for (size_t row = 0; row < 3; ++row) {
            // Entry n of each list belongs to box n; a negative or missing entry means no prize in
            // that tier.
            const int32_t j = n < drawn[row]->size() ? (*drawn[row])[n] : -1;
            const bool shown = j >= 0;
            if (slot.tiles[row].root) slot.tiles[row].root->gameObject()->SetActive(shown);
            if (row > 0 && slot.plus[row - 1]) slot.plus[row - 1]->SetActive(shown);
            if (!shown) continue;
            const int32_t pos = static_cast<int32_t>(row) + 1;
            const auto tier = boxData->tier(pos);
            const size_t at = static_cast<size_t>(j);
            const int32_t rarity = PrizeRarity(at, tier.prizes.size());
            rare = rare || rarity == kTopRarity;
            ShowPrize(slot.tiles[row], tier.prizes[at], rarity, titles_[row][at]);
        }
    }
    if (rare) Play(rareSound);
    if (resultList) resultList->SetText(resultText_);
}

void kravixMain::ShowResultList() {
    resultText_.clear();
    for (const PrizeEntry& e : prizesList) {
        if (!resultText_.empty()) resultText_ += "    ";
        resultText_ += e.name;
        if (!e.text.empty()) resultText_ += " " + e.text;
    }
}

void kravixMain::prizeGenerate(bool g) {
    RandomSource& rng = Random::Source();
    const BoxDraw d = kravix::prizeGenerate(*boxData, g, count, rng);
    // All three results are kept, even a negative one, so that position n in each list stays tied
    // to box n.
    final1.push_back(d.tier1);
    final2.push_back(d.tier2);
    final3.push_back(d.tier3);
    prizeAdd(d.tier1, 1);
    prizeAdd(d.tier2, 2);
    prizeAdd(d.tier3, 3);
}

// Stores one prize of tier 1 to 3, or of the bonus table as tier 4, and then decides whether the
// results list names it. A negative index stands for no prize and is ignored.
void kravixMain::prizeAdd(int32_t i, int32_t pos) {
    const auto tier = boxData->tier(pos);
    if (i < 0 || static_cast<size_t>(i) >= tier.prizes.size()) return;
    const size_t j = static_cast<size_t>(i);
    const CasePrize& p = tier.prizes[j];
    const BoxPrizeResult r = StoreBoxPrize(p.prize, tier.w[j], tier.texts[j], xFiles, LocalNow());
    if (!r.ok) failed_ = true;
    // Only the name is noted here; SaveData writes a noted file once, however many prizes went
    // into it.
    if (!r.file.empty()) xFilesSave.insert(r.file);
    // Read back because the prize may have been paid in this same currency.
    Money = Purse(boxData->coin);
    RefreshBar();
    if (p.prize.itemType == type::xp && resultsBack && resultsBack->activeSelf())
        if (GameObject* ui = GameObject::Find("UI"))
            if (UI* u = ui->GetComponent<UI>(); u && u->rankIcon)
                u->rankIcon->sprite = RankSprite(gameData::rank);
    if (!r.listed || PaysAmount(p.prize.itemType)) return;
    const std::string name = PrizeTitle(p.prize);
    // A repeat of a listed prize replaces the earlier text with the latest one instead of adding a
    // second entry.
    for (PrizeEntry& e : prizesList)
        if (e.picture == p.picture && e.name == name && e.icon == r.icon) {
            e.text = r.text;
            return;
        }
    prizesList.push_back({p.picture, name, r.icon, r.text});
}

void kravixMain::SaveData() {
    // Without this check, a boxes file that could not be read would be overwritten with an
    // incomplete document.
    if (!ready_) return;
    for (const std::string& name : xFilesSave)
        if (auto it = xFiles.find(name);
            it != xFiles.end() && !DataSaver::saveXmlFile(name, *it->second))
            failed_ = true;
    WriteBoxRecord(kravix, key_, {count, bonus});
    if (!DataSaver::saveXmlFile(kBoxesFile, kravix)) failed_ = true;
}

// The counters go to zero before ShowPrices, so prices[0] is shown again, and StartBonus comes
// last because it hides the stand that was just shown.
void kravixMain::Ok() {
    StopAllCoroutines();
    for (size_t i = 0; i < openBoxes.size(); ++i) {
        for (const PrizeTile& t : openSlots[i].tiles)
            if (t.root) t.root->gameObject()->SetActive(false);
        for (const Ref<GameObject>& p : openSlots[i].plus)
            if (p) p->SetActive(false);
        if (openBoxes[i]) openBoxes[i]->gameObject()->SetActive(false);
    }
    boxes = boxC = 0;
    ShowPrices();
    Show(resultsBack, false);
    Show(buyLight, true);
    Show(stand, true);
    boxA = {};
    final1.clear();
    final2.clear();
    final3.clear();
    prizesList.clear();
    if (resultList) resultList->SetText("");
    bG = 0;
    if (bonus) StartBonus();
}

// Called by Ok, or by Start for a round left over from an earlier visit. The boxes are hidden
// first, so Fade can bring them in 0.2 s apart.
void kravixMain::StartBonus() {
    Show(stand, false);
    Show(bonusPanel, true);
    Show(bonusHint, false);
    Show(bonusResult, false);
    for (const Ref<RectTransform>& b : bonusBoxes)
        if (b) b->gameObject()->SetActive(false);
    StopCoroutine("Fade");
    StartCoroutine(Fade(), "Fade");
}

Routine kravixMain::Fade() {
    for (const Ref<RectTransform>& b : bonusBoxes) {
        if (b) b->gameObject()->SetActive(true);
        co_await WaitForSeconds{0.2f};
    }
    Show(bonusHint, true);
}

// Pays out the bonus round at the first pick. The chosen box has no effect on the draw, because
// BonusDraw is not given n. bonus is cleared before the method returns, so a further click does
// nothing.
void kravixMain::boxClick(int32_t n) {
    if (!bonus || !ready_ || n < 0 || n >= kBoxesPerRound) return;
    // A pick may come while the boxes are still appearing, so the ones not yet shown are made
    // visible at once.
    StopCoroutine("Fade");
    for (const Ref<RectTransform>& b : bonusBoxes)
        if (b) b->gameObject()->SetActive(true);
    if (RectTransform* b = bonusBoxes[static_cast<size_t>(n)].get())
        b->transform()->SetLocalScale({1.12f, 1.12f, 1.0f});
    Show(bonusHint, false);
    Show(bonusResult, true);
    picked_ = n;
    final1.clear();
    const int table = static_cast<int>(boxData->prizesBonus.size());
    for (int32_t k = 0; k < kBoxesPerRound; ++k) {
        if (k == n) {
            const int32_t j = BonusDraw(*boxData, Random::Source());
            final1.push_back(j);
            prizeAdd(j, 4);
        } else {
            // Shown only, to let the player see what the other boxes held.
            final1.push_back(Random::Range(0, table));
        }
    }
    // Cleared before SaveData, so the saved record already counts the round as played and leaving
    // during the animation doesn't bring it back.
    bonus = false;
    SaveData();
    // Currency and experience prizes live in the profile.
    if (!DataSaver::Save()) failed_ = true;
    xFilesSave.clear();
    if (failed_) ShowErrorPanel();
    StartCoroutine(BonusOpen(), "BonusOpen");
}

Routine kravixMain::BonusOpen() {
    co_await WaitForSeconds{0.2f};
    for (const Ref<RectTransform>& b : bonusBoxes) {
        if (b) b->transform()->SetLocalScale({1.12f, 1.12f, 1.0f});
        co_await WaitForSeconds{0.2f};
    }
    co_await WaitForSeconds{0.5f};
    for (size_t k = 0; k < bonusBoxes.size() && k < final1.size(); ++k) {
        RectTransform* b = bonusBoxes[k].get();
        const int32_t j = final1[k];
        if (!b || j < 0) continue;
        // The box the player picked stays raised.
        const bool mine = static_cast<int32_t>(k) == picked_;
        b->transform()->SetLocalScale(mine ? Vector3(1.12f, 1.12f, 1.0f)
                                           : Vector3(1.0f, 1.0f, 1.0f));
        const size_t at = static_cast<size_t>(j);
        const int32_t rarity = PrizeRarity(at, boxData->prizesBonus.size());
        // A top prize in one of the other boxes stays silent, since the player did not win it.
        if (mine && rarity == kTopRarity) Play(rareSound);
        ShowPrize(bonusTiles[k], boxData->prizesBonus[at], rarity, titles_[3][at]);
        if (bonusTiles[k].root) bonusTiles[k].root->gameObject()->SetActive(true);
    }
}

void kravixMain::BonusOk() {
    StopAllCoroutines();
    for (size_t k = 0; k < bonusBoxes.size(); ++k) {
        if (bonusBoxes[k]) bonusBoxes[k]->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
        if (bonusTiles[k].root) bonusTiles[k].root->gameObject()->SetActive(false);
    }
    Show(stand, true);
    Show(bonusPanel, false);
    // OpenTouch appends to final1, so bonus indices left here would be read as the tier 1 prizes
    // of the first boxes.
    final1.clear();
}

void kravixMain::openInfo() {
    ClickSound();
    if (!infoPanel) return;
    const bool show = !infoPanel->activeSelf();
    infoPanel->SetActive(show);
    if (!show || infoInit || !boxData || !infoParent) return;
    infoInit = true;
    constexpr float step = 160.0f;
    constexpr int perRow = 9;
    float y = -10.0f;
    for (int32_t section = 0; section < 2; ++section) {
        std::vector<std::pair<const CasePrize*, std::string>> listed;
        std::vector<int32_t> rarity;
        for (int32_t pos = section == 0 ? 1 : 4; pos <= (section == 0 ? 3 : 4); ++pos) {
            const auto t = boxData->tier(pos);
            for (size_t j = 0; j < t.prizes.size(); ++j) {
                // A prize found in several tiers gets one tile: amounts 50 and 100 become "50 /
                // 100", and a repeat that has an amount can raise the rarity but not lower it.
                auto it = std::find_if(listed.begin(), listed.end(), [&](const auto& e) {
                    return SamePrize(*e.first, t.prizes[j]);
                });
                const std::string& amount = t.texts[j];
                if (it == listed.end()) {
                    listed.push_back({&t.prizes[j], amount});
                    rarity.push_back(PrizeRarity(j, t.prizes.size()));
                } else if (!amount.empty()) {
                    it->second += (it->second.empty() ? "" : " / ") + amount;
                    rarity[static_cast<size_t>(it - listed.begin())] =
                        std::max(rarity[static_cast<size_t>(it - listed.begin())],
                                 PrizeRarity(j, t.prizes.size()));
                }
            }
        }
        if (section == 1 && !listed.empty()) {
            Text* caption = MenuLabel("bonusCaption", infoParent->transform(), {}, {800, 44},
                                      "Бонусный раунд", "Bonus round", 32);
            Pin(caption->rectTransform(), {0.5f, 1.0f}, {0, y});
            y -= 50.0f;
        }
        for (size_t k = 0; k < listed.size(); ++k) {
            const float x = -step * perRow / 2 + step / 2 + static_cast<float>(k % perRow) * step;
            const CasePrize& p = *listed[k].first;
            // Rows hang from the top of the list.
            const PrizeTile tile =
                CreatePrizeTile("info", infoParent->transform(), {}, {150, 150}, p, rarity[k],
                                PrizeTitle(p.prize, listed[k].second));
            const size_t row = k / perRow;
            Pin(tile.root.get(), {0.5f, 1.0f}, {x, y - static_cast<float>(row) * step});
        }
        // Rounds up: ten prizes make (10 + 8) / 9 = 2 rows, so the next section begins 2 * 160 +
        // 30 = 350 lower.
        const size_t rows = (listed.size() + perRow - 1) / perRow;
        y -= static_cast<float>(rows) * step + 30.0f;
    }
}

void kravixMain::Saver() {
    if (!ready_) return;
    // Boxes paid for and not opened yet are opened on the way out.
    if (boxC > 0 && !(resultsBack && resultsBack->activeSelf())) {
        for (int32_t i = 0; i < boxC; ++i)
            prizeGenerate(boxA[static_cast<size_t>(i)]);
        // Zeroed so that a second call can't draw for the same boxes again. With the results panel
        // open this branch is skipped, as OpenTouch has already stored those prizes.
        boxC = 0;
        DataSaver::Save();
    }
    SaveData();
}

void kravixMain::Leave(std::string_view scene) {
    // Stops the animations before Saver changes the data they read.
    StopAllCoroutines();
    Saver();
    ad.Leave([next = std::string(scene)] { LeaveFor(next); });
}

void kravixMain::back() {
    Leave(ShopState::actS == -1 ? "sclad" : "shop");
}

void kravixMain::LoadKontrakts() {
    Leave("contract");
}

void kravixMain::ErrorOk() {
    LeaveFor("shop");
}

}  // namespace kravix
