/*
 * Drives the vendor window through a real dialog frame while a test context and instance stand for
 * the vendor session. The fixture offers three ware tabs, buyback and one sell service; Open
 * creates the dialog, SelectTab plays the user's click and the instance's Loaded plays the
 * vendor's report. The tests compare the requests recorded by the instance, the tab records, the
 * listener lists and the log lines. One plain test covers the sorting of service types into buying
 * and selling.
 */
#include "Game/Ui/Widgets/Vendor/VndDialog.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Vendor/VndInt.h"
#include "Game/Ui/Widgets/Vendor/VndTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace VendorClient;
using namespace VndTest;
using Ui::VendorDialog::CVendorDialogFrame;

class VndDialogTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        VendorClientContextSet(&m_context);
        // Services of type 0, 1 and 2 are offered, so the table rows for 3, 4 and 5 must produce
        // no tabs.
        m_wares.type = 0;
        m_wares.tabs = {&m_tabA, &m_tabB, &m_tabC};
        m_buyback.type = VENDOR_SERVICE_TYPE_BUYBACK;
        m_sell.type = 2;
        m_instance.services = {&m_wares, &m_buyback, &m_sell};
        m_context.active = &m_instance;
    }
    void TearDown() override {
        // The dialog goes while the context is still set, because the widget's Teardown reaches
        // the context to close the vendor and remove its listener.
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        VendorClientContextSet(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
    void Open() {
        m_dialog = CtlDialogCreate(parent, 0x804, 49, 0, &Ui::VendorDialog::VendorDialogProc, nullptr);
        m_page = CtlDialogGetPageFrame(m_dialog);
    }
    CVendorDialogFrame* Widget() const { return CVendorDialogFrame::FromFrameId(m_page); }
    // Sends the message straight to the page frame, with the tab id passed by pointer as
    // ControlMessage reads it.
    void SelectTab(int32_t tab) const {
        FrameSendMsg(m_page, CTL_DIALOG_PAGE_MSG_TAB_SELECTED, &tab, nullptr);
    }

    CTabInfo m_tabA{1001}, m_tabB{1002}, m_tabC{1003};
    CService m_wares, m_buyback, m_sell;
    CInstance m_instance;
    CContext m_context;
    FrameId m_dialog = 0;
    FrameId m_page = 0;
};

TEST(VndInt, ServiceClassesAndCaptions) {
    // Indexed by service type: 0, 1, 3 and 4 count as buying, so buyback, type 1, is among them.
    const uint32_t buy[] = {1, 1, 0, 1, 1, 0, 0};
    for (uint32_t type = 0; type < 7; ++type)
        EXPECT_EQ(VndIsBuyService(type), buy[type]) << type;
    TestSupport::CLogLines log;
    // Type 7 is one past the table's last index and must give 0 and a log line.
    EXPECT_EQ(VndIsBuyService(7), 0u);
    EXPECT_TRUE(log.Has("service type 7"));
}

TEST_F(VndDialogTest, TabsFollowTheOfferedServicesInTableOrder) {
    Open();
    ASSERT_NE(Widget(), nullptr);
    const auto& tabs = Widget()->GetTabs();
    ASSERT_EQ(tabs.size(), 5u);
    // Three ware tabs, then sell (row 3), then buyback (row 5).
    const uint32_t types[] = {0, 0, 0, 2, 1};
    for (uint32_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs[i].serviceType, types[i]) << i;
        // Ware tabs are numbered 0, 1, 2 within their service; the sell and buyback tabs restart
        // at 0.
        EXPECT_EQ(tabs[i].tabIndex, i < 3 ? i : 0u) << i;
        EXPECT_EQ(tabs[i].savedScroll, 0);
        EXPECT_EQ(tabs[i].savedSelection, -1);
    }
    EXPECT_EQ(tabs[4].iconA, 111386u);
    EXPECT_EQ(tabs[4].textId, 46564u);
    // No load has been reported yet, so the service type still holds its initial value.
    EXPECT_EQ(Widget()->GetCurrentServiceType(), VENDOR_SERVICE_TYPES);
    ASSERT_EQ(m_instance.listeners.size(), 1u);
}

