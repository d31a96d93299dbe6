/*
 * Checks the client connection from its connect packet to its last message, first with no socket,
 * where the tests look at the recorded Writes(), then over a loopback socket against a server
 * peer. RegisterOnce gives two protocols their schemas, and messages that dispatch accepts end in
 * TextHandler, which leaves what it saw in s_recv. That state is global: s_recv is emptied before
 * each test, while Writes(), s_log and the clock s_now are reset by the tests that depend on them.
 * A test that installs the clock has to remove it again, or later tests would run on a time that
 * stands still.
 */
#include "Services/Msg/MsgConn.h"

#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Time.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgPerf.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Peers/MsgServer/MsgServer.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using MsgTest::CConn;
using MsgTest::CScope;
using MsgTest::Put16;
using MsgTest::Put32;
using MsgTest::Writes;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t CMD(uint32_t type, uint32_t sizeLog2, uint32_t count) {
    return MSG_FIELD_CMD(type, sizeLog2, count);
}

// The run's log lines.
std::optional<TestSupport::CLogLines> s_log;

// Starts the log capture before the first test and ends it after the last one. The capture sits in
// an optional so that it is built here and not during static initialization, and it is dropped
// before PlatformShutdown.
class MsgConnEnvironment : public testing::Environment {
public:
    void SetUp() override { s_log.emplace(); }
    void TearDown() override {
        s_log.reset();
        PlatformShutdown();
    }
};
// Registration happens as a side effect of this initializer, before the tests run. The test
// framework takes ownership of the object, so nothing here deletes it, and the pointer itself is
// not used again.
[[maybe_unused]] testing::Environment* const s_environment =
    testing::AddGlobalTestEnvironment(new MsgConnEnvironment);

// Milliseconds that the connection code sees while TestClock is installed. Time moves only when a
// test writes this, which lets the expected waits and periods be exact numbers.
uint32_t s_now;
uint32_t TestClock() {
    return s_now;
}

//============================================================================
// Schemas of these tests (protocols 0 and 5, side 0)
//============================================================================

struct Received {
    // Counts each handled message, 53 as well as 50. Message 53 leaves value and text as they
    // were.
    int calls = 0;
    uint32_t value = 0;
    std::u16string text;
};
Received s_recv;

// Receives the unpacked message, whose layout differs from the wire: the id at offset 0, the value
// at 4, and the text from 8 on without its count. Both ids of these tests fit in one byte, so
// looking at p[0] is enough to tell 50 from 53.
int32_t TextHandler(const void* msg, void*) {
    ++s_recv.calls;
    const uint8_t* p = static_cast<const uint8_t*>(msg);
    if (p[0] != 50)
        return 1;
    memcpy(&s_recv.value, p + 4, 4);
    s_recv.text.clear();
    // The loop ends at a zero unit, so it relies on the unpacked text being terminated. That holds
    // because a count equal to the field's maximum of 8 is refused, which leaves room for the
    // terminator after at most 7 units.
    for (const uint8_t* c = p + 8; c[0] || c[1]; c += 2)
        s_recv.text += static_cast<char16_t>(c[0] | (c[1] << 8));
    return 1;
}

// Message 50 arrives as TextMessage builds it: the id, a 32-bit value, then a counted text. The 8
// is the text's maximum, which a received count must stay below. Message 53 has no fields, so two
// bytes are a whole message, handy where tests only count messages.
const uint32_t RECV_TEXT[] = {50, 0x404, CMD(7, 1, 8)};
const uint32_t RECV_BARE[] = {53};
const uint32_t SEND_INT[] = {51, 0x404};
// Message 52 carries a buffer of variable size, up to 4000 bytes. That is more than one send
// buffer holds, so it can show how a message is spread over segments.
MsgFieldDef s_sendBig[] = {
    {MP_MSGID, u"", 52, nullptr, 0, 0},
    {MP_BUFFER_VAR_LARGE, u"", 4000, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// A second protocol with the same messages. It is needed because a failed message is reported
// differently here than on the game protocol; see FailedMessageClosesTheConnection.
constexpr uint32_t PROTO_SIDE_TESTS = 5;

// SetUp calls this for each test, but the channels outlast a test, so the flag lets the
// registration happen once per process. The tables are static so that the pointers handed over
// stay valid after the return.
void RegisterOnce() {
    static bool s_done = false;
    if (s_done)
        return;
    s_done = true;
    static const MsgCmdRecvDef recvs[] = {{RECV_TEXT, 3, TextHandler}, {RECV_BARE, 1, TextHandler}};
    static const MsgCmdSendDef sends[] = {{SEND_INT, 2}};
    MsgChannelRegisterCmds(MSG_PROTOCOL_GAME, 0, sends, 1, recvs, 2);
    MsgChannelRegisterCmds(PROTO_SIDE_TESTS, 0, sends, 1, recvs, 2);
    // Message 52 is added to the game protocol alone, so a test that sends it needs a connection
    // of that protocol.
    static MsgFieldDef* sendsA[] = {s_sendBig};
    MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 1, sendsA, 0, nullptr);
}

// Builds the plain wire form, little-endian and without a terminator. TextMessage(9, u"hi") gives
// 12 bytes: 50 0, then 9 0 0 0, then the count 2 0, then the two units. It does not limit the
// text, so the caller keeps it below 8 units when the message is meant to be accepted.
Bytes TextMessage(uint32_t value, const std::u16string& text) {
    Bytes msg;
    Put16(msg, 50);
    Put32(msg, value);
    Put16(msg, static_cast<uint32_t>(text.size()));
    for (char16_t ch : text)
        Put16(msg, ch);
    return msg;
}

class MsgConnTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterOnce();
        s_recv = Received();
    }
    // As a fixture member it is built before SetUp and destroyed after TearDown, so the
    // connections of a test body are created and freed while it is in place.
    CScope m_scope;
};

//============================================================================
// Handshake without a network
//============================================================================

TEST_F(MsgConnTest, NoChannelNoConnection) {
    // RegisterOnce never registers protocol 77, so there is no channel to bind to.
    EXPECT_EQ(MsgConnCreateClient(nullptr, 77, nullptr, 0, nullptr, 0, nullptr), nullptr);
}

