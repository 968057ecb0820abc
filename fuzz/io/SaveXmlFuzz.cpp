// The XML save files: weapons, skins, camouflages and statistics, through the game's readers.
#include "FuzzFolder.h"
#include "engine/io/XmlText.h"
#include "game/profile/CareerStats.h"
#include "game/profile/ScladData.h"

using namespace kravix;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetUpFuzzFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input;
    if (!ReadFuzzInput(data, size, input)) return 0;
    // The order matches the cases below: a first byte of 9 gives 9 % 7 = 2, so "knife" goes to
    // case 2.
    const char* names[] = {"sht", "pist", "knife", "medSkins", "engKamo", "stats", "kravix"};
    const std::string name = names[input.kind % 7];
    WriteFuzzFile(name + ".xml", input);

    // Made anew for each input, so its members carry nothing over from an earlier file.
    ScladData sclad;
    switch (input.kind % 7) {
        case 0:
            sclad.WeapLoad(name, gameData::set1["osnov"]);
            break;
        case 1:
        case 2:
            sclad.WeapLoad(name, -1);
            break;
        case 3:
            sclad.WeapLoad(name, gameData::set2["skin"]);
            break;
        case 4:
            // Saving runs only on what the loader accepted.
            if (sclad.loadKamo(name)) sclad.saverKamo();
            break;
        case 5:
            LoadCareerStats();
            AddMatchToStats(MatchStats{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, true});
            break;
        default: {
            auto text = DataSaver::loadXmlFile(name);
            pugi::xml_document doc;
            if (text && XmlFromText(*text, doc)) {
                pugi::xml_document again;
                // Text written from a parsed document must parse again; the two trees are not
                // compared. Input that gives no text or does not parse ends quietly.
                if (!XmlFromText(XmlToText(doc), again)) std::abort();
            }
        }
    }
    return 0;
}
