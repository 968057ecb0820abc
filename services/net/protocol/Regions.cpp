/*
 * Looks a code up by exact, case-sensitive match, so "EU" is not found.
 */
#include "services/net/protocol/Regions.h"

#include <algorithm>

namespace kravix::net {

bool IsRegionCode(std::string_view code) {
    return std::find(kRegionCodes.begin(), kRegionCodes.end(), code) != kRegionCodes.end();
}

}  // namespace kravix::net
