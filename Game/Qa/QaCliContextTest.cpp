// The quality-assurance context: browsers by target and their saved set,
// the numbered server queries and the answers routed to the browser that
// asked.

#include "Game/Qa/QaCliContext.h"
#include "Game/Qa/QaCliTestSupport.h"

#include "Core/Common/PropContext.h"
#include "Game/Net/GcApi.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/DialogManager/DialogMgrTestSupport.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace QualityAssuranceClient;

namespace {

// Lives outside the fixture because ConnSource is a plain function and cannot reach fixture
// members.
MsgTest::CConn*& Conn() {
    static MsgTest::CConn* s_conn = nullptr;
    return s_conn;
}
// Looks the connection up at each call, so it yields null rather than a stale pointer once
// TearDown has cleared Conn().
MsgConn* ConnSource() {
    return Conn() ? Conn()->mc : nullptr;
}

// A scene's dialog creator that counts the bug-report dialogs asked of it.
struct CDialogCreator final : DialogMgrTest::CNullCommand {
    void OpenBugReport() override { ++bugReports; }
    uint32_t bugReports = 0;
};

// Spells out the query field by field instead of reusing the packed struct, so padding or a
// changed field order in the real message shows up as a difference.
std::vector<uint8_t> Query(uint16_t id, uint32_t request, uint32_t agent) {
    return QaTest::Wire(id).U32(request).U32(agent).bytes;
}

// Gives each test its own context in the property slot and a fake game connection, both reached
// through the same global lookups the real code uses.
class QaContextTest : public testing::Test {
protected:
    void SetUp() override {
        PrefInit();
        // Destroying a context does not clear the mask, so it is zeroed here to keep one test's
        // open set out of the next.
        PrefSetValue(PREF_VALUE_QUALITY_ASSURANCE_BROWSERS, 0);
        QaRegisterMsgs();
        m_conn = std::make_unique<MsgTest::CConn>(MSG_PROTOCOL_GAME);
        Conn() = m_conn.get();
        GcApiSetGameConnSource(ConnSource);
        PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT] = QualityAssuranceClientContextCreate();
    }
    // The slot is emptied before the context is destroyed, so a lookup made meanwhile cannot
    // return a half-destroyed object. The connection source goes next, before the fixture's
    // members free the connection.
    void TearDown() override {
        void* context = PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT];
        PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT] = nullptr;
        QualityAssuranceClientContextDestroy(context);
        GcApiSetGameConnSource(nullptr);
        Conn() = nullptr;
    }
    CContext& Context() { return *static_cast<CContext*>(QualityAssuranceClientContext()); }
    // The assertion returns from this helper only; a failed feed marks the test as failed but its
    // body runs on.
    void Feed(const QaTest::Wire& wire) { ASSERT_TRUE(m_conn->Feed(wire.bytes).IsSuccess()); }
    uint32_t Mask() { return PrefGetValue(PREF_VALUE_QUALITY_ASSURANCE_BROWSERS); }

    // Members are destroyed in reverse order, so the connection goes first and this scope last.
    MsgTest::CScope m_scope;
    QaTest::CBrowserScope m_browsers;
    std::unique_ptr<MsgTest::CConn> m_conn;
};

TEST_F(QaContextTest, TogglingOpensAndClosesATargetAndSavesTheOpenSet) {
    Context().ToggleBrowser(0);
    Context().ToggleBrowser(2);
    ASSERT_NE(Context().GetBrowser(0), nullptr);
    EXPECT_EQ(Context().GetBrowser(1), nullptr);
    EXPECT_EQ(std::u16string(Context().GetBrowser(2)->GetPageName()), u"macros.html");
    // Bits 0 and 2 are set; closing target 0 below leaves 0b100.
    EXPECT_EQ(Mask(), 0b101u);
    Context().ToggleBrowser(0);
    EXPECT_EQ(Context().GetBrowser(0), nullptr);
    EXPECT_EQ(Mask(), 0b100u);

    TestSupport::CLogLines log;
    // 3 equals BROWSER_TARGETS, the first value refused. The refusal returns before the mask is
    // saved, so the preference stays as it was.
    Context().ToggleBrowser(3);
    EXPECT_TRUE(log.Has("browserTarget < BROWSER_TARGETS", LOG_ERROR));
    EXPECT_EQ(Mask(), 0b100u);
    EXPECT_STREQ(BrowserGetPageFile(0), "examine.html");
    EXPECT_STREQ(BrowserGetPageFile(1), "event.html");
    EXPECT_STREQ(BrowserGetPageFile(2), "macros.html");
}

