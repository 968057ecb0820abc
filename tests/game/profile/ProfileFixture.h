/*
 * Gives each test an empty data folder of its own and resets the process-wide state the profile
 * code works on: the data path, the device language and gameData. Because that state is shared,
 * SetUp prepares it before the test body and TearDown puts it back before deleting the folder; a
 * derived SetUp has to call this one first. The helpers reach files at two levels, as raw bytes to
 * plant or compare damage, and as text sealed with the default key. Snapshot records the whole
 * folder to show what was or was not written.
 */
#pragma once
// A fresh profile in a temporary data folder for every test.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "engine/io/Envelope.h"
#include "engine/io/FileIo.h"
#include "engine/io/XmlText.h"
#include "game/profile/DataSaver.h"
#include "game/profile/gameData.h"
#include "services/device/Device.h"

namespace kravix {

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string templ =
            (std::filesystem::temp_directory_path() / "kravix-profile-XXXXXX").string();
        // mkdtemp puts the real name over the six X in place, so templ is copied to dir_ only
        // afterwards.
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        SetPersistentDataPath(dir_);
        SetDeviceLanguage("en");
        gameData::ResetToInitial();
        gameData::k = std::string(kDefaultSaveKey);
    }
    void TearDown() override {
        SetPersistentDataPath({});
        SetDeviceLanguage("");
        gameData::ResetToInitial();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path File(std::string_view name) const { return dir_ / name; }

    std::string RawBytes(std::string_view name) const {
        std::ifstream in(File(name), std::ios::binary);
        // A file that cannot be opened reads as an empty string, not as a failure.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void WriteRaw(std::string_view name, std::string_view bytes) const {
        // Overwrites in place. The temporary stream closes at the end of the statement, so the
        // bytes are there for the next load.
        std::ofstream(File(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    // The plain text of a save file, read with the default key.
    std::string Plain(std::string_view name) const {
        std::string raw = RawBytes(name);
        return OpenText(AsBytes(raw), kDefaultSaveKey);
    }
    void WritePlain(std::string_view name, std::string_view text) const {
        auto cipher = SealText(text, kDefaultSaveKey);
        ASSERT_TRUE(cipher);
        WriteRaw(name, std::string(cipher->begin(), cipher->end()));
    }
    void WriteXml(std::string_view name, std::string_view xml) const {
        WritePlain(std::string(name) + ".xml", xml);
    }
    pugi::xml_document ReadXml(std::string_view name) const {
        pugi::xml_document doc;
        EXPECT_TRUE(XmlFromText(Plain(std::string(name) + ".xml"), doc)) << name;
        return doc;
    }
    DataSaver::set ReadLoadout(int n) const {
        auto record = DataSaver::ParseLoadout(Plain("set" + std::to_string(n) + ".kravix"));
        EXPECT_TRUE(record);
        // A record that does not parse has already failed the test; the empty one lets the
        // caller's checks finish.
        return record.value_or(DataSaver::set{});
    }

    // Every file of the folder with its inode, change time and content: any write through the
    // atomic replace gives a new inode.
    struct FileState {
        ino_t inode;
        int64_t mtimeNs;
        std::string content;
        bool operator==(const FileState&) const = default;
    };
    std::map<std::string, FileState> Snapshot() const {
        std::map<std::string, FileState> files;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            struct stat info {};
            stat(entry.path().c_str(), &info);
            files[entry.path().filename().string()] = {
                info.st_ino, int64_t{info.st_mtim.tv_sec} * 1000000000 + info.st_mtim.tv_nsec,
                RawBytes(entry.path().filename().string())};
        }
        return files;
    }

    std::filesystem::path dir_;
};

}  // namespace kravix
