#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Console/Host/Host.h"
#include "DiscTest.h"
#include "Library/Debug/Debug.h"
#include "Library/File/MemFile.h"
#include "Library/Xml/XmlNode.h"
#include "Library/Xml/XmlParser.h"

namespace {

MemFile* TextFile(const std::string& text) {
    MemFile* file = MemFile::CreateOwned(static_cast<unsigned int>(text.size()), 1);
    file->Write(text.data(), static_cast<unsigned int>(text.size()));
    file->Seek(0, 0);
    return file;
}

std::string Repeat(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) {
        result += text;
    }
    return result;
}

class XmlParserTest : public DiscTest {
protected:
    // Parses the text as a whole file; the tree is freed with the test.
    XmlNode* Parse(const std::string& text) {
        XmlParser parser;
        XmlNode* root = parser.ParseFile(TextFile(text), true);
        trees.emplace_back(root);
        return root;
    }

    static int Errors() { return Debug::Instance()->errorCount; }
    static int Warnings() { return Debug::Instance()->warningCount; }

    std::vector<std::unique_ptr<XmlNode>> trees;
};

std::string AttributeList(const XmlNode* node) {
    std::string list;
    for (const XmlAttribute* attribute : node->attributes) {
        list += "(" + std::string(attribute->name.CStr()) + "=" + attribute->value.CStr() + ")";
    }
    return list;
}

}  // namespace

TEST_F(XmlParserTest, BuildsElementsAttributesAndTextInDocumentOrder) {
    const XmlNode* root = Parse(
        "<Root>\n"
        "  <A x=\"1\" y='two words' z = 3>hello <B/>world</A>\n"
        "  <C/>\n"
        "</Root>\n");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->nodeName, "Root");
    ASSERT_EQ(root->nodes.size(), 2u);
    const XmlNode* a = root->nodes[0];
    EXPECT_STREQ(a->nodeName, "A");
    EXPECT_EQ(AttributeList(a), "(x=1)(y=two words)(z=3)");
    EXPECT_STREQ(a->value, "hello world");
    ASSERT_EQ(a->nodes.size(), 1u);
    EXPECT_STREQ(a->nodes[0]->nodeName, "B");
    EXPECT_STREQ(root->nodes[1]->nodeName, "C");
    // White space between the tags is text of the element.
    EXPECT_STREQ(root->value, "\n  \n  \n");
    EXPECT_EQ(Errors(), 0);
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(XmlParserTest, LookupsAreExactAndFindTheFirstOfAName) {
    const XmlNode* root = Parse("<R n=\"5\" f=\"2.5\" b=\"TRUE\" n=\"6\"><K id=\"1\"/><K id=\"2\"/><k id=\"3\"/></R>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetAttributeValueInt("n", -1), 5);
    EXPECT_EQ(root->GetAttributeValueInt("N", -1), -1);
    EXPECT_FLOAT_EQ(root->GetAttributeValueFloat("f", 0.0f), 2.5f);
    EXPECT_TRUE(root->GetAttributeValueBool("b", false));
    EXPECT_STREQ(root->GetAttributeValue("missing", "fallback"), "fallback");
    EXPECT_TRUE(root->HasAttribute("f"));
    EXPECT_FALSE(root->HasAttribute("F"));
    ASSERT_NE(root->GetChild("K"), nullptr);
    EXPECT_EQ(root->GetChild("K")->GetAttributeValueInt("id", 0), 1);
    EXPECT_EQ(root->GetChild("k")->GetAttributeValueInt("id", 0), 3);
    EXPECT_FALSE(root->HasChild("X"));
    EXPECT_TRUE(root->HasName("R"));
    EXPECT_FALSE(root->HasName("r"));
}

TEST_F(XmlParserTest, CommentsBetweenTagsAndBothQuoteStyles) {
    const XmlNode* root = Parse(
        "<Wii>\n"
        "  <!-- <GameState name=\"Hidden\"/> and 'quotes' - even -- dashes -->\n"
        "  <GameState name='Start' label=\"two words\"/>\n"
        "</Wii>");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->nodes.size(), 1u);
    EXPECT_EQ(AttributeList(root->nodes[0]), "(name=Start)(label=two words)");
}

