/*
 * Checks that each of the six server messages, given as raw bytes, turns into the right calls on
 * the map's modules. Most tests put a recording implementation of ITargets under a CContext and
 * compare the text lines it collects, so both the decoded values and the order of calls are
 * tested. Messages go in either directly through Dispatch or through a test connection, which
 * finds the module in the thread's prop slot. Tests that change that slot or the thread's prop
 * context put the old one back before they end, as the state is shared with other tests.
 */
#include "Game/Environment/EnCliContext.h"

#include "Core/Common/PropContext.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgTestConn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace EnvironmentClient;

namespace {

// Writes each call as one line of text, so a whole sequence compares as a vector of strings.
// std::to_string gives floats six decimals, so 1.5 reads "1.500000", and a bool reads 0 or 1.
class CRecordingTargets final : public ITargets {
public:
    void CueAudioRegion(uint64_t id, uint64_t token, float seconds) override {
        calls.push_back("cue " + std::to_string(id) + " " + std::to_string(token) + " " + std::to_string(seconds));
    }
    void EnableAudioRegion(uint64_t id, bool enable) override {
        calls.push_back("enable " + std::to_string(id) + " " + std::to_string(enable));
    }
    void ShowDecal(uint64_t id, bool show) override {
        calls.push_back("decal " + std::to_string(id) + " " + std::to_string(show));
    }
    void SetLightColor(uint64_t id, const uint8_t c[3], uint32_t set) override {
        calls.push_back("colour " + std::to_string(id) + " " + std::to_string(c[0]) + "," + std::to_string(c[1]) +
                        "," + std::to_string(c[2]) + " set " + std::to_string(set));
    }
    void SetLightIntensity(uint64_t id, float intensity, uint32_t set) override {
        calls.push_back("intensity " + std::to_string(id) + " " + std::to_string(intensity) + " set " +
                        std::to_string(set));
    }
    void BlendEnvironment(uint64_t id, float seconds, float weight) override {
        calls.push_back("blend " + std::to_string(id) + " " + std::to_string(seconds) + " " + std::to_string(weight));
    }
    std::vector<std::string> calls;
};

// A message: the id, then the fields packed as given.
struct Message {
    explicit Message(uint16_t id) { Put(id); }
    template <typename T>
    Message& Put(T value) {
        const size_t at = bytes.size();
        // Grows by exactly the field's size, so no padding comes between fields: an id, a uint32_t
        // and a uint8_t make 7 bytes. Copying with memcpy keeps the host's byte order and needs no
        // alignment.
        bytes.resize(at + sizeof(T));
        memcpy(bytes.data() + at, &value, sizeof(T));
        return *this;
    }
    std::vector<uint8_t> bytes;
};

TEST(EnCliContext, MessagesReachTheirMapModules) {
    CRecordingTargets targets;
    CContext context(&targets);
    const auto send = [&](const Message& m) { return context.Dispatch(m.bytes.data(), m.bytes.size()); };

    EXPECT_TRUE(send(Message(0x246).Put<uint32_t>(7).Put<uint64_t>(99).Put<float>(1.5f)));
    // The 32-bit id must widen without its sign, to 4294967295, and any enable byte other than 0,
    // here 2, counts as true.
    EXPECT_TRUE(send(Message(0x247).Put<uint32_t>(0xFFFFFFFF).Put<uint8_t>(2)));
    // 0x113: disabled cues nothing whatever the token; enabled without a
    // token only enables.
    EXPECT_TRUE(send(Message(0x113).Put<uint64_t>(1ull << 40).Put<uint64_t>(5).Put<uint32_t>(2500).Put<uint8_t>(0)));
    EXPECT_TRUE(send(Message(0x113).Put<uint64_t>(3).Put<uint64_t>(0).Put<uint32_t>(2500).Put<uint8_t>(1)));
    EXPECT_TRUE(send(Message(0x113).Put<uint64_t>(3).Put<uint64_t>(8).Put<uint32_t>(2500).Put<uint8_t>(1)));
    EXPECT_TRUE(send(Message(0x114).Put<uint64_t>(12).Put<uint8_t>(1)));
    // Colour word: blue, green, red, flags. Flags 0 change nothing; 3
    // sets both in set 1; bit 2 picks set 0.
    EXPECT_TRUE(send(Message(0x115).Put<uint64_t>(4).Put<float>(0.5f).Put<uint8_t>(10).Put<uint8_t>(20).Put<uint8_t>(30).Put<uint8_t>(0)));
    EXPECT_TRUE(send(Message(0x115).Put<uint64_t>(4).Put<float>(0.5f).Put<uint8_t>(10).Put<uint8_t>(20).Put<uint8_t>(30).Put<uint8_t>(3)));
    // Flags 6 are intensity (2) and value set 0 (4) without colour (1), so one intensity call in
    // set 0 is expected and no colour call.
    EXPECT_TRUE(send(Message(0x115).Put<uint64_t>(4).Put<float>(2.0f).Put<uint8_t>(0).Put<uint8_t>(0).Put<uint8_t>(0).Put<uint8_t>(6)));
    // Whole seconds of the ms; the weight over 255.
    EXPECT_TRUE(send(Message(0x116).Put<uint64_t>(77).Put<uint32_t>(2999).Put<uint8_t>(255)));
    // 51 / 255 is 0.2, while the 2999 ms above drop to 2 whole seconds. The 2500 ms of message
    // 0x113 keep their fraction and cue with 2.5.
    EXPECT_TRUE(send(Message(0x116).Put<uint64_t>(77).Put<uint32_t>(0).Put<uint8_t>(51)));

    const std::vector<std::string> expected = {
        "cue 7 99 1.500000",
        "enable 4294967295 1",
        "enable 1099511627776 0",
        "enable 3 1",
        "enable 3 1",
        "cue 3 8 2.500000",
        "decal 12 1",
        "colour 4 30,20,10 set 1",
        "intensity 4 0.500000 set 1",
        "intensity 4 2.000000 set 0",
        "blend 77 2.000000 1.000000",
        "blend 77 0.000000 0.200000",
    };
    EXPECT_EQ(targets.calls, expected);
}

// Short or unknown messages from the server are refused and reach nothing.
TEST(EnCliContext, ShortAndUnknownMessagesAreRefused) {
    CRecordingTargets targets;
    CContext context(&targets);
    // Each size is the id plus its packed fields, the least that is accepted: 0x246 takes 2 + 4 +
    // 8 + 4 = 18 bytes.
    const std::vector<std::pair<uint16_t, size_t>> cases = {
        {0x246, 18}, {0x247, 7}, {0x113, 23}, {0x114, 11}, {0x115, 18}, {0x116, 15}};
    for (const auto& [id, size] : cases) {
        // Filling with 1 makes every flag, token and enable byte nonzero, so 0x113 both enables
        // and cues. That gives seven calls from six messages.
        std::vector<uint8_t> bytes(size, 1);
        memcpy(bytes.data(), &id, 2);
        EXPECT_FALSE(context.Dispatch(bytes.data(), size - 1)) << std::hex << id;
        EXPECT_TRUE(context.Dispatch(bytes.data(), size)) << std::hex << id;
    }
    EXPECT_EQ(targets.calls.size(), 7u);  // 0x115 with flags 1 sets only the colour
    // Little-endian 0x248, the id just after 0x247 and none of the six. The next two calls are too
    // short to hold even an id.
    const uint8_t unknown[4] = {0x48, 0x02, 0, 0};
    EXPECT_FALSE(context.Dispatch(unknown, sizeof(unknown)));
    EXPECT_FALSE(context.Dispatch(unknown, 1));
    EXPECT_FALSE(context.Dispatch(nullptr, 0));
    EXPECT_EQ(targets.calls.size(), 7u);
}

// Without a map the map-backed targets do nothing.
TEST(EnCliContext, WithoutAMapNothingHappens) {
    CContext context;
    const Message m = Message(0x247).Put<uint32_t>(1).Put<uint8_t>(1);
    EXPECT_TRUE(context.Dispatch(m.bytes.data(), m.bytes.size()));
}

// The six messages as the server sends them on an enciphered game
// connection reach the module in the thread's slot through their schemas.
TEST(EnCliContext, ServerMessagesOnTheConnectionReachTheSlotsModule) {
    MsgTest::CScope scope;
    CRecordingTargets targets;
    CContext context(&targets);
    // A reference into the thread's slot array, so assigning to it swaps the module the message
    // handlers find.
    void*& slot = PropContextGet()->slot[PROP_SLOT_ENVIRONMENT_CLIENT];
    void* const made = slot;
    // The slot is a void* that stands for an IContext*, so the pointer is converted to that base
    // before its type is lost.
    slot = static_cast<IContext*>(&context);
    EnCliRegisterMsgs();
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    ASSERT_NE(nullptr, conn.mc);

    std::vector<uint8_t> wire;
    const auto put = [&](std::initializer_list<uint8_t> bytes) { wire.insert(wire.end(), bytes); };
    put({0x46, 0x02, 7, 0, 0, 0, 0x63, 0, 0, 0, 0, 0, 0, 0x01, 0x00, 0x00, 0xC0, 0x3F});  // token 2^56 + 99, 1.5 s
    put({0x47, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 2});
    // The id's sixth byte is 1, which gives 2^40 + 3 = 1099511627779; an id cut to 32 bits would
    // show up as 3.
    put({0x13, 0x01, 3, 0, 0, 0, 0, 1, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0xC4, 0x09, 0, 0, 1});  // 2500 ms
    put({0x14, 0x01, 12, 0, 0, 0, 0, 0, 0, 0x80, 0});
    put({0x15, 0x01, 4, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x3F, 10, 20, 30, 3});  // 0.5, blue 10, red 30
    put({0x16, 0x01, 77, 0, 0, 0, 0, 0, 0, 0, 0xB7, 0x0B, 0, 0, 51});                   // 2999 ms
    // The last message arrives in two pieces and is handled once whole.
    const std::vector<uint8_t> first(wire.begin(), wire.end() - 5);
    // The first piece ends after ten of the blend message's fifteen bytes, before its milliseconds
    // and weight, so only the seven calls of the five whole messages may have been made.
    EXPECT_TRUE(conn.Feed(first).IsSuccess());
    EXPECT_EQ(7u, targets.calls.size());
    EXPECT_TRUE(conn.Feed(std::vector<uint8_t>(wire.end() - 5, wire.end())).IsSuccess());
    EXPECT_TRUE(MsgConnIsOpen(conn.mc));

    const std::vector<std::string> expected = {
        "cue 7 72057594037928035 1.500000",
        "enable 4294967295 1",
        "enable 1099511627779 1",
        "cue 1099511627779 8 2.500000",
        "decal 9223372036854775820 0",
        "colour 4 30,20,10 set 1",
        "intensity 4 0.500000 set 1",
        "blend 77 2.000000 0.200000",
    };
    EXPECT_EQ(targets.calls, expected);
    // The module is a local of this test, so the slot must not keep pointing at it.
    slot = made;
}

// A thread whose slot is empty drops the messages; the connection stays up.
TEST(EnCliContext, AnEmptySlotDropsTheMessage) {
    MsgTest::CScope scope;
    void*& slot = PropContextGet()->slot[PROP_SLOT_ENVIRONMENT_CLIENT];
    void* const made = slot;
    slot = nullptr;
    EnCliRegisterMsgs();
    {
        MsgTest::CConn conn(MSG_PROTOCOL_GAME);
        ASSERT_NE(nullptr, conn.mc);
        EXPECT_TRUE(conn.Feed({0x47, 0x02, 1, 0, 0, 0, 1}).IsSuccess());
        EXPECT_TRUE(MsgConnIsOpen(conn.mc));
    }
    slot = made;
}

// The slot's create function makes a module over the map's modules.
TEST(EnCliContext, TheSlotHoldsTheModule) {
    void* made = EnCliContextCreate();
    ASSERT_NE(nullptr, made);
    // A prop context of the test's own with every other slot null, made current for the thread in
    // place of the real one.
    PropContext prop{};
    prop.slot[PROP_SLOT_ENVIRONMENT_CLIENT] = made;
    PropContext* previous = PropContextGet();
    PropContextSet(&prop);
    CContext* context = EnvironmentClientContext();
    EXPECT_EQ(static_cast<IContext*>(context), made);
    const Message m = Message(0x114).Put<uint64_t>(1).Put<uint8_t>(1);
    EXPECT_TRUE(context->Dispatch(m.bytes.data(), m.bytes.size()));
    // The thread's own context returns before the module is destroyed, so the current slot never
    // holds a dead pointer.
    PropContextSet(previous);
    EnCliContextDestroy(made);
}

}  // namespace
