#include "Game/Ui/Widgets/InteractButton/InteractButton.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Widgets/Common/GadgetsTestSupport.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Loot/LootStub.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Ui::InteractButton;

TEST(InteractLook, ACharactersLookFollowsWhatCanBeDoneToIt) {
    const struct {
        InteractCharacter target;
        InteractLook want;
    } cases[] = {
        // A downed foe (hostile or indifferent) is finished.
        {{true, false, false, 1}, {157228, 157227, 48691}},
        {{true, true, true, 2}, {157228, 157227, 48691}},
        // A fallen friend (friendly or neutral) that can be revived.
        {{false, true, false, 0}, {157243, 157242, 48220}},
        {{true, true, false, 3}, {157243, 157242, 48220}},
        {{false, true, false, 1}, {157247, 157246, 0}},
        // What the character can tame.
        {{false, false, true, 1}, {157224, 157223, 47476}},
        {{true, false, true, 0}, {157224, 157223, 47476}},
        // Anyone else is named.
        {{true, false, false, 0}, {157247, 157246, 0}},
        {{false, false, false, 2}, {157247, 157246, 0}},
    };
    for (const auto& c : cases) {
        const InteractLook got = InteractLookOfCharacter(c.target);
        EXPECT_EQ(c.want.iconHover, got.iconHover) << c.want.text;
        EXPECT_EQ(c.want.icon, got.icon) << c.want.text;
        EXPECT_EQ(c.want.text, got.text) << c.want.text;
    }
    EXPECT_EQ(157241u, InteractLookOfItem().iconHover);
}

TEST(InteractLook, AGadgetsLookFollowsItsKind) {
    const struct {
        InteractGadget target;
        InteractLook want;
    } cases[] = {
        {{true, 12, 1, InteractKey::MISSING}, {157230, 157229, 47087}},
        {{false, 12, 0, InteractKey::NONE}, {157235, 157234, 46686}},
        {{false, 12, 1, InteractKey::NONE}, {157237, 157236, 46686}},
        {{false, 12, 2, InteractKey::NONE}, {157239, 157238, 46686}},
        {{false, 12, 3, InteractKey::NONE}, {157232, 157231, 48103}},
        {{false, 3, 0, InteractKey::HELD}, {157232, 157231, 48071}},
        {{false, 3, 0, InteractKey::MISSING}, {157232, 157231, 47738}},
        {{false, 3, 0, InteractKey::NONE}, {157232, 157231, 48103}},
        // Only a container asks for its key.
        {{false, 5, 0, InteractKey::MISSING}, {157232, 157231, 48103}},
        {{false, 0, 0, InteractKey::NONE}, {157232, 157231, 48103}},
    };
    for (const auto& c : cases) {
        const InteractLook got = InteractLookOfGadget(c.target);
        SCOPED_TRACE(testing::Message() << c.target.gadgetType << " " << c.target.nodeType);
        EXPECT_EQ(c.want.iconHover, got.iconHover);
        EXPECT_EQ(c.want.icon, got.icon);
        EXPECT_EQ(c.want.text, got.text);
    }
}

// A controlled player character with its skill bar, and the button.
class InteractButtonTest : public SbTest::CControlledFixture {
protected:
    InteractButtonTest() : m_other(8, CharTest::PlayerWord(5)) {}
    void SetUp() override {
        CControlledFixture::SetUp();
        m_id = FrameCreate(parent, 0x10, 7, &CInteractButtonFrame::Proc, nullptr);
        FrameSetPlacement(m_id, {100, 100}, {243, 71});
        m_button = CInteractButtonFrame::FromFrameId(m_id);
    }
    // Advances in steps of at most a tenth of a second.
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.1f)
            ui.Frame(std::min(seconds, 0.1f));
    }

    CharTest::CFakeAgent m_other;
    SbTest::CAbilitySkill m_ability;
    Content::CSkillDef& m_skill = m_ability.skill;
    FrameId m_id = 0;
    CInteractButtonFrame* m_button = nullptr;
};