TEST_F(XmlParserTest, KeptQuirksOfTheFileFormat) {
    struct Case {
        const char* document;
        const char* attributes;  // of the returned element
        const char* value;
    };
    const Case cases[] = {
        // Square brackets in attribute values stand for angle brackets.
        {"<a v=\"[b]x[/b]\"/>", "(v=<b>x</b>)", ""},
        // Quoted text keeps what is inside the quotes literally.
        {"<a v=\"x>y/>z\"/>", "(v=x>y/>z)", ""},
        // The white space on both sides of a comment stays.
        {"<t>one <!-- c --> two</t>", "", "one  two"},
        // Quotes in text are dropped; "=", ">" and "/>" outside tags add nothing.
        {"<t>say \"hi there\" = / > </t>", "", "say hi there  /  "},
        // A missing "=" is not noticed: the next tokens are taken as they come.
        {"<r a \"x\" b=\"1\"/> ></r>", "(a=b)(=)", ""},
        // No entities: references stay as written.
        {"<t v=\"&lt;\">&amp;</t>", "(v=&lt;)", "&amp;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const XmlNode* root = Parse(c.document);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(AttributeList(root), c.attributes);
        EXPECT_STREQ(root->value, c.value);
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(XmlParserTest, OnlyTheLastTopLevelElementIsTheDocument) {
    const XmlNode* root = Parse("<First><X/></First>\n<Second><Y/></Second>");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->nodeName, "Second");
    ASSERT_EQ(root->nodes.size(), 1u);
    EXPECT_STREQ(root->nodes[0]->nodeName, "Y");
}

TEST_F(XmlParserTest, AnXmlDeclarationSwallowsTheRootElement) {
    const XmlNode* root = Parse("<?xml version=\"1.0\"?>\n<Root><A/></Root>");
    // The declaration is read as an element whose tag runs on to the end.
    EXPECT_EQ(root, nullptr);
    EXPECT_GT(Errors(), 0);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
}

TEST_F(XmlParserTest, AClosingTagThatDiffersInCaseIsFatal) {
    EXPECT_EQ(Parse("<Root><A></a></Root>"), nullptr);
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_FATAL);
    EXPECT_NE(HostGetFatalText().find("opening/closing tags don't match (A, a)"), std::string::npos);
}

TEST_F(XmlParserTest, AFileEndingInsideTheLastClosingTagStillGivesItsElement) {
    const XmlNode* root = Parse("<Root><A/></Root");
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->nodeName, "Root");
    EXPECT_EQ(root->nodes.size(), 1u);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(XmlParserTest, LongTokensAreCutAndReportedOnce) {
    const std::string longValue(300, 'v');
    const std::string longText(200, 't');
    const XmlNode* root = Parse("<a long=\"" + longValue + "\" short=\"s\">" + longText + "</a>");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetAttributeValue("long", "").Length(), XmlParser::TOKEN_SIZE - 1);
    EXPECT_STREQ(root->GetAttributeValue("short", ""), "s");
    EXPECT_EQ(root->value.Length(), XmlParser::TOKEN_SIZE - 1);
    EXPECT_EQ(Warnings(), 1);
    EXPECT_NE(Reports().find("cut"), std::string::npos);
}

TEST_F(XmlParserTest, NestingUpToTheLimitIsRead) {
    const int depth = XmlParser::MAX_DEPTH;
    const XmlNode* node = Parse(Repeat("<a>", depth) + Repeat("</a>", depth));
    int levels = 0;
    for (; node; node = node->nodes.empty() ? nullptr : node->nodes[0]) {
        ++levels;
    }
    EXPECT_EQ(levels, depth);
    EXPECT_EQ(Errors(), 0);
}

TEST_F(XmlParserTest, DocumentsThatCannotBeATreeAreRefused) {
    const int tooDeep = XmlParser::MAX_DEPTH + 1;
    const std::string documents[] = {
        "<Root x=",                                           // ends inside a tag
        "<Root x=\"1",                                        // ends inside a quoted value
        "<Root x=\"1\"",                                      // ends before the tag's end
        "<",                                                  // ends at the start of a tag
        "<Root><A x='1'",                                     // ends inside a tag of an inner element
        "</Root>",                                            // closes what was never opened
        "<A/></A>",                                           // the same after an element
        Repeat("<a>", tooDeep) + Repeat("</a>", tooDeep),  // nested too deeply
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        const int errors = Errors();
        EXPECT_EQ(Parse(document), nullptr);
        EXPECT_EQ(Errors(), errors + 1);
        EXPECT_NE(Reports().find("document refused"), std::string::npos);
    }
    EXPECT_EQ(HostGetEnding(), HOST_ENDING_NONE);
}

