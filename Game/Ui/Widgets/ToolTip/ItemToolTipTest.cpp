/*
 * These tests open a real item tooltip frame, either from a bare definition or from a fake live
 * item, and read back what its child frames hold: coded text, rectangles, image names and material
 * requests. The fixture builds the definitions and keeps the current tip. A test sets fields on a
 * definition or on the fake item, opens the tip, inspects children by their codes, and closes it
 * before opening another. Expected strings go through the same text encoders, so comparisons are
 * between coded strings and not displayed words.
 */
#include "Game/Ui/Widgets/ToolTip/ItemToolTip.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstTables.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Ui/Services/ItemText/IsTextEncode.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Services/File3/FileArchive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace ToolTip;
using namespace ItemClient;
using std::u16string;
using Ui::ToolTip::CItemToolTipFrame;

// A live item whose answers the test sets.
class CFakeItem final : public ItemClient::IItem {
public:
    using IItemNotify = ItemClient::IItemNotify;
    using ItemLocation = ItemClient::ItemLocation;
    using ItemLocationRecord = ItemClient::ItemLocationRecord;
    using CItemAgent = ItemClient::CItemAgent;
    using IItemArmor = ItemClient::IItemArmor;
    using IItemBag = ItemClient::IItemBag;
    using IItemContainer = ItemClient::IItemContainer;
    using IItemGathering = ItemClient::IItemGathering;
    using IItemGizmo = ItemClient::IItemGizmo;
    using IItemMiniDeck = ItemClient::IItemMiniDeck;
    using IItemWeapon = ItemClient::IItemWeapon;
    using IItemStackable = ItemClient::IItemStackable;
    using IItemUpgradeable = ItemClient::IItemUpgradeable;
    using IItemUses = ItemClient::IItemUses;

    // Both pointers are borrowed. OpenItem sets def on each call, while art stays null unless a
    // test assigns it.
    const Content::CItemDef* def = nullptr;
    const Content::CItemDef* art = nullptr;
    // Handed out by GetRentalState. In the binding test 0 gives no binding line, while 1 and 2
    // give two different texts.
    uint32_t bindState = 0;
    // The location type and equipSlot go together: with the default equipment location, the slot
    // reported by GetLocationEquipment decides which header the tip shows.
    uint32_t locationType = ConstItem::LOCATION_EQUIPMENT;
    uint32_t equipSlot = 0;
    // In milliseconds: the rental test stores 5 * 60 * 1000 and expects a count of 5 in the minute
    // text.
    uint32_t timeRemaining = 0;
    bool mailable = true;
    // Returned by IsSoulboundWithoutBit0. Together with mailable it selects the trade notice.
    bool restricted = false;
    // Listeners in the order they were added, not owned. Tests look at the list to check
    // registration and call through it to simulate item events.
    std::vector<IItemNotify*> notifies;

    bool IsUsable() override { return false; }
    const Content::CItemDef* GetArtDef() const override { return art; }
    uint32_t GetRentalState() const override { return bindState; }
    const wchar* GetName() const override { return nullptr; }
    const Content::CItemDef* GetDef() const override { return def; }
    uint32_t GetFlags() const override { return 0; }
    Content::NameKey GetIconFile() const override { return {}; }
    uint32_t GetId() const override { return 0; }
    uint32_t GetLocationType() const override { return locationType; }
    Content::NameKey GetModelFile() const override { return {}; }
    uint32_t GetTimeRemaining() const override { return timeRemaining; }
    uint32_t GetCount() const override { return 1; }
    bool RequiresSoulbindBeforeUse() const override { return false; }
    bool IsNotExpired() const override { return false; }
    bool IsItemTradable() const override { return false; }
    bool IsItemTransferable() const override { return false; }
    bool IsItemMailable() const override { return mailable; }
    bool IsRentable() const override { return false; }
    bool IsTimerRunning() const override { return false; }
    bool IsSoulbound() const override { return false; }
    bool GetFlagBit0() const override { return false; }
    bool IsSoulboundWithoutBit0() const override { return restricted; }
    CItemAgent* GetLocationAgent() const override { return nullptr; }
    // The agent part of the record is null and only the slot is filled in, so code that follows
    // the agent from here has to cope with null.
    ItemLocationRecord GetLocationEquipment() const override { return {nullptr, equipSlot}; }
    ItemLocationRecord GetLocationInventory() const override { return {}; }
    ItemLocationRecord GetLocationInventoryBagSlot() const override { return {}; }
    ItemLocationRecord GetLocationInventoryGeneric() const override { return {}; }
    ItemLocationRecord GetLocationInventoryOverflow() const override { return {}; }
    // Duplicates are kept on purpose of counting: a tip that registered twice would make the list
    // two long and fail the size check.
    void AddNotify(IItemNotify* listener) override { notifies.push_back(listener); }
    // Erases every equal entry and does nothing when the listener is absent, so a second removal
    // goes unnoticed here.
    void RemoveNotify(IItemNotify* listener) override { std::erase(notifies, listener); }
    void ClearLocation() override {}
    void Destroy() override {}
    void SetLocation(const ItemLocation&) override {}
    void SetLocationAgent(CItemAgent*) override {}
    // The live item offers none of its typed parts. Code under test gets null from these getters
    // and has to take weapon or armor data from the definition.
    IItemArmor* GetItemArmor() override { return nullptr; }
    IItemBag* GetItemBag() override { return nullptr; }
    IItemContainer* GetItemContainer() override { return nullptr; }
    const IItemContainer* GetItemContainer() const override { return nullptr; }
    IItemGathering* GetItemGathering() override { return nullptr; }
    const IItemGathering* GetItemGathering() const override { return nullptr; }
    IItemGizmo* GetItemGizmo() override { return nullptr; }
    const IItemGizmo* GetItemGizmo() const override { return nullptr; }
    IItemMiniDeck* GetItemMiniDeck() override { return nullptr; }
    IItemWeapon* GetItemWeapon() override { return nullptr; }
    const IItemWeapon* GetItemWeapon() const override { return nullptr; }
    const IItemStackable* GetItemStackable() const override { return nullptr; }
    const IItemUpgradeable* GetItemUpgradeable() const override { return nullptr; }
    const IItemUses* GetItemUses() const override { return nullptr; }
    void ReportAnimationIndex(const MsgItemAnimationIndex&) override {}
    void ReportBagColor(const MsgItemBagColor&) override {}
    void ReportColors(const MsgItemColors&) override {}
    void ReportQuantity(const MsgItemQuantity&) override {}
    void CreatePlain(const MsgItemCreatePlain&) override {}
    void CreateArmor(const MsgItemCreateArmor&) override {}
    void CreateBack(const MsgItemCreateBack&) override {}
    void CreateBag(const MsgItemCreateBag&) override {}
    void CreateGathering(const MsgItemCreateGathering&) override {}
    void CreateMiniDeck(const MsgItemCreatePlain&) override {}
    void ReportMinipetSlot(const MsgItemMiniSlot&) override {}
    void ReportOrderSlot(const MsgItemMiniSlot&) override {}
    void ReportMiniDeck(const MsgItemId&) override {}
    void CreateStackable(const MsgItemCreateStackable&) override {}
    void CreateTrinket(const MsgItemCreateTrinket&) override {}
    void CreateTool(const MsgItemCreateTool&) override {}
    void CreateWeapon(const MsgItemCreateWeapon&) override {}
    void ReportTeam(const MsgItemTeam&) override {}
    void ReportTransmute(const MsgItemDefId&) override {}
    void ReportUpgrade(const MsgItemDefId&) override {}
    void ReportUses(const MsgItemUses&) override {}
};

