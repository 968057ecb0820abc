// A bot's profile lives in its own folder, made from a fresh profile's starting items, and the
// player's profile in the process is as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "game/bots/BotProfile.h"
#include "game/profile/DataSaver.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

// The tests make bot profiles while the process-wide gameData holds a player's values, and check
// that the globals and the chosen data path come out unchanged. The fixture resets gameData and
// points the data path into a temporary folder before each test, and undoes both afterwards, since
// that state outlives a single test. MakeBotProfile hands back a separate profile, and
// ScopedBotProfile puts it into gameData only for its own lifetime. The nickname test touches none
// of this state and runs without the fixture.
class BotProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gameData::ResetToInitial();
        dir = std::filesystem::temp_directory_path() /
              ("kravix-botprofile-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        SetPersistentDataPath(dir / "player");
    }
    void TearDown() override {
        SetPersistentDataPath({});
        std::filesystem::remove_all(dir);
        gameData::ResetToInitial();
    }
    std::filesystem::path dir;
};

TEST_F(BotProfileTest, IsMadeInItsOwnFolderAndLeavesThePlayersAlone) {
    ASSERT_TRUE(DataSaver().Load());
    // These values are set after the load, so a profile made by way of the same globals without
    // putting them back would show.
    gameData::nikname = "Player";
    gameData::gameClass = 2;
    gameData::set2["osnovW"] = 7;
    gameData::xp = 1234;
    gameData::kr = 77;
    gameData::local = 1;
    const Loadout playerSet2 = gameData::set2;
    std::string error;
    const auto bot = MakeBotProfile(dir / "bot-1", "Gromok42", 4, error);
    ASSERT_TRUE(bot) << error;
    EXPECT_EQ(bot->nikname, "Gromok42");
    EXPECT_EQ(bot->gameClass, 4);
    EXPECT_TRUE(std::filesystem::exists(dir / "bot-1" / "data.kravix"));
    EXPECT_FALSE(bot->set4.empty()) << "the starting loadout of its class";
    EXPECT_EQ(gameData::nikname, "Player");
    EXPECT_EQ(gameData::gameClass, 2);
    EXPECT_EQ(gameData::set2, playerSet2);
    EXPECT_EQ(gameData::xp, 1234);
    EXPECT_EQ(gameData::kr, 77);
    EXPECT_EQ(gameData::local, 1);
    EXPECT_EQ(ChosenDataPath(), dir / "player");
    // Read back as saved.
    const auto again = MakeBotProfile(dir / "bot-1", "Gromok42", 4, error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->set4, bot->set4);
    {
        const ScopedBotProfile in(*bot);
        EXPECT_EQ(gameData::nikname, "Gromok42");
        EXPECT_EQ(gameData::gameClass, 4);
    }
    EXPECT_EQ(gameData::nikname, "Player");
}

TEST_F(BotProfileTest, AFolderThatCannotBeMadeIsAnError) {
    std::filesystem::create_directories(dir);
    // A plain file stands where a parent folder is needed, so creating the folder below it fails
    // whatever the permissions are.
    std::ofstream(dir / "file") << "x";
    std::string error;
    EXPECT_FALSE(MakeBotProfile(dir / "file" / "bot-1", "Gromok42", 1, error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

TEST(BotNickname, IsDrawnFromTheNamesAndRepeatsWithTheSeed) {
    // Two generators with equal seeds are used because drawing from one moves it on, and a second
    // draw from it could differ.
    std::mt19937 a(5), b(5);
    const std::string first = BotNickname(a);
    EXPECT_EQ(first, BotNickname(b));
    EXPECT_GE(first.size(), 3u) << "a nickname the game takes";
}

}  // namespace
}  // namespace kravix
