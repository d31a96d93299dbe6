/*
 * Checks the message packing both ways with Google Test. Schemas for two message forms are
 * registered once for the process, then messages are built byte by byte, packed into buffers, fed
 * to connections in pieces or sent, and compared with hand-written wire bytes. Received messages
 * reach two handlers that copy what they see into shared records, and the fixture resets those
 * records before each test. Form A structures are packed without padding and hold pointers, while
 * form B structures keep their contents in fixed slots. The offsets in the checks follow from the
 * schema tables, so a change to a table has to be carried into the handlers and checks that use
 * it.
 */
#include "Services/Msg/MsgPack.h"

#include "Core/Basics/Str.h"
#include "Services/Msg/MsgPerf.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using MsgTest::CConn;
using MsgTest::CScope;
using MsgTest::Put16;
using MsgTest::Put32;
using Bytes = std::vector<uint8_t>;

// Builds one schema word from a field type, the base 2 logarithm of the element size and a maximum
// count. CMD(7, 1, 16) is a text of 2-byte characters with room for 16, its terminator included.
// Being constexpr, it can fill the constant tables below.
constexpr uint32_t CMD(uint32_t type, uint32_t sizeLog2, uint32_t count) {
    return MSG_FIELD_CMD(type, sizeLog2, count);
}

// Goes through memcpy because the structures are packed and a value may lie at an odd offset, such
// as the qword at offset 5 of s_rich. Dereferencing a cast pointer there would be undefined
// behaviour.
template <typename T>
T ReadAt(const void* p, size_t offset) {
    T value;
    memcpy(&value, static_cast<const uint8_t*>(p) + offset, sizeof(T));
    return value;
}

// A packed structure built field by field.
struct CStruct {
    // Fields follow each other without padding, so a field's offset is the sum of the sizes before
    // it: after Put<uint16_t> a dword starts at offset 2. Pointers are stored as plain addresses,
    // so what they lead to has to outlive the use of the structure.
    Bytes bytes;
    template <typename T>
    CStruct& Put(T value) {
        // Appends the value in the machine's own byte order. Callers name T where the width
        // matters, because a bare literal such as 1 would be deduced as int and take 4 bytes
        // instead of 2.
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof(T));
        return *this;
    }
    CStruct& Raw(const Bytes& raw) {
        bytes.insert(bytes.end(), raw.begin(), raw.end());
        return *this;
    }
    // The pointer holds until the next Put or Raw, since growing the vector may move its bytes.
    const uint8_t* Ptr() const { return bytes.data(); }
    uint32_t Size() const { return static_cast<uint32_t>(bytes.size()); }
};

//============================================================================
// Schemas of these tests (protocol 0 and 3, side 0)
//============================================================================

struct Received {
    int calls = 0;
    Bytes structure;
    uintptr_t userWord = 0;
    void* userData = nullptr;
    // What CmdHandler returns to the dispatcher: 1 for handled, 0 for a failed dispatch.
    int32_t answer = 1;
};
// Shared by all form B schemas. A test that needs an exact call count or structure for one step
// resets it first, and resetting it also puts the answer back to 1.
Received s_recv;

// Copies the structure out so that a test can look at it after Feed has returned. Each call
// overwrites the last copy, so after several messages in one read only the last one can be
// checked.
int32_t CmdHandler(const void* msg, void* userData) {
    ++s_recv.calls;
    s_recv.userData = userData;
    const uint8_t* p = static_cast<const uint8_t*>(msg);
    // The largest of these structures.
    s_recv.structure.assign(p, p + 64);
    return s_recv.answer;
}

// A 4-byte and a 2-byte integer. On the wire this is 2 + 4 + 2 = 8 bytes; in the structure the id
// and both integers each take a 4-byte slot, 12 bytes in all.
const uint32_t RECV_INTS[] = {10, 0x404, 0x204};
// The maximum of 16 includes the terminator, which the wire does not carry, so the largest count a
// peer may send is 15.
const uint32_t RECV_TEXT[] = {11, CMD(7, 1, 16)};
// The two words after the id describe one field: a 2-byte count and at most 32 bytes. The
// structure always reserves the maximum: 4 for the id, 4 for the count and 32 for the bytes make
// 40.
const uint32_t RECV_VAR[] = {12, 0x200B, 0x6};
// CMD(12, 0, 3) turns the rest of the schema into an item that repeats up to 3 times, with a
// 1-byte count on the wire. An item takes 4 bytes for its integer and 4 * 2 for its text, so items
// lie 12 bytes apart, the first at offset 12.
const uint32_t RECV_STRUCT[] = {13, 0x404, CMD(12, 0, 3), 0x204, CMD(7, 1, 4)};
const uint32_t RECV_ID_ONLY[] = {14};
const uint32_t RECV_ONE[] = {1, 0x404};
// An 8-byte integer, three dwords and three raw bytes, at offsets 4, 12 and 24 of the structure.
// The wire takes 2 + 8 + 12 + 3 = 25 bytes.
const uint32_t RECV_INTS8[] = {16, 0x804, 0x003, 0x305};
// The first four fields hold 1, 1, 2 and 3 dwords, seven together at offsets 4 to 31. Then come
// three bytes widened to four at 32, two bytes kept as they are at 36 and one byte widened to four
// at 38.
const uint32_t RECV_WORDS[] = {17, CMD(0, 0, 0), CMD(1, 0, 0), CMD(2, 0, 0), CMD(3, 0, 0),
                               CMD(4, 0, 3), CMD(5, 0, 2),    CMD(4, 0, 1)};
// A maximum above 255 is needed to show that the count's high byte is read. The single byte behind
// the text shows that parsing goes on at the right place.
const uint32_t RECV_LONG_TEXT[] = {18, CMD(7, 1, 300), CMD(4, 0, 1)};

// CMD(11, 1, 4) and 0xA together form one counted field: a count of at most 4 and 2-byte elements.
// CMD(12, 0, 2) makes the final 1-byte integer an item that occurs up to twice.
const uint32_t SEND_MIXED[] = {30, 0x404, 0x204, 0x305, CMD(11, 1, 4), 0xA, CMD(7, 1, 8), CMD(12, 0, 2), 0x104};
// As words for MsgSend this takes six: the id, two for the 8-byte integer and three dwords.
const uint32_t SEND_WIDE[] = {31, 0x804, 0x003};
// Seven words for MsgSend: the id, dword fields of 1, 1 and 2 words, then a count and a pointer
// for at most 3 bytes.
const uint32_t SEND_WORDS[] = {32, CMD(0, 0, 0), CMD(1, 0, 0), CMD(2, 0, 0), CMD(11, 0, 3), CMD(6, 0, 0)};