// Building a u16string from a null pointer is undefined, so null becomes the empty string.
u16string Str(const wchar* coded) {
    return coded ? u16string(coded) : u16string();
}
const wchar* Id(uint32_t id) {
    return TextEncodeId(id);
}

// Holds one open tip at a time in m_id and m_tip, next to the definitions and the fake item that
// the tests alter before opening it.
class ItemToolTipTest : public SbTest::CControlledFixture {
protected:
    // The base fixture must run first because the steps after it use m_character. A failed ASSERT
    // in SetUp makes gtest skip the test body, so tests can rely on core stats, inventory and
    // definitions being there.
    void SetUp() override {
        CControlledFixture::SetUp();
        ASSERT_TRUE(m_character->CreateCoreStats());
        ASSERT_TRUE(m_character->CreateInventory());
        m_weapon = m_items.Weapon(0);
        // The name and the id 77 reappear in the debug line test, which expects "Sword [77]".
        // Change them together.
        m_weapon->m_header.m_name.full = u"Sword";
        m_weapon->m_DataId = 77;
        // The second argument separates the two armors: the one made with 1 shows an empty upgrade
        // slot row, the one made with 0 does not.
        m_armor = m_items.Armor(0, 1);
        m_clothing = m_items.Armor(0, 0);
    }
    // Overwrites m_id and m_tip without destroying an earlier frame, so call Close before opening
    // again. The 9 is the child code under the parent, and m_tip is looked up from the new frame's
    // id.
    FrameId Open(ItemToolTipCreateParams& params, uint32_t styles = 0x30) {
        m_id = FrameCreate(parent, styles, 9, &CItemToolTipFrame::Proc, &params);
        m_tip = CItemToolTipFrame::FromFrameId(m_id);
        return m_id;
    }
    // params is a local passed by address, so the tip can read it only while it is being created.
    // m_item is a fixture member and outlives this call, which lets tests change its answers while
    // the tip is open.
    FrameId OpenItem(const Content::CItemDef* def, uint32_t flags = 0) {
        m_item.def = def;
        ItemToolTipCreateParams params;
        params.item = &m_item;
        params.flags = flags;
        return Open(params);
    }
    // The equipped, bound weapon with a value: a header, a name, body lines,
    // a binding line and a value line.
    void OpenEquippedBoundWeaponWithValue() {
        // These settings stay on m_weapon and m_item for the rest of the test. Slot 31 gives the
        // weapon its hand header, bind state 2 a binding line, and the manual scale with 25 a
        // value line.
        m_weapon->m_GoldScale = ConstItem::SCALE_MANUAL;
        m_weapon->m_Value = 25;
        m_item.equipSlot = 31;
        m_item.bindState = 2;
        OpenItem(m_weapon, ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED);
    }
    // No live item is involved, so the tip registers no listener on m_item. A test that adds style
    // bits has to repeat the default 0x30.
    FrameId OpenDef(const Content::CItemDef* def, uint32_t styles = 0x30) {
        ItemToolTipCreateParams params;
        params.itemDef = def;
        return Open(params, styles);
    }
    // Yields 0 when the tip has no child with that code, which is how the tests check that a line
    // is absent.
    FrameId Child(int32_t code) const { return FrameGetChild(m_id, code); }
    // The text control fills the array through the message's second parameter. An empty array
    // returns early as an empty string, so Ptr is not read when there is nothing behind it.
    static u16string Coded(FrameId text) {
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? u16string(coded.Ptr()) : u16string();
    }
    // Body lines have consecutive child codes from ITEM_TOOL_TIP_CHILD_BODY_FIRST, so index i in
    // the result is also the offset of that line's frame. The upgrade row test uses this to get
    // from a text back to its frame.
    std::vector<u16string> BodyTexts() const {
        std::vector<u16string> texts;
        for (uint32_t i = 0; i < m_tip->GetBodyLineCount(); ++i) {
            const FrameId line = Child(ITEM_TOOL_TIP_CHILD_BODY_FIRST + static_cast<int32_t>(i));
            // An upgrade row is a container whose text sits in a nested child, while a plain line
            // is itself the text. The "row:" prefix keeps the two apart, so a plain line with the
            // same words cannot pass as a row.
            const FrameId rowText = FrameGetChild(line, ITEM_TOOL_TIP_UPGRADE_ROW_TEXT);
            texts.push_back(rowText ? u"row:" + Coded(rowText) : Coded(line));
        }
        return texts;
    }
    // An item level and rarity whose upgrades give attribute values.
    static Content::CItemDef* Bonus(Content::CItemDef* def) {
        def->m_Level = 40;
        def->m_Rarity = 3;
        return def;
    }
    // Fills one row of values per definition, in list order, so the caller's array needs at least
    // as many rows as there are definitions. For {own, left, right}, row 0 is own and row 2 is
    // right.
    static void Attributes(std::initializer_list<const Content::CItemDef*> defs,
                           int32_t values[][ConstItem::ATTRIBUTES]) {
        for (const Content::CItemDef* def : defs)
            ConstItem::GetItemAttributes(def, nullptr, *values++);
    }
    // Clears both handles after the destroy, so a later Child or m_tip use does not reach the
    // destroyed frame.
    void Close() {
        FrameDestroy(m_id);
        m_id = 0;
        m_tip = nullptr;
    }

