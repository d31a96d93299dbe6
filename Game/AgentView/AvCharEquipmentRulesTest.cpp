/*
 * Checks the placement rules as plain calls, with hand-built items and socket occupants in place
 * of a character or inventory. Tables of cases cover the sheath and hand sockets, and separate
 * tests cover gathering, the back item, rejected content, fading and counted hiding. Where content
 * is rejected, the tests also count Error lines, so an added or dropped log line in the rules
 * makes them fail.
 */
#include "Game/AgentView/AvCharEquipmentRules.h"

#include "Game/AgentView/AgentViewConst.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

namespace {

using namespace AgentView;

// SWORD is 0, a type that no rule singles out, so its results show what the equipment entry alone
// decides.
constexpr uint32_t BOW_LONG = 2, SHIELD = 16, BUNDLE_LARGE = 18, SWORD = 0, HAMMER = 1;

// The item is always in the active set; without that flag EquipmentPlace would give no socket at
// all.
AvEquipmentItem Weapon(uint32_t slot, uint32_t type, bool bow = false) {
    return AvEquipmentItem{EquipmentIndexFromSlot(slot), AV_ITEM_TYPE_WEAPON, type, bow, true};
}

TEST(AvEquipmentRules, WeaponsSitOnTheirSheathOrHandSocket) {
    struct Case {
        AvEquipmentItem item;
        bool drawn;
        uint32_t socket;
    };
    // Slots 29 and 30 are a main and an off hand, so the same sword yields 6 and 4 in one and 7
    // and 3 in the other. The hammer goes to 1 by type although its entry 8 would give 6.
    const Case cases[] = {
        {Weapon(29, BOW_LONG, true), false, 2},
        {Weapon(29, BOW_LONG, true), true, 3},
        {Weapon(30, SHIELD), false, 0},
        {Weapon(30, SHIELD), true, 5},
        {Weapon(29, SWORD), false, 6},
        {Weapon(29, SWORD), true, 4},
        {Weapon(30, SWORD), false, 7},
        {Weapon(30, SWORD), true, 3},
        {Weapon(31, HAMMER), false, 1},
        {Weapon(26, BUNDLE_LARGE), false, AV_EQUIPMENT_NONE},
    };
    for (const Case& c : cases) {
        const AvEquipmentPlacement p = EquipmentPlace(c.item, AvEquipmentSockets{}, false, c.drawn);
        EXPECT_EQ(p.socket, c.socket) << c.item.index << " " << c.item.weaponType << " " << c.drawn;
        // A drawn stance alone is not enough: the result may report drawn only when a hand socket
        // was found.
        EXPECT_EQ(p.drawn, c.drawn && c.socket != AV_EQUIPMENT_NONE);
    }
}

TEST(AvEquipmentRules, EverySlotHasItsIndexSheathAndHandSocket) {
    constexpr uint32_t NONE = AV_EQUIPMENT_NONE;
    // A sword has no sheath by type: its equipment index places it.
    struct Case {
        uint32_t slot, index, sheath, hand;
    };
    // Slots 34 and 39 are the two ends of the gathering range and must both give entry 3.
    const Case cases[] = {
        {24, 0, NONE, 4}, {25, 1, NONE, 4}, {26, 2, 6, 4},   {27, 4, 6, 4},    {28, 5, 7, 3},   {29, 6, 6, 4},
        {30, 7, 7, 3},    {31, 8, 6, 4},    {32, 9, 7, 3},   {33, 10, 6, 4},   {48, 11, NONE, 4}, {49, 12, NONE, 4},
        {50, 13, 6, 4},   {51, 14, 7, 3},   {52, 15, 6, 4},  {53, 16, 7, 3},   {1, 17, 0, 0},   {41, 18, 0, 0},
        {34, 3, NONE, NONE}, {39, 3, NONE, NONE},
    };
    // Must exist before the loop, since the count below covers the lines logged in it: four from
    // slots 24, 25, 48 and 49, and four from the two gathering slots.
    TestSupport::CLogLines log;
    for (const Case& c : cases) {
        EXPECT_EQ(EquipmentIndexFromSlot(c.slot), c.index) << c.slot;
        EXPECT_EQ(EquipmentSheathSocket(c.index, true, SWORD), c.sheath) << c.slot;
        EXPECT_EQ(EquipmentHandSocket(c.index, SWORD, false), c.hand) << c.slot;
    }
    // The aquatic slots, the gathering slots' sheath and hand: one line each.
    EXPECT_EQ(log.Count(LOG_ERROR), 4u + 2u * 2u);
    // A bow goes to socket 3 in a main hand; a shield to 5 in an off hand.
    EXPECT_EQ(EquipmentHandSocket(EquipmentIndexFromSlot(52), BOW_LONG, true), 3u);
    EXPECT_EQ(EquipmentHandSocket(EquipmentIndexFromSlot(53), SHIELD, false), 5u);
    // An off hand ignores the bow flag; 3 is simply its socket for everything but a shield.
    EXPECT_EQ(EquipmentHandSocket(EquipmentIndexFromSlot(53), BOW_LONG, true), 3u);
}

TEST(AvEquipmentRules, GatheringSheathesWeaponsAndTakesSocketFour) {
    // Tools ignore inActiveSet and the stance, so false here does not keep the tool from socket 4.
    const AvEquipmentItem tool{EquipmentIndexFromSlot(35), AV_ITEM_TYPE_GATHERING, 0, false, false};
    EXPECT_EQ(EquipmentPlace(tool, AvEquipmentSockets{}, true, true).socket, AV_SOCKET_GATHERING);
    EXPECT_EQ(EquipmentPlace(tool, AvEquipmentSockets{}, false, true).socket, AV_EQUIPMENT_NONE);
    // The stance is drawn, yet gathering sends the sword to sheath 6 and reports it as not drawn.
    const AvEquipmentPlacement sword = EquipmentPlace(Weapon(29, SWORD), AvEquipmentSockets{}, true, true);
    EXPECT_EQ(sword.socket, 6u);
    EXPECT_FALSE(sword.drawn);
}

TEST(AvEquipmentRules, SheathingOntoTheBackMovesTheBackItemAway) {
    AvEquipmentSockets sockets;
    // detachBack needs both a sheath in sockets 0 to 2 and a back item recorded on socket 0, hence
    // this occupant.
    sockets.occupant[AV_SOCKET_BACK] = AV_ITEM_TYPE_BACK;
    const AvEquipmentPlacement shield = EquipmentPlace(Weapon(30, SHIELD), sockets, false, false);
    EXPECT_EQ(shield.socket, 0u);
    EXPECT_TRUE(shield.detachBack);
    // A back item stays off while a weapon holds one of sockets 0 to 2.
    AvEquipmentSockets withBow;
    withBow.occupant[2] = AV_ITEM_TYPE_WEAPON;
    const AvEquipmentItem back{EquipmentIndexFromSlot(1), AV_ITEM_TYPE_BACK, 0, false, false};
    EXPECT_EQ(EquipmentPlace(back, withBow, false, false).socket, AV_EQUIPMENT_NONE);
    EXPECT_EQ(EquipmentPlace(back, AvEquipmentSockets{}, false, false).socket, AV_SOCKET_BACK);
    // A weapon in the hand or on a hip sheath leaves the back item alone.
    AvEquipmentSockets inHand = sockets;
    // Socket 0 still holds the back item itself in this copy; only weapon occupants block it, and
    // socket 3 lies outside the checked range.
    inHand.occupant[3] = AV_ITEM_TYPE_WEAPON;
    EXPECT_EQ(EquipmentPlace(back, inHand, false, false).socket, AV_SOCKET_BACK);
    const AvEquipmentPlacement sword = EquipmentPlace(Weapon(29, SWORD), sockets, false, false);
    EXPECT_EQ(sword.socket, 6u);
    EXPECT_FALSE(sword.detachBack);
}

TEST(AvEquipmentRules, ContentThatBreaksTheRulesIsLeftOut) {
    TestSupport::CLogLines log;
    // A weapon in a gathering slot, an aquatic weapon without a type rule,
    // an unknown item type and kind.
    const AvEquipmentItem gatherWeapon{EquipmentIndexFromSlot(36), AV_ITEM_TYPE_WEAPON, SWORD, false, true};
    // The stance is drawn so that the hand rule rejects the weapon; the next call is sheathed and
    // reaches the aquatic case of the sheath rule.
    EXPECT_EQ(EquipmentPlace(gatherWeapon, AvEquipmentSockets{}, false, true).socket, AV_EQUIPMENT_NONE);
    EXPECT_EQ(EquipmentPlace(Weapon(24, SWORD), AvEquipmentSockets{}, false, false).socket, AV_EQUIPMENT_NONE);
    const AvEquipmentItem odd{0, 9, 0, false, true};
    EXPECT_EQ(EquipmentPlace(odd, AvEquipmentSockets{}, false, true).socket, AV_EQUIPMENT_NONE);
    EXPECT_EQ(EquipmentKindLetter(9, 0), 0);
    // Kinds run a to f: a seventh is no kind.
    EXPECT_EQ(EquipmentKindLetter(AV_ITEM_TYPE_GATHERING, 6), 0);
    // One line for each of the five rejected calls above: hand socket, sheath socket, item type,
    // and two kind letters.
    EXPECT_EQ(log.Count(LOG_ERROR), 5u);
    EXPECT_EQ(EquipmentKindLetter(AV_ITEM_TYPE_WEAPON, 5), 'f');
    // Back items ignore their kind, so 3 still gives 'a'.
    EXPECT_EQ(EquipmentKindLetter(AV_ITEM_TYPE_BACK, 3), 'a');
    EXPECT_EQ(EquipmentIndexFromSlot(2), AV_EQUIPMENT_NONE);
}

TEST(AvEquipmentRules, FadeAndCountedHiding) {
    float blend = 0.0f;
    // Five steps of 0.05 s at rate 4 add 0.2 each and just reach 1.
    for (int i = 0; i < 5; ++i)
        blend = EquipmentFade(blend, 0.05f);
    EXPECT_FLOAT_NEAR(blend, 1.0f);
    EXPECT_FLOAT_NEAR(EquipmentFade(0.05f, 0.1f), 0.45f);

    CAvSocketHideCounter counter;
    EXPECT_TRUE(counter.Hide());
    EXPECT_FALSE(counter.Hide());
    // Two hides need two shows, so the first show changes nothing and reports false.
    EXPECT_FALSE(counter.Show());
    EXPECT_TRUE(counter.IsHidden());
    EXPECT_TRUE(counter.Show());
    EXPECT_FALSE(counter.IsHidden());
    // A show without a hide leaves the count at 0; wrapping below it would make the socket look
    // hidden.
    EXPECT_FALSE(counter.Show());
}

}  // namespace