TEST_F(MsgConnTest, ConnectPacketFollowsTheSeed) {
    Peers::CMsgServer server;
    const uint8_t* params = server.GetKeyParams();
    // Makes a connection without a socket and returns its one recorded write, the connect packet.
    // The connection can be destroyed first because the record does not belong to it. The empty
    // check is there because a failed EXPECT does not stop the lambda, and Writes()[0] would then
    // read past the end.
    auto connectPacket = [&](const uint8_t* seed, uint32_t paramBytes) {
        Writes().clear();
        MsgConn* mc = MsgConnCreateClient(nullptr, PROTO_SIDE_TESTS, nullptr, paramBytes, params, 20, seed);
        EXPECT_NE(mc, nullptr);
        MsgConnDestroy(mc, false, 0);
        EXPECT_EQ(Writes().size(), 1u);
        return Writes().empty() ? Bytes() : Writes()[0];
    };
    const uint8_t seedA[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    uint8_t seedB[20];
    memcpy(seedB, seedA, 20);
    // Flips a single bit of the last byte, so a different packet shows that the seed is used up to
    // its twentieth byte.
    seedB[19] ^= 0x80;

    const Bytes a = connectPacket(seedA, 136);
    ASSERT_GE(a.size(), 2u);
    EXPECT_EQ(a[0], 0u);
    // The second byte is the length of the whole packet, its two header bytes included. The public
    // value follows in whole 32-bit words and has at most 64 bytes, hence the limit of 66.
    EXPECT_EQ(a[1], a.size());
    EXPECT_LE(a.size(), 66u);
    EXPECT_EQ((a.size() - 2) % 4, 0u);
    // A public value of a 512-bit group is rarely much shorter than 64 bytes.
    EXPECT_GE(a.size(), 2u + 56u);
    // An equal seed must give an equal packet: with a seed passed in, no other random input takes
    // part.
    EXPECT_EQ(connectPacket(seedA, 136), a);
    EXPECT_NE(connectPacket(seedB, 136), a);

    // Key parameters of another size or type make no agreement.
    EXPECT_EQ(connectPacket(seedA, 135), (Bytes{0, 2}));
    uint8_t otherType[136];
    memcpy(otherType, params, 136);
    // The type is the first field and little-endian, so changing byte 0 turns type 1 into 2. The
    // connection is still created and still sends a connect packet, but one that is just its
    // header: type 0, length 2.
    otherType[0] = 2;
    Writes().clear();
    MsgConn* mc = MsgConnCreateClient(nullptr, PROTO_SIDE_TESTS, nullptr, 136, otherType, 20, seedA);
    MsgConnDestroy(mc, false, 0);
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0], (Bytes{0, 2}));
}

// The server's key parameters with another server value: 0, 1, or a value
// added to the modulus (little-endian, 64 bytes).
MsgKeyParams WithServerValue(const uint8_t* params, bool addModulus, uint8_t low) {
    MsgKeyParams out;
    memcpy(&out, params, sizeof(out));
    // Adds byte by byte from the low end, with low as the first carry. Without the modulus the
    // result is low followed by 63 zero bytes; with it, low 1 gives the modulus plus one. The sum
    // has to fit in 64 bytes, since a carry out of the last byte is dropped.
    uint32_t carry = low;
    for (int i = 0; i < 64; ++i) {
        carry += addModulus ? out.modulus[i] : 0;
        out.serverPublic[i] = static_cast<uint8_t>(carry);
        carry >>= 8;
    }
    return out;
}

TEST_F(MsgConnTest, SharedValueZeroGivesAnAllZeroKeyValue) {
    Peers::CMsgServer server;
    for (bool addModulus : {false, true}) {
        // The server value is 0 in the first round and the modulus itself in the second. Both are
        // 0 modulo the modulus, so any power of them is 0 and the shared value does not depend on
        // the client's seed. MsgConnCreateClient takes such parameters as they are; refusing them
        // is done in MsgKeyParamsSet.
        const MsgKeyParams params = WithServerValue(server.GetKeyParams(), addModulus, 0);
        Writes().clear();
        MsgConn* mc = MsgConnCreateClient(nullptr, PROTO_SIDE_TESTS, MsgTest::RecordEncrypt, sizeof(params), &params,
                                          20, CConn::SEED);
        ASSERT_NE(mc, nullptr);
        ASSERT_EQ(Writes().size(), 1u);
        EXPECT_GE(Writes()[0].size(), 2u + 56u);  // the public value still goes out
        // With an all-zero key value the encrypt packet's payload is the key.
        MsgTest::EncryptRecord record;
        // The user data is two words, and the second carries the address of the record that
        // RecordEncrypt fills. Dispatch hands the same pointer on to message handlers, where
        // TextHandler ignores it.
        uintptr_t user[2] = {0, reinterpret_cast<uintptr_t>(&record)};
        // One read holds the 22-byte encrypt packet and, right behind it, a message enciphered
        // from the start of the stream of KEY. If the client arrived at any other key, the message
        // would decipher to something else, so the text "zero" is the proof of the key.
        Bytes wire = {1, 22};
        wire.insert(wire.end(), CConn::KEY, CConn::KEY + 20);
        Bytes message = TextMessage(8, u"zero");
        Crypt::CKeyRc4 toClient;
        Msg::MsgRc4Init(&toClient, 20, CConn::KEY);
        toClient.Process(message.data(), static_cast<uint32_t>(message.size()), message.data());
        wire.insert(wire.end(), message.begin(), message.end());
        // Emptied in each round, or the text left by the first round would satisfy the check of
        // the second.
        s_recv = Received();
        MsgResult result{};
        MsgConnDispatch(&result, mc, wire.data(), static_cast<uint32_t>(wire.size()), user);
        EXPECT_TRUE(result.IsSuccess());
        EXPECT_EQ(s_recv.text, u"zero");
        MsgConnDestroy(mc, false, 0);
    }
}

TEST_F(MsgConnTest, KeyParamsWhoseServerValueAgreesOnNothingAreRefused) {
    Peers::CMsgServer server;
    // A server value of 5 is neither 0 nor 1 modulo the modulus, so these parameters are accepted
    // and can serve as the known stored state before each case.
    const MsgKeyParams good = WithServerValue(server.GetKeyParams(), false, 5);
    struct Case {
        const char* what;
        MsgKeyParams params;
        bool taken;
    };
    MsgKeyParams own;
    memcpy(&own, server.GetKeyParams(), sizeof(own));
    // Clearing the lowest bit makes the modulus even. The parameters are still taken, which shows
    // that the decision rests on the server value and not on the form of the modulus.
    MsgKeyParams evenModulus = good;
    evenModulus.modulus[0] &= 0xFE;
    const Case cases[] = {
        {"zero", WithServerValue(server.GetKeyParams(), false, 0), false},
        {"one", WithServerValue(server.GetKeyParams(), false, 1), false},
        {"the modulus", WithServerValue(server.GetKeyParams(), true, 0), false},
        {"the modulus and one", WithServerValue(server.GetKeyParams(), true, 1), false},
        {"five", good, true},
        {"the peer's own", own, true},
        {"an even modulus", evenModulus, true},
    };
    for (const Case& c : cases) {
        // Stores accepted parameters first, so that zeros found after a refusal were written by
        // the refusal. The log is cleared after this call, so that what it finds belongs to the
        // case itself.
        MsgKeyParamsSet(&good, "msg.keyParams");
        s_log->Clear();
        EXPECT_EQ(MsgKeyParamsSet(&c.params, "msg.keyParams"), c.taken) << c.what;
        uint32_t bytes = 0;
        const MsgKeyParams* stored = MsgKeyParamsGet(&bytes);
        // The size remains 136 after a refusal too. What switches the key agreement off is the
        // stored type 0, which is not MSG_KEY_PARAMS_TYPE.
        EXPECT_EQ(bytes, 136u);
        if (c.taken) {
            EXPECT_EQ(memcmp(stored, &c.params, sizeof(c.params)), 0) << c.what;
            EXPECT_FALSE(s_log->Has("msg.keyParams")) << c.what;
        } else {
            // The connection then goes without key parameters.
            EXPECT_EQ(stored->type, 0u) << c.what;
            EXPECT_TRUE(s_log->Has("msg.keyParams")) << c.what;
        }
    }
    // All-zero parameters have the server value 0 but are accepted: they are the way to ask for no
    // key agreement. Ending on them also leaves no case's parameters behind for the tests that
    // follow.
    const MsgKeyParams none = {};
    EXPECT_TRUE(MsgKeyParamsSet(&none, "msg.keyParams"));
}

