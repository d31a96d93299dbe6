/*
 * Drives the XML wrapper through parsing, views, document building, text output and both builders,
 * comparing results with literal values and exact output text. The shared fixture keeps one
 * parser, the texts it has parsed and a log recorder. Parsing works in place, so a text has to
 * stay alive and writable for as long as its views are read. Trees are checked through their views
 * and by writing them out with XElemToText, while the builder tests compare the bytes written and
 * the mode left behind. The last test sends seeded random and damaged documents through parse,
 * walk, write and parse again.
 */
#include "Services/Xml/RapidXml.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace RapidXml;

namespace {

// Goes by the count, so the zero byte that the text writers put behind the count never shows up in
// a comparison.
std::string Str(const TFArray<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Built from pointer and length together, so a wrong GetValueLength fails a comparison even where
// the characters are right. It also works for values with no zero byte behind them, such as one
// set with an explicit length.
std::string Value(const IXBase* node) {
    return std::string(node->GetValue(), node->GetValueLength());
}

std::string Name(const IXBase* node) {
    return std::string(node->GetName(), node->GetNameLength());
}

// A writable copy of a text for one parse; it lives as long as the test.
class CText {
public:
    // The zero is appended because Parse finds the end of the text by it. A zero byte inside the
    // string ends the document earlier than the string's size suggests.
    explicit CText(const std::string& text) : m_bytes(text.begin(), text.end()) {
        m_bytes.push_back(0);
    }
    char* Get() {
        return m_bytes.data();
    }

private:
    std::vector<char> m_bytes;
};

class XmlTest : public testing::Test {
protected:
    // There is no Reset between parses, so trees from earlier calls in the same test keep their
    // pool memory and their text.
    IXElem* Parse(const std::string& text) {
        m_texts.emplace_back(text);
        return m_parser.Parse(m_texts.back().Get());
    }

    CXParser m_parser{4096, 4096};
    // Growing this vector moves the CText objects, and a moved std::vector keeps its heap block.
    // Pointers from Get, and the views into those bytes, therefore stay valid when later texts are
    // added.
    std::vector<CText> m_texts;
    TestSupport::CLogLines m_log;
};

//============================================================================
// Parsing and views
//============================================================================

TEST_F(XmlTest, ViewsReadElementsAndAttributes) {
    // The declaration and the comment come first on purpose: the view returned must be that of
    // "a", the first node that counts as an element.
    IXElem* root = Parse("<?xml version=\"1.0\"?>\n<!-- note -->\n"
                         "<a n='7' hex=\"0x10\" oct='010' none='' big='99999999999' id='12345678901'>"
                         "<b>t</b><c/><b>second</b><d>  spaced  </d><e>-5</e></a>");
    ASSERT_TRUE(root);
    EXPECT_EQ(Name(root), "a");
    EXPECT_EQ(root->GetValueLength(), 0u);
    EXPECT_STREQ(root->GetValue(), "");

    // Starts at a value that no look-up below yields, so a call that leaves the length unwritten
    // is noticed.
    uint32_t length = 99;
    EXPECT_STREQ(root->GetAttr("n", &length), "7");
    EXPECT_EQ(length, 1u);
    EXPECT_STREQ(root->GetAttr("none", &length), "");
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(root->GetAttr("missing", &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(root->GetAttr("N"), nullptr) << "names compare case-sensitively";
    // The explicit length cuts the name to "n"; the characters behind it must not take part in the
    // comparison.
    EXPECT_STREQ(root->GetAttr("nXYZ", 1, &length), "7");
    EXPECT_EQ(root->GetAttrInt("hex", 0), 16);
    EXPECT_EQ(root->GetAttrInt("oct", 0), 8);
    EXPECT_EQ(root->GetAttrInt("missing", -3), -3);
    EXPECT_EQ(root->GetAttrInt("big", 0), INT32_MAX) << "a 32-bit strtol saturates";
    EXPECT_EQ(root->GetFirstAttr()->GetValueInt(), 7);
    EXPECT_EQ(Name(root->GetLastAttr()), "id");
    // 12345678901 is above the 32-bit maximum of 2147483647, so the result is right only if the
    // 64-bit read never passes through a 32-bit value.
    EXPECT_EQ(root->GetLastAttr()->GetValueInt64(), 12345678901ll);

    const IXElem* b = root->GetFirstChild("b");
    ASSERT_TRUE(b);
    EXPECT_EQ(Value(b), "t");
    // The named step has to pass over "c", which the unnamed step on the next line returns.
    EXPECT_EQ(Value(b->GetNextSibling("b")), "second");
    EXPECT_EQ(Name(b->GetNextSibling()), "c");
    EXPECT_EQ(b->GetPrevSibling(), nullptr);
    EXPECT_EQ(Value(root->GetLastChild("b")), "second");
    EXPECT_EQ(Name(root->GetLastChild()), "e");
    EXPECT_EQ(root->GetFirstChild("bXX", 1), b);
    EXPECT_EQ(root->GetFirstChild("x"), nullptr);

    EXPECT_STREQ(root->GetChildValue("d", &length), "  spaced  ");
    // Two blanks, six letters and two blanks: blanks at the ends of a text belong to the value.
    EXPECT_EQ(length, 10u);
    EXPECT_EQ(root->GetChildValue("x", &length), nullptr);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(root->GetChildInt("e", 0), -5);
    EXPECT_EQ(root->GetChildInt("x", 4), 4);
    EXPECT_EQ(root->GetChildInt64("e", 0), -5);
    // The default has bit 40 set, so it would be lost if it were narrowed to 32 bits on the way
    // back.
    EXPECT_EQ(root->GetChildInt64("x", 1ll << 40), 1ll << 40);
    EXPECT_STREQ(XGetChildValue(root, "b", "dflt"), "t");
    EXPECT_STREQ(XGetChildValue(root, "x", "dflt"), "dflt");
    EXPECT_STREQ(XGetChildValue(nullptr, "b", "dflt"), "dflt");
    EXPECT_EQ(XFindChild(root, "c"), root->GetFirstChild("c"));
    EXPECT_EQ(XFindChild(nullptr, "c"), nullptr);

    // One view per node, also through other paths and the const forms.
    const IXElem* constRoot = root;
    EXPECT_EQ(constRoot->GetFirstChild("b"), b);
    EXPECT_EQ(b->GetParent(), root);
    EXPECT_EQ(root->GetFirstAttr()->GetParent(), root);
    EXPECT_EQ(root->GetFirstAttr()->GetNextAttr()->GetPrevAttr(), root->GetFirstAttr());
    EXPECT_EQ(root->GetLastAttr()->GetNextAttr(), nullptr);
    // The parent of the top element is the document.
    const IXElem* document = root->GetParent();
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetNameLength(), 0u);
    // The document is the end of the parent chain, so a loop that climbs through GetParent stops
    // after it.
    EXPECT_EQ(document->GetParent(), nullptr);
    EXPECT_EQ(document->GetFirstChild(), root);
}

TEST_F(XmlTest, TextAndCdataFoldIntoTheValue) {
    IXElem* a = Parse("<a>x<![CDATA[y]]>z<b/></a>");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetValueLength(), 3u);
    // The string comparison and the length of 3 together show that the three pieces lie side by
    // side and end in a zero, with the CDATA markup between them gone.
    EXPECT_STREQ(a->GetValue(), "xyz");
    const IXElem* b = a->GetFirstChild();
    ASSERT_TRUE(b);
    EXPECT_EQ(Name(b), "b");
    // The "z" after the CDATA section and the other text pieces must not appear as nodes of their
    // own; the child list holds just "b".
    EXPECT_EQ(b->GetNextSibling(), nullptr);
    EXPECT_EQ(a->GetLastChild(), b);

    // Whitespace between elements is no text; text keeps its blanks.
    a = Parse("<a>\n  <b> one\ttwo </b>\n  <c><![CDATA[<raw> & ]]></c>\n</a>");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->GetValueLength(), 0u);
    EXPECT_EQ(Value(a->GetFirstChild("b")), " one\ttwo ");
    EXPECT_EQ(Value(a->GetFirstChild("c")), "<raw> & ");
    EXPECT_EQ(a->GetFirstChild()->GetNextSibling()->GetNextSibling(), nullptr);

    // An empty CDATA piece does not hide the text after it.
    a = Parse("<a><![CDATA[]]>tail<b/>more</a>");
    ASSERT_TRUE(a);
    // Text on both sides of a child is joined, 4 + 4 = 8 bytes, so a value does not tell where the
    // child stood.
    EXPECT_STREQ(a->GetValue(), "tailmore");
    EXPECT_EQ(a->GetValueLength(), 8u);
}

TEST_F(XmlTest, EntitiesAndCharacterReferences) {
    // 0x20AC and 8364 are the same code point and give the same three UTF-8 bytes, while U+1F600
    // needs four. An entity name that is not predefined stays in the text as written, ampersand
    // and semicolon included.
    IXElem* a = Parse("<a v='&lt;&#65;&quot;'>&#x20AC;&#8364;&amp;&lt;&gt;&quot;&apos;&unknown;&#x1F600;</a>");
    ASSERT_TRUE(a);
    EXPECT_EQ(Value(a), "\xE2\x82\xAC\xE2\x82\xAC&<>\"'&unknown;\xF0\x9F\x98\x80");
    EXPECT_STREQ(a->GetAttr("v"), "<A\"");
    // A UTF-8 byte-order mark is skipped.
    a = Parse("\xEF\xBB\xBF<r/>");
    ASSERT_TRUE(a);
    EXPECT_EQ(Name(a), "r");
}

TEST_F(XmlTest, ParseErrorsGiveTextAndPosition) {
    struct Case {
        const char* text;
        const char* error;
        int position;  // -1: the end of the text
    };
    // Positions are zero-based and mark where the parser stopped. For a wrong closing name that is
    // behind the name it read: 6 in "<a></b>", 7 in "<a></ab>". A missing "=" in "<a b>" is
    // reported at the ">" in position 4.
    const Case cases[] = {
        {"", "no data", 0},
        {" \r\n\t ", "no data", -1},
        {"<!-- only a comment -->  <?pi x?>", "no data", -1},
        {"<a>", "expected <", -1},
        {"<a>text", "expected <", -1},
        {"<a><b></b>  ", "expected <", -1},
        {"<a></b>", "invalid closing tag name", 6},
        {"<a></ab>", "invalid closing tag name", 7},
        {"x", "expected <", 0},
        {"<a/>x", "expected <", 4},
        {"<a", "expected >", -1},
        {"<a></a", "expected >", -1},
        {"<a/ >", "expected >", 3},
        {"<a b>", "expected =", 4},
        {"<a b=c/>", "expected ' or \"", 5},
        {"<a b='c/>", "expected ' or \"", -1},
        {"<>", "expected element name", 1},
        {"<a><![CDATA[x", "expected ]]>", -1},
        {"<!-- x", "unexpected end of data", -1},
        {"<?xml version='1.0'", "unexpected end of data", -1},
        {"<!DOCTYPE x [ <!ENTITY e 'v'>", "unexpected end of data", -1},
        {"<a>&#65</a>", "expected ;", -1000},
        {"<a>&#x110000;</a>", "invalid numeric character entity", -1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_texts.emplace_back(c.text);
        char* text = m_texts.back().Get();
        // Measured before Parse, which works in these same bytes and can put zeros into them.
        const size_t length = std::strlen(text);
        EXPECT_EQ(m_parser.Parse(text), nullptr);
        ASSERT_TRUE(m_parser.GetError());
        EXPECT_STREQ(m_parser.GetError(), c.error);
        const char* position = m_parser.GetErrorPos();
        // The upper bound is inclusive, because an error at the end of the data points at the
        // terminating zero.
        ASSERT_TRUE(position >= text && position <= text + length);
        // Rows with -1000 leave the exact position open; for them the range check above is all
        // that is asked.
        if (c.position != -1000) {
            EXPECT_EQ(position - text, c.position == -1 ? static_cast<long>(length) : c.position);
        }
    }
    // A good parse afterwards works and clears the error.
    ASSERT_TRUE(Parse("<ok/>"));
    EXPECT_EQ(m_parser.GetError(), nullptr);
}

TEST_F(XmlTest, DeepNestingIsRefusedBeforeRapidXmlRecurses) {
    // 256 open elements is the deepest nesting accepted, and the text inside the innermost one
    // must not count as a further level.
    std::string fits;
    for (int i = 0; i < 256; ++i)
        fits += "<a>";
    fits += "x";
    for (int i = 0; i < 256; ++i)
        fits += "</a>";
    EXPECT_TRUE(Parse(fits));

    std::string deep;
    // Each piece opens one lasting level. The "<c>" in the attribute value, the "<d>" in the
    // comment and the self-closing "<e/>" are there to show that they do not add to the depth.
    for (int i = 0; i < 100000; ++i)
        deep += "<a b='<c>'><!-- <d> --><e/>";
    m_texts.emplace_back(deep);
    char* text = m_texts.back().Get();
    EXPECT_EQ(m_parser.Parse(text), nullptr);
    EXPECT_STREQ(m_parser.GetError(), "element nesting too deep");
    // A piece is 27 bytes long and 256 of them fit, so the refusal points at the start tag of the
    // 257th "a", at 256 * 27 = 6912. The "<e/>" inside the 256th level has passed by then.
    EXPECT_EQ(m_parser.GetErrorPos(), text + 256 * (deep.size() / 100000));
}

TEST_F(XmlTest, ParseDetachesThePreviousTreeAndResetClearsIt) {
    IXElem* first = Parse("<first><kid/></first>");
    ASSERT_TRUE(first);
    IXElem* second = Parse("<second/>");
    ASSERT_TRUE(second);
    // The old root has lost its links to the document, so it can't show up as a sibling of the new
    // one, but its own subtree is untouched.
    EXPECT_EQ(first->GetParent(), nullptr);
    EXPECT_EQ(first->GetNextSibling(), nullptr);
    EXPECT_EQ(Name(first->GetFirstChild()), "kid") << "the old tree stays readable until Reset";
    EXPECT_EQ(second->GetParent()->GetFirstChild(), second);
    EXPECT_EQ(second->GetNextSibling(), nullptr);

    // From here on "first" and "second" point into cleared pool memory and must not be used.
    m_parser.Reset();
    IXElem* root = m_parser.CreateRoot("fresh");
    ASSERT_TRUE(root);
    EXPECT_EQ(Name(root), "fresh");
    EXPECT_EQ(root->GetParent()->GetFirstChild(), root);
}

TEST_F(XmlTest, GetChildBase64) {
    IXElem* a = Parse("<a><d>Zm9vYmFy</d><e/><f>Zm9vYg==</f></a>");
    ASSERT_TRUE(a);
    TFArray<uint8_t> bytes;
    // The leftover byte shows that decoding replaces the contents of the array instead of
    // appending to them.
    bytes.Add(1);
    a->GetChildBase64(&bytes, "d");
    EXPECT_EQ(Str(bytes), "foobar");
    // Eight characters with two padding signs give 4 bytes. They remain in the array for the next
    // call, which has to empty it for a child without a value.
    a->GetChildBase64(&bytes, "f");
    EXPECT_EQ(Str(bytes), "foob");
    a->GetChildBase64(&bytes, "e");
    EXPECT_EQ(bytes.Count(), 0u);
    bytes.Add(1);
    a->GetChildBase64(&bytes, "missing");
    EXPECT_EQ(bytes.Count(), 0u);
}

//============================================================================
// Building documents
//============================================================================

TEST_F(XmlTest, BuildAndChangeADocument) {
    // A length of 0 measures the name like -1 does when a node is made, so the element is called
    // "root" and is not nameless.
    IXElem* root = m_parser.CreateRoot("root", 0);
    ASSERT_TRUE(root);
    IXElem* child = root->AddChild("child", "text");
    EXPECT_EQ(Value(child), "text");
    root->AddChildInt("num", -42);
    EXPECT_EQ(root->GetChildInt("num", 0), -42);
    // Both strings are longer than the lengths passed, so the name and value must end at 5 bytes
    // although no zero follows there.
    IXElem* named = root->AddChild("namedXX", "valueXX", 5, 5);
    EXPECT_EQ(Name(named), "named");
    EXPECT_EQ(Value(named), "value");

    IXAttr* attr = root->SetAttr("k", "v1");
    EXPECT_EQ(root->SetAttr("k", "longer", -1, -1), attr) << "an existing attribute is reused";
    EXPECT_EQ(Value(attr), "longer");
    EXPECT_EQ(attr->GetValueLength(), 6u);
    IXAttr* number = root->SetAttrInt("n", 123);
    EXPECT_EQ(root->GetAttrInt("n", 0), 123);
    EXPECT_EQ(attr->GetNextAttr(), number);

    // SetValueInt copies its digits into the pool.
    char digits[8] = "xyz";
    // The value now points at the local array. SetValueInt must therefore put its digits
    // elsewhere: overwriting the array afterwards would turn a value written there into Q
    // characters.
    number->SetValue(digits);
    number->SetValueInt(9876);
    std::memset(digits, 'Q', 7);
    EXPECT_EQ(Value(number), "9876");
    child->SetName("kid");
    // The byte behind "abc" is "d", not zero, so the text output below is right only when the
    // writer goes by the stored length.
    child->SetValue("abcdef", 3);
    EXPECT_EQ(Value(root->GetFirstChild("kid")), "abc");

    TFArray<uint8_t> text;
    XElemToText(&text, root);
    EXPECT_EQ(Str(text), "<root k=\"longer\" n=\"9876\">\n"
                         "  <kid>abc</kid>\n"
                         "  <num>-42</num>\n"
                         "  <named>value</named>\n"
                         "</root>\n");
    EXPECT_EQ(text.Ptr()[text.Count()], 0) << "terminated behind the count";

    // Removing unlinks; removed records have no neighbours.
    attr->Remove();
    EXPECT_EQ(root->GetFirstAttr(), number);
    EXPECT_EQ(attr->GetParent(), nullptr);
    EXPECT_EQ(attr->GetNextAttr(), nullptr);
    EXPECT_EQ(attr->GetPrevAttr(), nullptr);
    IXElem* num = root->GetFirstChild("num");
    num->Remove();
    EXPECT_EQ(num->GetParent(), nullptr);
    EXPECT_EQ(num->GetNextSibling(), nullptr);
    EXPECT_EQ(num->GetPrevSibling("kid"), nullptr);
    // "num" stood between these two, so its removal must join its neighbours to each other.
    EXPECT_EQ(root->GetFirstChild("kid")->GetNextSibling(), named);
    num->Remove();  // twice is harmless
    IXElem* empty = root->AddChild("empty");
    EXPECT_EQ(empty->GetLastChild(), nullptr);
    EXPECT_EQ(empty->GetFirstChild(), nullptr);
}

TEST_F(XmlTest, AddChildCopyCopiesTheSubtree) {
    IXElem* source = Parse("<s a='1' b='2' a2='3'><x>one</x><y q='&amp;'><z/></y></s>");
    ASSERT_TRUE(source);
    // The copy's names and values still point at the text of the source, which the fixture holds.
    // The target parser is local and goes first, so they stay valid for its whole life.
    CXParser target(1024, 1024);
    IXElem* root = target.CreateRoot("t");
    root->AddChildCopy(source);
    TFArray<uint8_t> text;
    XElemToText(&text, root);
    // The attribute value was decoded to a single "&" when parsed and is escaped again on output,
    // so the round trip gives "&amp;" once.
    EXPECT_EQ(Str(text), "<t>\n"
                         "  <s a=\"1\" b=\"2\" a2=\"3\">\n"
                         "    <x>one</x>\n"
                         "    <y q=\"&amp;\">\n"
                         "      <z/>\n"
                         "    </y>\n"
                         "  </s>\n"
                         "</t>\n");

    // Copying an element into itself copies what it had before.
    IXElem* x = source->GetFirstChild("x");
    // Here the new child goes into the same list that is being copied. The copy has to stop at
    // what "x" held before the call, which the single nested "x" in the output proves.
    x->AddChildCopy(x);
    // XElemToText appends, so the array is emptied by hand before it is used again.
    text.SetCount(0);
    XElemToText(&text, x);
    EXPECT_EQ(Str(text), "<x>one\n  <x>one</x>\n</x>\n");
}

TEST_F(XmlTest, ParseToTextAndFormatText) {
    TFArray<uint8_t> out;
    EXPECT_EQ(XFormatText(&out, "<a><b>t</b><c/></a>"), 1);
    EXPECT_EQ(Str(out), "<a>\n  <b>t</b>\n  <c/>\n</a>\n");
    EXPECT_EQ(out.Ptr()[out.Count()], 0);

    out.SetCount(0);
    out.AddArray(reinterpret_cast<const uint8_t*>("> "), 2);
    // XParseToText parses the caller's own bytes and needs a writable text, unlike XFormatText,
    // which copies and can take a literal.
    CText bad("<a></b>");
    EXPECT_EQ(XParseToText(&m_parser, bad.Get(), &out), 0);
    // The message counts characters from 1 and GetErrorPos from 0: position 6 is printed as 7. The
    // "> " in front shows that the error is appended to what the array held.
    EXPECT_EQ(Str(out), "> Error (char 7): invalid closing tag name");
    EXPECT_EQ(out.Ptr()[out.Count()], 0);

    out.SetCount(0);
    EXPECT_EQ(XFormatText(&out, "   "), 0);
    // Three blanks put the error at position 3, the terminating zero, which is printed as 4.
    EXPECT_EQ(Str(out), "Error (char 4): no data");
}

TEST_F(XmlTest, ParserPoolForms) {
    const uint32_t header = XParserHeaderSize();
    // The 16 spare bytes leave room to move the start up to a 16-byte boundary. The mask yields 0
    // to 15: an address ending in hexadecimal 8 is moved by 8, one ending in 0 stays.
    std::vector<uint8_t> memory(header + 64 + 16);
    uint8_t* aligned = memory.data() + (-reinterpret_cast<uintptr_t>(memory.data()) & 15);
    {
        // The size passed covers the header and the first chunk, which leaves 64 bytes for the
        // pool.
        CXParser parser(aligned, header + 64, 128);
        // Alignment, zero fill, and requests beyond the chunks.
        uint8_t* one = static_cast<uint8_t*>(parser.Alloc(3, false, 0));
        EXPECT_TRUE(one >= aligned + header && one < aligned + header + 64) << "the first chunk is the caller's";
        uint8_t* two = static_cast<uint8_t*>(parser.Alloc(8, true, 8));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(two) % 8, 0u);
        EXPECT_EQ(two[0] | two[7], 0);
        // Larger than both the first chunk and the growth size of 128, so it needs a chunk sized
        // to the request, still aligned to 64 and zeroed up to its last byte.
        uint8_t* big = static_cast<uint8_t*>(parser.Alloc(10000, true, 64));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(big) % 64, 0u);
        EXPECT_EQ(big[9999], 0);
        CText text("<a><b c='d'/></a>");
        IXElem* a = parser.Parse(text.Get());
        ASSERT_TRUE(a);
        EXPECT_STREQ(a->GetFirstChild("b")->GetAttr("c"), "d");
        parser.Reset();
        EXPECT_EQ(parser.Alloc(3, false, 0), one) << "Reset starts the first chunk again";
    }
}

