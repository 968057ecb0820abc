/*
 * Tests how injected mouse and touch input becomes the pointer events that UI components receive.
 * Input goes in through the fixture's helpers, or straight into Input followed by Frames, and
 * Recorder components append what they hear to one log shared by the whole test. Expectations
 * compare that log in exact order, so both the events and their sequence are fixed. The log is
 * cleared between phases, so that each expectation covers only the latest input. Dragger totals
 * drag events separately and leaves the log alone.
 */
#include <string>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/EventTrigger.h"
#include "tests/engine/ui/UiFixture.h"

namespace kravix {
namespace {

// Notes every pointer event it gets as "<name>:<event>".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler {
  public:
    // The log is borrowed, so it must outlive every event sent to this component. EventTest passes
    // its own member, which puts the events of all its boxes into one sequence.
    Recorder(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnPointerDown(PointerEventData& e) override { Note("down", e); }
    void OnPointerUp(PointerEventData& e) override { Note("up", e); }
    void OnPointerClick(PointerEventData& e) override { Note("click", e); }
    void OnPointerEnter(PointerEventData& e) override { Note("enter", e); }
    void OnPointerExit(PointerEventData& e) override { Note("exit", e); }
    // Starts at 0, which is also the id of the first touch, so read it together with the log
    // entries.
    int lastPointer = 0;

  private:
    void Note(const char* what, const PointerEventData& e) {
        lastPointer = e.pointerId;
        log_->push_back(name_ + ":" + what);
    }
    std::vector<std::string>* log_;
    std::string name_;
};

// Counts drags.
class Dragger : public Component,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
  public:
    void OnBeginDrag(PointerEventData&) override { ++begins; }
    // Sums the steps reported during a drag; travel before the drag began is not in it.
    void OnDrag(PointerEventData& e) override { moved += e.delta; }
    void OnEndDrag(PointerEventData&) override { ++ends; }
    int begins = 0, ends = 0;
    Vector2 moved;
};

class EventTest : public UiTest {
  protected:
    // The object's name doubles as its log prefix, so boxes in one test need different names for
    // their events to be told apart.
    Image* Box(const char* name, Transform* parent, Vector2 pos, Vector2 size) {
        Image* img = UiFactory::CreateImage(name, parent, pos, size);
        img->gameObject()->AddComponent<Recorder>(&log, name);
        return img;
    }
    std::vector<std::string> log;
};

TEST_F(EventTest, TopMostTargetUnderThePointerGetsThePress) {
    Box("back", root, {0, 0}, {400, 400});
    Image* front = Box("front", root, {100, 0}, {200, 200});
    // Back covers x -200 to 200 and front 0 to 200, so x = 150 lies on both, and the later sibling
    // gets the press.
    TouchDown(0, At(150, 0));
    TouchUp(0, At(150, 0));
    // A lifted finger hovers over nothing, which is why the release ends with an exit.
    EXPECT_EQ(log, (std::vector<std::string>{"front:enter", "front:down", "front:up", "front:click",
                                             "front:exit"}));
    log.clear();
    front->raycastTarget = false;
    TouchDown(0, At(150, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"back:enter", "back:down"}));
    TouchUp(0, At(150, 0));
    log.clear();
    front->raycastTarget = true;
    // With raycastTarget on again, only the group can be what lets the press through to the back
    // box.
    front->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    TouchDown(0, At(150, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"back:enter", "back:down"}));
}

TEST_F(EventTest, HigherCanvasWinsWhateverWasMadeFirst) {
    // Made before the "low" box, so creation order alone would put it underneath.
    Canvas* top = UiFactory::CreateCanvas("Top", 5);
    Box("top", top->transform(), {0, 0}, {100, 100});
    Box("low", root, {0, 0}, {100, 100});
    EXPECT_EQ(EventSystem::current().RaycastTop(At(0, 0))->name, "top");
    // No frame runs before the next raycast, so the new order has to count at once.
    top->sortingOrder = -1;
    EXPECT_EQ(EventSystem::current().RaycastTop(At(0, 0))->name, "low");
    EXPECT_EQ(EventSystem::current().RaycastTop(At(500, 0)), nullptr);
}

