/*
 * Checks the binary XML reader and writer against hand-built images, round trips and randomly
 * damaged input. The tests build a tree or an image, pass it through Binary and XmlParse, and
 * compare the trees as one-line strings from Dump, so a change in names, attributes, values or
 * child order shows as a text mismatch. The fixture destroys the documents made through Create or
 * Parse after the test; one parsed with XmlParse directly must be added to that list or destroyed
 * by the test itself. Captured log lines tell images refused quietly from those that log a parse
 * error.
 */
#include "Services/Xml/XmlDoc.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/SharedFile.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using Xml::CXmlNode;

namespace {

using Bytes = std::vector<uint8_t>;

std::u16string S(const wchar* text) {
    return text ? std::u16string(text) : u"(null)";
}

std::u16string Widen(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The whole tree in one line: name, attributes, value, children.
std::u16string Dump(const CXmlNode* node) {
    std::u16string out = S(node->GetName());
    for (uint32_t i = 0; i < node->GetAttributeCount(); ++i) {
        const wchar* name;
        const wchar* value;
        node->GetAttribute(i, &name, &value);
        out += u" " + S(name) + u"=" + S(value);
    }
    // A missing value prints nothing while an empty one prints (), so the comparison keeps the two
    // apart.
    if (node->GetValue())
        out += u" (" + S(node->GetValue()) + u")";
    if (node->GetChildCount()) {
        out += u" {";
        for (uint32_t i = 0; i < node->GetChildCount(); ++i)
            out += (i ? u", " : u"") + Dump(const_cast<CXmlNode*>(node)->GetChild(i));
        out += u"}";
    }
    return out;
}

// Writes the whole document that node belongs to, since WriteBinary starts at the document's root;
// a child gives the same bytes as its root.
Bytes Binary(const CXmlNode* node) {
    TFArray<uint8_t> image;
    node->WriteBinary(&image);
    return Bytes(image.begin(), image.end());
}

// root "r" (attribute a="x") with one child "c" (value "x"), native.
const Bytes SMALL_IMAGE = {
    'b', 'x', 'm', '2', 0, 0, 34, 0, 0, 0,
    0x01, 1, 0, 0, 0, 0, 4, 0, 0, 0, 8, 0, 0, 0,  // root: 1 attribute, 1 child; r, a=x
    0x40, 0, 12, 0, 0, 0, 8, 0, 0, 0,             // child: value; c (x)
    'r', 0, 'a', 0, 'x', 0, 'c', 0,
};

// root "r" (value "x", attribute a="x") in the long form with one child
// "c", in the other byte order.
const Bytes SWAPPED_IMAGE = {
    '2', 'm', 'x', 'b', 0, 0, 0, 0, 0, 41,
    0xC0, 0, 0, 0, 1, 0, 0, 0, 1,                   // root: long form, value; 1 attribute, 1 child
    0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 8, // r (x) a=x
    0x00, 0, 0, 0, 0, 12,                           // child: c
    'r', 0, 'a', 0, 'x', 0, 'c', 0,
};

class XmlBinaryTest : public testing::Test {
protected:
    void TearDown() override {
        // XmlDestroy frees the whole document of a node, so m_roots must hold one node per
        // document; a second entry for the same document would free it twice.
        for (CXmlNode* root : m_roots)
            XmlDestroy(root);
    }

    // Parses a copy of the bytes, which the parse may change.
    CXmlNode* Parse(Bytes bytes) {
        // The copy goes away when Parse returns, so the tree must not point into the input. A
        // failed parse leaves nothing to destroy.
        CXmlNode* root = XmlParse(static_cast<uint32_t>(bytes.size()), bytes.data());
        if (root)
            m_roots.push_back(root);
        return root;
    }

    CXmlNode* Create(const char16_t* name) {
        m_roots.push_back(XmlCreate());
        m_roots.back()->SetName(name);
        return m_roots.back();
    }

    std::vector<CXmlNode*> m_roots;
    TestSupport::CLogLines m_log;
};

// The header takes 10 bytes, the root record 6 + 8 for its attribute and the child 6 + 4 for its
// value, so the string table starts at 34. A reference is twice the byte offset in the table: a is
// at byte 2 and is written as 4, x at byte 4 as 8. The attribute and the child's value share one
// x, so the writer must store equal strings once, in order of first use.
TEST_F(XmlBinaryTest, WriterLayout) {
    CXmlNode* root = Create(u"r");
    root->SetAttribute(u"a", u"x");
    root->InsertChild(u"c", 0)->SetValue(u"x");
    EXPECT_EQ(Binary(root), SMALL_IMAGE);

    CXmlNode* read = Parse(SMALL_IMAGE);
    ASSERT_TRUE(read);
    EXPECT_EQ(Dump(read), u"r a=x {c (x)}");
}

TEST_F(XmlBinaryTest, DocumentsSurviveWriteAndRead) {
    CXmlNode* root = Create(u"world");
    root->SetAttribute(u"version", u"%d", 3);
    root->SetAttribute(u"empty", u"");
    root->SetValue(u"caf\u00E9 \u00FF\u0001");
    for (int i = 0; i < 5; ++i) {
        CXmlNode* child = root->InsertChild(i % 2 ? u"odd" : u"even", i);
        child->SetAttribute(u"i", u"%d", i);
        for (int j = 0; j < i; ++j)
            child->InsertChild(u"leaf", j)->SetValue(j % 2 ? u"" : u"same");
    }
    CXmlNode* read = Parse(Binary(root));
    ASSERT_TRUE(read);
    EXPECT_EQ(Dump(read), Dump(root));
    // Characters above 255 keep their low 8 bits.
    root->SetValue(u"\u20AC");
    read = Parse(Binary(root));
    ASSERT_TRUE(read);
    EXPECT_EQ(S(read->GetValue()), u"\u00AC");
    EXPECT_EQ(m_log.Size(), 0u);
}

// The short form keeps the attribute count in the low six bits of the descriptor and the child
// count in one byte, so 63 (0x3F) and 255 are the largest it holds. One more of either sets bit
// 0x80 and moves both counts to 32-bit fields.
TEST_F(XmlBinaryTest, LongFormForMoreThan63AttributesOr255Children) {
    struct Case {
        uint32_t attributes;
        uint32_t children;
        uint8_t descriptor;
    };
    const Case cases[] = {{63, 255, 0x3F}, {64, 0, 0x80}, {0, 256, 0x80}, {64, 256, 0x80}};
    for (const Case& c : cases) {
        CXmlNode* root = Create(u"r");
        for (uint32_t i = 0; i < c.attributes; ++i)
            root->SetAttribute(Widen("a" + std::to_string(i)).c_str(), u"%u", i);
        for (uint32_t i = 0; i < c.children; ++i)
            root->InsertChild(u"c", i);
        const Bytes image = Binary(root);
        EXPECT_EQ(image[10], c.descriptor) << c.attributes << " " << c.children;
        if (c.descriptor & 0x80) {
            uint32_t counts[2];
            std::memcpy(counts, &image[11], sizeof(counts));
            EXPECT_EQ(counts[0], c.attributes);
            EXPECT_EQ(counts[1], c.children);
        } else {
            EXPECT_EQ(image[11], c.children);
        }
        CXmlNode* read = Parse(image);
        ASSERT_TRUE(read);
        EXPECT_EQ(Dump(read), Dump(root));
    }
}

TEST_F(XmlBinaryTest, OtherByteOrderReadsTheSame) {
    Bytes image = SWAPPED_IMAGE;
    // XmlParse is called directly because Parse would convert only its own copy, and the converted
    // bytes are checked below.
    CXmlNode* read = XmlParse(static_cast<uint32_t>(image.size()), image.data());
    ASSERT_TRUE(read);
    m_roots.push_back(read);
    EXPECT_EQ(Dump(read), u"r a=x (x) {c}");
    // Converted in place.
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "bxm2");
    CXmlNode* again = Parse(image);
    ASSERT_TRUE(again);
    EXPECT_EQ(Dump(again), Dump(read));

    // A file's shared content is not converted.
    TestSupport::CTempDir dir;
    const std::string path = dir.File("swapped.bxm");
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before the file is opened below.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(SWAPPED_IMAGE.data()),
                                                static_cast<std::streamsize>(SWAPPED_IMAGE.size()));
    const std::u16string wide = Widen(path);
    IFile* file = nullptr;
    ASSERT_EQ(FileSyncOpen(wide.c_str(), FILE_OPEN_READ | FILE_OPEN_SHARED, FILE_MODE_OPEN_EXISTING, &file, nullptr),
              1);
    uint32_t size = 0;
    const void* held = file->LockData(&size);
    ASSERT_EQ(size, SWAPPED_IMAGE.size());
    CXmlNode* loaded = XmlLoadFile(wide.c_str());
    ASSERT_TRUE(loaded);
    m_roots.push_back(loaded);
    EXPECT_EQ(Dump(loaded), Dump(read));
    EXPECT_EQ(std::memcmp(held, SWAPPED_IMAGE.data(), size), 0);
    file->UnlockData(held);
    file->Release();
    EXPECT_EQ(m_log.Size(), 0u);
}

