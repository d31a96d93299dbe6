/*
 * Builds small records in memory, has a packfile serialise them by their declarations, then loads
 * the bytes again and compares either what a locked chunk shows or the file bytes themselves. A
 * typical test goes through WriteFile, PackFileFromMemory, ApplyFilters, LockChunk, reading,
 * UnlockChunk and Release, while ChunkData cuts the raw data out of the first chunk for checks of
 * exact offsets. Each record struct must match its declaration member by member, since a locked
 * chunk is read by casting to the struct. Damage tests patch or randomly mutate a good file and
 * rely on sanitizers to report reads outside the buffers. Log lines are counted through the
 * fixture's m_log, which tests clear between steps, and the callbacks without a context argument
 * report through file-level variables that a test resets before use.
 */
#include "Services/Packfile/PackFile.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Services/Asset/Asset.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackWriter.h"
#include "Services/TempHeap/TempHeap.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace NPackFile;

namespace {

//----------------------------------------------------------------------------
// Test schemas: in-memory records (8-byte pointers, unpadded) and their
// declarations.
//----------------------------------------------------------------------------

struct __attribute__((packed)) Leaf {
    // Leaf holds no pointers, so its record is the same eight bytes in the file and in a locked
    // chunk; offsets in the layout tests can be counted without thinking about pointer width.
    uint32_t id;
    float value;
};
// The END row closes the list and carries the type's name, which the tests read back through
// PackDefMemberCount as the row behind the last member.
const PackTypeDef LEAF_V0[] = {
    {PACK_DEF_DWORD, "id", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "LeafV0", nullptr, 8, nullptr},
};

// Twelve bytes in memory, a 4-byte value and an 8-byte pointer, but eight in the file. It must
// stay packed: the widened data has the pointer directly behind value at offset 4, where padding
// would move it to 8.
struct __attribute__((packed)) Node {
    uint32_t value;
    Node* next;
};
// next refers to NODE_V0 itself, so one declaration describes chains and rings of any length. Code
// that follows declarations has to recognise a definition it has already met, or it would never
// finish with this one.
extern const PackTypeDef NODE_V0[];
const PackTypeDef NODE_V0[] = {
    {PACK_DEF_DWORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_PTR, "next", NODE_V0, 0, nullptr},
    {PACK_DEF_END, "NodeV0", nullptr, 8, nullptr},
};

// Pointer-array elements are unpadded records too: the file aligns objects
// to 4 bytes only.
struct __attribute__((packed)) LeafRef {
    Leaf* p;
};

// index picks an entry of ALTERNATIVES and data points to a record of that type. An index of 2 or
// more is damage even when data is null, which a later test checks.
struct __attribute__((packed)) Variant {
    uint32_t index;
    void* data;
};
// The order gives the stored index its meaning: 0 is a Leaf, 1 is a Node. Walk and the
// type-information test depend on it.
const PackTypeDef* const ALTERNATIVES[] = {LEAF_V0, NODE_V0};

// Members stand in the order of the rows of EVERYTHING_V0, and EveryLayout derives its file
// offsets from the same order. Moving or adding a member means changing the declaration, the size
// assertion, those offsets and the row numbers 5 and 15 used by the type-information test.
struct __attribute__((packed)) Everything {
    uint8_t kind;
    uint16_t word;
    uint64_t token;
    float pos[3];
    uint8_t guid[16];
    PackArray<Leaf> leaves;
    PackArray<LeafRef> leafPtrs;
    Leaf* single;
    const char* name;
    const wchar* title;
    const wchar* file;
    const wchar* optFile;
    Leaf inlineLeaf;
    Leaf fixed[2];
    PackTable table;
    Variant alt;
    PackArray<Node> nodes;
};
// Row 5 is leaves and row 15 is alt, which other tests address by number. For the variant the
// count is the number of alternatives, and for the fixed array it is the number of elements held
// inline.
const PackTypeDef EVERYTHING_V0[] = {
    {PACK_DEF_BYTE, "kind", nullptr, 0, nullptr},
    {PACK_DEF_WORD, "word", nullptr, 0, nullptr},
    {PACK_DEF_QWORD, "token", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT3, "pos", nullptr, 0, nullptr},
    {PACK_DEF_GUID, "guid", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "leaves", LEAF_V0, 0, nullptr},
    {PACK_DEF_POINTER_ARRAY, "leafPtrs", LEAF_V0, 0, nullptr},
    {PACK_DEF_PTR, "single", LEAF_V0, 0, nullptr},
    {PACK_DEF_STRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "title", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "file", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME_OPT, "optFile", nullptr, 0, nullptr},
    {PACK_DEF_STRUCT, "inlineLeaf", LEAF_V0, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "fixed", LEAF_V0, 2, nullptr},
    {PACK_DEF_TABLE, "table", nullptr, 0, nullptr},
    {PACK_DEF_VARIANT, "alt", PackDefMakeAlternatives(ALTERNATIVES), 2, nullptr},
    {PACK_DEF_ARRAY, "nodes", NODE_V0, 0, nullptr},
    {PACK_DEF_END, "EverythingV0", nullptr, 0, nullptr},
};
// The sum is 171 bytes with eleven pointers of 8 bytes each. In the file each of them takes 4, so
// the same record has 171 - 44 = 127 bytes there. The assertion catches padding, which would shift
// every member behind it.
static_assert(sizeof(Everything) == 1 + 2 + 8 + 12 + 16 + 12 + 12 + 8 + 8 + 8 + 8 + 8 + 8 + 16 + 20 + 12 + 12);

constexpr uint32_t CHUNK_EVERY = PackChunkId("evry");
constexpr uint32_t FILE_TEST = PackChunkId("TEST");
// With one entry, version 0 is the newest one, so applying this row to an Everything chunk of
// version 0 converts nothing and serves purely as the check against the declaration.
const PackFilterVersion EVERY_VERSIONS[] = {{EVERYTHING_V0, nullptr, 0}};
const PackFilterRow EVERY_ROW = {CHUNK_EVERY, 1, EVERY_VERSIONS};

// One instance of Everything with every kind of member filled in.
struct EverythingFixture {
    Leaf leaves[3] = {{1, 1.5f}, {2, 2.5f}, {3, 3.5f}};
    // Lies outside leaves, so the pointer to it leads to an object of its own and not into an
    // array.
    Leaf extra = {7, 7.5f};
    // One pointer into the leaves array, one null and one to a separate object: the three cases a
    // pointer array can hold.
    LeafRef leafPtrs[3] = {{&leaves[1]}, {nullptr}, {&extra}};
    Node nodes[2];
    // A DWORD and a WORD make a table record of 6 bytes without padding, so two records fill the
    // 12 bytes below: {1, 2} and {3, 4}.
    PackTableField fields[3] = {{PACK_DEF_DWORD, "a"}, {PACK_DEF_WORD, "b"}, {PACK_DEF_END, nullptr}};
    uint8_t records[12] = {1, 0, 0, 0, 2, 0, 3, 0, 0, 0, 4, 0};
    Leaf altLeaf = {9, 9.5f};
    // Points into the other members of the same fixture. A copied fixture would still point into
    // the original, so it is used in place and has to live until the record has been written.
    Everything root{};

    EverythingFixture() {
        // The two nodes form a ring. Whoever follows next must remember visited objects or bound
        // the steps; otherwise the walk does not end.
        nodes[0] = {10, &nodes[1]};
        nodes[1] = {11, &nodes[0]};
        root.kind = 0xA5;
        root.word = 0x1234;
        root.token = 0x1122334455667788ull;
        root.pos[0] = 1;
        root.pos[1] = 2;
        root.pos[2] = 3;
        for (uint8_t i = 0; i < 16; ++i)
            root.guid[i] = static_cast<uint8_t>(0xF0 + i);
        root.leaves = {3, leaves};
        root.leafPtrs = {3, leafPtrs};
        root.single = &leaves[0];  // the array's address: written once
        root.name = "narrow";
        root.title = u"wide title";
        root.file = u"Art/a.dds";
        root.optFile = u"Art/b.dds";
        root.inlineLeaf = {5, 5.5f};
        root.fixed[0] = {6, 6.5f};
        root.fixed[1] = {8, 8.5f};
        root.table = {2, fields, records};
        root.alt = {0, &altLeaf};
        root.nodes = {2, nodes};
    }
};

// Wide text in chunk data can begin at any byte, so it goes through PackReadString instead of
// being read as 2-byte units in place. Null gives an empty string.
std::u16string Text(const wchar* s) {
    return PackReadString(s);
}

// The test framework makes a new fixture object for each test, so counts start afresh with every
// test, and within one test after m_log.Clear().
class PackFileTest : public testing::Test {
protected:
    // The test's log lines above Debug: those with part, and all.
    size_t LogLinesWith(const std::u16string& part) const { return m_log.Count(part) - m_log.Count(part, LOG_DEBUG); }
    // Debug lines are taken out of the total so that an exact count does not depend on how much
    // debug logging happens on the way.
    size_t LogLineCount() const { return m_log.Size() - m_log.Count(LOG_DEBUG); }

    TestSupport::CLogLines m_log;
};

// Makes a copy, so the result may outlive the array, as when WriteFile returns the bytes of its
// local one.
std::vector<uint8_t> Bytes(TFArray<uint8_t>& array) {
    return std::vector<uint8_t>(array.Ptr(), array.Ptr() + array.Count());
}

// The whole file of one chunk written from the record.
std::vector<uint8_t> WriteFile(uint32_t chunkId, const PackTypeDef* type, const void* root,
                               uint32_t target = PACKFILE_TARGET_DEFAULT, uint32_t version = 0) {
    CPackFile* pf = PackFileCreateForTarget(FILE_TEST, target);
    // WriteChunk returns the data bytes plus 16 and 0 for no data, so anything above 16 means that
    // the chunk really holds data.
    EXPECT_GT(pf->WriteChunk(chunkId, version, type, root), 16u);
    TFArray<uint8_t> out;
    EXPECT_TRUE(pf->Write(&out));
    pf->Release();
    return Bytes(out);
}

// The chunk data of a one-chunk file and its pointer-table offset.
std::vector<uint8_t> ChunkData(const std::vector<uint8_t>& file, uint32_t* tableOffset = nullptr,
                               bool swapped = false) {
    // Reads the first chunk, whose header directly follows the 12-byte file header. The struct is
    // filled by memcpy because a byte vector promises no layout for it.
    ChunkHdrExt head;
    memcpy(&head, file.data() + 12, sizeof(head));
    // Turns round just the two fields used here. The data comes back in the file's own byte order,
    // so callers with a swapped file must reverse what they read from it.
    if (swapped) {
        head.size = __builtin_bswap32(head.size);
        head.pointerTableOffset = __builtin_bswap32(head.pointerTableOffset);
    }
    if (tableOffset)
        *tableOffset = head.pointerTableOffset;
    // size counts from the version field, so it includes 8 header bytes. A size of 32 means 32 - 8
    // = 24 data bytes, which begin at 12 + 16 = 28 in the file.
    return std::vector<uint8_t>(file.begin() + 28, file.begin() + 28 + head.size - 8);
}

// Records are unpadded and may leave numbers at odd offsets, hence the copy. The result is signed
// because pointer fields hold offsets that can lead backwards. The caller makes sure that at + 4
// lies within the data.
int32_t I32At(const std::vector<uint8_t>& data, size_t at) {
    int32_t v;
    memcpy(&v, data.data() + at, 4);
    return v;
}
uint32_t U32At(const std::vector<uint8_t>& data, size_t at) {
    return static_cast<uint32_t>(I32At(data, at));
}

// Reads every byte a reader of Everything could reach; sanitizers catch
// reads outside the chunk.
uint64_t Walk(const Everything* e) {
    // Adds up contents and no addresses, so a record read back from a file gives the same sum as
    // the record it was written from. One test compares the two sums for that reason.
    uint64_t sum = e->kind + e->word + e->token + e->guid[15];
    for (uint32_t i = 0; i < e->leaves.count; ++i)
        sum += e->leaves.data[i].id;
    for (uint32_t i = 0; i < e->leafPtrs.count; ++i)
        if (e->leafPtrs.data[i].p)
            sum += e->leafPtrs.data[i].p->id;
    if (e->single)
        sum += e->single->id;
    for (const char* s = e->name; s && *s; ++s)
        sum += static_cast<uint8_t>(*s);
    for (const wchar* strings[] = {e->title, e->file, e->optFile}; const wchar* s : strings)
        if (s)
            for (char16_t c : Text(s))
                sum += c;
    // A table without records is skipped whole, so its field list is not touched then.
    if (e->table.count) {
        uint32_t recordBytes = 0;
        // The record size is not stored with the table; it is the sum of the field sizes up to the
        // END field. For the fixture that is 4 + 2 = 6 bytes, so 2 * 6 = 12 record bytes are read
        // below.
        for (const PackTableField* f = e->table.fields; PACK_DEF_TYPE(f->type); ++f) {
            recordBytes += PackTypeSize(PACK_DEF_TYPE(f->type));
            for (const char* s = f->name; s && *s; ++s)
                sum += static_cast<uint8_t>(*s);
        }
        const uint8_t* records = static_cast<const uint8_t*>(e->table.records);
        for (uint32_t i = 0; i < e->table.count * recordBytes; ++i)
            sum += records[i];
    }
    // Anything but index 0 is taken as a Node, which relies on the index having been checked
    // against the two alternatives before the walk.
    if (e->alt.data) {
        if (e->alt.index == 0)
            sum += static_cast<const Leaf*>(e->alt.data)->id;
        else
            sum += static_cast<const Node*>(e->alt.data)->value;
    }
    for (uint32_t i = 0; i < e->nodes.count; ++i) {
        const Node* n = &e->nodes.data[i];
        // The limit of eight steps ends the walk on rings. In the fixture each start node adds 10
        // and 11 four times over, 84 in all, although the ring has just two nodes.
        for (int steps = 0; n && steps < 8; ++steps, n = n->next)
            sum += n->value;
    }
    return sum;
}

}  // namespace

//----------------------------------------------------------------------------
// Header and file validity
//----------------------------------------------------------------------------

// Chunk strings may start at an odd address; copies are cut to fit.
TEST(PackStrings, StringsAtOddAddressesAreCopiedAndCutToFit) {
    // The buffer is aligned to 2, so bytes + 1 is certain to be an odd address. Four characters
    // and the terminator take 10 bytes there, which fits the 12.
    alignas(2) uint8_t bytes[12] = {};
    const std::u16string text = u"abcd";
    memcpy(bytes + 1, text.c_str(), 2 * (text.size() + 1));
    EXPECT_EQ(PackReadString(bytes + 1), u"abcd");
    EXPECT_EQ(PackReadString(nullptr), u"");
    // chars includes room for the terminator: 5 holds all of "abcd", 3 keeps "ab" and 1 leaves an
    // empty string.
    const struct {
        const void* text;
        uint32_t chars;
        std::u16string copied;
    } cases[] = {{bytes + 1, 8, u"abcd"}, {bytes + 1, 5, u"abcd"}, {bytes + 1, 3, u"ab"},
                 {bytes + 1, 1, u""}, {nullptr, 8, u""}};
    for (const auto& c : cases) {
        // Filled with a visible character so that the terminator found below can only have been
        // written by the copy.
        wchar out[8] = {u'x', u'x', u'x', u'x', u'x', u'x', u'x', u'x'};
        // The return value is the number of characters copied without the terminator, so it
        // matches the length of the cut text.
        EXPECT_EQ(PackCopyString(c.text, out, c.chars), c.copied.size()) << c.chars;
        EXPECT_EQ(std::u16string(out), c.copied) << c.chars;
    }
}

TEST_F(PackFileTest, EmptyPackfileWritesExactlyTheHeader) {
    CPackFile* pf = PackFileCreate(FILE_TEST);
    EXPECT_TRUE(pf->IsReady());
    TFArray<uint8_t> out;
    out.Add(0xEE);  // existing contents stay
    ASSERT_TRUE(pf->Write(&out));
    // After the byte that was there before come the signature 0x4650 with its low byte first, two
    // bytes of flags, two reserved ones, the header size 12 and the file type.
    const std::vector<uint8_t> expected = {0xEE, 0x50, 0x46, 0, 0, 0, 0, 0x0C, 0, 'T', 'E', 'S', 'T'};
    EXPECT_EQ(Bytes(out), expected);
    pf->Release();

    // Parsing starts behind the extra first byte. Nothing is transferred, so the packfile works on
    // a copy and out stays the owner of its bytes.
    CPackFile* back = PackFileFromMemory(0, 12, out.Ptr() + 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFileType(), FILE_TEST);
    TFArray<uint32_t> ids;
    back->GetChunkIds(&ids);
    EXPECT_EQ(ids.Count(), 0u);
    back->Release();
}