    ItemTest::CItems m_items;
    Content::CItemDef* m_weapon = nullptr;
    Content::CItemDef* m_armor = nullptr;
    Content::CItemDef* m_clothing = nullptr;
    // One fake serves every open in a test, so fields set for one case carry over to the next
    // unless they are set again.
    CFakeItem m_item;
    FrameId m_id = 0;
    CItemToolTipFrame* m_tip = nullptr;
};

// The hand is named only when both conditions hold: the definition is a weapon and the slot is one
// of the two tested hand slots. Either one alone falls back to the plain header text.
TEST_F(ItemToolTipTest, EquippedHeaderNamesTheHandOfAWeaponSlot) {
    const wchar* name = TextEncodeIdArgs(49787, {TextParamString(7, m_character->GetName())});
    // The texts nest: the character's name is wrapped as a literal, then passed with the hand's
    // text into the header text. Matching the whole coded string checks the order and the
    // parameter numbers too.
    const u16string primary = Str(TextEncodeIdArgs(47583, {TextParamString(13, name), TextParamString(14, Id(47793))}));
    const u16string secondary =
        Str(TextEncodeIdArgs(47583, {TextParamString(13, name), TextParamString(14, Id(49052))}));
    struct Case {
        const char* what;
        Content::CItemDef* def;
        uint32_t slot;
        u16string header;
    };
    // Slot 31 appears with a weapon and with armor, and the weapon appears with slots 31, 53 and
    // 33, so neither the slot nor the item kind can explain the results alone.
    const Case cases[] = {
        {"weapon, primary slot 31", m_weapon, 31, primary},
        {"weapon, PvP secondary slot 53", m_weapon, 53, secondary},
        {"weapon, aquatic slot", m_weapon, 33, Str(Id(46944))},
        {"armor in a weapon slot", m_armor, 31, Str(Id(46944))},
    };
    ASSERT_TRUE(m_character->GetName());
    for (const Case& c : cases) {
        // Adds the case name to any failure inside this pass, since all cases share the same
        // lines.
        SCOPED_TRACE(c.what);
        m_item.equipSlot = c.slot;
        OpenItem(c.def, ITEM_TOOL_TIP_FLAG_CURRENTLY_EQUIPPED);
        // Stops the test here if the header is missing, before its text is requested from frame 0.
        ASSERT_NE(0u, Child(ITEM_TOOL_TIP_CHILD_HEADER));
        EXPECT_EQ(c.header, Coded(Child(ITEM_TOOL_TIP_CHILD_HEADER)));
        Close();
    }
    // Without the flag there is no header.
    OpenItem(m_weapon);
    // The fake item still reports slot 31 from the last case, so the missing flag is what removes
    // the header.
    EXPECT_EQ(0u, Child(ITEM_TOOL_TIP_CHILD_HEADER));
}

