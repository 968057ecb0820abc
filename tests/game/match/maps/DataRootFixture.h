#pragma once
// A data folder of the test's own in place of the game's, for map files a test writes.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/physics/Physics.h"
#include "tests/engine/core/CoreFixture.h"

namespace kravix {

class DataRootTest : public CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        Physics::ResetSettings();
        original = Resources::DataRoot();
        root = std::filesystem::temp_directory_path() /
               ("kravix-maps-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root / "maps");
        Resources::SetDataRoot(root);
    }
    void TearDown() override {
        Resources::SetDataRoot(original);
        std::filesystem::remove_all(root);
        CoreTest::TearDown();
    }
    // `text` as the data file of resource `path`.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / (path + ".json")) << text;
    }
    std::filesystem::path original;
    std::filesystem::path root;
};

}  // namespace kravix
