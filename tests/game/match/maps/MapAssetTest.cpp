// The map descriptions as the lobby loads them, the layouts behind them and the scene built
// from each.
#include <set>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/match/maps/Map.h"
#include "game/match/maps/MapData.h"
#include "game/match/maps/MapMaterials.h"
#include "game/match/maps/MatchSceneBuilder.h"
#include "game/match/maps/NavGraph.h"
#include "game/scenes/GameScenes.h"
#include "game/scenes/MatchScene.h"
#include "tests/game/match/maps/DataRootFixture.h"

namespace kravix {
namespace {

// Physics settings are put back before each test, so values changed by an earlier one cannot alter
// the scenes built here.
class MapAssetTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        Physics::ResetSettings();
    }
};

struct MapRow {
    int code;
    MapType type;
};

TEST_F(MapAssetTest, FourMapsLoadByTheirCodeWithTheFieldsTheLobbyShows) {
    const MapRow rows[] = {
        {0, MapType::tdm}, {1, MapType::tdm}, {2, MapType::ptb}, {3, MapType::ptb}};
    // insert reports false in its second member when the name is already there, which is how two
    // maps sharing one scene are caught.
    std::set<std::string> levels;
    for (const MapRow& row : rows) {
        SCOPED_TRACE(row.code);
        std::shared_ptr<Map> m = LoadMap(row.code);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->mapCode, row.code);
        EXPECT_EQ(m->type, row.type);
        EXPECT_EQ(m->maxPlayers, 10);
        EXPECT_FALSE(m->mapName.empty());
        // The value is in seconds, so 60 is the least that shows as one whole minute. The default
        // for a missing member is 2, so these maps have to state their own time.
        EXPECT_GE(m->roundTime, 60) << "the lobby shows whole minutes";
        EXPECT_GE(m->maxRounds, 1);
        EXPECT_TRUE(levels.insert(m->targetLevel).second) << "two maps share a scene";
        EXPECT_TRUE(LoadMapData(m->targetLevel)) << m->targetLevel;
    }
    // The codes just outside 0 to 3 must give a null map.
    EXPECT_FALSE(LoadMap(4));
    EXPECT_FALSE(LoadMap(-1));
}

TEST_F(MapAssetTest, EveryMapHasItsSceneRegisteredUnderItsTargetLevel) {
    RegisterMatchScenes();
    for (int code = 0; code < 4; ++code) {
        std::shared_ptr<Map> m = LoadMap(code);
        ASSERT_TRUE(m);
        EXPECT_TRUE(SceneManager::HasScene(m->targetLevel)) << m->targetLevel;
    }
}

using MapFileTest = DataRootTest;

TEST_F(MapFileTest, DamagedDescriptionsAreRefused) {
    // In order: cut-off JSON, a list instead of an object, a code that differs from the file's own
    // 0, an empty level name, a type past the last one, too many players, no level name, and text
    // where a number belongs.
    const char* bad[] = {
        "{",
        "[]",
        R"({"targetLevel":"x","mapName":"X","mapCode":1})",
        R"({"targetLevel":"","mapName":"X","mapCode":0})",
        R"({"targetLevel":"x","mapName":"X","mapCode":0,"type":2})",
        R"({"targetLevel":"x","mapName":"X","mapCode":0,"maxPlayers":300})",
        R"({"mapName":"X","mapCode":0})",
        R"({"targetLevel":"x","mapName":"X","mapCode":0,"roundTime":"long"})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // The same path is rewritten on each pass, so what was loaded from it must be dropped
        // first or the new text might not be read.
        Resources::UnloadAll();
        Write("0", text);
        EXPECT_FALSE(LoadMap(0));
    }
}

TEST_F(MapFileTest, MembersLeftOutKeepTheirDefaults) {
    // These three members are the ones a description cannot do without here; the rest take the
    // values checked below.
    Write("0", R"({"targetLevel":"x","mapName":"X","mapCode":0})");
    std::shared_ptr<Map> m = LoadMap(0);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type, MapType::tdm);
    EXPECT_EQ(m->maxPlayers, 10);
    EXPECT_EQ(m->maxRounds, 6);
    EXPECT_EQ(m->roundTime, 2);
}