// A new chunk holds the growth size unless the request is larger; the
// request is served from the chunk's free bytes while they suffice, also
// exactly; an alignment whose padding exceeds them starts a new chunk.
TEST_F(XmlTest, PoolChunksGrowByTheGrowthSize) {
    CXParser parser(64, 256);
    // Returns addresses as integers, so that distances and remainders can be computed across
    // separate chunks.
    auto at = [&](uint32_t bytes, uint32_t alignment = 1) {
        return reinterpret_cast<uintptr_t>(parser.Alloc(bytes, false, alignment));
    };
    at(1000);  // a chunk of its own size, used up
    const uintptr_t chunk = at(1);
    EXPECT_EQ(at(1), chunk + 1);
    // 1 + 1 + 238 bytes use 240 of the chunk's 256. The next request for 16 fits exactly and must
    // not open a new chunk.
    EXPECT_EQ(at(238), chunk + 2);
    EXPECT_EQ(at(16), chunk + 240) << "the last 16 bytes of the chunk";
    const uintptr_t next = at(1);
    EXPECT_NE(next, chunk + 256);
    at(240);  // 15 bytes left before next + 256
    const uintptr_t end = next + 256;
    // "end & -end" is the largest power of two that divides the end address, so twice that does
    // not divide it. With an end at 0x5010 the alignment is 32: the multiples around it are
    // 0x5000, which is in front of the 15 free bytes, and 0x5020, which is beyond the chunk.
    const uintptr_t alignment = std::max<uintptr_t>(32, 2 * (end & -end));
    const uintptr_t aligned = at(1, static_cast<uint32_t>(alignment));
    EXPECT_EQ(aligned % alignment, 0u);
    // A new chunk may lie on either side of the old one in memory, hence the two conditions.
    EXPECT_TRUE(aligned < next || aligned >= end) << "padding beyond the chunk's end";
}