TEST_F(EventTest, EnterAndLeaveFollowTheMouseUpToTheSharedParent) {
    Image* panel = Box("panel", root, {0, 0}, {800, 200});
    Box("left", panel->transform(), {-200, 0}, {100, 100});
    Box("right", panel->transform(), {200, 0}, {100, 100});
    // The left box spans x -250 to -150 within the panel's -400 to 400. The pointer enters both,
    // and the innermost hears it first.
    MouseMove(At(-200, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"left:enter", "panel:enter"}));
    log.clear();
    MouseMove(At(200, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"left:exit", "right:enter"}))
        << "the panel holds both: no leave, no enter";
    log.clear();
    MouseMove(At(900, 500));
    EXPECT_EQ(log, (std::vector<std::string>{"right:exit", "panel:exit"}));
    // Pointer id -1 is the mouse; touches use ids from 0 up.
    EXPECT_FALSE(EventSystem::current().IsPointerOverGameObject(-1));
}

TEST_F(EventTest, ReleaseElsewhereDoesNotClick) {
    int clicks = 0;
    Button* b = UiFactory::CreateButton("Fire", root, {0, 0}, {200, 100}, "Огонь");
    b->onClick.AddListener([&] { ++clicks; });
    Click(At(0, 0));
    EXPECT_EQ(clicks, 1);
    Input::InjectMouseMove(At(0, 0));
    Input::InjectMouseButton(0, true);
    // The press needs a frame of its own before the move and release, otherwise IsPressed could
    // not be seen as true.
    Frames(1);
    EXPECT_TRUE(b->IsPressed());
    // The button spans x -100 to 100, so the release at 500 falls outside it.
    Input::InjectMouseMove(At(500, 0));
    Input::InjectMouseButton(0, false);
    Frames(2);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->IsPressed());
    b->SetInteractable(false);
    Click(At(0, 0));
    EXPECT_EQ(clicks, 1) << "a button that is not interactable does not click";
}

TEST_F(EventTest, ALockedCursorIsNoPointer) {
    int clicks = 0;
    Button* b = UiFactory::CreateButton("Settings", root, {0, 0}, {200, 100}, "Настройки");
    b->onClick.AddListener([&] { ++clicks; });
    Input::SetCursorLocked(true);
    Click(At(0, 0));
    EXPECT_EQ(clicks, 0) << "the hidden cursor clicks nothing";
    Input::SetCursorLocked(false);
    Click(At(0, 0));
    EXPECT_EQ(clicks, 1);
    // Locking while the button is held lets it go without a click.
    Input::InjectMouseButton(0, true);
    Frames(1);
    ASSERT_TRUE(b->IsPressed());
    Input::SetCursorLocked(true);
    Frames(1);
    EXPECT_FALSE(b->IsPressed());
    // The real release comes after the lock has already ended the press, and must not be taken for
    // a click.
    Input::InjectMouseButton(0, false);
    Frames(1);
    EXPECT_EQ(clicks, 1);
    // The lock is set on Input and not on the fixture, so the test takes it back itself.
    Input::SetCursorLocked(false);
}

TEST_F(EventTest, TwoTouchesOnTwoButtonsAreHeldAndReleasedApart) {
    Image* fire = Box("fire", root, {600, 0}, {150, 150});
    Image* jump = Box("jump", root, {-600, 0}, {150, 150});
    // Both touches arrive before the same frame. The log then holds the whole enter and down pair
    // of touch 0 before that of touch 1.
    Input::InjectTouchDown(0, At(600, 0));
    Input::InjectTouchDown(1, At(-600, 0));
    Frames(1);
    EXPECT_EQ(log,
              (std::vector<std::string>{"fire:enter", "fire:down", "jump:enter", "jump:down"}));
    EXPECT_EQ(jump->gameObject()->GetComponent<Recorder>()->lastPointer, 1);
    log.clear();
    TouchMove(0, At(610, 10));
    EXPECT_TRUE(log.empty()) << "moving inside the button changes nothing";
    // Lifting the second finger first shows that each touch keeps its own press: nothing from
    // "fire" may appear here.
    TouchUp(1, At(-600, 0));
    EXPECT_EQ(log, (std::vector<std::string>{"jump:up", "jump:click", "jump:exit"}));
    EXPECT_EQ(fire->gameObject()->GetComponent<Recorder>()->lastPointer, 0);
    log.clear();
    TouchUp(0, At(610, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"fire:up", "fire:click", "fire:exit"}));
}