TEST_F(PackFileTest, GetTypeRefusesWhatIsNoPackfile) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        uint32_t type;
    };
    const std::vector<uint8_t> good = {0x50, 0x46, 0, 0, 0, 0, 12, 0, 'T', 'E', 'S', 'T'};
    auto with = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    // The buffer has 12 bytes, and a header size of 13 is refused while a smaller one of 8 is
    // accepted. A file type of 0 cannot count as valid because 0 is the answer for "no packfile".
    const Case cases[] = {
        {"valid", good, FILE_TEST},
        {"eleven bytes", std::vector<uint8_t>(good.begin(), good.end() - 1), 0},
        {"signature", with(0, 0x51), 0},
        {"reserved", with(4, 1), 0},
        {"header size 13", with(6, 13), 0},
        {"header size 8", with(6, 8), FILE_TEST},
        {"file type 0", {0x50, 0x46, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PackFileGetType(static_cast<uint32_t>(c.bytes.size()), c.bytes.data()), c.type) << c.what;
    // The patched vector is a temporary that lives until the end of the full expression, so its
    // data stays valid during the call.
    EXPECT_EQ(PackFileFromMemory(0, 12, with(0, 0x51).data()), nullptr);
    // An empty file or download reads as no packfile.
    EXPECT_EQ(PackFileFromMemory(0, 0, good.data()), nullptr);
    EXPECT_EQ(PackFileFromMemory(0, 12, nullptr), nullptr);
}

// Puts two chunks behind a good one. The walk has to drop the empty one and carry on, then stop at
// the truncated one without losing what it has found.
TEST_F(PackFileTest, ChunkWalkKeepsChunksBeforeATruncatedOneAndDropsEmptyOnes) {
    Leaf leaf{42, 1.0f};
    std::vector<uint8_t> file = WriteFile(PackChunkId("leaf"), LEAF_V0, &leaf);
    // A zero-byte chunk, then one whose size runs past the end.
    const uint8_t empty[16] = {'z', 'e', 'r', 'o', 8, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0};
    // Its size of 8 covers just the rest of a 16-byte head, which leaves 8 + 8 - 16 = 0 bytes of
    // data.
    file.insert(file.end(), empty, empty + 16);
    // Claims 255 bytes behind the size field while the file ends 8 bytes after it.
    const uint8_t cut[16] = {'c', 'u', 't', '!', 0xFF, 0, 0, 0, 0, 0, 16, 0, 0, 0, 0, 0};
    file.insert(file.end(), cut, cut + 16);

    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    ASSERT_NE(pf, nullptr);
    TFArray<uint32_t> ids;
    pf->GetChunkIds(&ids);
    ASSERT_EQ(ids.Count(), 1u);
    EXPECT_EQ(ids[0], PackChunkId("leaf"));
    // The log names the chunk by its id as a decimal number, so the expected text is built from
    // the number; decimal digits can be widened character by character.
    EXPECT_EQ(LogLinesWith(u"PackFile: Discarding zero byte chunk " + [] {
                  std::string n = std::to_string(PackChunkId("zero"));
                  return std::u16string(n.begin(), n.end());
              }()),
              1u);
    const Leaf* back = static_cast<const Leaf*>(pf->LockChunk(PackChunkId("leaf"), 0, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->id, 42u);
    pf->UnlockChunk(PackChunkId("leaf"));
    pf->Release();
}

// A chunk head that cannot hold its own fields is dropped with a log line and
// the walk goes on behind it; a head that leaves no data is an empty chunk.
TEST_F(PackFileTest, ChunkHeadsThatCannotHoldTheirFieldsAreDropped) {
    enum Outcome { KEPT, DAMAGED, EMPTY };
    struct Case {
        const char* what;
        uint32_t size;
        uint16_t headSize;
        Outcome outcome;
    };
    // The data of a chunk is size + 8 - headSize bytes. Size 8 with head 12 leaves 4 and is kept,
    // size 8 with head 16 leaves 0 and is empty, size 12 with head 21 would leave -1. Heads of 13
    // and 15 end inside the pointer-table offset and are damaged although bytes are left over.
    const Case cases[] = {
        {"size below the version and head size", 2, 16, DAMAGED},
        {"head 11", 8, 11, DAMAGED},
        {"head 12, no pointer-table offset", 8, 12, KEPT},
        {"head 13", 12, 13, DAMAGED},
        {"head 15", 12, 15, DAMAGED},
        {"head 16", 12, 16, KEPT},
        {"head at the chunk's end", 8, 16, EMPTY},
        {"size 4, head 12", 4, 12, EMPTY},
        {"head past the chunk's end", 12, 21, DAMAGED},
    };
    const uint32_t tail = PackChunkId("tail");
    const uint32_t head = PackChunkId("head");
    for (const Case& c : cases) {
        std::vector<uint8_t> file = {0x50, 0x46, 0, 0, 0, 0, 12, 0, 'T', 'E', 'S', 'T'};
        // The whole chunk is exactly as long as its size field says, so the next chunk begins
        // where a walk by size expects it, whatever headSize claims.
        std::vector<uint8_t> chunk(8 + c.size, 0);
        memcpy(chunk.data(), &head, 4);
        memcpy(chunk.data() + 4, &c.size, 4);
        // With size 2 the buffer is 10 bytes long and the head size would be written at 10 and 11,
        // past its end.
        if (c.size >= 4) {
            chunk[8] = 7;
            memcpy(chunk.data() + 10, &c.headSize, 2);
        }
        file.insert(file.end(), chunk.begin(), chunk.end());
        // A good chunk of version 3 behind the one under test. Finding its version shows that the
        // walk stepped on by the chunk's size and not by its damaged head size.
        const uint8_t after[20] = {'t', 'a', 'i', 'l', 12, 0, 0, 0, 3, 0, 16, 0, 0, 0, 0, 0, 1, 2, 3, 4};
        file.insert(file.end(), after, after + sizeof(after));

        m_log.Clear();
        CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
        ASSERT_NE(pf, nullptr) << c.what;
        EXPECT_EQ(pf->GetChunkVersion(tail), 3) << c.what;
        EXPECT_EQ(pf->GetChunkVersion(head), c.outcome == KEPT ? 7 : -1) << c.what;
        EXPECT_EQ(LogLinesWith(u"has a damaged header"), c.outcome == DAMAGED ? 1u : 0u) << c.what;
        EXPECT_EQ(LogLinesWith(u"Discarding zero byte chunk"), c.outcome == EMPTY ? 1u : 0u) << c.what;
        pf->Release();
    }
}

//----------------------------------------------------------------------------
// Writing and reading back
//----------------------------------------------------------------------------

TEST_F(PackFileTest, EveryMemberKindSurvivesWriteAndLock) {
    // The fixture is written and then compared member by member with the locked chunk. Addresses
    // are compared as well as values, because a shared object that came back as two equal copies
    // would pass a comparison of values alone.
    EverythingFixture fx;
    const std::vector<uint8_t> file = WriteFile(CHUNK_EVERY, EVERYTHING_V0, &fx.root);
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    ASSERT_NE(pf, nullptr);
    EXPECT_EQ(pf->GetChunkVersion(CHUNK_EVERY), 0);
    uint32_t bytes = 0;
    const Everything* e = static_cast<const Everything*>(pf->LockChunk(CHUNK_EVERY, 0, &bytes));
    ASSERT_NE(e, nullptr);
    // The root alone takes 171 bytes in memory form; the objects behind it come on top.
    EXPECT_GE(bytes, sizeof(Everything));

    EXPECT_EQ(e->kind, 0xA5);
    EXPECT_EQ(e->word, 0x1234);
    EXPECT_EQ(e->token, 0x1122334455667788ull);
    EXPECT_FLOAT_NEAR(e->pos[2], 3.0f);
    EXPECT_EQ(e->guid[15], 0xFF);
    ASSERT_EQ(e->leaves.count, 3u);
    EXPECT_EQ(e->leaves.data[2].id, 3u);
    EXPECT_FLOAT_NEAR(e->leaves.data[2].value, 3.5f);
    ASSERT_EQ(e->leafPtrs.count, 3u);
    EXPECT_EQ(e->leafPtrs.data[0].p, &e->leaves.data[1]) << "a pointer to an element points into its array";
    EXPECT_EQ(e->leafPtrs.data[0].p->id, 2u);
    EXPECT_EQ(e->leafPtrs.data[1].p, nullptr);
    EXPECT_EQ(e->leafPtrs.data[2].p->id, 7u);
    EXPECT_EQ(e->single, &e->leaves.data[0]) << "one object for one address";
    EXPECT_STREQ(e->name, "narrow");
    EXPECT_EQ(Text(e->title), u"wide title");
    EXPECT_EQ(Text(e->file), u"Art/a.dds");
    EXPECT_EQ(Text(e->optFile), u"Art/b.dds");
    EXPECT_EQ(e->inlineLeaf.id, 5u);
    EXPECT_EQ(e->fixed[1].id, 8u);
    ASSERT_EQ(e->table.count, 2u);
    EXPECT_EQ(e->table.fields[1].type, PACK_DEF_WORD);
    EXPECT_STREQ(e->table.fields[1].name, "b");
    // The END field is part of the stored list. Without it a reader such as Walk would not find
    // the end of the fields.
    EXPECT_EQ(e->table.fields[2].type, PACK_DEF_END);
    EXPECT_EQ(memcmp(e->table.records, fx.records, 12), 0);
    EXPECT_EQ(e->alt.index, 0u);
    EXPECT_EQ(static_cast<const Leaf*>(e->alt.data)->id, 9u);
    ASSERT_EQ(e->nodes.count, 2u);
    EXPECT_EQ(e->nodes.data[1].next, &e->nodes.data[0]);
    EXPECT_EQ(e->nodes.data[0].next->value, 11u);
    EXPECT_EQ(e->nodes.data[0].next->next, &e->nodes.data[0]);

    // A second lock fixes nothing again; locks balance.
    EXPECT_EQ(pf->LockChunk(CHUNK_EVERY, 0, nullptr), e);
    EXPECT_EQ(e->single, &e->leaves.data[0]);
    // One unlock for each of the two successful locks, so that the count is balanced before the
    // packfile goes.
    pf->UnlockChunk(CHUNK_EVERY);
    pf->UnlockChunk(CHUNK_EVERY);
    pf->Release();
}

// Pins down the file format to the byte. The record is small enough to lay out by hand: an 8-byte
// root, an 8-byte leaf and a pointer table with one entry.
TEST_F(PackFileTest, LayoutOfASmallChunkIsByteExact) {
    struct __attribute__((packed)) Pair {
        uint32_t x;
        Leaf* p;
    };
    const PackTypeDef PAIR_V0[] = {
        {PACK_DEF_DWORD, "x", nullptr, 0, nullptr},
        {PACK_DEF_PTR, "p", LEAF_V0, 0, nullptr},
        {PACK_DEF_END, "PairV0", nullptr, 8, nullptr},
    };
    Leaf leaf{0x11, 2.0f};
    Pair pair{0x22, &leaf};
    uint32_t tableOffset = 0;
    // Version 3 is stored as given although the declaration is called V0; the number belongs to
    // the chunk and is independent of the declaration's name.
    const std::vector<uint8_t> file = WriteFile(PackChunkId("pair"), PAIR_V0, &pair, PACKFILE_TARGET_DEFAULT, 3);
    const std::vector<uint8_t> data = ChunkData(file, &tableOffset);

    ChunkHdrExt head;
    memcpy(&head, file.data() + 12, sizeof(head));
    EXPECT_EQ(head.chunkId, PackChunkId("pair"));
    EXPECT_EQ(head.size, data.size() + 8);
    EXPECT_EQ(head.version, 3);
    EXPECT_EQ(head.headSize, 16);
    EXPECT_EQ(tableOffset, 16u);
    // The root fills 0 to 7 and the leaf 8 to 15. The pointer field at 4 holds 4, and 4 + 4 = 8 is
    // where the leaf starts; 2.0f is 0x40000000. The table at 16 says one entry, the field at
    // offset 4.
    const uint8_t expected[24] = {0x22, 0, 0, 0, 4, 0, 0, 0, 0x11, 0, 0, 0, 0, 0, 0, 0x40,
                                  1,    0, 0, 0, 4, 0, 0, 0};
    // Behind the 24 known bytes there must be room for at least the zero word of the type
    // information and the 16-byte footer.
    ASSERT_GE(data.size(), 24u + 4 + 16);
    EXPECT_EQ(memcmp(data.data(), expected, 24), 0);
    EXPECT_EQ(data.size() % 4, 0u);
    // The zero word in front of the type information, to which the footer's second field leads.
    EXPECT_EQ(U32At(data, 24), 0u);
    const size_t footer = data.size() - 16;
    EXPECT_EQ(U32At(data, footer), 0u);        // no string pool
    EXPECT_EQ(U32At(data, footer + 4), 24u);   // type information
    // Reads two 16-bit fields as one number: the zero field in the low half and the footer size 16
    // in the high half.
    EXPECT_EQ(U32At(data, footer + 8), 16u << 16);
    EXPECT_EQ(memcmp(data.data() + footer + 12, "FOOT", 4), 0);

    // Stripped: the pointer table ends the chunk.
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    // A row must have an entry for the chunk's own version. The chunk is at version 3, so it takes
    // four entries even though they are all the same declaration.
    const PackFilterVersion versions[] = {{PAIR_V0, nullptr, 0}, {PAIR_V0, nullptr, 0}, {PAIR_V0, nullptr, 0},
                                          {PAIR_V0, nullptr, 0}};
    const PackFilterRow row = {PackChunkId("pair"), 4, versions};
    // PairV0 holds no file references, so a null resolver and an empty base path are enough here.
    EXPECT_EQ(pf->StripChunks(nullptr, u"", 1, &row), 1u);
    TempHeap heap;
    TempHeapInit(&heap, MEM_ARENA_DEFAULT, 17);
    EXPECT_EQ(pf->GetChunkTypes(PackChunkId("pair"), &heap), nullptr);
    TempHeapReset(&heap);
    TFArray<uint8_t> out;
    pf->Write(&out);
    pf->Release();
    const std::vector<uint8_t> stripped = Bytes(out);
    EXPECT_EQ(stripped[2], 1) << "header flag: stripped";
    // Without type information the zero word and the footer go as well, so the data is exactly the
    // 24 bytes of objects and pointer table.
    EXPECT_EQ(ChunkData(stripped), std::vector<uint8_t>(expected, expected + 24));
}

TEST_F(PackFileTest, SharedTargetsAreWrittenOnceWithBackwardOffsets) {
    // Both fields lead to one object, written once behind the root.
    struct __attribute__((packed)) Two {
        Leaf* a;
        Leaf* b;
    };
    const PackTypeDef TWO_V0[] = {
        {PACK_DEF_PTR, "a", LEAF_V0, 0, nullptr},
        {PACK_DEF_PTR, "b", LEAF_V0, 0, nullptr},
        {PACK_DEF_END, "TwoV0", nullptr, 8, nullptr},
    };
    Leaf leaf{1, 1.0f};
    Two two{&leaf, &leaf};
    uint32_t tableOffset = 0;
    std::vector<uint8_t> data = ChunkData(WriteFile(PackChunkId("two!"), TWO_V0, &two), &tableOffset);
    // Each offset counts from its own field: 0 + 8 and 4 + 4 both lead to the leaf at 8. A second
    // copy of the leaf would push the table from 16 to 24.
    EXPECT_EQ(I32At(data, 0), 8);
    EXPECT_EQ(I32At(data, 4), 4);
    EXPECT_EQ(tableOffset, 16u) << "one copy of the leaf";

    // A node that leads back to one written before it stores a negative offset.
    struct __attribute__((packed)) List {
        PackArray<Node> nodes;
    };
    const PackTypeDef LIST_V0[] = {
        {PACK_DEF_ARRAY, "nodes", NODE_V0, 0, nullptr},
        {PACK_DEF_END, "ListV0", nullptr, 8, nullptr},
    };
    Node nodes[2];
    nodes[0] = {1, nullptr};
    nodes[1] = {2, &nodes[0]};
    List list{{2, nodes}};
    data = ChunkData(WriteFile(PackChunkId("list"), LIST_V0, &list), &tableOffset);
    // root: count @0, pointer @4 -> 8; node 0 @8 (next @12 null); node 1 @16 (next @20 -> 8).
    EXPECT_EQ(I32At(data, 4), 4);
    EXPECT_EQ(I32At(data, 12), 0);
    // The field lies at 20 and node 0 at 8, so the offset is 8 - 20 = -12. Offsets have to be read
    // as signed numbers.
    EXPECT_EQ(I32At(data, 20), -12);
    // The root takes 8 bytes and the two nodes 16, so the table follows at 24.
    ASSERT_EQ(tableOffset, 24u);
    // The entries are the offsets of the pointer fields in rising order: 4, 12 and 20. A null
    // pointer has to be listed because its field is widened to 8 bytes on the lock like the
    // others.
    EXPECT_EQ(U32At(data, 24), 3u) << "the null pointer is listed too";
    EXPECT_EQ(U32At(data, 28), 4u);
    EXPECT_EQ(U32At(data, 32), 12u);
    EXPECT_EQ(U32At(data, 36), 20u);
}

namespace {

// Pointers to elements of arrays, some reached before their array.
struct __attribute__((packed)) Holder {
    Leaf* first;  // element 0, reached before the array
    Leaf* third;  // element 2, reached before the array
    Node* head;   // element 0 of the chain, reached before it
    PackArray<Leaf> all;
    PackArray<Node> chain;
    Leaf* last;   // element 3, reached after the array
};
// The row order matters: three pointers come before the arrays they point into, so a writer meets
// elements whose array it has not seen yet. last covers the opposite order.
const PackTypeDef HOLDER_V0[] = {
    {PACK_DEF_PTR, "first", LEAF_V0, 0, nullptr},
    {PACK_DEF_PTR, "third", LEAF_V0, 0, nullptr},
    {PACK_DEF_PTR, "head", NODE_V0, 0, nullptr},
    {PACK_DEF_ARRAY, "all", LEAF_V0, 0, nullptr},
    {PACK_DEF_ARRAY, "chain", NODE_V0, 0, nullptr},
    {PACK_DEF_PTR, "last", LEAF_V0, 0, nullptr},
    {PACK_DEF_END, "HolderV0", nullptr, 32, nullptr},
};
// The next version: larger elements, members in another order.
struct __attribute__((packed)) LeafV1 {
    // The element grows from 8 to 12 bytes, so element 2 moves from 16 to 24 bytes behind the
    // start of its array. A pointer to it must be worked out anew and cannot keep its distance.
    float value;
    uint32_t id;
    uint32_t extra;
};
const PackTypeDef LEAF_V1[] = {
    {PACK_DEF_FLOAT, "value", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "id", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "extra", nullptr, 0, nullptr},
    {PACK_DEF_END, "LeafV1", nullptr, 12, nullptr},
};
struct __attribute__((packed)) HolderV1 {
    // Meets third before first as well, the reverse of Holder, so that conversion cannot lean on
    // pointers arriving in element order.
    Node* head;
    LeafV1* third;
    LeafV1* first;
    PackArray<Node> chain;
    PackArray<LeafV1> all;
    LeafV1* last;
};
const PackTypeDef HOLDER_V1[] = {
    {PACK_DEF_PTR, "head", NODE_V0, 0, nullptr},
    {PACK_DEF_PTR, "third", LEAF_V1, 0, nullptr},
    {PACK_DEF_PTR, "first", LEAF_V1, 0, nullptr},
    {PACK_DEF_ARRAY, "chain", NODE_V0, 0, nullptr},
    {PACK_DEF_ARRAY, "all", LEAF_V1, 0, nullptr},
    {PACK_DEF_PTR, "last", LEAF_V1, 0, nullptr},
    {PACK_DEF_END, "HolderV1", nullptr, 32, nullptr},
};

// A template because Holder and HolderV1 name their members alike but lay them out differently.
// The checks compare addresses, so an equal copy of an element beside its array fails. A failed
// ASSERT here leaves this helper and not the calling test.
template <typename H>
void ExpectElementsShared(const H* h) {
    ASSERT_EQ(h->all.count, 4u);
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(h->all.data[i].id, i + 1) << i;
    EXPECT_EQ(h->first, &h->all.data[0]);
    EXPECT_EQ(h->third, &h->all.data[2]);
    EXPECT_EQ(h->last, &h->all.data[3]);
    ASSERT_EQ(h->chain.count, 3u);
    EXPECT_EQ(h->head, &h->chain.data[0]);
    // The chain runs 0, 2, 1 and then null, so one link leads forward and one backward within the
    // array.
    EXPECT_EQ(h->chain.data[0].next, &h->chain.data[2]);
    EXPECT_EQ(h->chain.data[2].next, &h->chain.data[1]);
    EXPECT_EQ(h->chain.data[1].next, nullptr);
    EXPECT_EQ(h->chain.data[2].value, 30u);
}

}  // namespace

TEST_F(PackFileTest, ArraysAreWrittenWholeAndPointersToTheirElementsPointIntoThem) {
    Leaf leaves[4] = {{1, 0.5f}, {2, 1.5f}, {3, 2.5f}, {4, 3.5f}};
    // Each node may name its neighbours in the initialiser because just their addresses are taken,
    // not their contents.
    Node nodes[3] = {{10, &nodes[2]}, {20, nullptr}, {30, &nodes[1]}};
    Holder holder{&leaves[0], &leaves[2], &nodes[0], {4, leaves}, {3, nodes}, &leaves[3]};
    const std::vector<uint8_t> file = WriteFile(PackChunkId("hold"), HOLDER_V0, &holder);

    // The program's own check accepts what it wrote.
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    const PackFilterVersion one[] = {{HOLDER_V0, nullptr, 0}};
    const PackFilterRow oneRow = {PackChunkId("hold"), 1, one};
    // The return value 0 means that nothing was converted, since version 0 is the newest in the
    // row. The chunk has still been checked against its declaration.
    EXPECT_EQ(pf->ApplyFilters(1, &oneRow, nullptr), 0u);
    const Holder* h = static_cast<const Holder*>(pf->LockChunk(PackChunkId("hold"), 0, nullptr));
    ASSERT_NE(h, nullptr);
    ExpectElementsShared(h);
    pf->UnlockChunk(PackChunkId("hold"));
    pf->Release();

    // Converted to larger elements, the pointers still name the same elements.
    pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    const PackFilterVersion two[] = {{HOLDER_V0, nullptr, 0}, {HOLDER_V1, nullptr, 0}};
    const PackFilterRow twoRows = {PackChunkId("hold"), 2, two};
    // The same bytes with a second version in the row, so this time the chunk is converted from
    // HolderV0 to HolderV1.
    EXPECT_EQ(pf->ApplyFilters(1, &twoRows, nullptr), 1u);
    const HolderV1* v1 = static_cast<const HolderV1*>(pf->LockChunk(PackChunkId("hold"), 1, nullptr));
    ASSERT_NE(v1, nullptr);
    ExpectElementsShared(v1);
    EXPECT_FLOAT_NEAR(v1->all.data[3].value, 3.5f);
    EXPECT_EQ(v1->all.data[3].extra, 0u);
    pf->UnlockChunk(PackChunkId("hold"));
    pf->Release();
    EXPECT_EQ(LogLinesWith(u"refused"), 0u);
}

TEST_F(PackFileTest, ElementsReachedBeforeTheirArrayLeaveNoCopyAndEveryTableEntryIsAPointerField) {
    Leaf leaves[4] = {{1, 0.5f}, {2, 1.5f}, {3, 2.5f}, {4, 3.5f}};
    Node nodes[3] = {{10, &nodes[2]}, {20, nullptr}, {30, &nodes[1]}};
    Holder holder{&leaves[0], &leaves[2], &nodes[0], {4, leaves}, {3, nodes}, &leaves[3]};
    // Run for both byte orders, since offsets that are patched after their targets are placed have
    // to be right in the swapped form too.
    for (const uint32_t target : {uint32_t(PACKFILE_TARGET_DEFAULT), uint32_t(PACKFILE_TARGET_SWAPPED_A)}) {
        const bool swapped = PackFileTargetIsSwapped(target);
        auto u32 = [&](const std::vector<uint8_t>& data, size_t at) {
            const uint32_t v = U32At(data, at);
            return swapped ? __builtin_bswap32(v) : v;
        };
        uint32_t tableOffset = 0;
        const std::vector<uint8_t> data =
            ChunkData(WriteFile(PackChunkId("hold"), HOLDER_V0, &holder, target), &tableOffset, swapped);
        // The root, the four leaves and the three nodes, each once.
        EXPECT_EQ(tableOffset, 32u + 4 * 8 + 3 * 8) << target;
        // The root's six pointer fields and each node's next.
        std::set<uint32_t> fields = {0, 4, 8, 16, 24, 28};
        // The pointer field of chain lies at 24 and its offset is relative to itself, so the array
        // starts at 24 plus the value. Each node is 8 bytes long with next 4 bytes in. The offsets
        // 12 and 20 are missing from the set because they are array counts.
        const uint32_t chain = 24 + u32(data, 24);
        for (uint32_t i = 0; i < 3; ++i)
            fields.insert(chain + 8 * i + 4);
        // Makes sure that the count of the table itself lies within the data before it is read as
        // the loop limit.
        ASSERT_LE(tableOffset + 4, data.size());
        std::set<uint32_t> entries;
        for (uint32_t i = 0; i < u32(data, tableOffset); ++i)
            entries.insert(u32(data, tableOffset + 4 + 4 * i));
        EXPECT_EQ(entries, fields) << target;
    }
}

TEST_F(PackFileTest, StringPoolsHoldEachTextOnce) {
    struct __attribute__((packed)) Refs {
        const wchar* a;
        const wchar* b;
        const wchar* c;
    };
    const PackTypeDef REFS_V0[] = {
        {PACK_DEF_FILENAME, "a", nullptr, 0, nullptr},
        {PACK_DEF_FILENAME, "b", nullptr, 0, nullptr},
        {PACK_DEF_FILENAME_OPT, "c", nullptr, 0, nullptr},
        {PACK_DEF_END, "RefsV0", nullptr, 12, nullptr},
    };
    // Two separate strings with the same text at different addresses, so they can be stored once
    // only if the pool compares texts and not addresses.
    std::u16string one = u"x.dds", same = u"x.dds";
    Refs refs{one.c_str(), same.c_str(), u"y"};
    const std::vector<uint8_t> data = ChunkData(WriteFile(PackChunkId("refs"), REFS_V0, &refs));
    // Pool @12: "x.dds\0", 0xFFFF, "y\0", 0.
    const uint16_t pool[] = {'x', '.', 'd', 'd', 's', 0, 0xFFFF, 'y', 0, 0};
    ASSERT_GE(data.size(), 12 + sizeof(pool));
    // The value 0xFFFF stands between the text of the two FILENAME fields and that of the
    // FILENAME_OPT field, and a zero closes the pool.
    EXPECT_EQ(memcmp(data.data() + 12, pool, sizeof(pool)), 0);
    EXPECT_EQ(I32At(data, 0), 12);
    EXPECT_EQ(I32At(data, 4), 8);
    // The first text takes 12 bytes at 12 to 23 and the divider 24 and 25, so "y" starts at 12 +
    // 14 = 26. Seen from the field at 8 that is 18.
    EXPECT_EQ(I32At(data, 8), 12 + 14 - 8);
    const size_t footer = data.size() - 16;
    EXPECT_EQ(U32At(data, footer), 12u) << "the footer names the pool";
}

// Several objects share one start address but differ in kind, so an address alone cannot tell
// whether an object has been written already. A writer that looked at nothing else would hand the
// wide string the bytes of the narrow one.
TEST_F(PackFileTest, ObjectsThatStartAtOneAddressEachReadBackTheirOwnBytes) {
    struct __attribute__((packed)) Overlap {
        const char* narrow;
        const wchar* wide;
        PackTable table;
        const wchar* again;
    };
    const PackTypeDef OVERLAP_V0[] = {
        {PACK_DEF_STRING, "narrow", nullptr, 0, nullptr},
        {PACK_DEF_WSTRING, "wide", nullptr, 0, nullptr},
        {PACK_DEF_TABLE, "table", nullptr, 0, nullptr},
        {PACK_DEF_WSTRING, "again", nullptr, 0, nullptr},
        {PACK_DEF_END, "OverlapV0", nullptr, 0, nullptr},
    };
    // One buffer read as "h" and as u"hi"; the table's records start at the
    // name of its first field ("bb").
    alignas(2) const uint8_t text[] = {'h', 0, 'i', 0, 0, 0};
    // Read as text this is "bb"; read as a table record it is the DWORD made of 'b', 'b', 0, 0
    // followed by the WORD 7.
    alignas(4) const char shared[8] = {'b', 'b', 0, 0, 7, 0, 0, 0};
    PackTableField fields[] = {{PACK_DEF_DWORD, shared}, {PACK_DEF_WORD, "c"}, {PACK_DEF_END, nullptr}};
    const wchar* wide = reinterpret_cast<const wchar*>(text);
    Overlap root{reinterpret_cast<const char*>(text), wide, {1, fields, const_cast<char*>(shared)}, wide};

    const std::vector<uint8_t> file = WriteFile(PackChunkId("ovlp"), OVERLAP_V0, &root);
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    ASSERT_NE(pf, nullptr);
    const Overlap* r = static_cast<const Overlap*>(pf->LockChunk(PackChunkId("ovlp"), 0, nullptr));
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->narrow, "h");
    EXPECT_EQ(Text(r->wide), u"hi");
    EXPECT_EQ(r->again, r->wide) << "one wide string is still written once";
    ASSERT_EQ(r->table.count, 1u);
    EXPECT_STREQ(r->table.fields[0].name, "bb");
    uint32_t dword;
    uint16_t word;
    memcpy(&dword, r->table.records, 4);
    memcpy(&word, static_cast<const uint8_t*>(r->table.records) + 4, 2);
    // Two letters 'b' of 0x62 each in the low bytes of the DWORD give 0x6262.
    EXPECT_EQ(dword, 0x6262u);
    EXPECT_EQ(word, 7u);
    pf->UnlockChunk(PackChunkId("ovlp"));
    pf->Release();
}

// Writes the same record for both byte orders and compares the files unit by unit, so no expected
// bytes have to be kept by hand.
TEST_F(PackFileTest, SwappedTargetsReverseEveryUnitButPlainBytes) {
    struct __attribute__((packed)) Mixed {
        uint8_t b;
        uint16_t w;
        uint32_t d;
        uint64_t q;
        float f;
        uint8_t c4[4];
        uint8_t g[16];
        uint8_t c3[3];
        uint16_t w3[3];
        Leaf* p;
    };
    const PackTypeDef MIXED_V0[] = {
        {PACK_DEF_BYTE, "b", nullptr, 0, nullptr},    {PACK_DEF_WORD, "w", nullptr, 0, nullptr},
        {PACK_DEF_DWORD, "d", nullptr, 0, nullptr},   {PACK_DEF_QWORD, "q", nullptr, 0, nullptr},
        {PACK_DEF_FLOAT, "f", nullptr, 0, nullptr},   {PACK_DEF_BYTE4, "c4", nullptr, 0, nullptr},
        {PACK_DEF_GUID, "g", nullptr, 0, nullptr},    {PACK_DEF_BYTE3, "c3", nullptr, 0, nullptr},
        {PACK_DEF_WORD3, "w3", nullptr, 0, nullptr},  {PACK_DEF_PTR, "p", LEAF_V0, 0, nullptr},
        {PACK_DEF_END, "MixedV0", nullptr, 52, nullptr},
    };
    Leaf leaf{0x01020304, 1.0f};
    Mixed m{0x11, 0x2233, 0x44556677, 0x8899AABBCCDDEEFFull, 2.0f, {1, 2, 3, 4}, {}, {5, 6, 7},
            {0x0102, 0x0304, 0x0506},
            &leaf};
    for (uint8_t i = 0; i < 16; ++i)
        m.g[i] = i;
    // The two files differ in nothing but the target, so they must be equally long and have the
    // same things at the same offsets.
    const std::vector<uint8_t> le = WriteFile(PackChunkId("mixd"), MIXED_V0, &m, PACKFILE_TARGET_DEFAULT);
    const std::vector<uint8_t> be = WriteFile(PackChunkId("mixd"), MIXED_V0, &m, PACKFILE_TARGET_SWAPPED_A);
    ASSERT_EQ(le.size(), be.size());
    EXPECT_EQ(be[0], 0x46);
    EXPECT_EQ(be[1], 0x50);
    EXPECT_EQ(be[7], 12) << "header size swapped";
    EXPECT_EQ(memcmp(be.data() + 8, "TSET", 4), 0) << "file type swapped";

    // at is the offset of a member, bytes its length and unit the size of the pieces that are
    // reversed. A unit of 1 marks bytes that stay as they are, such as the GUID.
    struct Unit {
        size_t at;
        size_t bytes;
        size_t unit;
    };
    // Offsets within the chunk data.
    const Unit units[] = {
        {0, 1, 1},   {1, 2, 2},   {3, 4, 4},   {7, 8, 8},   {15, 4, 4},  {19, 4, 1}, {23, 16, 1},
        {39, 3, 1},  {42, 6, 2},  {48, 4, 4},  {52, 4, 4},  {56, 4, 4},  // leaf pointer, leaf
        {60, 4, 4},  {64, 4, 4},  // table: count, entry
    };
    // The second header is swapped, so its size has to be turned round before the data can be cut
    // out; the data itself stays in swapped order.
    const std::vector<uint8_t> a = ChunkData(le), b = ChunkData(be, nullptr, true);
    for (const Unit& u : units)
        for (size_t i = 0; i < u.bytes; ++i) {
            const size_t base = u.at + i / u.unit * u.unit;
            // Byte k of a unit must appear at the mirrored place in the same unit. For the WORD3
            // at 42 and i = 3 the unit starts at 44, and a[45] has to equal b[44].
            EXPECT_EQ(b[base + (u.unit - 1 - i % u.unit)], a[u.at + i]) << "offset " << u.at;
        }
    // The footer's code is a 32-bit number like any other, so its letters come out in reverse.
    EXPECT_EQ(memcmp(b.data() + b.size() - 4, "TOOF", 4), 0);
}

//----------------------------------------------------------------------------
// Conversion and filters
//----------------------------------------------------------------------------

namespace {

// The starting version of the conversion tests. Together, the later versions move, add, drop,
// grow, shrink and change the kind of its members.
struct __attribute__((packed)) ShapeV0 {
    uint32_t a;
    uint32_t b;
    Leaf fixed[2];
    PackArray<Leaf> list;
};
const PackTypeDef SHAPE_V0[] = {
    {PACK_DEF_DWORD, "a", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "b", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "fixed", LEAF_V0, 2, nullptr},
    {PACK_DEF_ARRAY, "list", LEAF_V0, 0, nullptr},
    {PACK_DEF_END, "ShapeV0", nullptr, 28, nullptr},
};
// list moves from last to first and a from first to second. The conversion matches members by
// name, so a match by position would mix them up.
struct __attribute__((packed)) ShapeV1 {
    PackArray<Leaf> list;
    uint32_t a;
    float b;  // changed kind: zeros
    uint32_t c;  // new: zeros, then the filter's value
    Leaf fixed[3];  // grown: the third is zeros
};
const PackTypeDef SHAPE_V1[] = {
    {PACK_DEF_ARRAY, "list", LEAF_V0, 0, nullptr},
    {PACK_DEF_DWORD, "a", nullptr, 0, nullptr},
    {PACK_DEF_FLOAT, "b", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "c", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "fixed", LEAF_V0, 3, nullptr},
    {PACK_DEF_END, "ShapeV1", nullptr, 44, nullptr},
};
// b and list are gone, and what list pointed to goes with it.
struct __attribute__((packed)) ShapeV2 {
    uint32_t a;
    Leaf fixed[1];  // shrunk: the tail is dropped
};
const PackTypeDef SHAPE_V2[] = {
    {PACK_DEF_DWORD, "a", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "fixed", LEAF_V0, 1, nullptr},
    {PACK_DEF_END, "ShapeV2", nullptr, 12, nullptr},
};

struct FilterCall {
    int calls = 0;
    uint32_t oldA = 0;
    // Starts at 99 so that the 0 expected later can only come from the filter having read the new
    // record.
    uint32_t newCBefore = 99;
    uint32_t oldListCount = 0;
};

// Runs after the members with matching names have been carried over: both roots are in memory
// form, the old one is read, and the new one is adjusted in place. The context is what was given
// to ApplyFilters and is used unchecked, so this filter must not be run with a null one.
void ShapeFilterV1(void* context, const void* oldRoot, void* newRoot, TempHeap* heap) {
    FilterCall* call = static_cast<FilterCall*>(context);
    const ShapeV0* from = static_cast<const ShapeV0*>(oldRoot);
    ShapeV1* to = static_cast<ShapeV1*>(newRoot);
    ++call->calls;
    call->oldA = from->a;
    call->oldListCount = from->list.count;
    // Must be read before the assignment below, or it would record the filter's own value and not
    // the one the conversion left.
    call->newCBefore = to->c;
    to->c = from->a + 1;
    // A new list from the heap replaces the old one.
    Leaf* list = static_cast<Leaf*>(TempHeapAlloc(heap, sizeof(Leaf)));
    *list = {77, 7.0f};
    // The element comes from the heap that was passed in because it must still exist when the new
    // root is written into the chunk after this function has returned. A local variable would be
    // gone by then.
    to->list = {1, list};
}

constexpr uint32_t CHUNK_SHAPE = PackChunkId("shap");

}  // namespace

TEST_F(PackFileTest, FiltersConvertByNameAndRunTheVersionsFunction) {
    Leaf items[2] = {{1, 0.5f}, {2, 0.25f}};
    ShapeV0 v0{5, 6, {{10, 1.0f}, {20, 2.0f}}, {2, items}};
    const std::vector<uint8_t> file = WriteFile(CHUNK_SHAPE, SHAPE_V0, &v0);

    // The entry of a version holds the function for the step that leads to it, so ShapeFilterV1
    // runs when a chunk goes from 0 to 1.
    const PackFilterVersion versions[] = {{SHAPE_V0, nullptr, 0}, {SHAPE_V1, ShapeFilterV1, 0}};
    const PackFilterRow row = {CHUNK_SHAPE, 2, versions};
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    ASSERT_NE(pf, nullptr);
    EXPECT_EQ(pf->CheckFilterVersions(1, &row), 1u);
    FilterCall call;
    EXPECT_EQ(pf->ApplyFilters(1, &row, &call), 1u);
    EXPECT_EQ(call.calls, 1);
    EXPECT_EQ(call.oldA, 5u);
    EXPECT_EQ(call.oldListCount, 2u);
    EXPECT_EQ(call.newCBefore, 0u) << "a member the old version lacks starts as zeros";
    EXPECT_EQ(pf->GetChunkVersion(CHUNK_SHAPE), 1);

    const ShapeV1* v1 = static_cast<const ShapeV1*>(pf->LockChunk(CHUNK_SHAPE, 1, nullptr));
    ASSERT_NE(v1, nullptr);
    EXPECT_EQ(v1->a, 5u);
    EXPECT_FLOAT_NEAR(v1->b, 0.0f) << "a member whose kind changed gets zeros";
    // The filter sets c to the old a plus one, 5 + 1 = 6.
    EXPECT_EQ(v1->c, 6u);
    EXPECT_EQ(v1->fixed[1].id, 20u);
    EXPECT_EQ(v1->fixed[2].id, 0u);
    ASSERT_EQ(v1->list.count, 1u);
    EXPECT_EQ(v1->list.data[0].id, 77u) << "the filter's heap objects were written into the chunk";
    pf->UnlockChunk(CHUNK_SHAPE);

    // Already newest: nothing changes, the filter is not called again.
    EXPECT_EQ(pf->ApplyFilters(1, &row, &call), 0u);
    EXPECT_EQ(call.calls, 1);

    // Shrinking drops the tail.
    const PackFilterVersion three[] = {{SHAPE_V0, nullptr, 0}, {SHAPE_V1, nullptr, 0}, {SHAPE_V2, nullptr, 0}};
    // Entry 1 has no function here, which makes no difference: the chunk is at version 1 already,
    // so only the step to version 2 is taken.
    const PackFilterRow row2 = {CHUNK_SHAPE, 3, three};
    EXPECT_EQ(pf->ApplyFilters(1, &row2, nullptr), 1u);
    const ShapeV2* v2 = static_cast<const ShapeV2*>(pf->LockChunk(CHUNK_SHAPE, 2, nullptr));
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->a, 5u);
    EXPECT_EQ(v2->fixed[0].id, 10u);
    pf->UnlockChunk(CHUNK_SHAPE);
    pf->Release();
}

