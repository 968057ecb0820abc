// The JSON records: profile, loadout and settings.
#include <gmock/gmock.h>

#include "ProfileFixture.h"
#include "engine/io/JsonText.h"
#include "game/profile/DataFile.h"

namespace kravix {
namespace {

// The values sit at the edges: non-ASCII text, a quote and a backslash to escape, a negative
// number, zero and the largest 32-bit integer. local is 0 because a fresh record has -1, so a lost
// member would show.
TEST(ProfileRecord, RoundTrips) {
    DataSaver r;
    r._nikname = "Игрок \\ \"x\"";
    r._xp = 23046000;
    r._rank = 90;
    r._gameClass = 4;
    r._vb = -1;
    r._kr = 0;
    r._cr = 2147483647;
    r._bonusDate = "3/5/2024 2:07:09 PM";
    r.local = 0;
    auto back = DataSaver::ParseProfile(DataSaver::ProfileToJson(r));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->_nikname, r._nikname);
    EXPECT_EQ(back->_xp, r._xp);
    EXPECT_EQ(back->_rank, r._rank);
    EXPECT_EQ(back->_gameClass, r._gameClass);
    EXPECT_EQ(back->_vb, r._vb);
    EXPECT_EQ(back->_kr, r._kr);
    EXPECT_EQ(back->_cr, r._cr);
    EXPECT_EQ(back->_bonusDate, r._bonusDate);
    EXPECT_EQ(back->local, r.local);
}

TEST(ProfileRecord, AbsentMembersKeepFreshValuesWrongTypesFail) {
    auto r = DataSaver::ParseProfile("{\"_xp\":5,\"unknown\":[1]}");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->_xp, 5);
    EXPECT_EQ(r->_rank, 1);
    EXPECT_EQ(r->_vb, 50000);
    EXPECT_EQ(r->local, -1);
    // One bad member fails the whole record instead of falling back to its default. 4294967296 is
    // 2 to the power of 32 and would wrap to 0 if cut to 32 bits.
    for (const char* bad : {"", "[]", "{\"_xp\":1.5}", "{\"_nikname\":null}", "{\"local\":\"0\"}",
                            "{\"_vb\":4294967296}", "{\"_bonusDate\":5}"})
        EXPECT_FALSE(DataSaver::ParseProfile(bad)) << bad;
}

TEST(LoadoutRecord, RoundTripsInMemberOrder) {
    DataSaver::set r;
    r.setName = "snip";
    for (size_t i = 0; i < r.values.size(); ++i)
        r.values[i] = static_cast<int32_t>(i * 3) - 4;
    std::string json = DataSaver::LoadoutToJson(r);
    auto parsed = ParseJsonObject(json);
    ASSERT_TRUE(parsed);
    std::vector<std::string> keys;
    // Collects the keys as they stand in the text: setName first, then the order of
    // kLoadoutMembers.
    for (const auto& [key, value] : parsed->items())
        keys.push_back(key);
    std::vector<std::string> expected{"setName"};
    for (auto m : kLoadoutMembers)
        expected.emplace_back(m);
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(DataSaver::ParseLoadout(json), r);
    EXPECT_FALSE(DataSaver::ParseLoadout("{\"_Osnov\":\"1\"}"));
    EXPECT_FALSE(DataSaver::ParseLoadout("{\"setName\":[]}"));
}

TEST(SettingsRecord, NewRecordText) {
    std::string json = DataFileToJson(DataFile{});
    EXPECT_THAT(json, ::testing::StartsWith(
                          "{\"fire1Pos\":{\"x\":0,\"y\":0},\"fire1Size\":1.0,\"fire2Pos\":"));
    EXPECT_THAT(json, ::testing::HasSubstr(
                          "\"switchViewpPos\":{\"x\":-100,\"y\":550},\"switchViewSize\":1.0,"
                          "\"fireStatic\":false,\"jump2Enabled\":false,\"fire1Enabled\":false,"
                          "\"audioVolume\":0,\"rotCam\":0.0,"));
    EXPECT_THAT(json, ::testing::EndsWith("\"qualityLevel\":0,\"shadow\":0,\"fpsMax\":0}"));
    auto parsed = ParseJsonObject(json);
    ASSERT_TRUE(parsed);
    // The text checks above cover the start, one middle stretch and the end; the count catches a
    // member added or lost between them.
    EXPECT_EQ(parsed->size(), 33u);
    EXPECT_EQ(ParseDataFile(json), DataFile{});
}

TEST(SettingsRecord, RoundTripsEveryField) {
    DataFile d;
    d.fire1Pos = {-320, 45};
    d.fire1Size = 1.25f;
    d.aimPos = {7, -8};
    d.bombSetupSize = 0.7f;
    d.switchViewpPos = {1, 2};
    d.fireStatic = true;
    d.fire1Enabled = true;
    d.audioVolume = -12;
    d.rotCam = 1.5f;
    d.rotCamAim = 0.35f;
    d.rotCamAimSniper = 0.1f;
    d.cameraSmooth = 0.7f;
    d.qualityLevel = 3;
    d.shadow = 4;
    d.fpsMax = -1;
    std::string json = DataFileToJson(d);
    // The float nearest to 0.7 is about 0.699999988; it has to be written in the short form, which
    // still reads back as the same float.
    EXPECT_THAT(json, ::testing::HasSubstr("\"cameraSmooth\":0.7,"));
    EXPECT_EQ(ParseDataFile(json), d);
}

TEST(SettingsRecord, AbsentMembersKeepNewValuesWrongTypesFail) {
    auto d = ParseDataFile("{\"fpsMax\":30,\"jumpPos\":{\"y\":4}}");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->fpsMax, 30);
    // A pair may be partial too: the absent x stays 0 while y is taken.
    EXPECT_EQ(d->jumpPos, (IntPair{0, 4}));
    EXPECT_EQ(d->switchViewpPos, (IntPair{-100, 550}));
    EXPECT_EQ(d->fire2Size, 1.0f);
    // Types are strict in both directions: 1 is no bool, 2.0 no integer and "1" no number. 1e300
    // is a number but beyond the range of a float, which ends near 3.4e38.
    for (const char* bad :
         {"", "[]", "{\"fire1Pos\":5}", "{\"fire1Pos\":{\"x\":0.5}}", "{\"fireStatic\":1}",
          "{\"rotCam\":\"1\"}", "{\"rotCam\":1e300}", "{\"shadow\":2.0}"})
        EXPECT_FALSE(ParseDataFile(bad)) << bad;
}

using SettingsFile = ProfileTest;

TEST_F(SettingsFile, SavesAndLoadsThroughTheEnvelope) {
    EXPECT_FALSE(LoadDataFile());
    DataFile d;
    d.audioVolume = -80;
    d.reloadPos = {10, 20};
    ASSERT_TRUE(SaveDataFile(d));
    EXPECT_EQ(Plain("settings.kravix"), DataFileToJson(d));
    EXPECT_EQ(LoadDataFile(), d);
    // Dropping the first 3 bytes leaves an incomplete block, so the load returns nothing instead
    // of default settings.
    WriteRaw("settings.kravix", RawBytes("settings.kravix").substr(3));
    EXPECT_FALSE(LoadDataFile());
}

}  // namespace
}  // namespace kravix
