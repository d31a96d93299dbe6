// The edit box's look: the focused background only while the box has the
// focus and takes input, the game's caret in place of the frame system's.

#include "Game/Ui/Controls/CtlEditBox.h"

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditAutoComplete.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Tests/Support/FloatNear.h"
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

TEST_F(EditBoxTest, TheCandidateListStandsOnTheDarkPopupWithTheGamesEntries) {
    const std::u16string names(u"bob\0bea\0ann\0", 12);
    TFArray<wchar> candidates;
    candidates.AddArray(names.data(), static_cast<uint32_t>(names.size()));
    CtlEditAutoCompleteSetCandidates(box, &candidates);
    FrameSetFocus(box);
    Type(box, u"b");
    Frame();
    const FrameId page = CtlEditAutoCompleteGetList(box);
    ASSERT_NE(0u, page);
    const FrameId view = FrameGetChild(box, CTL_EDIT_AUTO_COMPLETE_CHILD_LIST);
    EXPECT_TRUE(FrameHasClass(view, CtlAutoCompleteViewProc));
    const FrameId first = FrameGetRelative(page, FRAME_REL_FIRST_CREATED, 0);
    ASSERT_NE(0u, first);
    EXPECT_TRUE(FrameHasClass(first, CtlAutoCompleteEntryProc));
    // The list starts one unit right of the box.
    EXPECT_FLOAT_NEAR(FrameGetRect(box).x0 + 1.0f, FrameGetRect(view).x0);
}

TEST_F(EditBoxTest, TheCapsLockHintIsTheGamesTextOnTheDarkPopup) {
    CtlEditWarningChild answer = {0, nullptr};
    FrameSendMsg(box, CTL_EDIT_MSG_GET_WARNING_CHILD, 0, &answer);
    EXPECT_EQ(&CtlEditBoxHintProc, answer.proc);
    ASSERT_TRUE(answer.createParam);
    EXPECT_EQ(std::u16string(TextEncodeId(CTL_EDIT_BOX_TEXT_CAPS_HINT)), std::u16string(answer.createParam.As<const wchar>()));
}

}  // namespace
