// The main menu: the class buttons, the nickname editor, the load-error panel and the preview.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/character/rig/AnimatorMain.h"
#include "game/character/weapons/WeaponHook.h"
#include "game/common/MenuSprites.h"
#include "game/menus/main.h"
#include "game/profile/ScladData.h"
#include "tests/game/menus/MenuFixture.h"

namespace kravix {
namespace {

class MainMenuTest : public MenuTest {
  protected:
    // Looks the menu up afresh and gives null when the screen is not open, so the tests assert on
    // it before use.
    main* menu() const {
        GameObject* go = GameObject::Find("main");
        return go ? go->GetComponent<main>() : nullptr;
    }
    std::filesystem::file_time_type Written(const char* file) const {
        return std::filesystem::last_write_time(folder / file);
    }
};

TEST_F(MainMenuTest, ThePreviewShowsTheClassSoldierWithTheWeaponInTheRightHand) {
    Open("main");
    main* m = menu();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->loaded());
    ASSERT_TRUE(m->character);
    EXPECT_EQ(m->character->transform()->parent(), m->person.get());
    EXPECT_NE(m->character->GetComponent<AnimatorMain>(), nullptr);
    Animator* anim = m->character->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    // The animator needs frames to run before its current state can be asked for.
    Frames(2, kFrame);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("main"));
    ASSERT_TRUE(m->weap);
    EXPECT_EQ(m->weap->transform()->parent(), anim->GetBoneTransform(HumanBodyBones::RightHand));
    EXPECT_NE(m->weap->GetComponent<WeaponHook>(), nullptr);
    // The selected class's button shows its active picture, the others their idle one.
    EXPECT_EQ(m->classBut[0]->sprite, MenuSprite(ClassButtonPath(1, true)));
    // The buttons count from 0 and the classes from 1, so index 1 belongs to class 2.
    EXPECT_EQ(m->classBut[1]->sprite, MenuSprite(ClassButtonPath(2, false)));
}

TEST_F(MainMenuTest, TheWeaponWearsTheEquippedCamouflage) {
    Open("main");
    main* m = menu();
    ASSERT_NE(m, nullptr);
    // Collects the colours of every mesh of the weapon, hidden ones included. It reads the weapon
    // through the menu each time, because LoadWeap may put another object there.
    const auto paints = [&] {
        std::vector<Color> out;
        for (MeshRenderer* r : m->weap->GetComponentsInChildren<MeshRenderer>(true))
            out.push_back(r->material->color);
        return out;
    };
    ASSERT_TRUE(m->weap);
    // The colours before any change serve as the reference for both checks that follow.
    const std::vector<Color> factory = paints();
    ASSERT_FALSE(factory.empty());
    gameData::set1["osnovKamo"] = 1;
    m->LoadWeap();
    ASSERT_TRUE(m->weap);
    EXPECT_NE(paints(), factory);
    // A camouflage the weapon does not have shows its first look.
    gameData::set1["osnovKamo"] = 99;
    // There is no look 99, so the colours must equal the reference again, neither keeping look 1
    // nor leaving the hand empty.
    m->LoadWeap();
    ASSERT_TRUE(m->weap);
    EXPECT_EQ(paints(), factory);
}

TEST_F(MainMenuTest, ChoosingTheSelectedClassWritesNothingAndAnotherIsSavedAtOnce) {
    Open("main");
    main* m = menu();
    ASSERT_NE(m, nullptr);
    // This reference turns false once its object is destroyed, which is how the test tells a
    // rebuilt preview from a kept one.
    const Ref<GameObject> first(m->character.get());
    // With the file gone, its mere presence later proves that something was saved.
    std::filesystem::remove(folder / "data.kravix");
    // Class 1 is already selected, so this must neither save nor rebuild.
    m->Sht();
    Frames(1, kFrame);
    EXPECT_FALSE(std::filesystem::exists(folder / "data.kravix"));
    EXPECT_TRUE(first) << "the preview was rebuilt";

    m->Snip();
    // The old preview is checked only after a frame, which gives its destruction time to take
    // effect.
    Frames(1, kFrame);
    EXPECT_EQ(gameData::gameClass, 4);
    ASSERT_TRUE(std::filesystem::exists(folder / "data.kravix"));
    EXPECT_EQ(DataSaver::ParseProfile(*DataSaver::loadJsonFile("data.kravix"))->_gameClass, 4);
    EXPECT_FALSE(first);
    ASSERT_TRUE(m->character);
    EXPECT_EQ(m->classBut[3]->sprite, MenuSprite(ClassButtonPath(4, true)));
    EXPECT_EQ(m->classBut[0]->sprite, MenuSprite(ClassButtonPath(1, false)));
}