TEST(XmlDeathTest, CallerMemoryMustExceedTheHeader) {
    alignas(16) static uint8_t memory[4096];
    ASSERT_LT(XParserHeaderSize(), sizeof(memory));
    // An initChunk equal to the header would leave no pool byte, and the constructor stops the
    // process. The pattern escapes the parentheses and the asterisk because it is a regular
    // expression. The statement runs in a child process, so the buffer is still unused here
    // afterwards.
    EXPECT_DEATH(CXParser(memory, XParserHeaderSize(), 128), "initChunk > sizeof\\(\\*doc\\)");
    // One pool byte is enough for the constructor; the root element can't fit into it and has to
    // come from a grown chunk.
    CXParser fits(memory, XParserHeaderSize() + 1, 128);
    EXPECT_NE(fits.CreateRoot("r"), nullptr);
}

//============================================================================
// The builder
//============================================================================

TEST_F(XmlTest, BuilderWritesIndentedTextWithEscapes) {
    TFArray<uint8_t> out;
    CXArrayBuilder builder(&out);
    builder.SetIndentStep(2);
    builder.ElemBegin("a");
    builder.Elem("b", "t");
    // An empty text leaves the start tag open, so the end is written as "/>" and not as a separate
    // end tag.
    builder.Elem("c", "");
    builder.ElemEnd();
    EXPECT_EQ(Str(out), "<a>\n  <b>t</b>\n  <c/>\n</a>\n");
    EXPECT_EQ(builder.GetMode(), XBUILDER_CONTENT);
    EXPECT_EQ(builder.GetCount(), out.Count());

    out.SetCount(0);
    // Both steps are needed: Reset leaves the array as it is, and without Reset the next element
    // would count as a second top-level element.
    builder.Reset();
    builder.SetIndentStep(0);
    builder.ElemBegin("r");
    // Inside a value the double quote, "<" and "&" are escaped. The ">" and the single quote stay
    // plain, since values are written in double quotes.
    builder.Attr("q", "\"<&>'");
    builder.AttrBegin("one");
    builder.Text("1");
    builder.AttrBegin("two");  // closes the open value first
    // INT_MIN has no positive counterpart in an int, so its digits can't be produced by simply
    // negating the value.
    builder.Int(INT_MIN);
    builder.AttrEnd();
    // Seven bytes reach just past the first quote, so "w" and the last quote are dropped. The
    // quote that is kept is not escaped, because this is element text.
    builder.Text("x<y&z>\"w\"", 7);
    builder.ElemInt("i", -7);
    // The length of 0 wins over the text given, so the element is written as empty.
    builder.Elem("empty", "text", -1, 0);
    builder.ElemEnd();
    EXPECT_EQ(Str(out), "<r q=\"&quot;&lt;&amp;>'\" one=\"1\" two=\"-2147483648\">x&lt;y&amp;z>\"\n"
                        "<i>-7</i>\n<empty/>\n</r>\n");
}

