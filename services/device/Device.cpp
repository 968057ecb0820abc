/*
 * Answers what language the device uses and where saves go, from one process-wide settings object
 * with the environment as fallback. ApplyDeviceArgs fills those settings from the command line, so
 * it has to run before the first query for its options to count. The language is worked out anew
 * on each query, while the data folder is remembered once it is known to exist.
 */
#include "services/device/Device.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <optional>

#include "engine/core/Log.h"

namespace kravix {
namespace {

// The process-wide device settings, as the platform would hold them.
struct DeviceSettings {
    std::string language;
    std::filesystem::path dataPath;
    // The folder last found or created, so that saves do not look it up again and again.
    std::filesystem::path checkedPath;
};

DeviceSettings& Settings() {
    static DeviceSettings settings;
    return settings;
}

std::string Environment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which plain
// char may give for bytes above 0x7F.
std::string Lower(std::string_view text) {
    std::string s(text);
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// HOME wins; the password database is asked when it is unset or empty. sysconf may return -1 for
// "no fixed limit", and then 16384 bytes are used.
std::filesystem::path HomeFolder() {
    std::string home = Environment("HOME");
    if (!home.empty()) return home;
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // A return of 0 with found still null means the user has no entry. pw_dir points into buffer,
    // so it is copied into the returned path before buffer goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return {};
}

// A value option: "--name VALUE" or "--name=VALUE".
std::optional<std::string> OptionValue(std::span<const std::string> args, size_t& i,
                                       std::string_view name, bool& missing) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            missing = true;
            return std::nullopt;
        }
        // Moves the caller's index onto the value, so that its loop does not take the value for
        // another argument.
        return args[++i];
    }
    // The size test keeps the index in range, and the '=' test keeps longer names apart:
    // "--lang=ru" gives "ru" for "--lang", but "--language" does not match.
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=')
        return arg.substr(name.size() + 1);
    return std::nullopt;
}

}  // namespace

void SetDeviceLanguage(std::string_view language) {
    Settings().language = Lower(language);
}

// Reads letters up to the first other character, so "pt_BR.UTF-8" stops at the underscore and
// gives "pt".
std::string LanguageOfLocale(std::string_view locale) {
    size_t end = 0;
    while (end < locale.size() && std::isalpha(static_cast<unsigned char>(locale[end])))
        ++end;
    std::string language = Lower(locale.substr(0, end));
    if (language == "c" || language == "posix") return {};
    return language;
}

std::string DeviceLanguage() {
    if (!Settings().language.empty()) return Settings().language;
    std::string setting = Environment("KRAVIX_LANGUAGE");
    if (!setting.empty()) return Lower(setting);
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = Environment(name);
        if (value.empty()) continue;
        // The first variable that is set decides, as for the C library.
        return LanguageOfLocale(value);
    }
    return {};
}

bool IsRussianSpeaking(std::string_view language) {
    return language == "ru" || language == "uk" || language == "be";
}

Culture DeviceCulture() {
    return IsRussianSpeaking(DeviceLanguage()) ? Culture::Russian : Culture::English;
}

void SetPersistentDataPath(const std::filesystem::path& folder) {
    if (folder.empty()) {
        Settings().dataPath.clear();
        return;
    }
    std::error_code ec;
    auto absolute = std::filesystem::absolute(folder, ec);
    Settings().dataPath = ec ? folder : absolute;
}

std::filesystem::path DefaultDataPath() {
    std::filesystem::path xdg = Environment("XDG_DATA_HOME");
    if (xdg.is_absolute()) return xdg / "kravix";
    return HomeFolder() / ".local" / "share" / "kravix";
}

std::filesystem::path ChosenDataPath() {
    return Settings().dataPath.empty() ? DefaultDataPath() : Settings().dataPath;
}

std::filesystem::path PersistentDataPath() {
    std::filesystem::path folder = ChosenDataPath();
    if (folder == Settings().checkedPath) return folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        // checkedPath stays unset on failure, so the next call tries again. The caller still gets
        // the path.
        if (ec) {
            Log::Warning("cannot create data folder " + folder.string() + ": " + ec.message());
            return folder;
        }
    }
    Settings().checkedPath = folder;
    return folder;
}

bool ApplyDeviceArgs(std::span<const std::string> args, std::vector<std::string>& rest,
                     std::string& error) {
    rest.clear();
    for (size_t i = 0; i < args.size(); ++i) {
        bool missing = false;
        if (auto dir = OptionValue(args, i, "--data-dir", missing)) {
            // An empty path would clear the setting instead of choosing a folder, so "--data-dir="
            // is an error.
            if (dir->empty()) {
                error = "--data-dir needs a folder";
                return false;
            }
            SetPersistentDataPath(*dir);
            continue;
        }
        if (auto lang = OptionValue(args, i, "--lang", missing)) {
            SetDeviceLanguage(*lang);
            continue;
        }
        if (missing) {
            error = args[i] + " needs a value";
            return false;
        }
        rest.push_back(args[i]);
    }
    return true;
}

}  // namespace kravix
