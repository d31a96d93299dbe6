/*
 * Checks CChunkedBuffer, a byte buffer held as a chain of blocks, and the builder layered over it.
 * Small helpers turn a buffer into plain values: its contents as a string, and the used and
 * reserved bytes of its blocks as lists. The tests apply an operation to the buffer and mostly to
 * a std::string model as well, then compare both the contents and the way the bytes are spread
 * over the blocks. Most pass a chunk size that gives blocks of a few bytes, so that short texts
 * already cross block edges. A buffer set up with Init is given back with Destroy before its test
 * ends.
 */
#include "Services/ChunkedBuffer/ChunkedBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Block = CChunkedBuffer::Block;

// A chunk size counts the block header as well as the data, so a test that wants blocks of N data
// bytes passes N + HEADER: 10 + HEADER gives blocks that hold 10.
constexpr uint32_t HEADER = sizeof(Block);

// Copies the whole buffer out through Read and checks that Read reports the full count. EXPECT is
// needed here, since the ASSERT macros work only in functions that return void.
std::string Contents(const CChunkedBuffer& buffer) {
    std::string out(buffer.GetCount(), '\0');
    EXPECT_EQ(buffer.Read(out.data(), 0, buffer.GetCount()), buffer.GetCount());
    return out;
}

// Lists the used bytes of the blocks in chain order, so one comparison checks both the number of
// blocks and how the bytes are spread. An empty block shows up as 0 and is not left out.
std::vector<uint32_t> Used(const CChunkedBuffer& buffer) {
    std::vector<uint32_t> used;
    for (const Block* b = buffer.GetFirstBlock(); b; b = buffer.GetNextBlock(b))
        used.push_back(b->used);
    return used;
}

// Lists the room for data in chain order. The header is not part of it, so a chunk of 4000 bytes
// shows as 4000 - HEADER.
std::vector<uint32_t> Reserved(const CChunkedBuffer& buffer) {
    std::vector<uint32_t> reserved;
    for (const Block* b = buffer.GetFirstBlock(); b; b = buffer.GetNextBlock(b))
        reserved.push_back(b->reserved);
    return reserved;
}

// Makes text whose neighbouring bytes differ, so that a lost or shifted byte shows in a
// comparison. It repeats after 26 bytes: Pattern(28) is 'a' to 'z' followed by "ab".
std::string Pattern(size_t length, char first = 'a') {
    std::string out;
    for (size_t i = 0; i < length; ++i)
        out += static_cast<char>(first + i % 26);
    return out;
}

// Hands over an explicit length, so no terminator is added and an empty string becomes an append
// of 0 bytes.
void Append(CChunkedBuffer& buffer, const std::string& bytes) {
    buffer.Append(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

TEST(ChunkedBufferTest, InitChoosesChunkSizeAndFirstBlock) {
    CChunkedBuffer a;
    // A chunk size of 0 leaves the choice to the buffer: a size of 1000 is raised to 4000, while
    // 5000 below is kept as it is.
    a.Init(1000, nullptr, 0);
    EXPECT_EQ(a.GetChunkSize(), 4000u);
    EXPECT_EQ(Reserved(a), std::vector<uint32_t>{4000 - HEADER});

    CChunkedBuffer b;
    b.Init(5000, nullptr, 0);
    EXPECT_EQ(b.GetChunkSize(), 5000u);

    // Storage of 20 bytes or less is not used.
    alignas(8) uint8_t small[20];
    CChunkedBuffer c;
    c.Init(sizeof(small), small, 0);
    EXPECT_EQ(Reserved(c), std::vector<uint32_t>{4000 - HEADER});
    EXPECT_NE(reinterpret_cast<const uint8_t*>(c.GetFirstBlock()), small);

    alignas(8) uint8_t storage[200];
    CChunkedBuffer d;
    // The storage itself becomes the first block, header included. Its room follows from its own
    // 200 bytes and not from the chunk size of 100.
    d.Init(sizeof(storage), storage, 100);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(d.GetFirstBlock()), storage);
    EXPECT_EQ(Reserved(d), std::vector<uint32_t>{200 - HEADER});
    EXPECT_EQ(d.GetCapacity(), 200 - HEADER);
    a.Destroy();
    b.Destroy();
    c.Destroy();
    d.Destroy();
}

TEST(ChunkedBufferTest, UnalignedStorageStartsAtAnAlignedBlock) {
    alignas(8) uint8_t storage[201];
    CChunkedBuffer buffer;
    // The storage starts one byte past an 8-byte boundary, so the block begins at storage + 8 and
    // the 7 skipped bytes come off its room. The 300 bytes appended below do not fit in it, so the
    // contents continue in further blocks.
    buffer.Init(200, storage + 1, 64);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(buffer.GetFirstBlock()), storage + 8);
    EXPECT_EQ(Reserved(buffer)[0], 200 - 7 - HEADER);
    Append(buffer, Pattern(300));
    EXPECT_EQ(Contents(buffer), Pattern(300));
    buffer.Destroy();
}

