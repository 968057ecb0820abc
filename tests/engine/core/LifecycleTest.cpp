/*
 * Pins down the order in which the engine calls behaviours, and what activation, destruction,
 * references, lookups, messages and late-added systems do to it. Many tests attach a Probe, which
 * appends "tag:Call" strings to the fixture's journal, then step frames and compare the journal
 * with the exact sequence expected. On an active object Awake and OnEnable are noted during
 * AddComponent itself, while Start and the frame calls wait for Engine::Step, so some tests clear
 * the journal between the two. Step lengths matter too: a frame adds FixedUpdate entries only when
 * enough time has built up for a physics step.
 */
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// Writes every lifecycle call it gets into a shared journal.
class Probe : public MonoBehaviour {
  public:
    explicit Probe(std::vector<std::string>* journal, std::string tag = "p")
        : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    // The tag tells probes apart in a shared journal: tag "c" and call "Update" give "c:Update".
    void Note(const char* what) { journal_->push_back(tag_ + ":" + what); }
    std::vector<std::string>* journal_;
    std::string tag_;
};

// Overrides nothing per frame: the engine must never call it each frame.
class Quiet : public MonoBehaviour {};

using Journal = std::vector<std::string>;

// The journal outlives the objects: TearDown destroys them and they still write to it.
class LifecycleTest : public CoreTest {
  protected:
    Journal j;
};

