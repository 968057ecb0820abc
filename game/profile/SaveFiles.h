#pragma once
// Names of the save files in the persistent data folder.
#include <string_view>

namespace kravix {

inline constexpr std::string_view kProfileFile = "data.kravix";
inline constexpr std::string_view kSettingsFile = "settings.kravix";
inline constexpr std::string_view kLoadoutFiles[] = {"set1.kravix", "set2.kravix", "set3.kravix",
                                                     "set4.kravix"};
// XML files are named without ".xml"; saveXmlFile and loadXmlFile add it.
inline constexpr std::string_view kBoxesFile = "kravix";
inline constexpr std::string_view kStatsFile = "stats";

// The weapon categories in the order every loop over them uses; the first four are also the
// names of classes 1 to 4.
inline constexpr std::string_view kCategories[] = {"sht", "med", "eng", "snip", "pist", "knife"};
inline constexpr std::string_view kClassNames[] = {"sht", "med", "eng", "snip"};

}  // namespace kravix