// The row is expected for the weapon and for the first armor, and must be missing from the
// clothing. Each definition gets its own tip.
TEST_F(ItemToolTipTest, EmptyUpgradeSlotRowOnlyWhereTheItemTakesAnUpgrade) {
    OpenDef(m_weapon);
    const std::vector<u16string> weapon = BodyTexts();
    const u16string separator = Str(Id(49785));
    const u16string row = u"row:" + Str(Id(47252));
    auto at = std::find(weapon.begin(), weapon.end(), row);
    ASSERT_NE(weapon.end(), at);
    // Guards the step back to at - 1, which would leave the vector if the row were the first line.
    ASSERT_NE(weapon.begin(), at);
    EXPECT_EQ(separator, *(at - 1));
    // The row's image is the empty slot's art.
    const FrameId rowFrame = Child(ITEM_TOOL_TIP_CHILD_BODY_FIRST + static_cast<int32_t>(at - weapon.begin()));
    // FromFrameId is checked for null before use, because child 0 of the row might be missing or
    // of another kind.
    auto* image = Ui::SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(rowFrame, 0));
    ASSERT_NE(nullptr, image);
    wchar path[FILE_ID_PATH_CHARS] = {};
    // The image reports a path and not an id, so the expected id is turned into a path before
    // comparing.
    ASSERT_TRUE(FileMakeIdPath(112043, path));
    EXPECT_EQ(u16string(path), u16string(image->GetFileName()));
    Close();

    OpenDef(m_clothing);
    const std::vector<u16string> clothing = BodyTexts();
    // The search is for the whole "row:" string, so a plain body line with that text would not
    // fail this check.
    EXPECT_EQ(clothing.end(), std::find(clothing.begin(), clothing.end(), row));
    // Only the separator before the type line is left.
    EXPECT_EQ(1, std::count(clothing.begin(), clothing.end(), separator));
    Close();

    OpenDef(m_armor);
    const std::vector<u16string> armor = BodyTexts();
    EXPECT_NE(armor.end(), std::find(armor.begin(), armor.end(), row));
}

// An upgrade component with a crest is set as the weapon's own suffix. Its row must take the place
// of the empty slot row, and the tier lines must follow it directly.
TEST_F(ItemToolTipTest, SuffixWithACrestShowsItsRowAndEveryTier) {
    // The two text ids are consecutive so that the loop below can compute them as 5001 + i.
    Content::CItemCrestTier tiers[2] = {};
    tiers[0].m_TextToolTip = 5001;
    tiers[1].m_TextToolTip = 5002;
    // The crest holds an array of pointers to tiers, not the tiers themselves, together with the
    // count 2.
    const Content::CItemCrestTier* tierList[2] = {&tiers[0], &tiers[1]};
    Content::CItemCrestDef crest = {};
    crest.m_header.m_contentType = Content::CItemCrestDef::TYPE;
    crest.m_Tier = {tierList, 2};
    Content::CItemDef* rune = m_items.Component(0);
    rune->m_header.m_name.full = u"Rune";
    // The getter returns a const part, and the cast lets the test write to it. The definition
    // belongs to this test's own fixture, so other tests do not see the change.
    const_cast<Content::CItemUpgradeComponent*>(rune->GetItemUpgradeComponent())->m_Crest.ptr = &crest.m_header;
    // The definition's own suffix is taken for a bare definition.
    const_cast<Content::CItemWeapon*>(m_weapon->GetItemWeapon())->m_UpgradeSuffix.ptr = &rune->m_header;

    OpenDef(m_weapon);
    const std::vector<u16string> texts = BodyTexts();
    const wchar* name = TextEncodeIdArgs(49787, {TextParamString(7, u"Rune")});
    // No matching rune is equipped and the crest has two tiers, hence 0 of 2.
    const wchar* counter = TextEncodeIdArgs(49787, {TextParamString(7, u"0/2")});
    const u16string row = u"row:" + Str(TextEncodeIdArgs(49459, {TextParamString(13, name),
                                                                  TextParamString(8, Ui::IsTextEncodeEnabledColor()),
                                                                  TextParamString(15, counter)}));
    auto at = std::find(texts.begin(), texts.end(), row);
    ASSERT_NE(texts.end(), at);
    // The row is not the first line, and the line just before it is the separator.
    EXPECT_EQ(Str(Id(49785)), *(at - 1));
    // The row and its two tiers need three entries from at onwards. Without this check the loop
    // could read past the end of the vector.
    ASSERT_GE(texts.end() - at, 3);
    for (uint32_t i = 0; i < 2; ++i) {
        // Nothing is equipped, so every tier shows inactive.
        EXPECT_EQ(Str(TextEncodeIdArgs(49354, {TextParamString(13, Id(5001 + i)),
                                               TextParamString(8, Ui::IsTextEncodeStateColor(false))})),
                  *(at + 1 + i))
            << i;
    }
    // A filled slot must not be announced as empty as well.
    EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), u"row:" + Str(Id(47252))));
}