TEST_F(PackFileTest, SkippedStepsConvertStraightToTheNextKeptVersion) {
    Leaf items[1] = {{1, 0.5f}};
    ShapeV0 v0{5, 6, {{10, 1.0f}, {20, 2.0f}}, {1, items}};
    const std::vector<uint8_t> file = WriteFile(CHUNK_SHAPE, SHAPE_V0, &v0);
    // Version 1 is skipped: v0 goes straight to v2's layout.
    const PackFilterVersion versions[] = {{SHAPE_V0, nullptr, 0}, {SHAPE_V1, nullptr, 1}, {SHAPE_V2, nullptr, 0}};
    const PackFilterRow row = {CHUNK_SHAPE, 3, versions};
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    // The step to version 1 is marked as skipped by the third field of its entry. The chunk still
    // ends at version 2 and the return value says that it was converted.
    EXPECT_EQ(pf->ApplyFilters(1, &row, nullptr), 1u);
    EXPECT_EQ(pf->GetChunkVersion(CHUNK_SHAPE), 2);
    const ShapeV2* v2 = static_cast<const ShapeV2*>(pf->LockChunk(CHUNK_SHAPE, 2, nullptr));
    ASSERT_NE(v2, nullptr);
    EXPECT_EQ(v2->a, 5u);
    EXPECT_EQ(v2->fixed[0].id, 10u);
    pf->UnlockChunk(CHUNK_SHAPE);
    pf->Release();
}