TEST_F(InteractButtonTest, ReactionSkillWipesOutAfterItsTime) {
    ASSERT_NE(nullptr, m_button);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_HIDDEN), m_button->GetWipe().GetState());
    m_character->GetSkillbar()->SetSlot10Skill(&m_skill, nullptr);
    ASSERT_TRUE(m_button->IsReactionMode());
    EXPECT_EQ(INTERACT_ART_REACTION, m_button->GetArt());
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_IN), m_button->GetWipe().GetState());
    EXPECT_FLOAT_NEAR(231.0f, FrameMeasureNativeSize(m_id, {0, 0}).x);
    Run(9.1f);
    EXPECT_NE(static_cast<uint32_t>(WIPE_STATE_OUT), m_button->GetWipe().GetState());
    Run(0.2f);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_OUT), m_button->GetWipe().GetState());
    // Another skill in the slot restarts the time; an emptied slot fires
    // nothing.
    m_character->GetSkillbar()->SetSlot10Skill(nullptr, nullptr);
    EXPECT_FLOAT_NEAR(0.0f, m_button->GetReactionTime());
    EXPECT_EQ(0u, m_button->Use());
}

TEST_F(InteractButtonTest, LateInAWipeOutTheButtonTakesNoInput) {
    m_button->SetTarget(&m_other);
    Run(0.5f);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_SHOWN), m_button->GetWipe().GetState());
    EXPECT_EQ(0x17u, FrameMouseGetEnable(m_id) & 0x17u);
    // The target goes: the button wipes out over 0.8 s.
    m_button->SetTarget(nullptr);
    EXPECT_EQ(0u, FrameMouseGetEnable(m_id) & 0x17u);
    m_button->SetTarget(&m_other);
    Run(0.5f);
    m_character->GetSkillbar()->SetSlot10Skill(&m_skill, nullptr);
    m_character->GetSkillbar()->SetSlot10Skill(nullptr, nullptr);
    ASSERT_EQ(static_cast<uint32_t>(WIPE_STATE_OUT), m_button->GetWipe().GetState());
    Run(0.4f);
    EXPECT_EQ(0x17u, FrameMouseGetEnable(m_id) & 0x17u);
    Run(0.2f);
    EXPECT_GT(m_button->GetWipe().GetWipeOutTween(), INTERACT_LATE_WIPE_OUT);
    EXPECT_EQ(0u, FrameMouseGetEnable(m_id) & 0x17u);
    EXPECT_EQ(0u, m_button->Use());
}

// The label shows only near the end of a wipe-in and goes early in a
// wipe-out; the hint anchor is set while the button is shown and cleared as
// it goes, and a wipe-in (a new target while shown) leaves it as it was.
TEST_F(InteractButtonTest, TheLabelAndTheHintAnchorFollowTheWipe) {
    const FrameId label = FrameGetChild(m_id, 0);
    ASSERT_NE(0u, label);
    m_button->SetTarget(&m_other);
    Run(0.2f);
    ASSERT_EQ(static_cast<uint32_t>(WIPE_STATE_IN), m_button->GetWipe().GetState());
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(label));
    EXPECT_EQ(0u, AnchorPointGetFlags(INTERACT_ANCHOR));
    // 0.37 s of the 0.4 s wipe-in: halfway through the label's last 15%.
    Run(0.17f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(label), 0.05f);
    Run(0.13f);
    ASSERT_EQ(static_cast<uint32_t>(WIPE_STATE_SHOWN), m_button->GetWipe().GetState());
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(label));
    EXPECT_EQ(1u, AnchorPointGetFlags(INTERACT_ANCHOR));
    m_button->SetTarget(&m_other);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_IN), m_button->GetWipe().GetState());
    EXPECT_EQ(1u, AnchorPointGetFlags(INTERACT_ANCHOR));
    Run(0.1f);
    m_button->SetTarget(nullptr);
    ASSERT_EQ(static_cast<uint32_t>(WIPE_STATE_OUT), m_button->GetWipe().GetState());
    EXPECT_EQ(0u, AnchorPointGetFlags(INTERACT_ANCHOR));
    // 0.06 s of the 0.8 s wipe-out: halfway through the label's first 15%.
    Run(0.06f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(label), 0.05f);
    Run(0.24f);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(label));
    Run(1.0f);
    ASSERT_EQ(static_cast<uint32_t>(WIPE_STATE_HIDDEN), m_button->GetWipe().GetState());
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(label));
}

// Only the reaction skill's prompt runs out of time: a target's stays as
// long as the target does.
TEST_F(InteractButtonTest, ATargetsPromptDoesNotRunOut) {
    m_button->SetTarget(&m_other);
    Run(12.0f);
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_SHOWN), m_button->GetWipe().GetState());
}

