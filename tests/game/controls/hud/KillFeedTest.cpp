/*
 * Checks the rows of the kill feed: their layout, colours, reuse and fading. AddKill fills the
 * oldest row and moves it to the end of the bar's children, so child order is also age order and
 * Newest reads the last child. The layout test measures the pieces of a row on the screen, and the
 * reuse test follows one row through its whole life.
 */
#include <string>

#include "engine/ui/Canvas.h"
#include "game/controls/touch/ControlSprites.h"
#include "tests/game/controls/hud/HudFixture.h"

namespace kravix {
namespace {

using KillFeedTest = HudTest;

// The screen span of a piece of a row.
struct Span {
    float left, right;
};

Span SpanOf(Component* c) {
    const Rect r = c->gameObject()->GetComponent<RectTransform>()->worldRect();
    return {r.x, r.x + r.width};
}

killLine* Newest(KillBar& bar) {
    // The child count is never zero here, because the rows are built with the HUD and reused.
    return bar.transform()
        ->GetChild(bar.transform()->childCount() - 1)
        ->gameObject()
        ->GetComponent<killLine>();
}

TEST_F(KillFeedTest, RowsReadRightToLeftWithoutOverlapForAnyNameLength) {
    const std::shared_ptr<Sprite> weapon = ControlSprites::Load("controls/fire");
    const float feedRight =
        hud.killBar->gameObject()->GetComponent<RectTransform>()->worldRect().x +
        hud.killBar->gameObject()->GetComponent<RectTransform>()->worldRect().width;
    for (size_t length : {1u, 8u, 24u, 48u}) {
        for (bool head : {false, true}) {
            const std::string victim(length, 'W');
            hud.killBar->AddKill("Убийца", victim, 2, 0, weapon, head);
            killLine& row = *Newest(*hud.killBar);
            // A frame passes before the rects are read, so that the sizes and places follow from
            // the new texts.
            Frames(1);
            const Span d = SpanOf(row.deather.get());
            const Span w = SpanOf(row.weap.get());
            const Span k = SpanOf(row.killer.get());
            EXPECT_NEAR(d.right, feedRight, 0.5f);
            // The name must take more than 10 pixels a letter, so 48 letters need over 480; a name
            // squeezed into a fixed width would fail here.
            EXPECT_GT(d.right - d.left, static_cast<float>(length) * 10.0f) << length;
            // The edge moves leftwards from piece to piece: victim, head icon if there is one,
            // weapon, killer. Without the icon, the weapon is checked against the victim's name
            // directly.
            float edge = d.left;
            if (head) {
                ASSERT_TRUE(row.inHead->gameObject()->activeSelf());
                const Span h = SpanOf(row.inHead.get());
                EXPECT_LE(h.right, edge) << length;
                edge = h.left;
            } else {
                EXPECT_FALSE(row.inHead->gameObject()->activeSelf());
            }
            EXPECT_LE(w.right, edge) << length << " " << head;
            EXPECT_LE(k.right, w.left) << length << " " << head;
            EXPECT_GT(k.right - k.left, 0.0f);
        }
    }
}

TEST_F(KillFeedTest, NamesAreColouredByTheirSide) {
    // The two numbers choose the colours of the killer and the victim: 2 gives #4397C5, 1 gives
    // #ffffff and 0 gives #ef2926.
    hud.killBar->AddKill("me", "mate", 2, 1, nullptr, false);
    killLine& row = *Newest(*hud.killBar);
    EXPECT_EQ(row.killer->text(), "<color=#4397C5>me</color>");
    EXPECT_EQ(row.deather->text(), "<color=#ffffff>mate</color>");
    EXPECT_FALSE(row.weap->gameObject()->activeSelf()) << "no icon, no blank square";
    hud.killBar->AddKill("foe", "me", 0, 2, nullptr, false);
    EXPECT_EQ(Newest(*hud.killBar)->killer->text(), "<color=#ef2926>foe</color>");
}

TEST_F(KillFeedTest, OldestRowIsReusedAndEachFadesAfterFourSeconds) {
    KillBar& bar = *hud.killBar;
    // Child 0 is the oldest row, so the next kill must take it and move it to the end.
    killLine* first = bar.transform()->GetChild(0)->gameObject()->GetComponent<killLine>();
    bar.AddKill("a", "b", 0, 1, nullptr, false);
    EXPECT_EQ(Newest(bar), first);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(first->cg->alpha, 1.0f);
    // The count starts at 1 because the first kill has used a row already; after this loop that
    // row is the oldest once more.
    for (int i = 1; i < kKillFeedRows; ++i)
        bar.AddKill("a", std::to_string(i), 0, 1, nullptr, false);
    // All rows used: the next kill takes the oldest again.
    bar.AddKill("a", "again", 0, 1, nullptr, false);
    EXPECT_EQ(Newest(bar), first);
    EXPECT_EQ(first->deather->text(), "<color=#ffffff>again</color>");
    Frames(195, 0.02f);  // 3.9 s
    EXPECT_FLOAT_EQ(first->cg->alpha, 1.0f);
    // The second use restarted the row's time. These 20 frames bring it to 4.3 s, inside the fade,
    // when the row is still active; the next 30 bring it to 4.9 s, when it must be hidden.
    Frames(20, 0.02f);
    EXPECT_LT(first->cg->alpha, 1.0f);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    Frames(30, 0.02f);
    EXPECT_FALSE(first->gameObject()->activeSelf());
}

}  // namespace
}  // namespace kravix
