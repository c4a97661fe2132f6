/*
 * Checks the XML wrapper over pugixml: finding children and attributes, reading text, reporting
 * errors, and accounting for the memory a parsed document takes. Most tests parse a short sprite
 * atlas and query nodes from its root. The last one builds a text big enough to be charged and
 * follows the account's balance through parse, change of owner, release and refusal.
 */
#include <gtest/gtest.h>

#include "runtime/Exception.h"
#include "runtime/ModMemory.h"
#include "runtime/Xml.h"

#include <memory>

using rt::Xml;

namespace {

// The irregular parts are what the tests look for: the second SubTexture alone has frameX, the
// third has no width, Other sits between the frames, and Note mixes CDATA with an entity.
const char* kAtlas = R"(<?xml version="1.0" encoding="utf-8"?>
<TextureAtlas imagePath="bf.png">
  <!-- frames in file order -->
  <SubTexture name="idle0001" x="0" y="0" width="10" height="12"/>
  <Other name="skip"/>
  <SubTexture name="idle0002" x="10" y="0" width="10" height="12" frameX="-1"/>
  <SubTexture name="idle0003" x="20" y="0" height="12"/>
  <Note><![CDATA[a < b]]> and &amp; more</Note>
</TextureAtlas>)";

}  // namespace

TEST(Xml, ChildrenInDocumentOrderAndAttributes) {
    // Nodes are handles into the document, so doc has to stay alive for as long as any of them is
    // used.
    auto doc = Xml::parse(kAtlas);
    auto root = Xml::root(*doc);
    EXPECT_STREQ(root.name(), "TextureAtlas");
    // Three SubTexture elements, Other and Note make five; the comment in the text is not counted
    // as a child.
    EXPECT_EQ(Xml::children(root).size(), 5u);
    auto subs = Xml::children(root, "SubTexture");
    ASSERT_EQ(subs.size(), 3u);
    std::vector<std::string> names;
    for (auto n : subs) names.push_back(Xml::requireAttribute(n, "name"));
    EXPECT_EQ(names, (std::vector<std::string>{"idle0001", "idle0002", "idle0003"}));

    EXPECT_TRUE(Xml::hasAttribute(subs[1], "frameX"));
    EXPECT_FALSE(Xml::hasAttribute(subs[0], "frameX"));
    EXPECT_EQ(Xml::attribute(subs[1], "frameX"), "-1");
    EXPECT_EQ(Xml::attribute(subs[0], "frameX"), std::nullopt);
    EXPECT_EQ(Xml::attribute(root, "imagePath"), "bf.png");
    EXPECT_EQ(Xml::innerText(Xml::firstChild(root, "Note")), "a < b and & more");
    EXPECT_FALSE(Xml::firstChild(root, "Nothing"));
}

TEST(Xml, MissingAttributeMessage) {
    auto doc = Xml::parse(kAtlas);
    auto third = Xml::children(Xml::root(*doc), "SubTexture")[2];
    try {
        Xml::requireAttribute(third, "width");
        FAIL() << "no error";
    } catch (const rt::Exception& e) {
        EXPECT_STREQ(e.what(), "SubTexture is missing attribute width");
    }
}

TEST(Xml, ParseErrorsGiveDescriptionAndPlace) {
    struct Case {
        const char* text;
        const char* part;
    };
    const Case cases[] = {
        {"<a>\n  <b></a>", "line 2"},
        {"<a x=\"1></a>", "offset"},
        {"<a><b></b>", "offset"},
        {"", "No document element found"},
    };
    for (auto& c : cases) {
        try {
            Xml::parse(c.text);
            ADD_FAILURE() << "parsed: " << c.text;
        } catch (const rt::Exception& e) {
            std::string msg = e.what();
            // rfind with position 0 can match only at the very start, so this is a prefix test.
            EXPECT_EQ(msg.rfind("XML parse error at offset ", 0), 0u) << msg;
            EXPECT_NE(msg.find(c.part), std::string::npos) << msg;
        }
    }
}

TEST(Xml, EntitiesDeclaredInTheDocumentAreNotExpanded) {
    // A "billion laughs" document must not grow; pugixml keeps DTD entities unexpanded.
    const char* text = R"(<?xml version="1.0"?>
<!DOCTYPE lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;">]>
<r>&lol2;</r>)";
    auto doc = Xml::parse(text);
    // Expanded, lol2 would be eight times "lol", 24 characters; left as written, &lol2; is six.
    // The bound of 16 tells the two apart.
    EXPECT_LT(Xml::innerText(Xml::root(*doc)).size(), 16u);
}

// A document is charged to the account of mods' data from the start of its parse for as long as
// it lives (shared or not); past the account the parse is refused naming it. Small texts are never
// charged.
TEST(Xml, ADocumentIsChargedToTheModAccountWhileItLives) {
    std::string big = "<TextureAtlas>";
    size_t frames = 0;
    // Adds whole elements until the text reaches the size from which documents are charged. frames
    // counts them for the check on the parsed tree.
    for (; big.size() < Xml::kChargedFromBytes; ++frames)
        big += R"(<SubTexture name="idle0000" x="0" y="0" width="40" height="40"/>)";
    big += "</TextureAtlas>";
    const int64_t tree = Xml::treeBytes(big);
    EXPECT_GT(tree, int64_t(big.size()) * 5);
    // Other data may already be on the account, so the checks below are all relative to this
    // balance.
    const int64_t base = rt::ModMemory::used();
    {
        // Leaves room for exactly this tree: the parse succeeds at the limit, and with one byte
        // less, further down, it is refused.
        rt::ModMemory::LimitScope limit(base + tree);
        Xml::Document doc = Xml::parse(big, "mods/images/a.xml");
        EXPECT_EQ(rt::ModMemory::used(), base + tree);
        // Passing ownership to a shared pointer must neither drop the charge nor add a second one;
        // it is given back when the last owner lets go.
        std::shared_ptr<pugi::xml_document> shared(std::move(doc));
        EXPECT_EQ(rt::ModMemory::used(), base + tree);
        EXPECT_EQ(Xml::children(Xml::root(*shared), "SubTexture").size(), frames);
        shared.reset();
        EXPECT_EQ(rt::ModMemory::used(), base);
    }
    {
        rt::ModMemory::LimitScope limit(base + tree - 1);
        try {
            Xml::parse(big, "mods/images/a.xml");
            ADD_FAILURE() << "not refused";
        } catch (const rt::ModMemory::Refused& e) {
            EXPECT_EQ(std::string(e.what()), "XML document mods/images/a.xml (" + std::to_string(big.size()) +
                                                 " bytes) refused: mods' data would hold more than " +
                                                 rt::ModMemory::describe(base + tree - 1));
        }
        // A refused parse leaves nothing behind on the account.
        EXPECT_EQ(rt::ModMemory::used(), base);
        // A small text still reads on a full account.
        rt::ModMemory::LimitScope full(base);
        EXPECT_TRUE(Xml::root(*Xml::parse(kAtlas)));
    }
}