// In reaction mode a use presses slot 10 with its skill, with no target
// (the bar activates it or refuses it with its reason); a target arriving
// ends the prompt, and the button takes the target's look and size again.
TEST_F(InteractButtonTest, TheReactionPromptPressesItsSkillUntilATargetTakesItsPlace) {
    struct Heard final : CharClient::ISkillbarNotify, CharClient::ICharacterNotify {
        void OnSlotActivated(CharClient::ICharacter*, uint32_t slot, Agent::IAgent*) override {
            pressed.push_back(slot);
        }
        void OnSkillbarEvent(CharClient::ICharacter*, const Content::IContentDef* def, uint32_t) override {
            refused.push_back(def);
        }
        std::vector<uint32_t> pressed;
        std::vector<const Content::IContentDef*> refused;
    } heard;
    CharClient::CSkillbar* bar = m_character->GetSkillbar();
    bar->RegisterNotify(&heard);
    m_character->AddNotify(&heard);
    bar->SetSlot10Skill(&m_skill, nullptr);
    ASSERT_TRUE(m_button->IsReactionMode());
    EXPECT_EQ(1u, m_button->Use());
    EXPECT_EQ(1u, heard.pressed.size() + heard.refused.size());
    EXPECT_TRUE(heard.refused.empty() || heard.refused[0] == &m_skill.m_header);
    EXPECT_FALSE(bar->IsActivationInputPressed(INTERACT_REACTION_SLOT)) << "the press is let go at once";
    m_button->SetTarget(&m_other);
    EXPECT_FALSE(m_button->IsReactionMode());
    EXPECT_NE(0u, m_button->GetArt());
    EXPECT_NE(INTERACT_ART_REACTION, m_button->GetArt());
    EXPECT_FLOAT_NEAR(243.0f, FrameMeasureNativeSize(m_id, {0, 0}).x);
    m_character->RemoveNotify(&heard);
    bar->UnregisterNotify(&heard);
}

// The button stands at half opacity while the player moves and comes back
// when the player stops, each within a few tenths of a second.
TEST_F(InteractButtonTest, MovingDimsTheButtonToHalf) {
    struct Moving final : Movement::IContext {
        bool IsIdle() override { return idle; }
        bool idle = false;
    } movement;
    MovementContextSet(&movement);
    Run(0.5f);
    EXPECT_NEAR(0.5f, FrameGetOpacity(m_id), 0.02f);
    movement.idle = true;
    Run(0.5f);
    EXPECT_NEAR(1.0f, FrameGetOpacity(m_id), 0.02f);
    MovementContextSet(nullptr);
}

// The projection reads a point's distance from the view plane off its z.
void ProjectByZ(const Vec3& point, Vec2* screen, float* depth) {
    *screen = {point.x, point.y};
    *depth = point.z;
}

TEST_F(InteractButtonTest, TheLabelTakesTheControlledCharactersDepth) {
    Ui::AgentStatus::FloaterSetProjector(ProjectByZ);
    m_self.position = {1.0f, 2.0f, 42.0f};
    m_other.position = {0.0f, 0.0f, 7.0f};
    m_button->SetTarget(&m_other);
    Run(0.5f);
    ASSERT_EQ(static_cast<uint32_t>(WIPE_STATE_SHOWN), m_button->GetWipe().GetState());
    // The character moves away: the next build takes its new depth, not
    // the target's.
    m_self.position.z = 60.0f;
    FrameInvalidateContent(m_id);
    ui.Frame();
    Ui::AgentStatus::FloaterSetProjector(nullptr);
    float depth = -5.0f;
    FrameMouseMsg mouse = {};
    Frame::FrSend(Frame::FrFind(m_id), FRAME_MSG_CURSOR_DEPTH, &mouse, &depth);
    EXPECT_FLOAT_NEAR(60.0f, depth);
    const CtlText::CCtlText* label = CtlText::CCtlText::FromFrameId(FrameGetChild(m_id, 0));
    ASSERT_NE(nullptr, label);
    EXPECT_FLOAT_NEAR(60.0f, label->StereoDepth());
}

TEST_F(InteractButtonTest, NativeSizeFollowsTheMode) {
    const Vec2 normal = FrameMeasureNativeSize(m_id, {0, 0});
    EXPECT_FLOAT_NEAR(243.0f, normal.x);
    EXPECT_FLOAT_NEAR(71.0f, normal.y);
    uint32_t result = 7;
    FrameSendMsg(m_id, INTERACT_MSG_RELEASE, &result, nullptr);
    EXPECT_EQ(0u, result);
}

