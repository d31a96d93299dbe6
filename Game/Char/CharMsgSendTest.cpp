/*
 * Checks the character module's messages by the bytes and sizes they have on the wire. The send
 * tests call the CharSend functions with a test host in place; the host collects the packed
 * messages in host.sent, and SentBy hands back the one a call produced. Arguments a caller must
 * not pass show up as assertion deaths, an over-long text as a logged refusal that returns false.
 * The receive tests feed hand-built bytes through a test connection into a recording combat
 * context, and hold the receive table against a fixed index of server ids.
 */
#include "Game/Char/CharMsgSend.h"

#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CombatBuffContext.h"
#include "Game/Char/CombatMsgs.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace CharClient;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the expected bytes of a run of 32-bit fields, low byte first: Hex({5, 77}) is 05 00 00 00
// 4D 00 00 00. It adds no id and no count, so the tests put those in front themselves.
Bytes Hex(std::initializer_list<uint32_t> words) {
    Bytes out;
    for (uint32_t w : words)
        MsgTest::Put32(out, w);
    return out;
}

class CharMsgSendTest : public ::testing::Test {
protected:
    CharTest::CHost host;

    // The one message the call sent, as the wire carries it.
    Bytes SentBy(const std::function<bool()>& send) {
        // Clearing first makes the count below speak for this call alone; otherwise a second
        // SentBy in one test would also count the earlier message.
        host.sent.clear();
        EXPECT_TRUE(send());
        EXPECT_EQ(1u, host.sent.size());
        // EXPECT_EQ records a failure and runs on, so nothing sent has to be handled here: back()
        // on an empty vector is undefined.
        return host.sent.empty() ? Bytes{} : host.sent.back();
    }
};

// The module's three tables sit on the game channel once, under their ids;
// a second registration changes nothing.
TEST_F(CharMsgSendTest, TablesRegisterOnTheGameChannelOnce) {
    CharRegisterMsgs();
    CharRegisterMsgs();
    CombatBuff::CombatRegisterMsgs();
    CombatBuff::CombatRegisterMsgs();
    Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, nullptr);
    ASSERT_NE(nullptr, channel);
    uint32_t sendCount = 0;
    MsgFieldDef* const* send = CharGetMsgSendTable(&sendCount);
    EXPECT_EQ(67u, sendCount);
    for (uint32_t i = 0; i < sendCount; ++i) {
        // The first schema entry of a message is its id field, and param holds the id. GetSend
        // must return the very same array pointer, which shows that this table is the one
        // installed under the id.
        const uint32_t id = send[i][0].param;
        EXPECT_EQ(send[i], channel->GetSend(id)) << std::hex << id;
        // Strict order also rules out a duplicate. Gaps are fine: 0x12 to 0xA7 spans 150 ids for
        // 67 entries.
        if (i) {
            EXPECT_LT(send[i - 1][0].param, id) << "ids in ascending order";
        }
    }
    EXPECT_EQ(0x12u, send[0][0].param);
    EXPECT_EQ(0xA7u, send[sendCount - 1][0].param);
    uint32_t recvCount = 0;
    const MsgRecvDef* combat = CombatBuff::CombatGetMsgRecvTable(&recvCount);
    ASSERT_EQ(3u, recvCount);
    for (uint32_t i = 0; i < recvCount; ++i) {
        const MsgRecvDef* on = channel->GetRecv(0x101 + i);
        ASSERT_NE(nullptr, on);
        EXPECT_EQ(combat[i].defArray, on->defArray);
        EXPECT_EQ(combat[i].dispatch, on->dispatch);
    }
    // Decoded sizes, the 2-byte id first: 0x101 has two 32-bit fields (10 bytes), 0x102 has five
    // and two single bytes (24), 0x103 has three (14). The ASSERT for 3 rows is what lets these
    // lines index the table directly.
    EXPECT_EQ(2u + 8, MsgSchemaPrepare(combat[0].defArray)->defSize);
    EXPECT_EQ(2u + 20 + 2, MsgSchemaPrepare(combat[1].defArray)->defSize);
    EXPECT_EQ(2u + 12, MsgSchemaPrepare(combat[2].defArray)->defSize);
    MsgChannelRelease(channel);
}