// The last case, 0b1000, has only a bit past the last target: nothing is toggled, so nothing
// rewrites the preference and the stray bit is still there at the end.
TEST_F(QaContextTest, RestoreOpensTheSavedTargetsAndCloseAllKeepsThem) {
    const struct {
        uint32_t mask;
        bool open[3];
    } cases[] = {{0b000, {false, false, false}}, {0b101, {true, false, true}}, {0b111, {true, true, true}},
                 {0b1000, {false, false, false}}};
    for (const auto& c : cases) {
        PrefSetValue(PREF_VALUE_QUALITY_ASSURANCE_BROWSERS, c.mask);
        TestSupport::CLogLines log;
        Context().RestoreBrowsers();
        EXPECT_FALSE(log.Has("browserTarget < BROWSER_TARGETS", LOG_ERROR)) << "bits past the targets are not tried";
        for (uint32_t target = 0; target < BROWSER_TARGETS; ++target)
            EXPECT_EQ(Context().GetBrowser(target) != nullptr, c.open[target]) << c.mask << " " << target;
        // Also needed for the next case, because restoring over an open browser would toggle it
        // shut.
        Context().CloseAllBrowsers();
        for (uint32_t target = 0; target < BROWSER_TARGETS; ++target)
            EXPECT_EQ(Context().GetBrowser(target), nullptr);
        // For 0b101 the restore stores 0b001 and then 0b101, and closing everything writes
        // nothing, so the value ends where it began.
        EXPECT_EQ(Mask(), c.mask);
    }
}

TEST_F(QaContextTest, QueriesAreNumberedAcrossBrowsersAndKindsAndSentAsTheyAre) {
    Context().ToggleBrowser(0);
    Context().ToggleBrowser(1);
    CBrowser* a = Context().GetBrowser(0);
    CBrowser* b = Context().GetBrowser(1);
    // Sent() hands over the bytes collected so far and empties the buffer, so this call discards
    // anything sent while the browsers opened.
    m_conn->Sent();
    // One counter serves both browsers and both kinds of query, hence 0, 1 and 2 across the mixed
    // calls.
    EXPECT_EQ(Context().RequestCharacterDetails(a, 7), 0u);
    EXPECT_EQ(Context().RequestCharacterDynamic(b, 8), 1u);
    EXPECT_EQ(Context().RequestCharacterDynamic(a, 9), 2u);
    // The three queries are expected back to back in call order, with no bytes between them.
    std::vector<uint8_t> expected = Query(0x83, 0, 7);
    for (const auto& more : {Query(0x84, 1, 8), Query(0x84, 2, 9)})
        expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(m_conn->Sent(), expected);

    // Without the game connection the query waits in the table.
    GcApiSetGameConnSource(nullptr);
    // The number is used up although nothing is sent, so the count moves on to 3.
    EXPECT_EQ(Context().RequestCharacterDetails(b, 10), 3u);
    GcApiSetGameConnSource(ConnSource);
    EXPECT_TRUE(m_conn->Sent().empty());
    // Three queries that were sent and one that was not; none has been answered.
    EXPECT_EQ(Context().GetPendingRequestCount(), 4u);
}

