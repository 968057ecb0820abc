/*
 * Turns the match's events into a status line, a large fading announcement and a voice line. The
 * event methods pick a text in the player's language and pass it to SetStart, Announce or both,
 * then most of them start a clip through Play by its index. Announce starts the animation and
 * Update carries it on, with `shown_` as the shared clock. The timer text runs apart from this,
 * with its own blink state and its own audio source. BuildAnnouncer creates the object and loads
 * the clips in the order those indexes expect.
 */
#include "game/match/mode/BeforeStartRound.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "game/common/Localized.h"
#include "game/match/TimerFormater.h"

namespace kravix {
namespace {

const Color kClock(193.0f / 255.0f, 201.0f / 255.0f, 204.0f / 255.0f, 1.0f);
const Color kRed(1.0f, 0.0f, 0.0f, 1.0f);
const Color kMatchEnd(251.0f / 255.0f, 67.0f / 255.0f, 0.0f, 1.0f);

// Loads <array>_0 to <array>_<count-1>. Each result is added even when it is null, so a clip's
// place in the vector stays equal to the number in its file name.
std::vector<std::shared_ptr<AudioClip>> Clips(std::string_view array, int count) {
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < count; ++i)
        clips.push_back(
            AudioClip::Load("sounds/voice/" + std::string(array) + "_" + std::to_string(i)));
    return clips;
}

}  // namespace

void BeforeStartRound::Update() {
    Text* big = TextBeforeStart.get();
    // A negative `shown_` means that no announcement is running.
    if (!big || shown_ < 0.0f) return;
    shown_ += Time::deltaTime;
    // It grows in and fades in, stays, and fades out.
    const float in = std::min(1.0f, shown_ / kAppear);
    // Scale and alpha follow from the elapsed time alone. At 0.175 s `in` is 0.5, giving scale
    // 0.85 and alpha 0.5; at 3.825 s `out` is 0.5, so the text is half faded but keeps its full
    // size.
    const float out = std::clamp((kShowFor - shown_) / kAppear, 0.0f, 1.0f);
    const float s = 0.7f + 0.3f * in;
    big->transform()->SetLocalScale({s, s, 1.0f});
    Color c = big->color;
    c.a = std::min(in, out);
    big->color = c;
    if (shown_ >= kShowFor) {
        shown_ = -1.0f;
        big->gameObject()->SetActive(false);
    }
}

void BeforeStartRound::Announce(std::string_view text) {
    Text* big = TextBeforeStart.get();
    if (!big) return;
    big->SetText(text);
    big->gameObject()->SetActive(true);
    // Starting again from zero lets a new announcement replace one still on screen. The direct
    // Update call applies the small, faint opening look at once instead of leaving the scale and
    // alpha of the previous one.
    shown_ = 0.0f;
    Update();
}

void BeforeStartRound::SetStart(std::string_view text) {
    if (Text* s = startText.get()) s->SetText(text);
}

void BeforeStartRound::Play(const std::vector<std::shared_ptr<AudioClip>>& clips, size_t i) {
    const AudioClip* clip = i < clips.size() ? clips[i].get() : nullptr;
    // Recorded before the checks below, so it changes even without an audio source, and becomes
    // null for an index out of range or a clip that is null. It is a bare pointer: the clip must
    // stay in its vector for as long as this is read.
    lastClip_ = clip;
    AudioSource* source = audioSource.get();
    if (!source || !clip) return;
    source->clip = clips[i];
    source->Play();
}

void BeforeStartRound::SetText() {
    // Without a timer the count reads 0.
    const std::string n = std::to_string(timer ? timer->value : 0);
    SetStart(std::string(Tr("Начало через ", "Starts in ")) + n + std::string(Tr(" сек.", " s")));
}

void BeforeStartRound::PlayerJoin() {
    Play(lobby, 0);
}

void BeforeStartRound::SetForMatchStart() {
    Announce(Tr("Игра начинается!", "The match begins!"));
    Play(lobby, 1);
}