// Form A.
MsgFieldDef s_item[] = {
    {MP_WORD, u"", 0, nullptr, 0, 0},
    {MP_CSTRING, u"", 5, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// With 8-byte pointers the packed structure holds the id at 0, the dword at 2, the text pointer at
// 6, the buffer's count at 14 and pointer at 15, and the array's count at 23 and pointer at 24.
// DefHandler reads these offsets as literal numbers.
MsgFieldDef s_schemaA[] = {
    {MP_MSGID, u"", 20, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_STRING, u"", 8, nullptr, 0, 0},
    {MP_BUFFER_VAR_SMALL, u"", 6, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"", 3, s_item, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// Room for 4000 bytes lets one message exceed a 1460-byte segment, so that sending has to split
// it.
MsgFieldDef s_sendBig[] = {
    {MP_MSGID, u"", 40, nullptr, 0, 0},
    {MP_BUFFER_VAR_LARGE, u"", 4000, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// Alignment belongs to byte buffers only.
MsgFieldDef s_sendAlign[] = {
    {MP_MSGID, u"", 42, nullptr, 0, 0},
    {MP_BYTE, u"", 0, nullptr, 0, 0},
    {MP_ALIGN, u"", 4, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef s_sendIdOnly[] = {
    {MP_MSGID, u"", 43, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// The structure is 2 + 2 + 8 = 12 bytes, and the text may hold 9 characters and its terminator.
MsgFieldDef s_sendText[] = {
    {MP_MSGID, u"", 41, nullptr, 0, 0},
    {MP_WORD, u"", 0, nullptr, 0, 0},
    {MP_STRING, u"", 10, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

// Holds copies and no pointers, because the message's text, buffer and items lie outside this
// record and are looked at after the handler has returned.
struct ReceivedA {
    int calls = 0;
    uintptr_t userWord = 0;
    uint32_t dword = 0;
    std::u16string text;
    Bytes buffer;
    std::vector<std::pair<uint16_t, std::string>> items;
};
ReceivedA s_recvA;
// Kept apart from s_recvA, so a test that resets the record in a loop does not change the
// handler's answer.
int32_t s_answerA = 1;

// Follows the pointers of the unpacked structure while the message is at hand and copies what they
// lead to. The offsets are those of s_schemaA, so this handler fits no other schema.
int32_t DefHandler(uintptr_t userWord, void* msg) {
    ++s_recvA.calls;
    s_recvA.userWord = userWord;
    s_recvA.dword = ReadAt<uint32_t>(msg, 2);
    const wchar* text = ReadAt<const wchar*>(msg, 6);
    // A null pointer is read as an empty text, because constructing a std::u16string from null is
    // undefined.
    s_recvA.text = text ? std::u16string(text) : u"";
    const uint8_t bufferCount = ReadAt<uint8_t>(msg, 14);
    const uint8_t* buffer = ReadAt<const uint8_t*>(msg, 15);
    s_recvA.buffer.assign(buffer, buffer + bufferCount);
    const uint8_t itemCount = ReadAt<uint8_t>(msg, 23);
    const uint8_t* items = ReadAt<const uint8_t*>(msg, 24);
    s_recvA.items.clear();
    for (uint32_t i = 0; i < itemCount; ++i) {
        // Items lie 10 bytes apart: a 2-byte word and an 8-byte pointer to the item's text. Item 1
        // therefore has its word at 10 and its pointer at 12.
        const uint8_t* item = items + i * 10;
        s_recvA.items.emplace_back(ReadAt<uint16_t>(item, 0), ReadAt<const char*>(item, 2));
    }
    return s_answerA;
}

// The schemas are registered for the whole process while SetUp runs for each test, so the flag
// lets the first call do the work and turns later ones into nothing.
void RegisterOnce() {
    static bool s_done = false;
    if (s_done)
        return;
    s_done = true;
    // The number beside each schema is its length in words with the id counted, and it has to be
    // kept in step by hand: RECV_WORDS has 8. The tables are static, so they still exist after
    // this function returns.
    static const MsgCmdRecvDef recvs[] = {
        {RECV_INTS, 3, CmdHandler},   {RECV_TEXT, 2, CmdHandler}, {RECV_VAR, 3, CmdHandler},
        {RECV_STRUCT, 5, CmdHandler}, {RECV_ID_ONLY, 1, CmdHandler}, {RECV_ONE, 2, CmdHandler},
        {RECV_INTS8, 4, CmdHandler},  {RECV_WORDS, 8, CmdHandler}, {RECV_LONG_TEXT, 3, CmdHandler},
    };
    static const MsgCmdSendDef sends[] = {{SEND_MIXED, 9}, {SEND_WIDE, 3}, {SEND_WORDS, 6}};
    MsgChannelRegisterCmds(MSG_PROTOCOL_GAME, 0, sends, 3, recvs, 9);
    // The second protocol gets the same receive schemas and no send schemas. This lets one wire
    // message be fed to both protocols to compare how they treat a failed handler.
    MsgChannelRegisterCmds(MSG_PROTOCOL_AUTH, 0, nullptr, 0, recvs, 9);

    static MsgFieldDef* sendsA[] = {s_sendBig, s_sendText, s_sendAlign, s_sendIdOnly};
    static const MsgRecvDef recvsA[] = {{s_schemaA, DefHandler}};
    // Form A is registered for the game protocol alone, so id 20 finds no form A schema on an
    // authentication connection. The literal 4 and 1 are the lengths of the two tables.
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 4, sendsA, 1, recvsA);
}

class MsgPackTest : public testing::Test {
protected:
    // Records go back to their defaults here because tests share them; a handler answer of 0 left
    // by one test would otherwise make dispatch fail in the next.
    void SetUp() override {
        RegisterOnce();
        s_recv = Received();
        s_recvA = ReceivedA();
        s_answerA = 1;
    }
    // As a member it is built with the fixture, before SetUp registers the schemas, and destroyed
    // after the test body has ended.
    CScope m_scope;
};

//============================================================================
// Form A packing into byte buffers
//============================================================================

MsgFieldDef s_rich[] = {
    {MP_MSGID, u"", 77, nullptr, 0, 0},
    {MP_BYTE, u"", 0, nullptr, 0, 0},
    {MP_WORD, u"", 0, nullptr, 0, 0},
    {MP_QWORD, u"", 0, nullptr, 0, 0},
    {MP_DATA8, u"", 0, nullptr, 0, 0},
    {MP_STRING, u"", 6, nullptr, 0, 0},
    {MP_ARRAY_FIXED, u"", 2, s_item, 0, 0},
    {MP_BUFFER_FIXED, u"", 3, nullptr, 0, 0},
    {MP_BUFFER_VAR_LARGE, u"", 300, nullptr, 0, 0},
    {MP_ALIGN, u"", 8, nullptr, 0, 0},
    {MP_ADDRESS, u"", 0, nullptr, 0, 0},
    {MP_END_PADDED, u"", 0, nullptr, 0, 0},
};

// Packs s_rich behind a byte that is already in the buffer, compares the wire with bytes written
// by hand, unpacks it again and then tries each shorter prefix. The prefix loop shows that a cut
// in any field, or in the padding, is refused.
TEST_F(MsgPackTest, BufferRoundTripOfEveryKind) {
    const wchar text[] = u"abc";
    const char name0[] = "xy";
    const char name1[] = "";
    CStruct item0, item1;
    item0.Put<uint16_t>(0x1111).Put<const char*>(name0);
    item1.Put<uint16_t>(0x2222).Put<const char*>(name1);
    // A fixed array's items lie one after another in memory, 10 bytes each, and the message holds
    // one pointer to the first.
    Bytes items = item0.bytes;
    items.insert(items.end(), item1.bytes.begin(), item1.bytes.end());
    const uint8_t fixed[3] = {7, 8, 9};
    const uint8_t var[5] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
    uint8_t address[28];
    for (int i = 0; i < 28; ++i)
        address[i] = static_cast<uint8_t>(0x40 + i);

    // Offsets in this structure: id 0, byte 2, word 3, qword 5, 8-byte data 13, text pointer 21,
    // items pointer 29, fixed buffer pointer 37, count 45, buffer pointer 47 and the address
    // itself at 55. Alignment and end padding take no room here.
    CStruct s;
    s.Put<uint16_t>(77).Put<uint8_t>(0xB1).Put<uint16_t>(0xC2C3).Put<uint64_t>(0x0102030405060708ull);
    s.Put<uint32_t>(0xD0D1D2D3).Put<uint32_t>(0xE0E1E2E3).Put<const wchar*>(text);
    s.Put<const uint8_t*>(items.data()).Put<const uint8_t*>(fixed);
    s.Put<uint16_t>(5).Put<const uint8_t*>(var);
    s.Raw(Bytes(address, address + 28));

    // Integers go out low byte first. Texts carry their terminator and no count, and fixed arrays
    // and buffers carry no count either, since both sides know it from the schema.
    Bytes expected = {77, 0, 0xB1, 0xC3, 0xC2, 8, 7, 6, 5, 4, 3, 2, 1, 0xD3, 0xD2, 0xD1, 0xD0, 0xE3, 0xE2, 0xE1, 0xE0,
                      'a', 0, 'b', 0, 'c', 0, 0, 0,
                      0x11, 0x11, 'x', 'y', 0, 0x22, 0x22, 0,
                      7, 8, 9, 5, 0, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4};
    // MP_ALIGN 8 from the message start, the address, then padding to 4.
    while (expected.size() % 8)
        expected.push_back(0);
    // Up to here the wire has 47 bytes, filled to 48 for the alignment. The 28 address bytes bring
    // it to 76, already a multiple of 4, so the loop below adds nothing for this message.
    expected.insert(expected.end(), address, address + 28);
    while (expected.size() % 4)
        expected.push_back(0);

    TFArray<uint8_t> buffer;
    // The odd start also shows where alignment is measured from: the message begins at index 1 of
    // the buffer, yet the address has to start 48 bytes after the message's start.
    buffer.Add(0xEE);  // packing goes after what the buffer holds
    uint32_t wire = 0;
    uint8_t* start = MsgPackToBuffer(&buffer, s_rich, s.Ptr(), s.Size(), &wire);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start, buffer.Ptr() + 1);
    EXPECT_EQ(wire, expected.size());
    EXPECT_EQ(Bytes(start, start + wire), expected);

    TFArray<uint8_t> out;
    const uint8_t* msg = static_cast<const uint8_t*>(MsgUnpackFromBuffer(&out, s_rich, start, wire));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(ReadAt<uint16_t>(msg, 0), 77u);
    EXPECT_EQ(ReadAt<uint8_t>(msg, 2), 0xB1u);
    EXPECT_EQ(ReadAt<uint64_t>(msg, 5), 0x0102030405060708ull);
    EXPECT_EQ(std::u16string(ReadAt<const wchar*>(msg, 21)), u"abc");
    const uint8_t* outItems = ReadAt<const uint8_t*>(msg, 29);
    // Offset 10 is the second item's word, which shows that items are laid out again with the
    // stride they had before packing.
    EXPECT_EQ(ReadAt<uint16_t>(outItems, 10), 0x2222u);
    EXPECT_STREQ(ReadAt<const char*>(outItems, 2), "xy");
    EXPECT_STREQ(ReadAt<const char*>(outItems, 12), "");
    EXPECT_EQ(memcmp(ReadAt<const uint8_t*>(msg, 37), fixed, 3), 0);
    EXPECT_EQ(ReadAt<uint16_t>(msg, 45), 5u);
    EXPECT_EQ(memcmp(ReadAt<const uint8_t*>(msg, 47), var, 5), 0);
    EXPECT_EQ(memcmp(msg + 55, address, 28), 0);
    // Everything the structure points to lies in the output buffer.
    const uint8_t* textPtr = reinterpret_cast<const uint8_t*>(ReadAt<const wchar*>(msg, 21));
    // The unpacked pointers lead into the output buffer, so they are good for as long as that
    // buffer keeps its contents; the next unpack into it replaces them.
    EXPECT_GE(textPtr, out.Ptr());
    EXPECT_LT(textPtr, out.Ptr() + out.Count());

    // Every shorter prefix is not a whole message.
    for (uint32_t n = 0; n < wire; ++n)
        EXPECT_EQ(MsgUnpackFromBuffer(&out, s_rich, start, n), nullptr) << n;
}

// Runs each failing message twice. The direct call to Msg::MsgPack shows the error and how many
// bytes went out before it, and the call to MsgPackToBuffer shows that those bytes are taken back.
TEST_F(MsgPackTest, PackFailuresKeepTheBuffer) {
    const wchar longText[] = u"abcdefghij";  // 11 with the terminator, above 10
    const char longName[] = "abcde";         // 6 with the terminator, above 5
    CStruct item;
    item.Put<uint16_t>(1).Put<const char*>(longName);
    const uint8_t bytes[8] = {};

    // Most schemas start with a 2-byte id, so a wire count of 2 in the cases below means that the
    // failing field wrote nothing.
    MsgFieldDef textDef[] = {{MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_STRING, u"", 10, nullptr, 0, 0},
                             {MP_END, u"", 0, nullptr, 0, 0}};
    MsgFieldDef arrayDef[] = {{MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_ARRAY_FIXED, u"", 1, s_item, 0, 0},
                              {MP_END, u"", 0, nullptr, 0, 0}};
    MsgFieldDef varArrayDef[] = {{MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_ARRAY_VAR_LARGE, u"", 2, s_item, 0, 0},
                                 {MP_END, u"", 0, nullptr, 0, 0}};
    MsgFieldDef bufferDef[] = {{MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_BUFFER_VAR_SMALL, u"", 4, nullptr, 0, 0},
                               {MP_END, u"", 0, nullptr, 0, 0}};
    MsgFieldDef cstrDef[] = {{MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_CSTRING, u"", 5, nullptr, 0, 0},
                             {MP_END, u"", 0, nullptr, 0, 0}};

    // A field after the failing one shows that packing stopped.
    MsgFieldDef twoItemsDef[] = {{MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_ARRAY_FIXED, u"", 2, s_item, 0, 0},
                                 {MP_DWORD, u"", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
    MsgFieldDef smallArrayDef[] = {{MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_ARRAY_VAR_SMALL, u"", 2, s_item, 0, 0},
                                   {MP_DWORD, u"", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
    MsgFieldDef fixedBufferDef[] = {{MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_BUFFER_FIXED, u"", 3, nullptr, 0, 0},
                                    {MP_END, u"", 0, nullptr, 0, 0}};
    MsgFieldDef largeBufferDef[] = {{MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_BUFFER_VAR_LARGE, u"", 4, nullptr, 0, 0},
                                    {MP_END, u"", 0, nullptr, 0, 0}};
    MsgFieldDef dwordsDef[] = {{MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_DWORD, u"", 0, nullptr, 0, 0},
                               {MP_DWORD, u"", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
    // The first item has a text that is too long and the second is good. If packing went on after
    // the first failure, the second item and the dword behind the array would add to the 4 bytes
    // expected.
    CStruct badThenGood = item;
    badThenGood.Put<uint16_t>(2).Put<const char*>("ok");

    struct Case {
        MsgFieldDef* schema;
        CStruct s;
        uint32_t bytes;  // structure bytes given; 0 for the structure's size
        const char* error;
        // An array item writes its word before its text fails, giving 2 + 2 = 4. A small array
        // with a null pointer gives 3, as its count byte is already out; a large buffer with a
        // null pointer gives 2, as its count is not.
        uint32_t written;  // wire bytes out before the failure stopped packing
    };
    // The error names the outermost field: a long text inside an item is reported as
    // MP_ARRAY_FIXED. In the last two cases 9 of 10 structure bytes are given, so the text pointer
    // no longer fits after the id, and the second dword no longer fits after 6 bytes went out.
    Case cases[] = {
        {textDef, CStruct().Put<uint16_t>(1).Put<const wchar*>(longText), 0, "MP_STRING too long", 2},
        {cstrDef, CStruct().Put<uint16_t>(1).Put<const char*>(longName), 0, "MP_CSTRING too long", 2},
        {arrayDef, CStruct().Put<uint16_t>(1).Put<const uint8_t*>(item.Ptr()), 0, "MP_ARRAY_FIXED", 4},
        {twoItemsDef, CStruct().Put<uint16_t>(1).Put<const uint8_t*>(badThenGood.Ptr()).Put<uint32_t>(7), 0,
         "MP_ARRAY_FIXED", 4},
        {varArrayDef, CStruct().Put<uint16_t>(1).Put<uint16_t>(3).Put<const uint8_t*>(item.Ptr()), 0,
         "MP_ARRAY_VAR_LARGE", 2},
        {smallArrayDef, CStruct().Put<uint16_t>(1).Put<uint8_t>(1).Put<const uint8_t*>(nullptr).Put<uint32_t>(7), 0,
         "MP_ARRAY_VAR_SMALL", 3},
        {bufferDef, CStruct().Put<uint8_t>(1).Put<uint8_t>(0).Put<uint8_t>(5).Put<const uint8_t*>(bytes), 0,
         "MP_BUFFER_VAR_SMALL", 2},
        {fixedBufferDef, CStruct().Put<uint16_t>(1).Put<const uint8_t*>(nullptr), 0, "MP_BUFFER_FIXED", 2},
        {largeBufferDef, CStruct().Put<uint16_t>(1).Put<uint16_t>(1).Put<const uint8_t*>(nullptr), 0,
         "MP_BUFFER_VAR_LARGE", 2},
        {textDef, CStruct().Put<uint16_t>(1).Put<const wchar*>(nullptr), 9, "Bad size", 2},
        {dwordsDef, CStruct().Put<uint16_t>(1).Put<uint32_t>(5).Put<uint32_t>(6), 9, "Bad size", 6},
    };
    for (Case& c : cases) {
        const uint32_t structBytes = c.bytes ? c.bytes : c.s.Size();
        TFArray<uint8_t> scratch;
        MsgResult result;
        uint32_t wire = 0;
        const uint8_t* cursor = c.s.Ptr();
        // A null connection directs the output into scratch. The end pointer is what makes a
        // structure that is too short a "Bad size" instead of a read past its end.
        Msg::MsgPack(&result, c.schema, nullptr, &scratch, &cursor, c.s.Ptr() + structBytes, &wire);
        EXPECT_FALSE(result.IsSuccess()) << c.error;
        EXPECT_STREQ(result.error, c.error);
        EXPECT_STREQ(result.function, "Msg::MsgPack");
        EXPECT_EQ(wire, c.written) << c.error;
        EXPECT_EQ(scratch.Count(), c.written) << c.error;
        // A failed pack leaves only the bytes the buffer had.
        TFArray<uint8_t> buffer;
        // Two bytes are put in first, so that a rollback to the old count can be told from a
        // buffer that was simply emptied.
        buffer.Add(1);
        buffer.Add(2);
        EXPECT_EQ(MsgPackToBuffer(&buffer, c.schema, c.s.Ptr(), structBytes, &wire), nullptr) << c.error;
        ASSERT_EQ(buffer.Count(), 2u) << c.error;
        EXPECT_EQ(buffer[1], 2u);
    }
}

// The structure's offsets: id 0, 52 bytes of fixed fields from 2, text pointers at 54 and 62, then
// a count and its pointer at 70 and 71, 79 and 81, 89 and 90, 98 and 100. Small kinds have a
// 1-byte count and large ones a 2-byte count.
MsgFieldDef s_wide[] = {
    {MP_MSGID, u"", 78, nullptr, 0, 0},
    {MP_DWORD, u"", 0, nullptr, 0, 0},
    {MP_DATA4, u"", 0, nullptr, 0, 0},
    {MP_DATA12, u"", 0, nullptr, 0, 0},
    {MP_DATA16, u"", 0, nullptr, 0, 0},
    {MP_BYTES16, u"", 0, nullptr, 0, 0},
    {MP_STRING, u"", 4, nullptr, 0, 0},
    {MP_CSTRING, u"", 3, nullptr, 0, 0},
    {MP_ARRAY_VAR_SMALL, u"", 2, s_item, 0, 0},
    {MP_ARRAY_VAR_LARGE, u"", 3, s_item, 0, 0},
    {MP_BUFFER_VAR_SMALL, u"", 2, nullptr, 0, 0},
    {MP_ARRAY_VAR_LARGE, u"", 1, s_item, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

// The fixed kinds, texts at their maximum, a small array of two items, an
// empty large array without items, a small buffer and a large array of one
// item, packed and unpacked.
TEST_F(MsgPackTest, BufferRoundTripOfWordsTextsAtTheirMaximumAndVariableArrays) {
    // The middle character goes out as the bytes 0, 1. A search for the terminator that looked at
    // bytes instead of whole characters would end the text there.
    const wchar text[] = u"a\u0100c";  // 4 with the terminator, the maximum; a zero low byte
    const char name[] = "hi";     // 3 with the terminator, the maximum
    const char name0[] = "xy";
    CStruct items;
    items.Put<uint16_t>(0x1111).Put<const char*>(name0).Put<uint16_t>(0x2222).Put<const char*>("");
    const uint8_t bytes[2] = {0xB0, 0xB1};
    Bytes fixed;
    for (uint8_t b = 0; b < 52; ++b)  // dword, data4, data12, data16, bytes16
        fixed.push_back(static_cast<uint8_t>(0x80 + b));
    CStruct s;
    s.Put<uint16_t>(78).Raw(fixed).Put<const wchar*>(text).Put<const char*>(name);
    s.Put<uint8_t>(2).Put<const uint8_t*>(items.Ptr());
    // A null pointer is accepted here because the count is 0; packing writes just the two count
    // bytes.
    s.Put<uint16_t>(0).Put<const uint8_t*>(nullptr);
    s.Put<uint8_t>(2).Put<const uint8_t*>(bytes);
    CStruct last;
    last.Put<uint16_t>(0x3333).Put<const char*>("q");
    s.Put<uint16_t>(1).Put<const uint8_t*>(last.Ptr());

    Bytes expected = {78, 0};
    expected.insert(expected.end(), fixed.begin(), fixed.end());
    // These 31 bytes follow the id and the 52 fixed bytes, so the whole wire has 85. Unlike the
    // fixed array of s_rich, each variable array and buffer is led by its count.
    const Bytes tail = {'a', 0, 0, 1, 'c', 0, 0, 0, 'h', 'i', 0,
                        2, 0x11, 0x11, 'x', 'y', 0, 0x22, 0x22, 0,
                        0, 0,
                        2, 0xB0, 0xB1,
                        1, 0, 0x33, 0x33, 'q', 0};
    expected.insert(expected.end(), tail.begin(), tail.end());

    TFArray<uint8_t> buffer;
    uint32_t wire = 0;
    const uint8_t* start = MsgPackToBuffer(&buffer, s_wide, s.Ptr(), s.Size(), &wire);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(wire, expected.size());
    EXPECT_EQ(Bytes(start, start + wire), expected);

    TFArray<uint8_t> out;
    const uint8_t* msg = static_cast<const uint8_t*>(MsgUnpackFromBuffer(&out, s_wide, start, wire));
    ASSERT_NE(msg, nullptr);
    // The id and the fixed fields come back byte for byte. Behind offset 54 the structures differ,
    // as the pointers now lead to the unpacked contents.
    EXPECT_EQ(Bytes(msg, msg + 54), Bytes(s.Ptr(), s.Ptr() + 54));
    EXPECT_EQ(std::u16string(ReadAt<const wchar*>(msg, 54)), u"a\u0100c");
    EXPECT_STREQ(ReadAt<const char*>(msg, 62), "hi");
    ASSERT_EQ(ReadAt<uint8_t>(msg, 70), 2u);
    const uint8_t* outItems = ReadAt<const uint8_t*>(msg, 71);
    EXPECT_EQ(ReadAt<uint16_t>(outItems, 0), 0x1111u);
    EXPECT_STREQ(ReadAt<const char*>(outItems, 2), "xy");
    EXPECT_EQ(ReadAt<uint16_t>(outItems, 10), 0x2222u);
    EXPECT_STREQ(ReadAt<const char*>(outItems, 12), "");
    EXPECT_EQ(ReadAt<uint16_t>(msg, 79), 0u);
    // An array without items comes back with a null pointer, so a reader has to go by the count.
    EXPECT_EQ(ReadAt<const uint8_t*>(msg, 81), nullptr);
    ASSERT_EQ(ReadAt<uint8_t>(msg, 89), 2u);
    EXPECT_EQ(memcmp(ReadAt<const uint8_t*>(msg, 90), bytes, 2), 0);
    ASSERT_EQ(ReadAt<uint16_t>(msg, 98), 1u);
    const uint8_t* lastItem = ReadAt<const uint8_t*>(msg, 100);
    EXPECT_EQ(ReadAt<uint16_t>(lastItem, 0), 0x3333u);
    EXPECT_STREQ(ReadAt<const char*>(lastItem, 2), "q");
    for (uint32_t n = 0; n < wire; ++n)
        EXPECT_EQ(MsgUnpackFromBuffer(&out, s_wide, start, n), nullptr) << n;
}

// The padded end fills the wire to a multiple of 4 and leaves the cursor
// behind the structure.
TEST_F(MsgPackTest, PaddedEndFillsToAWholeWord) {
    MsgFieldDef schema[] = {{MP_MSGID, u"", 5, nullptr, 0, 0}, {MP_BYTE, u"", 0, nullptr, 0, 0},
                            {MP_END_PADDED, u"", 0, nullptr, 0, 0}};
    CStruct s;
    s.Put<uint16_t>(5).Put<uint8_t>(0x99);
    TFArray<uint8_t> buffer;
    MsgResult result;
    uint32_t wire = 0;
    const uint8_t* cursor = s.Ptr();
    // Calls Msg::MsgPack directly, since MsgPackToBuffer does not hand back the cursor this test
    // checks.
    Msg::MsgPack(&result, schema, nullptr, &buffer, &cursor, s.Ptr() + s.Size(), &wire);
    ASSERT_TRUE(result.IsSuccess());
    // The cursor ends at 3 while the wire has 4 bytes: the padding exists on the wire and takes
    // nothing from the structure.
    EXPECT_EQ(cursor, s.Ptr() + s.Size());
    EXPECT_EQ(wire, 4u);
    EXPECT_EQ(Bytes(buffer.Ptr(), buffer.Ptr() + buffer.Count()), (Bytes{5, 0, 0x99, 0}));
    TFArray<uint8_t> out;
    // Three bytes hold both fields but lack the padding byte, and that is still not a whole
    // message.
    EXPECT_EQ(MsgUnpackFromBuffer(&out, schema, buffer.Ptr(), 3), nullptr);
    // A null wire pointer is answered with null, while the null buffer and null schema below end
    // the process.
    EXPECT_EQ(MsgUnpackFromBuffer(&out, schema, nullptr, 4), nullptr);
    const uint8_t* msg = static_cast<const uint8_t*>(MsgUnpackFromBuffer(&out, schema, buffer.Ptr(), 4));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(ReadAt<uint16_t>(msg, 0), 5u);
    EXPECT_EQ(msg[2], 0x99u);
    // EXPECT_DEATH runs its statement in a child process and matches the pattern against the error
    // output, so buffer and out are unchanged for the checks that follow.
    EXPECT_DEATH(MsgPackToBuffer(nullptr, schema, s.Ptr(), s.Size(), &wire), "buffer");
    EXPECT_DEATH(MsgPackToBuffer(&buffer, nullptr, s.Ptr(), s.Size(), &wire), "defArray");
    EXPECT_DEATH(MsgUnpackFromBuffer(nullptr, schema, buffer.Ptr(), 4), "buffer");
    EXPECT_DEATH(MsgUnpackFromBuffer(&out, nullptr, buffer.Ptr(), 4), "defArray");
}

// The two null texts become a 2-byte and a 1-byte terminator. That is also how an empty text is
// packed, so the receiver cannot tell null from empty.
TEST_F(MsgPackTest, NullTextPacksAsTerminatorOnly) {
    MsgFieldDef schema[] = {{MP_MSGID, u"", 3, nullptr, 0, 0}, {MP_STRING, u"", 4, nullptr, 0, 0},
                            {MP_CSTRING, u"", 4, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
    CStruct s;
    s.Put<uint16_t>(3).Put<const wchar*>(nullptr).Put<const char*>(nullptr);
    TFArray<uint8_t> buffer;
    uint32_t wire = 0;
    const uint8_t* start = MsgPackToBuffer(&buffer, schema, s.Ptr(), s.Size(), &wire);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(Bytes(start, start + wire), (Bytes{3, 0, 0, 0, 0}));
}

TEST_F(MsgPackTest, UnpackRefusesCountsAndTextsBeyondTheirMaximum) {
    // A text's maximum includes its terminator: eight letters and a terminator make 9, one above
    // 8. The first, third and last wires hold all the bytes they announce, so it is the limit that
    // refuses them and not a lack of input.
    struct Case {
        const char* what;
        Bytes wire;
    };
    // s_schemaA: id, dword, text of at most 8 characters, buffer of at most 6,
    // array of at most 3 {word, 8-bit text of at most 5}.
    const Case cases[] = {
        {"text of 9 characters with its terminator",
         {20, 0, 1, 2, 3, 4, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 0, 0, 0, 0}},
        {"text without a terminator within its maximum",
         {20, 0, 1, 2, 3, 4, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0, 'a', 0}},
        {"buffer count 7", {20, 0, 1, 2, 3, 4, 0, 0, 7, 1, 2, 3, 4, 5, 6, 7, 0}},
        {"array count 4", {20, 0, 1, 2, 3, 4, 0, 0, 0, 4}},
        {"item text of 6 bytes", {20, 0, 1, 2, 3, 4, 0, 0, 0, 1, 9, 9, 'a', 'b', 'c', 'd', 'e', 0}},
    };
    // The same output buffer serves the failing cases and then the good one, so a failed unpack
    // must leave nothing behind that disturbs the next.
    TFArray<uint8_t> out;
    for (const Case& c : cases)
        EXPECT_EQ(MsgUnpackFromBuffer(&out, s_schemaA, c.wire.data(), static_cast<uint32_t>(c.wire.size())), nullptr)
            << c.what;
    // The item's text "abcd" takes exactly its maximum of 5 with the terminator, one less than the
    // refused item text above.
    const Bytes good = {20, 0, 1, 2, 3, 4, 'h', 0, 'i', 0, 0, 0, 2, 0xAA, 0xBB, 1, 9, 0, 'a', 'b', 'c', 'd', 0};
    const uint8_t* msg =
        static_cast<const uint8_t*>(MsgUnpackFromBuffer(&out, s_schemaA, good.data(), static_cast<uint32_t>(good.size())));
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(ReadAt<uint32_t>(msg, 2), 0x04030201u);
    EXPECT_EQ(std::u16string(ReadAt<const wchar*>(msg, 6)), u"hi");
    EXPECT_EQ(ReadAt<uint8_t>(msg, 14), 2u);
    const uint8_t* items = ReadAt<const uint8_t*>(msg, 24);
    EXPECT_EQ(ReadAt<uint16_t>(items, 0), 9u);
    EXPECT_STREQ(ReadAt<const char*>(items, 2), "abcd");
}

//============================================================================
// Receiving
//============================================================================

TEST_F(MsgPackTest, FormBMessagesSplitAnywhereAreDispatchedWhole) {
    // Three messages: ints, a text of 5 characters, a counted byte field.
    Bytes stream;
    // The three messages take 8, 14 and 7 bytes, 29 in all, so the cuts run from 1 to 28 and fall
    // inside ids, counts and contents as well as between messages.
    Put16(stream, 10);
    Put32(stream, 0x11223344);
    Put16(stream, 0xBEEF);
    Put16(stream, 11);
    Put16(stream, 5);
    for (char16_t ch : std::u16string(u"hello"))
        Put16(stream, ch);
    Put16(stream, 12);
    Put16(stream, 3);
    stream.insert(stream.end(), {0x61, 0x62, 0x63});

    for (size_t cut = 1; cut < stream.size(); ++cut) {
        s_recv = Received();
        // A new connection for each cut, so that bytes held back from one split cannot complete a
        // message of the next.
        CConn conn(MSG_PROTOCOL_GAME);
        const MsgResult first = conn.Feed(Bytes(stream.begin(), stream.begin() + static_cast<long>(cut)));
        // A message that is not yet whole is no error; the read succeeds and the remaining bytes
        // are waited for.
        ASSERT_TRUE(first.IsSuccess()) << cut;
        const int before = s_recv.calls;
        const MsgResult second = conn.Feed(Bytes(stream.begin() + static_cast<long>(cut), stream.end()));
        ASSERT_TRUE(second.IsSuccess()) << cut;
        EXPECT_EQ(s_recv.calls, 3) << cut;
        if (cut == 1) {
            // Split after the first byte: nothing until the next read.
            EXPECT_EQ(before, 0);
        }
        // The record holds the last message dispatched, the one with id 12, whose structure is
        // checked below.
        const Bytes& s = s_recv.structure;
        // The counted field: id, count in a 4-byte slot, 3 bytes, 0xDD up to 32.
        EXPECT_EQ(ReadAt<uint32_t>(s.data(), 0), 12u);
        EXPECT_EQ(ReadAt<uint32_t>(s.data(), 4), 3u);
        EXPECT_EQ(s[8], 0x61);
        EXPECT_EQ(s[10], 0x63);
        EXPECT_EQ(s[11], 0xDD);
        EXPECT_EQ(s[39], 0xDD);
        EXPECT_EQ(s_recv.userData, conn.UserData());
    }
}

TEST_F(MsgPackTest, FormBFieldsOfEveryWidthAndFullCountsSplitAnywhere) {
    // Items at their maximum of 3, a byte field at its maximum of 32, then
    // words of every width.
    Bytes stream;
    // The messages take 37, 36 and 36 bytes, so the loop tries 108 cuts. Counts at their maximum
    // show that the limits themselves are accepted.
    Put16(stream, 13);
    Put32(stream, 0x99);
    stream.push_back(3);
    for (uint32_t i = 0; i < 3; ++i) {
        Put16(stream, 0x100 + i);
        Put16(stream, 3);
        for (char16_t ch : std::u16string(u"abc"))
            Put16(stream, ch);
    }
    Put16(stream, 12);
    Put16(stream, 32);
    stream.insert(stream.end(), 32, 0x5A);
    Put16(stream, 17);
    for (uint32_t word = 1; word <= 7; ++word)
        Put32(stream, 0x01010101u * word);
    stream.insert(stream.end(), {0xA1, 0xA2, 0xA3, 0xC1, 0xC2, 0xB1});

    for (size_t cut = 1; cut < stream.size(); ++cut) {
        s_recv = Received();
        CConn conn(MSG_PROTOCOL_GAME);
        ASSERT_TRUE(conn.Feed(Bytes(stream.begin(), stream.begin() + static_cast<long>(cut))).IsSuccess()) << cut;
        ASSERT_TRUE(conn.Feed(Bytes(stream.begin() + static_cast<long>(cut), stream.end())).IsSuccess()) << cut;
        ASSERT_EQ(s_recv.calls, 3) << cut;
        const Bytes& s = s_recv.structure;
        // Word n lies at 4 * n because the id fills the first slot. Each word has its own value,
        // so a dropped or repeated one shows.
        for (uint32_t word = 1; word <= 7; ++word)
            EXPECT_EQ(ReadAt<uint32_t>(s.data(), 4 * word), 0x01010101u * word) << cut << " " << word;
        // Three bytes zero-extended into four, two bytes as they are, one byte
        // zero-extended.
        EXPECT_EQ(ReadAt<uint32_t>(s.data(), 32), 0xA3A2A1u) << cut;
        EXPECT_EQ(ReadAt<uint16_t>(s.data(), 36), 0xC2C1u) << cut;
        EXPECT_EQ(ReadAt<uint32_t>(s.data(), 38), 0xB1u) << cut;
    }
}

TEST_F(MsgPackTest, TextCountsTakeBothBytes) {
    {
        // 257 characters of at most 300, then a byte.
        Bytes msg;
        Put16(msg, 18);
        // 257 is 0x0101. Were the low byte alone taken, the count would be 1 and the remaining
        // characters would be read as the next fields and messages.
        Put16(msg, 257);
        for (uint32_t i = 0; i < 257; ++i)
            Put16(msg, 'A');
        msg.push_back(7);
        CConn conn(MSG_PROTOCOL_GAME);
        EXPECT_TRUE(conn.Feed(msg).IsSuccess());
        EXPECT_EQ(s_recv.calls, 1);
        EXPECT_TRUE(MsgConnIsOpen(conn.mc));
    }
    {
        // 257 of at most 16.
        Bytes msg;
        Put16(msg, 11);
        // The low byte alone, 1, would pass the limit of 16, so the refusal proves that the whole
        // count is compared.
        Put16(msg, 257);
        for (uint32_t i = 0; i < 257; ++i)
            Put16(msg, 'A');
        CConn conn(MSG_PROTOCOL_GAME);
        EXPECT_STREQ(conn.Feed(msg).error, "BAD_COUNT");
        EXPECT_EQ(s_recv.calls, 1);  // still only the first block's
    }
}

TEST_F(MsgPackTest, FormBIntegersAndTextsInTheirSlots) {
    CConn conn(MSG_PROTOCOL_GAME);
    Bytes msg;
    Put16(msg, 10);
    Put32(msg, 0x11223344);
    Put16(msg, 0xBEEF);
    ASSERT_TRUE(conn.Feed(msg).IsSuccess());
    ASSERT_EQ(s_recv.calls, 1);
    EXPECT_EQ(ReadAt<uint32_t>(s_recv.structure.data(), 0), 10u);
    EXPECT_EQ(ReadAt<uint32_t>(s_recv.structure.data(), 4), 0x11223344u);
    // Two wire bytes, zero-extended into four.
    EXPECT_EQ(ReadAt<uint32_t>(s_recv.structure.data(), 8), 0xBEEFu);

    // 8-byte integer, three dwords and three bytes.
    Bytes wide;
    Put16(wide, 16);
    // The low half of the 8-byte integer comes first on the wire, so these two dwords read back as
    // 0x1122334455667788.
    Put32(wide, 0x55667788);
    Put32(wide, 0x11223344);
    Put32(wide, 1);
    Put32(wide, 2);
    Put32(wide, 3);
    wide.insert(wide.end(), {7, 8, 9});
    ASSERT_TRUE(conn.Feed(wide).IsSuccess());
    EXPECT_EQ(ReadAt<uint64_t>(s_recv.structure.data(), 4), 0x1122334455667788ull);
    EXPECT_EQ(ReadAt<uint32_t>(s_recv.structure.data(), 20), 3u);
    EXPECT_EQ(s_recv.structure[24], 7);
    EXPECT_EQ(s_recv.structure[26], 9);

    // A message of only its id.
    Bytes bare;
    Put16(bare, 14);
    ASSERT_TRUE(conn.Feed(bare).IsSuccess());
    EXPECT_EQ(s_recv.calls, 3);
    EXPECT_EQ(ReadAt<uint32_t>(s_recv.structure.data(), 0), 14u);

    // The received counters count every message with its wire bytes.
    const MsgProp* prop = MsgPropGet();
    // Asserted before indexing, because the counters are an array by message id and reach only as
    // far as it has grown. The exact counts below also need counters that start at zero for this
    // test.
    ASSERT_GT(prop->recvCounts.Count(), 16u);
    EXPECT_EQ(prop->recvCounts[10].count, 1u);
    EXPECT_EQ(prop->recvCounts[10].bytes, 8u);
    EXPECT_EQ(prop->recvCounts[16].bytes, 2u + 8 + 12 + 3);
}

TEST_F(MsgPackTest, TextCountBelowTheMaximumOnly) {
    struct Case {
        uint32_t chars;
        bool accepted;
    };
    // The terminator has to fit into the 16 characters: 15 is accepted and fills the field, while
    // 16 would leave no room for it.
    const Case cases[] = {{0, true}, {15, true}, {16, false}, {0xFFFF, false}};
    for (const Case& c : cases) {
        s_recv = Received();
        CConn conn(MSG_PROTOCOL_GAME);
        Bytes msg;
        Put16(msg, 11);
        Put16(msg, c.chars);
        // At most 15 characters are sent whatever the count says. The two refused cases must
        // therefore fail on the count itself, without waiting for the characters it promises.
        for (uint32_t i = 0; i < c.chars && i < 15; ++i)
            Put16(msg, 'A' + i);
        const MsgResult result = conn.Feed(msg);
        if (c.accepted) {
            ASSERT_TRUE(result.IsSuccess()) << c.chars;
            ASSERT_EQ(s_recv.calls, 1);
            const Bytes& s = s_recv.structure;
            // The terminator is not on the wire and is added on receipt. With 15 characters it
            // lies at 4 + 30 = 34, the last character position of the field.
            EXPECT_EQ(ReadAt<uint16_t>(s.data(), 4 + 2 * c.chars), 0u) << "terminated";
            if (c.chars) {
                EXPECT_EQ(ReadAt<uint16_t>(s.data(), 4 + 2 * (c.chars - 1)), 'A' + c.chars - 1);
            }
            // With 15 characters the terminator ends the field, so no filler is left to look at.
            if (c.chars + 1 < 16) {
                EXPECT_EQ(s[4 + 2 * (c.chars + 1)], 0xDD);
            }
            EXPECT_TRUE(MsgConnIsOpen(conn.mc));
        } else {
            EXPECT_FALSE(result.IsSuccess()) << c.chars;
            EXPECT_STREQ(result.error, "BAD_COUNT");
            EXPECT_STREQ(result.function, "Msg::MsgProcess");
            EXPECT_EQ(result.msgId, 11);
            EXPECT_EQ(s_recv.calls, 0);
            // A bad count does more than fail the read: the reason stays on the connection and the
            // connection is closed.
            EXPECT_EQ(conn.mc->errorState, MSG_ERROR_BAD_COUNT);
            EXPECT_FALSE(MsgConnIsOpen(conn.mc));
        }
    }
}

TEST_F(MsgPackTest, CountsAboveTheirMaximumAreBadCount) {
    Bytes overVar;
    Put16(overVar, 12);
    Put16(overVar, 33);
    // All 33 bytes are there, so the message is complete and fails for its count alone. The second
    // message stops right after its item count of 4 and has to be refused without any items.
    overVar.resize(overVar.size() + 33, 1);
    Bytes overStruct;
    Put16(overStruct, 13);
    Put32(overStruct, 5);
    overStruct.push_back(4);
    for (const Bytes& msg : {overVar, overStruct}) {
        CConn conn(MSG_PROTOCOL_GAME);
        const MsgResult result = conn.Feed(msg);
        EXPECT_STREQ(result.error, "BAD_COUNT");
        EXPECT_EQ(s_recv.calls, 0);
    }
}

TEST_F(MsgPackTest, StructItemsRepeatTheRestOfTheSchema) {
    CConn conn(MSG_PROTOCOL_GAME);
    Bytes msg;
    // The first message takes 23 bytes: 7 up to the item count, 6 for an item with one character
    // and 10 for an item with three.
    Put16(msg, 13);
    Put32(msg, 0xCAFE);
    msg.push_back(2);
    Put16(msg, 0x0101);
    Put16(msg, 1);
    Put16(msg, 'x');
    Put16(msg, 0x0202);
    Put16(msg, 3);
    Put16(msg, 'a');
    Put16(msg, 'b');
    Put16(msg, 'c');
    // And an empty struct right after, in the same read.
    Put16(msg, 13);
    Put32(msg, 7);
    msg.push_back(0);
    ASSERT_TRUE(conn.Feed(msg).IsSuccess());
    EXPECT_EQ(s_recv.calls, 2);
    const MsgProp* prop = MsgPropGet();
    EXPECT_EQ(prop->recvCounts[13].bytes, (2u + 4 + 1 + 2 * (2 + 2) + 2 + 6) + (2u + 4 + 1));

    // The empty message came last and replaced the recorded structure, so the first one is fed
    // again without the 7 bytes behind it.
    s_recv = Received();
    msg.erase(msg.end() - 7, msg.end());  // the first message alone
    CConn again(MSG_PROTOCOL_GAME);
    ASSERT_TRUE(again.Feed(msg).IsSuccess());
    const Bytes& s = s_recv.structure;
    // id, the integer, the item count, then items of 4 + 8 bytes.
    EXPECT_EQ(ReadAt<uint32_t>(s.data(), 4), 0xCAFEu);
    // The 1-byte count of the wire is widened to a 4-byte slot. The first item starts at 12 with
    // its text at 16, the second at 24 with its text at 28, so the third character 'c' is at 32.
    EXPECT_EQ(ReadAt<uint32_t>(s.data(), 8), 2u);
    EXPECT_EQ(ReadAt<uint32_t>(s.data(), 12), 0x0101u);
    EXPECT_EQ(ReadAt<uint16_t>(s.data(), 16), 'x');
    EXPECT_EQ(ReadAt<uint16_t>(s.data(), 18), 0u);
    EXPECT_EQ(ReadAt<uint32_t>(s.data(), 24), 0x0202u);
    EXPECT_EQ(ReadAt<uint16_t>(s.data(), 32), 'c');
    EXPECT_EQ(ReadAt<uint16_t>(s.data(), 34), 0u);
}

TEST_F(MsgPackTest, UnknownIdIsNoHandler) {
    CConn conn(MSG_PROTOCOL_GAME);
    Bytes msg;
    Put16(msg, 999);
    // Four more bytes follow the id, but without a schema their length is unknown, so the stream
    // cannot be continued behind this message.
    Put32(msg, 0);
    const MsgResult result = conn.Feed(msg);
    EXPECT_FALSE(result.IsSuccess());
    EXPECT_STREQ(result.error, "ERR_NO_HANDLER");
    EXPECT_STREQ(result.function, "Msg::DispatchStream");
    EXPECT_EQ(result.msgId, 999);
    EXPECT_EQ(conn.mc->errorState, MSG_ERROR_NO_HANDLER);
    // The second feed fails earlier, in MsgConnDispatch, because the first one closed the
    // connection; the bytes are not looked up again.
    const MsgResult after = conn.Feed(msg);
    EXPECT_STREQ(after.error, "msgConn already closed");
    EXPECT_STREQ(after.function, "MsgConnDispatch");
}

TEST_F(MsgPackTest, FailedHandlerByProtocol) {
    Bytes msg;
    Put16(msg, 10);
    Put32(msg, 1);
    Put16(msg, 2);
    {
        // The game server: the failure is the result.
        CConn conn(MSG_PROTOCOL_GAME);
        // This answer stays 0 through the next two blocks, which rely on it; the third resets only
        // the call count.
        s_recv.answer = 0;
        const MsgResult result = conn.Feed(msg);
        EXPECT_STREQ(result.error, "ERR_DISPATCH_FAILED");
        EXPECT_EQ(result.msgId, 10);
        EXPECT_EQ(conn.mc->errorState, MSG_ERROR_DISPATCH_FAILED);
        EXPECT_FALSE(MsgConnIsOpen(conn.mc));
    }
    {
        // The authentication server: success, and the connection is closed.
        CConn conn(MSG_PROTOCOL_AUTH);
        // The handler fails here too, as the answer is still 0. This protocol reports success, so
        // a caller that looks only at the result would miss that the connection is closed.
        const MsgResult result = conn.Feed(msg);
        EXPECT_TRUE(result.IsSuccess());
        EXPECT_FALSE(MsgConnIsOpen(conn.mc));
        EXPECT_STREQ(conn.Feed(msg).error, "msgConn already closed");
    }
    {
        // Message 1 of the game server: taken as success, but the
        // connection is closed and the rest of the read is never handled.
        CConn conn(MSG_PROTOCOL_GAME);
        s_recv.calls = 0;
        Bytes one;
        Put16(one, 1);
        Put32(one, 5);
        // Two messages in one read: the single call counted below shows that dispatch stopped
        // after the first, although the result is success.
        Bytes twice = one;
        twice.insert(twice.end(), one.begin(), one.end());
        TestSupport::CLogLines log;
        const MsgResult result = conn.Feed(twice);
        EXPECT_TRUE(result.IsSuccess());
        // With a successful result, the log line and the connection's error state are what tell of
        // the failure.
        EXPECT_TRUE(log.Has(std::string_view("MsgConnDispatch: protocol 0 message 1: dispatch failed")))
            << testing::PrintToString(log.Lines());
        EXPECT_EQ(conn.mc->errorState, MSG_ERROR_DISPATCH_FAILED);
        EXPECT_FALSE(MsgConnIsOpen(conn.mc));
        EXPECT_EQ(s_recv.calls, 1);
        // The handler would succeed from here on, so the refusal that follows comes from the
        // closed connection, and the unchanged call count confirms it.
        s_recv.answer = 1;
        Bytes ints;
        Put16(ints, 14);
        EXPECT_STREQ(conn.Feed(ints).error, "msgConn already closed");
        EXPECT_EQ(s_recv.calls, 1);
    }
    {
        // Message 1 of the game server handled: the connection stays open.
        CConn conn(MSG_PROTOCOL_GAME);
        s_recv.calls = 0;
        s_recv.answer = 1;
        Bytes one;
        Put16(one, 1);
        Put32(one, 5);
        EXPECT_TRUE(conn.Feed(one).IsSuccess());
        EXPECT_TRUE(MsgConnIsOpen(conn.mc));
        EXPECT_EQ(s_recv.calls, 1);
    }
}

TEST_F(MsgPackTest, FormAMessagesSplitAnywhere) {
    // 26 bytes: id 2, dword 4, text 6, buffer count and bytes 4, item count 1, then items of 4 and
    // 5 bytes. Form A texts end at their terminator, so where this message ends is known only by
    // walking through it.
    Bytes msg = {20, 0, 0x78, 0x56, 0x34, 0x12, 'o', 0, 'k', 0, 0, 0, 3, 0xA, 0xB, 0xC,
                 2, 5, 0, 'a', 0, 6, 0, 'b', 'c', 0};
    for (size_t cut = 1; cut < msg.size(); ++cut) {
        s_recvA = ReceivedA();
        CConn conn(MSG_PROTOCOL_GAME);
        ASSERT_TRUE(conn.Feed(Bytes(msg.begin(), msg.begin() + static_cast<long>(cut))).IsSuccess()) << cut;
        // Even with a single byte missing the handler must not run, since it would see a partly
        // filled structure.
        EXPECT_EQ(s_recvA.calls, 0) << cut;
        ASSERT_TRUE(conn.Feed(Bytes(msg.begin() + static_cast<long>(cut), msg.end())).IsSuccess()) << cut;
        ASSERT_EQ(s_recvA.calls, 1) << cut;
        EXPECT_EQ(s_recvA.userWord, 0x5151u);
        EXPECT_EQ(s_recvA.dword, 0x12345678u);
        EXPECT_EQ(s_recvA.text, u"ok");
        EXPECT_EQ(s_recvA.buffer, (Bytes{0xA, 0xB, 0xC}));
        ASSERT_EQ(s_recvA.items.size(), 2u);
        EXPECT_EQ(s_recvA.items[0], (std::pair<uint16_t, std::string>(5, "a")));
        EXPECT_EQ(s_recvA.items[1], (std::pair<uint16_t, std::string>(6, "bc")));
    }
    const MsgProp* prop = MsgPropGet();
    // 25 cuts deliver the message once each, 25 * 26 = 650 bytes. A message taken up again after a
    // split must not be counted twice.
    EXPECT_EQ(prop->recvCounts[20].bytes, (msg.size() - 1) * msg.size());
}

TEST_F(MsgPackTest, FormAMessagesAmongOthersInOneRead) {
    // The smallest wire for this schema, 10 bytes: the id, the dword, a terminator and two zero
    // counts.
    const Bytes first = {20, 0, 1, 0, 0, 0, 0, 0, 0, 0};
    const Bytes idOnly = {14, 0};
    const Bytes second = {20, 0, 2, 0, 0, 0, 'x', 0, 0, 0, 0, 0};
    Bytes read = first;
    read.insert(read.end(), idOnly.begin(), idOnly.end());
    read.insert(read.end(), second.begin(), second.end());
    CConn conn(MSG_PROTOCOL_GAME);
    // Without user data a handler of this form gets the word 0.
    ASSERT_TRUE(conn.Feed(read, nullptr).IsSuccess());
    // One read mixes both forms, and the id decides which handler runs: 14 goes to the form B
    // handler, 20 to the form A handler before and after it.
    EXPECT_EQ(s_recv.calls, 1);
    EXPECT_EQ(s_recvA.calls, 2);
    EXPECT_EQ(s_recvA.dword, 2u);
    EXPECT_EQ(s_recvA.text, u"x");
    EXPECT_EQ(s_recvA.userWord, 0u);
    EXPECT_EQ(conn.mc->msgId, 20);
}

TEST_F(MsgPackTest, FormAInvalidOrEndlessMessagesFail) {
    {
        // A buffer count above its maximum.
        CConn conn(MSG_PROTOCOL_GAME);
        // The message stops at its count of 7, above the maximum of 6, and fails at once instead
        // of waiting for seven bytes.
        const MsgResult result = conn.Feed({20, 0, 1, 2, 3, 4, 0, 0, 7});
        EXPECT_STREQ(result.error, "ERR_DISPATCH_FAILED");
        EXPECT_EQ(s_recvA.calls, 0);
    }
    {
        // A text that never ends: refused once it passes its maximum, not
        // buffered without bound.
        CConn conn(MSG_PROTOCOL_GAME);
        // Two characters without a terminator can still become a valid text of up to 8, so this
        // read succeeds and is held.
        EXPECT_TRUE(conn.Feed({20, 0, 1, 2, 3, 4, 'a', 0, 'b', 0}).IsSuccess());
        const MsgResult result = conn.Feed(Bytes(200, 'z'));
        EXPECT_STREQ(result.error, "ERR_DISPATCH_FAILED");
        EXPECT_FALSE(MsgConnIsOpen(conn.mc));
    }
    {
        CConn conn(MSG_PROTOCOL_GAME);
        // A whole and valid message whose handler answers 0 gives the same error as an invalid
        // one; the call count of 1 tells the two apart.
        s_answerA = 0;
        const MsgResult result = conn.Feed({20, 0, 1, 2, 3, 4, 0, 0, 0, 0});
        EXPECT_STREQ(result.error, "ERR_DISPATCH_FAILED");
        EXPECT_EQ(s_recvA.calls, 1);
    }
}

TEST_F(MsgPackTest, RandomPeerBytesNeverEndTheProcess) {
    // Known ids followed by random fields, cut into random reads: every
    // outcome is a result, and a closed connection stays closed.
    std::mt19937 random(12345);
    // The list mixes registered ids with the unknown 999, so both parsing and the lookup failure
    // are reached. The fixed seed gives the same streams on every run, which makes a failure
    // repeatable.
    const uint16_t ids[] = {1, 10, 11, 12, 13, 14, 16, 20, 999};
    for (int round = 0; round < 300; ++round) {
        CConn conn(round % 2 ? MSG_PROTOCOL_GAME : MSG_PROTOCOL_AUTH);
        // Handlers fail in every seventh and every fifth round, on different schedules, so that
        // failed dispatch is mixed with malformed input on both protocols.
        s_recv.answer = round % 7 ? 1 : 0;
        s_answerA = round % 5 ? 1 : 0;
        Bytes stream;
        for (int m = 0; m < 4; ++m) {
            Put16(stream, ids[random() % (sizeof(ids) / sizeof(ids[0]))]);
            const uint32_t tail = random() % 48;
            // About three bytes in four are below 8, so counts often stay within their limits and
            // parsing gets past the first field; the others take any value.
            for (uint32_t i = 0; i < tail; ++i)
                stream.push_back(static_cast<uint8_t>(random() % 4 ? random() % 8 : random()));
        }
        size_t at = 0;
        bool closed = false;
        while (at < stream.size()) {
            // Reads of 1 to 17 bytes, cut to what is left, so that messages are split and joined
            // at changing places.
            const size_t n = 1 + random() % 17;
            const size_t take = n < stream.size() - at ? n : stream.size() - at;
            const MsgResult result =
                conn.Feed(Bytes(stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(at + take)));
            at += take;
            // The flag was set after the previous read, so this holds each later read on a closed
            // connection to the same refusal. Other results are not judged, as random input may be
            // valid or not.
            if (closed) {
                EXPECT_STREQ(result.error, "msgConn already closed");
            }
            closed = !MsgConnIsOpen(conn.mc);
        }
    }
}

//============================================================================
// Sending
//============================================================================

TEST_F(MsgPackTest, FormBSendWordsAndStructureGiveTheSameWire) {
    CConn conn(MSG_PROTOCOL_GAME);
    const uint8_t bytes3[3] = {0x31, 0x32, 0x33};
    const uint16_t elems[3] = {0xA1A2, 0xB1B2, 0xC1C2};
    const wchar text[] = u"hey";
    // {30, int4, int2, bytes3, count <= 4 of 2-byte elements, data, text <= 8, struct <= 2 of int1}
    const uintptr_t words[] = {30,
                               0x11223344,
                               0xFFFF5566,
                               reinterpret_cast<uintptr_t>(bytes3),
                               3,
                               reinterpret_cast<uintptr_t>(elems),
                               reinterpret_cast<uintptr_t>(text),
                               2,
                               0x77,
                               0x88};
    // The ten words follow the schema, with the item count and two items at the end. 0xFFFF5566
    // fills a 2-byte field, so its upper half must not reach the wire.
    MsgSend(conn.mc, words, 10);
    Bytes expected;
    Put16(expected, 30);
    Put32(expected, 0x11223344);
    Put16(expected, 0x5566);
    expected.insert(expected.end(), {0x31, 0x32, 0x33});
    // Element counts and text counts go out as 2 bytes, the item count as 1. The text's count of 3
    // leaves out the terminator, which is not sent.
    Put16(expected, 3);
    Put16(expected, 0xA1A2);
    Put16(expected, 0xB1B2);
    Put16(expected, 0xC1C2);
    Put16(expected, 3);
    Put16(expected, 'h');
    Put16(expected, 'e');
    Put16(expected, 'y');
    expected.push_back(2);
    expected.push_back(0x77);
    expected.push_back(0x88);
    ASSERT_EQ(MsgTest::Writes().size(), 1u);
    EXPECT_EQ(conn.Sent(), expected);

    // The same message as its structure: slots of 4, 4, 3, 4, 8, 16, 4 and
    // two items of 4.
    CStruct s;
    // 55 bytes in all. Fields stay at their maximum size whatever is used, and the 0xDD filler
    // must not appear on the wire, which is why the result equals that of the word form.
    s.Put<uint32_t>(30).Put<uint32_t>(0x11223344).Put<uint32_t>(0x5566).Raw({0x31, 0x32, 0x33});
    s.Put<uint32_t>(3).Put(elems[0]).Put(elems[1]).Put(elems[2]).Put<uint16_t>(0xDDDD);
    s.Raw({'h', 0, 'e', 0, 'y', 0, 0, 0}).Raw(Bytes(8, 0xDD));
    s.Put<uint32_t>(2).Put<uint32_t>(0x77).Put<uint32_t>(0x88);
    MsgSendBytes(conn.mc, s.Ptr(), s.Size());
    EXPECT_EQ(conn.Sent(), expected);

    const MsgProp* prop = MsgPropGet();
    ASSERT_GT(prop->sentCounts.Count(), 30u);
    // Both ways of sending add to the same counter, and the bytes counted are those of the wire,
    // 30 per message, not the 55 of the structure.
    EXPECT_EQ(prop->sentCounts[30].count, 2u);
    EXPECT_EQ(prop->sentCounts[30].bytes, 2u * expected.size());

    // An 8-byte integer takes two words, low word first.
    const uintptr_t wide[] = {31, 0x55667788, 0x11223344, 1, 2, 3};
    MsgSend(conn.mc, wide, 6);
    Bytes wideExpected;
    Put16(wideExpected, 31);
    Put32(wideExpected, 0x55667788);
    Put32(wideExpected, 0x11223344);
    Put32(wideExpected, 1);
    Put32(wideExpected, 2);
    Put32(wideExpected, 3);
    EXPECT_EQ(conn.Sent(), wideExpected);
    CStruct wideStruct;
    // The id slot has 4 bytes but the id is its low 16 bits: 0x1001F is sent as message 31.
    wideStruct.Put<uint32_t>(0x10000 + 31).Put<uint64_t>(0x1122334455667788ull);
    wideStruct.Put<uint32_t>(1).Put<uint32_t>(2).Put<uint32_t>(3);
    MsgSendBytes(conn.mc, wideStruct.Ptr(), wideStruct.Size());
    EXPECT_EQ(conn.Sent(), wideExpected);

    // Words of one, one and two elements, and a byte field at its maximum.
    const uint8_t full[3] = {0xE1, 0xE2, 0xE3};
    // A counted byte field takes two words here, the count and a pointer. In the structure below
    // the same three bytes follow their count directly.
    const uintptr_t plain[] = {32, 0x10, 0x20, 0x30, 0x40, 3, reinterpret_cast<uintptr_t>(full)};
    MsgSend(conn.mc, plain, 7);
    Bytes plainExpected;
    Put16(plainExpected, 32);
    for (uint32_t word = 1; word <= 4; ++word)
        Put32(plainExpected, 0x10 * word);
    Put16(plainExpected, 3);
    plainExpected.insert(plainExpected.end(), full, full + 3);
    EXPECT_EQ(conn.Sent(), plainExpected);
    CStruct plainStruct;
    plainStruct.Put<uint32_t>(32).Put<uint32_t>(0x10).Put<uint32_t>(0x20).Put<uint32_t>(0x30).Put<uint32_t>(0x40);
    plainStruct.Put<uint32_t>(3).Raw(Bytes(full, full + 3));
    MsgSendBytes(conn.mc, plainStruct.Ptr(), plainStruct.Size());
    EXPECT_EQ(conn.Sent(), plainExpected);
}

TEST_F(MsgPackTest, NothingIsSentBeforeTheHandshake) {
    CConn conn(MSG_PROTOCOL_GAME, false);
    // Drops anything written while the connection was set up, so that the final check sees the
    // three sends alone.
    MsgTest::Writes().clear();
    const uintptr_t wide[] = {31, 1, 2, 3, 4, 5};
    MsgSend(conn.mc, wide, 6);
    CStruct s;
    s.Put<uint16_t>(41).Put<uint16_t>(1).Put<const wchar*>(nullptr);
    MsgSendRaw(conn.mc, s.Size(), s.Ptr());
    // The messages given to all three send functions are well formed for their schemas, so an
    // empty write list comes from the state of the connection and not from a refused message.
    CStruct wideStruct;
    wideStruct.Put<uint32_t>(31).Put<uint64_t>(1).Put<uint32_t>(1).Put<uint32_t>(2).Put<uint32_t>(3);
    MsgSendBytes(conn.mc, wideStruct.Ptr(), wideStruct.Size());
    EXPECT_TRUE(MsgTest::Writes().empty());
}

TEST_F(MsgPackTest, LargeMessageLeavesInWholeSegments) {
    CConn conn(MSG_PROTOCOL_GAME);
    // With the 2-byte id and the 2-byte count the wire has 3000 bytes, which leave as 1460 + 1460
    // + 80. The rest goes out within the same call, without a separate flush.
    Bytes payload(2996);
    // The pattern repeats after 256 bytes and 1460 is no multiple of that, so swapped segments
    // would change the bytes.
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7);
    CStruct s;
    s.Put<uint16_t>(40).Put<uint16_t>(2996).Put<const uint8_t*>(payload.data());
    MsgSendRaw(conn.mc, s.Size(), s.Ptr());
    ASSERT_EQ(MsgTest::Writes().size(), 3u);
    EXPECT_EQ(MsgTest::Writes()[0].size(), 1460u);
    EXPECT_EQ(MsgTest::Writes()[1].size(), 1460u);
    EXPECT_EQ(MsgTest::Writes()[2].size(), 80u);
    Bytes expected;
    Put16(expected, 40);
    Put16(expected, 2996);
    expected.insert(expected.end(), payload.begin(), payload.end());
    EXPECT_EQ(conn.Sent(), expected);
    // A message of only its id; each raw send is counted with its wire bytes.
    const uint16_t idOnly = 43;
    MsgSendRaw(conn.mc, sizeof(idOnly), &idOnly);
    EXPECT_EQ(conn.Sent(), (Bytes{43, 0}));
    const MsgProp* prop = MsgPropGet();
    ASSERT_GT(prop->sentCounts.Count(), 43u);
    EXPECT_EQ(prop->sentCounts[40].count, 1u);
    EXPECT_EQ(prop->sentCounts[40].bytes, 3000u);
    EXPECT_EQ(prop->sentCounts[43].count, 1u);
    EXPECT_EQ(prop->sentCounts[43].bytes, 2u);
}

// Mistakes of the sending side end the process, unlike bad bytes from a peer, which close the
// connection. Each statement dies in a child process, so the one connection serves them all.
TEST_F(MsgPackTest, SendErrorsAreFatal) {
    CConn conn(MSG_PROTOCOL_GAME);
    // Schema 31 needs six words. One too many and, below, two too few are both refused, so the
    // word count has to match the schema exactly.
    const uintptr_t extra[] = {31, 1, 2, 3, 4, 5, 6};
    EXPECT_DEATH(MsgSend(conn.mc, extra, 7), "MsgDefErr: 31");
    const uintptr_t few[] = {31, 1, 2, 3};
    EXPECT_DEATH(MsgSend(conn.mc, few, 4), "MsgDefErr: 31");
    // Eight characters need nine places with the terminator, one above the maximum of 8.
    const wchar longText[] = u"12345678";
    const uint8_t b[3] = {};
    const uintptr_t tooLong[] = {30, 0, 0, reinterpret_cast<uintptr_t>(b), 0, 0, reinterpret_cast<uintptr_t>(longText), 0};
    EXPECT_DEATH(MsgSend(conn.mc, tooLong, 8), "strLen < MSG_FIELD_COUNT_GET");
    const uintptr_t overCount[] = {30, 0, 0, reinterpret_cast<uintptr_t>(b), 5, 0, 0, 0};
    EXPECT_DEATH(MsgSend(conn.mc, overCount, 8), "\\*msg <= MSG_FIELD_COUNT_GET");
    const uintptr_t overStruct[] = {30, 0, 0, reinterpret_cast<uintptr_t>(b), 0, 0, 0, 3, 1, 2, 3};
    EXPECT_DEATH(MsgSend(conn.mc, overStruct, 11), "structCount <= MSG_FIELD_COUNT_GET");
    // 29 lies just below the registered ids, so the lookup finds no send schema.
    const uintptr_t unknown[] = {29};
    EXPECT_DEATH(MsgSend(conn.mc, unknown, 1), "sendCmd");
    EXPECT_DEATH(MsgSend(nullptr, unknown, 1), "mc");
    EXPECT_DEATH(MsgSend(conn.mc, nullptr, 1), "msg");
    EXPECT_DEATH(MsgSend(conn.mc, unknown, 0), "count");
    const uintptr_t nullBytes[] = {30, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_DEATH(MsgSend(conn.mc, nullBytes, 8), "data");
    // 20 bytes where the schema needs 4 + 8 + 12 = 24, so the last dword is missing.
    CStruct shortWide;
    shortWide.Put<uint32_t>(31).Put<uint64_t>(1).Put<uint32_t>(1).Put<uint32_t>(2);
    EXPECT_DEATH(MsgSendBytes(conn.mc, shortWide.Ptr(), shortWide.Size()), "MsgDefErr: 31");
    CStruct overVar;
    // The 8-byte zero stands in the place of the two-dword field. The count of 4 behind it is
    // above the maximum of 3.
    overVar.Put<uint32_t>(32).Put<uint32_t>(0).Put<uint32_t>(0).Put<uint64_t>(0).Put<uint32_t>(4).Raw({1, 2, 3});
    EXPECT_DEATH(MsgSendBytes(conn.mc, overVar.Ptr(), overVar.Size()), "varCount <= maxVarBytes");
    EXPECT_DEATH(MsgSendBytes(conn.mc, overVar.Ptr(), 3), "bytes >= sizeof\\(dword\\)");
    EXPECT_DEATH(MsgSendBytes(conn.mc, nullptr, 4), "data");
    EXPECT_DEATH(MsgSendBytes(nullptr, overVar.Ptr(), overVar.Size()), "mc");
    CStruct s;
    // Four bytes without the text pointer, where the structure has 12. Appending the pointer below
    // makes the size right, so the next send gets as far as the text and fails on its 11
    // characters with the terminator.
    s.Put<uint16_t>(41).Put<uint16_t>(1);
    EXPECT_DEATH(MsgSendRaw(conn.mc, s.Size(), s.Ptr()), "rawDataBytes == sendMsg->defArray\\[0\\].defSize");
    const wchar longer[] = u"0123456789";
    s.Put<const wchar*>(longer);
    EXPECT_DEATH(MsgSendRaw(conn.mc, s.Size(), s.Ptr()), "err.IsSuccess\\(\\)");
    // Schema 42 has an alignment field, which can be packed into a byte buffer but not onto a
    // connection.
    CStruct aligned;
    aligned.Put<uint16_t>(42).Put<uint8_t>(1);
    EXPECT_DEATH(MsgSendRaw(conn.mc, aligned.Size(), aligned.Ptr()), "buffer.mc == NULL");
    const uint16_t idOnly = 43;
    EXPECT_DEATH(MsgSendRaw(nullptr, 2, &idOnly), "mc");
    EXPECT_DEATH(MsgSendRaw(conn.mc, 2, nullptr), "rawData");
    // One byte cannot hold the 2-byte id, so the size is checked before the id is read from the
    // data.
    EXPECT_DEATH(MsgSendRaw(conn.mc, 1, &idOnly), "rawDataBytes >= sizeof\\(word\\)");
    const uint16_t noSchema = 44;
    EXPECT_DEATH(MsgSendRaw(conn.mc, 2, &noSchema), "sendMsg");
    // The pattern has to match the program's message letter for letter, its spelling included.
    EXPECT_DEATH(Msg::MsgConnWrite(conn.mc, b, 3, 1), "Ivalid SwapSize Specified.");
}

}  // namespace