TEST_F(PackFileTest, ObsoleteRowsRemoveTheirChunkAndNewerDataIsRefused) {
    EverythingFixture fx;
    CPackFile* writer = PackFileCreate(FILE_TEST);
    Leaf leaf{3, 3.0f};
    writer->WriteChunk(CHUNK_EVERY, 0, EVERYTHING_V0, &fx.root);
    writer->WriteChunk(PackChunkId("leaf"), 4, LEAF_V0, &leaf);
    TFArray<uint8_t> out;
    writer->Write(&out);
    writer->Release();

    CPackFile* pf = PackFileFromMemory(0, out.Count(), out.Ptr());
    // A row with no versions marks a chunk as obsolete, so its versions pointer may be null.
    const PackFilterRow obsolete = {CHUNK_EVERY, 0, nullptr};
    const PackFilterVersion leafVersions[] = {{LEAF_V0, nullptr, 0}, {LEAF_V0, nullptr, 0}};
    // Two entries cover versions 0 and 1, while the chunk was written as version 4.
    const PackFilterRow old = {PackChunkId("leaf"), 2, leafVersions};
    EXPECT_EQ(pf->CheckFilterVersions(1, &old), 0u) << "version 4 is newer than the table";
    EXPECT_EQ(pf->CheckFilterVersions(1, &obsolete), 1u);
    // Removing an obsolete chunk counts as a change, hence the 1.
    EXPECT_EQ(pf->ApplyFilters(1, &obsolete, nullptr), 1u);
    EXPECT_EQ(pf->GetChunkVersion(CHUNK_EVERY), -1);
    EXPECT_EQ(pf->LockChunk(CHUNK_EVERY, 0, nullptr), nullptr);

    // Data newer than the table is refused, not converted, and the process goes on.
    EXPECT_EQ(pf->ApplyFilters(1, &old, nullptr), 0u);
    // Asks for the chunk's true version, so the null is due to the refusal and not to a version
    // that does not match.
    EXPECT_EQ(pf->LockChunk(PackChunkId("leaf"), 4, nullptr), nullptr);
    EXPECT_GE(LogLinesWith(u"newer than this program"), 1u);

    TFArray<uint8_t> again;
    // Written after the refusal on purpose: refusing a newer chunk keeps it from being locked but
    // leaves its bytes in the file, unlike the obsolete chunk.
    pf->Write(&again);
    pf->Release();
    CPackFile* back = PackFileFromMemory(0, again.Count(), again.Ptr());
    EXPECT_EQ(back->GetChunkVersion(CHUNK_EVERY), -1) << "the removed chunk is not written";
    EXPECT_EQ(back->GetChunkVersion(PackChunkId("leaf")), 4) << "refused data is kept as it was";
    back->Release();
}

TEST_F(PackFileTest, FilterTableMismatchesAreEachLogged) {
    Leaf leaf{1, 1.0f};
    CPackFile* pf = PackFileCreate(FILE_TEST);
    pf->WriteChunk(PackChunkId("aaaa"), 0, LEAF_V0, &leaf);
    pf->WriteChunk(PackChunkId("bbbb"), 0, LEAF_V0, &leaf);
    const PackFilterVersion v[] = {{LEAF_V0, nullptr, 0}};
    const PackFilterRow rows[] = {
        {PackChunkId("aaaa"), 1, v}, {PackChunkId("cccc"), 1, v}, {PackChunkId("dddd"), 1, v}};
    // Just the first row is handed over, so 'aaaa' is matched and 'bbbb' is left without a row.
    EXPECT_EQ(pf->ValidateFilterTable(1, rows), 0u);
    EXPECT_EQ(LogLinesWith(u"Chunk 'bbbb' present in packfile but not in filter table."), 1u);
    m_log.Clear();
    // All three rows leave 'cccc' and 'dddd' without a chunk. Each miss gives a line of its own,
    // so one miss does not end the check.
    EXPECT_EQ(pf->ValidateFilterTable(3, rows), 0u);
    EXPECT_EQ(LogLinesWith(u"present in filter table but not in packfile"), 2u);
    const PackFilterRow both[] = {{PackChunkId("aaaa"), 1, v}, {PackChunkId("bbbb"), 1, v}};
    EXPECT_EQ(pf->ValidateFilterTable(2, both), 1u);
    pf->Release();
}

TEST_F(PackFileTest, ChunkTypesAreRebuiltFromTheTypeInformation) {
    EverythingFixture fx;
    const std::vector<uint8_t> file = WriteFile(CHUNK_EVERY, EVERYTHING_V0, &fx.root);
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    // The rebuilt declarations live in this heap. def and the pointers taken from it are usable
    // until TempHeapReset.
    TempHeap heap;
    TempHeapInit(&heap, MEM_ARENA_DEFAULT, 17);
    // Before and after the lock (which widens the data) alike.
    for (int pass = 0; pass < 2; ++pass) {
        const PackTypeDef* def = pf->GetChunkTypes(CHUNK_EVERY, &heap);
        ASSERT_NE(def, nullptr);
        const uint32_t members = PackDefMemberCount(EVERYTHING_V0);
        ASSERT_EQ(PackDefMemberCount(def), members);
        // Runs one past the last member on purpose: the END row, which holds the name of the type,
        // must have been stored too.
        for (uint32_t i = 0; i <= members; ++i) {
            EXPECT_EQ(def[i].type, EVERYTHING_V0[i].type);
            EXPECT_STREQ(def[i].name, EVERYTHING_V0[i].name);
        }
        // Row 5 is leaves; its element type must have come along with its members.
        EXPECT_STREQ(def[5].referenceType[1].name, "value");
        // Sizes both declarations for 8-byte pointers, which covers the counts and nested types
        // that the row comparison does not look at.
        EXPECT_EQ(PackDefSize(def, 8), PackDefSize(EVERYTHING_V0, 8));
        // Row 15 is alt, and its second alternative is the node declaration, which refers to
        // itself.
        const PackTypeDef* node = PackDefAlternatives(&def[15])[1];
        EXPECT_STREQ(node[PackDefMemberCount(node)].name, "NodeV0");
        EXPECT_EQ(node[1].referenceType, node) << "a self-reference stays one definition";
        // The first pass reads the chunk as it came from the file. Locking it afterwards moves its
        // data to 8-byte pointers, so the second pass must find the type information at its new
        // place.
        if (!pass) {
            ASSERT_NE(pf->LockChunk(CHUNK_EVERY, 0, nullptr), nullptr);
            pf->UnlockChunk(CHUNK_EVERY);
        }
    }
    EXPECT_EQ(pf->GetChunkTypes(PackChunkId("none"), &heap), nullptr);
    TempHeapReset(&heap);
    pf->Release();
}

TEST_F(PackFileTest, SaveWritesLockedChunksAgainFromTheirRecords) {
    EverythingFixture fx;
    const std::vector<uint8_t> file = WriteFile(CHUNK_EVERY, EVERYTHING_V0, &fx.root);
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    Everything* e = static_cast<Everything*>(pf->LockChunk(CHUNK_EVERY, 0, nullptr));
    ASSERT_NE(e, nullptr);
    // Edits go straight into the locked chunk; Save later reads the records from there.
    e->leaves.data[1].id = 1234;
    // Pointers may lead out of the chunk while it is waiting to be saved. Whatever they name must
    // live until Save returns, which a literal does.
    e->name = "renamed";
    // Objects of the caller's own replace the chunk's.
    Leaf more[4] = {{40, 0.0f}, {41, 0.0f}, {42, 0.0f}, {43, 0.0f}};
    e->nodes.data[1].next = nullptr;
    LeafRef morePtrs[1] = {{&more[3]}};
    // Shrinks the array to one element that lies on the stack and points to the last of four
    // leaves. Saving has to follow the record as it is now and not the objects the chunk was
    // loaded with.
    e->leafPtrs = {1, morePtrs};
    pf->UnlockChunk(CHUNK_EVERY);
    const PackSaveRoot root = {CHUNK_EVERY, 0, EVERYTHING_V0};
    TFArray<uint8_t> out;
    // Write alone would not do: the chunk has pointers and has been locked, so it must first be
    // written again from its records, which Save does for the roots it is given.
    ASSERT_TRUE(pf->Save(&out, 1, &root));
    pf->Release();

    CPackFile* back = PackFileFromMemory(0, out.Count(), out.Ptr());
    const Everything* b = static_cast<const Everything*>(back->LockChunk(CHUNK_EVERY, 0, nullptr));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->leaves.data[1].id, 1234u);
    // single still leads into the leaves array of the chunk, which was not replaced.
    EXPECT_EQ(b->single->id, 1u);
    EXPECT_STREQ(b->name, "renamed");
    ASSERT_EQ(b->leafPtrs.count, 1u);
    EXPECT_EQ(b->leafPtrs.data[0].p->id, 43u);
    EXPECT_EQ(b->nodes.data[1].next, nullptr);
    back->UnlockChunk(CHUNK_EVERY);
    back->Release();
}

