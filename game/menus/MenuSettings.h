#pragma once
// What the build sets for the menus: the product's links, the version endpoint and the
// application's version. Each has a CMake cache variable of the same name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kravix {

#ifndef KRAVIX_SITE_URL
#define KRAVIX_SITE_URL "https://kravix.example"
#endif
#ifndef KRAVIX_VK_URL
#define KRAVIX_VK_URL "https://vk.com/kravix"
#endif
#ifndef KRAVIX_MARKET_URL
#define KRAVIX_MARKET_URL "https://play.google.com/store/apps/details?id=com.kravix.game"
#endif
#ifndef KRAVIX_VERSION_URL
#define KRAVIX_VERSION_URL KRAVIX_SITE_URL "/version2.php"
#endif
#ifndef KRAVIX_APP_VERSION
#define KRAVIX_APP_VERSION "1.5"
#endif

inline constexpr std::string_view kSiteUrl = KRAVIX_SITE_URL;
inline constexpr std::string_view kVkUrl = KRAVIX_VK_URL;
inline constexpr std::string_view kMarketUrl = KRAVIX_MARKET_URL;
inline constexpr std::string_view kAppVersion = KRAVIX_APP_VERSION;

// The version endpoint in force: the command line's --version-url, else KRAVIX_VERSION_URL in
// the environment, else the build setting. An empty text switches the check off.
void SetVersionUrl(std::string_view url);
void ClearVersionUrl();
std::string VersionUrl();

// True when the endpoint's answer names a newer version than `version` ("1.5" and 16: newer).
// A version that is not a number never asks for an update.
bool NeedsUpdate(std::string_view version, int64_t answer);
// The decimal integer of a version answer (surrounding white space allowed); nullopt for any
// other body.
std::optional<int64_t> ParseVersionAnswer(std::string_view body);

}  // namespace kravix
