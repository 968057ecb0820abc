/*
 * Reads the chance that an ad request fills from KRAVIX_ADS and puts it over the default settings.
 * An unset or empty variable keeps the defaults without a warning.
 */
#include "services/ads/AdSettings.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"

namespace kravix {

std::optional<double> ParseAdFill(std::string_view text) {
    if (text == "always") return 1.0;
    if (text == "never") return 0.0;
    double value = 0.0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up, so "0.5x" fails although 0.5 was read. "nan" and "inf" do
    // parse as numbers, so they are turned away by the finite check.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0.0 ||
        value > 1.0)
        return std::nullopt;
    return value;
}

AdSettings AdSettingsFromEnvironment() {
    AdSettings settings;
    const char* env = std::getenv("KRAVIX_ADS");
    if (!env || !*env) return settings;
    if (auto fill = ParseAdFill(env))
        settings.fillProbability = *fill;
    else
        Log::Warning(std::string("KRAVIX_ADS must be always, never or a number from 0 to 1, not ") +
                     env);
    return settings;
}

}  // namespace kravix
