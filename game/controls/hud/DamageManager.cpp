/*
 * Runs two independent timers over the shared player variables: one clears the hit strength once
 * it has held still long enough, the other fades the kill banner out. Tick drives both, OnKill
 * restarts the banner's timer and Death cuts the banner short. The strokes follow an eased copy of
 * the strength, so they empty gradually after it is zeroed.
 */
#include "game/controls/hud/DamageManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/common/Localized.h"

namespace kravix {
namespace {

bool On(const std::shared_ptr<BoolVariable>& v) {
    return v && v->value;
}

}  // namespace

std::string_view DamageManager::KillKindText(bool slide, bool jump, bool head) {
    if (slide)
        return head ? Tr("В подкате в голову!", "Slide headshot!")
                    : Tr("В подкате!", "Slide kill!");
    if (jump)
        return head ? Tr("В прыжке в голову!", "Jump headshot!") : Tr("В прыжке!", "Jump kill!");
    if (head) return Tr("В голову!", "Headshot!");
    return {};
}

std::shared_ptr<Sprite> DamageManager::KillKindSprite(bool slide, bool jump, bool head) const {
    if (slide) return head ? slideHeadSprite : slideSprite;
    if (jump) return head ? jumpHeadSprite : jumpSprite;
    // The head picture is also what comes back with no flag set; OnKill returns before it asks for
    // a picture in that case.
    return headSprite;
}

void DamageManager::Tick(float delta) {
    if (damage) {
        curDamage = Mathf::Lerp(curDamage, damage->value, 15.0f * delta);
        for (const Parts& p : parts)
            if (Image* img = p.trans.get()) img->fillAmount = curDamage;
        if (damage->value > 0.0f) {
            // A new hit restarts the marker's time; the same strength again does not.
            if (damage->value != curValue) {
                end = 0.0f;
                curValue = damage->value;
            }
            end += delta;
            if (end >= kMarkerTime) {
                // Zeroing the shared value is what starts the fade, as curDamage eases down from
                // here on. With curValue at 0 the next hit counts as new, whatever its strength.
                damage->value = 0.0f;
                end = 0.0f;
                curValue = 0.0f;
            }
        }
    }
    if (onKill) {
        t += delta;
        if (t >= kBannerTime) {
            onKill = false;
            if (killAnim) killAnim->Play(kFadeOut);
        }
    }
}

void DamageManager::OnKill() {
    if (killT) {
        // Written in place: a kill takes no memory for its banner.
        std::array<char, 48> line{};
        const std::string_view head = Tr("УБИЙСТВ: ", "KILLS: ");
        // The Russian heading takes 16 bytes in UTF-8 and leaves 32 for the number. A 32-bit count
        // needs at most 11, so to_chars has room.
        const size_t n = std::min(head.size(), line.size());
        std::copy_n(head.begin(), n, line.begin());
        const auto end =
            std::to_chars(line.data() + n, line.data() + line.size(), kills ? kills->value : 0).ptr;
        killT->SetText(std::string_view(line.data(), static_cast<size_t>(end - line.data())));
    }
    // A kill while the banner is up only gives it another full period; the fade-in plays just when
    // it was not showing.
    t = 0.0f;
    if (!onKill) {
        onKill = true;
        if (killAnim) killAnim->Play(kFadeIn);
    }
    const bool slide = On(isSlide), jump = On(isJump), head = On(inHead);
    const std::string_view kind = KillKindText(slide, jump, head);
    if (GameObject* g = kindGroup.get()) g->SetActive(!kind.empty());
    if (kind.empty()) return;
    if (Image* img = icon.get()) {
        img->sprite = KillKindSprite(slide, jump, head);
        img->SetNativeSize();
    }
    if (killModeText) killModeText->SetText(kind);
    if (headAnim) headAnim->Play();
}

void DamageManager::Death() {
    if (!onKill) return;
    onKill = false;
    if (killAnim) {
        killAnim->Stop();
        killAnim->Play(kFadeOut);
    }
    if (damage) damage->value = 0.0f;
}

}  // namespace kravix
