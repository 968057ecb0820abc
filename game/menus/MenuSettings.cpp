/*
 * Picks the address asked for the newest version and judges the answer. An override kept in one
 * function-local static wins over the environment, which wins over the build's macro; the body
 * that comes back is read as a strict integer and compared with the application's version.
 */
#include "game/menus/MenuSettings.h"

#include <charconv>
#include <cstdlib>

namespace kravix {
namespace {

struct UrlSetting {
    // Kept apart from the text, so that an empty override still counts as one and hides the
    // environment.
    bool set = false;
    std::string url;
};

UrlSetting& Setting() {
    static UrlSetting s;
    return s;
}

std::string_view Trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

}  // namespace

void SetVersionUrl(std::string_view url) {
    Setting() = {true, std::string(url)};
}

void ClearVersionUrl() {
    Setting() = {};
}

std::string VersionUrl() {
    if (Setting().set) return Setting().url;
    if (const char* env = std::getenv("KRAVIX_VERSION_URL")) return env;
    return KRAVIX_VERSION_URL;
}

std::optional<int64_t> ParseVersionAnswer(std::string_view body) {
    body = Trim(body);
    // Eighteen digits fit an int64_t, so no accepted length can overflow the parse.
    if (body.empty() || body.size() > 18) return std::nullopt;
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec != std::errc() || end != body.data() + body.size()) return std::nullopt;
    return value;
}

bool NeedsUpdate(std::string_view version, int64_t answer) {
    double v = 0.0;
    const auto [end, ec] = std::from_chars(version.data(), version.data() + version.size(), v);
    // The whole text must be a number: "1.5b" stops early and asks for no update.
    if (ec != std::errc() || end != version.data() + version.size()) return false;
    // Version codes are tenths: "1.5" is 15.
    return v * 10.0 < static_cast<double>(answer);
}

}  // namespace kravix