// A start or end tag closes an open attribute value first; text may follow
// a child element and come in pieces (quotes plain outside attributes); a
// null text or one of length 0 writes nothing.
TEST_F(XmlTest, BuilderClosesOpenValuesAndTakesTextAfterChildren) {
    TFArray<uint8_t> out;
    CXArrayBuilder builder(&out);
    builder.SetIndentStep(2);
    builder.ElemBegin("r");
    builder.ElemBegin("s");
    builder.AttrBegin("a");
    builder.Text("1");
    builder.ElemBegin("c");
    builder.AttrBegin("b");
    builder.Text("2");
    builder.ElemEnd();
    // The child left a line break behind it and the text starts right there: indentation is added
    // for tags, not for text.
    builder.Text("x&\"");
    builder.Text(" \"y\"");
    builder.Text(nullptr);
    builder.Text("ignored", 0);
    builder.ElemEnd();  // after text: no indentation before the end tag
    builder.ElemEnd();
    EXPECT_EQ(Str(out), "<r>\n  <s a=\"1\">\n    <c b=\"2\"/>\nx&amp;\" \"y\"</s>\n</r>\n");
    EXPECT_EQ(builder.GetMode(), XBUILDER_CONTENT);

    out.SetCount(0);
    builder.Reset();
    builder.SetIndentStep(0);
    builder.ElemBegin("e");
    // A null value still writes the attribute, with nothing between its quotes.
    builder.Attr("n", nullptr);
    builder.ElemEnd();
    EXPECT_EQ(Str(out), "<e n=\"\"/>\n");
    // Nothing was logged for either document, so closing by the next tag, null text and zero
    // lengths are all permitted uses.
    EXPECT_EQ(m_log.Size(), 0u);
}

