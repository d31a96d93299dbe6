// The buff bar: stacks by skill, the grid, the count, the blink and its
// agent's combatant.

#include "Game/Ui/Widgets/AgentStatus/AsBuffs.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CombatBuff.h"
#include "Game/Chat/ChatTestSupport.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include "Game/Ui/Widgets/Common/GadgetsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Ui::AgentStatus;

TEST(BuffGridTest, ShapeFollowsTheRoomAndTheStyle) {
    const struct {
        uint32_t icons;
        Vec2 room;
        float scale;
        bool columns;
        uint32_t wantColumns, wantRows;
        Vec2 wantSize;
    } cases[] = {
        // Room for three icons, seven stacks: 3 x 3.
        {7, {81.0f, 500.0f}, 1.0f, false, 3, 3, {86.0f, 86.0f}},
        // No stacks still measures one cell.
        {0, {500.0f, 500.0f}, 1.0f, false, 1, 1, {32.0f, 32.0f}},
        // More room than icons: one row of them.
        {4, {1000.0f, 10.0f}, 1.0f, false, 4, 1, {113.0f, 32.0f}},
        // Columns fill downward.
        {5, {10.0f, 54.0f}, 1.0f, true, 3, 2, {86.0f, 59.0f}},
        // The scale shrinks the pitch and scales the size.
        {4, {54.0f, 500.0f}, 0.5f, false, 4, 1, {56.5f, 16.0f}},
    };
    for (const auto& c : cases) {
        const BuffGrid grid = BuffGridMeasure(c.icons, c.room, c.scale, c.columns);
        EXPECT_EQ(c.wantColumns, grid.columns) << c.icons;
        EXPECT_EQ(c.wantRows, grid.rows) << c.icons;
        EXPECT_FLOAT_NEAR(c.wantSize.x, grid.size.x);
        EXPECT_FLOAT_NEAR(c.wantSize.y, grid.size.y);
    }
    EXPECT_FLOAT_NEAR(0.0f, BuffGridMeasure(3, {100.0f, 100.0f}, 0.0f, false).size.x);
}

TEST(BuffGridTest, TheOldestStackSitsTopLeft) {
    const BuffGrid grid = BuffGridMeasure(7, {81.0f, 500.0f}, 1.0f, false);
    const Vec2 size = grid.size;
    // Slot 6 is the oldest (slots run newest first).
    EXPECT_EQ(6, BuffGridHit({1.0f, size.y - 1.0f}, size, 1.0f, 7, grid, false));
    EXPECT_EQ(5, BuffGridHit({28.0f, size.y - 1.0f}, size, 1.0f, 7, grid, false));
    EXPECT_EQ(3, BuffGridHit({1.0f, size.y - 28.0f}, size, 1.0f, 7, grid, false));
    // The last icon of a row reaches past its pitch.
    EXPECT_EQ(4, BuffGridHit({size.x - 1.0f, size.y - 1.0f}, size, 1.0f, 7, grid, false));
    EXPECT_EQ(0, BuffGridHit({1.0f, 1.0f}, size, 1.0f, 7, grid, false));
    // The empty cells of the last row hold nothing.
    EXPECT_EQ(-1, BuffGridHit({60.0f, 1.0f}, size, 1.0f, 7, grid, false));
    // Columns: down first.
    EXPECT_EQ(5, BuffGridHit({1.0f, size.y - 28.0f}, size, 1.0f, 7, grid, true));
    // Nothing to hit, or no scale.
    EXPECT_EQ(-1, BuffGridHit({1.0f, 1.0f}, size, 1.0f, 0, grid, false));
    EXPECT_EQ(-1, BuffGridHit({1.0f, 1.0f}, size, 0.0f, 7, grid, false));
    // The frame's own edges hit; points left of it or over it do not.
    EXPECT_EQ(6, BuffGridHit({0.0f, size.y}, size, 1.0f, 7, grid, false));
    EXPECT_EQ(6, BuffGridHit({0.5f, size.y - 0.5f}, size, 1.0f, 7, grid, false));
    EXPECT_EQ(-1, BuffGridHit({-1.0f, size.y - 1.0f}, size, 1.0f, 7, grid, false));
    EXPECT_EQ(-1, BuffGridHit({1.0f, size.y + 1.0f}, size, 1.0f, 7, grid, false));
}

