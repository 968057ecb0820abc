// The inventory, the shop and the loot-box machine on the null renderer, headless, for a profile
// that owns every weapon, skin and camouflage: the instructions to build the inventory with every
// list filled and of one machine frame with five boxes falling (callgrind,
// bench/common/Callgrind.h), and the heap allocations of the shop's frames while its list scrolls
// and of the machine's frames through whole rounds (a counting operator new).
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/common/Callgrind.h"
#include "bench/common/CountingAllocator.h"
#include "bench/common/Figures.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/io/XmlText.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "game/common/BoxChoice.h"
#include "game/economy/Catalogues.h"
#include "game/economy/Inventory.h"
#include "game/economy/kravixMain.h"
#include "game/economy/sclad.h"
#include "game/economy/shop.h"
#include "game/profile/DataSaver.h"
#include "game/profile/SaveFiles.h"
#include "game/profile/gameData.h"
#include "game/scenes/GameScenes.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Every weapon of a folder as owned items of a category file.
void OwnWeapons(std::string_view category, int32_t folder) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child(std::string(category).c_str());
    for (int32_t n = 0; Resources::Locate(
             "weapons/" + std::to_string(folder) + "/" + std::to_string(n), {".json"});
         ++n) {
        pugi::xml_node item = root.append_child("item");
        item.append_attribute("id") = n;
        item.append_child("weapon").text() = n;
        item.append_child("count").text() = n % 3 == 2 ? "2" : "0";
        for (int k = 1; k <= 4; ++k)
            item.append_child(("kamo" + std::to_string(k)).c_str()).text() = n % 2;
    }
    DataSaver::saveXmlFile(category, doc);
}

void OwnEverything() {
    for (int32_t folder = 1; folder <= 6; ++folder) {
        OwnWeapons(kCategories[folder - 1], folder);
        pugi::xml_document kamo;
        pugi::xml_node root = kamo.append_child(std::string(KamoFileOfFolder(folder)).c_str());
        for (const KamoWeapon& w : KamoCatalogue::Load(KamoCatalogueOfFolder(folder))->weapons) {
            pugi::xml_node we = root.append_child("weapon");
            we.append_attribute("id") = w.id;
            for (const KamoOffer& k : w.kamos)
                we.append_child("kamo").append_attribute("id") = k.id;
        }
        DataSaver::saveXmlFile(KamoFileOfFolder(folder), kamo);
    }
    for (int32_t cl = 1; cl <= 4; ++cl) {
        pugi::xml_document skins;
        const std::string name = std::string(ClassName(cl)) + "Skins";
        pugi::xml_node root = skins.append_child(name.c_str());
        for (int32_t n = 0;
             Resources::Locate("skins/" + std::to_string(cl) + "/" + std::to_string(n), {".json"});
             ++n) {
            pugi::xml_node item = root.append_child("item");
            item.append_attribute("id") = n;
            item.append_child("skin").text() = n;
            item.append_child("count").text() = "0";
        }
        DataSaver::saveXmlFile(name, skins);
    }
}

