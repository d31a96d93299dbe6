/*
 * Checks how message schemas are measured, registered and looked up, and how the per-context
 * MsgProp keeps connections and scratch memory. Schemas come in two forms: form A is an array of
 * MsgFieldDef records ending in MP_END, form B an array of 32-bit commands whose first entry is
 * the message id. The size tests call the measuring functions directly, while the registration
 * tests go through a channel, which outlives a single test and so is filled once per process.
 * Schema errors are fatal assertions, so they are tested with EXPECT_DEATH, which runs the
 * statement in a child process and leaves the parent's channels unchanged.
 */
#include "Services/Msg/MsgSchema.h"

#include "Core/Common/PropContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The field's size is count shifted left by sizeLog2: CMD(11, 2, 8) stands for 8 units of 4 bytes,
// 32 bytes. The hex literals in the tables below are commands with sizeLog2 0, the type in the low
// digit and the count from bit 8 up, so 0x404 is type 4 with count 4.
constexpr uint32_t CMD(uint32_t type, uint32_t sizeLog2, uint32_t count) {
    return MSG_FIELD_CMD(type, sizeLog2, count);
}

// Protocols of their own, so that no other test's channel is touched.
constexpr uint32_t PROTO_SIZES = 40;
// Bit 7 is set on purpose: it selects the larger send field limit, which the per-direction test
// below relies on.
constexpr uint32_t PROTO_WIDE = 0x80 | 41;

// Each expected size starts with 4 bytes for the id. Integers of 1, 2 and 4 bytes take a 4-byte
// slot, but inline bytes are not padded, so {7, 0x305} is 4 + 3 = 7. Variable data has a 4-byte
// count before it and reserves its maximum: 4 + 4 + 32 = 40.
TEST(MsgSchema, FormBStructureSizes) {
    struct Case {
        const char* what;
        std::vector<uint32_t> cmds;
        uint32_t bytes;
    };
    // A struct field reserves a 4-byte count and one item more than its maximum. For {7, 0x30C,
    // 0x404} that is 4 + 4 + (3 + 1) * 4 = 24. In the two-field case the commands after type 12
    // make up the item, 4 + 3 = 7 bytes, and the sum holds three of them for a maximum of 2.
    const Case cases[] = {
        {"only the id", {7}, 4},
        {"4-byte integer", {7, 0x404}, 8},
        {"2-byte integer in a 4-byte slot", {7, 0x204}, 8},
        {"1-byte integer in a 4-byte slot", {7, 0x104}, 8},
        {"8-byte integer", {7, 0x804}, 12},
        {"dwords", {7, 0x000, 0x001, 0x002, 0x003}, 4 + 4 + 4 + 8 + 12},
        {"three bytes inline", {7, 0x305}, 7},
        {"count of at most 32 bytes, then the data", {7, 0x200B, 0x6}, 40},
        {"count of at most 8 words, then the data", {7, CMD(11, 2, 8), 0xA}, 4 + 4 + 32},
        {"text of 16 characters", {7, CMD(7, 1, 16)}, 4 + 32},
        {"struct of at most 3 one-integer items", {7, 0x30C, 0x404}, 24},
        {"struct of two-field items", {7, 0x404, CMD(12, 0, 2), 0x204, 0x305}, 4 + 4 + 4 + 7 + 2 * 7},
        {"B variants as their plain types", {7, 0x208, 0x309, 0x400B, 0xA}, 4 + 4 + 3 + 4 + 64},
    };
    for (const Case& c : cases) {
        // 512 is the field limit passed in, the smaller of the two that MsgMaxFieldBytes gives.
        EXPECT_EQ(MsgCmdsStructBytes(c.cmds.data(), static_cast<uint32_t>(c.cmds.size()), 512), c.bytes) << c.what;
    }
}