TEST_F(XmlParserTest, ADocumentCutBeforeItsRootClosesKeepsWhatWasRead) {
    struct Case {
        const char* document;
        const char* open;      // the element the file ended in
        size_t children;       // of the root
        const char* lastText;  // the value of the root's last child, or of the root
    };
    const Case cases[] = {
        {"<Root><A>one</A><B>two", "B", 2, "two"},
        {"<Root><A/>", "Root", 1, ""},
        {"<Root><A><B>deep", "B", 1, ""},
        {"<Root>text", "Root", 0, "text"},
        {"<Root><A/><!-- never closed </Root>", "Root", 1, ""},  // a comment runs to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        const int errors = Errors();
        const XmlNode* root = Parse(c.document);
        ASSERT_NE(root, nullptr);
        EXPECT_STREQ(root->nodeName.CStr(), "Root");
        ASSERT_EQ(root->nodes.size(), c.children);
        const XmlNode* last = c.children ? root->nodes.back() : root;
        if (c.children) {
            EXPECT_STREQ(last->value.CStr(), c.lastText);
        } else {
            EXPECT_STREQ(root->value.CStr(), c.lastText);
        }
        // One error line, naming the element the file ended in.
        EXPECT_EQ(Errors(), errors + 1);
        const std::string reports = Reports();
        EXPECT_NE(reports.find(std::string("ends inside the element ") + c.open + ";"), std::string::npos);
        EXPECT_EQ(reports.find("***ERROR"), reports.rfind("***ERROR"));
    }
    // The attributes of what was read are there too.
    const XmlNode* root = Parse("<Root><GameState name=\"Menu\" a=\"1\"/><Common");
    EXPECT_EQ(root, nullptr);  // ends inside a tag: refused as before
    root = Parse("<Root><GameState name=\"Menu\" a=\"1\"/>");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(root->GetChild("GameState"), nullptr);
    EXPECT_EQ(root->GetChild("GameState")->GetAttributeValueInt("a", 0), 1);
}

TEST_F(XmlParserTest, DocumentsWithoutAnElementGiveNull) {
    const char* const documents[] = {"", "   \n", "just text", "<!-- only a comment -->", "<!-- unterminated"};
    for (const char* document : documents) {
        SCOPED_TRACE(document);
        EXPECT_EQ(Parse(document), nullptr);
        EXPECT_NE(Reports().find("no element"), std::string::npos);
    }
    EXPECT_EQ(Errors(), 0);
}

TEST_F(XmlParserTest, GarbageNeverOverrunsOrHangs) {
    const char alphabet[] = "<>/=\"' !-ab\n\t[]?\x80\xff";
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (int round = 0; round < 300; ++round) {
        std::string document;
        const int length = static_cast<int>(next() % 400);
        for (int i = 0; i < length; ++i) {
            document += alphabet[next() % (sizeof(alphabet) - 1)];
        }
        const int errors = Errors();
        const int warnings = Warnings();
        XmlParser parser;
        std::unique_ptr<XmlNode> root(parser.ParseFile(TextFile(document), true));
        // A tree comes back from a document that gave no error, or that ended
        // inside an element; null only with a report.
        const std::string reports = Reports();
        if (root && Errors() != errors) {
            EXPECT_EQ(Errors(), errors + 1) << document;
            EXPECT_NE(reports.find("the elements read so far are kept"), std::string::npos) << document;
        } else if (!root) {
            EXPECT_GT(Errors() + Warnings(), errors + warnings) << document;
        }
    }
}

TEST_F(XmlParserTest, ReadsFilesThroughTheFileSystem) {
    disc.Write("common/test.xml", "<Root><Child name=\"x\"/></Root>");
    XmlParser parser;
    std::unique_ptr<XmlNode> root(parser.ParseFile("common/test.xml"));
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetChild("Child")->GetAttributeValue("name", ""), "x");

    // The parser can be used again; a missing file gives null quietly.
    std::unique_ptr<XmlNode> missing(parser.ParseFile("common/missing.xml"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_EQ(Errors(), 0);
}