TEST_F(MsgConnTest, SeedFromTheEntropyPoolDiffers) {
    Peers::CMsgServer server;
    Bytes packets[2];
    for (Bytes& packet : packets) {
        Writes().clear();
        // With seedBytes 0 the seed pointer may be null, since the key value is drawn from the
        // entropy pool. Two connections with the same parameters must then send different public
        // values.
        MsgConn* mc = MsgConnCreateClient(nullptr, PROTO_SIDE_TESTS, nullptr, 136, server.GetKeyParams(), 0, nullptr);
        ASSERT_NE(mc, nullptr);
        MsgConnDestroy(mc, false, 0);
        ASSERT_EQ(Writes().size(), 1u);
        packet = Writes()[0];
    }
    EXPECT_NE(packets[0], packets[1]);
    // A seed of its own is whole 32-bit words.
    const uint8_t seed[3] = {1, 2, 3};
    // The length check is an assertion and ends the process, unlike a missing channel, which
    // returns null. The dot in the pattern stands for the parenthesis in the asserted expression.
    EXPECT_DEATH(MsgConnCreateClient(nullptr, PROTO_SIDE_TESTS, nullptr, 136, server.GetKeyParams(), 3, seed),
                 "seedBytes % sizeof.dword");
}

TEST_F(MsgConnTest, MalformedRawPacketsAreRefused) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    Bytes encrypt21 = {1, 21};
    // Keeps the two header bytes and fills the rest with 7, so the buffer is as long as its length
    // byte says and the packet is wrong in its length alone.
    encrypt21.resize(21, 7);
    Bytes encrypt23 = {1, 23};
    encrypt23.resize(23, 7);
    Bytes error9 = {2, 9, 1, 0, 2, 0, 3, 0, 4};
    // An encrypt packet has exactly 22 bytes and an error packet at least 10, two of header and
    // eight of status. A length of 0 cannot even cover the header. An unknown type is refused from
    // its single byte, without waiting for a length, and type 0 is one that the client sends but
    // does not accept.
    const Case cases[] = {
        {"encrypt packet of 21", encrypt21},
        {"encrypt packet of 23", encrypt23},
        {"error packet of 9", error9},
        {"length 0", {1, 0, 5, 5}},
        {"type 3", {3, 2}},
        {"type 3, alone", {3}},
        {"a connect packet from the server", {0, 2}},
    };
    for (const Case& c : cases) {
        // The false leaves the handshake to the test, so the connection is still in
        // MSGCONN_MODE_CLIENT_START when the bytes arrive.
        CConn conn(PROTO_SIDE_TESTS, false);
        const MsgResult result = conn.Raw(c.bytes);
        EXPECT_FALSE(result.IsSuccess()) << c.what;
        EXPECT_STREQ(result.error, "Raw dispatch failed") << c.what;
        EXPECT_STREQ(result.function, "MsgConnDispatch") << c.what;
        // The mode does not change on a refusal, so it cannot tell a closed connection from one
        // that still waits for its encrypt packet; the next dispatch or MsgConnIsOpen does.
        EXPECT_EQ(MsgConnGetMode(conn.mc), MSGCONN_MODE_CLIENT_START) << c.what;
        EXPECT_EQ(conn.EncryptCalls().calls, 0) << c.what;
        // A refused handshake closes the connection: a good encrypt packet
        // after it is not taken.
        conn.Encrypt();
        EXPECT_STREQ(conn.EncryptResult().error, "msgConn already closed") << c.what;
        EXPECT_EQ(MsgConnGetMode(conn.mc), MSGCONN_MODE_CLIENT_START) << c.what;
        EXPECT_EQ(conn.EncryptCalls().calls, 0) << c.what;
    }

    // An empty read changes nothing.
    CConn empty(PROTO_SIDE_TESTS, false);
    EXPECT_TRUE(empty.Raw({}).IsSuccess());
    empty.Encrypt();
    EXPECT_TRUE(empty.EncryptResult().IsSuccess());
    EXPECT_EQ(MsgConnGetMode(empty.mc), MSGCONN_MODE_ENCRYPTED);
}

// TCP may cut a packet anywhere: the part waits for the rest.
TEST_F(MsgConnTest, RawPacketsCutAcrossReadsWaitForTheirRest) {
    Bytes encrypt = {1, 22};
    encrypt.insert(encrypt.end(), CConn::KEY, CConn::KEY + 20);
    Bytes message = TextMessage(5, u"after");
    Crypt::CKeyRc4 toClient;
    Msg::MsgRc4Init(&toClient, 20, CConn::KEY);
    toClient.Process(message.data(), static_cast<uint32_t>(message.size()), message.data());
    Bytes wire = encrypt;
    wire.insert(wire.end(), message.begin(), message.end());
    // Each list holds the offsets in wire at which a read ends; what remains goes in as one last
    // read. The wire has 40 bytes, 22 for the encrypt packet and 18 for the message, so {1, 5, 21}
    // makes reads of 1, 4, 16 and 19 bytes. A cut at 23 leaves one byte of the message id behind
    // the handshake.
    const std::vector<std::vector<size_t>> cuts = {{1}, {2}, {21}, {1, 2}, {1, 5, 21}, {22}, {23}};
    for (const std::vector<size_t>& cut : cuts) {
        s_recv = Received();
        CConn conn(PROTO_SIDE_TESTS, false);
        size_t from = 0;
        for (size_t to : cut) {
            const MsgResult part = conn.Raw(Bytes(wire.begin() + from, wire.begin() + to));
            EXPECT_TRUE(part.IsSuccess()) << to;
            from = to;
        }
        // The callback comes with the read that completes the 22 bytes, neither earlier nor as
        // late as the first message. After the cuts at 22 and 23 it has therefore run, after the
        // others it has not.
        EXPECT_EQ(conn.EncryptCalls().calls, cut.back() >= 22 ? 1 : 0) << cut.back();
        const MsgResult rest = conn.Raw(Bytes(wire.begin() + from, wire.end()));
        EXPECT_TRUE(rest.IsSuccess()) << cut.back();
        EXPECT_EQ(MsgConnGetMode(conn.mc), MSGCONN_MODE_ENCRYPTED);
        EXPECT_EQ(conn.EncryptCalls().calls, 1);
        EXPECT_EQ(s_recv.calls, 1) << cut.back();
        EXPECT_EQ(s_recv.text, u"after") << cut.back();
    }

    // An error packet in two reads reports the server's status once whole.
    CConn error(PROTO_SIDE_TESTS, false);
    // Four of the twelve announced bytes, ending after the first status word. The callback must
    // wait although that word is already there, because it receives the four words together.
    EXPECT_TRUE(error.Raw({2, 12, 7, 0}).IsSuccess());
    EXPECT_EQ(error.EncryptCalls().calls, 0);
    EXPECT_STREQ(error.Raw({0x30, 0, 0x58, 0x1B, 1, 0, 0xEE, 0xEE}).error, "Raw dispatch failed");
    ASSERT_EQ(error.EncryptCalls().calls, 1);
    EXPECT_EQ(error.EncryptCalls().status[0], 7u);

    // What is known of a cut packet is checked at once.
    struct Bad {
        Bytes first, second;
    };
    // In each pair the first read is accepted and the second refused. A length of 0 fails when the
    // length byte comes in, the length 23 once its 23 bytes have arrived, and type 0 after its
    // second byte.
    const Bad bad[] = {{{1}, {0, 1}}, {{1, 23}, Bytes(21, 0)}, {{0}, {2}}};
    for (const Bad& b : bad) {
        CConn conn(PROTO_SIDE_TESTS, false);
        EXPECT_TRUE(conn.Raw(b.first).IsSuccess());
        EXPECT_STREQ(conn.Raw(b.second).error, "Raw dispatch failed");
        EXPECT_EQ(MsgConnGetMode(conn.mc), MSGCONN_MODE_CLIENT_START);
        EXPECT_EQ(conn.EncryptCalls().calls, 0);
    }
}

