// The start-up load of a full profile against the bare decrypt-and-parse of the same files. The
// bare side gets the care the game's loader takes: the cipher fetched once, each file read
// whole in one call. save_load_ratio is the game's time over the bare one, the median of
// interleaved rounds (bench/common/Ratio.h).
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "bench/common/Ratio.h"
#include "engine/io/Culture.h"
#include "engine/io/XmlText.h"
#include "game/profile/DataFile.h"
#include "game/profile/DataSaver.h"
#include "game/profile/SaveFiles.h"
#include "game/profile/ScladData.h"
#include "game/profile/gameData.h"
#include "services/device/Device.h"

namespace kravix {
namespace {

namespace fs = std::filesystem;

// The names must match what WriteFullProfile leaves in the folder, since RawDecrypt sizes its
// buffer from a file it expects to exist.
const char* const kJsonFiles[] = {"data.kravix", "set1.kravix", "set2.kravix",
                                  "set3.kravix", "set4.kravix", "settings.kravix"};
const char* const kXmlFiles[] = {"sht",      "med",      "eng",       "snip", "shtSkins",
                                 "medSkins", "engSkins", "snipSkins", "pist", "knife"};

// A played profile: many owned weapons and skins, half of them time-limited.
void WriteFullProfile(const fs::path& dir) {
    // The path comes first because the saves below, and later GameLoad, work on the profile it
    // points to.
    SetPersistentDataPath(dir);
    SetDeviceLanguage("ru");
    DataSaver().Load();
    const std::string future = FormatDateTime(AddDays(LocalNow(), 30), DeviceCulture());
    for (auto category : kCategories) {
        std::string xml = "<" + std::string(category) + ">";
        for (int id = 0; id < 40; ++id) {
            // Item 7, for example, gets weapon 7, count "t", a day thirty days ahead and 2 in its
            // four kamo fields; item 20 gets weapon 3, count "20" and no day.
            xml += "<item id=\"" + std::to_string(id) + "\"><weapon>" + std::to_string(id % 17) +
                   "</weapon><count>" + (id % 2 ? "t" : std::to_string(id)) + "</count>";
            if (id % 2) xml += "<day>" + future + "</day>";
            for (int k = 1; k <= 4; ++k)
                xml += "<kamo" + std::to_string(k) + ">" + std::to_string(id % 5) + "</kamo" +
                       std::to_string(k) + ">";
            xml += "</item>";
        }
        pugi::xml_document doc;
        XmlFromText(xml + "</" + std::string(category) + ">", doc);
        DataSaver::saveXmlFile(category, doc);
    }
    for (auto cls : kClassNames) {
        std::string root = std::string(cls) + "Skins";
        std::string xml = "<" + root + ">";
        for (int id = 0; id < 15; ++id) {
            xml += "<item id=\"" + std::to_string(id) + "\"><skin>" + std::to_string(id) +
                   "</skin><count>" + (id % 3 || id == 0 ? "0" : "t") + "</count>";
            if (id % 3 == 0 && id) xml += "<day>" + future + "</day>";
            xml += "</item>";
        }
        pugi::xml_document doc;
        XmlFromText(xml + "</" + root + ">", doc);
        DataSaver::saveXmlFile(root, doc);
    }
    for (int n = 1; n <= 4; ++n) {
        int32_t v = n;
        // The values run on from key to key and wrap at 7, so the sets differ: set 1 starts 1, 2,
        // 3 and set 4 starts 4, 5, 6, 0.
        for (auto key : kLoadoutKeys)
            gameData::Set(n)[key] = v++ % 7;
        // Written after the loop, so it holds 2 even if the loop wrote the same key; GameLoad
        // passes it to WeapLoad.
        gameData::Set(n)["osnov"] = 2;
        DataSaver::SaveSet(n);
    }
    gameData::nikname = "Игрок";
    gameData::bonusDate = future;
    DataSaver::Save();
    SaveDataFile(DataFile{});
}

// Builds its DataSaver and ScladData afresh on each call. It stops at the first load that fails,
// so a failed call does less work and its time means nothing; main then prints no figure.
bool GameLoad() {
    DataSaver saver;
    if (!saver.Load()) return false;
    ScladData sclad;
    for (int n = 1; n <= 4; ++n)
        if (!sclad.WeapLoad(kClassNames[n - 1], gameData::Set(n)["osnov"])) return false;
    for (int n = 1; n <= 4; ++n)
        if (!sclad.WeapLoad(std::string(kClassNames[n - 1]) + "Skins", gameData::Set(n)["skin"]))
            return false;
    return sclad.WeapLoad("pist", -1) && sclad.WeapLoad("knife", -1);
}

const EVP_CIPHER* Cipher() {
    static const EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    return cipher;
}

std::string RawDecrypt(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string cipher(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(cipher.data(), static_cast<std::streamsize>(cipher.size()));
    // EVP_DecryptUpdate may write up to a block more than it is given, hence the 16 spare bytes.
    std::string plain(cipher.size() + 16, '\0');
    unsigned char iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_DecryptInit_ex(ctx, Cipher(), nullptr,
                       reinterpret_cast<const unsigned char*>(gameData::k.data()), iv);
    int n = 0, last = 0;
    EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &n,
                      reinterpret_cast<const unsigned char*>(cipher.data()),
                      static_cast<int>(cipher.size()));
    // The update holds back the last block until its padding is checked here, and the rest goes in
    // after the first n bytes. A plain text of 40 bytes is 48 encrypted: n is 32, last is 8, and
    // the resize cuts the buffer to 40.
    EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &last);
    EVP_CIPHER_CTX_free(ctx);
    plain.resize(static_cast<size_t>(n + last));
    return plain;
}

bool RawLoad(const fs::path& dir) {
    // Adding up the sizes makes use of the parsed files and catches a profile whose JSON files are
    // all empty; malformed JSON throws instead.
    size_t members = 0;
    for (const char* name : kJsonFiles)
        members += nlohmann::ordered_json::parse(RawDecrypt(dir / name)).size();
    for (const char* name : kXmlFiles) {
        std::string text = RawDecrypt(dir / (std::string(name) + ".xml"));
        pugi::xml_document doc;
        if (!doc.load_buffer(text.data(), text.size())) return false;
    }
    return members > 0;
}

fs::path& Folder() {
    static fs::path folder;
    return folder;
}

}  // namespace
}  // namespace kravix

int main() {
    using namespace kravix;
    std::string templ = (fs::temp_directory_path() / "kravix-bench-io-XXXXXX").string();
    // mkdtemp writes the real folder name over the six X's in place, so templ is usable as a path
    // only after it.
    if (!mkdtemp(templ.data())) return 1;
    Folder() = templ;
    WriteFullProfile(Folder());
    if (!GameLoad() || !RawLoad(Folder())) {
        std::fprintf(stderr, "the profile did not load\n");
        fs::remove_all(Folder());
        return 1;
    }
    bool ok = true;
    // The load stands left of && so that it runs even after an earlier failure, and ok stays false
    // once it is.
    const bench::RatioResult r = bench::InterleavedRatio([&] { ok = GameLoad() && ok; },
                                                         [&] { ok = RawLoad(Folder()) && ok; }, 20);
    // The folder goes before ok is tested, so a failed run does not leave it behind either.
    fs::remove_all(Folder());
    if (!ok) return 1;
    bench::PrintRatioFigure("save_load_ratio", r);
    return 0;
}
