#pragma once
// The loot-box screen ("kravix"): up to five boxes of one kind bought a round drop into the
// machine and settle there; opening the round draws up to three prizes per box. Golden boxes
// draw from the better end, three of them in a round unlock the bonus round, and paid boxes are
// never lost: leaving before opening grants their prizes.
#include <pugixml.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/Catalogues.h"
#include "game/economy/LootBox.h"
#include "game/economy/PrizeView.h"
#include "game/economy/ScreenKit.h"
#include "services/ads/LeaveAd.h"

namespace kravix {

class kravixMain;
class AudioClip;
class AudioSource;

// A box in the machine: shows where its body lies.
class kravixBox : public MonoBehaviour {
  public:
    int32_t index = 0;
    Ref<kravixMain> owner;
    void LateUpdate() override;
};

// Bonus box n of the bonus round.
class boxClick : public MonoBehaviour {
  public:
    int32_t n = 0;
    Ref<kravixMain> owner;
    void Click();
};

// A weapon, skin or camouflage won in this round, as the result list shows it.
struct PrizeEntry {
    std::string picture;
    std::string name;
    int32_t icon = 0;
    std::string text;
};

// What open box i shows: a tile per tier and the plus markers before tiers 2 and 3. Made with the
// scene and filled each round.
struct OpenBox {
    std::array<PrizeTile, 3> tiles;
    std::array<Ref<GameObject>, 2> plus;
};

class kravixMain : public MonoBehaviour {
  public:
    std::shared_ptr<const kravix::boxData> boxData;
    std::array<int32_t, kBoxesPerRound> prices{};
    int32_t Money = 0;
    int32_t boxC = 0, boxes = 0, bG = 0;
    std::array<bool, kBoxesPerRound> boxA{};
    bool open = false, timer = false;
    std::vector<int32_t> final1, final2, final3;
    int32_t count = 0;
    bool bonus = false;
    pugi::xml_document kravix;  // the boxes file
    PrizeFiles xFiles;
    std::set<std::string> xFilesSave;
    std::vector<PrizeEntry> prizesList;
    bool infoInit = false;
    LeaveAd ad;
    BoxMachine machine;

    Ref<Text> boxName, mainPrice, resultList;
    Ref<Image> priceCoin;
    std::array<Ref<Text>, kBoxesPerRound> priceT;
    std::array<Ref<Image>, kBoxesPerRound> lights;
    std::array<Ref<Image>, 8> preview;
    Ref<GameObject> buyLight, openLight, stand, resultsBack;
    Ref<GameObject> bonusPanel, bonusHint, bonusResult, infoPanel;
    std::array<Ref<RectTransform>, kBoxesPerRound> openBoxes, bonusBoxes;
    std::array<OpenBox, kBoxesPerRound> openSlots;
    std::array<PrizeTile, kBoxesPerRound> bonusTiles;
    Ref<RectTransform> chamber, infoParent;
    // The five box objects of the machine (`boxPrefab`), each with its golden glow.
    std::array<Ref<RectTransform>, kBoxesPerRound> boxPool;
    MessagePanel NoMoney;
    // The machine's own sounds, loaded with the screen: a box dropping in, a box striking the
    // machine or another box, the round opening, and a prize of the rarest fifth of its table.
    Ref<AudioSource> audioS;
    std::shared_ptr<const AudioClip> dropSound, landSound, openSound, rareSound;

    void Start() override;
    void Update() override;

    void BuyTouch();
    void OpenTouch();
    void Ok();
    void boxClick(int32_t n);
    void BonusOk();
    void openInfo();
    void back();
    void LoadKontrakts();
    void ErrorOk();

    // The box data, prices, boxes file and prize files could all be read.
    bool ready() const { return ready_; }
    // The asset name that identifies this box in the boxes file.
    const std::string& boxKey() const { return key_; }
    // The falling box objects of this round.
    const std::array<Ref<RectTransform>, kBoxesPerRound>& dropped() const { return dropped_; }

  private:
    Routine boxAct(int32_t all);
    void boxCr(int32_t i);
    Routine Opener();
    Routine Fade();
    Routine BonusOpen();
    void prizeGenerate(bool g);
    void prizeAdd(int32_t i, int32_t pos);
    void prizeCr();
    void SaveData();
    void Saver();
    void StartBonus();
    void Leave(std::string_view scene);
    void Light(int32_t i, bool on);
    void ShowPrices();
    void ShowPreview();
    void ClearBoxes();
    void ShowResultList();
    void Play(const std::shared_ptr<const AudioClip>& clip);
    bool ready_ = false;
    bool failed_ = false;
    int32_t picked_ = -1;
    // Every prize's name by tier, made once so that showing a round builds no text.
    std::array<std::vector<std::string>, 4> titles_;
    std::string resultText_;
    std::string key_;
    std::array<Ref<RectTransform>, kBoxesPerRound> dropped_;
};

}  // namespace kravix
