#pragma once
// XML documents as the save files hold them: indented text without a declaration.
#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace kravix {

// The document's text, indented by two spaces, without an XML declaration.
std::string XmlToText(const pugi::xml_document& doc);
// Parses text into doc; false (doc left empty) for empty or malformed text or a text that does
// not hold exactly one root element.
bool XmlFromText(std::string_view text, pugi::xml_document& doc);

}  // namespace kravix