TEST(BuffValuesTest, BlinkAndCount) {
    // Only a single buff in its last 5.3 seconds blinks.
    EXPECT_FLOAT_NEAR(1.0f, BuffBlinkParam(6000, 1));
    EXPECT_FLOAT_NEAR(1.0f, BuffBlinkParam(1000, 2));
    EXPECT_FLOAT_NEAR(1.0f, BuffBlinkParam(-20, 1));
    // sin(sqrt(4)) > 0, sin(sqrt(16)) < 0.
    EXPECT_FLOAT_NEAR(0.4f, BuffBlinkParam(4, 1));
    EXPECT_FLOAT_NEAR(1.0f, BuffBlinkParam(16, 1));
    // The blink runs to the last millisecond: sin(1) > 0.
    EXPECT_FLOAT_NEAR(0.4f, BuffBlinkParam(1, 1));

    wchar text[3] = {};
    EXPECT_FALSE(BuffCountText(1, text));
    const struct {
        uint32_t count;
        std::u16string want;
    } cases[] = {{2, u"2"}, {42, u"42"}, {99, u"99"}, {100, u"99"}, {100000, u"99"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(BuffCountText(c.count, text));
        EXPECT_EQ(c.want, std::u16string(text)) << c.count;
    }
}

// A buff skill of its own uid, icon and stacking type.
struct CBuffSkill {
    CBuffSkill(uint32_t uid, uint32_t stacking, const wchar* icon = u"icon") {
        record.name = u"SkillBuff";
        buff.m_record = &record;
        buff.m_StackingType = stacking;
        def.m_header.m_contentType = Content::CSkillDef::TYPE;
        def.m_header.m_uid = uid;
        def.m_FileIcon = {icon, 0};
        def.m_TextName = 1000 + uid;
        def.m_TypePart = &buff;
    }
    Content::TypeRecord record = {};
    Content::CSkillBuff buff = {};
    Content::CSkillDef def = {};
};

class BuffBarTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        player = context->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
        self = context->CharacterCreate(&selfAgent);
        ASSERT_TRUE(self->Finalize());
        player->TakeControl(self);
        target = context->CharacterCreate(&targetAgent);
        ASSERT_TRUE(target->Finalize());
        bar = FrameCreate(parent, 0x10, 7, &CBuffFrame::Proc, nullptr);
        object = CBuffFrame::FromFrameId(bar);
        ASSERT_NE(nullptr, object);
    }
    void TearDown() override {
        if (bar)
            FrameDestroy(bar);
        CFixture::TearDown();
    }
    CombatClient::CBuffMgr* Buffs(CharClient::CCharacter* of) {
        return static_cast<CombatClient::CBuffMgr*>(of->GetBuffMgr());
    }
    void Give(const CBuffSkill& skill, uint32_t buffId, uint32_t durationMs = 60000, uint8_t priority = 0,
              CharClient::CCharacter* to = nullptr) {
        ASSERT_TRUE(Buffs(to ? to : target)->AddBuff(&selfAgent, &skill.def, buffId, durationMs, priority, 1));
    }
    // The target's two buffs in a bar measured, as its owner does, for a
    // room of one row of two; the measured size.
    Vec2 TwoIconsInARow(const CBuffSkill& a, const CBuffSkill& b) {
        FrameSendMsg(bar, BUFF_MSG_SET_AGENT, &targetAgent, nullptr);
        Give(a, 1);
        Give(b, 2);
        FrameSetRect(bar, {0.0f, 0.0f, 59.0f, 32.0f});
        Frame();
        FrameInvalidateNativeSize(bar);
        return FrameMeasureNativeSize(bar, {59.0f, 100.0f});
    }
    uint32_t Count() {
        uint32_t count = 99;
        FrameSendMsg(bar, BUFF_MSG_GET_COUNT, &count, nullptr);
        return count;
    }
    std::vector<std::u16string> DrawnTexts() {
        TakeDrawnTexts();
        Frame();
        return TakeDrawnTexts();
    }

    CharTest::CHost host;
    CharTest::CContextScope context;
    McTest::CRecordingMaterialCache materials;
    CharTest::CFakeAgent selfAgent{3, CharTest::PlayerWord(1)};
    CharTest::CFakeAgent targetAgent{4, CharTest::MonsterWord(1)};
    CharClient::CPlayer* player = nullptr;
    CharClient::CCharacter* self = nullptr;
    CharClient::CCharacter* target = nullptr;
    FrameId bar = 0;
    CBuffFrame* object = nullptr;
};