TEST_F(XmlBinaryTest, NodesReadFromBinaryCanBeChanged) {
    CXmlNode* root = Create(u"r");
    for (int i = 0; i < 3; ++i) {
        CXmlNode* child = root->InsertChild(Widen("c" + std::to_string(i)).c_str(), i);
        child->SetAttribute(u"k", u"%d", i);
        child->InsertChild(u"g", 0);
    }
    CXmlNode* read = Parse(Binary(root));
    ASSERT_TRUE(read);
    // c0 is edited and later removed. c1 loses k and gives its g to c2, which then has two. Once
    // c0 is gone, c2 is child 1, and RemoveChild takes only the first of its two g nodes.
    read->GetChild(0)->SetAttribute(u"k", u"changed");
    read->GetChild(0)->SetAttribute(u"new", u"1");
    read->GetChild(1)->RemoveAttribute(u"k");
    read->GetChild(1)->MoveChild(0, read->GetChild(2), 1);
    read->InsertChild(u"added", 3);
    read->RemoveChildAt(0);
    read->GetChild(1)->RemoveChild(u"g");
    EXPECT_EQ(Dump(read), u"r {c1, c2 k=2 {g}, added}");
    EXPECT_EQ(Dump(Parse(Binary(read))), Dump(read));
}

TEST_F(XmlBinaryTest, BadImagesFail) {
    struct Case {
        const char* what;
        uint32_t offset;  // where the bytes go
        Bytes bytes;
        // False for a nonzero reserved field, an unterminated table and a table offset past the
        // end, which fail without a log line.
        bool logged;
    };
    // The image is 42 bytes long with an 8-byte table at 34. A reference of 16 names table byte 16
    // / 2 = 8, the first one past the end, and 17 rounds down to the same byte. A table offset of
    // 11 leaves one byte for the root record. The huge child count is 0x00400000, or 4194304.
    const Case cases[] = {
        {"reserved field", 4, {1}, false},
        {"last byte", 41, {'d'}, false},
        {"table past the end", 6, {43}, false},
        {"name past the table", 12, {16}, true},
        {"attribute value past the table", 20, {17}, true},
        {"child value past the table", 30, {0xFF, 0xFF, 0xFF, 0xFF}, true},
        {"record past the table", 6, {11}, true},
        {"table inside the header", 6, {4}, true},
        {"more children than records", 11, {2}, true},
        {"more attributes than records", 10, {0x02}, true},
        {"huge attribute count", 10, {0x80, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}, true},
        {"huge child count", 10, {0x80, 0, 0, 0, 0, 0, 0, 0x40, 0}, true},
    };
    for (const Case& c : cases) {
        Bytes image = SMALL_IMAGE;
        std::copy(c.bytes.begin(), c.bytes.end(), image.begin() + c.offset);
        m_log.Clear();
        EXPECT_EQ(Parse(image), nullptr) << c.what;
        if (c.logged) {
            EXPECT_EQ(m_log.Lines(), std::vector<std::string>{"2:Xml: binary parse error"}) << c.what;
        } else {
            EXPECT_EQ(m_log.Size(), 0u) << c.what;
        }
    }
    // A reference reads from byte reference / 2 of the table, also inside a string.
    Bytes image = SMALL_IMAGE;
    // 3 / 2 = 1 is the zero byte after r in the table, so the name is empty.
    image[12] = 3;
    m_log.Clear();
    CXmlNode* read = Parse(image);
    ASSERT_TRUE(read);
    EXPECT_EQ(S(read->GetName()), u"");
    // Too short for binary XML: read as text, which has no element.
    EXPECT_EQ(Parse(Bytes(SMALL_IMAGE.begin(), SMALL_IMAGE.begin() + 9)), nullptr);
    EXPECT_EQ(m_log.Size(), 0u);
}

