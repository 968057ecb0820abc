#pragma once
// A fresh profile, as the first start writes it, in a folder of the test's own, in an empty
// world; helpers to give the player items and to see which files a step wrote.
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Culture.h"
#include "game/profile/DataSaver.h"
#include "game/profile/gameData.h"
#include "tests/game/profile/ProfileFixture.h"

namespace kravix {

class EconomyTest : public ProfileTest {
  protected:
    static constexpr float kFrame = 1.0f / 50.0f;

    void SetUp() override {
        ProfileTest::SetUp();
        Engine::Reset();
        ASSERT_TRUE(DataSaver().Load());
    }
    void TearDown() override {
        Engine::Reset();
        Resources::UnloadAll();
        ProfileTest::TearDown();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Engine::Step(kFrame);
    }
    // Loads a scene by name and runs it until it is the active one.
    static void Open(std::string_view scene) {
        SceneManager::LoadScene(scene);
        Frames(3);
    }

    // The names of the files whose content or inode changed between two snapshots.
    static std::vector<std::string> Changed(const std::map<std::string, FileState>& before,
                                            const std::map<std::string, FileState>& after) {
        std::vector<std::string> names;
        for (const auto& [name, state] : after) {
            auto it = before.find(name);
            if (it == before.end() || !(it->second == state)) names.push_back(name);
        }
        for (const auto& [name, state] : before)
            if (!after.count(name)) names.push_back(name);
        return names;
    }

    // A local time `seconds` from now as an item's expiry text.
    static std::string DayIn(int64_t seconds) {
        return FormatDateTime(AddSeconds(LocalNow(), seconds), Culture::English);
    }

    // Makes every write of a save file fail while the file can still be read back from
    // elsewhere: the name is taken by a folder with something in it, so that no temporary can be
    // renamed over it (even by a root process). The file waits aside.
    void BlockWrite(std::string_view file) const {
        const std::filesystem::path path = File(file);
        std::filesystem::rename(path, path.string() + ".aside");
        std::filesystem::create_directories(path / "x");
    }
    void UnblockWrite(std::string_view file) const {
        const std::filesystem::path path = File(file);
        std::filesystem::remove_all(path);
        std::filesystem::rename(path.string() + ".aside", path);
    }

    // A full disk for as long as it lives: no file grows past one byte (reads go on).
    class DiskFull {
      public:
        DiskFull() {
            ::getrlimit(RLIMIT_FSIZE, &saved_);
            previous_ = std::signal(SIGXFSZ, SIG_IGN);
            rlimit full = saved_;
            full.rlim_cur = 1;
            ::setrlimit(RLIMIT_FSIZE, &full);
        }
        ~DiskFull() {
            ::setrlimit(RLIMIT_FSIZE, &saved_);
            std::signal(SIGXFSZ, previous_);
        }
        DiskFull(const DiskFull&) = delete;
        DiskFull& operator=(const DiskFull&) = delete;

      private:
        rlimit saved_{};
        void (*previous_)(int) = nullptr;
    };
};

}  // namespace kravix
