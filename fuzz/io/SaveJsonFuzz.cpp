// The JSON save files: the profile, the four loadouts and the settings, through the start-up load.
#include "FuzzFolder.h"
#include "game/profile/DataFile.h"

using namespace kravix;

namespace {

const char* const kNames[] = {"data.kravix", "set1.kravix", "set2.kravix",
                              "set3.kravix", "set4.kravix", "settings.kravix"};

// The good files, put back after every input so that the next one meets a whole profile.
std::string& Original(size_t i) {
    static std::string files[std::size(kNames)];
    return files[i];
}

std::string ReadRaw(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetUpFuzzFolder();
    for (size_t i = 0; i < std::size(kNames); ++i)
        Original(i) = ReadRaw(FuzzFolder() / kNames[i]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input;
    if (!ReadFuzzInput(data, size, input)) return 0;
    const size_t index = input.kind % std::size(kNames);
    const std::string name = kNames[index];
    WriteFuzzFile(name, input);
    DataSaver().Load();
    if (!input.raw) {
        DataSaver::ParseProfile(input.text);
        DataSaver::ParseLoadout(input.text);
        if (auto settings = ParseDataFile(input.text))
            if (ParseDataFile(DataFileToJson(*settings)) != settings) std::abort();
    }
    if (Original(index).empty())
        std::filesystem::remove(FuzzFolder() / name);
    else
        std::ofstream(FuzzFolder() / name, std::ios::binary | std::ios::trunc) << Original(index);
    return 0;
}