namespace {

// The resolver gets no context argument, so the paths it is asked for are collected here. Tests
// must clear the list before the call they want to observe.
std::vector<std::u16string> s_resolved;
// Any path that contains "known" gets a fixed file id; all others get 1, the answer for an unknown
// file.
uint32_t ResolveTest(const wchar* path) {
    s_resolved.emplace_back(path);
    return std::u16string(path).find(u"known") != std::u16string::npos ? 65281 : 1;
}
// Builds the longer path in a string of its own and then copies it with the limit dstChars, since
// the new text can be longer than the space offered.
void TransformTest(const wchar* path, wchar* dst, uint32_t dstChars) {
    std::u16string text = u"new/" + std::u16string(path);
    StrCopy(dst, text.c_str(), dstChars);
}

}  // namespace

TEST_F(PackFileTest, RewriteTransformsAndStripResolvesFileReferences) {
    struct __attribute__((packed)) Refs {
        const wchar* a;
        const wchar* b;
    };
    const PackTypeDef REFS_V0[] = {
        {PACK_DEF_FILENAME, "a", nullptr, 0, nullptr},
        {PACK_DEF_FILENAME_OPT, "b", nullptr, 0, nullptr},
        {PACK_DEF_END, "RefsV0", nullptr, 8, nullptr},
    };
    const PackFilterVersion v[] = {{REFS_V0, nullptr, 0}};
    const PackFilterRow row = {PackChunkId("refs"), 1, v};
    Refs refs{u"known.dds", u"missing.dds"};
    const std::vector<uint8_t> file = WriteFile(PackChunkId("refs"), REFS_V0, &refs);

    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    // Rewriting keeps the version and the type information, so the chunk is locked as version 0
    // again afterwards.
    EXPECT_EQ(pf->RewriteChunks(TransformTest, 1, &row), 1u);
    const Refs* r = static_cast<const Refs*>(pf->LockChunk(PackChunkId("refs"), 0, nullptr));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(Text(r->a), u"new/known.dds");
    EXPECT_EQ(Text(r->b), u"new/missing.dds");
    pf->UnlockChunk(PackChunkId("refs"));
    pf->Release();

    s_resolved.clear();
    TFArray<uint8_t> out;
    ASSERT_EQ(PackFileStripData(u"base/refs.pf", static_cast<uint32_t>(file.size()), file.data(), &out,
                                PackChunkId("STRP"), ResolveTest, 1, &row, PACKFILE_TARGET_DEFAULT),
              1u);
    // Optional references are resolved as well; the difference is that a miss is not reported for
    // them.
    EXPECT_EQ(s_resolved.size(), 2u);
    EXPECT_EQ(LogLinesWith(u"Unable to resolve Id for 'missing.dds'"), 0u) << "optional references are not reported";
    CPackFile* stripped = PackFileFromMemory(0, out.Count(), out.Ptr());
    ASSERT_NE(stripped, nullptr);
    EXPECT_EQ(stripped->GetFileType(), PackChunkId("STRP"));
    EXPECT_TRUE(stripped->GetFlags() & PACKFILE_FLAG_STRIPPED);
    r = static_cast<const Refs*>(stripped->LockChunk(PackChunkId("refs"), 0, nullptr));
    ASSERT_NE(r, nullptr);
    const std::u16string id = {static_cast<char16_t>(256), static_cast<char16_t>(257)};
    EXPECT_EQ(Text(r->a), id) << "file id 65,281 as its id path";
    stripped->UnlockChunk(PackChunkId("refs"));
    stripped->Release();

    // A file that is stripped already is refused, not stripped again.
    const std::vector<uint8_t> once(out.Ptr(), out.Ptr() + out.Count());
    TFArray<uint8_t> twice;
    EXPECT_EQ(PackFileStripData(u"once.pf", static_cast<uint32_t>(once.size()), once.data(), &twice, 0, ResolveTest,
                                1, &row, PACKFILE_TARGET_DEFAULT),
              0u);
    EXPECT_EQ(LogLinesWith(u"File 'once.pf' is already stripped."), 1u);
    // A refused call leaves the output array alone.
    EXPECT_EQ(twice.Count(), 0u);

    // A required reference that the resolver does not know is reported, but the file is still
    // stripped and written.
    refs = {u"lost.dds", nullptr};
    const std::vector<uint8_t> lost = WriteFile(PackChunkId("refs"), REFS_V0, &refs);
    ASSERT_EQ(PackFileStripData(u"refs.pf", static_cast<uint32_t>(lost.size()), lost.data(), &out, 0, ResolveTest, 1,
                                &row, PACKFILE_TARGET_DEFAULT),
              1u);
    EXPECT_EQ(LogLinesWith(u"Unable to resolve Id for 'lost.dds'"), 1u);

    // A missing buffer and one that is no packfile have separate messages, and both return 0.
    EXPECT_EQ(PackFileStripData(u"none.pf", 0, nullptr, &out, 0, ResolveTest, 1, &row, 1), 0u);
    EXPECT_EQ(LogLinesWith(u"No data for none.pf"), 1u);
    const uint8_t junk[12] = {1, 2, 3};
    EXPECT_EQ(PackFileStripData(u"junk.pf", 12, junk, &out, 0, ResolveTest, 1, &row, 1), 0u);
    EXPECT_EQ(LogLinesWith(u"File 'junk.pf' is not a valid PackFile."), 1u);
}

//----------------------------------------------------------------------------
// Pointer width
//----------------------------------------------------------------------------

TEST_F(PackFileTest, WidePointerFilesAreNarrowedWithNullsKeptAndBackwardOffsetsRight) {
    // root {count 2, 8-byte pointer -> 20, null pointer}; node 0 @20 {10, next -> 32};
    // node 1 @32 {11, next -> 20}; table @44.
    struct __attribute__((packed)) List {
        PackArray<Node> nodes;
        Node* none;
    };
    const PackTypeDef LIST_V0[] = {
        {PACK_DEF_ARRAY, "nodes", NODE_V0, 0, nullptr},
        {PACK_DEF_PTR, "none", NODE_V0, 0, nullptr},
        {PACK_DEF_END, "ListV0", nullptr, 12, nullptr},
    };
    // The root takes 4 + 8 + 8 = 20 bytes, the two nodes 12 each, and the table a count and four
    // entries, which makes 64 bytes.
    std::vector<uint8_t> wide(20 + 24 + 4 + 16, 0);
    // Fills the low four bytes of an 8-byte slot and leaves the high four at zero, for the
    // negative offset too. Narrowing must therefore take the low half as a signed number.
    auto put = [&](size_t at, int32_t v) { memcpy(wide.data() + at, &v, 4); };
    put(0, 2);
    put(4, 16);   // -> 20
    put(12, 0);   // none: null
    put(20, 10);
    put(24, 8);   // -> 32
    put(32, 11);
    // The field lies at 36 and node 0 at 20, so the offset leads 16 bytes back.
    put(36, -16);  // -> 20
    put(44, 4);
    put(48, 4);
    put(52, 12);
    put(56, 24);
    put(60, 36);
    // The 4 in the flags is the wide-pointer flag, which tells the parser that the pointer fields
    // in the chunk data take 8 bytes.
    std::vector<uint8_t> file = {0x50, 0x46, 4, 0, 0, 0, 12, 0, 'T', 'E', 'S', 'T'};
    // The size counts the data and the 8 header bytes behind the size field; the last value is the
    // offset of the pointer table within the data.
    const ChunkHdrExt head = {PackChunkId("list"), static_cast<uint32_t>(wide.size() + 8), 0, 16, 44};
    file.insert(file.end(), reinterpret_cast<const uint8_t*>(&head), reinterpret_cast<const uint8_t*>(&head) + 16);
    file.insert(file.end(), wide.begin(), wide.end());

    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    ASSERT_NE(pf, nullptr);
    TFArray<uint8_t> out;
    pf->Write(&out);
    uint32_t tableOffset = 0;
    const std::vector<uint8_t> narrow = ChunkData(Bytes(out), &tableOffset);
    EXPECT_EQ(out.Ptr()[2], 0) << "written in the 4-byte form";
    // With 4-byte pointers the root shrinks to 12 bytes and each node to 8, so the table comes at
    // 12 + 16 = 28.
    ASSERT_EQ(tableOffset, 28u);
    // Every offset has to be worked out again, because both ends of a pointer may have moved. The
    // first was 4 + 16 = 20 and is now 4 + 8 = 12, the new place of node 0.
    EXPECT_EQ(I32At(narrow, 4), 8);    // -> 12
    EXPECT_EQ(I32At(narrow, 8), 0) << "null stays null";
    EXPECT_EQ(I32At(narrow, 16), 4);   // node 0 -> node 1 @20
    // Node 1 now starts at 20 with next at 24, and 24 - 12 = 12 is node 0 again.
    EXPECT_EQ(I32At(narrow, 24), -12);  // node 1 -> node 0 @12
    // Four entries, the null pointer at 8 among them; the others are the array pointer and the two
    // next fields.
    EXPECT_EQ(U32At(narrow, 28), 4u);
    EXPECT_EQ(U32At(narrow, 32), 4u);
    EXPECT_EQ(U32At(narrow, 36), 8u);
    EXPECT_EQ(U32At(narrow, 40), 16u);
    EXPECT_EQ(U32At(narrow, 44), 24u);

    const PackFilterVersion v[] = {{LIST_V0, nullptr, 0}};
    const PackFilterRow row = {PackChunkId("list"), 1, v};
    // Run before the lock because LockChunk has no declaration and would hand out the chunk
    // without checking its counts.
    pf->ApplyFilters(1, &row, nullptr);
    const List* list = static_cast<const List*>(pf->LockChunk(PackChunkId("list"), 0, nullptr));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->none, nullptr);
    EXPECT_EQ(list->nodes.data[0].next, &list->nodes.data[1]);
    EXPECT_EQ(list->nodes.data[1].next, &list->nodes.data[0]);
    EXPECT_EQ(list->nodes.data[1].value, 11u);
    pf->UnlockChunk(PackChunkId("list"));
    pf->Release();
}

// Widens the data and narrows it again. The result has to equal the input byte for byte, with
// objects, texts, pointer table, type information and footer included.
TEST_F(PackFileTest, ReslotRoundTripsEveryPointerKind) {
    EverythingFixture fx;
    uint32_t tableOffset = 0;
    const std::vector<uint8_t> data = ChunkData(WriteFile(CHUNK_EVERY, EVERYTHING_V0, &fx.root), &tableOffset);
    TFArray<uint8_t> wide, narrow;
    uint32_t wideTable = 0, narrowTable = 0;
    const char* error = nullptr;
    ASSERT_TRUE(PackReslot(data.data(), static_cast<uint32_t>(data.size()), tableOffset, 4, 8, &wide, &wideTable,
                           &error));
    ASSERT_TRUE(PackReslot(wide.Ptr(), wide.Count(), wideTable, 8, 4, &narrow, &narrowTable, &error));
    EXPECT_EQ(narrowTable, tableOffset);
    EXPECT_EQ(Bytes(narrow), data);
}

//----------------------------------------------------------------------------
// Damaged and crafted chunks
//----------------------------------------------------------------------------

namespace {

// Where things lie in the Everything chunk's data.
struct EveryLayout {
    std::vector<uint8_t> file;
    // Counted from the start of the chunk data, so DATA has to be added to get a place in the
    // file.
    uint32_t tableOffset;
    static constexpr size_t DATA = 28;  // header and chunk header
    // Adds up the sizes of kind, word, token, pos and guid, which puts the count of leaves at 39.
    static constexpr size_t LEAVES_COUNT = 1 + 2 + 8 + 12 + 16;
    static constexpr size_t LEAVES_PTR = LEAVES_COUNT + 4;
    // Behind the count of leaves come that array and leafPtrs at 8 bytes each and single at 4,
    // which gives 39 + 20 = 59. All sizes here are those of the file form with 4-byte pointers.
    static constexpr size_t NAME_PTR = LEAVES_COUNT + 8 + 8 + 4;
    // Four string pointers, one inline leaf, two fixed leaves and the 12-byte table lead from 59
    // to 111. With 8 bytes each for alt and nodes behind it, the root ends at 127.
    static constexpr size_t ALT_INDEX = NAME_PTR + 4 + 4 + 4 + 4 + 8 + 16 + 12;
};

EveryLayout MakeEvery() {
    static EverythingFixture fx;
    EveryLayout layout;
    layout.file = WriteFile(CHUNK_EVERY, EVERYTHING_V0, &fx.root);
    ChunkData(layout.file, &layout.tableOffset);
    return layout;
}

// Places are offsets into the file and may be odd. There is no bounds check, so at + 4 must not be
// larger than the file.
void PutU32(std::vector<uint8_t>& file, size_t at, uint32_t value) {
    memcpy(file.data() + at, &value, 4);
}

// Loads, filters and locks; the chunk's root or null. Reads everything a
// reader could reach.
bool LoadsAndLocks(const std::vector<uint8_t>& file, bool filter = true) {
    // A mutated header can make the file no packfile at all. Asking for the type first sorts those
    // out before anything is parsed.
    if (!PackFileGetType(static_cast<uint32_t>(file.size()), file.data()))
        return false;
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    if (!pf)
        return false;
    if (filter)
        pf->ApplyFilters(1, &EVERY_ROW, nullptr);
    TempHeap heap;
    TempHeapInit(&heap, MEM_ARENA_DEFAULT, 17);
    // The type information may be damaged too. Rebuilding and sizing it follows whatever
    // declarations come out of the mutated bytes.
    if (const PackTypeDef* def = pf->GetChunkTypes(CHUNK_EVERY, &heap))
        (void)PackDefSize(def, PACK_MEM_POINTER_BYTES);
    TempHeapReset(&heap);
    const Everything* e = static_cast<const Everything*>(pf->LockChunk(CHUNK_EVERY, 0, nullptr));
    // Only a filtered chunk is walked. A chunk that was just locked may still hold counts and
    // indices that nobody has checked, and Walk trusts them.
    if (e && filter)
        (void)Walk(e);
    if (e)
        pf->UnlockChunk(CHUNK_EVERY);
    pf->Release();
    // Only compares the pointer with null; the chunk itself is gone after Release.
    return e != nullptr;
}

}  // namespace

TEST_F(PackFileTest, CraftedChunksAreRefusedWithALogLine) {
    const EveryLayout good = MakeEvery();
    ASSERT_TRUE(LoadsAndLocks(good.file));
    // The pointer table starts with its count, followed by the entries, so table + 4 is the first
    // entry and table + 8 the second.
    const size_t table = EveryLayout::DATA + good.tableOffset;
    uint32_t count;
    memcpy(&count, good.file.data() + table, 4);

    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        bool filtered;  // found only with the reader's declaration
    };
    // The entry of the table offset lies at 12 + 12, the last field of the chunk header. Setting
    // the second entry to 0 puts it below the first one, which is at least 43. A null for an
    // array's data is a legal pointer to the lock; only the declaration shows that three elements
    // need data.
    const Case cases[] = {
        {"table count past the end", table, 0x40000000, false},
        {"entry outside the data", table + 4, 0xFFFFFF00, false},
        {"entries out of order", table + 8, 0, false},
        {"pointer outside the data", EveryLayout::DATA + EveryLayout::LEAVES_PTR, 0x7FFFFFF0, false},
        {"pointer before the data", EveryLayout::DATA + EveryLayout::LEAVES_PTR, 0x80000000, false},
        {"table offset past the end", 12 + 12, 0x00FFFFFF, false},
        {"array count past the data", EveryLayout::DATA + EveryLayout::LEAVES_COUNT, 100000, true},
        {"array count above the limit", EveryLayout::DATA + EveryLayout::LEAVES_COUNT, 0x2000000, true},
        {"array with elements but null data", EveryLayout::DATA + EveryLayout::LEAVES_PTR, 0, true},
        {"pointer field missing from the table", table, count - 1, true},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good.file;
        PutU32(file, c.at, c.value);
        m_log.Clear();
        EXPECT_FALSE(LoadsAndLocks(file)) << c.what;
        EXPECT_GE(LogLinesWith(u"refused"), 1u) << c.what;
        // Damage in the table or in an offset must be found by the lock itself. The other cases
        // pass a lock without a declaration, as the test of Save shows.
        if (!c.filtered) {
            m_log.Clear();
            EXPECT_FALSE(LoadsAndLocks(file, false)) << c.what << " (lock alone)";
        }
    }
}