TEST(ChunkedBufferTest, AppendFillsTheLastBlockThenAddsWholeChunks) {
    CChunkedBuffer buffer;
    buffer.Init(0, nullptr, 1000 + HEADER);
    Append(buffer, Pattern(900));  // 100 bytes left in the first block
    // The first 100 of the 10000 bytes fill the first block. The other 9900 make nine full blocks
    // of 1000 and one of 900, eleven blocks in all.
    Append(buffer, Pattern(10000, 'A'));
    EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 900}));
    EXPECT_EQ(buffer.GetCount(), 10900u);
    EXPECT_EQ(buffer.GetCapacity(), 11000u);
    EXPECT_EQ(Contents(buffer), Pattern(900) + Pattern(10000, 'A'));

    // Appending nothing is allowed and leaves the count as it was.
    buffer.Append("", 0);
    EXPECT_EQ(buffer.GetCount(), 10900u);
    buffer.Destroy();
}

TEST(ChunkedBufferTest, StringsCrossBlocksWithoutTheTerminator) {
    CChunkedBuffer buffer;
    buffer.Init(0, nullptr, 10 + HEADER);
    buffer.AppendString("abcdefgh");
    // CHUNKED_STRING in place of a length makes Append measure the text itself. The 8, 13 and 1
    // bytes add up to 22, which fill two blocks of 10 and leave 2 in a third; a counted terminator
    // would show up here.
    buffer.Append("ijklmnopqrstu", CHUNKED_STRING);
    buffer.AppendByte('!');
    EXPECT_EQ(Contents(buffer), "abcdefghijklmnopqrstu!");
    EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{10, 10, 2}));
    buffer.Destroy();
}

TEST(ChunkedBufferTest, InsertIntoAFullBlockSplitsByCapacity) {
    // The caller's block gets the same room as a later chunk, 100 bytes, so the split below comes
    // out even.
    alignas(8) uint8_t storage[100 + HEADER];
    CChunkedBuffer buffer;
    buffer.Init(sizeof(storage), storage, 100 + HEADER);
    const std::string first = Pattern(100);
    Append(buffer, first);
    // The first block is full, so these 4 bytes start a second one. They stay in a block of their
    // own through the inserts below, which shows that a split leaves the following block alone.
    Append(buffer, "tail");

    // 130 bytes over two blocks of 100: 65 each.
    const std::string data = Pattern(30, 'A');
    buffer.Insert(40, data.data(), 30);
    std::string expect = first.substr(0, 40) + data + first.substr(40) + "tail";
    EXPECT_EQ(Contents(buffer), expect);
    EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{65, 65, 4}));

    // A large insert gets a block of the bytes missing (500 - 35): 565 bytes
    // over 100 and 465.
    const std::string big = Pattern(500, 'K');
    buffer.Insert(10, big.data(), 500);
    expect.insert(10, big);
    EXPECT_EQ(Contents(buffer), expect);
    EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{100, 465, 65, 4}));
    EXPECT_EQ(Reserved(buffer)[1], 465u);

    // With room, the block's tail just moves up. Offset 565 ends the second
    // block, so 570 lies in the third.
    buffer.Insert(570, "<>", 2);
    expect.insert(570, "<>");
    EXPECT_EQ(Contents(buffer), expect);
    EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{100, 465, 67, 4}));
    buffer.Destroy();
}