// A record must end before the string table, even where the bytes it would
// take from the table read as valid references (zero: the empty string).
TEST_F(XmlBinaryTest, RecordsEndBeforeTheTable) {
    struct Case {
        const char* what;
        Bytes image;
    };
    // Records start at 10. A bare record needs 6 bytes and ends at 16, so a table at 15 overlaps
    // its last byte. A value adds 4 and ends at 20, one past a table at 19; an attribute adds 8
    // and ends at 24, past a table at 16.
    const Case cases[] = {
        {"the name", {'b', 'x', 'm', '2', 0, 0, 15, 0, 0, 0, 0x00, 0, 0, 0, 0, 0}},
        {"the value", {'b', 'x', 'm', '2', 0, 0, 19, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"an attribute",
         {'b', 'x', 'm', '2', 0, 0, 16, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // A table that starts at the end holds no string for the name.
        {"an empty table", {'b', 'x', 'm', '2', 0, 0, 16, 0, 0, 0, 0x00, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        m_log.Clear();
        EXPECT_EQ(Parse(c.image), nullptr) << c.what;
        EXPECT_EQ(m_log.Lines(), std::vector<std::string>{"2:Xml: binary parse error"}) << c.what;
    }
    // With the table behind the record the same bytes are a document.
    CXmlNode* read = Parse({'b', 'x', 'm', '2', 0, 0, 16, 0, 0, 0, 0x00, 0, 0, 0, 0, 0, 0});
    // The extra byte at 16 is the whole table: one terminator, which reference 0 reads as the
    // empty name.
    ASSERT_TRUE(read);
    EXPECT_EQ(S(read->GetName()), u"");
}

// The root counts as depth 1, so the loop adds depth - 1 nodes. XML_MAX_DEPTH levels still load;
// one more is written but refused on reading.
TEST_F(XmlBinaryTest, NestingIsLimited) {
    for (uint32_t depth : {Xml::XML_MAX_DEPTH, Xml::XML_MAX_DEPTH + 1}) {
        CXmlNode* root = Create(u"n");
        CXmlNode* node = root;
        for (uint32_t i = 1; i < depth; ++i)
            node = node->InsertChild(u"n", 0);
        m_log.Clear();
        CXmlNode* read = Parse(Binary(root));
        if (depth <= Xml::XML_MAX_DEPTH) {
            ASSERT_TRUE(read);
            EXPECT_EQ(Dump(read), Dump(root));
        } else {
            EXPECT_EQ(read, nullptr);
            EXPECT_EQ(m_log.Lines(), std::vector<std::string>{"2:Xml: binary parse error"});
        }
    }
}

//============================================================================
// Hostile input: every parse either fails or gives a document that can be
// used, written and read again, without touching memory it does not own.
//============================================================================

class CMutator {
public:
    explicit CMutator(uint32_t seed) : m_random(seed) {
    }

    uint32_t Below(uint32_t limit) {
        return limit ? static_cast<uint32_t>(m_random() % limit) : 0;
    }

    // Applies one to six random edits to its copy. Each picks an offset in the current bytes, so
    // the loop stops once an edit has left none.
    Bytes Mutate(Bytes bytes) {
        const uint32_t edits = 1 + Below(6);
        for (uint32_t e = 0; e < edits && !bytes.empty(); ++e) {
            const uint32_t at = Below(static_cast<uint32_t>(bytes.size()));
            switch (Below(6)) {
                case 0:
                    bytes[at] = static_cast<uint8_t>(m_random());
                    break;
                case 1:
                    bytes[at] ^= static_cast<uint8_t>(1u << Below(8));
                    break;
                case 2: {
                    // A 32-bit field set to an extreme or nearby value.
                    static const uint32_t VALUES[] = {0, 1, 0x7F, 0xFF, 0xFFFF, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu};
                    uint32_t value = VALUES[Below(arrsize(VALUES))];
                    // Half the time the value lies between size - 4 and size + 3, to hit checks at
                    // the edge of the input: 38 to 45 for 42 bytes. It is stored low byte first
                    // and cut off at the end.
                    if (Below(2))
                        value = static_cast<uint32_t>(bytes.size()) + Below(8) - 4;
                    for (uint32_t k = 0; k < 4 && at + k < bytes.size(); ++k)
                        bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
                    break;
                }
                case 3:
                    bytes.resize(at);
                    break;
                case 4:
                    bytes.insert(bytes.begin() + at, static_cast<uint8_t>(m_random()));
                    break;
                default:
                    bytes.erase(bytes.begin() + at);
                    break;
            }
        }
        return bytes;
    }

    // Strings together up to 59 markup tokens at random, so tags, quotes and comments open and
    // close in unexpected places.
    Bytes RandomText() {
        static const char PIECES[][8] = {"<", ">", "</", "/>", "a", "b", "=", "'", "\"", " ", "\r\n", "&amp;",
                                         "&", ";", "<!--", "-->", "<?xml", "?>", "x", "\xC3\xA9"};
        Bytes text;
        const uint32_t count = Below(60);
        for (uint32_t i = 0; i < count; ++i) {
            const char* piece = PIECES[Below(arrsize(PIECES))];
            text.insert(text.end(), piece, piece + std::strlen(piece));
        }
        return text;
    }

private:
    std::mt19937 m_random;
};

TEST_F(XmlBinaryTest, HostileInputNeverBreaksTheReaders) {
    CXmlNode* root = Create(u"world");
    for (int i = 0; i < 40; ++i) {
        CXmlNode* child = root->InsertChild(i % 3 ? u"zone" : u"portal", i);
        child->SetAttribute(u"id", u"%d", i);
        child->SetAttribute(u"name", u"n%d", i % 7);
        if (i % 4 == 0)
            child->SetValue(u"text & <more>");
        for (int j = 0; j < i % 5; ++j)
            child->InsertChild(u"leaf", j)->SetAttribute(u"v", u"%d", j);
    }
    CXmlNode* wide = root->InsertChild(u"wide", 0);
    for (int i = 0; i < 70; ++i)
        wide->SetAttribute(Widen("w" + std::to_string(i)).c_str(), u"%d", i);
    TFArray<uint8_t> text;
    root->WriteText(&text, 2, 3, false);
    // The last byte of the array from WriteText is dropped, just as WriteTextFile leaves it out of
    // the file.
    const std::vector<Bytes> bases = {
        SMALL_IMAGE,
        SWAPPED_IMAGE,
        Binary(root),
        Bytes(text.begin(), text.end() - 1),
    };

    CMutator mutator(20240601);
    uint32_t parsed = 0;
    for (uint32_t round = 0; round < 12000; ++round) {
        Bytes input;
        // Each fifth round is random text. The rest take the base at round % 4; as 4 and 5 share
        // no factor, each base gets 2400 of the 12000 rounds.
        switch (round % 5) {
            case 4:
                input = mutator.RandomText();
                break;
            default:
                input = mutator.Mutate(bases[round % bases.size()]);
                break;
        }
        CXmlNode* doc = XmlParse(static_cast<uint32_t>(input.size()), input.data());
        if (!doc)
            continue;
        ++parsed;
        const std::u16string dump = Dump(doc);
        TFArray<uint8_t> out;
        doc->WriteText(&out, 1, 2, true);
        // Checked after the parse: a swapped image has been converted by then and starts with bxm2
        // too. Documents from text are left out, since their characters may not fit in 8 bits.
        const bool fromBinary = input.size() >= 10 && std::memcmp(input.data(), "bxm2", 4) == 0;
        if (fromBinary) {
            // Binary XML holds 8-bit characters, so the document comes back exactly.
            Bytes image = Binary(doc);
            CXmlNode* again = XmlParse(static_cast<uint32_t>(image.size()), image.data());
            ASSERT_TRUE(again) << round;
            EXPECT_EQ(Dump(again), dump) << round;
            XmlDestroy(again);
        }
        // MoveChild takes the first child out before it inserts, so count - 1 is the last place.
        // With a single child that is 0.
        if (doc->GetChildCount())
            doc->MoveChild(0, doc, doc->GetChildCount() - 1);
        doc->SetAttribute(u"touched", u"1");
        XmlDestroy(doc);
    }
    // Guards against a run in which nearly all inputs fail, or hardly one does, and the loop
    // proves little.
    EXPECT_GT(parsed, 100u);
    EXPECT_GT(m_log.Size(), 100u);
}

}  // namespace