TEST_F(PackFileTest, AlternativeIndicesAreCheckedAlsoWhenThePointerIsNull) {
    // The same declaration twice: nothing changes in the layout, but the chunk has to go through a
    // full conversion from version 0 to 1.
    const PackFilterVersion twoVersions[] = {{EVERYTHING_V0, nullptr, 0}, {EVERYTHING_V0, nullptr, 0}};
    const PackFilterRow convertRow = {CHUNK_EVERY, 2, twoVersions};
    for (const bool nullTarget : {false, true}) {
        EverythingFixture fx;
        if (nullTarget)
            fx.root.alt.data = nullptr;
        std::vector<uint8_t> file = WriteFile(CHUNK_EVERY, EVERYTHING_V0, &fx.root);
        // Confirms that the computed offset really is the index before it is overwritten; a
        // changed record would otherwise make the test patch something else.
        ASSERT_EQ(U32At(file, EveryLayout::DATA + EveryLayout::ALT_INDEX), 0u);
        // With two alternatives the valid indices are 0 and 1, so 2 is the first one out of range.
        PutU32(file, EveryLayout::DATA + EveryLayout::ALT_INDEX, 2);
        m_log.Clear();
        EXPECT_FALSE(LoadsAndLocks(file)) << nullTarget;
        EXPECT_EQ(LogLinesWith(u"alternative index"), 1u) << nullTarget;

        // Converting and rewriting check the same way instead of writing the index.
        CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
        EXPECT_EQ(pf->ApplyFilters(1, &convertRow, nullptr), 0u) << nullTarget;
        EXPECT_EQ(pf->LockChunk(CHUNK_EVERY, 1, nullptr), nullptr) << nullTarget;
        // The failed conversion must not leave the old version to be locked either, so both
        // version numbers are tried.
        EXPECT_EQ(pf->LockChunk(CHUNK_EVERY, 0, nullptr), nullptr) << nullTarget;
        pf->Release();
        pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
        // RewriteChunks returns 1 even when it refuses a chunk. The refusal shows in the lock that
        // follows.
        EXPECT_EQ(pf->RewriteChunks(nullptr, 1, &EVERY_ROW), 1u);
        EXPECT_EQ(pf->LockChunk(CHUNK_EVERY, 0, nullptr), nullptr) << nullTarget;
        pf->Release();
    }
}

TEST_F(PackFileTest, MutatedFilesNeverReadOutsideTheirData) {
    const EveryLayout good = MakeEvery();
    // The seed is fixed and the generator's output is laid down by the language standard, so a
    // failing round can be repeated.
    std::mt19937 random(12345);
    uint32_t locked = 0;
    for (int round = 0; round < 600; ++round) {
        std::vector<uint8_t> file = good.file;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < edits; ++i) {
            const size_t at = random() % file.size();
            switch (random() % 3) {
                case 0:
                    file[at] ^= static_cast<uint8_t>(1u << (random() % 8));
                    break;
                case 1:
                    file[at] = static_cast<uint8_t>(random());
                    break;
                default:
                    // The 4-byte overwrite is left out when it would run past the end of the file;
                    // such an edit changes nothing.
                    if (at + 4 <= file.size())
                        PutU32(file, at, static_cast<uint32_t>(random()));
                    break;
            }
        }
        // Claims 8-byte pointers for data that was written with 4-byte ones, so the narrowing code
        // meets a table that does not fit.
        if (random() % 3 == 0)
            file[2] |= 4;
        // Cuts the file somewhere behind the chunk header, down to no data at all, while the
        // header still gives the full size.
        if (random() % 8 == 0)
            file.resize(EveryLayout::DATA + random() % (file.size() - EveryLayout::DATA));
        // Sanitizers fail the test on any read outside the buffers.
        std::vector<uint8_t> exact(file);
        // Works on the fresh copy, which has a block of its own sized for the data. A vector that
        // was shrunk keeps its old block, and a read just past its end would go unnoticed there.
        locked += LoadsAndLocks(exact) ? 1 : 0;
    }
    // Guards the test itself: if every round were refused or every one accepted, the mutations
    // would not reach the code that tells the two apart.
    EXPECT_GT(locked, 0u) << "some mutations leave the data usable";
    EXPECT_LT(locked, 600u);
}

namespace {

// Loads, locks without filters, unlocks and saves; the saved file is loaded
// again and read through. True when Save wrote a file.
bool LocksAndSaves(const std::vector<uint8_t>& file) {
    if (!PackFileGetType(static_cast<uint32_t>(file.size()), file.data()))
        return false;
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    if (!pf)
        return false;
    // The lock may fail for damaged data; Save is then called all the same and must cope with a
    // chunk that was refused.
    if (pf->LockChunk(CHUNK_EVERY, 0, nullptr))
        pf->UnlockChunk(CHUNK_EVERY);
    const PackSaveRoot root = {CHUNK_EVERY, 0, EVERYTHING_V0};
    TFArray<uint8_t> out;
    // A byte that must still stand alone after a refused save, and that comes before the file
    // after a successful one.
    out.Add(0x5A);
    const bool saved = pf->Save(&out, 1, &root);
    pf->Release();
    EXPECT_TRUE(saved || out.Count() == 1) << "a refused save writes nothing";
    if (saved) {
        std::vector<uint8_t> again(out.Ptr() + 1, out.Ptr() + out.Count());
        // The answer does not matter here; the saved file is read through so that sanitizers can
        // watch.
        LoadsAndLocks(again);
    }
    return saved;
}

// As LocksAndSaves, with RewriteChunks and Write in place of Save.
bool LocksAndRewrites(const std::vector<uint8_t>& file) {
    if (!PackFileGetType(static_cast<uint32_t>(file.size()), file.data()))
        return false;
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    if (!pf)
        return false;
    const bool locked = pf->LockChunk(CHUNK_EVERY, 0, nullptr) != nullptr;
    if (locked)
        pf->UnlockChunk(CHUNK_EVERY);
    // A mutation can set the stripped flag in the header, and such files are left out of the
    // rewrite.
    if (pf->GetFlags() & PACKFILE_FLAG_STRIPPED) {
        pf->Release();
        return false;
    }
    pf->RewriteChunks(nullptr, 1, &EVERY_ROW);
    TFArray<uint8_t> out;
    pf->Write(&out);
    pf->Release();
    std::vector<uint8_t> again(out.Ptr(), out.Ptr() + out.Count());
    // A refused chunk is missing from the rewritten file, so loading it again fails and the round
    // does not count as rewritten.
    return locked && LoadsAndLocks(again);
}

}  // namespace

TEST_F(PackFileTest, SaveChecksChunksLockedWithoutFilters) {
    const EveryLayout good = MakeEvery();
    // The unchanged file must save, or the refusals below would prove nothing about the patched
    // values.
    ASSERT_TRUE(LocksAndSaves(good.file));
    const size_t table = EveryLayout::DATA + good.tableOffset;
    uint32_t count;
    memcpy(&count, good.file.data() + table, 4);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // Each passes the lock, which has no declaration to check against.
    const Case cases[] = {
        {"array count past the data", EveryLayout::DATA + EveryLayout::LEAVES_COUNT, 100000},
        {"array count above the limit", EveryLayout::DATA + EveryLayout::LEAVES_COUNT, 0x2000000},
        {"array with elements but null data", EveryLayout::DATA + EveryLayout::LEAVES_PTR, 0},
        {"alternative index out of range", EveryLayout::DATA + EveryLayout::ALT_INDEX, 2},
        {"pointer field missing from the table", table, count - 1},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good.file;
        PutU32(file, c.at, c.value);
        CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
        // The point of the test: the lock accepts the chunk, so the damage is left for Save to
        // find.
        ASSERT_NE(pf->LockChunk(CHUNK_EVERY, 0, nullptr), nullptr) << c.what;
        pf->UnlockChunk(CHUNK_EVERY);
        // Cleared after the lock so that the one line counted below is the one from Save.
        m_log.Clear();
        const PackSaveRoot root = {CHUNK_EVERY, 0, EVERYTHING_V0};
        TFArray<uint8_t> out;
        EXPECT_FALSE(pf->Save(&out, 1, &root)) << c.what;
        EXPECT_EQ(out.Count(), 0u) << c.what;
        EXPECT_EQ(LogLinesWith(u"refused"), 1u) << c.what;
        // The refusal drops the data of the chunk, so a lock that worked before now gives null.
        EXPECT_EQ(pf->LockChunk(CHUNK_EVERY, 0, nullptr), nullptr) << c.what;
        pf->Release();
    }
}

TEST_F(PackFileTest, MutatedFilesLockedWithoutFiltersSaveAndRewriteSafely) {
    const EveryLayout good = MakeEvery();
    std::mt19937 random(54321);
    uint32_t saved = 0;
    uint32_t rewritten = 0;
    constexpr int ROUNDS = 400;
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<uint8_t> file = good.file;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < edits; ++i) {
            // Most edits go into the root record and the objects behind it.
            const size_t span = random() % 2 ? good.tableOffset : file.size() - EveryLayout::DATA;
            const size_t at = EveryLayout::DATA + random() % span;
            // Half of the edits change one byte. Of the 4-byte ones two in three write a number
            // below 64, which can pass for a believable count, index or short offset and so gets
            // further than a random number would.
            if (random() % 2)
                file[at] = static_cast<uint8_t>(random());
            else if (at + 4 <= file.size())
                PutU32(file, at, static_cast<uint32_t>(random() % 3 ? random() % 64 : random()));
        }
        // Sanitizers fail the test on any read outside the buffers.
        saved += LocksAndSaves(file) ? 1 : 0;
        // Takes the same mutated file as the save above, each with a packfile of its own, so
        // neither run sees what the other did.
        rewritten += LocksAndRewrites(file) ? 1 : 0;
    }
    EXPECT_GT(saved, 0u);
    EXPECT_LT(saved, static_cast<uint32_t>(ROUNDS));
    EXPECT_GT(rewritten, 0u);
    EXPECT_LT(rewritten, static_cast<uint32_t>(ROUNDS));
}

//----------------------------------------------------------------------------
// Loading
//----------------------------------------------------------------------------

TEST_F(PackFileTest, LoadReadsFilesAndRefusesWhatDoesNotOpenOrIsNoPackfile) {
    TestSupport::CTempDir dir;
    EverythingFixture fx;
    const std::vector<uint8_t> file = WriteFile(CHUNK_EVERY, EVERYTHING_V0, &fx.root);
    // Writes the bytes to a file in the temporary directory and returns its path as wide text, one
    // character for each byte, which is right for plain ASCII paths.
    auto save = [&](const std::string& name, const uint8_t* data, size_t bytes) {
        FILE* f = fopen(dir.File(name).c_str(), "wb");
        fwrite(data, 1, bytes, f);
        fclose(f);
        const std::string path = dir.File(name);
        return std::u16string(path.begin(), path.end());
    };
    const std::u16string good = save("good.pf", file.data(), file.size());
    // One byte less than the 12-byte header, so the file opens but cannot be a packfile.
    const std::u16string short11 = save("short.pf", file.data(), 11);

    uint32_t type = 0;
    CPackFile* pf = PackFileLoadDefault(good.c_str(), 0, &type);
    ASSERT_NE(pf, nullptr);
    EXPECT_EQ(type, FILE_TEST);
    const Everything* e = static_cast<const Everything*>(pf->LockChunk(CHUNK_EVERY, 0, nullptr));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->nodes.data[0].value, 10u);
    pf->UnlockChunk(CHUNK_EVERY);
    pf->Release();

    m_log.Clear();
    const std::u16string missing = good + u".missing";
    EXPECT_EQ(PackFileLoadDefault(missing.c_str(), 0, nullptr), nullptr);
    EXPECT_EQ(LogLinesWith(u"PackFileLoad 0 failed to load with error code 2."), 1u);
    // One line for the whole failure, so a missing file is not reported a second time further on.
    EXPECT_EQ(LogLineCount(), 1u);

    m_log.Clear();
    EXPECT_EQ(PackFileLoadDefault(short11.c_str(), 0, nullptr), nullptr);
    // A file that opens but is no packfile gives null without a line above Debug, in contrast to
    // one that does not open.
    EXPECT_EQ(LogLineCount(), 0u);
}

namespace {

// A fake asset system: one asset, answered when pumped.
struct FakeAssets {
    std::vector<uint8_t> bytes;
    // Makes the pump report a failure even though the buffer has been filled completely.
    bool fail = false;
    // Holds one load at a time; starting a second one before the pump would replace the first.
    IAssetLoadNotify* pending = nullptr;
    // Belongs to the loader. It has to stay valid until the pump has reported the end of the load.
    void* buffer = nullptr;
} s_assets;

bool FakeGetInfo(const wchar* path, AssetInfo* info) {
    if (std::u16string(path) != u"asset.pf")
        return false;
    info->bytes = static_cast<uint32_t>(s_assets.bytes.size());
    return true;
}
// Fills the buffer at once but puts off the report until the pump, which gives the test a moment
// in which the packfile is not ready.
void FakeLoad(const wchar*, uint32_t bytes, void* buffer, IAssetLoadNotify* notify, IAssetHandle**) {
    EXPECT_EQ(bytes, s_assets.bytes.size());
    memcpy(buffer, s_assets.bytes.data(), bytes);
    s_assets.pending = notify;
    s_assets.buffer = buffer;
}
void FakePump() {
    if (IAssetLoadNotify* notify = s_assets.pending) {
        // Cleared before the call, so that a load started from inside the report is not wiped out
        // afterwards.
        s_assets.pending = nullptr;
        notify->OnAssetLoaded(s_assets.buffer, static_cast<uint32_t>(s_assets.bytes.size()), !s_assets.fail);
    }
}

// Checks from inside the callback that the packfile is ready, which holds for a failed load as
// well; the contents tell the two apart.
struct LoadNotify : IPackFileNotify {
    int calls = 0;
    void PackFileLoaded(CPackFile* packfile) override {
        ++calls;
        EXPECT_TRUE(packfile->IsReady());
    }
};

}  // namespace

TEST_F(PackFileTest, AsyncLoadsParseOnlyWhatArrived) {
    EverythingFixture fx;
    s_assets.bytes = WriteFile(CHUNK_EVERY, EVERYTHING_V0, &fx.root);
    // From here on asset requests go to the fakes. The pump observer lets AssetPumpNotifications
    // below run FakePump.
    AssetSetBackend(FakeGetInfo, FakeLoad, nullptr);
    AssetSetPumpObserver(FakePump);

    // An asset that the backend does not know is refused straight away, with nothing left to be
    // reported later.
    EXPECT_EQ(PackFileLoadAsync(u"unknown.pf", 0, MEM_ARENA_DEFAULT, 17, nullptr), nullptr);

    for (const bool fail : {false, true}) {
        s_assets.fail = fail;
        m_log.Clear();
        LoadNotify notify;
        CPackFile* pf = PackFileLoadAsync(u"asset.pf", 0, MEM_ARENA_DEFAULT, 17, &notify);
        ASSERT_NE(pf, nullptr);
        // Nothing has been pumped yet, so the load is still under way although the bytes are
        // already in the buffer.
        EXPECT_FALSE(pf->IsReady());
        AssetPumpNotifications();
        ASSERT_TRUE(pf->IsReady());
        EXPECT_EQ(notify.calls, 1);
        // A failed read is never parsed, although its buffer holds a whole packfile.
        EXPECT_EQ(pf->GetChunkVersion(CHUNK_EVERY), fail ? -1 : 0) << fail;
        EXPECT_EQ(LogLinesWith(u"asset.pf"), fail ? 1u : 0u);
        pf->Release();
    }

    // The caller let go before the end: no notify, nothing leaks.
    s_assets.fail = false;
    LoadNotify notify;
    CPackFile* pf = PackFileLoadAsync(u"asset.pf", 0, MEM_ARENA_DEFAULT, 17, &notify);
    // Drops the only reference of the caller while the load is pending. FakePump still reports to
    // the object it was given, so that object has to outlive this release.
    pf->Release();
    AssetPumpNotifications();
    EXPECT_EQ(notify.calls, 0);
    // The hooks are global and would otherwise stay in place for later tests.
    AssetSetPumpObserver(nullptr);
    AssetShutdown();
}