TEST(ChunkedBufferTest, EraseFreesCoveredBlocksAndKeepsTheLastOne) {
    CChunkedBuffer buffer;
    buffer.Init(0, nullptr, 10 + HEADER);
    // The model goes through the same edits as the buffer, so its contents are the expected value
    // after each step.
    std::string model = Pattern(35);
    Append(buffer, model);  // 10 10 10 5

    // Bytes 8 to 21 go: 2 from the end of the first block, all 10 of the second and 2 from the
    // start of the third, which leaves 8, 8 and 5.
    buffer.Erase(8, 14);  // cuts the first, frees the second, shifts the third
    model.erase(8, 14);
    EXPECT_EQ(Contents(buffer), model);
    EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{8, 8, 5}));

    buffer.Erase(8, 8);  // a whole middle block
    model.erase(8, 8);
    EXPECT_EQ(Contents(buffer), model);
    EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{8, 5}));

    // Inside one block the bytes behind the gap move down; the first block goes from 8 to 5 and
    // none is freed.
    buffer.Erase(2, 3);
    model.erase(2, 3);
    EXPECT_EQ(Contents(buffer), model);

    // Erasing everything frees blocks until one is left, so the chain does not become empty.
    buffer.Erase(0, buffer.GetCount());
    EXPECT_EQ(buffer.GetCount(), 0u);
    EXPECT_EQ(Used(buffer).size(), 1u);

    // The only heap block stays, empty, and takes appends again.
    CChunkedBuffer single;
    single.Init(0, nullptr, 0);
    Append(single, "hello");
    single.Erase(0, 5);
    EXPECT_EQ(Used(single), std::vector<uint32_t>{0});
    Append(single, "again");
    EXPECT_EQ(Contents(single), "again");
    single.Destroy();
    buffer.Destroy();
}

// Where bytes land at the edges: an offset on a block boundary belongs to
// the earlier block, an insert that just fits takes the block's free room,
// an erase from the start of the first block frees it (unless it is the
// caller's), and a truncation that empties the last block exactly keeps it.
TEST(ChunkedBufferTest, BlockEdges) {
    {
        CChunkedBuffer buffer;
        buffer.Init(0, nullptr, 10 + HEADER);
        std::string model = Pattern(20);
        Append(buffer, model);  // 10 10
        // This leaves blocks of 7 and 10, so offset 7 is both the end of the first and the start
        // of the second. The insert goes to the first, which grows to 9, and the second keeps its
        // 10.
        buffer.Erase(5, 3);
        buffer.Insert(7, "xy", 2);
        model.erase(5, 3);
        model.insert(7, "xy");
        EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{9, 10}));
        EXPECT_EQ(Contents(buffer), model);
        buffer.Destroy();
    }
    {
        CChunkedBuffer buffer;
        buffer.Init(0, nullptr, 10 + HEADER);
        Append(buffer, "abcdef");
        // The block holds 6 of 10 bytes, and 4 more fill it exactly. Treating an exact fit as too
        // large would give a second block.
        buffer.Insert(3, "1234", 4);
        EXPECT_EQ(Used(buffer), std::vector<uint32_t>{10});
        EXPECT_EQ(Contents(buffer), "abc1234def");
        buffer.Destroy();
    }
    {
        CChunkedBuffer buffer;
        buffer.Init(0, nullptr, 10 + HEADER);
        std::string model = Pattern(35);
        Append(buffer, model);  // 10 10 10 5
        // The 5 bytes beyond 30 are the whole contents of the last block, which stays in the chain
        // with 0 used. The erase that follows covers the first block, which goes from the chain
        // because it did not come from the caller.
        buffer.Truncate(30);
        EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{10, 10, 10, 0}));
        buffer.Erase(0, 10);
        model.erase(0, 10);
        model.resize(20);
        EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{10, 10, 0}));
        EXPECT_EQ(Contents(buffer), model);
        buffer.Destroy();
    }
    {
        alignas(8) uint8_t storage[10 + HEADER];
        CChunkedBuffer buffer;
        buffer.Init(sizeof(storage), storage, 10 + HEADER);
        Append(buffer, Pattern(15));
        ASSERT_EQ(Used(buffer), (std::vector<uint32_t>{10, 5}));
        // Here the first block lies in storage, so it is emptied and kept: 10 and 5 become 0 and
        // 5.
        buffer.Erase(0, 10);
        EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{0, 5}));
        EXPECT_EQ(Contents(buffer), Pattern(15).substr(10));
        buffer.Destroy();
    }
}

