/*
 * Opens the store window in a dialog and checks which pages it loads and how large it wants to be.
 * The fixture requires the page object and exactly one browser before it marks that browser ready;
 * the tests then send tab messages or change margins and read the result back.
 */
#include "Game/Ui/Widgets/Commerce/CommerceDialog.h"

#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/WebBrowser/UiWebTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::Commerce;

class CommerceTest : public UiWebTest::CWebFixture {
protected:
    void SetUp() override {
        CWebFixture::SetUp();
        m_dialog = CtlDialogCreate(parent, 0x904, 4, 0, &CCommerceDialogFrame::Proc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
        m_store = CCommerceDialogFrame::FromFrameId(m_page);
        ASSERT_NE(nullptr, m_store);
        ASSERT_EQ(1u, m_web.browsers.size());
        Ready(Browser());
    }
    CCommerceDialogFrame* m_store = nullptr;
};

TEST_F(CommerceTest, OpensOnTheStoreAndLoadsEachServiceOnce) {
    EXPECT_EQ(Utf8(STORE), Browser()->loaded.back());
    EXPECT_EQ(COMMERCE_TAB_STORE, m_store->GetCurrentTab());
    // The repeated exchange message and the unknown id 7 load nothing, so these four messages add
    // only two entries.
    for (int32_t tab : {int32_t{COMMERCE_TAB_EXCHANGE}, int32_t{COMMERCE_TAB_EXCHANGE}, 7, int32_t{COMMERCE_TAB_STORE}})
        FrameSendMsg(m_page, CTL_DIALOG_PAGE_MSG_TAB_SELECTED, &tab, nullptr);
    EXPECT_EQ((std::vector<std::string>{"about:blank", Utf8(STORE), Utf8(EXCHANGE), Utf8(STORE)}), Browser()->loaded);
}

// The native size leaves room for the dialog's margins.
TEST_F(CommerceTest, NativeSizeIsTheWindowLessItsMargins) {
    CtlDialogSetMargins(m_dialog, 10.0f, 20.0f, 30.0f, 40.0f);
    FrameInvalidateNativeSize(m_page);
    const Vec2 size = FrameGetNativeSize(m_page);
    // Left 10 and right 30 take 40 from the width, top 20 and bottom 40 take 60 from the height.
    EXPECT_NEAR(675.0f - 40.0f, size.x, 0.01f);
    EXPECT_NEAR(700.0f - 60.0f, size.y, 0.01f);
}

}  // namespace
