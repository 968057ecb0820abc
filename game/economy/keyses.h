#pragma once
// The case screen ("keys"): one opening of the case for its price runs a strip of prize pictures
// that scrolls and stops on the prize drawn at the moment of payment; the prize is then shown and
// stored. Leaving in the middle of a spin stores the prize already paid for.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/economy/Catalogues.h"
#include "game/economy/ScreenKit.h"
#include "services/ads/LeaveAd.h"

namespace kravix {

// Hides the information panel it sits on.
class infoClose : public MonoBehaviour {
  public:
    void close();
};

class keyses : public MonoBehaviour {
  public:
    // Pictures of the strip are this far apart.
    static constexpr float kStep = 220.0f;
    static constexpr float kStart = -500.0f;

    std::shared_ptr<const boxData> keysData;
    int32_t Money = 0;
    float posX = kStart, endX = kStart;
    bool opener = false;
    int32_t ii = -1;
    bool oneG = true;
    bool infoInit = false;
    PrizeFiles xFiles;
    LeaveAd ad;

    Ref<Text> keysName;
    Ref<Text> priceT;
    Ref<GameObject> infoPanel;
    Ref<RectTransform> infoPrizeParent;
    Ref<RectTransform> itemsParent;
    Ref<GameObject> openT;
    Ref<GameObject> openBut;
    Ref<GameObject> line;
    Ref<GameObject> endScene;
    // Where the prize is shown in endScene.
    Ref<RectTransform> endPrize;
    MessagePanel noMoney;

    void Start() override;
    void Update() override;

    void OpenCase(bool one);
    void SkipOpen();
    void OpenInfo();
    void Back();
    void LoadContracts();
    // Closes the prize display: the strip is filled again and the screen waits for an opening.
    void CloseEnd();

    // The case could be read and every file its prizes go to opened; otherwise nothing is sold.
    bool ready() const { return ready_; }

  private:
    Routine Prize();
    void Fill(int32_t pictures);
    void AddPicture(const CasePrize& prize, size_t index);
    void ClearStrip();
    void SaveItem();
    void ShowMoney();
    void Leave(std::string_view scene);
    bool ready_ = false;
    int32_t pictures_ = 0;
};

}  // namespace kravix