// The third argument is true for sending. With 0 as the second argument, sending gets 512 and
// receiving 4096; with 1 the two are swapped. Bit 7 of the protocol id raises the send limit to
// 4096, whatever the other bits: 0x183 has it set, 0x100 does not.
TEST(MsgSchema, FieldLimitsBySideAndProtocol) {
    EXPECT_EQ(MsgMaxFieldBytes(0, 0, true), 512u);
    EXPECT_EQ(MsgMaxFieldBytes(0, 0, false), 4096u);
    EXPECT_EQ(MsgMaxFieldBytes(3, 0, true), 512u);
    EXPECT_EQ(MsgMaxFieldBytes(0x80, 0, true), 4096u);
    EXPECT_EQ(MsgMaxFieldBytes(0x183, 0, true), 4096u);
    EXPECT_EQ(MsgMaxFieldBytes(0x100, 0, true), 512u);
    EXPECT_EQ(MsgMaxFieldBytes(0, 1, true), 4096u);
    EXPECT_EQ(MsgMaxFieldBytes(0, 1, false), 512u);
}

// The messages are regular expressions matched against the text of the failed assertion, hence the
// escaped brackets. They make sure that a case dies at the intended check and not at an earlier
// one.
TEST(MsgSchemaDeathTest, FormBSchemaErrorsAreFatal) {
    struct Case {
        std::vector<uint32_t> cmds;
        const char* message;
    };
    // Several values are chosen to pass one check and fail the next. An integer of 6 bytes is
    // within the limit of 8 but is not exactly 8; 258 characters is even, so it passes the parity
    // check that stops 15, then exceeds 512 / 2 = 256. A type 11 count must be followed directly
    // by its data: ending there, another field or a second count all trip the same assertion. 129
    // units of 4 bytes make 516, just over 512.
    const Case cases[] = {
        {{7, CMD(5, 0, 513)}, "cmdBytes && \\(cmdBytes <= maxFieldBytes\\)"},
        {{7, CMD(5, 0, 0)}, "cmdBytes && \\(cmdBytes <= maxFieldBytes\\)"},
        {{7, CMD(4, 0, 9)}, "cmdBytes <= sizeof\\(qword\\)"},
        {{7, CMD(4, 0, 6)}, "cmdBytes == sizeof\\(qword\\)"},
        {{7, CMD(11, 0, 4)}, "!lastFieldMaxVarBytes"},
        {{7, CMD(11, 0, 4), 0x404}, "!lastFieldMaxVarBytes"},
        {{7, CMD(11, 0, 4), CMD(11, 0, 4)}, "!lastFieldMaxVarBytes"},
        {{7, CMD(11, 2, 129)}, "currFieldMaxVarBytes && \\(currFieldMaxVarBytes <= maxFieldBytes\\)"},
        {{7, 0x6}, "lastFieldMaxVarBytes && \\(lastFieldMaxVarBytes <= maxFieldBytes\\)"},
        {{7, CMD(7, 1, 15)}, "strChars & \\(sizeof\\(dword\\) / sizeof\\(wchar\\) - 1\\)"},
        {{7, CMD(7, 1, 258)}, "strChars && \\(strChars <= maxFieldBytes / sizeof\\(wchar\\)\\)"},
        {{7, CMD(7, 0, 16)}, "MSG_FIELD_INDEX_GET\\(cmds\\[i\\]\\)\\) == sizeof\\(wchar\\)"},
        {{7, CMD(12, 0, 129), 0x404}, "structMaxCount && \\(structMaxCount <= MSG_FIELD_MAX_STRUCT_COUNT\\)"},
        {{7, CMD(12, 0, 2), 0x404, CMD(12, 0, 2), 0x404}, "!structCmdStartBytes"},
        {{7, CMD(12, 0, 2)}, "structItemBytes"},
        {{7, 13}, "No valid case for switch variable 'cmds\\[i\\]'"},
    };
    for (const Case& c : cases) {
        EXPECT_DEATH(MsgCmdsStructBytes(c.cmds.data(), static_cast<uint32_t>(c.cmds.size()), 512), c.message)
            << c.message;
    }
    // The array pointer and the count are checked too: a null array with count 1, then a valid
    // array with count 0.
    EXPECT_DEATH(MsgCmdsStructBytes(nullptr, 1, 512), "cmds");
    const uint32_t id = 7;
    EXPECT_DEATH(MsgCmdsStructBytes(&id, 0, 512), "count");
}

