// The message connection's receive path once enciphered: any plain bytes,
// fed in pieces of the first byte's size, dispatch to the schemas or close
// the connection; nothing is read outside the received bytes.

#include "Tests/Fuzz/MsgFeed.h"
#include "Tests/Fuzz/MsgFuzzSupport.h"

void FuzzInit() {
    MsgFuzz::Register();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope scope;
    // No second argument here, unlike the handshake target, which passes false: FuzzFeedInPieces
    // requires a connection that is already in encrypted mode.
    MsgTest::CConn conn(MsgFuzz::PROTOCOL);
    FuzzFeedInPieces(conn, data, size);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using MsgTest::Put16;
    using MsgTest::Put32;
    // A first byte of 4 makes pieces of 5. The first message has 9 bytes, so piece one stops
    // inside the 32-bit value, and piece two also takes the first byte of the next id.
    FuzzBytes ints = {4};
    Put16(ints, 10);
    Put32(ints, 0x01020304);
    Put16(ints, 0x0506);
    ints.push_back(7);
    FuzzBytes text;
    Put16(text, 11);
    Put16(text, 3);
    for (char16_t c : std::u16string(u"abc"))
        Put16(text, c);
    ints.insert(ints.end(), text.begin(), text.end());
    seeds->push_back({"ints-and-text", ints});

    FuzzBytes structs = {7};
    Put16(structs, 13);
    Put32(structs, 9);
    structs.push_back(2);  // struct count
    for (int i = 0; i < 2; ++i) {
        Put16(structs, 0x1111 * (i + 1));
        Put16(structs, 1);
        Put16(structs, 'x');
    }
    Put16(structs, 14);
    seeds->push_back({"structs-and-id", structs});

    FuzzBytes rich = {31};
    Put16(rich, 20);
    rich.push_back(0xAB);
    Put16(rich, 0x1234);
    // Sixteen bytes fill the MP_QWORD and MP_DATA8 fields together.
    for (int i = 0; i < 16; ++i)
        rich.push_back(static_cast<uint8_t>(i));
    Put16(rich, 2);
    Put16(rich, 'h');
    Put16(rich, 'i');
    for (int item = 0; item < 2; ++item) {
        Put16(rich, 0x2222);
        Put16(rich, 2);
        rich.push_back('a');
        rich.push_back('b');
    }
    rich.insert(rich.end(), {7, 8, 9});
    Put16(rich, 4);
    rich.insert(rich.end(), {1, 2, 3, 4});
    seeds->push_back({"every-kind", rich});

    FuzzBytes lists = {2};
    Put16(lists, 21);
    Put32(lists, 77);
    Put16(lists, 1);
    Put16(lists, 'z');
    lists.push_back(2);
    lists.insert(lists.end(), {5, 6});
    // The small array has one entry, the word 3 with an empty string. The last 16-bit zero is the
    // large array's count, so no entry follows it.
    lists.push_back(1);
    Put16(lists, 3);
    Put16(lists, 0);
    Put16(lists, 0);
    seeds->push_back({"lists", lists});
    // Id 0x63 (99) is in none of the registered tables.
    seeds->push_back({"unknown-id", {1, 0x63, 0x00, 1, 2, 3}});
}