TEST_F(MapFileTest, DamagedLayoutsAreRefused) {
    const std::string head = R"({"bounds":{"min":[-5,-1,-5],"max":[5,5,5]},"pieces":[)";
    // One fault per piece: an unknown material, a negative size, an unknown kind, a ramp rising 3
    // m over 1 m, stairs that go down, a coordinate far out of range, and a position of two
    // numbers. Each string also closes the list that head opens, and the loop adds the last brace.
    const char* pieces[] = {
        R"({"kind":"block","at":[0,0,0],"size":[1,1,1],"material":"cheese"}])",
        R"({"kind":"block","at":[0,0,0],"size":[1,-1,1],"material":"wood"}])",
        R"({"kind":"tower","at":[0,0,0],"size":[1,1,1],"material":"wood"}])",
        R"({"kind":"ramp","from":[0,0,0],"to":[1,3,0],"width":2,"material":"wood"}])",
        R"({"kind":"stairs","from":[0,0,0],"to":[0,-1,2],"width":2,"material":"wood"}])",
        R"({"kind":"block","at":[0,0,1e30],"size":[1,1,1],"material":"wood"}])",
        R"({"kind":"block","at":[0,0],"size":[1,1,1],"material":"wood"}])",
    };
    for (const char* p : pieces) {
        SCOPED_TRACE(p);
        Resources::UnloadAll();
        Write("maps/x", head + p + "}");
        EXPECT_FALSE(LoadMapData("x"));
    }
    Resources::UnloadAll();
    // Here the bounds are turned round: the smallest x, 5, lies above the largest, -5.
    Write("maps/x", R"({"bounds":{"min":[5,0,0],"max":[-5,5,5]},"pieces":[]})");
    EXPECT_FALSE(LoadMapData("x"));
}

TEST_F(MapFileTest, AMatchSceneWithADamagedLayoutGoesBackToTheStart) {
    // The description is good and only the layout is damaged, so the scene gets registered and the
    // failure comes while it loads.
    Write("0", R"({"targetLevel":"x","mapName":"X","mapCode":0})");
    Write("maps/x", R"({"bounds": "everywhere", "pieces": []})");
    int starts = 0;
    SceneManager::RegisterScene(std::string(kStartScene), [&](Scene&) { ++starts; });
    RegisterMatchScenes();
    SceneManager::LoadSceneAsync("x");
    // Loading takes an unknown number of frames, so this waits until the start scene has run and
    // nothing is loading, and gives up after 600 frames instead of hanging.
    for (int i = 0; i < 600 && (starts == 0 || SceneManager::isLoading()); ++i)
        Frames(1);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, kStartScene);
}

TEST_F(MapFileTest, StairsRiseInStepsTheSoldierCanTake) {
    Write("maps/x", R"({"bounds":{"min":[-5,-1,-5],"max":[5,5,5]},"pieces":[
        {"kind":"stairs","from":[0,0,0],"to":[0,1.6,3],"width":2,"material":"wood"}]})");
    std::shared_ptr<MapData> d = LoadMapData("x");
    ASSERT_TRUE(d);
    // A rise of 1.6 m over seven pieces is about 0.23 m a step when they are even, below the 0.35
    // m allowed.
    ASSERT_EQ(d->pieces.size(), 7u);
    float top = 0.0f;
    // Each top is compared with the one before, starting from the floor at 0, so the pieces must
    // come in order from the lowest step up.
    for (const MapPiece& p : d->pieces) {
        const float h = p.center.y + p.size.y * 0.5f;
        EXPECT_LE(h - top, 0.35f);
        top = h;
    }
    EXPECT_NEAR(top, 1.6f, 1e-4f);
}

TEST_F(MapFileTest, ARampsTopRunsBetweenItsEnds) {
    Write("maps/x", R"({"bounds":{"min":[-5,-1,-5],"max":[5,5,5]},"pieces":[
        {"kind":"ramp","from":[0,0,0],"to":[4,1.5,0],"width":2,"material":"metal"}]})");
    std::shared_ptr<MapData> d = LoadMapData("x");
    ASSERT_TRUE(d);
    ASSERT_EQ(d->pieces.size(), 1u);
    GameObject* go = GameObject::Create("ramp");
    go->transform()->SetPosition(d->pieces[0].center);
    go->transform()->SetRotation(d->pieces[0].rotation);
    go->AddComponent<BoxCollider>(d->pieces[0].size);
    // The pose was set through the transform, so it is handed to physics before the rays are cast.
    Physics::SyncTransforms();
    // The top should rise in a straight line from 0 to 1.5 m over 4 m: at x = 2 the ray must land
    // at 0.75 m.
    for (float x : {0.5f, 2.0f, 3.5f}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({x, 5.0f, 0.0f}, Vector3::down(), hit, 10.0f));
        EXPECT_NEAR(hit.point.y, 1.5f * x / 4.0f, 0.02f) << x;
    }
}