TEST_F(EventTest, CancelledTouchLetsGoWithoutAClick) {
    Box("fire", root, {0, 0}, {150, 150});
    TouchDown(0, At(0, 0));
    // A cancel gives the same up and exit as a release but leaves out the click, though the finger
    // never left the box.
    Input::InjectTouchCancel(0);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"fire:enter", "fire:down", "fire:up", "fire:exit"}));
    log.clear();
    TouchDown(1, At(0, 0));
    Input::Reset();  // the device lost its touches
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"fire:enter", "fire:down", "fire:up", "fire:exit"}));
}

TEST_F(EventTest, FingerSlidingOntoAZoneEntersItWhileHeld) {
    Box("joystick", root, {0, -200}, {300, 300});
    Box("run", root, {0, 170}, {200, 100});
    TouchDown(2, At(0, -200));
    log.clear();
    // The zones do not touch: the joystick covers y -350 to -50 and the run box 120 to 220. Hover
    // moves with the finger while the press stays where it began.
    TouchMove(2, At(0, 170));
    EXPECT_EQ(log, (std::vector<std::string>{"joystick:exit", "run:enter"}));
    log.clear();
    TouchUp(2, At(0, 170));
    // The press belongs to the joystick: it hears the release, but no click (it ended elsewhere).
    EXPECT_EQ(log, (std::vector<std::string>{"joystick:up", "run:exit"}));
}

TEST_F(EventTest, DragBeginsPastTheThresholdAndGoesToTheDragHandler) {
    Image* pad = Box("pad", root, {0, 0}, {800, 800});
    auto* drag = pad->gameObject()->AddComponent<Dragger>();
    TouchDown(0, At(0, 0));
    TouchMove(0, At(5, 0));
    EXPECT_EQ(drag->begins, 0);
    TouchMove(0, At(30, 0));
    TouchMove(0, At(30, 40));
    EXPECT_EQ(drag->begins, 1);
    // The first 5 units stay under the threshold and are not made up later. The next step adds 30
    // - 5 = 25 across, the last one 40 up.
    EXPECT_EQ(drag->moved, Vector2(25, 40));
    TouchUp(0, At(30, 40));
    EXPECT_EQ(drag->ends, 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "pad:click"), 1)
        << "the pad took both press and drag";
}

TEST_F(EventTest, DraggingAScrollAreaCancelsTheButtonPressedInIt) {
    // The area takes drags but has no Recorder, so only the item inside it writes to the log.
    Image* area = UiFactory::CreateImage("Area", root, {0, 0}, {600, 600});
    auto* drag = area->gameObject()->AddComponent<Dragger>();
    Image* item = Box("item", area->transform(), {0, 0}, {200, 80});
    TouchDown(0, At(0, 0));
    // The item reaches y = 40, so the finger is still on it at 30. The click is lost to the drag
    // and not to leaving the item; the exit waits until the finger lifts.
    TouchMove(0, At(0, 30));
    EXPECT_EQ(drag->begins, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"item:enter", "item:down", "item:up"}));
    log.clear();
    TouchUp(0, At(0, 30));
    EXPECT_EQ(log, (std::vector<std::string>{"item:exit"})) << "no click after a drag";
    EXPECT_EQ(item->gameObject()->GetComponent<Recorder>()->lastPointer, 0);
}

TEST_F(EventTest, TriggerCallbacksAndDestroyedTargetsAreSafe) {
    Image* img = UiFactory::CreateImage("Trigger", root, {0, 0}, {100, 100});
    auto* trigger = img->gameObject()->AddComponent<EventTrigger>();
    int downs = 0;
    trigger->onPointerDown.AddListener([&](PointerEventData& e) {
        ++downs;
        EXPECT_EQ(e.pointerId, -1);
        EXPECT_EQ(e.pressPosition, At(0, 0));
    });
    // Destroys the target from inside its own click callback, so the dispatch has to cope with a
    // target that goes away while it is being served.
    trigger->onPointerClick.AddListener(
        [&](PointerEventData&) { Object::Destroy(img->gameObject()); });
    Click(At(0, 0));
    EXPECT_EQ(downs, 1);
    Click(At(0, 0));
    EXPECT_EQ(downs, 1) << "destroyed on the first click";
}

}  // namespace
}  // namespace kravix
