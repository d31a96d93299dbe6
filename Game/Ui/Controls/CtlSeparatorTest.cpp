// The separator line: thin across its row, or standing with the vertical
// style, drawn in black.

#include "Game/Ui/Controls/CtlSeparator.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

class SeparatorTest : public CtlTest::CFixture {
protected:
    // Its solids list holds the colours of the solid materials the separators ask for.
    McTest::CRecordingMaterialCache materials;
};

TEST_F(SeparatorTest, AsksForAThinLineAcrossOrUpAndDrawsItBlack) {
    const FrameId across = FrameCreate(parent, 0x30, 1, UiSeparatorLineProc, nullptr);
    const FrameId up = FrameCreate(parent, 0x30 | UI_SEPARATOR_STYLE_VERTICAL, 2, UiSeparatorLineProc, nullptr);
    // Both separators are offered 300 by 400: the one across keeps the width, the upright one the
    // height, and the other side is the thickness.
    const Vec2 a = FrameMeasureNativeSize(across, {300.0f, 400.0f});
    EXPECT_FLOAT_EQ(a.x, 300.0f);
    EXPECT_FLOAT_EQ(a.y, UI_SEPARATOR_THICKNESS);
    const Vec2 b = FrameMeasureNativeSize(up, {300.0f, 400.0f});
    EXPECT_FLOAT_EQ(b.x, UI_SEPARATOR_THICKNESS);
    EXPECT_FLOAT_EQ(b.y, 400.0f);
    FrameSetPlacement(across, {0, 0}, {300, 2});
    FrameSetPlacement(up, {0, 0}, {2, 400});
    Frame();
    // One material for each of the two separators; the bytes 0, 0, 0, 255 with alpha highest read
    // as 0xFF000000.
    ASSERT_EQ(materials.solids.size(), 2u);
    for (uint32_t colour : materials.solids)
        EXPECT_EQ(colour, 0xFF000000u);
}

}  // namespace