TEST_F(MapAssetTest, EachSceneHoldsItsSpawnGroupsSitesAndTaggedSurfaces) {
    for (int code = 0; code < 4; ++code) {
        SCOPED_TRACE(code);
        // Clears the previous map's scene, so the objects counted below belong to this one.
        Engine::Reset();
        MatchScene s = BuildMatchScene(code);
        ASSERT_TRUE(s.map && s.data && s.level);
        // Each side needs a spawn point for half the players: 5 of 10.
        const int half = s.map->maxPlayers / 2;
        ASSERT_TRUE(s.spawnPos1 && s.spawnPos2);
        EXPECT_GE(s.spawnPos1->childCount(), half);
        EXPECT_GE(s.spawnPos2->childCount(), half);
        // Spawn children follow the order of the layout's list; the second entry is compared
        // because a wrong order could go unseen with less.
        EXPECT_EQ(s.spawnPos1->GetChild(1)->position(), s.data->spawnPos1[1].position);
        const bool ptb = s.map->type == MapType::ptb;
        // Both plant sites and the bomb's start exist in plant-the-bomb maps and must be absent
        // from the others.
        EXPECT_EQ(static_cast<bool>(s.plant1), ptb);
        EXPECT_EQ(static_cast<bool>(s.plant2), ptb);
        EXPECT_EQ(static_cast<bool>(s.bombStart), ptb);
        int colliders = 0;
        for (Transform* child : s.level->transform()->children()) {
            // Children without a box are passed over; those with one must match the layout's
            // pieces in number, and carry a tag from the three surfaces.
            if (!child->gameObject()->GetComponent<BoxCollider>()) continue;
            ++colliders;
            const std::string& tag = child->gameObject()->tag;
            EXPECT_TRUE(tag == "stone" || tag == "wood" || tag == "metal")
                << child->gameObject()->name;
        }
        EXPECT_EQ(colliders, static_cast<int>(s.data->pieces.size()));
        ASSERT_TRUE(s.nav);
        EXPECT_FALSE(s.nav->nodes.empty());
    }
}

TEST_F(MapAssetTest, TheFirstPlantTheBombMapRestartsTheBombWhereTheRulesSay) {
    MatchScene s = BuildMatchScene(2);
    ASSERT_TRUE(s.bombStart);
    EXPECT_NEAR(s.bombStart->position().x, 46.138f, 1e-4f);
    EXPECT_NEAR(s.bombStart->position().y, 0.0f, 1e-4f);
    EXPECT_NEAR(s.bombStart->position().z, 2.82f, 1e-4f);
    // The angle between the rotations is compared, since different Euler angles can describe the
    // same one.
    EXPECT_LT(Quaternion::Angle(s.bombStart->rotation(), Quaternion::Euler(-90, 90, 0)), 0.01f);
}

TEST_F(MapAssetTest, SetUpStepsRunAfterTheWorldInTheOrderAdded) {
    std::vector<std::string> ran;
    AddMatchSceneStep("test a", [&](MatchScene& s) {
        EXPECT_TRUE(s.level);
        ran.push_back("a");
    });
    AddMatchSceneStep("test b", [&](MatchScene&) { ran.push_back("b"); });
    // Adding a step under a name already in use replaces it and keeps its place, so the result is
    // a2 then b, not b then a2.
    AddMatchSceneStep("test a", [&](MatchScene&) { ran.push_back("a2"); });
    BuildMatchScene(0);
    // The steps hold a reference to ran, so they must be gone before this test ends. The second
    // build proves the removal: ran gains nothing from it.
    RemoveMatchSceneStep("test a");
    RemoveMatchSceneStep("test b");
    BuildMatchScene(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"a2", "b"}));
}

TEST(MapMaterialsTest, EveryNamedMaterialHasATagAndALook) {
    for (const char* name : {"concrete", "plaster", "brick", "wood", "metal", "sand", "snow",
                             "grass", "painted panel", "fabric"}) {
        EXPECT_TRUE(IsMapMaterial(name)) << name;
        EXPECT_FALSE(SurfaceTag(name).empty()) << name;
        EXPECT_TRUE(MapMaterial(name)) << name;
    }
    // An unknown name gives an empty tag, so callers can tell it from a real surface.
    EXPECT_FALSE(IsMapMaterial("cheese"));
    EXPECT_TRUE(SurfaceTag("cheese").empty());
}

}  // namespace
}  // namespace kravix
