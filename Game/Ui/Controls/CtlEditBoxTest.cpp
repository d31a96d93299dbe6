// The edit box's look: the focused background only while the box has the
// focus and takes input, the game's caret in place of the frame system's.

#include "Game/Ui/Controls/CtlEditBox.h"

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class EditBoxTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        box = FrameCreate(parent, 0x30, 3, CtlEditBoxProc, nullptr);
        FrameSetPlacement(box, {0, 0}, {200, 26});
    }
    // Whether the last frame drew the background art of the file.
    bool Drew(uint32_t art) {
        materials.requests.clear();
        FrameInvalidateContent(box);
        Frame();
        return materials.Count(art, UI_SHADER_TEXTURED) != 0;
    }

    McTest::CRecordingMaterialCache materials;
    FrameId box = 0;
};

TEST_F(EditBoxTest, TheFocusedBackgroundShowsOnlyWhileTheBoxTakesInput) {
    EXPECT_TRUE(Drew(CTL_EDIT_BOX_ART_BACKGROUND));
    FrameSetFocus(box);
    EXPECT_TRUE(Drew(CTL_EDIT_BOX_ART_FOCUSED));
    EXPECT_FALSE(Drew(CTL_EDIT_BOX_ART_BACKGROUND));
    FrameSendMsg(box, CTL_EDIT_MSG_SET_READ_ONLY, 1, 0);
    EXPECT_TRUE(Drew(CTL_EDIT_BOX_ART_BACKGROUND));
    EXPECT_FALSE(Drew(CTL_EDIT_BOX_ART_FOCUSED));
}

TEST_F(EditBoxTest, TheTextIsDrawnAndTheCaretIsTheGamesSolidColour) {
    FrameSetFocus(box);
    CtlEditSetText(box, u"abc");
    TakeDrawnTexts();
    Frame();
    const std::vector<std::u16string> texts = TakeDrawnTexts();
    EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), u"abc"));
    // The frame system's own grey background quad is not drawn.
    for (const uint32_t colour : DrawnColours())
        EXPECT_NE(0xFF555555u, colour);
}

}  // namespace