// One lootable with coins, for agent 8.
struct CLoot final : LootTest::CLootStub {
    CLoot() {
        agentId = 8;
        coins = 5;
    }
};

TEST_F(InteractButtonTest, LootComesFirst) {
    m_button->SetTarget(&m_other);
    EXPECT_EQ(157246u, m_button->GetArt());
    CLoot loot;
    LootClientContextSet(&loot);
    m_button->SetTarget(&m_other);
    EXPECT_EQ(InteractLookOfLoot(0).icon, m_button->GetArt());
    LootClientContextSet(nullptr);
}

// The interaction selection names one agent.
class CInteractionSelection final : public AgentSelection::IAgentSelection {
public:
    Agent::IAgent* GetInteractionSelection() override { return agent; }
    Agent::IAgent* agent = nullptr;
};

// An agent as the interaction selection, with loot to open, while it lives.
struct CUsableTarget {
    explicit CUsableTarget(Agent::IAgent* agent) {
        selection.agent = agent;
        AgentSelectionContextSet(&selection);
        loot.serverState = true;
        LootClientContextSet(&loot);
    }
    ~CUsableTarget() {
        LootClientContextSet(nullptr);
        AgentSelectionContextSet(nullptr);
    }
    CInteractionSelection selection;
    CLoot loot;
};

TEST_F(InteractButtonTest, AClickUsesTheTargetThroughTheInteraction) {
    CUsableTarget usable(&m_other);
    m_button->SetTarget(&m_other);
    Run(0.5f);
    EXPECT_EQ(1u, m_button->Use());
    EXPECT_EQ(1, usable.loot.opened) << "the target's loot opens";
    // Another agent than the interaction selection starts nothing.
    usable.selection.agent = nullptr;
    EXPECT_EQ(0u, m_button->Use());
    EXPECT_EQ(1, usable.loot.opened);
}

// Late in a wipe-out (the reaction slot emptied while the button showed a
// target) a target that could be used is not.
TEST_F(InteractButtonTest, LateInAWipeOutAUsableTargetIsNotUsed) {
    CUsableTarget usable(&m_other);
    CharClient::CSkillbar* bar = m_character->GetSkillbar();
    bar->SetSlot10Skill(&m_skill, nullptr);
    m_button->SetTarget(&m_other);
    Run(0.5f);
    bar->SetSlot10Skill(nullptr, nullptr);
    ASSERT_EQ(static_cast<uint32_t>(WIPE_STATE_OUT), m_button->GetWipe().GetState());
    ASSERT_FALSE(m_button->IsReactionMode());
    Run(0.3f);
    EXPECT_EQ(1u, m_button->Use());
    EXPECT_EQ(1, usable.loot.opened);
    Run(0.3f);
    ASSERT_GT(m_button->GetWipe().GetWipeOutTween(), INTERACT_LATE_WIPE_OUT);
    EXPECT_EQ(0u, m_button->Use());
    EXPECT_EQ(1, usable.loot.opened);
}

TEST(InteractLootTextTest, TheLabelFollowsTheLootType) {
    const uint32_t texts[] = {48703, 48703, 46607, 49514, 46586, 46536, 48703};
    for (uint32_t type = 0; type < 7; ++type)
        EXPECT_EQ(texts[type], InteractLookOfLoot(type).text) << type;
}

// The label's texts in a string file, the key F bound to the interact
// action.
class InteractLabelTest : public InteractButtonTest {
protected:
    void SetUp() override {
        InteractButtonTest::SetUp();
        std::vector<TextStringSource> strings(STRINGS, TextStringSource{u"", 0, false});
        strings[46321] = {u"Pick up %str1%", 0, false};
        strings[45001] = {u"Fang", 0, false};
        strings[48103] = {u"Use", 0, false};
        strings[46000] = {u"Brass Key", 0, false};
        strings[45000] = {u"Old Gate", 0, false};
        strings[46686] = {u"Gather", 0, false};
        strings[47738] = {u"Needs %str1%", 0, false};
        strings[48388] = {u" (%str1%)", 0, false};
        strings[49787] = {u"%str1%", 0, false};
        strings[48703] = {u"Loot", 0, false};
        TextCacheReset();
        TextCacheSetFileSource(&m_files);
        m_files.files[u"texts"].bytes = TextTest::StringFile(strings);
        TextCacheAddLanguage(0, STRINGS, {u"texts"});
        TextSetLanguage(0);
        uint32_t table[FRAME_KEY_BINDINGS];
        for (uint32_t k = 0; k < FRAME_KEY_BINDINGS; ++k)
            table[k] = k;
        table[KEY_F] = 148;
        FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
    }
    void TearDown() override {
        uint32_t table[FRAME_KEY_BINDINGS];
        for (uint32_t k = 0; k < FRAME_KEY_BINDINGS; ++k)
            table[k] = k;
        FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
        TextBuffersRecycle();
        TextCacheReset();
        TextCacheSetFileSource(nullptr);
        InteractButtonTest::TearDown();
    }
    // The label's text as it shows, without its markup, once decoded.
    std::u16string Label() {
        const FrameId label = FrameGetChild(m_id, 0);
        TFArray<wchar> decoded;
        TestSupport::WaitUntil([&] {
            TextAdvance(0);
            decoded.SetCount(0);
            CtlTextGetPlainText(label, &decoded);
            return decoded.Count() && decoded[0];
        }, std::chrono::seconds(5));
        return decoded.Count() ? std::u16string(decoded.Ptr()) : std::u16string();
    }

