/*
 * Checks the skillbar from its plain lookup functions up to live frames. The table tests compare
 * slot, group, label and range functions with fixed values. The frame tests create slot or root
 * frames, change the character's skillbar, inventory or the clock, and run Frame() before they
 * read image flags, positions or material requests. The key remap table, anchor points,
 * preferences and test clock are reached through free functions and outlast a single frame, so a
 * test that depends on one sets it first.
 */
#include "Game/Ui/Widgets/Skillbar/SbRoot.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentTypes.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharOrder.h"
#include "Game/Char/CharOrderMgr.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

void PrefSetFlag(uint32_t pref, uint32_t value);

namespace {

using namespace Ui::Skillbar;

// Casts each character down to one byte, which is right for the ASCII digits and points of a
// countdown. The text must be terminated and not null.
std::string Narrow(const wchar* text) {
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

TEST(SkillbarSlots, CountdownShowsTenthsBelowFiveSeconds) {
    // The switch is at 5000 ms: 5000 is shown in whole seconds as 5, while 4999 is still below it
    // and rounds to the tenth as 5.0. Whole seconds drop the rest, so 12345 gives 12.
    const struct {
        uint32_t ms;
        const char* text;
    } cases[] = {{4800, "4.8"}, {12345, "12"}, {5000, "5"}, {4999, "5.0"}, {100, "0.1"}, {60000, "60"}};
    for (const auto& c : cases) {
        wchar text[32];
        SkillbarFormatCountdown(c.ms, text);
        EXPECT_EQ(c.text, Narrow(text)) << c.ms;
    }
}

TEST(SkillbarSlots, SlotTables) {
    // Bar positions start with the weapon half: index 0 is slot 5, index 4 is slot 9, then index 5
    // goes back to slot 0. That is (index + 5) % 10.
    const uint32_t barSlots[SKILLBAR_BAR_INDICES] = {5, 6, 7, 8, 9, 0, 1, 2, 3, 4};
    for (uint32_t i = 0; i < SKILLBAR_BAR_INDICES; ++i)
        EXPECT_EQ(barSlots[i], SkillbarSlotFromBarIndex(i)) << i;
    // Slots 10 and 11 have an anchor point but key 0, so a missing key does not mean a missing
    // anchor. Slot 16 gets 0 for both.
    const struct {
        uint32_t slot, anchor, key;
    } cases[] = {{0, 37, 186}, {1, 38, 196}, {3, 41, 198}, {4, 42, 185}, {5, 32, 187},
                 {9, 36, 191}, {10, 48, 0},  {11, 54, 0},  {12, 44, 192}, {15, 47, 195}, {16, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.anchor, SkillbarSlotAnchorPoint(c.slot)) << c.slot;
        EXPECT_EQ(c.key, SkillbarSlotKeyId(c.slot)) << c.slot;
    }
    EXPECT_TRUE(SkillbarSlotIsUtilityKind(4));
    EXPECT_FALSE(SkillbarSlotIsUtilityKind(5));
    // Gamepad icons by slot.
    const uint32_t pad[10] = {22, 23, 25, 26, 24, 25, 26, 21, 23, 21};
    for (uint32_t slot = 0; slot < 10; ++slot)
        EXPECT_EQ(pad[slot], SkillbarSlotInputIcon(slot, true)) << slot;
    // Without a bound key the slot shows the blank key.
    EXPECT_EQ(21u, SkillbarSlotInputIcon(16, false));
}

TEST(SkillbarSlots, GroupsOfTheBar) {
    SkillbarGroup groups[SKILLBAR_GROUPS_MAX];
    // The arguments are a half-open range of bar indices: 0 to 10 covers the full bar and gives
    // five groups when the weapon is not two-handed.
    ASSERT_EQ(5u, SkillbarRootGroups(0, 10, false, groups));
    EXPECT_EQ(3u, groups[0].count);
    EXPECT_EQ(0xFFA50A0Au, groups[0].color);
    EXPECT_EQ(0xFFA77A22u, groups[1].color);
    EXPECT_EQ(0xFFD0AB00u, groups[4].color);
    // A two-handed weapon: one red five-slot group for the weapon half.
    ASSERT_EQ(1u, SkillbarRootGroups(0, 5, true, groups));
    EXPECT_EQ(5u, groups[0].count);
    EXPECT_EQ(0xFFA50A0Au, groups[0].color);
    uint32_t file = 0;
    Vec2 size;
    RectF inner;
    // The art is looked up by the number of slots in a group. Five has art and four has none, so a
    // caller must check the result before it uses the file, size and inner rectangle.
    ASSERT_TRUE(SkillbarGroupArt(5, &file, &size, &inner));
    EXPECT_EQ(111801u, file);
    EXPECT_FALSE(SkillbarGroupArt(4, &file, &size, &inner));
    // The utility half.
    ASSERT_EQ(3u, SkillbarRootGroups(5, 10, true, groups));
    // The two-handed flag is set here too, yet indices 5 to 9 still split into three groups: it
    // merges the weapon half alone.
    EXPECT_EQ(0xFF398E17u, groups[0].color);
}

class SkillbarRootTest : public CtlTest::CFixture {
protected:
    // Records the material requests so that a test can count how often an art file was asked for.
    McTest::CRecordingMaterialCache materials;
};

TEST_F(SkillbarRootTest, WeaponHalfLaysOutFiveSlotsInTwoGroups) {
    const FrameId root = FrameCreate(parent, SKILLBAR_ROOT_STYLE_WEAPONS, 2, &CSkillbarRootFrame::Proc, nullptr);
    const Vec2 native = FrameMeasureNativeSize(root, {0, 0});
    // Five slots of 52 and two gaps of 11 make 282. The slots use one gap; the second stays free
    // after the last slot, which ends at 219 + 52 = 271.
    EXPECT_FLOAT_NEAR(5 * 52.0f + 2 * 11.0f, native.x);
    EXPECT_FLOAT_NEAR(74.0f, native.y);
    FrameSetPlacement(root, {0, 0}, native);
    Frame();
    // The first three slots touch: 0, 52, 104. The second group starts after the gap, at 104 + 52
    // + 11 = 167, and its next slot is at 167 + 52 = 219.
    const float xs[5] = {0, 52, 104, 167, 219};
    for (int32_t i = 0; i < 5; ++i) {
        // Child codes start at 1, so code i + 1 is bar index i and, on the weapon half, skillbar
        // slot i + 5.
        const FrameId slot = FrameGetChild(root, i + 1);
        ASSERT_NE(0u, slot);
        EXPECT_FLOAT_NEAR(xs[i], FrameGetPosition(slot).x) << i;
        // The slots sit 22 below the top, and 22 + 52 gives the native height of 74.
        EXPECT_FLOAT_NEAR(22.0f, FrameGetPosition(slot).y);
        EXPECT_FLOAT_NEAR(52.0f, FrameGetSize(slot).x);
        EXPECT_EQ(static_cast<uint32_t>(i + 5), CSkillbarSlotFrame::FromFrameId(slot)->GetSkillbarSlot());
    }
    // The root was made for the weapon half, so the utility slots must not exist as children, not
    // even hidden ones.
    EXPECT_EQ(0u, FrameGetChild(root, 6));
    // One background per group: three slots and two slots.
    EXPECT_EQ(1u, materials.Count(111803, 1));
    EXPECT_EQ(1u, materials.Count(111804, 1));
}

class SkillbarSlotTest : public SbTest::CControlledFixture {
protected:
    FrameId MakeSlot(uint32_t slot, uint32_t styles = 0x10) {
        return SbTest::MakeSlot(parent, m_character, slot, styles);
    }
    // Sends the press without a release, so the toggles tested below have to happen on mouse down.
    void CtrlRightClick(FrameId id) {
        FrameMouseMsg msg = {2, 0, 10, 10, 1, 0, 2};
        Send(id, FRAME_MSG_MOUSE_DOWN, &msg, 0);
    }

};

TEST_F(SkillbarSlotTest, CtrlRightClickTogglesAutoAttackOnWeaponSlotsOnly) {
    const FrameId weapon = MakeSlot(7);
    const FrameId profession = MakeSlot(12);
    CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
    CtrlRightClick(weapon);
    EXPECT_TRUE(skillbar->IsSelectedSlot(7));
    // The selection is checked right after the click, the border after a frame, because the image
    // belongs to the slot's own update.
    Frame();
    EXPECT_EQ(1u, CSkillbarSlotFrame::FromFrameId(weapon)->GetImage()->GetBorderStyle());
    // The refused click must also leave the earlier choice alone: slot 7 stays selected and is not
    // cleared in favour of nothing.
    CtrlRightClick(profession);
    EXPECT_TRUE(skillbar->IsSelectedSlot(7));
    EXPECT_FALSE(skillbar->IsSelectedSlot(12));
    CtrlRightClick(weapon);
    EXPECT_FALSE(skillbar->IsSelectedSlot(7));
    Frame();
    EXPECT_EQ(0u, CSkillbarSlotFrame::FromFrameId(weapon)->GetImage()->GetBorderStyle());
}

TEST_F(SkillbarSlotTest, EmptyProfessionSlotIsLockedAndDownedSlotsShowNoBorder) {
    const FrameId profession = MakeSlot(12);
    Frame();
    const Ui::SkillImage::CSkillImage* image = CSkillbarSlotFrame::FromFrameId(profession)->GetImage();
    EXPECT_NE(0u, image->GetFlags() & Ui::SkillImage::FLAG_SLOT_IS_LOCKED);
    // A lock does not take the key label away: the locked slot still has an input icon.
    EXPECT_NE(0u, image->GetInputIcon());

    const FrameId downed = MakeSlot(5, 0x10 | SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR);
    // The slot is selected through the skillbar first. This lets the test show two things: a
    // selected downed slot has no border, and a click on it, which would clear the selection on a
    // normal weapon slot, changes nothing.
    m_character->GetSkillbar()->SetSelectedSlot(5);
    Frame();
    EXPECT_EQ(0u, CSkillbarSlotFrame::FromFrameId(downed)->GetImage()->GetBorderStyle());
    CtrlRightClick(downed);
    EXPECT_TRUE(m_character->GetSkillbar()->IsSelectedSlot(5));
}

TEST_F(SkillbarSlotTest, SlotBelowItsLevelIsLockedAndSaysWhichLevel) {
    const FrameId slot = MakeSlot(1);
    Frame();
    const CSkillbarSlotFrame* frame = CSkillbarSlotFrame::FromFrameId(slot);
    EXPECT_NE(0u, frame->GetImage()->GetFlags() & Ui::SkillImage::FLAG_SLOT_IS_LOCKED);
    // The tooltip is created on hover, so the child is missing before the mouse-over. Without this
    // check the next one could pass on a tooltip that was there from the start.
    EXPECT_EQ(0u, FrameGetChild(slot, SKILLBAR_SLOT_CHILD_TOOLTIP));
    Mouse(slot, FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_NE(0u, FrameGetChild(slot, SKILLBAR_SLOT_CHILD_TOOLTIP));
    // The heal slot opens at level 0: no lock, no tooltip.
    const FrameId heal = MakeSlot(0);
    Frame();
    EXPECT_EQ(0u, CSkillbarSlotFrame::FromFrameId(heal)->GetImage()->GetFlags() & Ui::SkillImage::FLAG_SLOT_IS_LOCKED);
    Mouse(heal, FRAME_MSG_MOUSE_OVER, 0, true);
    EXPECT_EQ(0u, FrameGetChild(heal, SKILLBAR_SLOT_CHILD_TOOLTIP));
}

TEST_F(SkillbarSlotTest, AnchorPointIsUsableWhileTheSlotIsVisible) {
    // Anchor points outlive the slots of other tests, so they are cleared before flags are
    // compared with exact values.
    AnchorPointClearAll();
    const FrameId slot = MakeSlot(7);
    // Slot 7 publishes at point 34, which lies between 32 for slot 5 and 36 for slot 9 in the slot
    // tables.
    EXPECT_EQ(1u, AnchorPointGetFlags(34));
    FrameShow(slot, false);
    EXPECT_EQ(0u, AnchorPointGetFlags(34));
    FrameShow(slot, true);
    EXPECT_EQ(1u, AnchorPointGetFlags(34));
    // Downed slots publish nothing; a destroyed slot takes its point back.
    MakeSlot(8, 0x10 | SKILLBAR_SLOT_STYLE_DOWNED_SKILLBAR);
    EXPECT_EQ(0u, AnchorPointGetFlags(35));
    // Slot 7 was visible until now, so its flag has to go from 1 to 0 through the destruction
    // itself.
    FrameDestroy(slot);
    EXPECT_EQ(0u, AnchorPointGetFlags(34));
}

// The key label is the first bound key that is a digit (icons 7 to 16) or
// one of the four keys from 32 (icons 17 to 20); any other key is blank.
TEST_F(SkillbarSlotTest, KeyLabelIsTheFirstDigitOrArrowBoundToTheSlot) {
    uint32_t keys[FRAME_KEY_BINDINGS];
    // The table maps a key's index to a key id. It starts as the identity, and the cases then
    // overwrite single entries with the id of a slot.
    for (uint32_t i = 0; i < FRAME_KEY_BINDINGS; ++i)
        keys[i] = i;
    // Digits give the index - 48 + 7, so 57 gives 16; the four keys from 32 give the index - 32 +
    // 17. For slot 3, key 20 is passed over and 57 counts. For slot 2, key 35 gives 20 and wins
    // over 50, which would give 9. Keys 31, 36, 47 and 58 lie just outside the two ranges and end
    // up blank.
    const struct {
        uint32_t slot;
        std::vector<uint32_t> osKeys;
        uint32_t icon;
    } cases[] = {
        {0, {48}, 7},        {5, {49}, 8},    {3, {20, 57}, 16}, {1, {32}, 17}, {2, {35, 50}, 20},
        {6, {36}, 21},       {7, {47}, 21},   {8, {58}, 21},     {9, {31}, 21}, {4, {70}, 21},
    };
    for (const auto& c : cases)
        for (uint32_t osKey : c.osKeys)
            keys[osKey] = SkillbarSlotKeyId(c.slot);
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, keys);
    for (const auto& c : cases)
        EXPECT_EQ(c.icon, SkillbarSlotInputIcon(c.slot, false)) << c.slot;
    // Puts the identity back, since the remap table stays set after this test and would change the
    // labels of later slots.
    for (uint32_t i = 0; i < FRAME_KEY_BINDINGS; ++i)
        keys[i] = i;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, keys);
}

// The first utility slot also tells where its selection button is, for the
// hints that point at it.
TEST_F(SkillbarSlotTest, FirstUtilitySlotPublishesWhereItsSelectionButtonIs) {
    AnchorPointClearAll();
    const FrameId slot = MakeSlot(1);
    FrameSetPlacement(slot, {100, 40}, {52, 52});
    // The frame has to run after the placement: the button's size and the published points are
    // read from the finished layout.
    Frame();
    const FrameId button = FrameGetChild(slot, SKILLBAR_SLOT_CHILD_SELECT_BUTTON);
    ASSERT_NE(0u, button);
    const Vec2 size = FrameGetSize(button);
    ASSERT_GT(size.y, 0.0f);
    // The point is expected in screen coordinates at the middle of the button, so half the size is
    // converted from the button's own space.
    const Vec2 centre = FrameClientToScreen(button, {size.x * 0.5f, size.y * 0.5f});
    Vec2 point;
    AnchorPointGet(&point, 39);
    EXPECT_FLOAT_NEAR(centre.x, point.x);
    EXPECT_FLOAT_NEAR(centre.y, point.y);
    // Point 38 is the slot's own anchor, the middle of its 52 by 52 area, hence 26 and 26. It is
    // separate from the button's point 39.
    const Vec2 image = FrameClientToScreen(slot, {26, 26});
    AnchorPointGet(&point, 38);
    EXPECT_FLOAT_NEAR(image.x, point.x);
    EXPECT_FLOAT_NEAR(image.y, point.y);
    // Another slot leaves the button's point alone.
    AnchorPointClearAll();
    FrameSetPlacement(MakeSlot(2), {200, 40}, {52, 52});
    Frame();
    // Slot 1 still exists but has nothing new to publish, so after the clear a value at 39 could
    // only come from slot 2.
    AnchorPointGet(&point, 39);
    EXPECT_FLOAT_NEAR(0.0f, point.x);
}

TEST_F(SkillbarSlotTest, SlotLeavesTheCharacterWhenDestroyed) {
    const FrameId slot = MakeSlot(6);
    CSkillbarSlotFrame* frame = CSkillbarSlotFrame::FromFrameId(slot);
    // The inventory bit is expected just when the character has an inventory, so the test holds
    // for either kind of fixture.
    const uint32_t inventory = m_character->GetInventory() ? CSkillbarSlotFrame::FLAG_INVENTORY_REGD : 0u;
    // The mask 0x29 keeps the bits 0x20, 0x08 and 0x01 and leaves the slot's other flags out of
    // the comparison.
    EXPECT_EQ(CSkillbarSlotFrame::FLAG_CHARACTER_REGD | inventory | CSkillbarSlotFrame::FLAG_SKILLBAR_REGD,
              frame->GetFlags() & 0x29u);
    FrameDestroy(slot);
    // The character's notifications reach no freed slot.
    m_character->GetSkillbar()->SetSelectedSlot(6);
    // Nothing is asserted after the destruction; the check is that the notification and the frame
    // run through without the slot.
    Frame();
}

}  // namespace