// Every send operation fills a record of its schema's decoded size (the
// host packs nothing otherwise) and puts the wire size of its fields out.
TEST_F(CharMsgSendTest, EverySendOperationPacksByItsSchema) {
    const uint32_t dyes[4] = {1, 2, 3, 4};
    const uint32_t items[4] = {5, 6, 7, 8};
    const float position[4] = {1, 2, 3, 4};
    const CharPing ping[1] = {{1, 2}};
    const CharStrokePoint points[2] = {{1, 2}, {3, 4}};
    const uint8_t prefs[5] = {1, 2, 3, 4, 5};
    struct Case {
        uint16_t id;
        uint32_t wireBytes;
        std::function<bool()> send;
    };
    // Sizes include the 2-byte id, so a message without fields is 2. A fixed array travels without
    // a count: the dyes of 0x1D take 2 + 4 * 4 + 4 = 22. A variable one carries it: the stroke of
    // 0x31 takes 2 for the id, 1 for the stroke id, 1 for the count, 2 * 8 for the points and 4
    // for the last value, 24 in all. The calls are stored as functions so that they run inside
    // SentBy, after host.sent is cleared.
    const Case cases[] = {
        {0x12, 6, [] { return CharSendDepositCoins(10); }},
        {0x13, 6, [] { return CharSendWithdrawCoins(10); }},
        {0x14, 11, [] { return CharSendCollectionDeposit(1, 2, 3, 4); }},
        {0x15, 10, [] { return CharSendCollectionWithdraw(1, 2, 3, 4, 5); }},
        {0x17, 2, [] { return CharSendCraftStop(); }},
        {0x18, 10, [] { return CharSendCraftStart(3, 1); }},
        {0x19, 2, [] { return CharSendAliveRequest(); }},
        {0x1A, 3, [] { return CharSendBossChoice(7); }},
        {0x1B, 6, [] { return CharSendAccountValue(200); }},
        {0x1C, 2, [] { return CharSendAccountRequest(); }},
        {0x1D, 22, [&] { return CharSendDyeArmor(dyes, 4, 9); }},
        {0x1E, 10, [] { return CharSendDiscardItem(1, 1); }},
        {0x1F, 9, [] { return CharSendMoveItem(1, 2, 3, 4); }},
        {0x20, 10, [] { return CharSendSwapBags(1, 2); }},
        {0x21, 3, [] { return CharSendSetActiveOutfit(1); }},
        {0x22, 10, [] { return CharSendEquipBag(1, 2); }},
        {0x23, 6, [] { return CharSendSoulbind(1); }},
        {0x24, 18, [] { return CharSendTransmute(1, 2, 3, 4); }},
        {0x25, 10, [] { return CharSendUnequipBag(1, 159); }},
        {0x26, 10, [] { return CharSendApplyUpgrade(1, 2); }},
        {0x27, 6, [] { return CharSendUseItem(1); }},
        {0x28, 10, [] { return CharSendSalvage(1, 2); }},
        {0x29, 3, [] { return CharSendPetSwap(1); }},
        {0x2A, 7, [] { return CharSendPetTargetCommand(2, 0); }},
        {0x2B, 2, [] { return CharSendPetCommand(); }},
        {0x2C, 2, [] { return CharSendTraitReset(); }},
        {0x2D, 6, [] { return CharSendSelectTitle(0); }},
        {0x2E, 3, [] { return CharSendPetMode(3); }},
        {0x2F, 2 + 1 + 2 * 3 + 2, [] { return CharSendPetRename(1, u"Rex"); }},
        {0x30, 2 + 1 + 8 + 4, [&] { return CharSendMapPings(ping, 1, 5); }},
        {0x31, 2 + 1 + 1 + 16 + 4, [&] { return CharSendMapStroke(3, points, 2, 5); }},
        {0x32, 7, [] { return CharSendMiniDeckActivate(9, 14); }},
        {0x33, 12, [] { return CharSendMiniDeckEquip(8, 1, 9, 4); }},
        {0x34, 13, [] { return CharSendMiniDeckMove(9, 6, 0, 1, 2); }},
        {0x35, 9, [] { return CharSendMiniDeckUnequip(9, 1, 2, 3); }},
        {0x36, 2, [] { return CharSendAcknowledgeServerNotice(); }},
        {0x37, 10, [] { return CharSendEquipItem(1, 2); }},
        {0x38, 10, [] { return CharSendUnequipItem(1, 2); }},
        {0x39, 6, [] { return CharSendCallTarget(4); }},
        {0x3A, 6, [] { return CharSendCloseRewards(1); }},
        {0x3B, 26, [&] { return CharSendMapChangeRequest(1, position, 0.5f); }},
        {0x3C, 6, [] { return CharSendChooseReward(0); }},
        {0x3D, 6, [] { return CharSendPointOfInterest(11); }},
        {0x3E, 2, [] { return CharSendDefeatedRequest(); }},
        {0x3F, 7, [] { return CharSendSlotSkill(1, 16); }},
        {0x40, 6, [] { return CharSendSelectSkillbarSlot(-1); }},
        {0x41, 6, [] { return CharSendTargetAgent(0); }},
        {0x42, 15, [] { return CharSendSurveySubmit(1, 2, 3, 4); }},
        {0x43, 2 + 4 + 1 + 1 + 2, [] { return CharSendSurveyAnswer(1, 2, 3, u""); }},
        {0x44, 2, [] { return CharSendTaskRequest(); }},
        {0x45, 2, [] { return CharSendClientReady(); }},
        {0x46, 7, [] { return CharSendSelectMajorTrait(1, 2); }},
        {0x47, 6, [] { return CharSendRequestTrait(1); }},
        {0x79, 22, [&] { return CharSendForgeCombine(1, items, 4); }},
        {0x8F, 3, [] { return CharSendClearWaypoint(3); }},
        {0x90, 11, [] { return CharSendSetWaypoint(1.0f, 2.0f, 0); }},
        {0x92, 11, [] { return CharSendBuyItem(1, 2, 3); }},
        {0x93, 2 + 2 + 5, [&] { return CharSendPrefData(prefs, 5); }},
        {0x96, 3, [] { return CharSendGuestCompletion(1); }},
        {0x9A, 4, [] { return CharSendTraitPair(1, 2); }},
        {0x9B, 6, [] { return CharSendPurchaseSkill(1); }},
        {0x9C, 2, [] { return CharSendSkillbarTargetReset(); }},
        {0xA2, 11, [] { return CharSendDepositFromMiniDeck(1, 2, 3, 4); }},
        {0xA3, 11, [] { return CharSendWithdrawToMiniDeck(1, 2, 3, 4); }},
        {0xA4, 2, [] { return CharSendPlayerCommand(); }},
        {0xA5, 7, [] { return CharSendCompanionInSlot(3, 9); }},
        {0xA7, 4, [] { return CharSendSetEquipSlotHidden(5, 1); }},
    };
    // The table test above expects 67 send entries as well. A new send message changes both
    // numbers and needs a case here.
    EXPECT_EQ(67u, std::size(cases));
    for (const Case& c : cases) {
        const Bytes wire = SentBy(c.send);
        // ASSERT, not EXPECT, because the next line reads wire[0] and wire[1] and a failed send
        // gives an empty vector. The id has its low byte first: 0xA7 arrives as A7 00.
        ASSERT_EQ(c.wireBytes, wire.size()) << std::hex << c.id;
        EXPECT_EQ(c.id, wire[0] | (wire[1] << 8));
    }
}

