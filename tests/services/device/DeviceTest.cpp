/*
 * Tests the device language, the culture derived from it, the folder for saved data, and the
 * command line arguments that set both. These read process-wide state: environment variables and
 * values set through SetDeviceLanguage and SetPersistentDataPath. Tests that change it therefore
 * hold a ScopedEnv, whose destructor puts things back even when an assertion ends the test early.
 * The language tests build up the order of precedence one source at a time.
 */
#include "services/device/Device.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <map>
#include <optional>

namespace kravix {
namespace {

namespace fs = std::filesystem;

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnv {
  public:
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_) {
            // An empty optional means the variable did not exist before, which is not the same as
            // an empty value.
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // Clears both settings whether or not the test used them, so the next test starts from the
        // defaults.
        SetDeviceLanguage("");
        SetPersistentDataPath({});
    }
    void Set(const std::string& name, std::optional<std::string> value) {
        // Only the first change of a name saves its value. LC_ALL is set three times in one test
        // below, and the original must survive that.
        if (!saved_.count(name)) {
            const char* old = getenv(name.c_str());
            // Copied into a string, because the pointer from getenv may not outlive the next
            // setenv.
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(Device, LanguageOfLocaleNames) {
    struct Case {
        const char* locale;
        const char* language;
    };
    // The language is the part before the underscore, dot or at sign, in lower case. The C and
    // POSIX locales name no language and give an empty string.
    for (auto c : {Case{"ru_RU.UTF-8", "ru"}, Case{"uk_UA", "uk"}, Case{"be_BY@latin", "be"},
                   Case{"en_US.UTF-8", "en"}, Case{"DE_de", "de"}, Case{"C", ""},
                   Case{"C.UTF-8", ""}, Case{"POSIX", ""}, Case{"", ""}})
        EXPECT_EQ(LanguageOfLocale(c.locale), c.language) << c.locale;
}

TEST(Device, LanguageComesFromSettingThenEnvironment) {
    ScopedEnv env;
    // Cleared first, so that the locale of the machine running the test cannot decide the result.
    env.Set("KRAVIX_LANGUAGE", std::nullopt);
    env.Set("LC_ALL", std::nullopt);
    env.Set("LC_MESSAGES", std::nullopt);
    env.Set("LANG", "uk_UA.UTF-8");
    EXPECT_EQ(DeviceLanguage(), "uk");
    EXPECT_EQ(DeviceCulture(), Culture::Russian);

    // LANG still says uk here, so LC_ALL has to win over it.
    env.Set("LC_ALL", "en_GB.UTF-8");
    EXPECT_EQ(DeviceLanguage(), "en");
    EXPECT_EQ(DeviceCulture(), Culture::English);

    // Wins over LC_ALL and is lowered to "ru".
    env.Set("KRAVIX_LANGUAGE", "RU");
    EXPECT_EQ(DeviceLanguage(), "ru");

    // A language set in code wins over every variable; one that is not Russian-speaking falls back
    // to the English culture.
    SetDeviceLanguage("de");
    EXPECT_EQ(DeviceLanguage(), "de");
    EXPECT_EQ(DeviceCulture(), Culture::English);

    SetDeviceLanguage("");
    env.Set("KRAVIX_LANGUAGE", std::nullopt);
    // LANG is still uk_UA, but LC_ALL decides alone: its "C" gives no language instead of passing
    // the question on.
    env.Set("LC_ALL", "C");
    EXPECT_EQ(DeviceLanguage(), "");
    EXPECT_EQ(DeviceCulture(), Culture::English);
}

TEST(Device, RussianSpeakingLanguages) {
    for (const char* lang : {"ru", "uk", "be"})
        EXPECT_TRUE(IsRussianSpeaking(lang)) << lang;
    // "rus" shows that the whole code is compared, not its first letters.
    for (const char* lang : {"en", "de", "", "kk", "rus"})
        EXPECT_FALSE(IsRussianSpeaking(lang)) << lang;
}

TEST(Device, DefaultDataFolderFollowsXdg) {
    ScopedEnv env;
    env.Set("XDG_DATA_HOME", "/srv/data");
    env.Set("HOME", "/home/player");
    EXPECT_EQ(DefaultDataPath(), fs::path("/srv/data/kravix"));
    // A relative XDG_DATA_HOME is not valid and is ignored.
    env.Set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(DefaultDataPath(), fs::path("/home/player/.local/share/kravix"));
    env.Set("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(DefaultDataPath(), fs::path("/home/player/.local/share/kravix"));
    EXPECT_EQ(ChosenDataPath(), DefaultDataPath());
}

TEST(Device, DataFolderSettingIsCreatedWhenMissing) {
    ScopedEnv env;
    std::string templ = (fs::temp_directory_path() / "kravix-device-XXXXXX").string();
    // mkdtemp writes the real name over the X letters in place, so root can be taken only after
    // it.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    fs::path root = templ;
    SetPersistentDataPath(root / "a" / "b");
    // Setting the folder creates nothing; asking for it creates the missing parents as well.
    EXPECT_FALSE(fs::exists(root / "a"));
    EXPECT_EQ(PersistentDataPath(), root / "a" / "b");
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));

    // A relative folder is pinned to the working folder of the moment it is given.
    fs::path cwd = fs::current_path();
    // The working folder is process-wide, so it is put back before the check, which also proves
    // the path was already resolved.
    fs::current_path(root);
    SetPersistentDataPath("rel");
    fs::current_path(cwd);
    EXPECT_EQ(PersistentDataPath(), root / "rel");
    fs::remove_all(root);
}

TEST(Device, ArgumentsSetFolderAndLanguage) {
    ScopedEnv env;
    std::vector<std::string> rest;
    std::string error;
    std::vector<std::string> args = {"--data-dir", "/tmp/kv", "show", "--lang=ru", "x"};
    ASSERT_TRUE(ApplyDeviceArgs(args, rest, error));
    // Arguments that are not its own come back in their order, and both "--name value" and
    // "--name=value" are understood.
    EXPECT_EQ(rest, (std::vector<std::string>{"show", "x"}));
    EXPECT_EQ(ChosenDataPath(), fs::path("/tmp/kv"));
    EXPECT_EQ(DeviceLanguage(), "ru");

    args = {"--data-dir=/tmp/other", "--lang", "en"};
    ASSERT_TRUE(ApplyDeviceArgs(args, rest, error));
    // The words left by the first call are gone, so each call starts rest afresh.
    EXPECT_TRUE(rest.empty());
    EXPECT_EQ(ChosenDataPath(), fs::path("/tmp/other"));
    EXPECT_EQ(DeviceLanguage(), "en");

    // A missing value and an empty one are both refused, with a message.
    for (auto bad : {std::vector<std::string>{"show", "--data-dir"},
                     std::vector<std::string>{"--data-dir="}, std::vector<std::string>{"--lang"}}) {
        error.clear();
        EXPECT_FALSE(ApplyDeviceArgs(bad, rest, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace kravix