TEST(ChunkedBufferTest, ReplaceTruncateAndAppendCopy) {
    CChunkedBuffer buffer;
    // The 20 bytes lie in blocks of 8, 8 and 4, so the edits below reach across block edges.
    buffer.Init(0, nullptr, 8 + HEADER);
    std::string model = "0123456789abcdefghij";
    Append(buffer, model);

    // Trading 3 bytes for 4 takes the count from 20 to 21; the next call trades 10 for 2 and
    // leaves 13.
    buffer.Replace(5, 3, "XYZW", 4);  // grows
    model.replace(5, 3, "XYZW");
    EXPECT_EQ(Contents(buffer), model);
    buffer.Replace(2, 10, "ab", 2);  // shrinks across blocks
    model.replace(2, 10, "ab");
    EXPECT_EQ(Contents(buffer), model);
    // Old and new length are the same here, so the count stays at 13.
    buffer.Replace(0, 2, "!!", 2);
    model.replace(0, 2, "!!");
    EXPECT_EQ(Contents(buffer), model);

    // The source range lies in the buffer's own contents: bytes 3 to 8 are added again at the end,
    // and 13 bytes become 19.
    buffer.AppendCopy(3, 6);
    model += model.substr(3, 6);
    EXPECT_EQ(Contents(buffer), model);
    // Two bytes lie between the offset and the end, so 2 are copied of the 100 asked for. An
    // offset past the end, as in the call after it, copies nothing and is no error.
    buffer.AppendCopy(model.size() - 2, 100);  // clamped
    model += model.substr(model.size() - 2);
    EXPECT_EQ(Contents(buffer), model);
    buffer.AppendCopy(1000, 4);  // nothing
    EXPECT_EQ(Contents(buffer), model);

    buffer.Truncate(5);
    model.resize(5);
    EXPECT_EQ(Contents(buffer), model);
    buffer.Truncate(0);
    EXPECT_EQ(buffer.GetCount(), 0u);
    // A truncation to 0 keeps a block for the next append to fill.
    ASSERT_TRUE(buffer.GetFirstBlock());
    Append(buffer, "x");
    EXPECT_EQ(Contents(buffer), "x");

    char out[8] = {};
    // One byte is stored, so a request for 8 returns 1. Offset 1 is the end of the contents, and a
    // read from there returns 0.
    EXPECT_EQ(buffer.Read(out, 0, 8), 1u);
    EXPECT_EQ(buffer.Read(out, 1, 8), 0u);
    buffer.Destroy();
}

TEST(ChunkedBufferTest, InsertBufferAndClear) {
    CChunkedBuffer a;
    CChunkedBuffer b;
    a.Init(0, nullptr, 6 + HEADER);
    b.Init(0, nullptr, 4 + HEADER);
    Append(a, "0123456789");
    Append(b, "abcdefghij");
    // The chunk sizes differ, 6 against 4, so the source crosses its own block edges while the
    // target has to make room in the middle of a block.
    a.InsertBuffer(3, b);
    EXPECT_EQ(Contents(a), "012abcdefghij3456789");
    // Clear drops the contents but leaves one empty block, as erasing everything does.
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(Used(a), std::vector<uint32_t>{0});
    a.Destroy();
    b.Destroy();
}

