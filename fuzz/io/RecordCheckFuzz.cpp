// The record check that kravix-save runs on a text before it encrypts it into a save file: any
// text against any file's record. A text the check takes must also be read by the game.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/io/XmlText.h"
#include "game/profile/DataFile.h"
#include "game/profile/DataSaver.h"
#include "game/profile/RecordCheck.h"
#include "services/device/Device.h"

using namespace kravix;

namespace {

const char* const kNames[] = {"data.kravix",   "set1.kravix", "set3.kravix", "settings.kravix",
                              "other.kravix",  "sht.xml",     "pist.xml",    "medSkins.xml",
                              "knifeKamo.xml", "kravix.xml",  "stats.xml",   "other.xml"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetDeviceLanguage("ru");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string name = kNames[data[0] % std::size(kNames)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!CheckSaveText(name, text).empty()) return 0;
    bool read = true;
    if (name == "data.kravix") read = DataSaver::ParseProfile(text).has_value();
    if (name.starts_with("set")) read = DataSaver::ParseLoadout(text).has_value();
    if (name == "settings.kravix") read = ParseDataFile(text).has_value();
    if (name.ends_with(".xml")) {
        pugi::xml_document doc;
        read = XmlFromText(text, doc);
    }
    if (!read) std::abort();
    return 0;
}