TEST_F(MsgConnTest, ErrorPacketReportsTheServerStatus) {
    CConn conn(PROTO_SIDE_TESTS, false);
    // The status words are little-endian, so 0x58 0x1B is 0x1B58, which is 7000. The two bytes
    // 0xEE after the fourth word belong to the packet's length of 12 but not to the status.
    const MsgResult result = conn.Raw({2, 12, 7, 0, 0x30, 0, 0x58, 0x1B, 1, 0, 0xEE, 0xEE});
    EXPECT_STREQ(result.error, "Raw dispatch failed");
    ASSERT_EQ(conn.EncryptCalls().calls, 1);
    const uint16_t expected[4] = {7, 0x30, 7000, 1};
    EXPECT_EQ(memcmp(conn.EncryptCalls().status, expected, 8), 0);
    EXPECT_EQ(MsgConnGetMode(conn.mc), MSGCONN_MODE_CLIENT_START);

    // The shortest error packet, alone in its buffer: the sanitizer sees a
    // read past its status words.
    CConn shortest(PROTO_SIDE_TESTS, false);
    EXPECT_STREQ(shortest.Raw({2, 10, 9, 0, 8, 0, 7, 0, 6, 0}).error, "Raw dispatch failed");
    ASSERT_EQ(shortest.EncryptCalls().calls, 1);
    const uint16_t expectedShortest[4] = {9, 8, 7, 6};
    EXPECT_EQ(memcmp(shortest.EncryptCalls().status, expectedShortest, 8), 0);
}

TEST_F(MsgConnTest, EncryptPacketStartsBothStreams) {
    CConn conn(PROTO_SIDE_TESTS);
    EXPECT_TRUE(conn.EncryptResult().IsSuccess());
    EXPECT_EQ(MsgConnGetMode(conn.mc), MSGCONN_MODE_ENCRYPTED);
    ASSERT_EQ(conn.EncryptCalls().calls, 1);
    EXPECT_EQ(memcmp(conn.EncryptCalls().status, MSG_ENCRYPT_STATUS_SUCCESS, 8), 0);
    // Each direction runs its own stream from the same start.
    const uintptr_t msg[] = {51, 0x01020304};
    MsgSend(conn.mc, msg, 2);
    EXPECT_EQ(conn.Sent(), (Bytes{51, 0, 4, 3, 2, 1}));
    ASSERT_TRUE(conn.Feed(TextMessage(9, u"hi")).IsSuccess());
    EXPECT_EQ(s_recv.calls, 1);
    EXPECT_EQ(s_recv.text, u"hi");
    // The same message again must decipher to the same bytes, although both ciphers have moved on
    // and a message was received in between. Had the two directions shared a stream, the received
    // bytes would have shifted this one.
    MsgSend(conn.mc, msg, 2);
    EXPECT_EQ(conn.Sent(), (Bytes{51, 0, 4, 3, 2, 1}));
    // A second encrypt packet is just enciphered bytes now: no message of
    // this protocol, so the connection closes.
    conn.Raw({1, 22, 0, 0});
    // A closed connection stays in MSGCONN_MODE_ENCRYPTED, so code that needs to know whether it
    // can still receive has to ask MsgConnIsOpen and not the mode.
    EXPECT_FALSE(MsgConnIsOpen(conn.mc));
    EXPECT_EQ(MsgConnGetMode(conn.mc), MSGCONN_MODE_ENCRYPTED);
}

TEST_F(MsgConnTest, EncryptCallbackFailureFailsTheHandshakeRead) {
    CConn conn(PROTO_SIDE_TESTS, false);
    // Has to be set before Encrypt, which runs the callback. The callback's failure ends the
    // handshake, but its text does not reach the caller: dispatch reports its own "Raw dispatch
    // failed".
    conn.EncryptSetup().failWith = "refused by owner";
    conn.Encrypt();
    EXPECT_STREQ(conn.EncryptResult().error, "Raw dispatch failed");
    EXPECT_EQ(conn.EncryptCalls().calls, 1);
}

TEST_F(MsgConnTest, CipherKeysArePaddedToTwentyBytes) {
    const uint8_t shortKey[5] = {1, 2, 3, 4, 5};
    uint8_t padded[20] = {1, 2, 3, 4, 5};
    Crypt::CKeyRc4 a, b, c;
    // The 5-byte key must act like the same 5 bytes followed by 15 zeros. RC4 by itself repeats a
    // short key instead of padding it, so a key passed straight to SetKey gives another stream.
    Msg::MsgRc4Init(&a, 5, shortKey);
    Msg::MsgRc4Init(&b, 20, padded);
    // The raw key straight into RC4 is not what the connection uses.
    c.SetKey(5, shortKey);
    uint8_t sa[32] = {}, sb[32] = {}, sc[32] = {};
    // Enciphering zero bytes in place yields the key stream itself, so comparing the buffers
    // compares the streams.
    a.Process(sa, 32, sa);
    b.Process(sb, 32, sb);
    c.Process(sc, 32, sc);
    EXPECT_EQ(memcmp(sa, sb, 32), 0);
    EXPECT_NE(memcmp(sa, sc, 32), 0);
    uint8_t longKey[21] = {};
    EXPECT_DEATH(Msg::MsgRc4Init(&a, 21, longKey), "init");
}

