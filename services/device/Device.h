#pragma once
// What the game asks of the device: its language and the persistent data folder.
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/io/Culture.h"

namespace kravix {

// The language setting; it wins over the environment. An empty text clears it.
void SetDeviceLanguage(std::string_view language);
// The device language as a lower-case code ("ru", "en"): the setting, else KRAVIX_LANGUAGE,
// else the locale of LC_ALL, LC_MESSAGES or LANG; empty when none names a language.
std::string DeviceLanguage();
// The language code of a locale name: "ru_RU.UTF-8" gives "ru"; "C" and "POSIX" give "".
std::string LanguageOfLocale(std::string_view locale);
// Russian, Ukrainian and Belarusian devices get the Russian interface.
bool IsRussianSpeaking(std::string_view language);
// The culture whose date and number texts the device uses.
Culture DeviceCulture();

// The data folder setting (--data-dir); an empty path clears it. Relative paths are made
// absolute at once.
void SetPersistentDataPath(const std::filesystem::path& folder);
// $XDG_DATA_HOME/kravix when that is an absolute path, else ~/.local/share/kravix.
std::filesystem::path DefaultDataPath();
// The folder for save files: the setting, else the default. Nothing is created.
std::filesystem::path ChosenDataPath();
// ChosenDataPath, created when missing.
std::filesystem::path PersistentDataPath();

// Takes "--data-dir DIR", "--data-dir=DIR", "--lang CODE" and "--lang=CODE" out of args and
// applies them; the other arguments are left in rest. False with a message in error when an
// option lacks its value.
bool ApplyDeviceArgs(std::span<const std::string> args, std::vector<std::string>& rest,
                     std::string& error);

}  // namespace kravix