namespace {

TEST(SkillbarRange, DistanceCountsTheTargetsRadius) {
    SbTest::CAbilitySkill ability;
    // The first range value is the minimum distance and the second the maximum. A minimum of 0
    // shuts no target out.
    ability.ability.m_Range[0] = 0.0f;
    ability.ability.m_Range[1] = 100.0f;
    CharTest::CFakeAgent self(3, 0), target(4, 0);
    self.position = {0, 0, 0, 0};
    // The radius is taken off the distance: 101 - 1 = 100 is still in range, as the limit is
    // inclusive, while 101.5 - 1 = 100.5 is not. With flag 0x400 the distance is ignored, so 500
    // passes.
    const struct {
        float x;
        uint32_t flags;
        bool inRange;
    } cases[] = {
        {50.0f, 0, true},
        // 101 away with a radius of 1 still reaches.
        {101.0f, 0, true},
        {101.5f, 0, false},
        {500.0f, 0x400, true},
    };
    for (const auto& c : cases) {
        target.position = {c.x, 0, 0, 0};
        ability.skill.m_Flags = c.flags;
        EXPECT_EQ(c.inRange, Ui::Skillbar::SkillbarSkillInRange(&ability.skill, &self, &target, nullptr)) << c.x;
    }
    ability.skill.m_Flags = 0;
    // A skill with a range needs a target, so no target counts as out of range. Once the maximum
    // is 0 there is no limit to test, and the same call succeeds.
    EXPECT_FALSE(Ui::Skillbar::SkillbarSkillInRange(&ability.skill, &self, nullptr, nullptr));
    ability.ability.m_Range[1] = 0.0f;
    EXPECT_TRUE(Ui::Skillbar::SkillbarSkillInRange(&ability.skill, &self, nullptr, nullptr));
    // A minimum range keeps close targets out.
    ability.ability.m_Range[0] = 50.0f;
    ability.ability.m_Range[1] = 100.0f;
    target.position = {10.0f, 0, 0, 0};
    // The distance of 10 is well below the minimum of 50, and the radius of 1 cannot make up the
    // difference.
    EXPECT_FALSE(Ui::Skillbar::SkillbarSkillInRange(&ability.skill, &self, &target, nullptr));
}

}  // namespace