TEST_F(CharMsgSendTest, SmallMessagesCarryExactlyTheirFields) {
    const uint32_t dyes[4] = {0, 7, 0, 9};
    Bytes expected = {0x1D, 0};
    const Bytes words = Hex({0, 7, 0, 9, 42});
    expected.insert(expected.end(), words.begin(), words.end());
    EXPECT_EQ(expected, SentBy([&] { return CharSendDyeArmor(dyes, 4, 42); }));
    // No pings: a zero count and no elements.
    EXPECT_EQ((Bytes{0x30, 0, 0, 5, 0, 0, 0}), SentBy([] { return CharSendMapPings(nullptr, 0, 5); }));
    // A 31-unit name fills text[32] with its terminator.
    const std::u16string name(31, u'a');
    // 31 units and the terminator are the 32 the field holds: 2 for the id, 1 for the slot and 2 *
    // 32 make 67 bytes. The text starts right after the slot byte and ends in a zero unit.
    const Bytes rename = SentBy([&] { return CharSendPetRename(1, name.c_str()); });
    ASSERT_EQ(67u, rename.size());
    EXPECT_EQ((Bytes{0x2F, 0, 1, 'a', 0}), Bytes(rename.begin(), rename.begin() + 5));
    EXPECT_EQ((Bytes{0, 0}), Bytes(rename.end() - 2, rename.end()));
    // An empty survey answer is one zero unit.
    EXPECT_EQ((Bytes{0x43, 0, 1, 0, 0, 0, 2, 3, 0, 0}), SentBy([] { return CharSendSurveyAnswer(1, 2, 3, nullptr); }));
}