TEST_F(XmlTest, BuilderGuidBase64AndCopies) {
    TFArray<uint8_t> out;
    CXArrayBuilder builder(&out);
    builder.ElemBegin("r");
    // The leading zero of the first field must survive, as fields are padded to their full width.
    // The first two of the eight trailing bytes, FE and DC, form the fourth group and the other
    // six the last one. Letters are upper case and there are no braces.
    const Guid guid = {0x0123ABCD, 0x4567, 0x89EF, {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10}};
    builder.ElemGuid("g", guid);
    builder.ElemBase64("b", "foo", 3);
    builder.ElemBase64("none", "", 0);
    IXElem* source = Parse("<s x='1'>v<k>w</k></s>");
    ASSERT_TRUE(source);
    builder.ElemCopy(source);
    builder.ElemEnd();
    EXPECT_EQ(Str(out), "<r>\n<g>0123ABCD-4567-89EF-FEDC-BA9876543210</g>\n<b>Zm9v</b>\n<none/>\n"
                        "<s x=\"1\">v\n<k>w</k>\n</s>\n</r>\n");
}

TEST_F(XmlTest, BuilderMisuseLogsAndStops) {
    struct Case {
        void (*calls)(IXBuilder&);
        const char* message;
        const char* written;
    };
    // Each row gives the calls, the one message expected and the output left in place. A failing
    // call adds nothing and takes nothing back: after the stray AttrEnd the unfinished "<a"
    // remains. The calls placed after the failing one show that they neither write nor log a
    // second message.
    const Case cases[] = {
        {[](IXBuilder& b) { b.Text("x"); }, "Unattached text", ""},
        {[](IXBuilder& b) { b.AttrBegin("x"); }, "Attribute outside of element", ""},
        {[](IXBuilder& b) { b.ElemEnd(); }, "Unmatched element end tag", ""},
        {[](IXBuilder& b) {
             b.ElemBegin("a");
             b.AttrEnd();
         },
         "Unmatched attribute end", "<a"},
        {[](IXBuilder& b) {
             b.Elem("a", nullptr);
             b.ElemBegin("b");
             b.ElemEnd();
             b.Elem("c", "x");
         },
         "Multiple top level elements", "<a/>\n"},
        {[](IXBuilder& b) {
             b.Elem("a", nullptr);
             b.ElemEnd();
         },
         "Unmatched element end tag", "<a/>\n"},
        {[](IXBuilder& b) {
             b.Elem("a", nullptr);
             b.Text("after");
             b.ElemEnd();
         },
         "Unattached text", "<a/>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The rows share the fixture's log, so lines from the row before must be dropped for the
        // exact comparison below.
        m_log.Clear();
        TFArray<uint8_t> out;
        CXArrayBuilder builder(&out);
        c.calls(builder);
        EXPECT_EQ(m_log.Lines(), std::vector<std::string>{std::string("2:RapidXml: ") + c.message});
        EXPECT_EQ(builder.GetMode(), XBUILDER_FAILED);
        EXPECT_EQ(Str(out), c.written);
        // Failed for good: nothing more is written or logged until Reset.
        builder.ElemBegin("more");
        builder.Text("more");
        builder.ElemEnd();
        EXPECT_EQ(Str(out), c.written);
        EXPECT_EQ(m_log.Size(), 1u);
        builder.Reset();
        EXPECT_EQ(builder.GetMode(), XBUILDER_EMPTY);
        EXPECT_EQ(Str(out), c.written) << "Reset leaves the array";
    }
}

TEST_F(XmlTest, ChunkedBuilderCopiesNamesAcrossBlocks) {
    alignas(8) uint8_t storage[64];
    // Storage and chunk size are both 64 bytes while the expected output is 114, so the text can't
    // fit into the first block.
    CXBuilderBase* builder =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CXBuilderBase)(sizeof(storage), storage, 40 + 24);
    const std::string name = "averyveryverylongelementnamethatcrossesblocks";
    builder->SetIndentStep(3);
    // The builder remembers an open name by its offset and length in the output. The end tag must
    // therefore read the 45 characters back from text already written, even where they span two
    // blocks.
    builder->ElemBegin(name.c_str());
    builder->ElemBegin("in");
    builder->Text("body");
    builder->ElemEnd();
    builder->ElemEnd();
    const std::string expect = "<" + name + ">\n   <in>body</in>\n</" + name + ">\n";
    EXPECT_EQ(builder->GetCount(), expect.size());
    IChunkedBuilderBase* reader = builder;
    // Flatten yields the chunks as one run of bytes, which lets the whole output be compared as a
    // single string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader->Flatten()), expect.size()), expect);

    // Called through the base interface on purpose: it has to reach the override that also clears
    // the builder's mode. If just the buffer were emptied, "again" would be refused as a second
    // top-level element.
    reader->Reset();
    EXPECT_EQ(builder->GetCount(), 0u);
    EXPECT_EQ(builder->GetMode(), XBUILDER_EMPTY);
    builder->Elem("again", "ok");
    char out[32] = {};
    // One byte less than the array is offered, so its last byte stays zero and ends the string for
    // the comparison.
    reader->Read(out, sizeof(out) - 1);
    EXPECT_STREQ(out, "<again>ok</again>\n");
    static_cast<IChunkedBuilder*>(builder)->Release();
}