namespace {

class SkillbarCountdownTest : public SbTest::CControlledFixture {
protected:
    // Kept in the fixture because the skillbar and the slot image work with the skill's address
    // for the length of a test.
    SbTest::CAbilitySkill m_ability;
};

// The time in milliseconds, moved by hand. It is a file-level variable because the clock is a
// plain function pointer, which cannot carry state.
uint32_t s_lockNow = 0;
uint32_t LockClock() {
    return s_lockNow;
}

// A blowout order record holding the character for 1500 ms.
std::vector<uint8_t> LockingOrder() {
    // The record is two bytes followed by four values of four bytes, 18 bytes in all; the duration
    // comes last, at offset 14.
    std::vector<uint8_t> b = {CharClient::ORDER_BLOWOUT, 0};
    // Appends raw bytes. The values start at offsets 2, 6, 10 and 14, which are not aligned for
    // them, so they are copied with memcpy. The data pointer is taken after the resize, which may
    // move the buffer.
    auto put = [&](const void* value, size_t n) {
        const size_t at = b.size();
        b.resize(at + n);
        memcpy(b.data() + at, value, n);
    };
    const uint32_t zero = 0, duration = 1500;
    const float distance = 7.0f;
    put(&zero, 4);
    put(&distance, 4);
    put(&zero, 4);
    put(&duration, 4);
    return b;
}

TEST_F(SkillbarCountdownTest, TheOrderLockoutStandsInForAShorterRecharge) {
    // The clock is set before the order begins, because the lockout takes its start from it.
    s_lockNow = 10000;
    TimeSetTestClock(&LockClock);
    CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
    skillbar->SetSlot10Skill(&m_ability.skill, nullptr);
    const FrameId id = SbTest::MakeSlot(parent, m_character, 10);
    const std::vector<uint8_t> bytes = LockingOrder();
    AgentBehavior order;
    AgentBehaviorInit(&order);
    order.id = 9;
    AgentBehaviorSetData(&order, static_cast<uint32_t>(bytes.size()), bytes.data());
    m_character->OnCommandBegin(0, &order);
    uint32_t start = 0, duration = 0;
    // Makes sure the character accepted the record as a lockout; otherwise the missing recharge
    // checks further down would pass for the wrong reason.
    ASSERT_TRUE(m_character->GetOrderMgr()->GetControlTiming(&start, &duration));
    const Ui::SkillImage::CSkillImage* image = CSkillbarSlotFrame::FromFrameId(id)->GetImage();
    // 500 of the 1500 ms are over. No recharge was started for the skill, so the active flag can
    // come from the lockout alone.
    s_lockNow += 500;
    Frame();
    EXPECT_NE(0u, image->GetFlags() & Ui::SkillImage::FLAG_RECHARGE_IS_ACTIVE);
    // A skill the lockout does not hold back shows no recharge.
    m_ability.skill.m_Flags = 1u << 17;
    Frame();
    EXPECT_EQ(0u, image->GetFlags() & Ui::SkillImage::FLAG_RECHARGE_IS_ACTIVE);
    // The flag is taken off again before the time moves, so that the next change is due to the
    // clock and not to the skill.
    m_ability.skill.m_Flags = 0;
    // This reaches 10000 + 1500 = 11500, the exact end of the lockout, which already counts as
    // over.
    s_lockNow += 1000;
    Frame();
    EXPECT_EQ(0u, image->GetFlags() & Ui::SkillImage::FLAG_RECHARGE_IS_ACTIVE);
    // The order is ended before its data is freed, and the slot goes before the clock is reset, so
    // no slot update mixes test time with real time.
    m_character->OnCommandEnd(0, &order);
    AgentBehaviorFree(&order);
    FrameDestroy(id);
    TimeSetTestClock(nullptr);
}

// A host that keeps an out-of-range use waiting, and a foe far away.
class SkillbarRunInTest : public SbTest::CControlledFixture {
protected:
    class CHost final : public CharTest::CHost {
    public:
        // Answers yes to this one preference; without it the skill would not wait for the
        // character to come into range.
        bool GetPrefFlag(uint32_t flag) override { return flag == CharClient::CHAR_PREF_FLAG_OUT_OF_RANGE_ACTIVATION; }
    };
    void SetUp() override {
        // The base creates the character and context that the lines below use, so it has to come
        // first.
        CControlledFixture::SetUp();
        // A skill without a cost is paid for by any profession.
        ASSERT_TRUE(m_character->CreateProfession(new CharClient::CProfessionZedovedo(m_character)));
        m_foeCharacter = m_context->CharacterCreate(&m_foe);
        ASSERT_TRUE(m_foeCharacter && m_foeCharacter->Finalize());
        m_foeCharacter->NotifyAttitude(1);
        m_self.position = {0, 0, 0, 0};
        // The foe stands 500 away while the skill's range is set to 100, so its use is out of
        // range by far.
        m_foe.position = {500, 0, 0, 0};
        m_ability.ability.m_Range[1] = 100.0f;
    }
    // The characters go before the agents they were made of.
    void TearDown() override {
        CControlledFixture::TearDown();
        m_context->DestroyAll();
    }
    CHost m_host;
    CharTest::CFakeAgent m_foe{7, CharTest::MonsterWord(1)};
    CharClient::CCharacter* m_foeCharacter = nullptr;
    SbTest::CAbilitySkill m_ability;
};

// While the character runs in to use a skill on a foe out of range, the
// slot plays its activation.
TEST_F(SkillbarRunInTest, SlotWaitingToBeInRangeShowsItsActivation) {
    CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
    skillbar->SetSlot10Skill(&m_ability.skill, nullptr);
    const FrameId id = SbTest::MakeSlot(parent, m_character, 10);
    // A second slot on the same character shows that waiting marks the slot concerned and not the
    // entire bar.
    const FrameId other = SbTest::MakeSlot(parent, m_character, 5);
    Frame();
    const Ui::SkillImage::CSkillImage* image = CSkillbarSlotFrame::FromFrameId(id)->GetImage();
    EXPECT_EQ(0u, image->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_ACTIVATING);
    skillbar->ActivateSlot(10, &m_foe);
    ASSERT_EQ(10u, skillbar->GetOutOfRangeActivationSlot());
    // A pending slot would show its activation as well. Ruling that out here means the flag
    // checked next comes from the wait for range.
    ASSERT_FALSE(skillbar->IsSlotPending(10));
    Frame();
    EXPECT_NE(0u, image->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_ACTIVATING);
    EXPECT_EQ(0u, CSkillbarSlotFrame::FromFrameId(other)->GetImage()->GetFlags() &
                      Ui::SkillImage::FLAG_SKILL_IS_ACTIVATING);
    skillbar->ClearOutOfRangeActivation();
    Frame();
    EXPECT_EQ(0u, image->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_ACTIVATING);
    // The skill in use plays it too, and so does its order waiting for an
    // answer, but not while the skill recharges.
    skillbar->SetSlotInUse(10, true);
    Frame();
    EXPECT_NE(0u, image->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_ACTIVATING);
    // The use is ended before the slot is made pending, so each of the two causes is seen alone.
    skillbar->SetSlotInUse(10, false);
    skillbar->SetSlotPending(10, true);
    Frame();
    EXPECT_NE(0u, image->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_ACTIVATING);
    // The slot is still pending when the recharge starts, so the flag goes because the recharge
    // takes precedence and not because its cause has ended.
    ASSERT_TRUE(skillbar->StartSkillRecharge(&m_ability.skill, 4000, 8000));
    Frame();
    EXPECT_EQ(0u, image->GetFlags() & Ui::SkillImage::FLAG_SKILL_IS_ACTIVATING);
}

TEST_F(SkillbarCountdownTest, RechargeShowsTheSweepAndTheCountdownWhenAsked) {
    CharClient::CSkillbar* skillbar = m_character->GetSkillbar();
    skillbar->SetSlot10Skill(&m_ability.skill, nullptr);
    ASSERT_TRUE(skillbar->StartSkillRecharge(&m_ability.skill, 4800, 10000));
    const FrameId id = SbTest::MakeSlot(parent, m_character, 10);
    const FrameId countdown = FrameGetChild(id, SKILLBAR_SLOT_CHILD_COUNTDOWN);
    // Set explicitly, because preferences are shared and another test may have left the countdown
    // on.
    PrefSetFlag(29, 0);
    Frame();
    const Ui::SkillImage::CSkillImage* image = CSkillbarSlotFrame::FromFrameId(id)->GetImage();
    // The sweep does not depend on the preference; the countdown text alone follows it, as the two
    // visibility checks show.
    EXPECT_NE(0u, image->GetFlags() & Ui::SkillImage::FLAG_RECHARGE_IS_ACTIVE);
    EXPECT_EQ(&m_ability.skill, image->GetSkill());
    EXPECT_FALSE(FrameIsShown(countdown));
    PrefSetFlag(29, 1);
    Frame();
    EXPECT_TRUE(FrameIsShown(countdown));
}

}  // namespace