TEST_F(PackFileTest, ChunksLockedBeforeFilteringAreCheckedAndConvertedInMemoryForm) {
    Leaf items[2] = {{1, 0.5f}, {2, 0.25f}};
    ShapeV0 v0{5, 6, {{10, 1.0f}, {20, 2.0f}}, {2, items}};
    const std::vector<uint8_t> file = WriteFile(CHUNK_SHAPE, SHAPE_V0, &v0);
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    // The first lock widens the data to 8-byte pointers, so the filters below start from the
    // memory form and not from the file's.
    ShapeV0* locked = static_cast<ShapeV0*>(pf->LockChunk(CHUNK_SHAPE, 0, nullptr));
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->list.data[1].id, 2u);
    pf->UnlockChunk(CHUNK_SHAPE);

    const PackFilterVersion versions[] = {{SHAPE_V0, nullptr, 0}, {SHAPE_V1, nullptr, 0}};
    const PackFilterRow row = {CHUNK_SHAPE, 2, versions};
    // The check and the conversion must read list with an 8-byte pointer now. Read as 4-byte data
    // the members would be taken from the wrong places.
    EXPECT_EQ(pf->ApplyFilters(1, &row, nullptr), 1u);
    const ShapeV1* v1 = static_cast<const ShapeV1*>(pf->LockChunk(CHUNK_SHAPE, 1, nullptr));
    ASSERT_NE(v1, nullptr);
    ASSERT_EQ(v1->list.count, 2u);
    EXPECT_EQ(v1->list.data[1].id, 2u);
    EXPECT_EQ(v1->a, 5u);
    pf->UnlockChunk(CHUNK_SHAPE);
    pf->Release();
}

namespace {

// Counts the calls of the routine; the test sets it to zero before its first write.
uint32_t s_byteOrderCalls;
// Reverses the bytes of its array; refuses arrays that begin with 0xFF.
uint32_t ReverseBlob(uint32_t count, void* data, uint32_t target, const void* record) {
    EXPECT_NE(record, nullptr);
    ++s_byteOrderCalls;
    EXPECT_TRUE(PackFileTargetIsSwapped(target));
    uint8_t* bytes = static_cast<uint8_t*>(data);
    // Looked at before anything is reversed. The return value 0 means that the data is refused and
    // must not be written.
    if (count && bytes[0] == 0xFF)
        return 0;
    std::reverse(bytes, bytes + count);
    return 1;
}

}  // namespace

TEST_F(PackFileTest, ByteOrderRoutinesConvertTheWrittenCopyForSwappedTargets) {
    struct __attribute__((packed)) Blob {
        PackArray<uint8_t> bytes;
    };
    // The routine hangs on the END row of the type that it converts; the array itself is declared
    // as plain bytes, which swapping would leave alone.
    const PackTypeDef BLOB_V0[] = {
        {PACK_DEF_ARRAY, "blob", PACK_TYPE_BYTE, 0, nullptr},
        {PACK_DEF_END, "BlobV0", nullptr, 8, ReverseBlob},
    };
    uint8_t raw[4] = {1, 2, 3, 4};
    Blob blob{{4, raw}};
    s_byteOrderCalls = 0;
    const std::vector<uint8_t> le = ChunkData(WriteFile(PackChunkId("blob"), BLOB_V0, &blob));
    // The default target needs no conversion, so the routine is not called for it.
    EXPECT_EQ(s_byteOrderCalls, 0u);
    const std::vector<uint8_t> be =
        ChunkData(WriteFile(PackChunkId("blob"), BLOB_V0, &blob, PACKFILE_TARGET_SWAPPED_B), nullptr, true);
    EXPECT_EQ(s_byteOrderCalls, 1u);
    // The root takes 8 bytes, the count and the pointer, so the array lies at 8 to 11 in both
    // files.
    EXPECT_EQ(std::vector<uint8_t>(le.begin() + 8, le.begin() + 12), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(std::vector<uint8_t>(be.begin() + 8, be.begin() + 12), (std::vector<uint8_t>{4, 3, 2, 1}));
    EXPECT_EQ(raw[0], 1) << "the record itself is untouched";

    // Makes the routine refuse the array from here on, but only where it is called, that is for
    // swapped targets.
    raw[0] = 0xFF;
    CPackFile* pf = PackFileCreateForTarget(FILE_TEST, PACKFILE_TARGET_SWAPPED_A);
    EXPECT_EQ(pf->WriteChunk(PackChunkId("blob"), 0, BLOB_V0, &blob), 0u) << "a refused value writes no chunk";
    // Just the 12-byte file header: no empty chunk is left behind by the refused write.
    EXPECT_EQ(pf->GetBytes(), 12u);
    pf->Release();

    // Saved for a swapped target, a refused value fails the save.
    const std::vector<uint8_t> file = WriteFile(PackChunkId("blob"), BLOB_V0, &blob);
    pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    // The file was written for the default target without trouble. Changing the target afterwards
    // makes Save call the routine, which then refuses.
    pf->SetTarget(PACKFILE_TARGET_SWAPPED_A);
    ASSERT_NE(pf->LockChunk(PackChunkId("blob"), 0, nullptr), nullptr);
    pf->UnlockChunk(PackChunkId("blob"));
    const PackSaveRoot root = {PackChunkId("blob"), 0, BLOB_V0};
    TFArray<uint8_t> out;
    EXPECT_FALSE(pf->Save(&out, 1, &root));
    EXPECT_EQ(out.Count(), 0u);
    pf->Release();

    // Converted for a swapped target, the refused chunk is dropped and the rest is written.
    pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    pf->SetTarget(PACKFILE_TARGET_SWAPPED_A);
    // The same declaration for versions 0 and 1 forces a conversion, which is the step that calls
    // the routine.
    const PackFilterVersion versions[] = {{BLOB_V0, nullptr, 0}, {BLOB_V0, nullptr, 0}};
    const PackFilterRow row = {PackChunkId("blob"), 2, versions};
    m_log.Clear();
    pf->ApplyFilters(1, &row, nullptr);
    EXPECT_EQ(LogLinesWith(u"could not be converted"), 1u);
    EXPECT_EQ(pf->LockChunk(PackChunkId("blob"), 1, nullptr), nullptr);
    EXPECT_TRUE(pf->Write(&out));
    // out was left empty by the refused save, so the 12 bytes are the header of a file without
    // chunks.
    EXPECT_EQ(out.Count(), 12u);
    pf->Release();
}

TEST_F(PackFileTest, RemovingAChunkKeepsTheOthersUsable) {
    Leaf a{1, 1.0f}, b{2, 2.0f};
    EverythingFixture fx;
    CPackFile* writer = PackFileCreate(FILE_TEST);
    writer->WriteChunk(PackChunkId("aaaa"), 0, LEAF_V0, &a);
    writer->WriteChunk(CHUNK_EVERY, 0, EVERYTHING_V0, &fx.root);
    writer->WriteChunk(PackChunkId("bbbb"), 0, LEAF_V0, &b);
    TFArray<uint8_t> out;
    writer->Write(&out);
    writer->Release();

    // The file buffer goes once no chunk is read from it in place.
    std::vector<uint8_t> copy(out.Ptr(), out.Ptr() + out.Count());
    // The buffer is copied because ownership is not handed over.
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(copy.size()), copy.data());
    TFArray<uint32_t> ids;
    pf->GetChunkIds(&ids);
    ASSERT_EQ(ids.Count(), 3u);
    EXPECT_EQ(ids[1], CHUNK_EVERY) << "the file's order";
    pf->RemoveChunk(PackChunkId("aaaa"));
    // An id that no chunk has is accepted without effect.
    pf->RemoveChunk(PackChunkId("none"));
    memset(copy.data(), 0, copy.size());  // the caller's buffer was copied
    const Leaf* leaf = static_cast<const Leaf*>(pf->LockChunk(PackChunkId("bbbb"), 0, nullptr));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->id, 2u);
    pf->UnlockChunk(PackChunkId("bbbb"));
    const Everything* e = static_cast<const Everything*>(pf->LockChunk(CHUNK_EVERY, 0, nullptr));
    ASSERT_NE(e, nullptr);
    // Compares the locked chunk with the record it was written from, which is possible because
    // Walk adds up contents and no addresses.
    EXPECT_EQ(Walk(e), Walk(&fx.root));
    pf->UnlockChunk(CHUNK_EVERY);

    // A chunk that no filter row names loses its data in a rewrite.
    const PackFilterRow rows[] = {EVERY_ROW};
    pf->RewriteChunks(nullptr, 1, rows);
    TFArray<uint8_t> again;
    pf->Write(&again);
    pf->Release();
    CPackFile* back = PackFileFromMemory(0, again.Count(), again.Ptr());
    EXPECT_EQ(back->GetChunkVersion(PackChunkId("aaaa")), -1);
    EXPECT_EQ(back->GetChunkVersion(PackChunkId("bbbb")), -1);
    e = static_cast<const Everything*>(back->LockChunk(CHUNK_EVERY, 0, nullptr));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Walk(e), Walk(&fx.root));
    back->UnlockChunk(CHUNK_EVERY);
    back->Release();
}

namespace {

// A record type for single numbers, so that arrays of and pointers to plain uint32_t values can be
// declared.
const PackTypeDef GROWN_DWORD[] = {
    {PACK_DEF_DWORD, "value", nullptr, 0, nullptr},
    {PACK_DEF_END, "GrownDword", nullptr, 4, nullptr},
};
// The root is a single number, so a plain uint32_t serves as the record.
const PackTypeDef GROWN_V0[] = {
    {PACK_DEF_DWORD, "a", nullptr, 0, nullptr},
    {PACK_DEF_END, "GrownV0", nullptr, 4, nullptr},
};
// Holds a string pointer, so a fixed array of it puts pointer fields inside the root: 8 bytes for
// each element in the file, 12 in memory.
const PackTypeDef GROWN_INNER[] = {
    {PACK_DEF_STRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "b", nullptr, 0, nullptr},
    {PACK_DEF_END, "GrownInner", nullptr, 8, nullptr},
};
// Version 1 adds members that hold pointers, inline and in a fixed array.
const PackTypeDef GROWN_V1[] = {
    {PACK_DEF_DWORD, "a", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "list", GROWN_DWORD, 0, nullptr},
    {PACK_DEF_WSTRING, "text", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "inner", GROWN_INNER, 2, nullptr},
    {PACK_DEF_END, "GrownV1", nullptr, 32, nullptr},
};
// Version 2 gives the fixed array a third element.
const PackTypeDef GROWN_V2[] = {
    {PACK_DEF_DWORD, "a", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "list", GROWN_DWORD, 0, nullptr},
    {PACK_DEF_WSTRING, "text", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "inner", GROWN_INNER, 3, nullptr},
    {PACK_DEF_END, "GrownV2", nullptr, 40, nullptr},
};
// Also used to read a chunk of version 2. That version differs only by a third element at the end
// of inner, so everything declared here lies at the same offsets.
struct __attribute__((packed)) GrownV1 {
    uint32_t a;
    PackArray<uint32_t> list;
    const wchar* text;
    struct __attribute__((packed)) {
        const char* name;
        uint32_t b;
    } inner[2];
};

}  // namespace

TEST_F(PackFileTest, MembersANewVersionAddsWithPointersConvertToNulls) {
    const uint32_t a = 42;
    const std::vector<uint8_t> file = WriteFile(PackChunkId("grow"), GROWN_V0, &a);
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    const PackFilterVersion versions[] = {{GROWN_V0, nullptr, 0}, {GROWN_V1, nullptr, 0}, {GROWN_V2, nullptr, 0}};
    const PackFilterRow row = {PackChunkId("grow"), 3, versions};
    // Goes through version 1 to version 2, so the pointers added in the first step are nulls that
    // the second step has to carry over.
    EXPECT_EQ(pf->ApplyFilters(1, &row, nullptr), 1u);
    // Only the first two elements of inner are reached this way; the third one lies behind the
    // struct.
    const auto* g = static_cast<const GrownV1*>(pf->LockChunk(PackChunkId("grow"), 2, nullptr));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->a, 42u);
    EXPECT_EQ(g->list.count, 0u);
    EXPECT_EQ(g->list.data, nullptr);
    EXPECT_EQ(g->text, nullptr);
    EXPECT_EQ(g->inner[1].name, nullptr);
    pf->UnlockChunk(PackChunkId("grow"));
    pf->Release();
}

namespace {

// A file of one chunk holding the given data bytes as they stand.
std::vector<uint8_t> RawFile(uint32_t chunkId, const std::vector<uint8_t>& data, uint16_t version = 0) {
    // Sets the pointer-table offset to 0, so the data counts as free of pointers whatever it
    // holds.
    std::vector<uint8_t> file(12 + 16 + data.size());
    const PackFileHeader header = {PACKFILE_SIGNATURE, 0, 0, PACKFILE_HEADER_BYTES, FILE_TEST};
    memcpy(file.data(), &header, sizeof(header));
    const ChunkHdrExt head = {chunkId, static_cast<uint32_t>(data.size() + 8), version, PACKFILE_CHUNK_HEADER_BYTES,
                              0};
    memcpy(file.data() + 12, &head, sizeof(head));
    // An empty vector may give a null pointer, which memcpy does not allow even for zero bytes.
    if (!data.empty())
        memcpy(file.data() + 28, data.data(), data.size());
    return file;
}

// Chunk data of `bytes` zero bytes ending in a footer naming typeInfoOffset.
std::vector<uint8_t> FooterOnly(uint32_t bytes, uint32_t typeInfoOffset) {
    // bytes must be at least the 16 of the footer, or the place to copy it to would lie in front
    // of the buffer.
    std::vector<uint8_t> data(bytes);
    const PackChunkFooter footer = {0, typeInfoOffset, 0, PACKFILE_FOOTER_BYTES, PACKFILE_FOOTER_CODE};
    memcpy(data.data() + bytes - sizeof(footer), &footer, sizeof(footer));
    return data;
}

}  // namespace

// The footer is trusted only when its type information starts with a zero
// word inside the chunk, in front of the footer; chunks too short to hold
// both never read past their data.
TEST_F(PackFileTest, ChunkTypesNeedAFooterNamingAZeroWordInsideTheChunk) {
    EverythingFixture fx;
    const std::vector<uint8_t> good = WriteFile(CHUNK_EVERY, EVERYTHING_V0, &fx.root);
    const std::vector<uint8_t> data = ChunkData(good);
    PackChunkFooter footer;
    // The footer is found from the end of the data, which is the one place known without reading
    // anything else.
    memcpy(&footer, data.data() + data.size() - sizeof(footer), sizeof(footer));
    std::vector<uint8_t> nonzero = data;
    // Spoils nothing but the zero word, so the offset stays within the chunk and the refusal must
    // come from the word's value.
    PutU32(nonzero, footer.typeInfoOffset, 1);
    std::vector<uint8_t> wrongCode = data;
    PutU32(wrongCode, data.size() - 4, PackChunkId("FOOX"));

    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        bool found;
    };
    // With 16 bytes the footer fills the chunk, and with 19 the three bytes before it cannot hold
    // the zero word. In the last case the footer starts at 32 - 16 = 16, so offset 20 lies inside
    // it, although it is within the chunk.
    const Case cases[] = {
        {"as written", data, true},
        {"the word at the offset is not zero", nonzero, false},
        {"no FOOT code", wrongCode, false},
        {"a footer alone, offset far out", FooterOnly(16, 0x7FFFFFF0), false},
        {"three bytes and a footer, offset far out", FooterOnly(19, 0x7FFFFFF0), false},
        {"offset into the footer", FooterOnly(32, 20), false},
    };
    TempHeap heap;
    TempHeapInit(&heap, MEM_ARENA_DEFAULT, PACKFILE_MEM_CATEGORY);
    for (const Case& c : cases) {
        const std::vector<uint8_t> file = RawFile(CHUNK_EVERY, c.data);
        CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
        ASSERT_NE(pf, nullptr) << c.what;
        // The data is wrapped again by RawFile, so the good case also shows that types are found
        // without a pointer table.
        EXPECT_EQ(pf->GetChunkTypes(CHUNK_EVERY, &heap) != nullptr, c.found) << c.what;
        pf->Release();
    }
    TempHeapReset(&heap);
}