// A profile folder of its own that owns every item, and the client's systems headless.
struct Profile {
    std::filesystem::path folder;
    Profile() {
        folder = std::filesystem::temp_directory_path() /
                 ("kravix_economy_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        SetPersistentDataPath(folder);
        Engine::Reset();
        gameData::ResetToInitial();
        RenderSystem::Start({});
        UiSystem::Install();
        if (NullAudioDevice* d = AudioSystem::Get().nullDevice()) d->SetRecording(false);
        DataSaver().Load();
        OwnEverything();
        RegisterGameScenes();
    }
    ~Profile() {
        Engine::Reset();
        SetPersistentDataPath({});
        std::filesystem::remove_all(folder);
    }
};

// The inventory built and each of its lists filled once: the weapons with their camouflage
// panel and slot buttons, the skins, the owned camouflages.
void OpenInventory() {
    Engine::Reset();
    SceneManager::LoadScene("sclad");
    Engine::Step(kFrame);
    Engine::Step(kFrame);
    sclad* s = GameObject::Find("sclad")->GetComponent<sclad>();
    s->navigSel(1);
    s->navigSel(2);
    Engine::Step(kFrame);
}

// The machine's screen for box 1 with money for every round.
kravixMain* OpenMachine() {
    Engine::Reset();
    gameData::vb = 1000000000;
    BoxChoice::boxId = 1;
    SceneManager::LoadScene("kravix");
    Engine::Step(kFrame);
    Engine::Step(kFrame);
    return GameObject::Find("kravix")->GetComponent<kravixMain>();
}

// Five boxes bought, and frames until the last has dropped: all five are in the machine, the
// last ones still falling.
void FiveFalling(kravixMain* k) {
    for (int i = 0; i < kBoxesPerRound; ++i)
        k->BuyTouch();
    while (k->boxes < kBoxesPerRound)
        Engine::Step(kFrame);
}

int RunMeasured() {
    Profile profile;
    kravixMain* k = OpenMachine();
    FiveFalling(k);
    bench::MeasurePart("lootbox_frame_instr", 10, [] { Engine::Step(kFrame); });
    // Pictures are drawn once per run and kept; the figure is the screen, not the first drawing.
    OpenInventory();
    bench::MeasurePart("sclad_open_instr", 3, OpenInventory);
    return 0;
}

void ShopAllocations() {
    Profile profile;
    Engine::Reset();
    SceneManager::LoadScene("shop");
    Engine::Step(kFrame);
    shop* s = GameObject::Find("shop")->GetComponent<shop>();
    s->navigBut(1);
    RectTransform* list = s->zona.get();
    ScrollRect* scroll = s->scroll.get();
    // The list is pushed by drags of varied strength and direction, then glides and springs
    // back by itself.
    auto frame = [&](int i) {
        if (i % 37 == 0) scroll->velocity = {0.0f, 900.0f * std::sin(i * 0.37f)};
        if (i % 90 == 45) list->SetAnchoredPosition({0.0f, 160.0f * std::cos(i * 0.11f)});
        Engine::Step(kFrame);
    };
    for (int i = 0; i < 300; ++i)
        frame(i);
    float lowest = 1e9f, highest = -1e9f;
    const long worst = bench::WorstFrameAllocations(1000, [&](int i) {
        frame(i);
        lowest = std::min(lowest, list->anchoredPosition().y);
        highest = std::max(highest, list->anchoredPosition().y);
    });
    // How far the list travelled, so that a list that stood still is seen.
    std::printf("shop list scrolled between %.0f and %.0f units\n", lowest, highest);
    bench::PrintFigure("shop_frame_allocs", static_cast<double>(worst), "allocations");
}

// Rounds of the machine, 400 frames each: five boxes bought, the drops, the fall and the
// settling, then the round opened, shown and closed. The taps happen between frames; the figure
// is the worst of the frames themselves, after twelve rounds to warm up.
void MachineAllocations() {
    Profile profile;
    kravixMain* k = OpenMachine();
    constexpr int kRound = 600;
    // Texts and lists grow to the longest names the box has before the count starts.
    constexpr int kWarm = 12;
    // Five rounds: 3000 frames, more than bench::kAllocationFrames.
    constexpr int kMeasured = 5;
    static_assert(kMeasured * kRound >= bench::kAllocationFrames);
    int settled = 0, rounds = 0;
    long worst = 0;
    for (int i = 0; i < (kWarm + kMeasured) * kRound; ++i) {
        const int at = i % kRound;
        if (at == 0) {
            k->Ok();
            for (int b = 0; b < kBoxesPerRound; ++b)
                k->BuyTouch();
        } else if (at == 480) {
            if (i >= kWarm * kRound) {
                for (const auto& f : k->machine.boxes())
                    settled += f.settled;
                ++rounds;
            }
            k->OpenTouch();
        }
        // Frames of uneven length, as a phone gives them.
        const float dt = kFrame * (0.75f + 0.5f * static_cast<float>((i * 7919) % 100) / 100.0f);
        const long before = bench::AllocationCount();
        Engine::Step(dt);
        if (i >= kWarm * kRound) worst = std::max(worst, bench::AllocationCount() - before);
    }
    std::printf("machine rounds measured: %d, boxes settled before opening: %d of %d\n", rounds,
                settled, rounds * kBoxesPerRound);
    bench::PrintFigure("lootbox_frame_allocs", static_cast<double>(worst), "allocations");
}

}  // namespace
}  // namespace kravix

int main(int argc, char** argv) {
    using namespace kravix;
    if (bench::IsCallgrindChild(argc, argv)) return RunMeasured();
    ShopAllocations();
    MachineAllocations();
    bench::PrintInstructionFigures(bench::RunPartsUnderCallgrind(),
                                   {"sclad_open_instr", "lootbox_frame_instr"});
    return 0;
}
