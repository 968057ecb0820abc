/*
 * Checks scene loading, template instantiation and the resource cache. Scenes and templates are
 * registered as builder functions under a name, and the tests then load or instantiate them by
 * that name. Wired components show whether a builder had finished its wiring before Awake ran. The
 * resource test points the engine's data root at a temporary folder, and puts the old root back
 * when it is done.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/JsonAsset.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// Records what it saw in Awake: the wiring a builder does must be in place by then.
class Wired : public MonoBehaviour {
  public:
    int value = 0;
    // Starts at -1 so that an Awake that never ran differs from one that saw the default value of
    // 0.
    int seenInAwake = -1;
    void Awake() override { seenInAwake = value; }
};

class SceneTest : public CoreTest {};

TEST_F(SceneTest, AsyncLoadReplacesTheSceneAndKeepsPersistentObjects) {
    SceneManager::RegisterScene("first", [](Scene&) { GameObject::Create("fromFirst"); });
    SceneManager::RegisterScene("second", [](Scene&) {
        auto* go = GameObject::Create("fromSecond");
        // The value is set after AddComponent has returned, yet Awake must see 7, so Awake has to
        // be held back until the builder is done.
        go->AddComponent<Wired>()->value = 7;
    });
    SceneManager::LoadScene("first");
    Frames(1);
    ASSERT_EQ(SceneManager::GetActiveScene().name, "first");
    auto* keeper = GameObject::Create("keeper");
    SceneManager::DontDestroyOnLoad(keeper);
    // A Ref is used because the object is destroyed by the next load: it then reads as empty,
    // where a plain pointer would dangle.
    Ref<GameObject> first(GameObject::Find("fromFirst"));
    ASSERT_TRUE(first);

    auto op = SceneManager::LoadSceneAsync("second");
    std::vector<float> progress;
    while (!op->isDone) {
        progress.push_back(op->progress);
        Frames(1);
        // Turns a load that never finishes into a failure instead of an endless loop.
        ASSERT_LT(progress.size(), 20u);
    }
    // More than two samples mean that the load was spread over several frames.
    EXPECT_GT(progress.size(), 2u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "second");
    EXPECT_FALSE(first);
    EXPECT_EQ(GameObject::Find("keeper"), keeper);
    auto* wired = GameObject::Find("fromSecond")->GetComponent<Wired>();
    EXPECT_EQ(wired->seenInAwake, 7);
}

TEST_F(SceneTest, ActivationCanBeHeldBack) {
    SceneManager::RegisterScene("held", [](Scene&) {});
    auto op = SceneManager::LoadSceneAsync("held");
    // Set before any frame runs, so the load cannot complete first. Progress then waits at 0.9
    // until activation is allowed.
    op->allowSceneActivation = false;
    Frames(10);
    EXPECT_FALSE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    op->allowSceneActivation = true;
    Frames(1);
    EXPECT_TRUE(op->isDone);
}

// The operation is still a valid object when the name is unknown, so a caller that waits for
// isDone would wait forever; the log line is the only sign of the error.
TEST_F(SceneTest, UnknownSceneLogsAndNeverCompletes) {
    Log::Capture cap;
    auto op = SceneManager::LoadSceneAsync("nowhere");
    Frames(5);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "untitled");
}

TEST_F(SceneTest, InstantiatePlacesTheTemplateBeforeItAwakes) {
    Templates::Register("test/mine", [](Transform* parent) {
        auto* go = GameObject::Create("mine", parent);
        go->AddComponent<Wired>()->value = 3;
        GameObject::Create("light", go->transform());
        return go;
    });
    auto* parent = GameObject::Create("parent");
    // Position and parent are passed in with the call, while the builder itself only knows the
    // parent.
    GameObject* a =
        Instantiate("test/mine", Vector3{1, 2, 3}, Quaternion::identity(), parent->transform());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->transform()->parent(), parent->transform());
    EXPECT_EQ(a->transform()->position(), (Vector3{1, 2, 3}));
    EXPECT_EQ(a->GetComponent<Wired>()->seenInAwake, 3);
    EXPECT_NE(a->transform()->Find("light"), nullptr);
    Log::Capture cap;
    EXPECT_EQ(Instantiate("test/none"), nullptr);
    EXPECT_EQ(cap.lines().size(), 1u);
    Templates::Clear();
}

TEST_F(SceneTest, ResourcesLoadCacheAndRefuseEscapes) {
    auto tmp = std::filesystem::temp_directory_path() / "kravix_res_test";
    std::filesystem::create_directories(tmp / "maps");
    {
        // The streams are temporaries, so each file is closed and complete at the end of its own
        // statement.
        std::ofstream(tmp / "maps" / "0.json") << R"({"b":1,"a":2})";
        std::ofstream(tmp / "shop.xml") << "<shop/>";
        std::ofstream(tmp / "maps" / "bad.json") << "{";
    }
    // The data root is shared by the whole process, so it is kept here and restored at the end for
    // the tests that follow.
    const auto saved = Resources::DataRoot();
    Resources::SetDataRoot(tmp);
    auto json = Resources::Load<JsonAsset>("maps/0");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->data.begin().key(), "b");  // file order is kept
    // Comparing the pointers shows that the second load returns the cached asset and does not
    // parse the file again.
    EXPECT_EQ(Resources::Load<JsonAsset>("maps/0"), json);
    auto text = Resources::Load<TextAsset>("shop");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, "<shop/>");
    {
        Log::Capture cap;
        EXPECT_FALSE(Resources::Load<JsonAsset>("maps/missing"));
        EXPECT_FALSE(Resources::Load<JsonAsset>("maps/bad"));
        EXPECT_FALSE(Resources::Load<TextAsset>("../etc/passwd"));
        EXPECT_FALSE(Resources::Load<TextAsset>("/etc/passwd"));
        // Four failed loads log one line each, and the broken JSON adds a parse error of its own:
        // 1 + 2 + 1 + 1 = 5.
        EXPECT_EQ(cap.lines().size(), 5u);  // bad JSON says so, then not found
    }
    auto shared = std::make_shared<TextAsset>(TextAsset{"in memory"});
    // A registered asset is returned by Load under its name although no file stands behind it.
    Resources::Register<TextAsset>("state", shared);
    EXPECT_EQ(Resources::Load<TextAsset>("state"), shared);
    Resources::SetDataRoot(saved);
    std::filesystem::remove_all(tmp);
}

}  // namespace
}  // namespace kravix