TEST_F(BuffBarTest, ApplicationsOfOneSkillShareAnIconAndCountWhenItsStackingCounts) {
    CBuffSkill counted(10, 1), plain(11, 0);
    FrameSendMsg(bar, BUFF_MSG_SET_AGENT, &targetAgent, nullptr);
    Give(counted, 1);
    Give(counted, 2);
    Give(plain, 3);
    Give(plain, 4);
    EXPECT_EQ(2u, Count());
    FrameSetRect(bar, {0.0f, 0.0f, 200.0f, 32.0f});
    EXPECT_EQ(std::vector<std::u16string>{u"2"}, DrawnTexts());
    EXPECT_EQ(&counted.def, object->GetDisplayedSkill(0));
    EXPECT_EQ(&plain.def, object->GetDisplayedSkill(1));
    // The icons come from the skills' icon files.
    EXPECT_GE(materials.requests.size(), 2u);

    // Removing one of a stack keeps the icon; the last one takes it.
    Buffs(target)->RemoveBuff(&selfAgent, 1);
    EXPECT_EQ(2u, Count());
    EXPECT_TRUE(DrawnTexts().empty());
    Buffs(target)->RemoveBuff(&selfAgent, 2);
    EXPECT_EQ(1u, Count());
    EXPECT_EQ(&plain.def, object->GetDisplayedSkill(0));
    Buffs(target)->RemoveBuff(&selfAgent, 3);
    Buffs(target)->RemoveBuff(&selfAgent, 4);
    EXPECT_EQ(0u, Count());
}

TEST_F(BuffBarTest, ABigStackShowsNinetyNine) {
    CBuffSkill counted(10, 1);
    FrameSendMsg(bar, BUFF_MSG_SET_AGENT, &targetAgent, nullptr);
    for (uint32_t id = 1; id <= 120; ++id)
        Give(counted, id);
    FrameSetRect(bar, {0.0f, 0.0f, 200.0f, 32.0f});
    EXPECT_EQ(std::vector<std::u16string>{u"99"}, DrawnTexts());
}

TEST_F(BuffBarTest, AnotherAgentRebuildsFromItsBuffsAndSkillsWithoutIconsStayOut) {
    CBuffSkill a(10, 0), b(11, 0), c(12, 0), hidden(13, 0, u"");
    Give(a, 1);
    Give(b, 2);
    Give(hidden, 3);
    Give(c, 4, 60000, 0, self);
    FrameSendMsg(bar, BUFF_MSG_SET_AGENT, &targetAgent, nullptr);
    EXPECT_EQ(2u, Count());
    Give(hidden, 5);
    EXPECT_EQ(2u, Count());

    FrameSendMsg(bar, BUFF_MSG_SET_AGENT, &selfAgent, nullptr);
    EXPECT_EQ(1u, Count());
    EXPECT_EQ(&c.def, object->GetDisplayedSkill(0));
    // The old agent's changes no longer reach the bar.
    Give(a, 6);
    EXPECT_EQ(1u, Count());

    // A buff the bar never showed goes without harm.
    FrameSendMsg(bar, BUFF_MSG_SET_AGENT, &targetAgent, nullptr);
    CombatClient::BuffData stranger = {&a.def, 77, Buffs(target), TRef<Agent::IAgent>(nullptr), 0, 0, 0, 1};
    object->OnBuffRemoved(target, &stranger);
    EXPECT_EQ(2u, Count());
    stranger.source.Set(nullptr);
}