TEST_F(LifecycleTest, FirstFrameRunsAwakeEnableStartThenFrameCalls) {
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>(&j);
    EXPECT_EQ(j, (Journal{"p:Awake", "p:OnEnable"}));
    j.clear();
    // 0.02 s is enough for one physics step, which shows that Start comes before even the first
    // FixedUpdate.
    Engine::Step(0.02f);
    EXPECT_EQ(j, (Journal{"p:Start", "p:FixedUpdate", "p:Update", "p:LateUpdate"}));
    j.clear();
    Engine::Step(0.01f);  // shorter than a physics step: no FixedUpdate this frame
    EXPECT_EQ(j, (Journal{"p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectAwakesOnlyOnFirstActivation) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    go->AddComponent<Probe>(&j);
    // Frames pass while the object is inactive to show that Awake waits for activation, not for
    // time.
    Frames(2);
    EXPECT_TRUE(j.empty());
    go->SetActive(true);
    EXPECT_EQ(j, (Journal{"p:Awake", "p:OnEnable"}));
    go->SetActive(false);
    go->SetActive(true);
    // The second activation adds only OnEnable, because Awake runs once in a component's life.
    EXPECT_EQ(j, (Journal{"p:Awake", "p:OnEnable", "p:OnDisable", "p:OnEnable"}));
}

TEST_F(LifecycleTest, ActivationPropagatesDownTheHierarchy) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    auto* grandchild = GameObject::Create("grandchild", child->transform());
    grandchild->AddComponent<Probe>(&j, "g");
    child->SetActive(false);
    // The grandchild is already inactive through its parent, so switching off a second ancestor
    // must not add another OnDisable.
    parent->SetActive(false);
    EXPECT_FALSE(grandchild->activeInHierarchy());
    // activeSelf is the object's own switch and stays on; activeInHierarchy also needs all its
    // ancestors to be on.
    EXPECT_TRUE(grandchild->activeSelf());
    EXPECT_EQ(j, (Journal{"g:Awake", "g:OnEnable", "g:OnDisable"}));
    parent->SetActive(true);  // child itself is still off
    EXPECT_FALSE(grandchild->activeInHierarchy());
    child->SetActive(true);
    EXPECT_TRUE(grandchild->activeInHierarchy());
    EXPECT_EQ(j.back(), "g:OnEnable");
}

// Awake depends on the object being active, while OnEnable, Start and the frame calls also need
// the behaviour to be enabled. Start is therefore not lost but comes in the first frame after
// enabling.
TEST_F(LifecycleTest, DisabledBehaviourAwakesButGetsNoFrames) {
    auto* go = GameObject::Create("a");
    go->SetActive(false);
    auto* p = go->AddComponent<Probe>(&j);
    p->SetEnabled(false);
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(j, (Journal{"p:Awake"}));
    p->SetEnabled(true);
    Engine::Step(0.001f);  // too short to complete a physics step
    EXPECT_EQ(j, (Journal{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
    auto* go = GameObject::Create("a");
    auto* child = GameObject::Create("child", go->transform());
    child->AddComponent<Probe>(&j, "c");
    Ref<GameObject> ref(go);
    Ref<GameObject> childRef(child);
    Frames(1);
    // Drops Awake, OnEnable and the first frame's calls, so that the journal below covers only the
    // frame in which the object is destroyed.
    j.clear();
    Object::Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Engine::Step(0.001f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    // Destroying the parent takes the child with it, but the child still gets its full last frame
    // first, and OnDisable comes before OnDestroy.
    EXPECT_EQ(j, (Journal{"c:Update", "c:LateUpdate", "c:OnDisable", "c:OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
    auto* go = GameObject::Create("a");
    Ref<GameObject> ref(go);
    Object::Destroy(go, 0.5f);
    Frames(20, 0.02f);  // 0.4 s
    EXPECT_TRUE(ref);
    // Six more frames bring the total to 0.52 s, just past the delay of 0.5 s.
    Frames(6, 0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ComponentDestroyedAloneLeavesItsObject) {
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>(&j);
    Ref<Probe> ref(p);
    // Destroyed before its first frame, the component still gets Start, Update and LateUpdate,
    // since removal waits for the frame's end.
    Object::Destroy(p);
    Engine::Step(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(j, (Journal{"p:Awake", "p:OnEnable", "p:Start", "p:Update", "p:LateUpdate",
                          "p:OnDisable", "p:OnDestroy"}));
}

// The killer's object is created first and its Update runs before the probe's. The probe has had
// Start by then, gets OnDisable at once, and must receive neither Update nor LateUpdate in the
// same frame.
TEST_F(LifecycleTest, DisablingDuringUpdateSkipsTheRestOfTheFrame) {
    struct Killer : MonoBehaviour {
        Probe* victim = nullptr;
        void Update() override { victim->SetEnabled(false); }
    };
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* killer = a->AddComponent<Killer>();
    killer->victim = b->AddComponent<Probe>(&j);
    Engine::Step(0.01f);
    EXPECT_EQ(j, (Journal{"p:Awake", "p:OnEnable", "p:Start", "p:OnDisable"}));
}

TEST_F(LifecycleTest, StaleReferencesReadEmptyEvenWhenTheSlotIsReused) {
    auto* a = GameObject::Create("a");
    Ref<GameObject> old(a);
    // Unlike Destroy, this does not wait for the end of the frame, so the slot can be free again
    // when the next object is made.
    Object::DestroyImmediate(a);
    auto* b = GameObject::Create("b");  // likely takes a's slot
    // The old reference must not come back to life as a reference to b, even if b sits where a
    // used to be.
    EXPECT_FALSE(old);
    EXPECT_EQ(old.get(), nullptr);
    EXPECT_TRUE(Ref<GameObject>(b));
}

TEST_F(LifecycleTest, ComponentQueriesWalkChildrenAndParents) {
    auto* root = GameObject::Create("root");
    auto* mid = GameObject::Create("mid", root->transform());
    auto* leaf = GameObject::Create("leaf", mid->transform());
    auto* p = leaf->AddComponent<Probe>(&j);
    auto* q = root->AddComponent<Quiet>();
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), p);
    EXPECT_EQ(leaf->GetComponentInParent<Quiet>(), q);
    EXPECT_EQ(leaf->GetComponent<Quiet>(), nullptr);
    // An inactive object in between hides the leaf from the default search; passing true includes
    // inactive objects.
    mid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), p);
    // Asking for the base class matches derived components: the Quiet on root and the Probe on
    // leaf make 2.
    EXPECT_EQ(root->GetComponentsInChildren<MonoBehaviour>(true).size(), 2u);
    EXPECT_EQ(leaf->GetComponent<Transform>(), leaf->transform());
}

TEST_F(LifecycleTest, FindSeesOnlyActiveObjects) {
    auto* a = GameObject::Create("UI");
    auto* hidden = GameObject::Create("errorPanel");
    hidden->tag = "Panel";
    EXPECT_EQ(GameObject::Find("UI"), a);
    EXPECT_EQ(GameObject::FindWithTag("Panel"), hidden);
    hidden->SetActive(false);
    EXPECT_EQ(GameObject::Find("errorPanel"), nullptr);
    EXPECT_EQ(GameObject::Find("nothing"), nullptr);
}

TEST_F(LifecycleTest, MessagesReachEveryHandlerOnTheObject) {
    auto* go = GameObject::Create("UI");
    auto* a = go->AddComponent<Quiet>();
    auto* b = go->AddComponent<Quiet>();
    // The handlers add different powers of ten, so the sum shows which ones ran: 11 means both
    // "updText" handlers once and "other" not at all.
    int calls = 0;
    a->OnMessage("updText", [&] { calls += 1; });
    b->OnMessage("updText", [&] { calls += 10; });
    b->OnMessage("other", [&] { calls += 100; });
    go->SendMessage("updText");
    EXPECT_EQ(calls, 11);
    go->SendMessage("unknown");
    EXPECT_EQ(calls, 11);
}

// A system that installs another while it is told of the frame (the network's first soldier
// installs the animation system): both run, and the loop does not walk a moved list.
TEST_F(LifecycleTest, ASystemAddedDuringAFrameBeginRunsInTheSameFrame) {
    struct Counting : EngineSystem {
        int begins = 0;
        void OnFrameBegin() override { ++begins; }
    };
    struct Installing : EngineSystem {
        // The engine is handed raw pointers and ownership stays here. Holding the systems by
        // unique_ptr keeps their addresses fixed while this vector grows.
        std::vector<std::unique_ptr<Counting>> made;
        void OnFrameBegin() override {
            // Adding 64 systems at once makes it very likely that a growing list has to move its
            // storage while the engine is going through it.
            for (int i = 0; i < 64; ++i) {
                made.push_back(std::make_unique<Counting>());
                Engine::AddSystem(made.back().get());
            }
            // Removing itself from inside its own callback also changes the list during the walk.
            // If it stayed, the next frame would bring made to 128.
            Engine::RemoveSystem(this);
        }
    };
    Installing installer;
    Engine::AddSystem(&installer);
    Frames(1);
    ASSERT_EQ(installer.made.size(), 64u);
    for (auto& c : installer.made)
        EXPECT_EQ(c->begins, 1);
    Frames(1);
    EXPECT_EQ(installer.made.size(), 64u) << "the installer took itself out";
    for (auto& c : installer.made) {
        EXPECT_EQ(c->begins, 2);
        // The systems are destroyed along with the installer when the test returns, so the engine
        // has to forget their pointers first.
        Engine::RemoveSystem(c.get());
    }
}

}  // namespace
}  // namespace kravix