// A text longer than its field is refused and logged, never cut.
TEST_F(CharMsgSendTest, TextsBeyondTheirFieldAreRefused) {
    TestSupport::CLogLines log;
    // The terminator counts against the field: 32 letters need 33 places, one too many, while the
    // 31-letter name in the test above still fits.
    const std::u16string name(32, u'a');
    EXPECT_FALSE(CharSendPetRename(1, name.c_str()));
    // This field holds 255 units with the terminator, so 255 letters are one too many. substr(1)
    // below drops one letter, and the 254 left fit: 2 + 4 + 2 + 2 * 255 = 518 bytes.
    const std::u16string answer(255, u'b');
    EXPECT_FALSE(CharSendSurveyAnswer(1, 0, 0, answer.c_str()));
    EXPECT_TRUE(host.sent.empty());
    EXPECT_EQ(2u, log.Count("CharClient: message", LOG_ERROR));
    EXPECT_TRUE(CharSendSurveyAnswer(1, 0, 0, answer.substr(1).c_str()));
    ASSERT_EQ(1u, host.sent.size());
    EXPECT_EQ(2u + 4 + 2 + 2 * 255, host.sent[0].size());
}

TEST_F(CharMsgSendTest, CallerObligationsAreAssertions) {
    // EXPECT_DEATH runs the call in a child process and matches the pattern against its stderr.
    // The patterns are the text of the assertions, so rewording a condition in the send code
    // breaks its line here.
    const uint32_t dyes[3] = {};
    const uint32_t items[3] = {};
    EXPECT_DEATH(CharSendDyeArmor(dyes, 3, 1), "dyeCount == ConstItem::COLOR_SLOTS");
    EXPECT_DEATH(CharSendForgeCombine(1, items, 3), "ARCANE_FORGE_INGREDIENTS_REQUIRED == itemIdCount");
    EXPECT_DEATH(CharSendCollectionDeposit(65536, 1, 1, 1), "targetCollectionId <= MAX_WORD");
    EXPECT_DEATH(CharSendCollectionDeposit(1, 1, 1, 256), "quantity <= MAX_BYTE");
    // This form of assertion stores the argument in the narrower message field and compares the
    // two. 256 stored in a byte is 0 and 300 is 44, so a value that would be cut short differs and
    // stops the call.
    EXPECT_DEATH(CharSendBossChoice(256), "message.bossId == bossId");
    EXPECT_DEATH(CharSendMoveItem(1, 300, 3, 4), "message.movementQuantity == movementQuantity");
    EXPECT_DEATH(CharSendPetMode(256), "mode < 256");
    EXPECT_DEATH(CharSendMapStroke(256, nullptr, 0, 0), "strokeId <= 255");
    EXPECT_DEATH(CharSendCraftStart(1, 0), "quantity != 0");
    EXPECT_DEATH(CharSendPointOfInterest(0), "pointOfInterestDataId != 0");
    // An empty pet name stops the caller, whereas an empty survey answer goes out as a lone
    // terminator.
    EXPECT_DEATH(CharSendPetRename(1, u""), "name");
}

