/*
 * Fills and copies the tiles of a list. CreateEntryView builds the parts once and leaves the tile
 * unmarked; after that Show, CopyFrom and Mark change the same parts in place. Each of these three
 * skips a part that is null, so a view with only some parts filled still works.
 */
#include "game/economy/EntryView.h"

#include "engine/core/GameObject.h"
#include "engine/ui/UiFactory.h"
#include "game/economy/Pictures.h"
#include "game/economy/ScreenKit.h"

namespace kravix {
namespace {

constexpr int kNameSize = 26;
constexpr int kSmallestNameSize = 16;

// A long name (English ones run longer) gets a smaller letter to stay on one line of its tile.
void SetName(Text& name, std::string_view title) {
    // The size starts again at 26 on each call, so a tile reused for a shorter name gets its large
    // letters back. At 16 the shrinking stops even if the name is still too wide.
    name.SetText(title);
    name.fontSize = kNameSize;
    const float room = name.rectTransform()->rect().width;
    while (name.fontSize > kSmallestNameSize && name.preferredWidth() > room)
        --name.fontSize;
}

}  // namespace

void EntryView::Show(std::string_view title, std::shared_ptr<Sprite> sprite, const EntryState& s) {
    if (name) SetName(*name, title);
    if (picture) picture->sprite = std::move(sprite);
    if (state) state->SetText(s.text);
    if (icon) {
        icon->sprite = EconomyPicture("sclad/count" + std::to_string(s.icon));
        // A plain owned item needs no badge.
        icon->gameObject()->SetActive(s.icon != 0);
    }
}

void EntryView::CopyFrom(const EntryView& other) {
    // The name is fitted again rather than its size copied, because this tile may be wider or
    // narrower than the other.
    if (name && other.name) SetName(*name, other.name->text());
    if (picture && other.picture) picture->sprite = other.picture->sprite;
    if (state && other.state) state->SetText(other.state->text());
    if (icon && other.icon) {
        icon->sprite = other.icon->sprite;
        // Copies the icon's own switch, so an entry under a hidden parent still passes on its
        // badge.
        icon->gameObject()->SetActive(other.icon->gameObject()->activeSelf());
    }
}

void EntryView::Mark(bool chosen) {
    if (frame) frame->color = chosen ? Color(kMenuAccent) : Color(Color32(78, 78, 78, 255));
    if (name) name->color = chosen ? Color(kMenuAccent) : Color(Color32(205, 205, 205, 255));
}

EntryView CreateEntryView(Transform* parent, Vector2 size) {
    EntryView v;
    Image* frame = UiFactory::CreateImage("frame", parent, {}, {});
    frame->rectTransform()->Stretch();
    frame->raycastTarget = false;
    v.frame = frame;
    Transform* t = TileFace(frame, Color(0.2f, 0.22f, 0.26f, 0.92f));
    // The face is 6 units smaller each way, which leaves the outline visible. A 200 by 172 tile
    // gives w = 194 and h = 166, so a picture of 154 by 104 and a name centred at y = -61.
    const float w = size.x - 6, h = size.y - 6;
    v.picture = UiFactory::CreateImage("picture", t, {0, 14}, {w - 40, h - 62});
    v.picture->preserveAspect = true;
    v.picture->raycastTarget = false;
    v.name = Label("name", t, {0, -h / 2 + 22}, {w - 20, 40}, "", kNameSize);
    v.state =
        Label("state", t, {w / 2 - 120, h / 2 - 22}, {180, 34}, "", 22, TextAnchor::MiddleRight);
    Image* icon = UiFactory::CreateImage("countIcon", t, {w / 2 - 18, h / 2 - 22}, {30, 30});
    icon->raycastTarget = false;
    v.icon = icon;
    v.Mark(false);
    return v;
}

}  // namespace kravix
