#include "Game/Ui/Scenes/Gameplay/GpCursor.h"

#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Gameplay;

constexpr CursorChoice Art(uint32_t art) {
    return {CursorChoice::ART, art, 0, 0};
}

// The controlled character at the origin with an empty skill bar, and a
// monster whose attitude and place the test sets.
class GpCursorTest : public testing::Test {
protected:
    GpCursorTest() : m_self(3, CharTest::PlayerWord(2)), m_foe(7, CharTest::MonsterWord(1)) {
        PrefResetForTest();
        PrefInit();
        m_context->PlayerCreate(2, u"Ann", Guid{});
        CharClient::CCharacter* self = m_context->CharacterCreate(&m_self);
        m_foeCharacter = m_context->CharacterCreate(&m_foe);
        EXPECT_TRUE(self && self->Finalize() && m_foeCharacter && m_foeCharacter->Finalize());
        m_context->PlayerFind(2)->TakeControl(self);
        EXPECT_TRUE(self->CreateSkillbar());
        m_self.position = {0, 0, 0, 0};
    }
    ~GpCursorTest() override { PrefResetForTest(); }

    GpTest::CFakeSelection m_selection;
    CharTest::CHost m_host;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_self;
    CharTest::CFakeAgent m_foe;
    CharClient::CCharacter* m_foeCharacter = nullptr;
};

TEST_F(GpCursorTest, GroundTargetingAndNothingHoveredComeFirst) {
    m_selection.hover = &m_foe;
    EXPECT_EQ(Art(110962), CCursor::Choose(true, true));
    EXPECT_EQ(Art(110963), CCursor::Choose(true, false));
    m_selection.hover = nullptr;
    EXPECT_EQ(CursorChoice::DEFAULT, CCursor::Choose(false, false).kind);
}

TEST_F(GpCursorTest, AHostileCharacterShowsWhetherTheEmptyBarsReachOf144Covers) {
    m_foeCharacter->NotifyAttitude(1);
    m_selection.hover = &m_foe;
    const struct {
        Point3f at;
        uint32_t art;
    } rows[] = {
        {{144.0f, 0, 0, 0}, 110954},   // exactly at the reach
        {{0, 100.0f, 100.0f, 0}, 110954},
        {{144.5f, 0, 0, 0}, 110955},
        {{0, 0, 145.0f, 0}, 110955},
    };
    for (const auto& row : rows) {
        m_foe.position = row.at;
        EXPECT_EQ(Art(row.art), CCursor::Choose(false, false)) << row.at.x << " " << row.at.z;
    }
}

TEST_F(GpCursorTest, AFriendlyCharacterWithoutServiceOffersNothing) {
    m_foeCharacter->NotifyAttitude(0);
    m_selection.hover = &m_foe;
    EXPECT_EQ(Art(110953), CCursor::Choose(false, false));
}

}  // namespace
