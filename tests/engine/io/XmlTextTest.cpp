/*
 * Checks that XML is written with two-space indents and no declaration, reads back unchanged, and
 * is refused unless it is well formed with exactly one root element.
 */
#include "engine/io/XmlText.h"

#include <gtest/gtest.h>

namespace kravix {
namespace {

TEST(XmlText, WritesIndentedWithoutDeclaration) {
    pugi::xml_document doc;
    auto item = doc.append_child("pist").append_child("item");
    item.append_attribute("id").set_value(3);
    item.append_child("weapon").text().set("12");
    item.append_child("count").text().set("t");
    EXPECT_EQ(XmlToText(doc),
              "<pist>\n  <item id=\"3\">\n    <weapon>12</weapon>\n    <count>t</count>\n"
              "  </item>\n</pist>\n");
}

TEST(XmlText, RoundTripsText) {
    pugi::xml_document doc;
    ASSERT_TRUE(XmlFromText("<a><b id=\"Волк &amp; co\">1</b></a>", doc));
    pugi::xml_document again;
    ASSERT_TRUE(XmlFromText(XmlToText(doc), again));
    // The value holds a bare &, so the writer must escape it again or the second parse would not
    // give the same text.
    EXPECT_STREQ(again.child("a").child("b").attribute("id").value(), "Волк & co");
    EXPECT_STREQ(again.child("a").child("b").text().get(), "1");
}

TEST(XmlText, RefusesEmptyMalformedOrRootless) {
    pugi::xml_document doc;
    EXPECT_FALSE(XmlFromText("", doc));
    EXPECT_FALSE(XmlFromText("<a><b></a>", doc));
    // A failed parse must not leave the half-read a element behind in the document.
    EXPECT_FALSE(doc.document_element());
    EXPECT_FALSE(XmlFromText("just text", doc));
    EXPECT_FALSE(XmlFromText("<a/><b/>", doc));
    EXPECT_FALSE(XmlFromText("<!-- only a comment -->", doc));
    // A declaration is accepted on reading, and a document that saw failed parses can be used
    // again.
    EXPECT_TRUE(XmlFromText("<?xml version=\"1.0\"?>\n<a/>", doc));
    EXPECT_STREQ(doc.document_element().name(), "a");
}

}  // namespace
}  // namespace kravix