TEST_F(QaContextTest, AnAnswerReachesTheBrowserThatAskedOnce) {
    Context().ToggleBrowser(0);
    Context().ToggleBrowser(1);
    CBrowser* a = Context().GetBrowser(0);
    CBrowser* b = Context().GetBrowser(1);
    const uint32_t details = Context().RequestCharacterDetails(a, 7);
    const uint32_t dynamic = Context().RequestCharacterDynamic(b, 8);
    // The second query is answered first, so a match by arrival order instead of by number would
    // hand this to the wrong browser.
    Feed(QaTest::Dynamic(dynamic, 8));
    EXPECT_EQ(b->GetAnswerCount(), 1u);
    EXPECT_EQ(b->GetLastAgentId(), 8u);
    EXPECT_EQ(a->GetAnswerCount(), 0u);
    Feed(QaTest::Details(details, 7));
    EXPECT_EQ(a->GetAnswerCount(), 1u);
    EXPECT_EQ(a->GetLastAgentId(), 7u);
    // The same ids again, and one never asked for, are dropped.
    Feed(QaTest::Details(details, 7));
    Feed(QaTest::Dynamic(dynamic, 8));
    Feed(QaTest::Dynamic(99, 8, 0, 0, 0));
    EXPECT_EQ(a->GetAnswerCount() + b->GetAnswerCount(), 2u);
    // Each entry left the table with its first answer, and the dropped ones added none.
    EXPECT_EQ(Context().GetPendingRequestCount(), 0u);
}

// Covers both ways a single browser goes away: toggled off, and reported closed by its panel. Both
// must drop its queries and clear its bit.
TEST_F(QaContextTest, AnAnswerAfterItsBrowserClosedIsDropped) {
    Context().ToggleBrowser(0);
    Context().ToggleBrowser(2);
    const uint32_t byToggle = Context().RequestCharacterDetails(Context().GetBrowser(0), 1);
    const uint32_t byWindow = Context().RequestCharacterDynamic(Context().GetBrowser(2), 2);
    Context().ToggleBrowser(0);
    Context().BrowserClosed(Context().GetBrowser(2));
    EXPECT_EQ(Context().GetPendingRequestCount(), 0u);
    EXPECT_EQ(Mask(), 0u);
    // A new browser for a closed target gets nothing of the old one's.
    Context().ToggleBrowser(0);
    // The new browser has the old one's target, but answers are matched by request number and
    // these two numbers are no longer in the table.
    Feed(QaTest::Details(byToggle, 1));
    Feed(QaTest::Dynamic(byWindow, 2));
    EXPECT_EQ(Context().GetBrowser(0)->GetAnswerCount(), 0u);

    TestSupport::CLogLines log;
    // Lives on the stack and was never in the context's table, so BrowserClosed must log it and
    // leave it undeleted.
    CBrowser stranger(&Context(), u"event.html");
    Context().BrowserClosed(&stranger);
    EXPECT_TRUE(log.Has("browserTarget != BROWSER_TARGETS", LOG_ERROR));
    EXPECT_NE(Context().GetBrowser(0), nullptr);
}

TEST_F(QaContextTest, ClosingEveryBrowserDestroysTheirPagesAndForgetsTheirQueries) {
    Context().ToggleBrowser(0);
    Context().ToggleBrowser(1);
    const uint32_t asked = Context().RequestCharacterDetails(Context().GetBrowser(0), 7);
    Context().CloseAllBrowsers();
    EXPECT_EQ(Context().GetPendingRequestCount(), 0u);
    // The number was forgotten with its browser, so this answer has to be accepted from the
    // connection and then dropped without touching the deleted panel.
    Feed(QaTest::Details(asked, 7));
    // This is the fixture's record of page browsers, not the context's map; an entry reads null
    // once its page is destroyed.
    for (const auto& browser : m_browsers.web.browsers)
        EXPECT_EQ(browser, nullptr) << "every page's browser is destroyed with its panel";

    // One panel closed by its window takes its page with it, and only its own.
    Context().ToggleBrowser(0);
    Context().ToggleBrowser(2);
    const uint32_t kept = Context().RequestCharacterDynamic(Context().GetBrowser(0), 8);
    Context().RequestCharacterDynamic(Context().GetBrowser(2), 9);
    TestSupport::CLogLines log;
    Context().BrowserClosed(Context().GetBrowser(2));
    EXPECT_FALSE(log.Has("browserTarget != BROWSER_TARGETS", LOG_ERROR));
    // Two queries were pending, and closing target 2 removes only its own.
    EXPECT_EQ(Context().GetPendingRequestCount(), 1u);
    Feed(QaTest::Dynamic(kept, 8));
    EXPECT_EQ(Context().GetBrowser(0)->GetAnswerCount(), 1u) << "the other panel's query is kept";
    // Counts over the whole record, including the pages opened and destroyed in the first half, so
    // exactly target 0's page may remain.
    uint32_t live = 0;
    for (const auto& browser : m_browsers.web.browsers)
        live += browser != nullptr;
    EXPECT_EQ(live, 1u);
    EXPECT_NE(Context().GetBrowser(0), nullptr);
}

