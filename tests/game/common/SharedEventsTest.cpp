/*
 * Checks the shared event objects and variables that connect the game's parts. A listener is
 * registered with an event, Raise calls its Response, and the response runs the bound callbacks;
 * here they write a tag into heard, so the tests can read both the number and the order of calls.
 * Delayed raises, the reset of the player variables and the arithmetic of the variables are
 * checked on the same base.
 */
#include <string>
#include <vector>

#include "game/common/GameEvent.h"
#include "game/common/PlayerReferences.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

class SharedEventsTest : public CoreTest {
  protected:
    std::vector<std::string> heard;
    std::shared_ptr<GameEvent> event = std::make_shared<GameEvent>();

    GameEventListener* Listener(const std::string& tag) {
        auto* l = GameObject::Create(tag)->AddComponent<GameEventListener>();
        // The tag is captured by value, because the reference parameter ends with this call while
        // the callback runs later.
        l->response.AddListener([this, tag] { heard.push_back(tag); });
        return l;
    }
};

TEST_F(SharedEventsTest, RaiseWithNoListenersDoesNothing) {
    event->Raise();
    EXPECT_TRUE(event->listeners.empty());
}

TEST_F(SharedEventsTest, ListenersHearOnlyWhileActiveAndEnabled) {
    GameEventListener* a = Listener("a");
    a->gameEvent = event;  // wired after Awake: register by re-enabling, as the scene does
    a->SetEnabled(false);
    a->SetEnabled(true);
    event->Raise();
    a->gameObject()->SetActive(false);
    event->Raise();
    a->gameObject()->SetActive(true);
    a->SetEnabled(false);
    event->Raise();
    a->SetEnabled(true);
    event->Raise();
    // Of the four raises, the first and the last are heard; the second meets an inactive object
    // and the third a disabled component on an active one.
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "a"}));
    // The listener is registered at this point, so its destruction must take it off the event's
    // list.
    Object::Destroy(a->gameObject());
    Frames(1);
    EXPECT_TRUE(event->listeners.empty());
}

TEST_F(SharedEventsTest, DuplicatesAreCalledTwiceAndUnregisteredOneAtATime) {
    GameEventListener* a = Listener("a");
    // Registering is not guarded against repeats: two entries give two calls, and one UnRegister
    // takes away one of them, so the count goes 2, then 3, then stays at 3.
    event->Register(a);
    event->Register(a);
    event->Raise();
    EXPECT_EQ(heard.size(), 2u);
    event->UnRegister(a);
    event->Raise();
    EXPECT_EQ(heard.size(), 3u);
    event->UnRegister(a);
    event->UnRegister(a);  // absent: nothing happens
    event->Raise();
    EXPECT_EQ(heard.size(), 3u);
}

TEST_F(SharedEventsTest, ListenerAddedDuringRaiseIsCalledInTheSameRaise) {
    GameEventListener* late = Listener("late");
    GameEventListener* first = Listener("first");
    // This runs after the callback that Listener bound, so heard already holds "first" and its
    // size is 1. Raise must notice that its list has grown while it is still going through it.
    first->response.AddListener([this, late] {
        if (heard.size() == 1) event->Register(late);
    });
    event->Register(first);
    event->Raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "late"}));
}

TEST_F(SharedEventsTest, ResponsesRunInBindingOrder) {
    GameEventListener* a = Listener("1");
    a->response.AddListener([this] { heard.push_back("2"); });
    a->response.AddListener([this] { heard.push_back("3"); });
    a->Response();
    EXPECT_EQ(heard, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(SharedEventsTest, DelayedRaiseWaitsGameTimeAndDiesWithItsObject) {
    GameEventListener* l = Listener("l");
    event->Register(l);
    auto* d = GameObject::Create("delay")->AddComponent<DelayedEvent>();
    d->DelayedRaise(1.0f);  // no event: nothing happens
    EXPECT_FALSE(d->isWaiting());
    d->gameEvent = event;
    d->DelayedRaise(0.5f);
    EXPECT_TRUE(d->isWaiting());
    Time::timeScale = 0.0f;  // a paused game delays it
    // 60 frames of 0.02 s are 1.2 s of real time, more than the delay, yet no game time passes.
    Frames(60, 0.02f);
    EXPECT_TRUE(heard.empty());
    Time::timeScale = 1.0f;
    // 25 frames of 0.02 s make up exactly the 0.5 s delay.
    Frames(25, 0.02f);
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_FALSE(d->isWaiting());
    d->DelayedRaise(0.5f);
    d->gameObject()->SetActive(false);
    d->gameObject()->SetActive(true);
    // One second is twice the delay, so a wait that had survived the deactivation would have shown
    // up as a second call.
    Frames(50, 0.02f);
    EXPECT_EQ(heard.size(), 1u);  // the wait ended with the deactivation
    EXPECT_TRUE(d->isWaiting());
}

TEST_F(SharedEventsTest, PlayerReferencesInitTouchesOnlyItsFields) {
    auto r = PlayerReferences::CreateAssets();
    // The starting values differ from what Init writes, so a field it resets can be told from one
    // it leaves alone. Ammo, damage, kills and the two stance flags go to zero or false, while
    // targetSpread goes from 80 to 30.
    r->curAmmo->value = 5;
    r->curCarrying->value = 90;
    r->damage->value = 0.7f;
    r->killsInRound->value = 3;
    r->isAiming->value = true;
    r->isCrouching->value = true;
    r->targetSpread->value = 80;
    r->currentHealth->value = 40;
    r->currentBrone->value = 20;
    r->defaultSpread->value = 12;
    r->killerId->value = 4;
    r->inHead->value = true;
    r->isLeftPivot->value = true;
    r->currentWeapon->value = "AK";
    GameEventListener* l = Listener("ui");
    r->e_UpdateUI->Register(l);
    r->Init();
    EXPECT_EQ(r->curAmmo->value, 0);
    EXPECT_EQ(r->curCarrying->value, 0);
    EXPECT_EQ(r->damage->value, 0.0f);
    EXPECT_EQ(r->killsInRound->value, 0);
    EXPECT_FALSE(r->isAiming->value);
    EXPECT_FALSE(r->isCrouching->value);
    EXPECT_EQ(r->targetSpread->value, 30.0f);
    EXPECT_EQ(r->currentHealth->value, 40.0f);
    EXPECT_EQ(r->currentBrone->value, 20.0f);
    EXPECT_EQ(r->defaultSpread->value, 12.0f);
    EXPECT_EQ(r->killerId->value, 4);
    EXPECT_TRUE(r->inHead->value);
    EXPECT_TRUE(r->isLeftPivot->value);
    EXPECT_EQ(r->currentWeapon->value, "AK");
    // Init resets values and not wiring: a listener registered earlier stays on the event.
    EXPECT_EQ(r->e_UpdateUI->listeners.size(), 1u);
}

TEST_F(SharedEventsTest, VariableOperationsAdd) {
    IntVariable i;
    i.ApplyChange(5);
    i.ApplyChange(-7);
    EXPECT_EQ(i.value, -2);
    FloatVariable f, g;
    g.value = 1.5f;
    // Apply takes a plain number or another variable: 0 + 2.0 + 1.5 = 3.5.
    f.Apply(2.0f);
    f.Apply(g);
    EXPECT_FLOAT_EQ(f.value, 3.5f);
    StringVariable s;
    // A new string variable holds no value at all, which differs from holding an empty text.
    EXPECT_FALSE(s.value.has_value());
}

}  // namespace
}  // namespace kravix
