#include "Game/Ui/Scenes/Gameplay/GpTvt.h"

#include "Engine/Text/Text.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Ui::Gameplay;

class GpTvtTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    void TearDown() override { DestroyScene(); }
};

TEST_F(GpTvtTest, OffALargeScalePvpMapTheRangeIsCleared) {
    const FrameId inside = FrameCreate(m_scene, 0, 1000038, FrTest::CProcs::Proc(1), nullptr);
    const FrameId last = FrameCreate(m_scene, 0, 1100036, FrTest::CProcs::Proc(1), nullptr);
    const FrameId outside = FrameCreate(m_scene, 0, 1100037, FrTest::CProcs::Proc(1), nullptr);
    CTvt part;
    part.Init(m_scene, 1000037, 1100037, 700029, 800029);
    EXPECT_FALSE(FrameIsValid(inside));
    EXPECT_FALSE(FrameIsValid(last));
    EXPECT_TRUE(FrameIsValid(outside));
    EXPECT_EQ(0u, part.Child(CTvt::SCORE_TIMER));
    EXPECT_EQ(0, part.OnKeyDown(161));
}

TEST_F(GpTvtTest, TournamentErrorsHaveTheirTextsAndEachOpensAMessageBox) {
    const struct {
        uint32_t code;
        uint32_t text;
    } rows[] = {{42, 70935}, {1025, 70936}, {1026, 70937}, {1027, 70938}};
    for (const auto& row : rows)
        EXPECT_EQ(std::u16string(TextEncodeId(row.text)), std::u16string(TournamentErrorText(row.code)));
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(1, 7)})),
              std::u16string(TournamentErrorText(7)));

    CTournament part;
    part.Init(m_scene, 800035, 900035, 600028, 700028);
    const FrameId first = part.OnTournamentError(42);
    const FrameId second = part.OnTournamentError(7);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(800035, FrameGetChildCode(first));
    EXPECT_EQ(800035, FrameGetChildCode(second));
}

}  // namespace