TEST_F(MsgConnTest, SendLimitHoldsFlushesBackForTheQueue) {
    TimeSetTestClock(TestClock);
    s_now = 100000;
    {
        // A connection whose message went out at once stays listed until
        // the queue's next flush, or until it leaves the queue.
        MsgQueue* first = MsgQueueCreate(50);
        // An empty one leaves even while its send limit holds.
        CConn idle(PROTO_SIDE_TESTS);
        MsgConnSetQueue(idle.mc, first);
        MsgConnSetSendLimit(idle.mc, 3000, 2);
        const uintptr_t msg[] = {51, 7};
        MsgSend(idle.mc, msg, 2);
        EXPECT_EQ(Writes().size(), 1u);
        // The message has already gone out, yet the connection is listed and a pass is due 50 ms
        // after it joined.
        EXPECT_EQ(MsgQueueGetWait(first), 50);
        s_now += 49;
        EXPECT_EQ(MsgQueueGetWait(first), 1);
        // A flush pass works before it is due as well. The connection has nothing left to send, so
        // it leaves the queue and the wait becomes -1.
        MsgQueueFlush(first);
        EXPECT_EQ(MsgQueueGetWait(first), -1);
        MsgSend(idle.mc, msg, 2);
        EXPECT_EQ(Writes().size(), 2u);
        EXPECT_EQ(MsgQueueGetWait(first), 50);
        // Two flushes have now used up the limit of 2 in 3000 ms. With an empty send buffer that
        // does not matter, and the connection still leaves the queue.
        MsgQueueFlush(first);
        EXPECT_EQ(MsgQueueGetWait(first), -1);
        // The third message exceeds the limit and stays in the send buffer, which is why Writes()
        // still has two entries further down.
        MsgSend(idle.mc, msg, 2);
        EXPECT_EQ(MsgQueueGetWait(first), 50);
        // Taking the queue away unlists the connection even with unsent data, and does not send
        // that data. It has to happen before MsgQueueDestroy, since the connection outlives this
        // queue.
        MsgConnSetQueue(idle.mc, nullptr);
        EXPECT_EQ(MsgQueueGetWait(first), -1);
        EXPECT_EQ(Writes().size(), 2u);
        Writes().clear();
        MsgQueueDestroy(first);
        s_now = 100000;
    }
    MsgQueue* queue = MsgQueueCreate(50);
    {
        CConn conn(PROTO_SIDE_TESTS);
        EXPECT_EQ(MsgQueueGetWait(queue), -1);
        MsgConnSetQueue(conn.mc, queue);
        MsgConnSetSendLimit(conn.mc, 3000, 2);
        const uintptr_t msg[] = {51, 7};
        MsgSend(conn.mc, msg, 2);
        s_now += 10;
        MsgSend(conn.mc, msg, 2);
        s_now += 10;
        MsgSend(conn.mc, msg, 2);
        MsgSend(conn.mc, msg, 2);
        // Two flushes within the period; the next two messages wait together.
        EXPECT_EQ(Writes().size(), 2u);
        // The due time was set when the connection joined at 100000 and is not moved by later
        // messages: 100050 less the present 100020 leaves 30.
        EXPECT_EQ(MsgQueueGetWait(queue), 30);
        s_now += 100;
        // At 100120 the pass is overdue, and the wait is then 0, not negative, so that -1 keeps
        // its meaning of an empty queue.
        EXPECT_EQ(MsgQueueGetWait(queue), 0);
        // Both flushes, of 100000 and 100010, still count, so nothing is sent. The connection
        // stays listed and the next pass is due 50 ms from now.
        MsgQueueFlush(queue);
        EXPECT_EQ(Writes().size(), 2u);
        EXPECT_EQ(MsgQueueGetWait(queue), 50);
        // Once the first flush is a period old, the queue lets them out in one write.
        s_now = 100000 + 3000;
        MsgQueueFlush(queue);
        ASSERT_EQ(Writes().size(), 3u);
        // The two held messages of 6 bytes each leave as one write, which uses up one flush of the
        // limit and not two.
        EXPECT_EQ(Writes()[2].size(), 12u);
        EXPECT_EQ(MsgQueueGetWait(queue), -1);
        const Bytes sent = conn.Sent();
        EXPECT_EQ(sent.size(), 24u);
        // The writes of 6, 6 and 12 bytes make 24 in all, so the fourth message begins at byte 18.
        EXPECT_EQ(sent[18], 51u);
    }
    MsgQueueDestroy(queue);
    TimeSetTestClock(nullptr);
    EXPECT_DEATH(
        {
            CConn conn(PROTO_SIDE_TESTS);
            MsgConnSetSendLimit(conn.mc, 0, 1);
        },
        "periodMs");
}

// A failed message closes the connection; only a failed message 1 of the
// game protocol, or one of another protocol, is still reported as success.
TEST_F(MsgConnTest, FailedMessageClosesTheConnection) {
    // reported tells whether the dispatch result shows the failure. In the other cases the
    // connection is closed while the result says success, so a caller cannot take success to mean
    // that the connection is still open.
    struct Case {
        uint32_t protocolId;
        uint32_t msgId;
        bool reported;
    };
    const Case cases[] = {
        {MSG_PROTOCOL_GAME, 1, false},
        {MSG_PROTOCOL_GAME, 4321, true},
        {PROTO_SIDE_TESTS, 1, false},
        {PROTO_SIDE_TESTS, 4321, false},
    };
    for (const Case& c : cases) {
        CConn conn(c.protocolId);
        Bytes unknown;
        Put16(unknown, c.msgId);
        const MsgResult result = conn.Feed(unknown);
        EXPECT_EQ(result.IsSuccess(), !c.reported) << c.protocolId << " " << c.msgId;
        if (c.reported)
            EXPECT_STREQ(result.error, "ERR_NO_HANDLER");
        EXPECT_FALSE(MsgConnIsOpen(conn.mc)) << c.protocolId << " " << c.msgId;
        // After the close the difference between the cases is gone: the next dispatch fails for
        // each of them, and a message that would otherwise be valid no longer reaches its handler.
        EXPECT_STREQ(conn.Feed(TextMessage(1, u"late")).error, "msgConn already closed");
        EXPECT_EQ(s_recv.calls, 0);
    }
}

TEST_F(MsgConnTest, DestroyLeavesNoReferenceBehind) {
    // Null is accepted and does nothing, even when the other arguments ask for a socket and a
    // player to be released. The loopback fixture's TearDown depends on this when no handshake was
    // run.
    MsgConnDestroy(nullptr, true, 3);
    TimeSetTestClock(TestClock);
    s_now = 300000;
    MsgQueue* queue = MsgQueueCreate(50);
    {
        CConn conn(PROTO_SIDE_TESTS);
        MsgPropSetConn(3, conn.mc);
        MsgConnSetQueue(conn.mc, queue);
        // One flush per period lets the first message out and holds the second, so the connection
        // is destroyed while it is queued and has unsent data.
        MsgConnSetSendLimit(conn.mc, 3000, 1);
        const uintptr_t msg[] = {51, 7};
        MsgSend(conn.mc, msg, 2);
        MsgSend(conn.mc, msg, 2);
        EXPECT_EQ(Writes().size(), 1u);
        EXPECT_EQ(MsgQueueGetWait(queue), 50);
        MsgConnDestroy(conn.mc, false, 3);
        // The connection is already gone; with null here, the end of the helper's scope does not
        // destroy it a second time.
        conn.mc = nullptr;
    }
    // The queue no longer lists it; the sanitizer sees any use of it.
    EXPECT_EQ(MsgQueueGetWait(queue), -1);
    MsgQueueFlush(queue);
    // Destroying does not flush: the held message is dropped, and the later queue pass does not
    // send it either.
    EXPECT_EQ(Writes().size(), 1u);
    ASSERT_GT(MsgPropGet()->msgConns.Count(), 3u);
    // Only the entry of player 3 becomes null; the table keeps its length, so other players'
    // indices stay valid.
    EXPECT_EQ(MsgPropGet()->msgConns.Ptr()[3], nullptr);
    MsgQueueDestroy(queue);
    TimeSetTestClock(nullptr);
}