TEST(ChunkedBufferTest, AlignAppendPadsWithDD) {
    CChunkedBuffer buffer;
    buffer.Init(0, nullptr, 64 + HEADER);
    Append(buffer, "abc");
    // Three bytes are in the block, so 5 pad bytes bring the end to 8.
    buffer.AlignAppend(8);
    EXPECT_EQ(buffer.GetCount() % 8, 0u) << "block data starts aligned";
    const std::string bytes = Contents(buffer);
    EXPECT_EQ(bytes.substr(0, 3), "abc");
    for (size_t i = 3; i < bytes.size(); ++i)
        EXPECT_EQ(static_cast<uint8_t>(bytes[i]), CHUNKED_PAD_BYTE);

    // Without room for align more bytes a new block starts.
    Append(buffer, Pattern(64 - buffer.GetCount() - 4));
    const uint32_t before = buffer.GetCount();
    // The block now holds 60 of 64 bytes. Padding to a multiple of 8 takes 4 bytes and another 8
    // must be free after it, but only 4 are left. So the block is closed without padding and an
    // empty one follows, and the count does not change.
    buffer.AlignAppend(8);
    EXPECT_EQ(buffer.GetCount(), before);
    EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{before, 0}));
    buffer.Destroy();

    // An alignment of 2 pads an odd end; room of exactly pad + align keeps
    // the block.
    CChunkedBuffer small;
    small.Init(0, nullptr, 64 + HEADER);
    Append(small, "abc");
    small.AlignAppend(2);
    EXPECT_EQ(small.GetCount(), 4u);
    EXPECT_EQ(static_cast<uint8_t>(Contents(small)[3]), CHUNKED_PAD_BYTE);
    Append(small, Pattern(56));
    // At 60 bytes no padding is needed, and the 4 free bytes are exactly the room asked for, so no
    // new block is started.
    small.AlignAppend(4);
    EXPECT_EQ(Used(small), std::vector<uint32_t>{60});
    small.Destroy();
}

TEST(ChunkedBufferTest, SpansCoverTheRangeAndLeaveTheBufferAlone) {
    CChunkedBuffer buffer;
    buffer.Init(0, nullptr, 40 + HEADER);
    const std::string model = Pattern(100);
    Append(buffer, model);  // 40 40 20

    uint32_t count = 0;
    // The range 10 to 84 covers the last 30 bytes of the first block, all 40 of the second and 5
    // of the third, hence three spans.
    const ChunkedSpan* spans = buffer.GetSpans(10, 75, &count);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(spans) % alignof(ChunkedSpan), 0u);
    std::string joined;
    for (uint32_t i = 0; i < count; ++i)
        joined.append(reinterpret_cast<const char*>(spans[i].data), spans[i].length);
    EXPECT_EQ(spans[0].length + spans[1].length + spans[2].length, 75u);
    EXPECT_EQ(joined, model.substr(10, 75));
    EXPECT_EQ(buffer.GetCount(), 100u);
    EXPECT_EQ(Contents(buffer), model);

    // A length that runs past the end is cut to what is there, so the spans are 40, 40 and 20. A
    // range starting at the end, as in the next call, gives none.
    spans = buffer.GetSpans(0, 0xFFFFFFFFu, &count);
    ASSERT_EQ(count, 3u);
    EXPECT_EQ(spans[2].length, 20u) << "the padding is not part of the range";
    spans = buffer.GetSpans(100, 5, &count);
    EXPECT_EQ(count, 0u);

    CChunkedBuffer gather;
    gather.Init(0, nullptr, 0);
    // What is appended to gather is the span records, not the bytes they describe. The range 35 to
    // 44 lies 5 bytes in each of two blocks, so there are two records. Their pointers lead into
    // buffer, which must stay alive and unchanged while they are used.
    buffer.AppendSpansTo(&gather, 35, 10);
    ASSERT_EQ(gather.GetCount(), 2 * sizeof(ChunkedSpan));
    ChunkedSpan two[2];
    gather.Read(two, 0, sizeof(two));
    EXPECT_EQ(two[0].length, 5u);
    EXPECT_EQ(two[1].length, 5u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(two[1].data), 5), model.substr(40, 5));
    gather.Destroy();
    buffer.Destroy();
}