// Three weapons with different attribute sets show that the own item alone decides which lines
// exist. The compared weapons only supply numbers for those lines.
TEST_F(ItemToolTipTest, AttributeLinesOnlyForAttributesTheItemHas) {
    // Own: Power and Precision; the two compared weapons: Power and Vitality.
    auto weaponWith = [&](std::vector<std::pair<uint32_t, float>> entries) {
        // Each call makes a new definition with its own upgrade, so own, left and right do not
        // share attribute entries.
        Content::CItemDef* def = m_items.Weapon(0);
        const_cast<Content::CItemWeapon*>(def->GetItemWeapon())->m_Upgrade.ptr = m_items.Upgrade(std::move(entries));
        return Bonus(def);
    };
    // Attribute 1 is on all three weapons, 2 only on own and 4 only on left. That covers a shared,
    // an unmatched and a foreign attribute.
    Content::CItemDef* own = weaponWith({{1, 1.0f}, {2, 0.5f}});
    Content::CItemDef* left = weaponWith({{1, 0.25f}, {4, 1.0f}});
    Content::CItemDef* right = weaponWith({{1, 0.5f}});
    int32_t values[3][ConstItem::ATTRIBUTES] = {};
    Attributes({own, left, right}, values);
    // An attribute that came out as zero would give no line and make the later checks meaningless,
    // so the inputs are proved first.
    ASSERT_NE(0, values[0][1]);
    ASSERT_NE(0, values[0][2]);
    ASSERT_NE(0, values[1][4]);
    // The test character (no profession yet) cannot wield the weapon: the
    // values show uncompared and the type line in its unusable form.
    uint32_t failed = 0;
    // The return value is not needed: the reasons in failed are what the tip's uncompared form
    // depends on.
    m_character->GetInventory()->CanEquipItemDefAnywhere(own, &failed);
    ASSERT_NE(0u, failed & CHAR_EQUIP_REASON_PROFESSION);
    const bool compare = false;

    ItemToolTipCreateParams params;
    params.itemDef = own;
    params.comparisonDefs.Add(left);
    params.comparisonDefs.Add(right);
    Open(params);
    const std::vector<u16string> texts = BodyTexts();
    // Builds the expected line for one attribute: the own value first, then the sum over both
    // compared weapons. For attribute 2 that sum has no entry behind it on either side.
    auto line = [&](uint32_t attribute) {
        return Str(Ui::IsTextEncodeStatLine(attribute, static_cast<uint32_t>(values[0][attribute]), compare,
                                            static_cast<uint32_t>(values[1][attribute] + values[2][attribute])));
    };
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), Str(Ui::IsTextEncodeTypeLine(own, nullptr, true))));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), line(1)));
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), line(2)));
    // Vitality, which only the compared weapon has, gives no line: the
    // attribute lines are exactly the item's two.
    size_t attributeLines = 0;
    for (uint32_t i = 0; i < ConstItem::ATTRIBUTES; ++i) {
        if (values[0][i] != 0)
            attributeLines += std::count(texts.begin(), texts.end(), line(i));
    }
    EXPECT_EQ(2u, attributeLines);
    EXPECT_EQ(0, values[0][4]);
}

// Checks that the compared value is the sum of both items and not one of them. The weights are
// picked so that the choice changes the outcome: 0.5 and 0.75 are each below 1.0, but add up to
// 1.25.
TEST_F(ItemToolTipTest, TrinketAttributesCompareWithBothEquippedItemsSummed) {
    auto trinketWith = [&](std::vector<std::pair<uint32_t, float>> entries) {
        Content::CItemDef* def = m_items.Trinket(0);
        const_cast<Content::CItemTrinket*>(def->GetItemTrinket())->m_Upgrade.ptr = m_items.Upgrade(std::move(entries));
        return Bonus(def);
    };
    // With a profession set the character can use the trinket, so the tip compares. The attribute
    // test above leaves it unset and gets uncompared values.
    m_character->GetCoreStats()->SetProfessionValue(1);
    Content::CItemDef* own = trinketWith({{1, 1.0f}});
    // Either compared item alone is weaker; the two together are stronger.
    Content::CItemDef* left = trinketWith({{1, 0.5f}});
    Content::CItemDef* right = trinketWith({{1, 0.75f}});
    int32_t values[3][ConstItem::ATTRIBUTES] = {};
    Attributes({own, left, right}, values);
    uint32_t failed = 0;
    m_character->GetInventory()->CanEquipItemDefAnywhere(own, &failed);
    // Just these five reason bits have to be clear. Other bits in failed may be set without
    // stopping the test.
    ASSERT_EQ(0u, failed & (0x1 | 0x40 | 0x80 | 0x100 | 0x200));
    ASSERT_NE(0, values[0][1]);
    // Scaling and rounding happen between the weights and the values, so the intended order is
    // checked on the real numbers.
    ASSERT_LT(values[1][1], values[0][1]);
    ASSERT_GT(values[1][1] + values[2][1], values[0][1]);

    ItemToolTipCreateParams params;
    params.itemDef = own;
    params.comparisonDefs.Add(left);
    params.comparisonDefs.Add(right);
    Open(params);
    const std::vector<u16string> texts = BodyTexts();
    // Takes the compared value as an argument, so the same own value can be tested against the sum
    // and against the left item alone.
    const auto line = [&](uint32_t compared) {
        return Str(Ui::IsTextEncodeStatLine(1, static_cast<uint32_t>(values[0][1]), true, compared));
    };
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(),
                                     line(static_cast<uint32_t>(values[1][1] + values[2][1]))));
    // The line comparing with the left item alone must be missing, which rules out a tip that
    // reads just the first comparison.
    EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), line(static_cast<uint32_t>(values[1][1]))));
}