// A chunk at a version the table does not reach fails the check, one below
// it passes; rows whose chunk is absent, and obsolete rows, pass.
TEST_F(PackFileTest, FilterVersionCheckComparesEachPresentChunkWithItsRow) {
    Leaf leaf{7, 7.0f};
    CPackFile* pf = PackFileCreate(FILE_TEST);
    pf->WriteChunk(PackChunkId("leaf"), 2, LEAF_V0, &leaf);
    const PackFilterVersion v[] = {{LEAF_V0, nullptr, 0}, {LEAF_V0, nullptr, 0}, {LEAF_V0, nullptr, 0}};
    struct Case {
        const char* what;
        std::vector<PackFilterRow> rows;
        uint32_t result;
    };
    // A row with n entries knows versions 0 to n - 1, so two entries do not cover version 2 and
    // three do. The last two cases make sure that an absent chunk does not end the check early,
    // with a good and with a bad outcome.
    const Case cases[] = {
        {"version 2 of 2 versions", {{PackChunkId("leaf"), 2, v}}, 0},
        {"version 2 of 3 versions", {{PackChunkId("leaf"), 3, v}}, 1},
        {"obsolete row", {{PackChunkId("leaf"), 0, nullptr}}, 1},
        {"a row for an absent chunk first", {{PackChunkId("none"), 1, v}, {PackChunkId("leaf"), 3, v}}, 1},
        {"an absent chunk, then a newer one", {{PackChunkId("none"), 1, v}, {PackChunkId("leaf"), 1, v}}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pf->CheckFilterVersions(static_cast<uint32_t>(c.rows.size()), c.rows.data()), c.result) << c.what;
    pf->Release();
}

// Rows without a chunk fail the table alone, the first row too.
TEST_F(PackFileTest, FilterTableRowsWithoutTheirChunkFailTheTable) {
    Leaf leaf{1, 1.0f};
    CPackFile* pf = PackFileCreate(FILE_TEST);
    pf->WriteChunk(PackChunkId("bbbb"), 0, LEAF_V0, &leaf);
    const PackFilterVersion v[] = {{LEAF_V0, nullptr, 0}};
    // The row without a chunk comes first, so a check that lets the last row decide would pass
    // this table.
    const PackFilterRow rows[] = {{PackChunkId("aaaa"), 1, v}, {PackChunkId("bbbb"), 1, v}};
    EXPECT_EQ(pf->ValidateFilterTable(2, rows), 0u);
    EXPECT_EQ(LogLinesWith(u"Chunk 'aaaa' present in filter table but not in packfile."), 1u);
    EXPECT_EQ(LogLinesWith(u"present in packfile but not in filter table"), 0u);
    pf->Release();
}

// The file buffer stays while a chunk locked in place still reads from it,
// however many other chunks go.
TEST_F(PackFileTest, RemovingAChunkKeepsTheFileWhileAnotherIsLockedInPlace) {
    Leaf a{11, 1.5f}, b{22, 2.5f};
    CPackFile* writer = PackFileCreate(FILE_TEST);
    writer->WriteChunk(PackChunkId("aaaa"), 0, LEAF_V0, &a);
    writer->WriteChunk(PackChunkId("bbbb"), 0, LEAF_V0, &b);
    TFArray<uint8_t> out;
    writer->Write(&out);
    writer->Release();

    CPackFile* pf = PackFileFromMemory(0, out.Count(), out.Ptr());
    // A leaf holds no pointers, so nothing needs widening and the chunk can be read directly from
    // the file buffer.
    const Leaf* locked = static_cast<const Leaf*>(pf->LockChunk(PackChunkId("aaaa"), 0, nullptr));
    ASSERT_NE(locked, nullptr);
    pf->RemoveChunk(PackChunkId("bbbb"));
    // The sanitizers fail a read of a freed file buffer.
    EXPECT_EQ(locked->id, 11u);
    EXPECT_FLOAT_EQ(locked->value, 1.5f);
    pf->UnlockChunk(PackChunkId("aaaa"));
    TFArray<uint8_t> again;
    // Writing straight after a lock is allowed here, because the chunk has no pointers. One that
    // has them would need Save.
    ASSERT_TRUE(pf->Write(&again));
    pf->Release();
    CPackFile* back = PackFileFromMemory(0, again.Count(), again.Ptr());
    EXPECT_EQ(back->GetChunkVersion(PackChunkId("bbbb")), -1);
    const Leaf* kept = static_cast<const Leaf*>(back->LockChunk(PackChunkId("aaaa"), 0, nullptr));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->id, 11u);
    back->UnlockChunk(PackChunkId("aaaa"));
    back->Release();
}

namespace {

// Version 2 of the shape, with "b" a number again: only a conversion that
// passes over version 1 (where "b" is a float) keeps it.
struct __attribute__((packed)) ShapeV2b {
    // b has the same name and kind as in version 0 but is a float in version 1, which turns this
    // member into a marker for the way a conversion took.
    uint32_t a;
    uint32_t b;
};
const PackTypeDef SHAPE_V2B[] = {
    {PACK_DEF_DWORD, "a", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "b", nullptr, 0, nullptr},
    {PACK_DEF_END, "ShapeV2b", nullptr, 8, nullptr},
};

}  // namespace

// A skipped step leaves the layout as it was, so the next conversion starts
// from the chunk's own version; the newest version is converted to even when
// it is marked skipped.
TEST_F(PackFileTest, SkippedStepsAreNotConvertedThroughButTheNewestAlwaysIs) {
    Leaf items[1] = {{1, 0.5f}};
    ShapeV0 v0{5, 6, {{10, 1.0f}, {20, 2.0f}}, {1, items}};
    const std::vector<uint8_t> file = WriteFile(CHUNK_SHAPE, SHAPE_V0, &v0);
    struct Case {
        const char* what;
        // Become the third field of the entries for versions 1 and 2, where anything but zero
        // marks the step as skipped.
        uint32_t skip1, skip2;
        uint32_t b;
    };
    // b stays 6 when version 1 is passed over. Through version 1 its kind changes from a number to
    // a float and back, so it is zeroed on the way and ends as 0.
    const Case cases[] = {
        {"version 1 skipped", 1, 0, 6},
        {"through version 1", 0, 0, 0},
        {"version 1 skipped, the newest marked skipped", 1, 1, 6},
        {"through version 1, the newest marked skipped", 0, 1, 0},
    };
    for (const Case& c : cases) {
        const PackFilterVersion versions[] = {
            {SHAPE_V0, nullptr, 0}, {SHAPE_V1, nullptr, c.skip1}, {SHAPE_V2B, nullptr, c.skip2}};
        const PackFilterRow row = {CHUNK_SHAPE, 3, versions};
        CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
        ASSERT_NE(pf, nullptr);
        EXPECT_EQ(pf->ApplyFilters(1, &row, nullptr), 1u) << c.what;
        // Holds in all four cases: marking the newest version as skipped does not stop the chunk
        // from reaching it.
        EXPECT_EQ(pf->GetChunkVersion(CHUNK_SHAPE), 2) << c.what;
        const ShapeV2b* v2 = static_cast<const ShapeV2b*>(pf->LockChunk(CHUNK_SHAPE, 2, nullptr));
        ASSERT_NE(v2, nullptr) << c.what;
        EXPECT_EQ(v2->a, 5u) << c.what;
        EXPECT_EQ(v2->b, c.b) << c.what;
        pf->UnlockChunk(CHUNK_SHAPE);
        pf->Release();
    }
}

// A row that lacks the declaration of a version on the way cannot convert:
// the chunk is refused with a log line, and nothing counts as changed.
TEST_F(PackFileTest, RowsLackingAVersionsDeclarationRefuseTheChunk) {
    Leaf items[1] = {{1, 0.5f}};
    ShapeV0 v0{5, 6, {{10, 1.0f}, {20, 2.0f}}, {1, items}};
    const std::vector<uint8_t> file = WriteFile(CHUNK_SHAPE, SHAPE_V0, &v0);
    // Lacks the declaration of the step in between, while the second table lacks the one of the
    // newest version.
    const PackFilterVersion gapAt1[] = {{SHAPE_V0, nullptr, 0}, {nullptr, nullptr, 0}, {SHAPE_V2B, nullptr, 0}};
    const PackFilterVersion gapAt2[] = {{SHAPE_V0, nullptr, 0}, {SHAPE_V1, nullptr, 0}, {nullptr, nullptr, 0}};
    for (const PackFilterVersion* versions : {gapAt1, gapAt2}) {
        const PackFilterRow row = {CHUNK_SHAPE, 3, versions};
        CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
        ASSERT_NE(pf, nullptr);
        m_log.Clear();
        EXPECT_EQ(pf->ApplyFilters(1, &row, nullptr), 0u);
        EXPECT_EQ(LogLinesWith(u"lacks the declarations to convert version 0"), 1u);
        // Also holds for the second table, where the step to version 1 would have been possible: a
        // chunk is not left half converted.
        EXPECT_EQ(pf->GetChunkVersion(CHUNK_SHAPE), 0);
        // The version is unchanged and is the one asked for, so the null shows that the chunk
        // itself was refused.
        EXPECT_EQ(pf->LockChunk(CHUNK_SHAPE, 0, nullptr), nullptr);
        pf->Release();
    }
}

// Data one version past the table's last entry is refused like any newer
// data: the table has no declaration for it.
TEST_F(PackFileTest, FiltersRefuseAChunkOneVersionPastTheTable) {
    Leaf leaf{7, 7.0f};
    CPackFile* writer = PackFileCreate(FILE_TEST);
    writer->WriteChunk(PackChunkId("leaf"), 2, LEAF_V0, &leaf);
    TFArray<uint8_t> out;
    writer->Write(&out);
    writer->Release();
    CPackFile* pf = PackFileFromMemory(0, out.Count(), out.Ptr());
    // Two entries end at version 1, so the chunk's version 2 is the first number that the table
    // does not cover.
    const PackFilterVersion versions[] = {{LEAF_V0, nullptr, 0}, {LEAF_V0, nullptr, 0}};
    const PackFilterRow row = {PackChunkId("leaf"), 2, versions};
    EXPECT_EQ(pf->ApplyFilters(1, &row, nullptr), 0u);
    EXPECT_EQ(LogLinesWith(u"newer than this program"), 1u);
    EXPECT_EQ(pf->LockChunk(PackChunkId("leaf"), 2, nullptr), nullptr);
    pf->Release();
}

namespace {

// The inner record under a name of its own, needed because GrownV1s holds it both in an array and
// as a single member.
struct __attribute__((packed)) GrownInnerRecord {
    const char* name;
    uint32_t b;
};
// Version 1 with an inline record and a pointer added as well.
const PackTypeDef GROWN_V1S[] = {
    {PACK_DEF_DWORD, "a", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "list", GROWN_DWORD, 0, nullptr},
    {PACK_DEF_WSTRING, "text", nullptr, 0, nullptr},
    {PACK_DEF_FIXED_ARRAY, "inner", GROWN_INNER, 2, nullptr},
    {PACK_DEF_STRUCT, "one", GROWN_INNER, 0, nullptr},
    {PACK_DEF_PTR, "single", GROWN_DWORD, 0, nullptr},
    {PACK_DEF_TABLE, "table", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME, "file", nullptr, 0, nullptr},
    {PACK_DEF_FILENAME_OPT, "optFile", nullptr, 0, nullptr},
    {PACK_DEF_END, "GrownV1s", nullptr, 64, nullptr},
};
// Follows the rows of GROWN_V1S. It is initialised member by member below and read by the writer
// through the declaration, so the order of the two has to agree.
struct __attribute__((packed)) GrownV1s {
    uint32_t a;
    PackArray<uint32_t> list;
    const wchar* text;
    GrownInnerRecord inner[2];
    GrownInnerRecord one;
    const uint32_t* single;
    PackTable table;
    const wchar* file;
    const wchar* optFile;
};

}  // namespace

// Members a version adds are written as a record that holds zeros and nulls
// there would be: converting gives the very bytes of writing it so.
TEST_F(PackFileTest, AddedMembersConvertToTheBytesOfAZeroedRecord) {
    const uint32_t a = 42;
    const std::vector<uint8_t> file = WriteFile(PackChunkId("grow"), GROWN_V0, &a);
    // What a caller would have to write by hand to get the old value 42 with nothing in the added
    // members.
    const GrownV1 zeroedV1 = {42, {0, nullptr}, nullptr, {{nullptr, 0}, {nullptr, 0}}};
    const GrownV1s zeroedV1s = {42, {0, nullptr}, nullptr, {{nullptr, 0}, {nullptr, 0}}, {nullptr, 0}, nullptr,
                                   {0, nullptr, nullptr}, nullptr, nullptr};
    const struct {
        const PackTypeDef* type;
        const void* zeroed;
    } cases[] = {{GROWN_V1, &zeroedV1}, {GROWN_V1S, &zeroedV1s}};
    for (const auto& c : cases) {
        CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
        const PackFilterVersion versions[] = {{GROWN_V0, nullptr, 0}, {c.type, nullptr, 0}};
        const PackFilterRow row = {PackChunkId("grow"), 2, versions};
        // Uses the name in the END row to tell the two cases apart when one fails.
        EXPECT_EQ(pf->ApplyFilters(1, &row, nullptr), 1u) << c.type[PackDefMemberCount(c.type)].name;
        TFArray<uint8_t> out;
        ASSERT_TRUE(pf->Write(&out));
        pf->Release();
        uint32_t convertedTable = 0, directTable = 0;
        const std::vector<uint8_t> converted = ChunkData(Bytes(out), &convertedTable);
        // The chunk data holds objects, pointer table and type information, so the comparison also
        // fails if the conversion leaves a null pointer field out of the table.
        const std::vector<uint8_t> direct =
            ChunkData(WriteFile(PackChunkId("grow"), c.type, c.zeroed, PACKFILE_TARGET_DEFAULT, 1), &directTable);
        EXPECT_EQ(converted, direct) << c.type[PackDefMemberCount(c.type)].name;
        EXPECT_EQ(convertedTable, directTable) << c.type[PackDefMemberCount(c.type)].name;
    }
}

// A reference that starts with "..", "./" or ".\" and names no file as it
// stands is resolved against the base path (its separators made forward);
// any other is resolved as written.
TEST_F(PackFileTest, RelativeReferencesAreResolvedAgainstTheBasePath) {
    struct __attribute__((packed)) Ref {
        const wchar* a;
    };
    const PackTypeDef REF_V0[] = {
        {PACK_DEF_FILENAME, "a", nullptr, 0, nullptr},
        {PACK_DEF_END, "RefV0", nullptr, 4, nullptr},
    };
    const PackFilterVersion v[] = {{REF_V0, nullptr, 0}};
    const PackFilterRow row = {PackChunkId("ref1"), 1, v};
    // The base path is joined in front with a slash and ".." or "." is left in the text, not
    // worked out. A leading dot counts only with a separator or a second dot behind it, so
    // ".known.dds" is an ordinary name.
    const struct {
        const wchar* reference;
        const wchar* resolved;
    } cases[] = {
        {u"../up/known.dds", u"base/maps/../up/known.dds"},
        {u"./here/known.dds", u"base/maps/./here/known.dds"},
        {u".\\here\\known.dds", u"base/maps/./here/known.dds"},
        {u".known.dds", u".known.dds"},
        {u"plain/known.dds", u"plain/known.dds"},
    };
    for (const auto& c : cases) {
        Ref ref{c.reference};
        const std::vector<uint8_t> file = WriteFile(PackChunkId("ref1"), REF_V0, &ref);
        s_resolved.clear();
        TFArray<uint8_t> out;
        ASSERT_EQ(PackFileStripData(u"base/maps", static_cast<uint32_t>(file.size()), file.data(), &out, 0,
                                    ResolveTest, 1, &row, PACKFILE_TARGET_DEFAULT),
                  1u);
        // One question for each reference: the path is joined before the resolver is asked, and
        // the bare form is not tried through it first.
        ASSERT_EQ(s_resolved.size(), 1u);
        EXPECT_EQ(s_resolved[0], std::u16string(c.resolved));
    }
}

// Optional file references alone still get a string pool.
TEST_F(PackFileTest, AChunkWithOnlyOptionalReferencesKeepsThem) {
    struct __attribute__((packed)) Ref {
        const wchar* b;
    };
    const PackTypeDef OPT_V0[] = {
        {PACK_DEF_FILENAME_OPT, "b", nullptr, 0, nullptr},
        {PACK_DEF_END, "OptV0", nullptr, 4, nullptr},
    };
    // No required reference comes before the optional one here, so the pool has to be made for the
    // optional text on its own.
    Ref ref{u"maybe.dds"};
    const std::vector<uint8_t> file = WriteFile(PackChunkId("opt1"), OPT_V0, &ref);
    CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    ASSERT_NE(pf, nullptr);
    const Ref* back = static_cast<const Ref*>(pf->LockChunk(PackChunkId("opt1"), 0, nullptr));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Text(back->b), u"maybe.dds");
    pf->UnlockChunk(PackChunkId("opt1"));
    pf->Release();
}

// Pooled texts follow one another unaligned, each with its terminator.
TEST_F(PackFileTest, PooledTextsFollowOneAnotherUnaligned) {
    struct __attribute__((packed)) Refs {
        const wchar* a;
        const wchar* b;
    };
    const PackTypeDef REFS_V0[] = {
        {PACK_DEF_FILENAME, "a", nullptr, 0, nullptr},
        {PACK_DEF_FILENAME, "b", nullptr, 0, nullptr},
        {PACK_DEF_END, "RefsV0", nullptr, 8, nullptr},
    };
    // Each text takes 6 bytes with its terminator. The first fills 8 to 13 and the second starts
    // at 14, which is not a multiple of 4.
    Refs refs{u"ab", u"cd"};
    const std::vector<uint8_t> data = ChunkData(WriteFile(PackChunkId("refs"), REFS_V0, &refs));
    EXPECT_EQ(I32At(data, 0), 8) << "the first text right after the record";
    // The field lies at 4 and the text at 14, so the offset is 10.
    EXPECT_EQ(I32At(data, 4), 14 - 4) << "the second right after the first's six bytes";
    const char16_t second[3] = {u'c', u'd', 0};
    // The second text ends at 14 + 6 = 20, which has to be within the data before it is compared.
    ASSERT_GE(data.size(), 20u);
    EXPECT_EQ(memcmp(data.data() + 14, second, sizeof(second)), 0);
}