TEST(ChunkedBufferTest, FlattenAndContiguousRanges) {
    alignas(8) uint8_t storage[32 + HEADER];
    CChunkedBuffer buffer;
    buffer.Init(sizeof(storage), storage, 32 + HEADER);
    const std::string model = Pattern(80);
    // The 80 bytes lie in blocks of 32, 32 and 16, which start at offsets 0, 32 and 64.
    Append(buffer, model);

    // Inside one block: a pointer into it; across blocks: the scratch copy.
    const uint8_t* inside = buffer.GetContiguous(2, 10, buffer.GetCount());
    EXPECT_EQ(inside, buffer.GetFirstBlock()->Data() + 2);
    const uint8_t* across = buffer.GetContiguous(30, 10, buffer.GetCount());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(across), 10), model.substr(30, 10));
    // A block starting at or after keepLimit is not handed out.
    const uint8_t* late = buffer.GetContiguous(70, 5, 64);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(late), 5), model.substr(70, 5));
    EXPECT_NE(late, buffer.GetNextBlock(buffer.GetNextBlock(buffer.GetFirstBlock()))->Data() + 6);

    // A range that ends or starts on a block's edge lies in that block; so
    // does one in the first block whatever the limit.
    const Block* first = buffer.GetFirstBlock();
    EXPECT_EQ(buffer.GetContiguous(0, 32, buffer.GetCount()), first->Data());
    // Offset 32 is an edge, and a range that starts there is found in the later block, whereas an
    // insert at an edge goes to the earlier one.
    EXPECT_EQ(buffer.GetContiguous(32, 10, buffer.GetCount()), buffer.GetNextBlock(first)->Data());
    EXPECT_EQ(buffer.GetContiguous(2, 10, 0), first->Data() + 2);
    // Reads at or past the end copy nothing.
    char untouched[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(buffer.Read(untouched, 80, 4), 0u);
    EXPECT_EQ(buffer.Read(untouched, 85, 4), 0u);
    EXPECT_EQ(std::string(untouched, 4), "xxxx");

    const uint8_t* flat = buffer.Flatten();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(flat), 80), model);
    EXPECT_EQ(buffer.GetCount(), 80u);
    // The caller's block stays in front, empty.
    EXPECT_EQ(Used(buffer), (std::vector<uint32_t>{0, 80}));
    // The contents are already in one block, so a second call has nothing to move and returns the
    // same pointer.
    EXPECT_EQ(buffer.Flatten(), flat);
    Append(buffer, "!");
    EXPECT_EQ(Contents(buffer), model + "!");
    // Spans asked for past the end cover nothing, not the padding the
    // records are aligned with.
    uint32_t pieces = 7;
    buffer.GetSpans(83, 2, &pieces);
    EXPECT_EQ(pieces, 0u);
    buffer.Destroy();

    // Flattening a buffer that began on the heap leaves the one block.
    CChunkedBuffer heap;
    heap.Init(0, nullptr, 32 + HEADER);
    Append(heap, model);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(heap.Flatten()), 80), model);
    EXPECT_EQ(Used(heap), (std::vector<uint32_t>{80}));
    heap.Destroy();
}

TEST(ChunkedBufferTest, CreateInPlace) {
    alignas(8) uint8_t area[sizeof(CChunkedBuffer) + 200];
    // An area one byte smaller than the object itself is refused with null.
    EXPECT_EQ(CChunkedBuffer::CreateInPlace(sizeof(CChunkedBuffer) - 1, area, 0), nullptr);
    // The area starts one byte off, so the object moves up to the next aligned address and that
    // shift comes off the usable size. What lies behind the object becomes the first block, so the
    // block's address must be inside area too.
    CChunkedBuffer* buffer = CChunkedBuffer::CreateInPlace(sizeof(area) - 1, area + 1, 0);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(buffer), area + alignof(CChunkedBuffer));
    Append(*buffer, "in place");
    EXPECT_EQ(Contents(*buffer), "in place");
    const uint8_t* first = reinterpret_cast<const uint8_t*>(buffer->GetFirstBlock());
    EXPECT_TRUE(first > area && first < area + sizeof(area));
    buffer->Destroy();
}