// Covers both sources of the time: a definition shows its fixed rental length, while a live item
// shows what it has left. The order of the live steps matters, since reaching zero ends the
// refreshing.
TEST_F(ItemToolTipTest, RentalTimeOfADefinitionAndOfALiveItem) {
    Content::CItemRentable rentable = {};
    // Three days in milliseconds, 259,200,000. The ull suffix makes the whole product 64-bit.
    rentable.m_RentableTime = 3ull * 86400 * 1000;
    m_weapon->m_Rentable = &rentable;
    // The count and its unit form an inner text, which then goes into the outer time line. Only
    // the unit's text id and the count differ between the checks.
    const auto timeText = [](uint32_t count, uint32_t unitText) {
        return Str(TextEncodeIdArgs(
            46938, {TextParamString(13, TextEncodeIdArgs(49177, {TextParamNumber(1, count),
                                                                 TextParamString(13, Id(unitText))}))}));
    };
    OpenDef(m_weapon);
    EXPECT_EQ(timeText(3, 49355), Coded(Child(ITEM_TOOL_TIP_CHILD_TIME)));
    // A frame passes and the text stays the same, because a definition's time does not run down.
    Frame();
    EXPECT_EQ(timeText(3, 49355), Coded(Child(ITEM_TOOL_TIP_CHILD_TIME)));
    Close();

    // A live item shows its time left, refreshed every frame until it runs out.
    m_item.timeRemaining = 2 * 3600 * 1000 + 10;
    // The item reports 7,200,010 ms, which must read as 2 in the hour text. The spare 10 ms keeps
    // it just above the two-hour mark.
    OpenItem(m_weapon);
    EXPECT_EQ(timeText(2, 48222), Coded(Child(ITEM_TOOL_TIP_CHILD_TIME)));
    m_item.timeRemaining = 5 * 60 * 1000;
    // The tip stays open. Passing one frame is enough for it to ask the item again and change both
    // the count and the unit.
    Frame();
    EXPECT_EQ(timeText(5, 48963), Coded(Child(ITEM_TOOL_TIP_CHILD_TIME)));
    m_item.timeRemaining = 0;
    // At zero the line stays but switches to a text without a number.
    Frame();
    EXPECT_EQ(Str(Id(46992)), Coded(Child(ITEM_TOOL_TIP_CHILD_TIME)));
    // No refresh once it ran out.
    m_item.timeRemaining = 60 * 1000;
    Frame();
    // The item now reports a whole minute again, yet the text for a time that has run out must
    // remain.
    EXPECT_EQ(Str(Id(46992)), Coded(Child(ITEM_TOOL_TIP_CHILD_TIME)));
    Close();
    // rentable is a local of this test, so the definition lets go of it here. The last open then
    // shows that a definition without rental data has no time line.
    m_weapon->m_Rentable = nullptr;

    OpenDef(m_weapon);
    EXPECT_EQ(0u, Child(ITEM_TOOL_TIP_CHILD_TIME));
}

// The first part covers the value line of a bare definition, the second the notice and binding
// lines of a live item.
TEST_F(ItemToolTipTest, ValueNoticeAndBindingLines) {
    m_weapon->m_GoldScale = ConstItem::SCALE_MANUAL;
    m_weapon->m_Value = 25;
    // The flag hides the value in the ordinary tip, although a scale and a value are set.
    m_weapon->m_Flags = ConstItem::ITEM_FLAG_NO_SELL;
    OpenDef(m_weapon);
    EXPECT_EQ(0u, Child(ITEM_TOOL_TIP_CHILD_VALUE));
    Close();
    // The same definition with the buy style shows its value, so the style overrides the no-sell
    // flag.
    OpenDef(m_weapon, 0x30 | ITEM_TOOL_TIP_STYLE_BUY_VALUE);
    EXPECT_NE(0u, Child(ITEM_TOOL_TIP_CHILD_VALUE));
    Close();

    // A notice or binding of 0 means that no text is expected. Other values are the text id of the
    // line.
    struct Case {
        const char* what;
        bool mailable;
        bool restricted;
        uint32_t bind;
        uint32_t notice;
        uint32_t binding;
    };
    // The two unmailable cases differ in restricted and in bind, so both the notice and the
    // binding line have to change between them.
    const Case cases[] = {
        {"mailable, unbound", true, false, 0, 0, 0},
        {"not mailable", false, false, 1, 46390, 49666},
        {"not mailable, restricted", false, true, 2, 47362, 49665},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_item.mailable = c.mailable;
        m_item.restricted = c.restricted;
        m_item.bindState = c.bind;
        OpenItem(m_weapon);
        const FrameId notice = Child(ITEM_TOOL_TIP_CHILD_TRADE_NOTICE);
        // A missing child counts as an empty text, so one comparison serves the cases with and
        // without a line.
        EXPECT_EQ(c.notice ? Str(Id(c.notice)) : u16string(), notice ? Coded(notice) : u16string());
        const FrameId binding = Child(ITEM_TOOL_TIP_CHILD_BINDING);
        EXPECT_EQ(c.binding ? Str(Id(c.binding)) : u16string(), binding ? Coded(binding) : u16string());
        Close();
    }
}