// A gadget that fights (one with health) is a combatant with buffs too.
TEST_F(BuffBarTest, AFightingGadgetShowsItsBuffs) {
    WidgetTest::CGadgets gadgets;
    gadgets.Make(20, 0, GadgetTest::Record({.healthCurr = 50, .healthMax = 100}));
    GadgetClient::IGadget* gadget = gadgets.Get(20);
    ASSERT_TRUE(gadget && gadget->IsCombatant());
    auto* buffs = static_cast<CombatClient::CBuffMgr*>(gadget->GetCombatant()->GetBuffMgr());
    ASSERT_NE(nullptr, buffs);
    CBuffSkill a(10, 0), b(11, 0);
    ASSERT_TRUE(buffs->AddBuff(&selfAgent, &a.def, 1, 60000, 0, 1));
    FrameSendMsg(bar, BUFF_MSG_SET_AGENT, gadget->GetAgent(), nullptr);
    EXPECT_EQ(1u, Count());
    ASSERT_TRUE(buffs->AddBuff(&selfAgent, &b.def, 2, 60000, 0, 1));
    EXPECT_EQ(2u, Count());
    // An agent that is no gadget of the module (an item on the ground) has
    // no buffs.
    CharTest::CFakeAgent item{21, 0, AGENT_CATEGORY_STATIC};
    item.agentType = AGENT_TYPE_ITEM;
    FrameSendMsg(bar, BUFF_MSG_SET_AGENT, &item, nullptr);
    EXPECT_EQ(0u, Count());
    FrameSendMsg(bar, BUFF_MSG_SET_AGENT, nullptr, nullptr);
}

TEST_F(BuffBarTest, TheBarEmptiesWhenItsCombatantGoes) {
    CBuffSkill a(10, 0);
    Give(a, 1);
    FrameSendMsg(bar, BUFF_MSG_SET_AGENT, &targetAgent, nullptr);
    EXPECT_EQ(1u, Count());
    context->CharacterDestroy(target);
    target = nullptr;
    EXPECT_EQ(0u, Count());
    Frame();
}

TEST_F(BuffBarTest, HoveringAnIconOpensItsTooltip) {
    CBuffSkill a(10, 0), b(11, 0);
    EXPECT_FLOAT_NEAR(59.0f, TwoIconsInARow(a, b).x);
    Mouse(bar, FRAME_MSG_MOUSE_OVER, 0, true, 0, 1.0f, 16.0f);
    EXPECT_EQ(&a.def, object->GetTooltipSkill());
    EXPECT_NE(0u, FrameGetChild(bar, 0));
    FrameMouseMsg move = {0, 0, 40.0f, 16.0f, 1, 0, 0};
    Send(bar, FRAME_MSG_MOUSE_MOVE, &move, 0);
    EXPECT_EQ(&b.def, object->GetTooltipSkill());
    Mouse(bar, FRAME_MSG_MOUSE_OVER, 0, false, 0, 100.0f, 16.0f);
    EXPECT_EQ(nullptr, object->GetTooltipSkill());
}

class CInsertedLinks final : public ChatClient::IContextNotify {
public:
    void InputTextInserted(const wchar* text) override { texts.push_back(text); }
    std::vector<std::u16string> texts;
};

class BuffBarLinkTest : public BuffBarTest {
protected:
    void SetUp() override {
        BuffBarTest::SetUp();
        chat.chat->AddNotify(&inserted);
    }
    void TearDown() override {
        chat.chat->RemoveNotify(&inserted);
        BuffBarTest::TearDown();
    }
    void Click(float x, uint32_t modifiers) {
        FrameMouseMsg msg = {0, 0, x, 16.0f, 1, 1, modifiers};
        Send(bar, FRAME_MSG_MOUSE_DOWN, &msg, 0);
    }
    ChatTest::CScope chat;
    CInsertedLinks inserted;
};

TEST_F(BuffBarLinkTest, CtrlClickOnAnIconPutsItsSkillLinkIntoTheChatInput) {
    CBuffSkill a(10, 0), b(11, 0);
    a.def.m_DataId = 501;
    b.def.m_DataId = 502;
    TwoIconsInARow(a, b);
    Click(40.0f, 2);
    TStrBuf<wchar> link;
    DataLinkEncodeSkill(&link, 502);
    ASSERT_EQ(1u, inserted.texts.size());
    EXPECT_EQ(link.Str(), inserted.texts[0]);
    // A plain click, Shift (which sends instead) and both together insert
    // nothing.
    Click(1.0f, 0);
    Click(1.0f, 4);
    Click(1.0f, 6);
    EXPECT_EQ(1u, inserted.texts.size());
    Click(1.0f, 2);
    TStrBuf<wchar> first;
    DataLinkEncodeSkill(&first, 501);
    ASSERT_EQ(2u, inserted.texts.size());
    EXPECT_EQ(first.Str(), inserted.texts[1]);
}

}  // namespace
