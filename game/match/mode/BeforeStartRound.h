#pragma once
// The round announcer: the status line, the large announcement that appears with a short
// animation, the clock text (blinking red and beeping while the bomb ticks) and the voice line of
// every turn of the match.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/common/SharedVariables.h"

namespace kravix {

class Transform;

class BeforeStartRound : public MonoBehaviour {
  public:
    Ref<Text> startText;
    std::shared_ptr<IntVariable> timer;
    Ref<Text> TextBeforeStart;
    std::shared_ptr<IntVariable> myTeam;
    Ref<AudioSource> audioSource;
    Ref<AudioSource> audioSourceBomb;
    std::vector<std::shared_ptr<AudioClip>> ptb;
    std::vector<std::shared_ptr<AudioClip>> tdm;
    std::vector<std::shared_ptr<AudioClip>> lobby;
    Ref<Text> t;
    bool r = false;
    std::shared_ptr<AudioClip> bombSound;

    // How long an announcement stays, and how long it takes to appear.
    static constexpr float kShowFor = 4.0f;
    static constexpr float kAppear = 0.35f;

    void Update() override;

    void SetText();
    void PlayerJoin();
    void SetForMatchStart();
    void SetForTdm();
    void StartTdm();
    void StartPtb(bool set);
    void SetForPtb(bool bomb);
    void SetForBombPlaced();
    void BombUp(bool yes);
    void SetChangeClass(int32_t cl);
    void SetTextForTimer(bool bombSet);
    void ClearTimerText();
    void EndForTdm(int32_t t1, int32_t t2, bool isWin, bool timer);
    void EndForTdm();
    void EndForPtb(bool isWin, bool timer, bool bomb, bool winIsPlanted);
    void EndGame(int32_t t1, int32_t t2, bool winIsGH);

    // The clip last started on the voice source (tests and the log read it); null for none.
    const AudioClip* lastClip() const { return lastClip_; }

  private:
    void Announce(std::string_view text);
    void Play(const std::vector<std::shared_ptr<AudioClip>>& clips, size_t i);
    void SetStart(std::string_view text);

    float shown_ = -1.0f;
    const AudioClip* lastClip_ = nullptr;
};

// The announcer on `parent` (a screen canvas): the clock goes in the middle of `clockParent` (the
// score display), the texts under it. Its voice lines are "sounds/voice/<array>_<index>".
BeforeStartRound* BuildAnnouncer(Transform* parent, Transform* clockParent,
                                 std::shared_ptr<IntVariable> timer);

}  // namespace kravix