namespace {

class SkillbarRootTwoHandedTest : public SbTest::CControlledFixture {
protected:
    CharTest::CItemDefs defs;
};

// Proof: a weapon-half root with a two-handed weapon draws one five-slot
// red background and keeps its right edge.
TEST_F(SkillbarRootTwoHandedTest, TwoHandedWeaponMakesOneRedGroup) {
    ASSERT_TRUE(m_character->CreateInventory());
    CharClient::CInventory* inventory = m_character->GetInventory();
    // The item is a local variable and goes before the fixture's inventory does, which is why it
    // is unequipped at the end of the test.
    CharTest::CFakeItem greatsword(20, defs.Weapon(6));
    ASSERT_TRUE(inventory->EquipItem(&greatsword, 29));
    ASSERT_TRUE(inventory->SetActiveWeaponSet(4));
    const FrameId root = FrameCreate(parent, SKILLBAR_ROOT_STYLE_WEAPONS, 2, &CSkillbarRootFrame::Proc, nullptr);
    // The message carries the pointer without its type, so it is converted here to the interface
    // the receiver reads. Passing the concrete class could hand over a different address.
    FrameSendMsg(root, SKILLBAR_ROOT_MSG_SET_CHARACTER, static_cast<CharClient::ICharacter*>(m_character), nullptr);
    const Vec2 native = FrameMeasureNativeSize(root, {0, 0});
    FrameSetPlacement(root, {0, 0}, native);
    // Drops the requests made so far, so that a background asked for before the weapon was known
    // is not counted.
    materials.requests.clear();
    Frame();
    EXPECT_EQ(1u, materials.Count(111801, 1));
    EXPECT_EQ(0u, materials.Count(111803, 1));
    EXPECT_EQ(0u, materials.Count(111804, 1));
    // Shifted right by the unused gap; the last slot ends where it would.
    EXPECT_FLOAT_NEAR(11.0f, FrameGetPosition(FrameGetChild(root, 1)).x);
    // The last slot starts at 11 + 4 * 52 = 219 and ends at 271, just as in the layout with two
    // groups. The free gap has moved from the right side to between... the root's left edge and
    // the first slot.
    EXPECT_FLOAT_NEAR(native.x - 11.0f - 52.0f, FrameGetPosition(FrameGetChild(root, 5)).x);
    FrameDestroy(root);
    ASSERT_TRUE(inventory->UnequipItem(&greatsword));
}

}  // namespace