    static constexpr uint32_t STRINGS = 50000;
    static constexpr uint32_t KEY_F = 70;
    TextTest::CMemorySource m_files;
};

// The target's text and the key hint make one text that reads whole.
TEST_F(InteractLabelTest, TheLabelReadsTheTargetAndTheKey) {
    const struct {
        EAgentType type;
        const char16_t* label;
    } cases[] = {{AGENT_TYPE_GADGET, u"Use (F)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        CharTest::CFakeAgent target(9, 0);
        target.agentType = c.type;
        m_button->SetTarget(&target);
        EXPECT_EQ(std::u16string(c.label), Label());
        m_button->SetTarget(nullptr);
    }
    // Another player's character bears the player's plain name.
    m_context->PlayerCreate(5, u"Bo", Guid{5, 0, 0, {}});
    CharClient::CCharacter* other = m_context->CharacterCreate(&m_other);
    ASSERT_TRUE(other && other->Finalize());
    m_button->SetTarget(&m_other);
    EXPECT_EQ(std::u16string(u"Bo (F)"), Label());
    m_button->SetTarget(nullptr);
}

// A player's name is what the player typed, even when its characters
// happen to read as coded text: it shows as those characters, never as the
// text they would name.
TEST_F(InteractLabelTest, APlayersNameIsShownAsItsCharacters) {
    const std::u16string name(TextEncodeId(46321));
    ASSERT_TRUE(TextValidateCoded(name.c_str()));
    m_context->PlayerCreate(5, name.c_str(), Guid{5, 0, 0, {}});
    CharClient::CCharacter* other = m_context->CharacterCreate(&m_other);
    ASSERT_TRUE(other && other->Finalize());
    m_button->SetTarget(&m_other);
    EXPECT_EQ(name + u" (F)", Label());
    m_button->SetTarget(nullptr);
}

// Gadgets under the button: a resource node, a container whose key the
// character lacks, and one with a name of its own.
TEST_F(InteractLabelTest, AGadgetShowsItsKindAndItsKeyOrItsOwnName) {
    WidgetTest::CGadgets gadgets;
    ItemTest::CContent content;
    ItemTest::CItems items;
    Content::CItemDef* key = items.Item(ConstItem::ITEM_TYPE_CONSUMABLE, nullptr);
    key->m_TextName = 46000;
    content.Add(Content::CItemDef::TYPE, 77, &key->m_header);
    ASSERT_TRUE(m_character->CreateInventory());

    GadgetTest::Bytes node = GadgetTest::Record();
    node.push_back(1);  // gather type
    node.push_back(0);
    gadgets.Make(20, GadgetClient::GADGET_TYPE_RESOURCE_NODE, node);
    GadgetTest::Bytes chest = GadgetTest::Record();
    chest.push_back(0);
    GadgetTest::Put(&chest, 77, 4);
    gadgets.Make(21, GadgetClient::GADGET_TYPE_CONTAINER, chest);
    GadgetTest::Bytes gate = GadgetTest::Record();
    GadgetTest::Put(&gate, 0, 5);
    gadgets.Make(22, GadgetClient::GADGET_TYPE_CONTAINER, gate)->name = TextEncodeId(45000);

    const struct {
        AgentId id;
        uint32_t art;
        const char16_t* label;
    } cases[] = {{20, 157236, u"Gather (F)"}, {21, 157231, u"Needs Brass Key (F)"}, {22, 157231, u"Old Gate (F)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        GadgetClient::IGadget* gadget = GadgetClientContext()->GetGadget(c.id);
        ASSERT_NE(nullptr, gadget);
        m_button->SetTarget(gadget->GetAgent());
        EXPECT_EQ(c.art, m_button->GetArt());
        EXPECT_EQ(std::u16string(c.label), Label());
        m_button->SetTarget(nullptr);
    }
}

// The item module's items by the agent that lies in the world with each.
class CItemAgents final : public ItemClient::IContext {
public:
    CItemAgents() { ItemClientContextSet(this); }
    ~CItemAgents() override { ItemClientContextSet(nullptr); }
    const Content::CColorDef* GetDyeColorDef(uint32_t) override { return nullptr; }
    uint32_t GetDyeIndex(uint32_t) override { return 0; }
    bool CanItemsStack(const ItemClient::IItem*, const ItemClient::IItem*) override { return false; }
    ItemClient::CItemAgent* GetItemAgentByAgentId(AgentId id) override { return id == agentId ? agent : nullptr; }
    ItemClient::IItem* GetItem(uint32_t) override { return nullptr; }
    void Reset() override {}
    void DestroyAllItems() override {}
    void AddNotify(ItemClient::IContextNotify*) override {}
    void RemoveNotify(ItemClient::IContextNotify*) override {}
    AgentId agentId = 0;
    ItemClient::CItemAgent* agent = nullptr;
};

// A fang on the ground: offered, with its name, only while a bag has room.
TEST_F(InteractLabelTest, AnItemOnTheGroundIsOfferedWhenTheInventoryCanTakeIt) {
    ItemTest::CScope items(false);
    items.Def(ConstItem::ITEM_TYPE_CRAFTING_MATERIAL, 30)->m_TextName = 45001;
    ASSERT_TRUE(items.Feed(ItemTest::Wire(0x140, {ItemTest::U32(9), ItemTest::U32(30), ItemTest::U8(0)})));
    ASSERT_TRUE(items.Feed(ItemTest::Wire(0x13e, {ItemTest::U32(9), ItemTest::U32(1)})));  // one of them
    CharTest::CFakeAgent ground(12, 9, AGENT_CATEGORY_STATIC);
    ground.agentType = AGENT_TYPE_ITEM;
    AgentBehavior behavior{};
    behavior.byteCount = 4;
    CItemAgents agents;
    agents.agentId = 12;
    agents.agent = ItemClient::CItemAgent::Create(items.context, &ground, &behavior);
    ASSERT_NE(nullptr, agents.agent);
    agents.agent->OnAgentEnterWorld();
    ASSERT_TRUE(m_character->CreateInventory());
    CharClient::CInventory* inventory = m_character->GetInventory();

    // No bag: nowhere to put it.
    m_button->SetTarget(&ground);
    EXPECT_EQ(0u, m_button->GetArt());
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_HIDDEN), m_button->GetWipe().GetState());
    // A bag with room.
    CharTest::CItemDefs defs;
    CharTest::CFakeItem bag(500, defs.Bag(20));
    ASSERT_TRUE(inventory->SetInventorySlotCount(CharClient::CHAR_INVENTORY_BAG_MAX_SIZE));
    ASSERT_TRUE(inventory->SetBag(0, &bag));
    m_button->SetTarget(&ground);
    EXPECT_EQ(157240u, m_button->GetArt());
    EXPECT_EQ(static_cast<uint32_t>(WIPE_STATE_IN), m_button->GetWipe().GetState());
    EXPECT_EQ(std::u16string(u"Pick up Fang (F)"), Label());
    m_button->SetTarget(nullptr);
    ASSERT_TRUE(inventory->SetBag(0, nullptr));
    agents.agent->OnAgentDestroy();
}

// While the button shows, its look follows the target: loot appearing on
// the character it names turns it into the loot's prompt on the next frame.
TEST_F(InteractLabelTest, TheLookFollowsTheTargetWhileShown) {
    m_button->SetTarget(&m_other);
    Run(0.5f);
    ASSERT_EQ(static_cast<uint32_t>(WIPE_STATE_SHOWN), m_button->GetWipe().GetState());
    CLoot loot;
    LootClientContextSet(&loot);
    Run(0.1f);
    EXPECT_EQ(InteractLookOfLoot(0).icon, m_button->GetArt());
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return Label() == u"Loot (F)"; }, std::chrono::seconds(5)));
    LootClientContextSet(nullptr);
}

}  // namespace