// Elements go out whole: one that the send buffer's end would cut waits for
// the next segment.
TEST_F(MsgConnTest, WritesFillTheSendBufferInWholeElements) {
    struct Case {
        uint32_t elemBytes;
        size_t first, second;  // segment sizes; 0 for none
    };
    // The buffer of 1460 is first filled with 1457 bytes, which leaves 3 free, and then two
    // elements follow. Two of 1 byte fit, giving 1459. Of two 2-byte elements one fits, and the
    // other opens a second segment. Elements of 4 or 8 bytes do not fit at all, so the first
    // segment stays at 1457 and the second holds 8 or 16.
    const Case cases[] = {{1, 1459, 0}, {2, 1459, 2}, {4, 1457, 8}, {8, 1457, 16}};
    for (const Case& c : cases) {
        CConn conn(PROTO_SIDE_TESTS);
        Bytes expected(MSG_SEND_BUFFER_BYTES - 3);
        for (size_t i = 0; i < expected.size(); ++i)
            expected[i] = static_cast<uint8_t>(i * 7);
        Msg::MsgConnWrite(conn.mc, expected.data(), 1, static_cast<uint32_t>(expected.size()));
        // A buffer that is not full is not sent by MsgConnWrite itself, so the split seen below
        // comes from the second write.
        EXPECT_TRUE(Writes().empty()) << c.elemBytes;
        uint8_t two[16];
        for (uint8_t i = 0; i < sizeof(two); ++i)
            two[i] = static_cast<uint8_t>(0xA0 + i);
        Msg::MsgConnWrite(conn.mc, two, c.elemBytes, 2);
        expected.insert(expected.end(), two, two + 2 * c.elemBytes);
        MsgConnFlush(conn.mc);
        ASSERT_EQ(Writes().size(), c.second ? 2u : 1u) << c.elemBytes;
        EXPECT_EQ(Writes()[0].size(), c.first) << c.elemBytes;
        if (c.second)
            EXPECT_EQ(Writes()[1].size(), c.second) << c.elemBytes;
        // The segments joined must give the bytes in their original order, so that moving an
        // element to the next segment neither loses nor repeats one.
        EXPECT_EQ(conn.Sent(), expected) << c.elemBytes;
    }
}

// Flushes that left the period stop counting, and none counts twice.
TEST_F(MsgConnTest, SendLimitCountsEachFlushOfThePeriodOnce) {
    TimeSetTestClock(TestClock);
    {
        CConn conn(PROTO_SIDE_TESTS);
        MsgConnSetSendLimit(conn.mc, 3000, 3);
        const uintptr_t msg[] = {51, 7};
        struct Step {
            uint32_t at;
            size_t writes;  // after a message sent at that time
        };
        // At 3500 the flush of 0 has left the period; at 5050 that of 2000
        // has, leaving those of 2100 and 3500.
        const Step steps[] = {{0, 1}, {2000, 2}, {2100, 3}, {2900, 3}, {3500, 4}, {3600, 4}, {5050, 5}};
        // No queue is set here, so a held message waits for a later send that the limit lets
        // through: the write at 3500 also carries the message of 2900. At 3600 the flushes of
        // 2000, 2100 and 3500 fill the limit of 3. Were the flush of 0 taken off twice, that send
        // would wrongly go out.
        for (const Step& step : steps) {
            s_now = 200000 + step.at;
            MsgSend(conn.mc, msg, 2);
            EXPECT_EQ(Writes().size(), step.writes) << step.at;
        }
    }
    TimeSetTestClock(nullptr);
}

TEST_F(MsgConnTest, ReceiveChargeHighWaterIsLoggedOutsideInteractiveContexts) {
    TimeSetTestClock(TestClock);
    s_now = 500000;
    {
        CScope quiet(0);
        CConn conn(PROTO_SIDE_TESTS);
        Bytes three;
        for (int i = 0; i < 3; ++i)
            Put16(three, 53);
        ASSERT_TRUE(conn.Feed(three).IsSuccess());
        // The window is measured against the clock and is only looked at when messages arrive, so
        // a further read is needed to end it.
        s_now += 1001;
        Bytes one;
        Put16(one, 53);
        ASSERT_TRUE(conn.Feed(one).IsSuccess());
        EXPECT_EQ(s_recv.calls, 4);
    }
    TimeSetTestClock(nullptr);
    // Three messages in the first window, and the one that found it over.
    EXPECT_TRUE(s_log->Has("recvChargeHighwater 4"));
}

TEST_F(MsgConnTest, ReceiveChargeWindowEndsAfter1001Ms) {
    TimeSetTestClock(TestClock);
    s_now = 700000;
    CConn conn(PROTO_SIDE_TESTS);
    struct Step {
        uint32_t at;
        int messages;
        uint32_t highwater;
    };
    // 1000 ms into a window it still runs; at 1001 it ends with 5 counted,
    // and the next one runs from 1001 to 2002 with 9.
    const Step steps[] = {{0, 3, 0}, {1000, 1, 0}, {1001, 1, 5}, {1500, 7, 5}, {2001, 1, 5}, {2002, 1, 9}};
    // Messages are added before the window is judged, so the one that ends it still belongs to it:
    // 3, 1 and 1 make 5, then 7, 1 and 1 make 9. While a window runs, the stored value stays that
    // of an earlier one, which is why 7 messages at 1500 still show 5.
    for (const Step& step : steps) {
        s_now = 700000 + step.at;
        Bytes read;
        for (int i = 0; i < step.messages; ++i)
            Put16(read, 53);
        ASSERT_TRUE(conn.Feed(read).IsSuccess()) << step.at;
        EXPECT_EQ(conn.mc->recvChargeHighwater, step.highwater) << step.at;
    }
    TimeSetTestClock(nullptr);
}

TEST_F(MsgConnTest, TrafficCountsOnlyInInteractiveContexts) {
    TimeSetTestClock(TestClock);
    const uintptr_t msg[] = {51, 7};
    Bytes bare;
    Put16(bare, 53);
    // Runs the same traffic under the given context flags and returns the receive and send rates.
    // The clock is set to start only after the connection exists, and the second half comes 1024
    // ms later, within the 3584 ms over which the rate is taken.
    auto traffic = [&](uint32_t flags, uint32_t start) {
        CScope scope(flags);
        CConn conn(PROTO_SIDE_TESTS);
        s_now = start;
        MsgSend(conn.mc, msg, 2);
        conn.Feed(bare);
        conn.Raw({});  // an empty read counts nothing
        s_now = start + 1024;
        MsgSend(conn.mc, msg, 2);
        conn.Feed(bare);
        const uint32_t rates[2] = {MsgPerfGetRate(MSG_PERF_RECV), MsgPerfGetRate(MSG_PERF_SENT)};
        return std::vector<uint32_t>(rates, rates + 2);
    };
    // Times of their own, later on every run.
    static uint32_t s_base = 0x40000000u;
    // The counters outlive a test, so each run in the same process starts 0x100000 ms later,
    // beyond the reach of older counts. The second call below starts 0x80000 ms after the first
    // for the same reason, and still ends before the next run's base.
    s_base += 0x100000u;
    // Each read of 2 bytes and each flush of 6 counts 52 more; two of each
    // lie in the window of 3584 ms.
    EXPECT_EQ(traffic(PROP_CONTEXT_INTERACTIVE, s_base),
              (std::vector<uint32_t>{2 * 54 * 1000 / 3584, 2 * 58 * 1000 / 3584}));
    // The expected rates above are bytes per second in whole numbers: 108000 / 3584 is 30 received
    // and 116000 / 3584 is 32 sent. Without the interactive flag the same traffic leaves both at
    // 0.
    EXPECT_EQ(traffic(0, s_base + 0x80000u), (std::vector<uint32_t>{0, 0}));
    TimeSetTestClock(nullptr);
}

