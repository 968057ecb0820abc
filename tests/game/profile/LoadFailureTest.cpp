// Damaged save files: the start-up load refuses them and overwrites nothing.
#include "ProfileFixture.h"
#include "engine/core/Log.h"

namespace kravix {
namespace {

struct Damage {
    const char* name;
    // Turns a good file's bytes into damaged ones.
    std::string (*apply)(const std::string& good);
};

std::string EncryptedWith(std::string_view key, std::string_view text) {
    auto cipher = SealText(text, key);
    return std::string(cipher->begin(), cipher->end());
}

const Damage kDamages[] = {
    {"other key",
     [](const std::string& good) {
         std::string text = OpenText(AsBytes(good), kDefaultSaveKey);
         return EncryptedWith("AqwNfvZeRmcxUoyPalKgiHbsDtwEnrQm", text);
     }},
    {"truncated by a byte",
     [](const std::string& good) { return good.substr(0, good.size() - 1); }},
    {"truncated by a block",
     [](const std::string& good) { return good.substr(0, good.size() - 16); }},
    {"empty file", [](const std::string&) { return std::string(); }},
    {"plain text", [](const std::string&) { return std::string("{\"_xp\":5}"); }},
    {"not JSON", [](const std::string&) { return EncryptedWith(kDefaultSaveKey, "<sht></sht>"); }},
    {"member of the wrong type",
     [](const std::string&) {
         return EncryptedWith(kDefaultSaveKey, "{\"_xp\":\"5\",\"setName\":7}");
     }},
};

class LoadFailure : public ProfileTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LoadFailure, DamagedProfileOrLoadoutFailsAndIsKept) {
    const std::string file = GetParam();
    ASSERT_TRUE(DataSaver().Load());
    const std::string good = RawBytes(file);
    for (const auto& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const std::string bad = damage.apply(good);
        WriteRaw(file, bad);
        gameData::ResetToInitial();
        gameData::k = std::string(kDefaultSaveKey);
        gameData::vb = 123;
        Log::Capture log;
        EXPECT_FALSE(DataSaver().Load());
        EXPECT_EQ(log.Count("error"), 1u);
        EXPECT_EQ(RawBytes(file), bad);
        EXPECT_EQ(gameData::vb, 123);
        EXPECT_TRUE(gameData::set1.empty());
    }
    WriteRaw(file, good);
    EXPECT_TRUE(DataSaver().Load());
}

INSTANTIATE_TEST_SUITE_P(Files, LoadFailure,
                         ::testing::Values("data.kravix", "set1.kravix", "set2.kravix",
                                           "set3.kravix", "set4.kravix"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.'));
                         });

using LoadSettings = ProfileTest;

TEST_F(LoadSettings, DamagedSettingsFailTheLoadAndAreNotApplied) {
    ASSERT_TRUE(DataSaver().Load());
    for (std::string bad : {std::string("garbage"), EncryptedWith(kDefaultSaveKey, "[1]"),
                            EncryptedWith(kDefaultSaveKey, "{\"fpsMax\":true}")}) {
        WriteRaw("settings.kravix", bad);
        DataSaver saver;
        bool applied = false;
        saver.applySettings = [&](const DataFile&) { applied = true; };
        EXPECT_FALSE(saver.Load());
        EXPECT_FALSE(applied);
        EXPECT_EQ(RawBytes("settings.kravix"), bad);
    }
}

TEST_F(LoadSettings, MissingSettingsAreNotAnError) {
    DataSaver saver;
    bool applied = false;
    saver.applySettings = [&](const DataFile&) { applied = true; };
    EXPECT_TRUE(saver.Load());
    EXPECT_FALSE(applied);
    EXPECT_FALSE(std::filesystem::exists(File("settings.kravix")));
}

}  // namespace
}  // namespace kravix