// A tab name from the server that is no coded text does not stop the
// client: it is logged and the tab shows the service's own word.
TEST_F(VndDialogTest, AServerTabNameThatIsNoCodedTextIsLoggedAndTheWindowOpens) {
    m_tabB.SetServerName(u"Wares");
    TestSupport::CLogLines log;
    Open();
    ASSERT_NE(Widget(), nullptr);
    // Five tabs show that the badly named one was kept and not skipped.
    EXPECT_EQ(Widget()->GetTabs().size(), 5u);
    EXPECT_EQ(1u, log.Count("tab 1 from the server is no coded text", LOG_ERROR));
}

TEST_F(VndDialogTest, TabChangesOnlyWhenTheVendorReportsItLoaded) {
    Open();
    // Requests made while the window opened are dropped, so that just the two clicks below are
    // compared.
    m_instance.selected.clear();
    SelectTab(2);
    SelectTab(4);
    // Tab id 2 is the third ware tab, (0, 2), and id 4 is buyback, (1, 0). Neither click moves the
    // current tab, which stays 0 until Loaded.
    const std::vector<std::pair<uint32_t, uint32_t>> sent = {{0, 2}, {1, 0}};
    EXPECT_EQ(m_instance.selected, sent);
    EXPECT_EQ(Widget()->GetCurrentTab(), 0u);
    m_instance.Loaded(1, 0);
    EXPECT_EQ(Widget()->GetCurrentTab(), 4u);
    m_instance.Loaded(0, 2);
    EXPECT_EQ(Widget()->GetCurrentTab(), 2u);
    // Id 9 lies past the five tabs, so no third request may be recorded.
    SelectTab(9);
    EXPECT_EQ(m_instance.selected.size(), 2u);
}

TEST_F(VndDialogTest, UnknownServerTabIsLoggedAndKeepsTheShownTab) {
    Open();
    // Starting from tab 1 instead of the initial 0 makes a wrong reset to 0 visible.
    m_instance.Loaded(0, 1);
    const FrameId shown = FrameGetChild(m_page, VENDOR_DIALOG_CHILD_PAGE);
    // A service not offered, a tab past the service's and a type past the
    // last one: each is logged and the page stays.
    const std::pair<uint32_t, uint32_t> bad[] = {{4, 0}, {0, 7}, {9, 0}};
    for (const auto& [type, tab] : bad) {
        // A new capture for each case means that an earlier case's line cannot satisfy the check.
        TestSupport::CLogLines log;
        m_instance.Loaded(type, tab);
        EXPECT_TRUE(log.Has("invalid service tab")) << type << " " << tab;
        EXPECT_EQ(Widget()->GetCurrentTab(), 1u);
        EXPECT_EQ(Widget()->GetCurrentServiceType(), 0u);
        EXPECT_EQ(FrameGetChild(m_page, VENDOR_DIALOG_CHILD_PAGE), shown);
    }
}

TEST_F(VndDialogTest, ClosingTheWindowEndsTheSessionAndUnregisters) {
    Open();
    FrameDestroy(m_dialog);
    // Zeroed so that TearDown does not work with a destroyed frame.
    m_dialog = 0;
    EXPECT_EQ(m_context.closes, 1);
    EXPECT_TRUE(m_context.listeners.empty());
    EXPECT_TRUE(m_instance.listeners.empty());
}

TEST_F(VndDialogTest, VendorEndingFirstClosesTheWindow) {
    Open();
    m_context.CloseVendor();
    EXPECT_TRUE(m_instance.listeners.empty());
    // The dialog is wiping out but still exists, so its state can be read and TearDown destroys
    // it.
    EXPECT_EQ(CtlDialogGetWipeState(m_dialog), WIPE_STATE_OUT);
}

TEST_F(VndDialogTest, WithoutAnOpenVendorTheWindowLogsAndCloses) {
    m_context.active = nullptr;
    TestSupport::CLogLines log;
    // Create returns early after closing itself, before a tab is added.
    Open();
    EXPECT_TRUE(log.Has("without an open vendor"));
    EXPECT_EQ(CtlDialogGetWipeState(m_dialog), WIPE_STATE_OUT);
}

}  // namespace