//============================================================================
// Outside input
//============================================================================

// Random documents, cut and mutated, never crash the parser or the views:
// each parse gives a root or an error inside the text, and a document that
// parses writes out as text that parses again.
TEST_F(XmlTest, RandomAndBrokenDocumentsAreHandled) {
    // The fixed seed and the plain remainders give the same documents on every run, so a failure
    // can be reproduced.
    std::mt19937 random(4711);
    const char* pieces[] = {"<a>", "</a>", "<b x='1'>", "</b>", "<c/>", "text", "&amp;", "&#x41;", "&#",
                            "<![CDATA[c]]>", "<!-- n -->", "<?p ?>", "'", "\"", "=", " ", "<", ">", "/",
                            "&", "]]>", "<!DOCTYPE d [<!ELEMENT e>]>", "\xEF\xBB\xBF", "\xC3\xA9"};
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        if (round % 3 == 0) {
            // A well-formed document, then cut or with one byte changed.
            text = "<r k='v'>";
            for (int i = random() % 6; i > 0; --i)
                text += random() % 2 ? "<b x='&lt;'>t<c/></b>" : "x<![CDATA[y]]><d a=\"1\" b='2'/>";
            text += "</r>";
            // Odd rounds cut the text and even ones change a byte: round 3 cuts, round 6 changes.
            // The cut can leave anything from an empty text to the whole document.
            if (round % 2)
                text.resize(random() % (text.size() + 1));
            else
                text[random() % text.size()] = static_cast<char>(random() % 256);
        } else {
            for (int i = random() % 20; i > 0; --i)
                text += pieces[random() % (sizeof(pieces) / sizeof(pieces[0]))];
        }
        SCOPED_TRACE(text);
        // Small chunks make larger documents outgrow the first one, so pool growth is exercised
        // along with the parser.
        CXParser parser(256, 256);
        CText copy(text);
        const size_t length = std::strlen(copy.Get());
        IXElem* root = parser.Parse(copy.Get());
        if (!root) {
            ASSERT_TRUE(parser.GetError());
            ASSERT_TRUE(parser.GetErrorPos() >= copy.Get() && parser.GetErrorPos() <= copy.Get() + length);
            continue;
        }
        ++parsed;
        // Walk every view.
        std::vector<IXElem*> stack{root};
        while (!stack.empty()) {
            IXElem* e = stack.back();
            stack.pop_back();
            (void)e->GetValueInt();
            (void)e->GetValueInt64();
            (void)e->GetAttrInt("x", 0);
            (void)e->GetChildInt("b", 0);
            TFArray<uint8_t> bytes;
            // The null name takes the first child of any name, so arbitrary text reaches the
            // Base64 decoder. The result is not checked, as there is no expected value.
            e->GetChildBase64(&bytes, nullptr);
            // Walks from the last attribute backwards, while the children below are walked
            // forwards, so links in both directions are followed.
            for (IXAttr* a = e->GetLastAttr(); a; a = a->GetPrevAttr())
                ASSERT_EQ(a->GetParent(), e);
            for (IXElem* c = e->GetFirstChild(); c; c = c->GetNextSibling()) {
                ASSERT_EQ(c->GetParent(), e);
                stack.push_back(c);
            }
        }
        // The text written parses again (a document may start with a CDATA
        // section, whose view has no name).
        TFArray<uint8_t> written;
        XElemToText(&written, root);
        TFArray<uint8_t> again;
        if (root->GetNameLength()) {
            // The zero byte that XElemToText puts behind the count is what allows the array to be
            // passed on as a C string.
            ASSERT_EQ(XFormatText(&again, reinterpret_cast<const char*>(written.Ptr())), 1) << Str(written);
        }
    }
    // Guards against an empty success: if nearly all documents were refused, the walk and the
    // second parse would hardly have run.
    EXPECT_GT(parsed, 100);
}

}  // namespace