TEST_F(MsgConnTest, ReceivedTrafficCountsEncipheredBytesOnly) {
    TimeSetTestClock(TestClock);
    static uint32_t s_base = 0x60000000u;
    s_base += 0x100000u;
    s_now = s_base;
    {
        // The handshake's raw bytes count nothing; the enciphered message
        // after them in the same read counts.
        CScope scope(PROP_CONTEXT_INTERACTIVE);
        CConn conn(PROTO_SIDE_TESTS, false);
        Bytes read = {1, 22};
        read.insert(read.end(), CConn::KEY, CConn::KEY + 20);
        Bytes bare;
        Put16(bare, 53);
        Crypt::CKeyRc4 cipher;
        Msg::MsgRc4Init(&cipher, 20, CConn::KEY);
        cipher.Process(bare.data(), 2, bare.data());
        read.insert(read.end(), bare.begin(), bare.end());
        ASSERT_TRUE(conn.Raw(read).IsSuccess());
        EXPECT_EQ(s_recv.calls, 1);
        // A single read of 2 enciphered bytes counts 54, so the rate is 54000 / 3584, which is 15.
        // Had the 22 handshake bytes been counted too, it would be 21.
        EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECV), 54u * 1000u / 3584u);
    }
    // Moves about 65 seconds on, so the counts of the first block no longer lie in the measured
    // window.
    s_now += 0x10000u;
    CScope scope(PROP_CONTEXT_INTERACTIVE);
    CConn conn(PROTO_SIDE_TESTS);
    Bytes unknown;
    Put16(unknown, 999);
    // The unknown message is reported as success because this is not the game protocol; that it
    // closed the connection shows in the next check.
    EXPECT_TRUE(conn.Feed(unknown).IsSuccess());
    ASSERT_FALSE(MsgConnIsOpen(conn.mc));
    Bytes late;
    Put16(late, 53);
    Put16(late, 53);
    EXPECT_STREQ(conn.Feed(late).error, "msgConn already closed");
    // A closed connection still counts what reaches it: 2 and 4 bytes,
    // each read with 52 more.
    EXPECT_EQ(MsgPerfGetRate(MSG_PERF_RECV), (54u + 56u) * 1000u / 3584u);
    TimeSetTestClock(nullptr);
}

//============================================================================
// Loopback against the fake server
//============================================================================

struct ClientSide {
    // Guards the fields below, which ClientNotify writes while the test's thread waits on changed.
    std::mutex lock;
    std::condition_variable changed;
    IoSocket* socket = nullptr;
    bool connected = false;
    bool failed = false;
    bool disconnected = false;
    Bytes received;
};

// The connect events find the side through the value given to IoSocketConnect. The connected event
// then stores it in the socket's user word, and later events take it from there, so they depend on
// that event having come first.
int32_t ClientNotify(IoSocket* socket, uint32_t event, IoSocketEventInfo* info, void** userWord) {
    ClientSide* side = nullptr;
    if (event == IO_SOCKET_EVENT_CONNECTED || event == IO_SOCKET_EVENT_CONNECT_FAILED)
        side = static_cast<ClientSide*>(info->connect.userValue);
    else
        side = static_cast<ClientSide*>(*userWord);
    std::lock_guard<std::mutex> hold(side->lock);
    switch (event) {
        case IO_SOCKET_EVENT_CONNECTED:
            *userWord = side;
            side->socket = socket;
            side->connected = true;
            break;
        case IO_SOCKET_EVENT_CONNECT_FAILED:
            side->failed = true;
            break;
        case IO_SOCKET_EVENT_DISCONNECTED:
            side->disconnected = true;
            break;
        case IO_SOCKET_EVENT_READ:
            side->received.insert(side->received.end(), info->read.data, info->read.data + info->read.bytes);
            info->read.consumed = info->read.bytes;
            break;
        default:
            break;
    }
    side->changed.notify_all();
    return 1;
}

// Waits until the side holds at least bytes received bytes and takes them.
bool TakeReceived(ClientSide& side, size_t bytes, Bytes* out) {
    // Hands over the whole of what has arrived, which can be more than was asked for. When too
    // little arrives within 5 seconds or before a disconnect, it returns false and leaves both the
    // side and out unchanged.
    std::unique_lock<std::mutex> hold(side.lock);
    // A disconnect also ends the wait, so the size is tested a second time. Bytes that arrived
    // before the disconnect are still handed over if there are enough of them.
    if (!side.changed.wait_for(hold, 5s, [&] { return side.received.size() >= bytes || side.disconnected; }) ||
        side.received.size() < bytes)
        return false;
    *out = side.received;
    side.received.clear();
    return true;
}

class MsgConnLoopbackTest : public MsgConnTest {
protected:
    void SetUp() override {
        MsgConnTest::SetUp();
        ASSERT_TRUE(m_server.IsListening());
        NetAddress address;
        ASSERT_TRUE(AddressParse(&address, u"127.0.0.1", m_server.GetPort()));
        const uint8_t header = 1;  // short connection header: type 1
        IoSocketConnectionId id = 0;
        IoSocketConnect(&id, &address, ClientNotify, &m_side, &header, 1, nullptr, 0, 0, 0, 0);
        // The server has to accept before the client's side is checked: the header byte sent with
        // the connection must arrive as type 1. The wait also wakes on a failed connect, so that
        // this ends the test at once and not after 5 seconds.
        ASSERT_TRUE(m_server.Accept(1, 5000));
        std::unique_lock<std::mutex> hold(m_side.lock);
        ASSERT_TRUE(m_side.changed.wait_for(hold, 5s, [&] { return m_side.connected || m_side.failed; }));
        ASSERT_TRUE(m_side.connected);
    }
    void TearDown() override {
        // The false keeps the socket, which is still needed to see the disconnect. Closing the
        // server brings that event about, and the socket is destroyed only after it has come, so
        // that no notification can touch m_side once the fixture is gone.
        MsgConnDestroy(m_mc, false, 0);
        m_server.Close();
        {
            std::unique_lock<std::mutex> hold(m_side.lock);
            EXPECT_TRUE(m_side.changed.wait_for(hold, 5s, [&] { return m_side.disconnected; }));
        }
        IoSocketDestroy(m_side.socket);
    }

