/*
 * Fills a caller's pugixml document with the first content of an inventory file, in memory only.
 * NewRoot names the root, and the weapon and skin builders hang one item of zeros below it.
 */
#include "game/profile/InventoryFiles.h"

#include <string>

namespace kravix {
namespace {

pugi::xml_node NewRoot(pugi::xml_document& doc, const std::string& name) {
    // Clearing first keeps a reused document from ending up with two roots; node handles taken
    // from it earlier become invalid.
    doc.reset();
    return doc.append_child(name.c_str());
}

void AddText(pugi::xml_node parent, const char* name, const char* text) {
    parent.append_child(name).text().set(text);
}

}  // namespace

void NewWeaponDocument(pugi::xml_document& doc, std::string_view category) {
    auto item = NewRoot(doc, std::string(category)).append_child("item");
    item.append_attribute("id").set_value(0);
    AddText(item, "weapon", "0");
    AddText(item, "count", "0");
    for (const char* kamo : {"kamo1", "kamo2", "kamo3", "kamo4"})
        AddText(item, kamo, "0");
}

void NewSkinDocument(pugi::xml_document& doc, std::string_view category) {
    // Category "med" gives the root "medSkins", the name that CheckXml and LoadDocument compare
    // with the file name.
    auto item = NewRoot(doc, std::string(category) + "Skins").append_child("item");
    item.append_attribute("id").set_value(0);
    AddText(item, "skin", "0");
    AddText(item, "count", "0");
}

void NewKamoDocument(pugi::xml_document& doc, std::string_view category) {
    NewRoot(doc, std::string(category) + "Kamo");
}

void NewBoxesDocument(pugi::xml_document& doc) {
    NewRoot(doc, "boxes");
}

}  // namespace kravix
