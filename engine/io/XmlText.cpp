/*
 * Turns pugixml documents into UTF-8 text and back, emptying the document when a text is refused
 * so that no partial tree remains.
 */
#include "engine/io/XmlText.h"

namespace kravix {

std::string XmlToText(const pugi::xml_document& doc) {
    struct Writer : pugi::xml_writer {
        std::string text;
        void write(const void* data, size_t size) override {
            text.append(static_cast<const char*>(data), size);
        }
    } writer;
    doc.save(writer, "  ", pugi::format_indent | pugi::format_no_declaration, pugi::encoding_utf8);
    // A member of a local object is not moved implicitly, hence the explicit move.
    return std::move(writer.text);
}

bool XmlFromText(std::string_view text, pugi::xml_document& doc) {
    doc.reset();
    if (text.empty()) return false;
    auto result =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    // pugixml itself accepts several top-level elements: "<a/><b/>" parses, counts 2 and is
    // refused here.
    size_t roots = 0;
    for (auto child : doc.children())
        if (child.type() == pugi::node_element) ++roots;
    if (!result || roots != 1) {
        doc.reset();
        return false;
    }
    return true;
}

}  // namespace kravix