    // Creates the connection and runs the handshake; the server's first
    // message follows the encrypt packet in the same write, or the server
    // writes the first `cut` bytes alone.
    void Handshake(const Bytes& firstMessage, size_t cut = 0) {
        m_mc = MsgConnCreateClient(m_side.socket, MSG_PROTOCOL_GAME, MsgTest::RecordEncrypt,
                                   Peers::CMsgServer::KEY_PARAMS_BYTES, m_server.GetKeyParams(), 0, nullptr);
        ASSERT_NE(m_mc, nullptr);
        // Must come before the encrypt packet is made, since the server's half of the agreement
        // needs the client's public value.
        ASSERT_TRUE(m_server.ReadConnect(5000));
        const Bytes& pub = m_server.GetClientPublic();
        EXPECT_EQ(pub.size() % 4, 0u);
        EXPECT_LE(pub.size(), 64u);
        EXPECT_GE(pub.size(), 56u);
        Bytes write = m_server.MakeEncryptPacket();
        const Bytes enciphered = m_server.Encipher(firstMessage);
        write.insert(write.end(), enciphered.begin(), enciphered.end());
        MsgResult result{};
        // cut has to be less than the 22 bytes of the encrypt packet, because the mode is expected
        // to be unchanged after the first part. That part is dispatched before the rest is sent,
        // which keeps the network from joining the two.
        if (cut) {
            ASSERT_TRUE(m_server.Send(Bytes(write.begin(), write.begin() + static_cast<long>(cut))));
            Bytes part;
            ASSERT_TRUE(TakeReceived(m_side, cut, &part));
            MsgConnDispatch(&result, m_mc, part.data(), static_cast<uint32_t>(part.size()), m_user);
            ASSERT_TRUE(result.IsSuccess()) << result.error;
            EXPECT_EQ(MsgConnGetMode(m_mc), MSGCONN_MODE_CLIENT_START);
            write.erase(write.begin(), write.begin() + static_cast<long>(cut));
        }
        ASSERT_TRUE(m_server.Send(write));
        Bytes received;
        ASSERT_TRUE(TakeReceived(m_side, write.size(), &received));
        MsgConnDispatch(&result, m_mc, received.data(), static_cast<uint32_t>(received.size()), m_user);
        ASSERT_TRUE(result.IsSuccess()) << (result.error ? result.error : "");
        EXPECT_EQ(MsgConnGetMode(m_mc), MSGCONN_MODE_ENCRYPTED);
        EXPECT_EQ(m_encrypt.calls, 1);
        // The agreed secret does not outlive the handshake.
        const uint8_t zero[MSG_KEY_VALUE_BYTES] = {};
        EXPECT_EQ(memcmp(m_mc->keyValue, zero, sizeof(zero)), 0);
    }

    MsgResult Dispatch(const Bytes& plain, size_t split = 0) {
        // Enciphers the message once and cuts the result, because the cipher stream moves on with
        // each call. When the first part already fails, the remainder is never sent and the
        // failure is returned.
        const Bytes wire = m_server.Encipher(plain);
        MsgResult result{};
        if (split) {
            EXPECT_TRUE(m_server.Send(Bytes(wire.begin(), wire.begin() + static_cast<long>(split))));
            Bytes part;
            EXPECT_TRUE(TakeReceived(m_side, split, &part));
            MsgConnDispatch(&result, m_mc, part.data(), static_cast<uint32_t>(part.size()), m_user);
            if (!result.IsSuccess())
                return result;
            EXPECT_TRUE(m_server.Send(Bytes(wire.begin() + static_cast<long>(split), wire.end())));
        } else {
            EXPECT_TRUE(m_server.Send(wire));
        }
        Bytes rest;
        EXPECT_TRUE(TakeReceived(m_side, wire.size() - split, &rest));
        MsgConnDispatch(&result, m_mc, rest.data(), static_cast<uint32_t>(rest.size()), m_user);
        return result;
    }

    Peers::CMsgServer m_server;
    ClientSide m_side;
    MsgConn* m_mc = nullptr;
    MsgTest::EncryptRecord m_encrypt;
    uintptr_t m_user[2] = {0, reinterpret_cast<uintptr_t>(&m_encrypt)};
};

TEST_F(MsgConnLoopbackTest, HandshakeAndMessagesBothWays) {
    Handshake(TextMessage(0xABCD, u"welcome"));
    // The message that came with the encrypt packet was handled in the same dispatch.
    ASSERT_EQ(s_recv.calls, 1);
    EXPECT_EQ(s_recv.value, 0xABCDu);
    EXPECT_EQ(s_recv.text, u"welcome");
    EXPECT_EQ(memcmp(m_encrypt.status, MSG_ENCRYPT_STATUS_SUCCESS, 8), 0);

    // A message split after its first byte is dispatched on the next read.
    const MsgResult split = Dispatch(TextMessage(2, u"split"), 1);
    ASSERT_TRUE(split.IsSuccess());
    EXPECT_EQ(s_recv.calls, 2);
    EXPECT_EQ(s_recv.text, u"split");

    // The client's messages reach the server on its own stream.
    const uintptr_t msg[] = {51, 0x11223344};
    MsgSend(m_mc, msg, 2);
    Bytes plain;
    ASSERT_TRUE(m_server.ReadPlain(6, 5000, &plain));
    EXPECT_EQ(plain, (Bytes{51, 0, 0x44, 0x33, 0x22, 0x11}));

    // A large message leaves in segments of the send buffer and arrives whole.
    Writes().clear();
    Bytes payload(2996);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 13 + 1);
    // The raw form of message 52 for MsgSendRaw: the 16-bit id, the 16-bit byte count, then an
    // 8-byte pointer to the payload, 12 bytes together. The pointer sits at offset 4, where it
    // need not be aligned, so it is put in with memcpy. The payload has to stay alive until the
    // call is over.
    uint8_t big[12];
    const uint16_t head[2] = {52, 2996};
    const uint8_t* data = payload.data();
    memcpy(big, head, 4);
    memcpy(big + 4, &data, 8);
    MsgSendRaw(m_mc, sizeof(big), big);
    // The id and the count take 4 bytes and the payload 2996. These 3000 bytes fill two buffers of
    // 1460 and leave 80, which go out without a call to MsgConnFlush.
    ASSERT_EQ(Writes().size(), 3u);
    EXPECT_EQ(Writes()[0].size(), 1460u);
    EXPECT_EQ(Writes()[1].size(), 1460u);
    EXPECT_EQ(Writes()[2].size(), 80u);
    ASSERT_TRUE(m_server.ReadPlain(3000, 5000, &plain));
    EXPECT_EQ(Bytes(plain.begin() + 4, plain.end()), payload);
    EXPECT_EQ(plain[0], 52u);

    // An id without a schema ends the connection's dispatch.
    Bytes unknown;
    Put16(unknown, 4321);
    const MsgResult noHandler = Dispatch(unknown);
    EXPECT_STREQ(noHandler.error, "ERR_NO_HANDLER");
    // The result carries the id that failed, which lets the caller tell which message had no
    // schema.
    EXPECT_EQ(noHandler.msgId, 4321);
}

TEST_F(MsgConnLoopbackTest, EncryptPacketCutByTheNetwork) {
    // Nine bytes are the two header bytes and the first seven of the key, so the connection has to
    // keep part of the key between two reads.
    Handshake(TextMessage(3, u"late"), 9);
    ASSERT_EQ(s_recv.calls, 1);
    EXPECT_EQ(s_recv.text, u"late");
}

TEST_F(MsgConnLoopbackTest, TextCountAtTheMaximumIsRefused) {
    Handshake(TextMessage(1, u"1234567"));
    EXPECT_EQ(s_recv.text, u"1234567");
    Bytes over;
    Put16(over, 50);
    Put32(over, 1);
    // The count equals the maximum in RECV_TEXT, while the 7 units of the first message are just
    // below it. The units themselves follow in full, so the refusal is due to the count and not to
    // a message that is too short.
    Put16(over, 8);
    for (int i = 0; i < 8; ++i)
        Put16(over, 'x');
    const MsgResult result = Dispatch(over);
    EXPECT_STREQ(result.error, "BAD_COUNT");
    // Still the one call from the handshake's message: a refused message does not reach its
    // handler, not even with the fields that were valid.
    EXPECT_EQ(s_recv.calls, 1);
}

}  // namespace