// Follows one registration through its life: added on open, used for a change, dropped when the
// item is destroyed, and not touched again on close.
TEST_F(ItemToolTipTest, FollowsTheLiveItemUntilItIsDestroyed) {
    OpenItem(m_weapon);
    ASSERT_EQ(1u, m_item.notifies.size());
    // Copied out of the vector first, because the tip removes itself from the list while
    // OnItemDestroyed is running.
    ItemClient::IItemNotify* notify = m_item.notifies[0];
    const uint32_t lines = m_tip->GetBodyLineCount();
    ASSERT_GT(lines, 0u);
    // A change event must leave the same number of lines, so a rebuild may neither add to the old
    // ones nor lose any.
    notify->OnItemUsesChanged(&m_item, 0);
    EXPECT_EQ(lines, m_tip->GetBodyLineCount());
    // The tip has to forget the item, since the pointer would dangle once a real item is gone. The
    // lines already built stay on screen.
    notify->OnItemDestroyed(&m_item);
    EXPECT_TRUE(m_item.notifies.empty());
    EXPECT_EQ(nullptr, m_tip->GetItem());
    EXPECT_EQ(lines, m_tip->GetBodyLineCount());
    Close();
    EXPECT_TRUE(m_item.notifies.empty());
}

// Two ways to get a tip without body lines: the flag keeps the name, while a missing controlled
// character removes the name as well.
TEST_F(ItemToolTipTest, NameOnlyAndNoControlledCharacter) {
    ItemToolTipCreateParams params;
    params.itemDef = m_weapon;
    params.flags = ITEM_TOOL_TIP_FLAG_NAME_ONLY;
    Open(params);
    EXPECT_NE(0u, Child(ITEM_TOOL_TIP_CHILD_NAME));
    EXPECT_EQ(0u, m_tip->GetBodyLineCount());
    Close();

    // Cleared before opening, because the tip's children are checked right after creation.
    m_context->SetControlledCharacter(nullptr);
    OpenDef(m_weapon);
    EXPECT_EQ(0u, Child(ITEM_TOOL_TIP_CHILD_NAME));
    EXPECT_EQ(0u, m_tip->GetBodyLineCount());
    // Laid out and drawn without a name.
    FrameSetPlacement(m_id, {0, 0}, {300, 300});
    // Nothing is compared afterwards. The frame has to get through layout and drawing with the
    // name child absent.
    Frame();
}

// Looks at the materials asked for while drawing, since the icon is found among those requests and
// not by a child code.
TEST_F(ItemToolTipTest, IconAndItsFrameAreDrawnUnlessCompact) {
    m_weapon->m_FileIcon.str = u"icon.tex";
    OpenDef(m_weapon);
    FrameSetPlacement(m_id, {0, 0}, {300, 300});
    // Emptied after placing and before the frame runs, so requests from opening the tip are not
    // mistaken for drawing.
    materials.requests.clear();
    Frame();
    std::vector<u16string> files;
    // A request may carry no file, and then an empty string stands in for it so that files[0] is
    // not read.
    for (const auto& r : materials.requests)
        files.push_back(r.files.empty() ? u16string() : r.files[0]);
    EXPECT_NE(files.end(), std::find(files.begin(), files.end(), McTest::CRecordingMaterialCache::IdPath(54228)));
    EXPECT_NE(files.end(), std::find(files.begin(), files.end(), u"icon.tex"));
    Close();

    ItemToolTipCreateParams params;
    params.itemDef = m_weapon;
    params.flags = ITEM_TOOL_TIP_FLAG_COMPACT;
    Open(params);
    FrameSetPlacement(m_id, {0, 0}, {300, 300});
    materials.requests.clear();
    Frame();
    // None of the requests in the compact tip may name the art that the full tip had to draw.
    for (const auto& r : materials.requests)
        EXPECT_NE(McTest::CRecordingMaterialCache::IdPath(54228), r.files.empty() ? u16string() : r.files[0]);
}

// Uses the tip with every kind of line at once, so a line placed out of order overlaps or passes a
// neighbour and fails.
TEST_F(ItemToolTipTest, LinesStackFromTheHeaderDownToTheValue) {
    OpenEquippedBoundWeaponWithValue();
    FrameSetPlacement(m_id, {0, 0}, {400, 600});
    Frame();
    // Frame coordinates grow upwards: the header is highest, the value lowest.
    std::vector<FrameId> order = {Child(ITEM_TOOL_TIP_CHILD_HEADER), Child(ITEM_TOOL_TIP_CHILD_NAME)};
    // The entries follow the expected order from top to bottom: header at 0, name at 1, body lines
    // from 2, then binding and value.
    for (uint32_t i = 0; i < m_tip->GetBodyLineCount(); ++i)
        order.push_back(Child(ITEM_TOOL_TIP_CHILD_BODY_FIRST + static_cast<int32_t>(i)));
    order.push_back(Child(ITEM_TOOL_TIP_CHILD_BINDING));
    order.push_back(Child(ITEM_TOOL_TIP_CHILD_VALUE));
    for (size_t i = 0; i < order.size(); ++i)
        ASSERT_NE(0u, order[i]) << i;
    // The top edge of each line may not lie above the bottom edge of the line before it. The 0.01
    // allows for float rounding.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(FrameGetRect(order[i]).y1, FrameGetRect(order[i - 1]).y0 + 0.01f) << i;
    // The name sits right of the icon in a band at least as high as the icon.
    const RectF name = FrameGetRect(Child(ITEM_TOOL_TIP_CHILD_NAME));
    const RectF header = FrameGetRect(Child(ITEM_TOOL_TIP_CHILD_HEADER));
    // Index 2 is the first body line, after the header and the name.
    const RectF first = FrameGetRect(order[2]);
    EXPECT_GE(name.x0 - header.x0, 37.0f - 0.01f);
    // The gap between the bottom of the header and the top of the first body line is the name
    // band, which has to be at least 32 high even if the name is shorter.
    EXPECT_GE(header.y0 - first.y1, 32.0f - 0.01f);

    // The handler writes its answer through the pointer. Starting at -1 makes an unanswered
    // message fail the check, as a line height is not negative.
    float height = -1.0f;
    FrameSendMsg(m_id, 71, &height, nullptr);
    EXPECT_NEAR(FrameTextStyleLineHeight(4), height, 0.01f);
}