// Random operations against a string model, with small blocks and a caller
// first block, checking the contents after every step.
TEST(ChunkedBufferTest, RandomOperationsMatchAModel) {
    // The fixed seed makes each run draw the same operations, so a failure comes back at the same
    // round and step.
    std::mt19937 random(12345);
    for (int round = 0; round < 20; ++round) {
        alignas(8) uint8_t storage[64];
        CChunkedBuffer buffer;
        // With the 16 added below, a chunk has room for 17 to 56 bytes. That is small enough for
        // frequent splits and keeps AlignAppend(4) legal, which needs more than 8.
        const uint32_t chunk = HEADER + 1 + random() % 40;
        buffer.Init(round % 2 ? sizeof(storage) : 0, round % 2 ? storage : nullptr, chunk + 16);
        std::string model;
        for (int step = 0; step < 300; ++step) {
            const uint32_t count = static_cast<uint32_t>(model.size());
            // The offset may equal the count, so inserts at the very end and empty ranges there
            // are drawn as well.
            const uint32_t off = count ? random() % (count + 1) : 0;
            const uint32_t length = random() % 50;
            const std::string data = Pattern(length, static_cast<char>('A' + step % 20));
            switch (random() % 9) {
                case 0:
                case 1:
                    Append(buffer, data);
                    model += data;
                    break;
                case 2:
                    buffer.Insert(off, data.data(), length);
                    model.insert(off, data);
                    break;
                case 3: {
                    // Erase and Replace demand that the range lies within the contents, so the
                    // length is cut to what follows off.
                    const uint32_t n = std::min(length, count - off);
                    buffer.Erase(off, n);
                    model.erase(off, n);
                    break;
                }
                case 4: {
                    const uint32_t old = std::min(length, count - off);
                    const uint32_t fresh = random() % 30;
                    buffer.Replace(off, old, data.data(), std::min(fresh, length));
                    model.replace(off, old, data.substr(0, std::min(fresh, length)));
                    break;
                }
                case 5:
                    buffer.Truncate(off);
                    model.resize(off);
                    break;
                case 6:
                    // The length is passed uncut, since AppendCopy stops at the end of the
                    // contents just as substr does; the same goes for GetSpans.
                    buffer.AppendCopy(off, length);
                    model += model.substr(off, length);
                    break;
                case 7: {
                    uint32_t pieces = 0;
                    const ChunkedSpan* spans = buffer.GetSpans(off, length, &pieces);
                    std::string joined;
                    for (uint32_t i = 0; i < pieces; ++i)
                        joined.append(reinterpret_cast<const char*>(spans[i].data), spans[i].length);
                    ASSERT_EQ(joined, model.substr(off, length));
                    break;
                }
                case 8:
                    if (step % 5 == 0) {
                        const uint8_t* flat = buffer.Flatten();
                        ASSERT_EQ(std::string(reinterpret_cast<const char*>(flat), model.size()), model);
                    } else {
                        buffer.AlignAppend(4);
                        // How many pad bytes are added depends on where the last block ends, so
                        // the model takes the number from the buffer. The comparison of contents
                        // below still checks the value of those bytes.
                        model.append(buffer.GetCount() - model.size(), static_cast<char>(CHUNKED_PAD_BYTE));
                    }
                    break;
            }
            ASSERT_EQ(buffer.GetCount(), model.size()) << "round " << round << " step " << step;
            ASSERT_EQ(Contents(buffer), model) << "round " << round << " step " << step;
            // The buffer's own count and the used bytes of its blocks are kept separately, so
            // their agreement is checked too.
            uint32_t sum = 0;
            for (uint32_t used : Used(buffer))
                sum += used;
            ASSERT_EQ(sum, model.size());
        }
        buffer.Destroy();
    }
}