void BeforeStartRound::SetForTdm() {
    // The 150 is part of the text here and in EndForTdm, not read from the match's settings; a
    // change of the kill goal must be made in these strings too.
    Announce(Tr("Уничтожьте врагов: 150", "Destroy the enemies: 150"));
    Play(tdm, 0);
}

void BeforeStartRound::StartTdm() {
    SetStart("");
    Announce(Tr("Раунд начался!", "The round has begun!"));
    // Team deathmatch has no round-start clip of its own and shares the first one of `ptb`.
    Play(ptb, 0);
}

void BeforeStartRound::StartPtb(bool set) {
    SetStart(set ? Tr("Установите бомбму", "Plant the bomb") : "");
    Announce(Tr("Раунд начался!", "The round has begun!"));
    Play(ptb, 0);
}

void BeforeStartRound::SetForPtb(bool bomb) {
    if (bomb) {
        Announce(Tr("Установите бомбу возле одного из объектов",
                    "Plant the bomb by one of the objects"));
        Play(ptb, 1);
    } else {
        Announce(Tr("Защитите стратегические объекты", "Defend the strategic objects"));
        Play(ptb, 2);
    }
}

void BeforeStartRound::SetForBombPlaced() {
    const std::string_view text = Tr("Бомба установлена", "The bomb is planted");
    SetStart(text);
    Announce(text);
    Play(ptb, 3);
}

void BeforeStartRound::BombUp(bool yes) {
    const std::string_view text =
        yes ? Tr("Бомба взята", "The bomb is taken") : Tr("Бомба потеряна", "The bomb is lost");
    SetStart(text);
    Announce(text);
    Play(ptb, yes ? 4 : 5);
}

void BeforeStartRound::SetChangeClass(int32_t cl) {
    static constexpr std::string_view ru[] = {"Штурмовик", "Медик", "Инженер", "Снайпер"};
    static constexpr std::string_view en[] = {"an assault soldier", "a medic", "an engineer",
                                              "a sniper"};
    // Classes count from 1 while the arrays start at 0, so 3 picks "an engineer". Other values
    // leave the screen as it is.
    if (cl < 1 || cl > 4) return;
    const size_t i = static_cast<size_t>(cl - 1);
    Announce(InterfaceLanguage::English()
                 ? "Next time you will respawn as " + std::string(en[i])
                 : "В следующий раз вы возродитесь как " + std::string(ru[i]));
}

void BeforeStartRound::SetTextForTimer(bool bombSet) {
    Text* clock = t.get();
    if (!clock) return;
    clock->SetText(FormatTimer(timer ? timer->value : 0));
    if (bombSet) {
        // Each call flips the colour and beeps, so the blinking is as fast as the caller's ticks.
        // The first call with the bomb set turns the clock red.
        r = !r;
        clock->color = r ? kRed : kClock;
        if (AudioSource* s = audioSourceBomb.get(); s && bombSound) s->PlayOneShot(bombSound);
    } else if (r) {
        r = false;
        clock->color = kClock;
    }
}

void BeforeStartRound::ClearTimerText() {
    if (Text* clock = t.get()) clock->SetText("");
}

void BeforeStartRound::EndForTdm(int32_t t1, int32_t t2, bool isWin, bool timerRanOut) {
    // Equal scores count as a draw whatever `isWin` says. No clip is started, and the remembered
    // one is cleared so that lastClip() doesn't report an earlier event.
    if (t1 == t2) {
        SetStart(Tr("Ничья", "A draw"));
        lastClip_ = nullptr;
        return;
    }
    if (isWin) {
        SetStart(timerRanOut ? Tr("Время вышло", "Time is up")
                             : Tr("Мы убили врагов: 150", "We killed enemies: 150"));
        Play(tdm, 1);
    } else {
        SetStart(timerRanOut
                     ? Tr("Время вышло", "Time is up")
                     : Tr("Враг убил наших солдат: 150", "The enemy killed our soldiers: 150"));
        Play(tdm, 2);
    }
}

void BeforeStartRound::EndForTdm() {
    Play(tdm, 1);
}