// Each limit lets its largest value through; one more stops the caller.
TEST_F(CharMsgSendTest, LimitsLetTheirLargestValueThrough) {
    // One element more than each limit, so the calls that go one over still point at that many
    // real elements and the count assertion is what stops them.
    const std::vector<CharPing> pings(PINGS_MAX + 1);
    const std::vector<CharStrokePoint> points(STROKE_POINTS_MAX + 1);
    const std::vector<uint8_t> prefs(PREF_DATA_MAX_BYTES + 1);
    EXPECT_EQ(2u + 1 + 8 * PINGS_MAX + 4, SentBy([&] { return CharSendMapPings(pings.data(), PINGS_MAX, 0); }).size());
    EXPECT_EQ(2u + 1 + 1 + 8 * STROKE_POINTS_MAX + 4,
              SentBy([&] { return CharSendMapStroke(255, points.data(), STROKE_POINTS_MAX, 0); }).size());
    EXPECT_EQ(2u + 2 + PREF_DATA_MAX_BYTES,
              SentBy([&] { return CharSendPrefData(prefs.data(), PREF_DATA_MAX_BYTES); }).size());
    EXPECT_EQ(2u + 1 + 2 * 3 + 2, SentBy([] { return CharSendPetRename(3, u"Rex"); }).size());
    EXPECT_EQ(2u + 1 + 2 + 2, SentBy([] { return CharSendPetRename(0, u"R"); }).size());
    EXPECT_DEATH(CharSendMapPings(pings.data(), PINGS_MAX + 1, 0), "pingCount <= PINGS_MAX");
    // The bars are escaped because the pattern is a regular expression, where a bare bar means
    // either side. A null pointer is fine with a count of 0, as the test of small messages shows,
    // but not with 1.
    EXPECT_DEATH(CharSendMapPings(nullptr, 1, 0), "pings \\|\\| !pingCount");
    EXPECT_DEATH(CharSendMapStroke(1, points.data(), STROKE_POINTS_MAX + 1, 0), "strokePointCount <= STROKE_POINTS_MAX");
    EXPECT_DEATH(CharSendMapStroke(1, nullptr, 1, 0), "points \\|\\| !strokePointCount");
    EXPECT_DEATH(CharSendPrefData(prefs.data(), PREF_DATA_MAX_BYTES + 1), "bytes <= PREF_DATA_MAX_BYTES");
    // Pref data is stricter than pings and strokes: null is refused even with zero bytes.
    EXPECT_DEATH(CharSendPrefData(nullptr, 0), "data");
    EXPECT_DEATH(CharSendPetRename(4, u"Rex"), "equipSlot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS");
    EXPECT_DEATH(CharSendSurveyAnswer(1, 256, 0, u""), "message.questionIndex == questionIndex");
}

// The combat messages reach the combat context with their fields.
class CBuffHeard final : public CombatBuff::IContext {
public:
    void ActivateBuff(AgentId target, uint32_t buffId) override { Say({0x101, target, buffId}); }
    void AddBuff(AgentId target, AgentId source, uint32_t skillId, uint32_t buffId, uint32_t value, uint8_t count,
                 uint8_t active) override {
        Say({0x102, target, source, skillId, buffId, value, count, active});
    }
    void RemoveBuff(AgentId target, AgentId source, uint32_t buffId) override { Say({0x103, target, source, buffId}); }
    // Notes a callback as one row of numbers, message id first and then the arguments in callback
    // order, so a wrong callback, a swapped argument or a wrong order shows in a single
    // comparison.
    void Say(std::vector<uint32_t> what) { heard.push_back(std::move(what)); }
    std::vector<std::vector<uint32_t>> heard;
};

TEST(CombatMsgs, BuffMessagesReachTheCombatContext) {
    CombatBuff::CombatRegisterMsgs();
    MsgTest::CScope scope;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    CBuffHeard heard;
    CombatBuffContextSet(&heard);
    // Three messages back to back with nothing between them, 10 + 24 + 14 = 48 bytes. The receiver
    // knows where one ends from its schema, so a wrong field size in 0x101 would also spoil the
    // two after it.
    Bytes wire;
    MsgTest::Put16(wire, 0x101);
    const Bytes activate = Hex({5, 77});
    wire.insert(wire.end(), activate.begin(), activate.end());
    MsgTest::Put16(wire, 0x102);
    const Bytes add = Hex({5, 6, 31, 77, 1000});
    wire.insert(wire.end(), add.begin(), add.end());
    wire.push_back(2);
    wire.push_back(1);
    MsgTest::Put16(wire, 0x103);
    const Bytes remove = Hex({5, 0, 77});
    wire.insert(wire.end(), remove.begin(), remove.end());
    EXPECT_TRUE(conn.Feed(wire).IsSuccess());
    // heard is a local, so its pointer is taken back before it goes out of scope; a later test
    // could otherwise reach a dead object.
    CombatBuffContextSet(nullptr);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{
                  {0x101, 5, 77}, {0x102, 5, 6, 31, 77, 1000, 2, 1}, {0x103, 5, 0, 77}}),
              heard.heard);
}

}  // namespace