// Form A has two sizes per schema: defSize for the structure in memory and maxSize for the largest
// wire form. Both are written into the records themselves, which is why the arrays are not const.
TEST(MsgSchema, FormASizes) {
    MsgFieldDef item[] = {
        {MP_WORD, u"", 0, nullptr, 0, 0},
        {MP_STRING, u"", 4, nullptr, 0, 0},
        {MP_END, u"", 0, nullptr, 0, 0},
    };
    // The three array fields share one item schema through the fourth member. Only the outer
    // schema is passed to MsgSchemaPrepare, so the item sizes checked below also show that it
    // prepares referenced schemas.
    MsgFieldDef schema[] = {
        {MP_MSGID, u"", 9, nullptr, 0, 0},
        {MP_DWORD, u"", 0, nullptr, 0, 0},
        {MP_STRING, u"", 10, nullptr, 0, 0},
        {MP_CSTRING, u"", 6, nullptr, 0, 0},
        {MP_BUFFER_FIXED, u"", 3, nullptr, 0, 0},
        {MP_BUFFER_VAR_SMALL, u"", 8, nullptr, 0, 0},
        {MP_BUFFER_VAR_LARGE, u"", 300, nullptr, 0, 0},
        {MP_ARRAY_FIXED, u"", 2, item, 0, 0},
        {MP_ARRAY_VAR_SMALL, u"", 3, item, 0, 0},
        {MP_ARRAY_VAR_LARGE, u"", 5, item, 0, 0},
        {MP_ADDRESS, u"", 0, nullptr, 0, 0},
        {MP_END, u"", 0, nullptr, 0, 0},
    };
    MsgSchemaPrepare(schema);
    // Pointers take 8 structure bytes; counts stay 1 or 2 bytes before them.
    EXPECT_EQ(item[0].defSize, 2u + 8u);
    // The wire bound for a text is two bytes a character plus 4: 2 + (2 * 4 + 4) = 14.
    EXPECT_EQ(item[0].maxSize, 2u + (2u * 4u + 4u));
    // In order: id 2, dword 4, three pointers of 8, a pointer with a 1-byte count 9, one with a
    // 2-byte count 10, the arrays likewise 8, 9 and 10, and the address 28, 104 in all.
    EXPECT_EQ(schema[0].defSize, 2u + 4 + 8 + 8 + 8 + 9 + 10 + 8 + 9 + 10 + 28);
    const uint32_t itemMax = item[0].maxSize;
    // Fixed fields add 4 to their data, small variable ones 5 and large ones 6, the difference
    // being the width of the count. With itemMax 14 the arrays take 32, 47 and 76, and the whole
    // schema 549.
    EXPECT_EQ(schema[0].maxSize, 2u + 4 + (2 * 10 + 4) + (6 + 4) + (3 + 4) + (8 + 5) + (300 + 6) + (itemMax * 2 + 4) +
                                     (itemMax * 3 + 5) + (itemMax * 5 + 6) + 28);
    // A variable field keeps its own largest size; an array field its item's structure size.
    EXPECT_EQ(schema[5].maxSize, 13u);
    // Index 9 is MP_ARRAY_VAR_LARGE; its defSize is the stride of one item, 10, and not the 10
    // bytes of pointer and count that the field itself takes in the outer structure.
    EXPECT_EQ(schema[9].defSize, item[0].defSize);
}

TEST(MsgSchema, FormAWireBoundCoversWideTexts) {
    // Two bytes a character: a text of 100 characters takes 200 wire bytes.
    MsgFieldDef schema[] = {
        {MP_MSGID, u"", 1, nullptr, 0, 0},
        {MP_STRING, u"", 100, nullptr, 0, 0},
        {MP_END, u"", 0, nullptr, 0, 0},
    };
    MsgSchemaPrepare(schema);
    EXPECT_GE(schema[0].maxSize, 2u + 200u);
}

