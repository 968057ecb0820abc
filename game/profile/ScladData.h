#pragma once
// The inventory handle the menus use while they work on one category of owned items.
#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/Culture.h"

namespace kravix {

struct ScladData {
    pugi::xml_document weaponData;  // the weapon or skin document of WeapLoad
    pugi::xml_document kamoData;    // the camouflage document of loadKamo
    std::string clName;             // file name of weaponData, without ".xml"
    std::string kName;              // file name of kamoData, without ".xml"

    // Loads the weapon or skin file cl, removes expired time-limited items (resetting the
    // loadouts that wore them) and saves what changed. o is the id the owning class has
    // equipped from the file, -1 for "pist" and "knife". False when the file cannot be read or
    // its root is not named cl; weaponData and clName then stay as they were.
    bool WeapLoad(std::string_view cl, int32_t o);
    // Loads the camouflage file path; false when it cannot be read or its root is not path.
    bool loadKamo(std::string_view path);
    // Save the documents under their names; false when nothing is loaded or the write fails.
    bool saverWeap() const;
    bool saverKamo() const;
};

// The expiry of a time-limited item: the text in the device culture, or in the other culture
// for files written before the device language changed.
std::optional<DateTime> ParseItemDay(std::string_view text);

}  // namespace kravix
