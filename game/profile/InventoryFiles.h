#pragma once
// New owned-item documents, as the first start writes them.
#include <pugixml.hpp>

#include <string_view>

namespace kravix {

// A weapon file named after its category with the starting weapon: id 0, weapon 0, count 0,
// kamo1..kamo4 0.
void NewWeaponDocument(pugi::xml_document& doc, std::string_view category);
// A skin file (root category + "Skins") with the starting skin: id 0, skin 0, count 0.
void NewSkinDocument(pugi::xml_document& doc, std::string_view category);
// An empty camouflage file, root category + "Kamo".
void NewKamoDocument(pugi::xml_document& doc, std::string_view category);
// An empty boxes file, root "boxes".
void NewBoxesDocument(pugi::xml_document& doc);

}  // namespace kravix