// The first two schemas fail while being prepared, the others during registration. Protocol 42 is
// registered only inside death tests, so no channel for it appears in the parent process.
TEST(MsgSchemaDeathTest, FormASchemaErrorsAreFatal) {
    MsgFieldDef zeroParam[] = {
        {MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_BUFFER_VAR_SMALL, u"", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
    EXPECT_DEATH(MsgSchemaPrepare(zeroParam), "def->param > 0");
    MsgFieldDef noItems[] = {
        {MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_ARRAY_FIXED, u"", 2, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
    EXPECT_DEATH(MsgSchemaPrepare(noItems), "def->refTypeDef");

    MsgFieldDef noId[] = {{MP_DWORD, u"", 0, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
    MsgFieldDef* sendNoId[] = {noId};
    EXPECT_DEATH(MsgChannelRegister(42, 0, 1, sendNoId, 0, nullptr), "curr->defArray\\[0\\].fieldType == MP_MSGID");

    // 2 for the id plus 8189 + 4 for the buffer gives 8195 bytes, more than a message may take.
    MsgFieldDef huge[] = {
        {MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_BUFFER_FIXED, u"", 8189, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
    MsgFieldDef* sendHuge[] = {huge};
    EXPECT_DEATH(MsgChannelRegister(42, 0, 1, sendHuge, 0, nullptr), "maxSize <= MSG_MAX_BUFFER_SIZE");

    MsgFieldDef fine[] = {{MP_MSGID, u"", 1, nullptr, 0, 0}, {MP_END, u"", 0, nullptr, 0, 0}};
    const MsgRecvDef noHandler[] = {{fine, nullptr}};
    EXPECT_DEATH(MsgChannelRegister(42, 0, 0, nullptr, 1, noHandler), "ptr->dispatch");
}

// The tests use the two handlers only by address, to see that a table entry keeps the function
// registered for it. The two schema forms have different handler signatures, so each needs its
// own.
int32_t CmdHandler(const void*, void*) {
    return 1;
}
int32_t DefHandler(uintptr_t, void*) {
    return 1;
}

TEST(MsgSchema, RegistrationFillsTablesByMessageId) {
    // These arrays are static because the channel lives on after the test and keeps pointing at
    // registered schemas, as the GetSend(3) check shows.
    static const uint32_t send5[] = {5, 0x404};
    static const uint32_t recv2[] = {2, 0x200B, 0x6};
    static const uint32_t recv9[] = {9, 0x30C, 0x404};
    static const MsgCmdSendDef sends[] = {{send5, 2}};
    static const MsgCmdRecvDef recvs[] = {{recv2, 3, CmdHandler}, {recv9, 3, CmdHandler}};
    // Registration is once per process, also when the tests repeat.
    static bool s_registered = false;
    const bool registering = !s_registered;
    s_registered = true;
    if (registering)
        MsgChannelRegisterCmds(PROTO_SIZES, 0, sends, 1, recvs, 2);

    static MsgFieldDef sendA[] = {{MP_MSGID, u"", 3, nullptr, 0, 0}, {MP_DWORD, u"", 0, nullptr, 0, 0},
                                  {MP_END, u"", 0, nullptr, 0, 0}};
    static MsgFieldDef recvA[] = {{MP_MSGID, u"", 4, nullptr, 0, 0}, {MP_BUFFER_VAR_LARGE, u"", 60, nullptr, 0, 0},
                                  {MP_END, u"", 0, nullptr, 0, 0}};
    static MsgFieldDef* sendsA[] = {sendA};
    static const MsgRecvDef recvsA[] = {{recvA, DefHandler}};
    if (registering)
        MsgChannelRegister(PROTO_SIZES, 0, 1, sendsA, 1, recvsA);

    uint32_t maxRecv = 0;
    Msg::IMsgChannel* channel = MsgChannelFind(PROTO_SIZES, 0, &maxRecv);
    ASSERT_NE(channel, nullptr);
    // Form A receive 2 + 60 + 6 against form B receive sizes 40 and 24.
    EXPECT_EQ(maxRecv, 68u);
    // One reference belongs to the registry and one to this lookup, so each successful
    // MsgChannelFind needs a matching MsgChannelRelease.
    EXPECT_EQ(channel->GetRefCount(), 2u);

    ASSERT_NE(channel->GetCmdSend(5), nullptr);
    EXPECT_EQ(channel->GetCmdSend(5)->structBytes, 8u);
    EXPECT_EQ(channel->GetCmdRecv(2)->structBytes, 40u);
    EXPECT_EQ(channel->GetCmdRecv(9)->structBytes, 24u);
    EXPECT_EQ(channel->GetCmdRecv(9)->dispatch, &CmdHandler);
    EXPECT_EQ(channel->GetSend(3), sendA);
    // Registration prepares the schema as well: 2 for the id and 4 for the dword.
    EXPECT_EQ(sendA[0].defSize, 6u);
    ASSERT_NE(channel->GetRecv(4), nullptr);
    EXPECT_EQ(channel->GetRecv(4)->dispatch, &DefHandler);
    // Empty slots and ids past the tables.
    EXPECT_EQ(channel->GetCmdSend(4), nullptr);
    // The largest send id is 5, so the table has 6 entries: 4 is an empty slot inside it and 6 is
    // the first id past its end.
    EXPECT_EQ(channel->GetCmdSend(6), nullptr);
    // Id 5 is added to the receive table at the end of this test, so the slot is empty on the
    // first pass only.
    if (registering) {
        EXPECT_EQ(channel->GetCmdRecv(5), nullptr);
    }
    EXPECT_EQ(channel->GetCmdRecv(60000), nullptr);
    EXPECT_EQ(channel->GetSend(0), nullptr);
    EXPECT_EQ(channel->GetRecv(3), nullptr);
    EXPECT_EQ(channel->GetRecv(5), nullptr);
    EXPECT_EQ(MsgChannelFind(PROTO_SIZES, 1, nullptr), nullptr);

    // Registration while a connection holds the channel is a programming error.
    EXPECT_DEATH(MsgChannelRegisterCmds(PROTO_SIZES, 0, nullptr, 0, nullptr, 0), "channel->GetRefCount\\(\\) == 1");
    // The reference must be gone before the duplicate checks below, or they would die on the
    // reference count instead of on the occupied slot.
    MsgChannelRelease(channel);
    EXPECT_EQ(channel->GetRefCount(), 1u);

    // A second schema for an id already in the same table.
    static const MsgCmdSendDef again[] = {{send5, 2}};
    EXPECT_DEATH(MsgChannelRegisterCmds(PROTO_SIZES, 0, again, 1, nullptr, 0), "!dst->count");
    static const MsgCmdRecvDef againRecv[] = {{recv9, 3, CmdHandler}};
    EXPECT_DEATH(MsgChannelRegisterCmds(PROTO_SIZES, 0, nullptr, 0, againRecv, 1), "!dst->count");
    EXPECT_DEATH(MsgChannelRegister(PROTO_SIZES, 0, 1, sendsA, 0, nullptr), "!target->defArray");
    EXPECT_DEATH(MsgChannelRegister(PROTO_SIZES, 0, 0, nullptr, 1, recvsA), "!target->defArray");
    // The same id in the other table is another message.
    static const uint32_t recv5[] = {5};
    static const MsgCmdRecvDef recv5Def[] = {{recv5, 1, CmdHandler}};
    if (registering)
        MsgChannelRegisterCmds(PROTO_SIZES, 0, nullptr, 0, recv5Def, 1);
    channel = MsgChannelFind(PROTO_SIZES, 0, nullptr);
    ASSERT_NE(channel, nullptr);
    EXPECT_NE(channel->GetCmdRecv(5), nullptr);
    EXPECT_NE(channel->GetCmdSend(5), nullptr);
    // Brings the count back to 1; otherwise a repeated pass would find more than the 2 references
    // it expects above.
    MsgChannelRelease(channel);
}

// The channel's largest receive size comes from whole receive schemas only:
// not from a send schema, nor from the record behind a schema's id.
TEST(MsgSchema, LargestReceiveSizeCountsWholeReceiveSchemas) {
    static MsgFieldDef recvA[] = {{MP_MSGID, u"", 1, nullptr, 0, 0},
                                  {MP_DWORD, u"", 0, nullptr, 0, 0},
                                  {MP_BUFFER_FIXED, u"", 100, nullptr, 0, 0},
                                  {MP_END, u"", 0, nullptr, 0, 0}};
    static MsgFieldDef sendA[] = {{MP_MSGID, u"", 2, nullptr, 0, 0},
                                  {MP_BUFFER_FIXED, u"", 500, nullptr, 0, 0},
                                  {MP_END, u"", 0, nullptr, 0, 0}};
    static MsgFieldDef* sendsA[] = {sendA};
    // The sizes are set apart so that a wrong source shows: the form A receive schema needs 110
    // bytes, the send schema 506 and the form B receive schema 40. The smaller form B schema is
    // registered last and must not lower the maximum.
    static const MsgRecvDef recvsA[] = {{recvA, DefHandler}};
    static const uint32_t recvB[] = {6, 0x200B, 0x6};
    static const MsgCmdRecvDef recvsB[] = {{recvB, 3, CmdHandler}};
    static bool s_registered = false;
    if (!s_registered) {
        s_registered = true;
        MsgChannelRegister(45, 0, 1, sendsA, 1, recvsA);
        MsgChannelRegisterCmds(45, 0, nullptr, 0, recvsB, 1);
    }
    uint32_t maxRecv = 0;
    Msg::IMsgChannel* channel = MsgChannelFind(45, 0, &maxRecv);
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(maxRecv, 2u + 4u + (100u + 4u));
    // Each table is as long as its largest id + 1: the next id has no entry.
    EXPECT_NE(channel->GetCmdRecv(6), nullptr);
    EXPECT_EQ(channel->GetCmdRecv(7), nullptr);
    EXPECT_NE(channel->GetRecv(1), nullptr);
    EXPECT_EQ(channel->GetRecv(2), nullptr);
    EXPECT_EQ(channel->GetSend(3), nullptr);
    MsgChannelRelease(channel);
}

// The same 513-byte field is fatal as a send schema and accepted as a receive schema, since the
// limits for protocol 43 are 512 and 4096.
TEST(MsgSchema, ClientSendFieldLimitIsPerDirection) {
    static const uint32_t big[] = {1, CMD(5, 0, 513)};
    static const MsgCmdSendDef sends[] = {{big, 2}};
    static const MsgCmdRecvDef recvs[] = {{big, 2, CmdHandler}};
    EXPECT_DEATH(MsgChannelRegisterCmds(43, 0, sends, 1, nullptr, 0), "cmdBytes && \\(cmdBytes <= maxFieldBytes\\)");
    static bool s_registered = false;
    const bool registering = !s_registered;
    s_registered = true;
    if (registering)
        MsgChannelRegisterCmds(43, 0, nullptr, 0, recvs, 1);
    // Bit 7 of the protocol id lifts the send limit to 4096.
    static const uint32_t wide[] = {1, CMD(5, 0, 4096)};
    // Id 2 is not registered on this channel, so the field size is what fails here and not a
    // duplicate id.
    static const uint32_t tooWide[] = {2, CMD(5, 0, 4097)};
    static const MsgCmdSendDef wideSends[] = {{wide, 2}};
    static const MsgCmdSendDef tooWideSends[] = {{tooWide, 2}};
    if (registering)
        MsgChannelRegisterCmds(PROTO_WIDE, 0, wideSends, 1, nullptr, 0);
    EXPECT_DEATH(MsgChannelRegisterCmds(PROTO_WIDE, 0, tooWideSends, 1, nullptr, 0),
                 "cmdBytes && \\(cmdBytes <= maxFieldBytes\\)");
    // The structure limit holds whatever the field limit.
    static const uint32_t over[] = {3, CMD(5, 0, 4096), CMD(5, 0, 4096)};
    static const MsgCmdRecvDef overRecv[] = {{over, 3, CmdHandler}};
    EXPECT_DEATH(MsgChannelRegisterCmds(44, 0, nullptr, 0, overRecv, 1), "bytes <= MSG_MAX_BUFFER_SIZE");
}

//============================================================================
// MsgProp
//============================================================================

class MsgPropTest : public testing::Test {
protected:
    void SetUp() override {
        m_context = PropContextCreate(PROP_CONTEXT_INTERACTIVE);
        PropContextSet(m_context);
    }
    // The context is taken out of use before it is destroyed, so the current context never points
    // at freed memory.
    void TearDown() override {
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    PropContext* m_context = nullptr;
};

TEST_F(MsgPropTest, ContextHoldsOneProperty) {
    MsgProp* prop = MsgPropGet();
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop, m_context->slot[PROP_SLOT_MSG]);
    EXPECT_EQ(MsgPropGet(), prop);
}

TEST_F(MsgPropTest, ConnectionSlots) {
    // Made-up addresses: the slots are only stored and compared, so a change that reads through
    // the pointer would crash here.
    MsgConn* a = reinterpret_cast<MsgConn*>(0x1000);
    MsgConn* b = reinterpret_cast<MsgConn*>(0x2000);
    // MsgPropGetConn returns the connection in slot 0 and asserts while that slot is empty.
    // Filling or clearing slot 3 does not change its result.
    EXPECT_DEATH(MsgPropGetConn(), "prop->msgConns\\[0\\]");
    MsgPropSetConn(0, a);
    MsgPropSetConn(3, b);
    EXPECT_EQ(MsgPropGetConn(), a);
    // The caller must name the connection that the slot holds; slot 3 holds b, so passing a is
    // fatal.
    EXPECT_DEATH(MsgPropRemoveConn(3, a), "prop->msgConns\\[playerId\\] == msgConn");
    MsgPropRemoveConn(3, b);
    EXPECT_EQ(MsgPropGet()->msgConns[3], nullptr);
    EXPECT_EQ(MsgPropGetConn(), a);
}

TEST_F(MsgPropTest, ScratchBlocksAreReusedAfterRecycling) {
    MsgProp* prop = MsgPropGet();
    uint8_t* first = static_cast<uint8_t*>(MsgScratchAlloc(prop, 3));
    uint8_t* second = static_cast<uint8_t*>(MsgScratchAlloc(prop, 10));
    // Sizes are rounded up to 8: the 3-byte request uses 8 bytes, so the next one starts at first
    // + 8.
    EXPECT_EQ(second, first + 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 8, 0u);
    // A request larger than a block gets a block of its own size.
    uint8_t* large = static_cast<uint8_t*>(MsgScratchAlloc(prop, 10000));
    memset(large, 0xAB, 10000);
    // Too large for the rest of the current block: a new block.
    uint8_t* next = static_cast<uint8_t*>(MsgScratchAlloc(prop, 4096));
    memset(next, 0xCD, 4096);
    MsgScratchRecycle(prop);
    // The free blocks come back; the first one large enough is taken.
    uint8_t* again = static_cast<uint8_t*>(MsgScratchAlloc(prop, 5000));
    EXPECT_EQ(again, large);
    uint8_t* small = static_cast<uint8_t*>(MsgScratchAlloc(prop, 8));
    // 5000 is a multiple of 8, so there is no padding and the next request follows directly in the
    // same reused block.
    EXPECT_EQ(small, large + 5000);
    // Unlike recycling, this leaves neither a current block nor a free list.
    MsgScratchFreeAll(prop);
    EXPECT_EQ(prop->blockCurr, nullptr);
    EXPECT_EQ(prop->freeBlocks, nullptr);
}

}  // namespace