TEST_F(MainMenuTest, AnEmptyNicknameOpensTheEditorAndTwoCharactersAreRefused) {
    Open("main");
    main* m = menu();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->nikEd);
    EXPECT_TRUE(m->nikEd->activeSelf());
    // The length is counted in characters, not bytes: "Ёж" takes 4 bytes in UTF-8 but is two
    // characters and is refused, while "Ёжи" with three is accepted.
    const struct {
        const char* input;
        bool accepted;
    } cases[] = {{"", false}, {"ab", false}, {"Ёж", false}, {"abc", true}, {"Ёжи", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Name, file and editor are put back for each case, so an accepted name cannot make a
        // later case pass.
        gameData::nikname.clear();
        std::filesystem::remove(folder / "data.kravix");
        m->nikEd->SetActive(true);
        m->nikinp->SetText(c.input);
        m->nikChange();
        // A refusal shows the error and keeps the editor open; an accepted name closes the editor
        // and leaves the error hidden.
        EXPECT_EQ(m->error->activeSelf(), !c.accepted);
        EXPECT_EQ(m->nikEd->activeSelf(), !c.accepted);
        EXPECT_EQ(std::filesystem::exists(folder / "data.kravix"), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(gameData::nikname, c.input);
        // The file is read back and parsed, so the name is checked in the saved profile and not
        // just in memory.
        EXPECT_EQ(DataSaver::ParseProfile(*DataSaver::loadJsonFile("data.kravix"))->_nikname,
                  c.input);
        EXPECT_EQ(m->nik->text(), c.input);
    }
}

TEST_F(MainMenuTest, TheEditorOpensWithTheCurrentNicknameAndStaysClosedWhenThereIsOne) {
    LoadProfile();
    gameData::nikname = "Volk";
    // The name is saved as well as set, so it is there whether the menu takes it from memory or
    // from the file.
    ASSERT_TRUE(DataSaver::Save());
    Open("main");
    main* m = menu();
    ASSERT_NE(m, nullptr);
    EXPECT_FALSE(m->nikEd->activeSelf());
    EXPECT_EQ(m->nik->text(), "Volk");
    m->nikCl();
    EXPECT_TRUE(m->nikEd->activeSelf());
    EXPECT_EQ(m->nikinp->text(), "Volk");
    // Cancelling only closes the editor that nikCl opened.
    Click("cancel");
    EXPECT_FALSE(m->nikEd->activeSelf());
}

TEST_F(MainMenuTest, ADamagedInventoryFileShowsTheErrorPanelAndNoPreview) {
    const char* files[] = {"sht.xml", "medSkins.xml", "knife.xml"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        // Clears away the previous round's menu and panel, which the lookups by name could
        // otherwise find.
        Engine::Reset();
        LoadProfile(true);
        // A good copy is kept aside, because the file itself is about to be overwritten.
        std::filesystem::copy_file(folder / file, folder / "keep",
                                   std::filesystem::copy_options::overwrite_existing);
        {
            // The stream lives in its own block, so it is closed and its text is on disk before
            // the menu reads the file.
            std::ofstream f(folder / file, std::ios::binary | std::ios::trunc);
            f << "garbage";
        }
        Open("main");
        main* m = menu();
        ASSERT_NE(m, nullptr);
        EXPECT_FALSE(m->loaded());
        EXPECT_FALSE(m->character);
        GameObject* panel = GameObject::Find("errorPanel");
        ASSERT_NE(panel, nullptr);
        // The panel object can be found in any case; its first child is the part that is switched
        // on to show the error.
        EXPECT_TRUE(panel->transform()->GetChild(0)->gameObject()->activeSelf());
        // The damaged file is left for the player to recover.
        std::ifstream in(folder / file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text, "garbage");
        // Moving the good copy back replaces the damaged file, so each round has exactly one
        // broken file.
        std::filesystem::rename(folder / "keep", folder / file);
    }
}

TEST_F(MainMenuTest, EveryScreenButtonIsLive) {
    Open("main");
    for (const char* name :
         {"sclad", "shop", "contract", "states", "about", "polygon", "settings", "play"}) {
        // A missing button ends the test here, before the next line would use it.
        ASSERT_NE(ButtonNamed(name), nullptr) << name;
        EXPECT_TRUE(ButtonNamed(name)->IsInteractable()) << name;
    }
}

TEST_F(MainMenuTest, TheInventoryShopRewardsAndPlayButtonsOpenTheirScreens) {
    const std::pair<const char*, const char*> buttons[] = {
        {"sclad", "sclad"}, {"shop", "shop"}, {"contract", "contract"}, {"play", "lobby"}};
    for (const auto& [button, scene] : buttons) {
        SCOPED_TRACE(button);
        // Each button leaves the menu, so the menu is opened again for every pair.
        Open("main");
        ButtonNamed(button)->onClick.Invoke();
        // Changing the scene takes some frames. The loop stops as soon as the target is active and
        // gives up after 20, and the check below then names the scene that was reached.
        for (int i = 0; i < 20 && SceneManager::GetActiveScene().name != scene; ++i)
            Frames(1, kFrame);
        EXPECT_EQ(SceneManager::GetActiveScene().name, scene);
    }
}

TEST_F(MainMenuTest, TheSettingsButtonOpensTheSettingsScreen) {
    Open("main");
    // Looked up before the click as well, to show that the click is what brings the frame up.
    GameObject* frame = GameObject::Find("setFrame");
    Click("settings");
    Frames(1, kFrame);
    GameObject* shown = GameObject::Find("setFrame");
    EXPECT_TRUE(frame == nullptr && shown != nullptr);
}

}  // namespace
}  // namespace kravix