// A builder over a plain write interface.
using CTestBuilder = CChunkedBuilderBase<IChunkedBuilder>;

TEST(ChunkedBufferTest, BuilderForwardsBothSides) {
    // Writer and reader are two interfaces of one object, so what goes in through one is seen
    // through the other. The 6, 5, 1 and 5 bytes make 17, which fit into one block of 20 and give
    // a single span.
    CTestBuilder* builder = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_SERVICES, CTestBuilder)(0, nullptr, 20 + HEADER);
    IChunkedBuilder* writer = builder;
    IChunkedBuilderBase* reader = builder;
    writer->Append("hello ", CHUNKED_STRING);
    writer->Append("world", 5);
    writer->AppendByte('!');
    writer->AppendCopy(0, 5);
    EXPECT_EQ(writer->GetCount(), 17u);
    EXPECT_EQ(reader->GetCount(), 17u);
    EXPECT_GE(writer->GetCapacity(), 17u);

    char out[32] = {};
    // The array is zero-filled and longer than the contents, so the 17 bytes read are followed by
    // a terminator.
    EXPECT_EQ(reader->Read(out, sizeof(out)), 17u);
    EXPECT_STREQ(out, "hello world!hello");
    EXPECT_EQ(reader->Read(out, 6, 5), 5u);
    EXPECT_EQ(std::string(out, 5), "world");
    uint32_t pieces = 0;
    const ChunkedSpan* spans = reader->GetSpans(&pieces);
    ASSERT_EQ(pieces, 1u);
    EXPECT_EQ(spans[0].length, 17u);
    // From offset 6 there are 11 bytes left, so the 100 asked for are cut to 11.
    spans = reader->GetSpans(&pieces, 6, 100);
    ASSERT_EQ(pieces, 1u);
    EXPECT_EQ(spans[0].length, 11u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reader->Flatten()), 17), "hello world!hello");

    reader->Reset();
    EXPECT_EQ(writer->GetCount(), 0u);
    writer->Release();

    // Over the caller's buffer, which outlives the builder.
    CChunkedBuffer buffer;
    buffer.Init(0, nullptr, 0);
    {
        // The builder works on a buffer it was handed, so the end of this scope must leave that
        // buffer and its bytes in place.
        CTestBuilder borrowed(&buffer);
        borrowed.Append("kept", 4);
    }
    EXPECT_EQ(Contents(buffer), "kept");
    buffer.Destroy();
}

// EXPECT_DEATH runs its statement in a child process, so the buffer here still holds its 3 bytes
// for each check. The expected messages are regular expressions, which is why '+', '*' and the
// parentheses are escaped.
TEST(ChunkedBufferDeathTest, MisuseIsFatal) {
    CChunkedBuffer buffer;
    buffer.Init(0, nullptr, 64);
    Append(buffer, "abc");
    // Offset 3, the end, would still be a valid place to insert; 4 is the first that is not.
    EXPECT_DEATH(buffer.Insert(4, "x", 1), "off <= m_count");
    EXPECT_DEATH(buffer.Erase(2, 2), "off \\+ count <= m_count");
    EXPECT_DEATH(buffer.Truncate(4), "count <= m_count");
    EXPECT_DEATH(buffer.GetContiguous(1, 3, 0), "off \\+ count <= m_count");
    // The chunk of 64 bytes includes the header, so its room is below 64 and twice the alignment
    // of 32 does not fit.
    EXPECT_DEATH(buffer.AlignAppend(32), "2 \\* align < Block::ReservedSize\\(m_chunkSize\\)");
    CChunkedBuffer exact;
    exact.Init(0, nullptr, 40 + HEADER);
    // The limit is strict: twice 20 equals the room of 40, and that is already refused.
    EXPECT_DEATH(exact.AlignAppend(20), "2 \\* align < Block::ReservedSize\\(m_chunkSize\\)");
    exact.Destroy();
    buffer.Destroy();
}

}  // namespace