// Picks the reason for the round's end, then the winner's or loser's text and clip. The order of
// the tests matters: time running out with the bomb set is an explosion, and must be tested before
// time running out alone. `winIsPlanted` counts only when the timer did not run out.
void BeforeStartRound::EndForPtb(bool isWin, bool timerRanOut, bool bomb, bool winIsPlanted) {
    std::string_view text;
    size_t clip = 0;
    if (timerRanOut && bomb) {
        text = isWin ? Tr("Бомба взорвана. Мы победили!", "The bomb has exploded. We won!")
                     : Tr("Миссия провалена. Они взорвали бомбу.",
                          "Mission failed. They blew the bomb up.");
        clip = isWin ? 6 : 7;
    } else if (timerRanOut) {
        text = isWin ? Tr("Раунд за нами. Объекты в безопасности.",
                          "The round is ours. The objects are safe.")
                     : Tr("Взорвать объекты врага не удалось. Мы проиграли.",
                          "We failed to blow up the enemy's objects. We lost.");
        clip = isWin ? 8 : 9;
    } else if (bomb && !winIsPlanted) {
        text = isWin ? Tr("Бомба обезврежена. Мы победили!", "The bomb is defused. We won!")
                     : Tr("Бомба обезврежена. Мы проиграли.", "The bomb is defused. We lost.");
        clip = isWin ? 12 : 13;
    } else {
        text = isWin ? Tr("Победа за нами! Вражеский отряд уничтожен.",
                          "Victory is ours! The enemy squad is destroyed.")
                     : Tr("Мы проиграли. Враг уничтожил наш отряд.",
                          "We lost. The enemy destroyed our squad.");
        clip = isWin ? 10 : 11;
    }
    SetStart(text);
    Play(ptb, clip);
}

// The scores only decide whether it is a draw; the winner's name comes from `winIsGH`.
void BeforeStartRound::EndGame(int32_t t1, int32_t t2, bool winIsGH) {
    Text* s = startText.get();
    if (!s) return;
    s->color = kMatchEnd;
    if (t1 == t2)
        s->SetText(Tr("Ничья", "A draw"));
    else
        s->SetText(winIsGH ? Tr("Команда Grimholde выиграла матч", "Team Grimholde won the match")
                           : Tr("Команда Vortane выиграла матч", "Team Vortane won the match"));
}

BeforeStartRound* BuildAnnouncer(Transform* parent, Transform* clockParent,
                                 std::shared_ptr<IntVariable> timer) {
    RectTransform* box = UiFactory::CreateRect("textManager", parent, {}, {1200, 300});
    box->anchorMin = box->anchorMax = {0.5f, 1.0f};
    box->pivot = {0.5f, 1.0f};
    box->SetAnchoredPosition({0.0f, -170.0f});
    auto* a = box->gameObject()->AddComponent<BeforeStartRound>();
    a->timer = std::move(timer);
    a->startText =
        UiFactory::CreateText("startText", box->transform(), {0, 90}, {1200, 44}, "", 30);
    a->TextBeforeStart =
        UiFactory::CreateText("TextBeforeStart", box->transform(), {0, 10}, {1200, 90}, "", 52);
    // Hidden from the start, to match `shown_` being negative until the first Announce.
    a->TextBeforeStart->gameObject()->SetActive(false);
    // The clock under the two scores.
    a->t = UiFactory::CreateText("t", clockParent ? clockParent : box->transform(), {0, -54},
                                 {130, 40}, "", 28);
    a->t->color = kClock;
    a->audioSource = box->gameObject()->AddComponent<AudioSource>();
    // A second source, so that the beeps don't touch the clip set on the voice source.
    a->audioSourceBomb = box->gameObject()->AddComponent<AudioSource>();
    // The counts cover the highest index passed to Play for each array: 13 for `ptb`, 2 for `tdm`
    // and 1 for `lobby`. A new voice line needs its count raised here.
    a->ptb = Clips("ptb", 14);
    a->tdm = Clips("tdm", 3);
    a->lobby = Clips("lobby", 2);
    a->bombSound = AudioClip::Load("sounds/world/bomb_beep");
    return a;
}

}  // namespace kravix