TEST_F(QaContextTest, ClosingAPanelWindowClosesItsBrowser) {
    Context().ToggleBrowser(1);
    Context().ToggleBrowser(2);
    int allow = 1;
    // Events other than a close must leave the browser open.
    CBrowser::PanelEvent(Context().GetBrowser(1), PANEL_EVENT_MOVED, nullptr);
    EXPECT_NE(Context().GetBrowser(1), nullptr);
    CBrowser::PanelEvent(Context().GetBrowser(1), PANEL_EVENT_CLOSE, &allow);
    EXPECT_EQ(Context().GetBrowser(1), nullptr);
    // Target 1's bit is gone while target 2 stays, which shows that closing by window saves the
    // set as toggling does.
    EXPECT_EQ(Mask(), 0b100u);
    TestSupport::CLogLines log;
    CBrowser::PanelEvent(nullptr, PANEL_EVENT_CLOSE, &allow);
    EXPECT_TRUE(log.Has("user != NULL", LOG_ERROR));
    // A window event that comes after its browser went is not delivered.
    CBrowser* gone = Context().GetBrowser(2);
    // Opened while target 2 still exists, so the new browser cannot be given the address that gone
    // keeps. Otherwise the late event could match a live browser.
    Context().ToggleBrowser(0);
    Context().ToggleBrowser(2);
    // The pointer is dangling by now and serves only as a value to be recognised as stale.
    CBrowser::PanelEvent(gone, PANEL_EVENT_CLOSE, &allow);
    EXPECT_NE(Context().GetBrowser(0), nullptr);
}

TEST_F(QaContextTest, TheBugReportDialogIsAskedOfTheDialogManager) {
    CDialogCreator scene;
    UiGetDialogMgr()->SetCommand(&scene);
    Context().OpenBugReportDialog();
    // The creator is a local object, so the dialog manager must let go of it before the test
    // returns.
    UiGetDialogMgr()->SetCommand(nullptr);
    EXPECT_EQ(scene.bugReports, 1u);
}

TEST_F(QaContextTest, ABugReportWithoutItsTextsIsRefusedAndOneWithThemIsSent) {
    TestSupport::CLogLines log;
    TFArray<uint8_t> none;
    // Discards earlier output so that the emptiness check below sees only what the refused reports
    // sent.
    m_conn->Sent();
    Context().SubmitBugReport(nullptr, u"d", u"", u"", none);
    Context().SubmitBugReport(u"s", nullptr, u"", u"", none);
    EXPECT_EQ(log.Count("is not sent", LOG_ERROR), 2u);
    EXPECT_TRUE(m_conn->Sent().empty());
    // Null steps and results are accepted, unlike a null subject or description.
    Context().SubmitBugReport(u"[Note] Sky", u"d", nullptr, nullptr, none);
    const std::vector<uint8_t> sent = m_conn->Sent();
    const std::vector<uint8_t> subject = QaTest::Wire(0x85).U8(0).Text(u"[Note] Sky").U8(0).bytes;
    // Guards the range built below, which would run past the end of a shorter buffer. Only the
    // first message is compared; whatever follows it is left unchecked.
    ASSERT_GE(sent.size(), subject.size());
    EXPECT_EQ(std::vector<uint8_t>(sent.begin(), sent.begin() + subject.size()), subject);
}

TEST_F(QaContextTest, AnAnswerWithArraysOverTheirLimitsIsRefused) {
    Context().ToggleBrowser(0);
    const uint32_t id = Context().RequestCharacterDynamic(Context().GetBrowser(0), 3);
    // Feeds the connection directly because the Feed helper asserts success, and here the refusal
    // is the expected result.
    EXPECT_FALSE(m_conn->Feed(QaTest::Dynamic(id, 3, 18, 0, 0).bytes).IsSuccess());
    EXPECT_EQ(Context().GetBrowser(0)->GetAnswerCount(), 0u);
}

}  // namespace