namespace {

// The server messages of the character module, by the part of the module
// that handles them.
const std::vector<std::vector<uint32_t>> SERVER_INDEX = {
    // character state
    {0x2F,  0x30,  0x31,  0x34,  0x35,  0x36,  0x37,  0x38,  0x39,  0x3B,  0x3C,  0x3D,  0x3E,
     0x3F,  0x40,  0x41,  0x47,  0x4B,  0x4C,  0x4D,  0x4F,  0x50,  0x51,  0x52,  0x53,  0x54,
     0x55,  0x56,  0x5E,  0x5F,  0x60,  0x76,  0x77,  0x79,  0x80,  0x88,  0x89,  0x8A,  0x8B,
     0x8C,  0x8D,  0x8E,  0x8F,  0x90,  0x91,  0x92,  0x93,  0xCC,  0xCF,  0xD0,  0xD1,  0xD7,
     0xD8,  0xD9,  0xEB,  0xF6,  0xF8,  0x1FD, 0x203, 0x206, 0x209, 0x249, 0x256, 0x25A, 0x262},
    // inventory and crafting
    {0x42, 0x43, 0x44, 0x45, 0x46, 0x5B, 0x5C, 0x5D, 0x61, 0x62, 0x63,  0x64,  0x65,  0x66,  0x67,  0x68,
     0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, 0x71, 0x72, 0x73,  0x7B,  0x7F,  0x1FE, 0x1FF, 0x245},
    // players, account, kennel and transformations
    {0x2A,  0x2B,  0x2C,  0x48,  0x49,  0x4A,  0x57,  0x58,  0x59,  0x74,  0x75,  0x7C,  0x7D,
     0x7E,  0x81,  0x87,  0x94,  0x95,  0x96,  0x97,  0x99,  0x9A,  0x9C,  0x9D,  0x9E,  0xCE,
     0xEE,  0xF7,  0x16C, 0x1F8, 0x201, 0x20F, 0x223, 0x227, 0x232, 0x234, 0x235, 0x261, 0x268},
    // professions
    {0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF, 0xB0, 0xB1,
     0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF, 0xC0, 0x191},
    // skills, traits and skill bars
    {0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xDA, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE0,
     0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0x20A, 0x20E, 0x217, 0x226, 0x22B},
    // quests, tasks, achievements, collections, progress, rewards, surveys
    {0x2D,  0x2E,  0x32,  0x33,  0x7A,  0xC1,  0xC2,  0xC3,  0xC4,  0xC5,  0xC6,  0xC7,
     0xC8,  0xC9,  0xCA,  0xCB,  0xCD,  0xE1,  0xE2,  0xE4,  0xE5,  0xE6,  0xE7,  0xE8,
     0xE9,  0xEA,  0x1FC, 0x20B, 0x214, 0x21E, 0x236, 0x243, 0x244, 0x26F},
    // context notices and requests to other modules
    {0x5A,  0x82,  0x83,  0x84,  0x85,  0x86,  0x98,  0x9F,  0xA0,  0xA1,  0xE3,  0xEC,
     0xED,  0xF9,  0xFA,  0xFB,  0x20D, 0x210, 0x211, 0x212, 0x21D, 0x250, 0x25D, 0x25F},
};

// Every server message the module registers is one of its index, once; the
// index names each id once.
TEST(CharMsgs, TheReceiveTableKeepsToTheServerIndex) {
    // The set drops repeats while total counts all the names, so the two agree just when no id
    // stands twice, within a part or across parts.
    std::set<uint32_t> index;
    size_t total = 0;
    for (const auto& part : SERVER_INDEX) {
        index.insert(part.begin(), part.end());
        total += part.size();
    }
    EXPECT_EQ(total, index.size());
    EXPECT_EQ(0x2Au, *index.begin());
    EXPECT_EQ(0x26Fu, *index.rbegin());
    uint32_t count = 0;
    const MsgRecvDef* table = CharGetMsgRecvTable(&count);
    std::set<uint32_t> registered;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t id = table[i].defArray[0].param;
        // The check goes one way: a registered id must be in the index, but an index id without a
        // row passes. 0x2A, for one, is in the index and not in this table.
        EXPECT_TRUE(index.count(id)) << std::hex << id << " is not a server message of the module";
        EXPECT_TRUE(registered.insert(id).second) << std::hex << id << " twice";
        EXPECT_NE(nullptr, table[i].dispatch);
    }
}

}  // namespace