// A tip laid out before its host has sized it (or in less room than its
// lines need) places what fits and stops nothing.
TEST_F(ItemToolTipTest, ARectSmallerThanTheLinesLaysOutWithoutInvalidMargins) {
    OpenEquippedBoundWeaponWithValue();
    // No room at all, too small both ways, wide but low, and tall but narrow. The last width, 30,
    // is less than the 37 that the name is set in from the header.
    const Vec2 sizes[] = {{0.0f, 0.0f}, {20.0f, 10.0f}, {400.0f, 30.0f}, {30.0f, 600.0f}};
    for (const Vec2& size : sizes) {
        // The same open tip is resized on each pass, so every layout starts from the result of the
        // one before it.
        FrameSetPlacement(m_id, {0, 0}, size);
        Frame();
        const RectF name = FrameGetRect(Child(ITEM_TOOL_TIP_CHILD_NAME));
        const RectF header = FrameGetRect(Child(ITEM_TOOL_TIP_CHILD_HEADER));
        EXPECT_TRUE(MathRectIsValid(name)) << size.x << " x " << size.y;
        EXPECT_TRUE(MathRectIsValid(header)) << size.x << " x " << size.y;
        // The header must not be pushed out past the left edge of the tip, even when the width is
        // zero.
        EXPECT_GE(header.x0, -0.01f) << size.x << " x " << size.y;
    }
}

// The tip reaches the skill through a chain of references: item, minipet part, minipet, battle
// order, skill. The test builds each link by hand and then cuts the chain in two ways, by flag and
// by type.
TEST_F(ItemToolTipTest, MinipetShowsItsBattleSkillWithoutACharacter) {
    // The part keeps a pointer to this record, and static storage keeps the record alive however
    // long the part is used.
    static constexpr Content::TypeRecord MINIPET_RECORD = {0, u"Minipet", 0, 0, nullptr, 0, nullptr};
    Content::CSkillDef skill = {};
    skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    Content::CMinipetBattleOrderDef order = {};
    order.m_header.m_contentType = Content::CMinipetBattleOrderDef::TYPE;
    // References point to the header inside a definition, and its content type says what the
    // definition is. That is why each object above and below gets its type set.
    order.m_Skill.ptr = &skill.m_header;
    Content::CMinipetDef pet = {};
    pet.m_header.m_contentType = Content::CMinipetDef::TYPE;
    pet.m_Order.ptr = &order.m_header;
    Content::CItemMinipet part = {};
    part.m_record = &MINIPET_RECORD;
    part.m_Minipet.ptr = &pet.m_header;
    Content::CItemDef* mini = m_items.Item(ConstItem::ITEM_TYPE_MINIPET, &part);

    OpenDef(mini);
    auto* tip = Ui::Tooltip::CSkillTipFrame::FromFrameId(Child(ITEM_TOOL_TIP_CHILD_MINIPET_SKILL));
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(&skill, tip->GetSkill());
    // The nested skill tip gets no character, so it describes the skill without anyone's stats.
    EXPECT_EQ(nullptr, tip->GetCharacter());
    Close();

    ItemToolTipCreateParams params;
    params.itemDef = mini;
    params.flags = ITEM_TOOL_TIP_FLAG_NO_MINIPET_SKILL;
    Open(params);
    EXPECT_EQ(0u, Child(ITEM_TOOL_TIP_CHILD_MINIPET_SKILL));
    Close();

    // An order that is not a battle order gives no skill.
    order.m_header.m_contentType = Content::CSkillDef::TYPE;
    // The reference still points to the same order, but its header now carries the skill type. The
    // type check has to reject it, so no skill tip is made.
    OpenDef(mini);
    EXPECT_EQ(0u, Child(ITEM_TOOL_TIP_CHILD_MINIPET_SKILL));
}

// The keys must be down before the tip opens, because the line is expected in the body directly
// after creation.
TEST_F(ItemToolTipTest, DebugLineWhileBothEngineKeysAreHeld) {
    ui.PostKey(EVENT_KEY_DOWN, 0);
    ui.PostKey(EVENT_KEY_DOWN, 1);
    ASSERT_TRUE(FrameIsKeyDown(0) && FrameIsKeyDown(1));
    OpenDef(m_weapon);
    // The texts are copied while the keys are held. The keys are released before the checks, so a
    // failed check does not leave them down.
    const std::vector<u16string> texts = BodyTexts();
    ui.PostKey(EVENT_KEY_UP, 0);
    ui.PostKey(EVENT_KEY_UP, 1);
    // With fewer than two lines, size() - 2 would wrap around to a huge index.
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(Str(Id(49785)), texts[texts.size() - 2]);
    // The name and the data id come from SetUp, and the line must be the last one in the body.
    EXPECT_EQ(Str(TextEncodeIdArgs(49787, {TextParamString(7, u"Sword [77]")})), texts.back());
}

}  // namespace
