#include "Services/Xml/XmlDoc.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using Xml::CXmlDoc;
using Xml::CXmlNode;

namespace {

std::u16string S(const wchar* text) {
    return text ? std::u16string(text) : u"(null)";
}

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

std::string Bytes(const TFArray<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The text a document writes, without its terminator.
std::string Text(const CXmlNode* node, uint32_t indentStep = 2, uint32_t perLine = 100, bool spaceBeforeSlash = false) {
    TFArray<uint8_t> bytes;
    node->WriteText(&bytes, indentStep, perLine, spaceBeforeSlash);
    EXPECT_GT(bytes.Count(), 0u);
    EXPECT_EQ(bytes.Count() ? bytes[bytes.Count() - 1] : 1, 0);
    return std::string(bytes.begin(), bytes.end() - 1);
}

// The file's bytes once they equal the expected ones (files are written in
// the background), or what it holds after five seconds.
std::string WrittenFile(const std::string& path, const std::string& expected) {
    std::string text;
    for (int i = 0; i < 500; ++i) {
        text = TestSupport::ReadFileText(path);
        if (text == expected)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return text;
}

class XmlDocTest : public testing::Test {
protected:
    void TearDown() override {
        for (CXmlNode* root : m_roots)
            XmlDestroy(root);
    }

    // Parses a copy of the bytes; the document is destroyed with the test.
    CXmlNode* Parse(const std::string& bytes) {
        std::vector<char> copy(bytes.begin(), bytes.end());
        CXmlNode* root = XmlParse(static_cast<uint32_t>(copy.size()), copy.data());
        if (root)
            m_roots.push_back(root);
        return root;
    }

    CXmlNode* Create() {
        m_roots.push_back(XmlCreate());
        return m_roots.back();
    }

    std::vector<CXmlNode*> m_roots;
    TestSupport::CLogLines m_log;
};

//============================================================================
// Text parsing
//============================================================================

TEST_F(XmlDocTest, TextParsesElementsAttributesValuesAndLines) {
    CXmlNode* root = Parse("junk before\r\n<?xml version=\"1.0\"?><?other stuff?>\r\n"
                           "< root a = \"1\" b='two' e=\"\">\r\n"
                           "  <Item n=\"x\"/>\r\n"
                           "  <!-- note -->\r\n"
                           "  <item>  text &amp; &LT;more&#xD;&#xa;  </item >\r\n"
                           "  <empty></empty>"
                           "  <spaced> </spaced>\r\n"
                           "</root>trailing");
    ASSERT_TRUE(root);
    EXPECT_EQ(S(root->GetName()), u"root");
    EXPECT_EQ(root->GetLine(), 3u);
    EXPECT_EQ(root->GetValue(), nullptr);
    ASSERT_EQ(root->GetAttributeCount(), 3u);
    const wchar* name;
    const wchar* value;
    root->GetAttribute(1, &name, &value);
    EXPECT_EQ(S(name), u"b");
    EXPECT_EQ(S(value), u"two");
    EXPECT_EQ(S(root->GetAttributeValue(u"a", nullptr)), u"1");
    EXPECT_EQ(S(root->GetAttributeValue(u"e", nullptr)), u"");
    EXPECT_EQ(S(root->GetAttributeValue(u"A", u"default")), u"default");

    ASSERT_EQ(root->GetChildCount(), 4u);
    EXPECT_EQ(root->GetChild(0)->GetLine(), 4u);
    EXPECT_EQ(S(root->GetChild(0)->GetAttributeValue(u"n", nullptr)), u"x");
    CXmlNode* item = root->GetChild(1);
    EXPECT_EQ(S(item->GetName()), u"item");
    EXPECT_EQ(item->GetLine(), 6u);
    EXPECT_EQ(S(item->GetValue()), u"  text & <more\r\n  ");
    EXPECT_EQ(root->GetChild(2)->GetValue(), nullptr);
    EXPECT_EQ(root->GetChild(3)->GetValue(), nullptr);
    EXPECT_EQ(m_log.Size(), 0u);
}

TEST_F(XmlDocTest, TextFailuresAreLoggedWithTheirLine) {
    struct Case {
        const char* text;
        const char* log;  // null: no line
    };
    const Case cases[] = {
        {"<a><b/>text</a>", "2:Xml: parse error line 1"},
        {"<a>text<b></b></a>", "2:Xml: parse error line 1"},
        {"<a>&#8364;</a>", "2:Xml: parse error line 1"},
        {"<a v='&euro;'/>", "2:Xml: parse error line 1"},
        {"<a>&amp</a>", "2:Xml: parse error line 1"},
        {"<a></b>", "2:Xml: parse error line 1"},
        {"<a></ab>", "2:Xml: parse error line 1"},
        {"<a v=\"open/>", "2:Xml: parse error line 1"},
        {"<a v \"x\"/>", "2:Xml: parse error line 1"},
        {"<a v=x/>", "2:Xml: parse error line 1"},
        {"<a>open", "2:Xml: parse error line 1"},
        {"<a><b>", "2:Xml: parse error line 1"},
        {"<a/ x>", "2:Xml: parse error line 1"},
        {"<a><!-- open </a>", "2:Xml: parse error line 1"},
        {"<a>\r\n\r\n<b>&bad;</b></a>", "2:Xml: parse error line 3"},
        {"<a>\n\n<b>&bad;</b></a>", "2:Xml: parse error line 1"},
        {"<a\r\nv\r\n=\r\n'x'\r\n>\r\n</b>", "2:Xml: parse error line 6"},
        // The parse stops where the fault is, not further on.
        {"<a v=x\r\n\r\n/>", "2:Xml: parse error line 1"},
        {"<a v='&bad;'\r\n\r\n/>", "2:Xml: parse error line 1"},
        {"<a><b/>text\r\n\r\n</a>", "2:Xml: parse error line 1"},
        {"<a><b>&bad;\r\n\r\n</b></a>", "2:Xml: parse error line 1"},
        {"<a>\r\n &bad;</a>", "2:Xml: parse error line 2"},
        {"<a>v</a v>", "2:Xml: parse error line 1"},
        {"", nullptr},
        {"no element at all", nullptr},
        {"<?foo?><a/>", nullptr},
        // The first instruction is named exactly "?xml" or "?xml-stylesheet".
        {"<?abc x?><a/>", nullptr},
        {"<?xmz x?><a/>", nullptr},
        {"<?xmlfoo x?><a/>", nullptr},
        {"<?xml-stylesheez x?><a/>", nullptr},
        {"<?xml-stylesheetx x?><a/>", nullptr},
        // An entity longer than any known one.
        {"<a>&abcdefghij;</a>", "2:Xml: parse error line 1"},
        {"<?xml version='1.0'", nullptr},
    };
    for (const Case& c : cases) {
        m_log.Clear();
        EXPECT_EQ(Parse(c.text), nullptr) << c.text;
        if (c.log) {
            EXPECT_EQ(m_log.Lines(), std::vector<std::string>{c.log}) << c.text;
        } else {
            EXPECT_EQ(m_log.Size(), 0u) << c.text;
        }
    }
}

TEST_F(XmlDocTest, TextAcceptsWhatTheGrammarAllows) {
    struct Case {
        const char* text;
        const char16_t* value;  // of the root's first child, or of the root without children
    };
    const Case cases[] = {
        {"<a>&AMP;&Apos;&QUOT;&gT;</a>", u"&'\">"},
        {"<a>1 < 2</a>", u"1 < 2"},
        {"<a>x<!--c--></a>", u"x<!--c-->"},
        {"<a><!--c--><b>v</b><!-- d --></a>", u"v"},
        {"<?XML-Stylesheet href='x'?><a>v</a>", u"v"},
        // Later instructions may end right behind their question mark.
        {"<?xml version='1.0'?><?pi?><a>v</a>", u"v"},
        {"<?xml version='1.0'?><??><a>v</a>", u"v"},
        {"<a v='say \"hi\"'/>", nullptr},
        {"<a>< b/ >< /a>", nullptr},
        {"<a>v</ a>", u"v"},
    };
    for (const Case& c : cases) {
        CXmlNode* root = Parse(c.text);
        ASSERT_TRUE(root) << c.text;
        const CXmlNode* node = root->GetChildCount() ? root->GetChild(0) : root;
        if (c.value) {
            EXPECT_EQ(S(node->GetValue()), c.value) << c.text;
        }
    }
    EXPECT_EQ(S(Parse("<a v='say \"hi\"'/>")->GetAttributeValue(u"v", nullptr)), u"say \"hi\"");
    EXPECT_EQ(m_log.Size(), 0u);
}

TEST_F(XmlDocTest, TextNestingIsLimited) {
    auto nested = [](uint32_t depth) {
        std::string text;
        for (uint32_t i = 0; i < depth; ++i)
            text += "<n>";
        for (uint32_t i = 0; i < depth; ++i)
            text += "</n>";
        return text;
    };
    CXmlNode* root = Parse(nested(Xml::XML_MAX_DEPTH));
    ASSERT_TRUE(root);
    uint32_t depth = 1;
    for (CXmlNode* node = root; node->GetChildCount(); node = node->GetChild(0))
        ++depth;
    EXPECT_EQ(depth, Xml::XML_MAX_DEPTH);
    EXPECT_EQ(Parse(nested(Xml::XML_MAX_DEPTH + 1)), nullptr);
    EXPECT_EQ(Parse(nested(100000)), nullptr);
    EXPECT_EQ(m_log.Size(), 2u);
}

TEST_F(XmlDocTest, TextEncodings) {
    // UTF-16 with its mark, in this machine's order.
    const std::u16string utf16 = u"\uFEFF<a v='\u20AC'>\u00E9t\u00E9</a>";
    std::string bytes(reinterpret_cast<const char*>(utf16.data()), utf16.size() * 2);
    CXmlNode* root = Parse(bytes);
    ASSERT_TRUE(root);
    EXPECT_EQ(S(root->GetAttributeValue(u"v", nullptr)), u"\u20AC");
    EXPECT_EQ(S(root->GetValue()), u"\u00E9t\u00E9");

    // The mark of the other order is taken too; the units stay as they are.
    bytes[0] = '\xFE';
    bytes[1] = '\xFF';
    root = Parse(bytes);
    ASSERT_TRUE(root);
    EXPECT_EQ(S(root->GetValue()), u"\u00E9t\u00E9");
    EXPECT_EQ(Parse(std::string("\xFF\xFE", 2)), nullptr);
    // Half a mark is no mark: its byte is dropped like any other from 0x80.
    for (const char* half : {"\xFF<a/>", "x\xFE<a/>", "\xFE<a/>", "x\xFF<a/>"}) {
        root = Parse(half);
        ASSERT_TRUE(root) << half;
        EXPECT_EQ(S(root->GetName()), u"a");
    }

    root = Parse("\xEF\xBB\xBF<a v='\xE2\x82\xAC'>\xC3\xA9t\xC3\xA9</a>");
    ASSERT_TRUE(root);
    EXPECT_EQ(S(root->GetAttributeValue(u"v", nullptr)), u"\u20AC");
    EXPECT_EQ(S(root->GetValue()), u"\u00E9t\u00E9");

    // Without a mark every byte from 0x80 up is dropped.
    root = Parse("<a v='\xE2\x82\xAC!'>\xC3\xA9t\xC3\xA9</a>");
    ASSERT_TRUE(root);
    EXPECT_EQ(S(root->GetAttributeValue(u"v", nullptr)), u"!");
    EXPECT_EQ(S(root->GetValue()), u"t");
}

//============================================================================
// The node interface
//============================================================================

TEST_F(XmlDocTest, ChildLookupsAndEdits) {
    CXmlNode* root = Parse("<r><Item i='0'/><other/><ITEM i='1'/><Item i='2'/></r>");
    ASSERT_TRUE(root);
    int32_t index = 7;
    EXPECT_EQ(root->FindChildIndex(u"ITEM", &index), root->GetChild(2));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(root->FindChildIndex(u"item", &index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(root->FindChild(u"item"), root->GetChild(0));
    EXPECT_EQ(root->FindChild(u"ITEM"), root->GetChild(0));
    EXPECT_EQ(root->CountChildren(u"item"), 3u);

    std::u16string found;
    uint32_t cursor = 0;
    while (CXmlNode* item = root->FindNextChild(u"Item", &cursor))
        found += S(item->GetAttributeValue(u"i", nullptr));
    EXPECT_EQ(found, u"02");
    EXPECT_EQ(cursor, 4u);

    CXmlNode* added = root->InsertChild(u"new", 1);
    added->SetValue(u"v");
    root->RemoveChild(u"ITEM");
    root->RemoveChild(u"missing");
    root->RemoveChildAt(0);
    EXPECT_EQ(Text(root, 0), "<r>\n<new>v</new>\n<other/>\n<Item i=\"2\"/>\n</r>\n");

    // Moving within the parent and into another node.
    root->MoveChild(2, root, 0);
    CXmlNode* other = root->GetChild(2);
    root->MoveChild(0, other, 0);
    EXPECT_EQ(Text(root, 1), "<r>\n <new>v</new>\n <other>\n  <Item i=\"2\"/>\n </other>\n</r>\n");
}

TEST_F(XmlDocTest, AttributeEdits) {
    CXmlNode* root = Create();
    EXPECT_EQ(S(root->GetName()), u"nil");
    root->SetAttribute(u"a", u"%d-%s", 5, u"x");
    root->SetAttribute(u"b", u"plain");
    root->SetAttribute(u"a", u"%u", 7u);
    root->SetAttribute(u"c", u"%s", u"third");
    EXPECT_EQ(root->GetAttributeCount(), 3u);
    EXPECT_EQ(S(root->GetAttributeValue(u"a", nullptr)), u"7");
    root->RemoveAttribute(u"A");
    root->RemoveAttribute(u"a");
    EXPECT_EQ(Text(root), "<nil b=\"plain\" c=\"third\"/>\n");

    // A formatted value is cut to 1023 characters.
    const std::u16string longValue(5000, u'x');
    root->SetAttribute(u"long", u"%s", longValue.c_str());
    EXPECT_EQ(S(root->GetAttributeValue(u"long", nullptr)), longValue.substr(0, 1023));
}

TEST_F(XmlDocTest, StringsStayValidAcrossBuffers) {
    CXmlNode* root = Create();
    // A node's own strings copied into the same buffer while it grows.
    for (int i = 0; i < 200; ++i) {
        root->SetName(root->GetName());
        root->SetValue(root->GetName());
    }
    EXPECT_EQ(S(root->GetName()), u"nil");
    EXPECT_EQ(S(root->GetValue()), u"nil");
    const std::u16string big(20000, u'b');
    for (int i = 0; i < 3000; ++i) {
        CXmlNode* child = root->InsertChild(Widen("child" + std::to_string(i)).c_str(), i);
        child->SetAttribute(u"n", u"%d", i);
        if (i % 1000 == 0)
            child->SetValue(big.c_str());
    }
    for (int i = 0; i < 3000; ++i) {
        CXmlNode* child = root->GetChild(i);
        ASSERT_EQ(S(child->GetName()), Widen("child" + std::to_string(i)));
        ASSERT_EQ(S(child->GetAttributeValue(u"n", nullptr)), Widen(std::to_string(i)));
        ASSERT_EQ(S(child->GetValue()), i % 1000 == 0 ? big : u"(null)");
    }
}

TEST_F(XmlDocTest, OutOfRangeIndexesAreFatal) {
    CXmlNode* root = Parse("<r a='1'><c/></r>");
    ASSERT_TRUE(root);
    const wchar* name;
    const wchar* value;
    EXPECT_DEATH(root->GetAttribute(1, &name, &value), "index < m_count");
    EXPECT_DEATH(root->GetChild(1), "index < m_count");
    EXPECT_DEATH(root->RemoveChildAt(1), "index < m_count");
    EXPECT_DEATH(root->MoveChild(0, root->GetChild(0), 0), "InSubtree");
}

//============================================================================
// Text writing
//============================================================================

TEST_F(XmlDocTest, TextWriterLayout) {
    CXmlNode* root = Create();
    root->SetName(u"root");
    root->SetAttribute(u"one", u"1");
    root->SetAttribute(u"two", u"2");
    root->SetAttribute(u"three", u"3");
    CXmlNode* child = root->InsertChild(u"child", 0);
    child->SetValue(u"a\nb\r\"c\" & 'd' <e> \u00E9");
    root->InsertChild(u"empty", 1)->SetAttribute(u"k", u"v");

    EXPECT_EQ(Text(root, 2, 2, false),
              "<root one=\"1\" two=\"2\"\r\n"
              "     three=\"3\">\n"
              "  <child>a&#xA;b&#xD;&quot;c&quot; &amp; &apos;d&apos; &lt;e&gt; \xC3\xA9</child>\n"
              "  <empty k=\"v\"/>\n"
              "</root>\n");
    EXPECT_EQ(Text(root->GetChild(1), 4, 0, true),
              "<root\r\n     one=\"1\"\r\n     two=\"2\"\r\n     three=\"3\">\n"
              "    <child>a&#xA;b&#xD;&quot;c&quot; &amp; &apos;d&apos; &lt;e&gt; \xC3\xA9</child>\n"
              "    <empty\r\n          k=\"v\" />\n"
              "</root>\n");

    // What the writer wrote reads back the same.
    TFArray<uint8_t> text;
    root->WriteText(&text, 2, 2, true);
    CXmlNode* again = Parse("\xEF\xBB\xBF" + Bytes(text).substr(0, text.Count() - 1));
    ASSERT_TRUE(again);
    EXPECT_EQ(Text(again), Text(root));
}

//============================================================================
// Files
//============================================================================

TEST_F(XmlDocTest, FilesWrittenAndLoaded) {
    TestSupport::CTempDir dir;
    const std::u16string textPath = Widen(dir.File("doc.xml"));
    const std::u16string binaryPath = Widen(dir.File("doc.bxm"));
    CXmlNode* root = Create();
    root->SetName(u"doc");
    root->InsertChild(u"entry", 0)->SetAttribute(u"id", u"%d", 42);
    EXPECT_EQ(root->GetChild(0)->WriteTextFile(textPath.c_str(), 2, 4, false), 1);
    const std::string written = "<doc>\n  <entry id=\"42\"/>\n</doc>\n";
    EXPECT_EQ(WrittenFile(dir.File("doc.xml"), written), written);
    EXPECT_EQ(root->WriteBinaryFile(binaryPath.c_str()), 1);

    for (const std::u16string& path : {textPath, binaryPath}) {
        CXmlNode* loaded = XmlLoadFile(path.c_str());
        ASSERT_TRUE(loaded);
        m_roots.push_back(loaded);
        EXPECT_EQ(Text(loaded), Text(root));
    }
    CXmlDoc* doc = XmlDocLoadFile(textPath.c_str());
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->Root());
    m_roots.push_back(doc->Root());

    // A shorter document replaces the whole file.
    root->RemoveChildAt(0);
    EXPECT_EQ(root->WriteTextFile(textPath.c_str(), 2, 4, false), 1);
    EXPECT_EQ(WrittenFile(dir.File("doc.xml"), "<doc/>\n"), "<doc/>\n");

    std::ofstream(dir.File("bad.xml")) << "<a><b></a>";
    EXPECT_EQ(XmlLoadFile(Widen(dir.File("bad.xml")).c_str()), nullptr);
    EXPECT_EQ(XmlLoadFile(Widen(dir.File("missing.xml")).c_str()), nullptr);
    EXPECT_EQ(root->WriteTextFile(Widen(dir.File("no/such/dir.xml")).c_str(), 2, 4, false), 0);
    EXPECT_EQ(root->WriteBinaryFile(Widen(dir.File("no/such/dir.bxm")).c_str()), 0);
    EXPECT_EQ(m_log.Lines(), std::vector<std::string>{"2:Xml: parse error line 1"});
    XmlDestroy(nullptr);
}

}  // namespace
