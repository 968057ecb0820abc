// The body model chosen by class, skin and team, and the merging of a level object's meshes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Meshes.h"
#include "game/character/body/SkinContainer.h"
#include "game/character/looks/Character.h"
#include "game/character/looks/MeshCombiner.h"
#include "game/character/weapons/ResourcesManager.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {
namespace {

// Covers how a soldier gets its body and how a level object's parts become one mesh. CharacterTest
// registers small made-up skins, sets class, skin and team on a Character, calls LoadCharacter and
// reads the result from the soldier's children; its last test uses the game's own data instead.
// MeshCombinerTest builds objects out of unit boxes, runs the one frame in which the merge happens
// and compares the merged renderer with its parts.
class CharacterTest : public CoreTest {
  protected:
    // A skin asset at "skins/<cl>/<id>" whose models are empty objects named after the skin.
    static void AddSkin(int cl, int id, bool female) {
        auto s = std::make_shared<SkinContainer>();
        s->id = id;
        s->isFemale = female;
        const std::string path = "skins/" + std::to_string(cl) + "/" + std::to_string(id);
        s->skinName = path;
        // The plain name is the Vortane model and the _b name the Grimholde one. Both are template
        // names, which the loader has to look up before it can build a child.
        s->skin = path + "/test skin";
        s->skin_b = path + "/test skin_b";
        // The path is captured by value because the template is called long after this function
        // has returned.
        Templates::Register(s->skin, [path](Transform* parent) {
            return GameObject::Create(path + " Vortane", parent);
        });
        Templates::Register(s->skin_b, [path](Transform* parent) {
            return GameObject::Create(path + " Grimholde", parent);
        });
        Resources::Register<SkinContainer>(path, s);
    }
    // The names of the soldier's children.
    static std::vector<std::string> Children(const GameObject* go) {
        std::vector<std::string> names;
        for (const Transform* c : go->transform()->children())
            names.push_back(c->gameObject()->name);
        return names;
    }
    ResourcesManager rm;
};

TEST_F(CharacterTest, TheTeamPicksTheModelOfTheClassesSkin) {
    AddSkin(2, 3, true);
    AddSkin(2, 1, false);
    // Class 4 has the same skin id as the female skin of class 2 but is male, so a lookup that
    // ignored the class would give the wrong model and sex.
    AddSkin(4, 3, false);
    struct Case {
        const char* label;
        int gCl, loadClass, skinId;
        bool grimholde;
        const char* model;
        bool female;
    };
    const Case cases[] = {
        {"Grimholde medic, skin 3", 2, 2, 3, true, "skins/2/3 Grimholde", true},
        {"Vortane medic, skin 3", 2, 2, 3, false, "skins/2/3 Vortane", true},
        {"Vortane medic, skin 1", 2, 2, 1, false, "skins/2/1 Vortane", false},
        {"sniper, skin 3", 4, 4, 3, true, "skins/4/3 Grimholde", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        GameObject* soldier = GameObject::Create("Controller");
        soldier->transform()->SetPosition({5, 0, 5});
        auto* look = soldier->AddComponent<Character>();
        look->gCl = c.gCl;
        // SkinId gives access to the skin chosen for one class, so the choice is written to the
        // slot of the class that is about to be loaded.
        look->SkinId(c.loadClass) = c.skinId;
        look->isGrimholde = c.grimholde;
        // Starts as the opposite of the expected value, so the check at the end passes only if
        // loading writes the flag.
        look->isFemale = !c.female;
        look->LoadCharacter(c.loadClass, rm);
        // Fatal on a mismatch, because GetChild(0) below needs exactly one child.
        ASSERT_EQ(Children(soldier), std::vector<std::string>{c.model});
        const Transform* model = soldier->transform()->GetChild(0);
        EXPECT_EQ(model->localPosition(), Vector3::zero());
        // The soldier stands away from the origin, so a model left unparented, or placed by world
        // position, would be noticed.
        EXPECT_EQ(model->position(), Vector3(5, 0, 5));
        EXPECT_EQ(look->isFemale, c.female);
    }
}

TEST_F(CharacterTest, AClassOutsideOneToFourOrAMissingSkinBuildsNothing) {
    AddSkin(1, 0, false);
    GameObject* soldier = GameObject::Create("Controller");
    auto* look = soldier->AddComponent<Character>();
    Log::Capture log;
    // Classes 0 and 5 lie just outside the valid range on either side. The last call uses a valid
    // class whose skin 9 was not registered.
    look->LoadCharacter(0, rm);
    look->LoadCharacter(5, rm);
    look->skin1Id = 9;
    look->LoadCharacter(1, rm);
    EXPECT_TRUE(Children(soldier).empty());
    // Three refused loads must leave at least one log line each, so a missing body can be traced.
    EXPECT_GE(log.lines().size(), 3u);
}

TEST_F(CharacterTest, TheGameDataBuildsARiggedBodyForEachTeam) {
    for (bool grimholde : {false, true}) {
        SCOPED_TRACE(grimholde);
        GameObject* soldier = GameObject::Create("Controller");
        auto* look = soldier->AddComponent<Character>();
        // No skin is registered here: class 2, skin 2 comes from the game data, so this fails if
        // that entry or its templates go missing.
        look->gCl = 2;
        look->skin2Id = 2;
        look->isGrimholde = grimholde;
        look->LoadCharacter(2, rm);
        auto* anim = soldier->GetComponentInChildren<Animator>();
        ASSERT_TRUE(anim);
        EXPECT_TRUE(anim->isHuman());
        const std::string& name = anim->gameObject()->name;
        // Only the team word is looked for, which leaves the rest of the model's name free to
        // change.
        EXPECT_NE(name.find(grimholde ? "Grimholde" : "Vortane"), std::string::npos) << name;
        EXPECT_EQ(look->isFemale, rm.GetSkin(2, 2)->isFemale);
    }
}

class MeshCombinerTest : public CoreTest {
  protected:
    static MeshRenderer* Part(const char* name, Transform* parent, const Vector3& local,
                              const Color& color) {
        GameObject* go = GameObject::Create(name, parent);
        go->transform()->SetLocalPosition(local);
        // Each part gets a material of its own, so the merge has to cope with parts that do not
        // share one.
        auto material = std::make_shared<Material>();
        material->color = color;
        return go->AddComponent<MeshRenderer>(Meshes::Box({1, 1, 1}), material);
    }
};

TEST_F(MeshCombinerTest, PartsBecomeOneMeshInPlaceAndKeepTheirColliders) {
    GameObject* prop = GameObject::Create("crates");
    prop->transform()->SetPosition({10, 0, 0});
    prop->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    MeshRenderer* a = Part("crate a", prop->transform(), {0, 0, 0}, Color::red());
    // Crate b hangs under crate a, not under the prop, so a merge that looked only at direct
    // children would miss it.
    MeshRenderer* b = Part("crate b", a->transform(), {0, 2, 0}, Color::blue());
    b->gameObject()->AddComponent<BoxCollider>();
    // Bounds are taken in world space before the merge. Crate a spans y from -0.5 to 0.5 and crate
    // b from 1.5 to 2.5, so together they are centred at (10, 1, 0) with size (1, 3, 1).
    const Bounds ba = a->bounds(), bb = b->bounds();
    const Bounds before =
        Bounds::FromMinMax(Vector3::Min(ba.min(), bb.min()), Vector3::Max(ba.max(), bb.max()));
    const size_t vertices = a->mesh->vertices.size() + b->mesh->vertices.size();
    prop->AddComponent<MeshCombiner>();
    Frames(1);

    // The prop had no renderer of its own, so the one found here was added by the combiner.
    auto* merged = prop->GetComponent<MeshRenderer>();
    ASSERT_TRUE(merged);
    EXPECT_TRUE(merged->enabled());
    EXPECT_EQ(merged->mesh->vertices.size(), vertices);
    EXPECT_FALSE(a->enabled());
    EXPECT_FALSE(b->enabled());
    EXPECT_TRUE(b->gameObject()->activeInHierarchy()) << "the parts' colliders stay in the level";
    EXPECT_TRUE(b->gameObject()->GetComponent<BoxCollider>()->inWorld());
    const Bounds after = merged->bounds();
    // Since the prop is moved and turned, these match only if the vertices were brought into the
    // prop's space; applying its transform twice would shift the centre.
    EXPECT_LT(Vector3::Distance(after.center, before.center), 1e-3f);
    EXPECT_LT(Vector3::Distance(after.size(), before.size()), 1e-3f);
}

TEST_F(MeshCombinerTest, AnObjectWithNothingToMergeStaysAsItIs) {
    GameObject* empty = GameObject::Create("marker");
    empty->AddComponent<MeshCombiner>();
    Frames(1);
    // With no meshes below it, the object must not be given an empty renderer either.
    EXPECT_FALSE(empty->GetComponent<MeshRenderer>());
}

}  // namespace
}  // namespace kravix
