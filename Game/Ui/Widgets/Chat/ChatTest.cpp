// The chat window against the real chat module: the container's fades and
// presentation, the logs' entries, fading and link clicks, and the input
// line's commands, links, whisper names and tab cycling.

#include "Game/Ui/Widgets/Chat/ChatInt.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Content/ConstKeys.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/ContextMenu/CmTestPortal.h"
#include "Game/Ui/Widgets/Common/LayoutTestSupport.h"
#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"
#include "Core/Common/PropContext.h"
#include "Kits/Window/InputRecord.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace ChatTest {
// Left incomplete here on purpose: the tests hold the scope by pointer and reach it through the
// four functions that follow, so its layout can change without touching them.
class CScope;
}
namespace ChatWindowTest {
// The caller owns the returned scope and hands the same pointer back to ScopeDestroy. The fixture
// does this in SetUp and TearDown, so each test runs on a chat scope of its own.
ChatTest::CScope* ScopeCreate();
void ScopeDestroy(ChatTest::CScope* scope);
ChatClient::IContext* ScopeChat(ChatTest::CScope* scope);
// The bytes the scope has recorded as sent. Tests compare the result with one complete message or
// with an empty vector, so a stray extra message fails them too.
std::vector<uint8_t> ScopeSent(ChatTest::CScope* scope);
}  // namespace ChatWindowTest

namespace {

using namespace Ui::Chat;

// Turns a possibly null string into a value, so that EXPECT_EQ compares characters instead of
// pointers. Null and an empty string come out equal, so this cannot tell one from the other.
std::u16string Str(const wchar* text) {
    return text ? std::u16string(text) : std::u16string();
}

// An arbitrary player id; the tests need nothing from it but that a link and a whisper can name
// somebody.
const Guid BOB = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

// Base of the tests here that need the chat module. It makes the chat scope but leaves the window
// closed, because some tests must write lines or set options before the window first reads them.
// Such a test calls Open() itself when it is ready.
class ChatWindow : public CtlTest::CFixture {
protected:
    // The vector is indexed by text id and goes to the base fixture. The default is empty, which
    // is enough for tests that compare coded texts or count entries rather than measure or draw
    // decoded lines.
    explicit ChatWindow(std::vector<std::u16string> texts = {}) : CFixture(std::move(texts)) {}
    void SetUp() override {
        // The base comes up first and goes down last. TearDown undoes the steps in reverse: the
        // window, which works on the chat module, then the scope, then the base.
        CFixture::SetUp();
        m_scope = ChatWindowTest::ScopeCreate();
    }
    void TearDown() override {
        // Zero means that the test never opened the window, or destroyed it and cleared the
        // member. A test that destroys the window itself has to clear m_window, or the frame would
        // be destroyed twice.
        if (m_window)
            FrameDestroy(m_window);
        ChatWindowTest::ScopeDestroy(m_scope);
        m_scope = nullptr;
        CFixture::TearDown();
    }

    ChatClient::IContext* Chat() { return ChatWindowTest::ScopeChat(m_scope); }
    // Opens the window at 400 by 300 in the lower left corner and advances once, so that sizes and
    // child positions are laid out when it returns. It overwrites m_window, so an earlier window
    // must be destroyed before a second call.
    FrameId Open() {
        m_window = FrameCreate(parent, 0x30, 8, UiChatContainerProc, 0);
        FrameSetPlacement(m_window, {0.0f, 0.0f}, {400.0f, 300.0f});
        ui.Advance();
        return m_window;
    }
    // Gives 0 when the window has no child of that code. Tests rely on this to check that a part
    // is gone, as with the notice.
    FrameId Child(int32_t code) const { return FrameGetChild(m_window, code); }
    FrameId Input() const { return Child(CONTAINER_CHILD_INPUT); }
    // The edits of the message and whisper boxes: they take the keys and the focus.
    static FrameId EditOf(FrameId box) { return box ? FrameGetChild(box, CTL_EDIT_BOX_CHILD_EDIT) : 0; }
    // Looked up anew on each call instead of being kept, because the window can be destroyed and
    // opened again within a test.
    FrameId Field() const { return EditOf(FrameGetChild(Input(), EDIT_CHILD_MESSAGE)); }
    // The name field comes and goes with the whisper command. While it is closed the lookup finds
    // no box, EditOf passes the 0 on, and so a zero result is how tests see that the field is
    // closed.
    FrameId Whisper() const { return EditOf(FrameGetChild(Input(), EDIT_CHILD_WHISPER)); }
    // A notification of an input line's child, as the child sends it.
    void Notify(int32_t childCode, uint32_t notifyId, uint32_t value = 0) {
        // The code names the box that is a direct child of the input line, not the edit inside it,
        // since the notification must reach the input line as the parent. No key event is
        // involved, so key state and focus stay as the test left them.
        const FrameId child = FrameGetChild(Input(), childCode);
        FrameNotifyParent(child, notifyId, value, nullptr);
    }
    // The list of a log: the passive log's child, the active log's page.
    FrameId List(int32_t log) const {
        // Both logs keep their content in child 0, but the active log's is a scrolling view with
        // the list as its page, while the passive log's is the list itself. Treating them alike
        // would count the wrong frame's children.
        const FrameId child = FrameGetChild(Child(log), 0);
        return log == CONTAINER_CHILD_PASSIVE_LOG ? child : CtlViewGetPageFrameId(child);
    }
    // Counts the list's children by walking them in order of creation; passing 0 asks for the
    // first. Hidden or faded entries count as well, because nothing here looks at visibility.
    uint32_t Entries(int32_t log) const {
        uint32_t count = 0;
        for (FrameId item = FrameGetRelative(List(log), FRAME_REL_FIRST_CREATED, 0); item;
             item = FrameGetRelative(List(log), FRAME_REL_NEXT_CREATED, item))
            ++count;
        return count;
    }
    ChatClient::IChannel* Say() { return Chat()->GetStaticChannel(CHAT_CHANNEL_SAY); }
    // Wraps plain characters as coded text, the form in which chat lines are handed to the module
    // here. Messages that go out carry the plain characters instead, which is why ChannelText
    // takes an unwrapped string.
    static const wchar* Coded(const wchar* literal) { return ConstChatLiteral(literal); }
    std::vector<uint8_t> Sent() { return ChatWindowTest::ScopeSent(m_scope); }
    // The channel-text message the chat module sends for the text on the channel.
    static std::vector<uint8_t> ChannelText(const std::u16string& text, uint8_t channel) {
        // Builds two fixed leading bytes, then each UTF-16 unit with its low byte first, then the
        // channel. The terminating zero is part of the message: "hi" makes 2 + 3 * 2 + 1 = 9
        // bytes, and leaving the zero out would give 7.
        std::vector<uint8_t> out = {0x49, 0x00};
        for (char16_t c : text + u'\0') {
            out.push_back(static_cast<uint8_t>(c));
            out.push_back(static_cast<uint8_t>(c >> 8));
        }
        out.push_back(channel);
        return out;
    }

    // Owned by the fixture from SetUp to TearDown. Chat() and Sent() pass it on, so neither may be
    // used outside that span.
    ChatTest::CScope* m_scope = nullptr;
    FrameId m_window = 0;
};

//============================================================================
// Container
//============================================================================

TEST_F(ChatWindow, FadesSplitBetweenTheActiveAndThePassiveParts) {
    Open();
    auto* container = static_cast<CContainer*>(FrameGetObject(m_window));
    ASSERT_NE(nullptr, container);
    // The rows fit simple rules: the bar takes the active amount, the input line the larger of the
    // two amounts, the active log the square of the active amount and the passive log what remains
    // to 1. For 0.5 that is 0.25 and 0.75; with active 0 and input 0.6, only the input line and
    // the passive log show.
    struct Case {
        float active, input;
        float bar, edit, activeLog, passiveLog;
    };
    for (const Case& c : {Case{0.5f, 0.0f, 0.5f, 0.5f, 0.25f, 0.75f}, Case{1.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f},
                          Case{0.0f, 0.6f, 0.0f, 0.6f, 0.0f, 1.0f}}) {
        // Calling the handler directly sets exact amounts. Going through a real fade would make
        // the result depend on how much time each advance covers.
        container->OnChatTweensChanged(&c.active, &c.input);
        EXPECT_FLOAT_NEAR(c.bar, FrameGetOpacity(Child(CONTAINER_CHILD_TAB_BAR)));
        EXPECT_FLOAT_NEAR(c.edit, FrameGetOpacity(Input()));
        EXPECT_FLOAT_NEAR(c.activeLog, FrameGetOpacity(Child(CONTAINER_CHILD_ACTIVE_LOG)));
        EXPECT_FLOAT_NEAR(c.passiveLog, FrameGetOpacity(Child(CONTAINER_CHILD_PASSIVE_LOG)));
    }
}

TEST_F(ChatWindow, APassiveWindowLetsTheMouseThroughUntilItTurnsActive) {
    // The rest of the test depends on starting with the option off, so this stops it early if the
    // module's default changes.
    ASSERT_FALSE(Chat()->GetOption0());
    Open();
    EXPECT_EQ(0u, FrameMouseGetEnable(m_window));
    // A passive window still shows its input line, dimmed to 0.4 rather than hidden.
    EXPECT_FLOAT_NEAR(0.4f, FrameGetOpacity(Input()));
    ASSERT_NE(0u, Child(CONTAINER_CHILD_NOTICE));

    // Nothing advances the frames between this call and the checks, so the mouse setting and the
    // removal of the notice have to take effect inside the call itself.
    Chat()->SetOption0();
    EXPECT_EQ(17u, FrameMouseGetEnable(m_window));
    EXPECT_EQ(0u, Child(CONTAINER_CHILD_NOTICE));
    EXPECT_TRUE(Chat()->GetOption1());
}

TEST_F(ChatWindow, TheSizeStaysWithinItsBounds) {
    Open();
    // Width is held to 350 through 500 and height to 190 through 480, each on its own. The first
    // row lands on both lower bounds, the second on both upper ones, and 420 by 300 lies inside
    // and must come back unchanged.
    for (auto [w, h, cw, ch] : {std::tuple{100.0f, 100.0f, 350.0f, 190.0f}, std::tuple{900.0f, 900.0f, 500.0f, 480.0f},
                                std::tuple{420.0f, 300.0f, 420.0f, 300.0f}}) {
        // Starts at zero, so the window has to write an answer even for a size that needs no
        // correction; otherwise the last row would read 0 by 0.
        float replacement[2] = {0.0f, 0.0f};
        FrameSizeQueryMsg query = {w, h, replacement};
        Send(m_window, FRAME_MSG_SIZE_QUERY, &query);
        EXPECT_FLOAT_NEAR(cw, replacement[0]);
        EXPECT_FLOAT_NEAR(ch, replacement[1]);
    }
}

TEST_F(ChatWindow, TheResizeCornerFollowsTheWindowAcrossTheScreen) {
    Open();
    // Sends the hit test with the window's present size and returns what the window wrote through
    // the pointer. The size is read on each call, so the helper stays right after the window has
    // been moved. Points count from the lower left corner, with y going up.
    auto hit = [this](float x, float y) {
        int32_t result = -1;
        const Vec2 size = FrameGetSize(m_window);
        FrameHitTestRec rec = {x, y, size.x, size.y, &result};
        Send(m_window, FRAME_MSG_HIT_TEST, &rec);
        return result;
    };
    // Low on the screen: the top-right corner resizes, the top strip moves.
    EXPECT_EQ(FRAME_ELEMENT_SIZE_TOP_RIGHT, hit(395.0f, 295.0f));
    EXPECT_EQ(FRAME_ELEMENT_MOVE, hit(100.0f, 280.0f));
    // The lower right corner, 5 in from both edges, does nothing while the window is low on the
    // screen. Only one of the two right corners resizes at a time.
    EXPECT_EQ(FRAME_ELEMENT_NONE, hit(395.0f, 5.0f));
    // High on the screen: the bottom-right corner, a little beyond the edge too.
    const Vec2 root = FrameGetRootSize();
    // With a height of 300, a bottom at the root's height less 300 puts the window's top edge
    // exactly on the top of the screen.
    FrameSetPlacement(m_window, {0.0f, root.y - 300.0f}, {400.0f, 300.0f});
    ui.Advance();
    EXPECT_EQ(FRAME_ELEMENT_SIZE_BOTTOM_RIGHT, hit(405.0f, -5.0f));
    // The same point that resized at the start of the test now moves the window, so the corner has
    // changed places and the old one is part of the move strip.
    EXPECT_EQ(FRAME_ELEMENT_MOVE, hit(395.0f, 295.0f));
}

// The window's rectangle is kept by its nearest screen edges, so that it
// keeps its distance to them when the screen's size changes.
TEST_F(ChatWindow, AMovedWindowIsStoredByItsNearestEdges) {
    Open();
    const Vec2 root = FrameGetRootSize();
    FrameSetPlacement(m_window, {0.0f, root.y - 300.0f}, {400.0f, 300.0f});
    // Placing the frame from code is not a drag, so the test sends the end-of-move message that
    // makes the window store its rectangle.
    Send(m_window, FRAME_MSG_MOVE_END, nullptr);
    PrefWindow stored = {};
    PrefGetWindow(0, &stored);
    EXPECT_EQ(1u | 2u | 4u, stored.flags);  // the caller's flag, left and top
    EXPECT_FLOAT_NEAR(0.0f, stored.top);       // no distance to the top edge
    Vec2 position = {0.0f, 0.0f};
    Vec2 size = {0.0f, 0.0f};
    // The stored record measures from the top edge, while a placement measures from the bottom.
    // Loading has to turn a top distance of 0 and a height of 300 back into a bottom at the root's
    // height less 300.
    UiWindowPlacementLoad(0, &position, &size);
    EXPECT_FLOAT_NEAR(root.y - 300.0f, position.y);
    EXPECT_FLOAT_NEAR(300.0f, size.y);
    EXPECT_FLOAT_NEAR(400.0f, size.x);
}

TEST_F(ChatWindow, TheViewButtonBlinksForLinesTheSelectedTabDoesNotShow) {
    Open();
    const FrameId button = Child(CONTAINER_CHILD_VIEW_BUTTON);
    // A line the tab shows: no blink.
    Say()->AddText(Coded(u"seen"), CHAT_MSG_TYPE_SAY);
    // A negative pending time is how a timer that is not running reads; a running one gives the
    // seconds left, as the 0.25 further down shows.
    EXPECT_LT(FrameTimerGetPending(button, 1), 0.0f);
    // Takes the channel out of the tab's filter but leaves the channel itself alone, so the next
    // line is still recorded and merely has no place in the shown log.
    Chat()->GetSelectedTab()->RemoveChannelType(CHAT_CHANNEL_SAY);
    Say()->AddText(Coded(u"hidden"), CHAT_MSG_TYPE_SAY);
    EXPECT_FLOAT_NEAR(0.25f, FrameTimerGetPending(button, 1));
    // Lit, dark, lit, dark: the timers run out after the second round.
    for (int i = 0; i < 8; ++i)
        ui.Advance(0.3f);
    EXPECT_LT(FrameTimerGetPending(button, 0), 0.0f);
    EXPECT_LT(FrameTimerGetPending(button, 1), 0.0f);
    // Turning active stops a blink at once.
    Say()->AddText(Coded(u"again"), CHAT_MSG_TYPE_SAY);
    // The line just added has started a new blink. Switching to active must stop both timers,
    // because the one that lights the button and the one that darkens it would otherwise keep
    // starting each other until the rounds are used up.
    Chat()->SetOption0();
    ui.Advance(0.3f);
    EXPECT_LT(FrameTimerGetPending(button, 0), 0.0f);
    EXPECT_LT(FrameTimerGetPending(button, 1), 0.0f);
}

//============================================================================
// Logs
//============================================================================

TEST_F(ChatWindow, ALogKeepsTheNewestTwoHundredLines) {
    Open();
    // One line more than the limit. The letters repeat after 26 lines, so texts do not tell the
    // entries apart; the list keys do.
    for (int i = 0; i < 201; ++i)
        Say()->AddText(Coded((u"line " + std::u16string(1, u'a' + i % 26)).c_str()), CHAT_MSG_TYPE_SAY);
    EXPECT_EQ(200u, Entries(CONTAINER_CHILD_ACTIVE_LOG));
    EXPECT_EQ(200u, Entries(CONTAINER_CHILD_PASSIVE_LOG));
    // The first line's entry (key 1) is the one that went.
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(List(CONTAINER_CHILD_ACTIVE_LOG), 1));
    EXPECT_NE(0u, CtlFrameListGetItemFrameId(List(CONTAINER_CHILD_ACTIVE_LOG), 2));
}

// The texts a chat line is made of, so that lines lay out at their length.
std::vector<std::u16string> LineTexts() {
    // The index is the text id, so 49805 entries make 49804 the last usable one. Ids that are not
    // set stay empty texts. The entry at 49785 separates a prefix from the message, and 49804
    // wraps the message and puts its first argument in place.
    std::vector<std::u16string> texts(49805);
    texts[49785] = u" - ";
    texts[49787] = u"%str1%";
    texts[49804] = u"%str1%";
    return texts;
}

// For tests that need lines decoded to their real characters, so that they have a width, wrap and
// can be drawn. Coded texts alone would be enough to count entries but not to measure them.
class ChatLogLines : public ChatWindow {
protected:
    explicit ChatLogLines(std::vector<std::u16string> texts = LineTexts()) : ChatWindow(std::move(texts)) {}
    void SetUp() override {
        // Must come first: it creates the chat scope, whose text cache gets the file source below.
        // Setting the source earlier would give it to a different cache.
        ChatWindow::SetUp();
        Chat()->SetTextSize(1);  // text style 3, which the fixture's font draws
        // The chat module's scope has a text cache of its own.
        TextCacheSetFileSource(&m_source);
        Reload();
        m_source.files[u"s"].notReady = 0;
    }
    void TearDown() override {
        // The cache was given the address of a fixture member. It is emptied and the source taken
        // away while the scope still exists, before the base tears the scope down.
        TextCacheReset();
        TextCacheSetFileSource(nullptr);
        ChatWindow::TearDown();
    }
    // Lets every pending decode finish and lays the frames out.
    void Settle() {
        // Decoding and layout depend on each other, so both are repeated until no text is pending.
        // The count is read after ui.Advance, because a layout can itself ask for texts that were
        // not wanted before.
        TestSupport::WaitUntil([&] {
            TextAdvance(0);
            ui.Advance();
            return FrameTextPendingCount() == 0;
        });
    }
};

TEST_F(ChatLogLines, WhileOlderLinesAreReadTheViewStaysPutWhenTheOldestLineGoes) {
    Open();
    const FrameId view = FrameGetChild(Child(CONTAINER_CHILD_ACTIVE_LOG), 0);
    // 64 characters: two lines in the log's width, one at any width.
    const std::u16string text = u"line line line line line line line line line line line line line";
    // Fills the log exactly to its limit. From here each new line pushes out the oldest, which
    // shortens the content above the one being read.
    for (int i = 0; i < 200; ++i)
        Say()->AddText(Coded(text.c_str()), CHAT_MSG_TYPE_SAY);
    Settle();
    const FrameId first = CtlFrameListGetItemFrameId(List(CONTAINER_CHILD_ACTIVE_LOG), 1);
    const float lineHeight = FrameGetRect(first).y1 - FrameGetRect(first).y0;
    // Two rows of text per entry, 40 in all. The scroll positions below are worked out from this
    // height, so the test stops here if the font or the wrapping gives another one.
    ASSERT_NEAR(40.0f, lineHeight, 0.01f);
    CtlViewScrollToY(view, 100, true);
    Settle();
    ASSERT_EQ(100, CtlViewGetScrollData(view).position);
    // Entries are 40 high and the view starts at 100, so the fourth entry, from 120 to 160, begins
    // 20 below the view's top edge.
    const FrameId read = CtlFrameListGetItemFrameId(List(CONTAINER_CHILD_ACTIVE_LOG), 4);  // on screen
    const float readTop = FrameGetRect(read).y1;
    Say()->AddText(Coded(text.c_str()), CHAT_MSG_TYPE_SAY);
    // A single advance instead of Settle: the new line may not be decoded yet, and even this first
    // picture must not show the read line jump.
    ui.Advance();
    // The next picture shows the line being read where it was.
    EXPECT_NEAR(readTop, FrameGetRect(read).y1, 0.01f);
    Settle();
    EXPECT_EQ(0u, CtlFrameListGetItemFrameId(List(CONTAINER_CHILD_ACTIVE_LOG), 1));
    // Losing the oldest entry removes 40 above the view, so the position has to drop by the same
    // 40, to 60, for the same line to stay in the same place.
    EXPECT_EQ(100 - 40, CtlViewGetScrollData(view).position);

    // At its end the view follows the new lines.
    CtlViewScrollToY(view, CtlViewGetScrollData(view).max, true);
    Settle();
    Say()->AddText(Coded(text.c_str()), CHAT_MSG_TYPE_SAY);
    Settle();
    const CtlViewScrollData end = CtlViewGetScrollData(view);
    EXPECT_EQ(end.max - static_cast<int32_t>(end.page), end.position);

    // A rebuild shows the newest lines, though older ones were being read.
    CtlViewScrollToY(view, 100, true);
    Settle();
    ASSERT_EQ(100, CtlViewGetScrollData(view).position);
    // Handing the log the tab it already shows makes it rebuild its entries, with no change to the
    // filter that could alter the result.
    static_cast<ILog*>(FrameGetObject(Child(CONTAINER_CHILD_ACTIVE_LOG)))->SetTab(Chat()->GetSelectedTab());
    Settle();
    const CtlViewScrollData rebuilt = CtlViewGetScrollData(view);
    EXPECT_EQ(rebuilt.max - static_cast<int32_t>(rebuilt.page), rebuilt.position);
}

// Three full channels written in turn: a rebuild sorts their 300 lines by
// time and keeps the newest 200, in the text style of the chat text size.
TEST_F(ChatLogLines, ARebuildKeepsTheNewest200LinesOfTheTabsChannelsInTimeOrder) {
    Open();
    ChatClient::ITab* tab = Chat()->GetSelectedTab();
    ASSERT_NE(nullptr, tab);
    std::vector<ChatClient::IChannel*> channels;
    // Takes the first three channels the tab lists, whichever they are. GetChannel gives null past
    // the end, which ends the loop, and the count is checked afterwards.
    for (uint32_t i = 0; channels.size() < 3 && tab->GetChannel(i); ++i)
        channels.push_back(tab->GetChannel(i));
    ASSERT_EQ(3u, channels.size());
    std::vector<std::u16string> written;
    for (int line = 0; line < 100; ++line) {
        for (size_t c = 0; c < channels.size(); ++c) {
            // Every line a later time than the one before.
            const uint64_t before = TimeGetFileTime();
            // File time moves in steps, and two lines written within one step would share a time
            // and leave their order open. Waiting for the clock to move on gives each line a time
            // of its own.
            ASSERT_TRUE(TestSupport::WaitUntil([&] { return TimeGetFileTime() > before; }));
            written.push_back(std::u16string(1, u'a' + char16_t(c)) + u" " + std::u16string(1, u'0' + line / 10) +
                              std::u16string(1, u'0' + line % 10));
            channels[c]->AddText(Coded(written.back().c_str()), CHAT_MSG_TYPE_SAY);
        }
    }
    // Skips the first 100 of 300. Index 100 is 33 * 3 + 1, so the oldest line kept is "b 33", in
    // the middle of a round; cutting each channel separately would not give this list.
    const std::vector<std::u16string> newest(written.end() - 200, written.end());
    // Starts with size 2 because SetUp has already chosen size 1. Each step is then a real change
    // of size, and size 1 comes up again at the end with the style it had before.
    for (const auto& [size, style] : {std::pair{2u, 5}, std::pair{0u, 6}, std::pair{1u, 3}}) {
        Chat()->SetTextSize(size);  // rebuilds
        Settle();
        std::vector<std::u16string> shown;
        const FrameId list = List(CONTAINER_CHILD_ACTIVE_LOG);
        for (FrameId item = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0); item;
             item = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, item)) {
            // The item returns its text in an array that may be empty; the check on the count
            // avoids taking a pointer to nothing and turns that case into an empty string.
            TFArray<wchar> plain;
            FrameSendMsg(item, CTL_TEXT_MSG_GET_PLAIN_TEXT, nullptr, &plain);
            shown.push_back(Str(plain.Count() ? plain.Ptr() : nullptr));
            int32_t textStyle = -1;
            FrameSendMsg(item, CTL_TEXT_MSG_GET_TEXT_STYLE, nullptr, &textStyle);
            EXPECT_EQ(style, textStyle) << "text size " << size;
        }
        EXPECT_EQ(newest, shown) << "text size " << size;
    }
}

TEST_F(ChatLogLines, ALineIsDrawnInTheTextColourOfItsDisplayType) {
    McTest::CRecordingMaterialCache materials;  // the window's art
    Open();
    const struct {
        uint32_t type;
        const char16_t* text;
        uint32_t colour;
    } CASES[] = {
        {CHAT_MSG_TYPE_GUILD, u"alpha", 0xFFFFBA65},
        {CHAT_MSG_TYPE_SHOUT, u"bravo", 0xFFA0A0A0},
        {CHAT_MSG_TYPE_DEV, u"charlie", 0xFFFF6400},
        {CHAT_MSG_TYPE_CUSTOM, u"delta", 0xFFFFFFFF},
    };
    // All four go to the same channel and differ in display type alone, so the colours checked
    // below must come from the type and not from the channel.
    for (const auto& c : CASES)
        Say()->AddText(Coded(c.text), c.type);
    Settle();
    // Throws away what earlier frames drew, so the checks look at the one frame drawn next.
    TakeDrawnTexts();
    Frame();
    for (const auto& c : CASES) {
        EXPECT_EQ(c.colour, DrawnTextColour(c.text)) << c.type;
        // The font records texts and style flags in two arrays with matching indexes. If a text
        // was drawn more than once the last drawing counts, and a text that was not drawn leaves 0
        // and fails the check.
        uint32_t flags = 0;
        for (size_t i = 0; i < m_fonts.font.drawn.size(); ++i)
            if (m_fonts.font.drawn[i] == c.text)
                flags = m_fonts.font.styleFlags[i];
        EXPECT_EQ(0x10u, flags & 0x10u) << c.type;
    }
}

// The texts of a line with its time stamp and channel name shown.
std::vector<std::u16string> PrefixedLineTexts() {
    // Adds to the plain line texts the two ids a prefix needs. A coloured run gets its colour as
    // the first argument and its content as the second, so a template naming just the second draws
    // the content without the colour code.
    std::vector<std::u16string> texts = LineTexts();
    texts[47773] = u"%str2%";  // a coloured run without its colour
    texts[48816] = u"Guild";
    return texts;
}

class ChatLogPrefixes : public ChatLogLines {
protected:
    // Hands the prefixed table up through both bases. Without it the stamp and the tag would
    // decode to empty texts and all the cases would look the same.
    ChatLogPrefixes() : ChatLogLines(PrefixedLineTexts()) {}
    McTest::CRecordingMaterialCache m_materials;  // the window's art
    // The texts of the active log's lines, drawn by a new frame.
    std::vector<std::u16string> Lines() {
        // Draws a fresh frame after everything is decoded and keeps the texts that contain
        // "hello". The filter is needed because the window draws other texts too. A line is
        // expected as one drawn string, with its prefixes and message together.
        Settle();
        TakeDrawnTexts();
        Frame();
        std::vector<std::u16string> lines;
        for (const std::u16string& text : TakeDrawnTexts())
            if (text.find(u"hello") != std::u16string::npos)
                lines.push_back(text);
        return lines;
    }
};

// Each option is read as its own: channel names give the tag and the
// separator, time stamps the time, and either change rebuilds the lines.
TEST_F(ChatLogPrefixes, TheTimeStampAndChannelNameOptionsRebuildTheLines) {
    Open();
    // The line is on the say channel but has the guild type, and the expected prefix is "Guild":
    // the name shown comes from the line's type.
    Say()->AddText(Coded(u"hello"), CHAT_MSG_TYPE_GUILD);
    ASSERT_LT(0u, Say()->GetLineCount());
    TimeDesc desc = {};
    // The expected stamp is made from the time stored with the line, not from the clock, so the
    // test cannot fail when a minute passes in between. Five past nine gives "[09:05]", which
    // takes 8 of the 16 characters with its terminator.
    TimeFileTimeToDesc(&desc, TimeFileTimeToLocal(Say()->GetLine(Say()->GetLineCount() - 1).time));
    wchar stamp[16];
    StrPrintf(stamp, 16, u"[%02d:%02d]", desc.hour, desc.minute);
    const struct {
        bool timestamps, names;
        std::u16string shown;
    } CASES[] = {
        {false, false, u"hello"},
        {false, true, u"Guild - hello"},
        {true, true, std::u16string(stamp) + u"Guild - hello"},
        {true, false, std::u16string(stamp) + u" - hello"},
        {false, false, u"hello"},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(testing::Message() << c.timestamps << c.names);
        // One option changes at a time, and only that one is set.
        if (Chat()->GetOption2() != c.timestamps)
            Chat()->SetOption2(c.timestamps);
        if (Chat()->GetOption3() != c.names)
            Chat()->SetOption3(c.names);
        const std::vector<std::u16string> lines = Lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(c.shown, lines[0]);
    }
}

TEST_F(ChatWindow, ThePassiveLinesStartAtTheOwnersIndentButAtLeast20In) {
    // Stands in for the container as the log's owner and lets the test choose the indent. It is a
    // local object, so the log has to be destroyed before the test body ends.
    struct COwner final : ILogNotify {
        float GetLogIndent(int32_t) override { return indent; }
        float indent = 0.0f;
    } owner;
    // A log on its own, without the chat window. The owner is passed as the interface pointer,
    // because that is the type the log will take the parameter for.
    const FrameId log = FrameCreate(parent, LOG_STYLE_PASSIVE | FRAME_STYLE_NOTIFY_PARAM, CONTAINER_CHILD_PASSIVE_LOG,
                                    UiChatLogProc, FrameParam(static_cast<ILogNotify*>(&owner)));
    FrameSetPlacement(log, {0.0f, 0.0f}, {300.0f, 200.0f});
    for (const auto& [given, used] : {std::pair{5.0f, 20.0f}, std::pair{19.5f, 20.0f}, std::pair{35.0f, 35.0f}}) {
        owner.indent = given;
        // Changing the owner's number tells the log nothing. The layout has to be marked as out of
        // date, or the next advance may keep the previous indent.
        FrameInvalidateLayout(log);
        ui.Advance();
        // Rects are in screen pixels while the indent is in layout units, so the difference is
        // divided by the pixel size. The result is the larger of the given value and 20: 19.5
        // gives 20, and 35 stays 35.
        const float indent = (FrameGetRect(FrameGetChild(log, 0)).x0 - FrameGetRect(log).x0) / FrameGetPixelSize();
        EXPECT_NEAR(used, indent, 0.01f) << given;
    }
    FrameDestroy(log);
}

// A window made smaller than its parts need (while it is dragged or its host
// is still being sized) lays them out in what is left and stops nothing.
TEST_F(ChatWindow, AWindowInLessRoomThanItsPartsNeedLaysThemOutInValidRects) {
    // Written before the window opens, so that the logs have an entry to lay out even at the
    // smallest sizes.
    Say()->AddText(Coded(u"one"), CHAT_MSG_TYPE_SAY);
    Open();
    // From no room at all, through a narrow but tall window, back to the ordinary size. The last
    // row also proves that the window recovers, and the checks after the loop measure it in that
    // state.
    for (const Vec2 size : {Vec2{0.0f, 0.0f}, Vec2{10.0f, 10.0f}, Vec2{19.0f, 300.0f}, Vec2{30.0f, 30.0f},
                            Vec2{400.0f, 300.0f}}) {
        FrameSetPlacement(m_window, {0.0f, 0.0f}, size);
        ui.Advance();
        EXPECT_TRUE(WidgetTest::InvalidRectsUnder(m_window).empty()) << size.x << " x " << size.y;
    }
    // The active log's view fills the log.
    const RectF log = FrameGetRect(Child(CONTAINER_CHILD_ACTIVE_LOG));
    const RectF view = FrameGetRect(FrameGetChild(Child(CONTAINER_CHILD_ACTIVE_LOG), 0));
    // Without this, two collapsed rects would be equal as well and the comparison below would
    // prove nothing.
    EXPECT_GT(log.x1 - log.x0, 100.0f);
    EXPECT_FLOAT_NEAR((std::vector<float>{log.x0, log.y0, log.x1, log.y1}),
                      (std::vector<float>{view.x0, view.y0, view.x1, view.y1}));
}

// In less room than its indent the passive log's lines start at its right
// edge (a list placed with no width takes its native width).
TEST_F(ChatWindow, APassiveLogNarrowerThanItsIndentStartsItsLinesAtItsRightEdge) {
    struct COwner final : ILogNotify {
        float GetLogIndent(int32_t) override { return 35.0f; }
    } owner;
    const FrameId log = FrameCreate(parent, LOG_STYLE_PASSIVE | FRAME_STYLE_NOTIFY_PARAM, CONTAINER_CHILD_PASSIVE_LOG,
                                    UiChatLogProc, FrameParam(static_cast<ILogNotify*>(&owner)));
    // The start is the smaller of the log's width and the indent of 35: 10 gives 10, 34 gives 34,
    // and 36 is the first row with room for the full indent.
    for (const auto& [width, start] : {std::pair{0.0f, 0.0f}, std::pair{10.0f, 10.0f}, std::pair{34.0f, 34.0f},
                                       std::pair{36.0f, 35.0f}}) {
        FrameSetPlacement(log, {0.0f, 0.0f}, {width, 200.0f});
        ui.Advance();
        const RectF list = FrameGetRect(FrameGetChild(log, 0));
        EXPECT_NEAR(start, (list.x0 - FrameGetRect(log).x0) / FrameGetPixelSize(), 0.01f) << width;
        EXPECT_NEAR(FrameGetRect(log).y0, list.y0, 0.01f) << width << ": the lines stand on the bottom edge";
    }
    FrameDestroy(log);
}

TEST_F(ChatWindow, ARebuildTakesTheTabsLinesInTimeOrder) {
    // Both lines are written before the window exists, so the log can only have them from the
    // channels' own history when it is built.
    Say()->AddText(Coded(u"one"), CHAT_MSG_TYPE_SAY);
    Chat()->GetStaticChannel(CHAT_CHANNEL_EMOTE)->AddText(Coded(u"two"), CHAT_MSG_TYPE_EMOTE);
    Open();
    EXPECT_EQ(2u, Entries(CONTAINER_CHILD_ACTIVE_LOG));
    // A filter change of the shown tab rebuilds without the channel.
    Chat()->GetSelectedTab()->RemoveChannelType(CHAT_CHANNEL_EMOTE);
    EXPECT_EQ(1u, Entries(CONTAINER_CHILD_ACTIVE_LOG));
    // A line of a channel the tab does not show adds nothing.
    Chat()->GetStaticChannel(CHAT_CHANNEL_EMOTE)->AddText(Coded(u"three"), CHAT_MSG_TYPE_EMOTE);
    EXPECT_EQ(1u, Entries(CONTAINER_CHILD_ACTIVE_LOG));
}

TEST_F(ChatWindow, PassiveLinesFadeAndGo) {
    Open();
    // Ages are counted back from one reading of the clock. The entries read the time for
    // themselves a little later, hence the tolerance on the opacity.
    const uint64_t now = TimeGetSystemFileTime();
    ILog* log = static_cast<ILog*>(FrameGetObject(Child(CONTAINER_CHILD_PASSIVE_LOG)));
    ASSERT_NE(nullptr, log);
    log->SetTab(nullptr);
    const FrameId list = List(CONTAINER_CHILD_PASSIVE_LOG);
    struct Case {
        double age;
        float opacity;
    };
    // The test's keys begin at 101, well away from the low keys that the log gives its own entries
    // from 1 up.
    int32_t key = 100;
    for (const Case& c : {Case{30.0, 1.0f}, Case{55.0, 0.75f}}) {
        const FrameId item = CtlFrameListAddItem(list, CTL_FRAME_LIST_STYLE_KEEP_HIDDEN, ++key, UiChatLogEntryProc, 0);
        auto* entry = static_cast<ILogEntry*>(FrameGetObject(item));
        ASSERT_NE(nullptr, entry);
        // File time counts in fractions of a second, so the age is multiplied by the ticks per
        // second. The line claims to have been written 30 or 55 seconds ago, which spares the test
        // the wait.
        const uint64_t time = now - static_cast<uint64_t>(c.age * TIME_FILETIME_PER_SECOND);
        entry->SetLine({CHAT_MSG_TYPE_SAY, time, Coded(u"x")});
        ui.Advance();
        EXPECT_NEAR(c.opacity, FrameGetOpacity(item), 0.01f) << c.age;
    }
    const FrameId old = CtlFrameListAddItem(list, CTL_FRAME_LIST_STYLE_KEEP_HIDDEN, ++key, UiChatLogEntryProc, 0);
    // At 66 seconds an entry is past its fade and removes itself during the next advance. The
    // check is therefore that the frame no longer exists, not that its opacity is 0.
    static_cast<ILogEntry*>(FrameGetObject(old))
        ->SetLine({CHAT_MSG_TYPE_SAY, now - 66 * TIME_FILETIME_PER_SECOND, Coded(u"x")});
    ui.Advance();
    EXPECT_FALSE(FrameIsValid(old));
}

TEST_F(ChatWindow, LineTextsCarryTheirPrefixes) {
    // The two lines differ in type alone. The guild type has a channel tag and the custom type has
    // none, so together with the two options they cover each way a prefix can be left out.
    const ChatClient::Line guild = {CHAT_MSG_TYPE_GUILD, TimeGetSystemFileTime(), Coded(u"hi")};
    const ChatClient::Line custom = {CHAT_MSG_TYPE_CUSTOM, guild.time, Coded(u"hi")};
    TimeDesc desc = {};
    TimeFileTimeToDesc(&desc, TimeFileTimeToLocal(guild.time));
    wchar stamp[16];
    StrPrintf(stamp, 16, u"[%02d:%02d]", desc.hour, desc.minute);
    const std::u16string start = Str(TextEncodeId(49789));
    // A coloured run takes two arguments, the colour and the content. The stamp is plain
    // characters and goes in as a literal; the tag below is itself a coded text and has to go in
    // as a segment.
    const std::u16string time = Str(TextEncodeIdArgs(47773, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"#808080"),
                                                              TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, stamp)}));
    const std::u16string tag = Str(TextEncodeIdArgs(47773, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"#CCCCCC"),
                                                             TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1,
                                                                             TextEncodeId(48816))}));
    const std::u16string separator = Str(TextEncodeId(49785));
    const std::u16string body = Str(TextEncodeIdArgs(49804, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, Coded(u"hi"))}));
    TFArray<wchar> out;
    // The separator follows the channel name, or else the time stamp.
    const auto joined = [](std::initializer_list<std::u16string> parts) {
        std::u16string text;
        for (const std::u16string& part : parts)
            text += (text.empty() ? u"" : u"\x2") + part;  // an appended text's joint
        return text;
    };
    // The separator appears when at least one prefix really stands before the message. Names
    // switched on for a line without a tag add nothing, so that row is the start and the body
    // alone, just like the row with both options off.
    const struct {
        bool timestamps, names, tagged;
        std::u16string expected;
    } CASES[] = {
        {true, true, true, joined({start, time, tag, separator, body})},
        {true, true, false, joined({start, time, separator, body})},
        {true, false, true, joined({start, time, separator, body})},
        {false, true, true, joined({start, tag, separator, body})},
        {false, true, false, joined({start, body})},
        {false, false, true, joined({start, body})},
    };
    for (const auto& c : CASES) {
        ASSERT_TRUE(ChatLogLineText(c.tagged ? guild : custom, c.timestamps, c.names, &out));
        EXPECT_EQ(c.expected, Str(out.Ptr())) << c.timestamps << c.names << c.tagged;
    }

    ASSERT_TRUE(ChatLogLineText(guild, true, true, &out));
    const std::u16string both = Str(out.Ptr());
    EXPECT_EQ(0u, both.find(start));
    // Looks at the order once more without depending on the joints. Positions are compared only
    // after the main parts are known to be there, since a failed search gives the largest value
    // and would pass some of the comparisons.
    const size_t t = both.find(time), g = both.find(tag), s = both.find(separator), b = both.find(body);
    ASSERT_NE(std::u16string::npos, t);
    ASSERT_NE(std::u16string::npos, g);
    ASSERT_NE(std::u16string::npos, b);
    EXPECT_LT(t, g);
    EXPECT_LT(g, s);
    EXPECT_LT(s, b);

    ASSERT_TRUE(ChatLogLineText(guild, true, false, &out));
    const std::u16string stamped = Str(out.Ptr());
    EXPECT_EQ(std::u16string::npos, stamped.find(tag));
    EXPECT_LT(stamped.find(time), stamped.find(separator));
    EXPECT_NE(std::u16string::npos, stamped.find(body));

    ASSERT_TRUE(ChatLogLineText(custom, false, true, &out));
    const std::u16string plain = Str(out.Ptr());
    EXPECT_EQ(std::u16string::npos, plain.find(separator));
    EXPECT_EQ(std::u16string::npos, plain.find(u"#808080"));
}

TEST_F(ChatWindow, LinesFromOutsideWithBadValuesAreSafe) {
    // One output array serves all the calls. Where the function returns false the tests do not
    // look at it, so nothing is promised about its content in that case.
    TFArray<wchar> out;
    // No text: dropped.
    EXPECT_FALSE(ChatLogLineText({CHAT_MSG_TYPE_SAY, 0, nullptr}, true, true, &out));
    EXPECT_FALSE(ChatLogLineText({CHAT_MSG_TYPE_SAY, 0, u""}, true, true, &out));
    // An unknown display type: type 0's colours and no tag.
    EXPECT_EQ(ChatDisplayColorA(0), ChatDisplayColorA(40));
    EXPECT_EQ(ChatDisplayColorB(0), ChatDisplayColorB(17));
    EXPECT_EQ(0u, ChatDisplayTag(99));
    EXPECT_TRUE(ChatLogLineText({99, 0, Coded(u"x")}, false, true, &out));
    // In a log: the line without text adds no entry, the unknown type does.
    Open();
    // Counted relative to the present number, so the check holds whatever the log contains on
    // opening. Two lines go in and one entry comes out.
    const uint32_t before = Entries(CONTAINER_CHILD_ACTIVE_LOG);
    Say()->AddText(u"", CHAT_MSG_TYPE_SAY);
    Say()->AddText(Coded(u"odd"), 99);
    EXPECT_EQ(before + 1, Entries(CONTAINER_CHILD_ACTIVE_LOG));
    EXPECT_EQ(0xFFFFBA65u, ChatDisplayColorB(CHAT_MSG_TYPE_GUILD));
    EXPECT_EQ(185885u, ChatDisplayTag(16));
}

TEST_F(ChatWindow, UserLinksOpenTheUserMenuOnTheRightAndWhisperOnTheLeftButton) {
    // Made active before the window opens, because a passive one lets the mouse through and these
    // are clicks on the active log.
    Chat()->SetOption0();
    Open();
    TStrBuf<wchar> encoded;
    ASSERT_TRUE(DataLinkEncodeUser(&encoded, u"Bob", BOB));
    // Encoding and decoding again gives a link object like one from a received line. The test
    // holds a reference, is the one to release it at the end, and must keep it until the last
    // notification that passes it.
    DataLinkClient::IData* link = DataLinkDecode(encoded.Str());
    ASSERT_NE(nullptr, link);
    Say()->AddText(Coded(u"hello"), CHAT_MSG_TYPE_SAY);
    FrameId item = 0;
    CtlFrameListGetRelatedItem(List(CONTAINER_CHILD_ACTIVE_LOG), CTL_FRAME_LIST_FIRST, 0, &item, nullptr);
    ASSERT_NE(0u, item);
    const FrameId text = FrameGetChild(item, 0);

    // The middle button does nothing.
    FrameNotifyParent(text, CTL_TEXT_NOTIFY_LINK_ACTIVATED, 1, link);
    EXPECT_EQ(0u, FrameGetChild(Child(CONTAINER_CHILD_ACTIVE_LOG), 1));
    ASSERT_TRUE(!Chat()->GetSelectedTarget() || Chat()->GetSelectedTarget()->GetType() != CHAT_CHANNEL_WHISPER);
    // The right button opens the user menu at the line.
    CmTest::CFakePortal portal;
    // The user menu finds the portal through this slot, so it must be filled before the click. The
    // fake is a local object, so the slot is cleared again further down, after the menu is gone.
    PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = &portal;
    FrameNotifyParent(text, CTL_TEXT_NOTIFY_LINK_ACTIVATED, 2, link);
    FrameId menu = FrameGetChild(Child(CONTAINER_CHILD_ACTIVE_LOG), 1);
    ASSERT_NE(0u, menu);
    EXPECT_TRUE(FrameHasClass(menu, UiUserMenuProc));
    EXPECT_EQ(0x95u, FrameTestStyles(menu, 0xFF));
    EXPECT_NE(0u, FrameGetChild(menu, 6));
    // A second right click replaces the menu.
    FrameNotifyParent(text, CTL_TEXT_NOTIFY_LINK_ACTIVATED, 2, link);
    uint32_t menus = 0;
    for (FrameId child = FrameGetRelative(Child(CONTAINER_CHILD_ACTIVE_LOG), FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(Child(CONTAINER_CHILD_ACTIVE_LOG), FRAME_REL_NEXT_CREATED, child))
        menus += FrameHasClass(child, UiUserMenuProc) ? 1 : 0;
    EXPECT_EQ(1u, menus);
    EXPECT_FALSE(FrameIsValid(menu));
    menu = FrameGetChild(Child(CONTAINER_CHILD_ACTIVE_LOG), 1);
    ASSERT_NE(0u, menu);
    // At the line: the item's place on the screen, in the log's coordinates.
    const FrameId log = Child(CONTAINER_CHILD_ACTIVE_LOG);
    // The item's position is relative to the list, which scrolls inside the view, while the menu
    // is a child of the log. Going by way of screen coordinates accounts for the scroll offset
    // between them. The rect is one unit wide merely because the conversion takes rects.
    const Vec2 line = FrameClientToScreen(List(CONTAINER_CHILD_ACTIVE_LOG), FrameGetPosition(item));
    const RectF expected = FrameRectToClient(log, {line.x, line.y, line.x + 1.0f, line.y + 1.0f});
    EXPECT_FLOAT_NEAR(expected.x0, FrameGetPosition(menu).x);
    EXPECT_FLOAT_NEAR(expected.y0, FrameGetPosition(menu).y);
    FrameDestroy(menu);
    PropContextGet()->slot[PROP_SLOT_PORTAL_CLIENT] = nullptr;
    // The left button targets a whisper to the user.
    FrameNotifyParent(text, CTL_TEXT_NOTIFY_LINK_ACTIVATED, 0, link);
    ChatClient::IChannel* target = Chat()->GetSelectedTarget();
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(CHAT_CHANNEL_WHISPER, target->GetType());
    // The channel's name is the player's, quoted against markup.
    EXPECT_EQ(Str(ConstChatQuoted(u"Bob")), Str(target->GetName()));
    link->Release();
}

//============================================================================
// Input line
//============================================================================

TEST_F(ChatWindow, ASlashWordAndASpaceSwitchTheTarget) {
    Open();
    // The space completes the word and triggers the switch, which also removes the command from
    // the field.
    Type(Field(), u"/p ");
    EXPECT_EQ(CHAT_CHANNEL_PARTY, Chat()->GetSelectedTargetType());
    EXPECT_EQ(u"", Text(Field()));
    // Capitals count as the same word, and what follows the space stays as the beginning of the
    // message.
    Type(Field(), u"/SAY hello");
    EXPECT_EQ(CHAT_CHANNEL_SAY, Chat()->GetSelectedTargetType());
    EXPECT_EQ(u"hello", Text(Field()));
    // Not a chat word: the text stays.
    CtlEditSetText(Field(), u"");
    Type(Field(), u"/age x");
    EXPECT_EQ(u"/age x", Text(Field()));
}

TEST_F(ChatWindow, EnterSendsOnTheTargetAndKeepsTheHistory) {
    Open();
    Type(Field(), u"hello there");
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_ENTER);
    EXPECT_EQ(ChannelText(u"hello there", CHAT_CHANNEL_SAY), Sent());
    EXPECT_EQ(u"", Text(Field()));
    // Up brings back the last sent text. The field was just shown to be empty, so the text has to
    // come from the history.
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_UP);
    EXPECT_EQ(u"hello there", Text(Field()));
}

TEST_F(ChatWindow, EnterOpensTheFieldAndTypedTextGoesOutOnEnter) {
    // The remap table is shared state outside the fixture. The default bindings are needed for the
    // posted Enter key to open the field, and the end of the test puts back a table that maps each
    // key to itself.
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, ConstKeyGetDefaultBindings());
    Open();
    ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_ENTER);
    ui.PostKey(EVENT_KEY_UP, INPUT_KEY_ENTER);
    ASSERT_EQ(Field(), FrameGetFocusFrame());
    // Characters are posted apart from key presses, so this goes through the focused frame and
    // would be lost if Enter had not moved the focus.
    for (char16_t c : std::u16string(u"hi all"))
        ui.PostChar(c);
    ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_ENTER);
    ui.PostKey(EVENT_KEY_UP, INPUT_KEY_ENTER);
    EXPECT_EQ(ChannelText(u"hi all", CHAT_CHANNEL_SAY), Sent());
    EXPECT_NE(Field(), FrameGetFocusFrame());
    // The server's echo shows in both logs.
    const uint32_t before = Entries(CONTAINER_CHILD_PASSIVE_LOG);
    Say()->AddText(Coded(u"hi all"), CHAT_MSG_TYPE_SAY);
    EXPECT_EQ(before + 1, Entries(CONTAINER_CHILD_PASSIVE_LOG));
    EXPECT_EQ(before + 1, Entries(CONTAINER_CHILD_ACTIVE_LOG));
    uint32_t identity[FRAME_KEY_BINDINGS];
    for (uint32_t i = 0; i < FRAME_KEY_BINDINGS; ++i)
        identity[i] = i;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, identity);
}

TEST_F(ChatWindow, AReplyWithNobodyToReplyToSaysSoAndSendsNothing) {
    Open();
    const uint32_t before = Chat()->GetStaticChannel(CHAT_CHANNEL_FEEDBACK)->GetLineCount();
    // Without a trailing space the word is still plain text in the field, and Enter is what has to
    // recognise it.
    Type(Field(), u"/r");
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_ENTER);
    EXPECT_TRUE(Sent().empty());
    ChatClient::IChannel* feedback = Chat()->GetStaticChannel(CHAT_CHANNEL_FEEDBACK);
    // Lines are indexed from 0, so the count taken before is also the index of the one line added
    // since.
    ASSERT_EQ(before + 1, feedback->GetLineCount());
    EXPECT_EQ(Str(TextEncodeId(53947)), Str(feedback->GetLine(before).text));
}

// Enter takes the focus from the field; a chat command gives it back so the
// player goes on typing on the new target.
TEST_F(ChatWindow, ACommandSentWithEnterGivesTheFocusBack) {
    Open();
    // One command that succeeds and one that fails for want of anybody to reply to. The focus must
    // come back in both cases, and the failed reply must leave the party target in place.
    for (const char16_t* command : {u"/p", u"/r"}) {
        SCOPED_TRACE(command[1] == u'p' ? "/p" : "/r");
        Type(Field(), command);
        FrameSetFocus(Field());
        ASSERT_EQ(Field(), FrameGetFocusFrame());
        Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_ENTER);
        EXPECT_EQ(Field(), FrameGetFocusFrame());
        EXPECT_EQ(u"", Text(Field()));
    }
    EXPECT_EQ(CHAT_CHANNEL_PARTY, Chat()->GetSelectedTargetType());
    // Plain text leaves the field without the focus.
    Type(Field(), u"hello");
    FrameSetFocus(Field());
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_ENTER);
    EXPECT_NE(Field(), FrameGetFocusFrame());
}

// The handler takes the text before the whisper does: the name field stays.
TEST_F(ChatWindow, ASlashWordThatIsNoChatWordGoesToTheCommandHandlerAlone) {
    Open();
    Type(Field(), u"/w ");
    ASSERT_NE(0u, Whisper());
    // Typed while the name field is open and empty. Sending a whisper closes that field, so its
    // being there afterwards shows that the text did not go the whisper's way.
    Type(Field(), u"/dance");
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_ENTER);
    EXPECT_NE(0u, Whisper());
    EXPECT_EQ(u"", Text(Field()));
}

TEST_F(ChatWindow, AReplyTargetsTheLastWhisperAndAWhisperWordWithTheNameFieldOpenIsText) {
    Open();
    Chat()->OpenWhisper(BOB, u"Bob");
    ChatClient::IChannel* bob = Chat()->GetSelectedTarget();
    ASSERT_NE(nullptr, bob);
    // Moves the target off the whisper, so that the reply has something to switch back. Comparing
    // the channel pointer afterwards proves that it is the same conversation and not a new one.
    Type(Field(), u"/s ");
    ASSERT_EQ(CHAT_CHANNEL_SAY, Chat()->GetSelectedTargetType());
    const uint32_t before = Chat()->GetStaticChannel(CHAT_CHANNEL_FEEDBACK)->GetLineCount();
    Type(Field(), u"/r ");
    EXPECT_EQ(CHAT_CHANNEL_WHISPER, Chat()->GetSelectedTargetType());
    EXPECT_EQ(bob, Chat()->GetSelectedTarget());
    EXPECT_EQ(before, Chat()->GetStaticChannel(CHAT_CHANNEL_FEEDBACK)->GetLineCount());
    EXPECT_EQ(u"", Text(Field()));

    Type(Field(), u"/w ");
    ASSERT_NE(0u, Whisper());
    // Opening the name field took the focus away, so it is given back to the message before the
    // test types there.
    FrameSetFocus(Field());
    Type(Field(), u"/w hi");
    EXPECT_EQ(u"/w hi", Text(Field()));
    // Enter on an empty field sends nothing and keeps the name field.
    CtlEditSetText(Field(), u"");
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_ENTER);
    EXPECT_TRUE(Sent().empty());
    EXPECT_NE(0u, Whisper());
}

// Guild, party, squad and team exist only while the server has them open:
// text to one that is missing is refused with that channel's own line.
TEST_F(ChatWindow, TextToAChannelThePlayerIsNotInSaysWhichAndSendsNothing) {
    // Each command ends in a space, so typing it already switches the target. Choosing a missing
    // channel is allowed; the refusal comes when text is sent.
    struct Case {
        const char16_t* command;
        uint32_t channel;
        uint32_t text;
    };
    const Case cases[] = {
        {u"/g ", CHAT_CHANNEL_GUILD, 169659},
        {u"/p ", CHAT_CHANNEL_PARTY, 169657},
        {u"/d ", CHAT_CHANNEL_SQUAD, 178248},
        {u"/team ", CHAT_CHANNEL_TEAM, 169658},
    };
    Open();
    ChatClient::IChannel* feedback = Chat()->GetStaticChannel(CHAT_CHANNEL_FEEDBACK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.channel);
        Type(Field(), c.command);
        ASSERT_EQ(c.channel, Chat()->GetSelectedTargetType());
        // Read again in each round, because the round before has added a line of its own to the
        // same channel.
        const uint32_t before = feedback->GetLineCount();
        Type(Field(), u"anyone?");
        Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_ENTER);
        EXPECT_TRUE(Sent().empty());
        ASSERT_EQ(before + 1, feedback->GetLineCount());
        EXPECT_EQ(Str(TextEncodeId(c.text)), Str(feedback->GetLine(before).text));
        EXPECT_EQ(u"", Text(Field()));
    }
}

// The label wears the target's colour at 80% saturation and alpha 200; the
// open name field makes it the whisper colour.
TEST_F(ChatWindow, TheLabelWearsTheTargetsColourSoftened) {
    // Compares the four bytes separately and allows a difference of 1 in each, since converting to
    // hue and saturation and back rounds. Comparing the whole values could not allow that for the
    // higher bytes.
    auto expectColour = [](uint32_t expected, uint32_t actual) {
        for (int shift : {24, 16, 8, 0})
            EXPECT_NEAR(int((expected >> shift) & 0xFF), int((actual >> shift) & 0xFF), 1)
                << std::hex << expected << " " << actual;
    };
    auto labelColour = [this] {
        uint32_t colour = 0;
        FrameSendMsg(FrameGetChild(Input(), EDIT_CHILD_LABEL), CTL_TEXT_BTN_MSG_GET_COLOR, &colour, 0);
        return colour;
    };
    Open();
    // #88FF88: hue 120, saturation 1, lightness 0.767; at 0.8 saturation
    // the lightness stays and the rest follows.
    expectColour(0xC894F394, labelColour());
    Type(Field(), u"/p ");
    // #00DEFF: hue 187.8, saturation 1, lightness 0.5.
    expectColour(0xC819CBE6, labelColour());
    Type(Field(), u"/w ");
    ASSERT_NE(0u, Whisper());
    // #FF61F1: hue 305.3, saturation 1, lightness 0.69.
    expectColour(0xC8EF71E4, labelColour());
    // Opening the name field had not changed the selected target. Closing it again has to bring
    // back the party colour, which the last check looks for.
    Notify(EDIT_CHILD_WHISPER, CTL_EDIT_NOTIFY_ESCAPE);
    ui.Advance();
    EXPECT_EQ(0u, Whisper());
    expectColour(0xC819CBE6, labelColour());
}

TEST_F(ChatWindow, AnInsertedLinkGoesOutAsItsTextInBrackets) {
    Open();
    TStrBuf<wchar> coins;
    ASSERT_TRUE(DataLinkEncodeCoins(&coins, 1234));
    const std::u16string link = Str(coins.Str());
    Type(Field(), u"pay ");
    Chat()->InsertInputText(coins.Str());
    const std::u16string shown = Text(Field());
    // Four typed characters and one more: the whole link takes a single placeholder character in
    // the edit. It becomes the link's text in brackets when the message is sent.
    ASSERT_EQ(5u, shown.size());
    EXPECT_GE(shown[4], CTL_EDIT_IMPOSTOR_FIRST);
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_ENTER);
    EXPECT_EQ(ChannelText(u"pay [" + link + u"]", CHAT_CHANNEL_SAY), Sent());
}

TEST_F(ChatWindow, PrivateUseCharactersThatAreNoLinkBecomeSpaces) {
    Open();
    // The literal is split because a hexadecimal escape takes every hex digit that follows;
    // written in one piece, the b would become part of the character code.
    CtlEditSetText(Field(), u"a\xE123" u"b");
    // The edit reports a removed character no link stands for: ignored.
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_IMPOSTOR_REMOVED, 0xE124);
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_ENTER);
    EXPECT_EQ(ChannelText(u"a b", CHAT_CHANNEL_SAY), Sent());
}

TEST_F(ChatWindow, ShiftTabCyclesTabsBackwards) {
    Open();
    // A new scope has two tabs, so this makes three. With two, stepping forwards and backwards
    // would end on the same tab and the direction could not be seen.
    Chat()->CreateTab();
    Chat()->GetTab(0)->Select();
    ASSERT_EQ(3u, Chat()->GetTabCount());
    // The notification carries no modifier keys, so the handler has to ask for the state of Shift.
    // The key must really be down during the first notification and up again before the second.
    ui.PostKey(EVENT_KEY_DOWN, INPUT_KEY_SHIFT);
    ASSERT_TRUE(FrameIsKeyDown(INPUT_KEY_SHIFT));
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_TAB);
    ui.PostKey(EVENT_KEY_UP, INPUT_KEY_SHIFT);
    // Backwards from the first tab wraps to the last, and the next step forwards wraps from the
    // last to the first, so both ends are covered.
    EXPECT_EQ(Chat()->GetTab(2), Chat()->GetSelectedTab());
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_TAB);
    EXPECT_EQ(Chat()->GetTab(0), Chat()->GetSelectedTab());
}

TEST_F(ChatWindow, AWhisperNameKeepsOnlyNameCharactersAndMovesOn) {
    Open();
    Type(Field(), u"/w ");
    ASSERT_NE(0u, Whisper());
    EXPECT_EQ(Whisper(), FrameGetFocusFrame());
    // The letters and the space are kept and the full stop is not. Afterwards the focus is in the
    // message field, ready for the text typed next.
    Type(Whisper(), u"Ab c.");
    EXPECT_EQ(u"Ab c", Text(Whisper()));
    EXPECT_EQ(Field(), FrameGetFocusFrame());
    Type(Field(), u"psst");
    Notify(EDIT_CHILD_MESSAGE, CTL_EDIT_NOTIFY_ENTER);
    // The whisper goes to the chat module (which asks the portal), and the
    // name field closes.
    EXPECT_EQ(0u, Whisper());
    // A name alone does not identify a player, so no chat message has gone out at this point.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(ChatWindow, TheTypedTextSurvivesTheWindow) {
    Open();
    // The private-use character stands for no link. It comes back as a space in the new window,
    // like one that is sent.
    CtlEditSetText(Field(), u"half\xE000");
    FrameDestroy(m_window);
    // Cleared before Open, so that TearDown cannot destroy the old frame a second time.
    m_window = 0;
    Open();
    EXPECT_EQ(u"half ", Text(Field()));
}

TEST_F(ChatWindow, TheTargetMenuOffersTheSendableChannels) {
    Open();
    FrameNotifyParent(FrameGetChild(Input(), EDIT_CHILD_LABEL), 3, 0, nullptr);
    const FrameId menu = FrameGetChild(Input(), EDIT_CHILD_TARGET_MENU);
    ASSERT_NE(0u, menu);
    // These codes are entries that must be offered; the loop after this one names codes that must
    // be missing from the menu. Entry 11 is then clicked and has to select the squad channel,
    // which also closes the menu.
    for (int32_t code : {6, 8, 10, 11, 12, 14})
        EXPECT_NE(0u, FrameGetChild(menu, code)) << code;
    for (int32_t code : {9, 13, 0, 7})
        EXPECT_EQ(0u, FrameGetChild(menu, code)) << code;
    Mouse(FrameGetChild(menu, 11), FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_EQ(CHAT_CHANNEL_SQUAD, Chat()->GetSelectedTargetType());
    EXPECT_FALSE(FrameIsValid(menu));
}

}  // namespace

//============================================================================
// Tab bar
//============================================================================

namespace {

// Tests the tab bar by itself, without the window around it, so that its width can be set freely.
// The tabs come from the same chat scope the base fixture makes.
class ChatTabBar : public ChatWindow {
protected:
    FrameId Bar(float width) {
        m_bar = FrameCreate(parent, 0x80, 1, UiChatTabBarProc, nullptr);
        FrameSetPlacement(m_bar, {0.0f, 0.0f}, {width, 30.0f});
        ui.Advance();
        return m_bar;
    }
    void TearDown() override {
        // The bar shows the chat module's tabs, so it has to go before the base destroys the
        // scope. Bar() keeps one frame, so a test may call it once.
        if (m_bar)
            FrameDestroy(m_bar);
        ChatWindow::TearDown();
    }
    // A tab's frame has the tab's id plus 2 as its code, not its position. The index is therefore
    // looked up at the moment of the call, and after a tab is closed the same index can mean
    // another frame.
    FrameId TabFrame(uint32_t index) { return FrameGetChild(m_bar, static_cast<int32_t>(Chat()->GetTab(index)->GetId() + 2)); }
    void CloseMenus() {
        // Destroys the option menus that are open under the tabs as child 3. The layout and art
        // tests call this so that no menu is in the way of what they measure.
        for (uint32_t i = 0; i < Chat()->GetTabCount(); ++i) {
            if (const FrameId menu = FrameGetChild(TabFrame(i), 3))
                FrameDestroy(menu);
        }
    }

    FrameId m_bar = 0;
};

TEST_F(ChatTabBar, TrailingTabsHideButTheSelectedTabStays) {
    while (Chat()->GetTabCount() < 5)
        Chat()->CreateTab();
    Bar(1000.0f);
    CloseMenus();
    ui.Advance();
    const float tab = FrameGetNativeSize(TabFrame(0)).x;
    ASSERT_GT(tab, 0.0f);
    // Room for two tabs and the buttons.
    FrameSetPlacement(m_bar, {0.0f, 0.0f}, {2.0f * (tab + 2.0f) + 2.0f * 27.0f + 3.0f, 30.0f});
    Chat()->GetTab(1)->Select();
    ui.Advance();
    EXPECT_TRUE(FrameIsShown(FrameGetChild(m_bar, 100003)));
    EXPECT_TRUE(FrameIsShown(TabFrame(0)));
    EXPECT_TRUE(FrameIsShown(TabFrame(1)));
    for (uint32_t i = 2; i < 5; ++i)
        EXPECT_FALSE(FrameIsShown(TabFrame(i))) << i;
    // The selected tab last: the first tabs go instead.
    Chat()->GetTab(4)->Select();
    ui.Advance();
    EXPECT_FALSE(FrameIsShown(TabFrame(0)));
    EXPECT_TRUE(FrameIsShown(TabFrame(3)));
    EXPECT_TRUE(FrameIsShown(TabFrame(4)));
    // Wide enough again: no overflow.
    FrameSetPlacement(m_bar, {0.0f, 0.0f}, {1000.0f, 30.0f});
    ui.Advance();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(m_bar, 100003)));
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_TRUE(FrameIsShown(TabFrame(i))) << i;
}

// The room for tabs is the bar's width less two square buttons (the bar's
// height less 3) and 2; each listed tab takes its width and 2. Just above
// and just below the width that two or three tabs need, and far too
// narrow, where the selected tab stays alone.
TEST_F(ChatTabBar, TabsAreListedWhileTheirWidthsAndGapsFitTheRoom) {
    while (Chat()->GetTabCount() < 5)
        Chat()->CreateTab();
    Bar(1000.0f);
    CloseMenus();
    Chat()->GetTab(1)->Select();
    ui.Advance();
    // Running totals: need[2] is what the first two tabs take with their gaps. They use each tab's
    // own native width, so the test holds even if the tabs are not equally wide.
    float need[6] = {};
    for (uint32_t i = 0; i < 5; ++i)
        need[i + 1] = need[i] + FrameGetNativeSize(TabFrame(i)).x + 2.0f;
    const float buttons = 2.0f * (30.0f - 3.0f) + 2.0f;
    const struct {
        float width;
        uint32_t shown;
    } rows[] = {{buttons + need[2] + 0.25f, 2}, {buttons + need[2] - 0.25f, 1}, {buttons + need[3] - 1.0f, 2},
                {buttons + need[3] + 0.25f, 3}, {buttons + 10.0f, 1},           {buttons + need[5] + 0.25f, 5}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.width);
        FrameSetPlacement(m_bar, {0.0f, 0.0f}, {row.width, 30.0f});
        ui.Advance();
        uint32_t shown = 0;
        for (uint32_t i = 0; i < 5; ++i)
            shown += FrameIsShown(TabFrame(i)) ? 1 : 0;
        EXPECT_EQ(row.shown, shown);
        EXPECT_TRUE(FrameIsShown(TabFrame(1))) << "the selected tab stays";
        EXPECT_EQ(row.shown < 5, FrameIsShown(FrameGetChild(m_bar, 100003)));
    }
    // One tab left: its list can still be opened.
    while (Chat()->GetTabCount() > 1)
        Chat()->GetTab(Chat()->GetTabCount() - 1)->Close();
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_bar, 100003)));
}

TEST_F(ChatTabBar, NewTabsStopAtFiveAndANewTabOpensItsOptions) {
    Bar(1000.0f);
    const FrameId add = FrameGetChild(m_bar, 100005);
    EXPECT_TRUE(FrameIsEnabled(add));
    FrameNotifyParent(add, FRAME_NOTIFY_EX, 0, nullptr);
    // Two tabs at the start and the one from the button, which therefore has index 2 and must have
    // its option menu open as child 3.
    ASSERT_EQ(3u, Chat()->GetTabCount());
    EXPECT_NE(0u, FrameGetChild(TabFrame(2), 3));
    while (Chat()->GetTabCount() < 5)
        Chat()->CreateTab();
    EXPECT_FALSE(FrameIsEnabled(add));
    // The button has to follow the number of tabs in both directions; falling back to four makes
    // it usable again.
    Chat()->GetTab(4)->Close();
    EXPECT_TRUE(FrameIsEnabled(add));
}

TEST_F(ChatTabBar, CloseButtonsAndMouseButtonsOfTabs) {
    Bar(1000.0f);
    ASSERT_EQ(2u, Chat()->GetTabCount());
    // Two tabs: the close button on the selected tab only.
    EXPECT_TRUE(FrameIsShown(FrameGetChild(TabFrame(0), 1)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(TabFrame(1), 1)));
    // A left click selects, a middle click closes.
    Mouse(TabFrame(1), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_EQ(Chat()->GetTab(1), Chat()->GetSelectedTab());
    // The button argument 1 is the middle one. Once the first tab is closed the other moves to
    // index 0, so the TabFrame(0) below is a different frame from the one clicked here.
    Mouse(TabFrame(0), FRAME_MSG_MOUSE_DOWN, 1, true);
    ASSERT_EQ(1u, Chat()->GetTabCount());
    // One tab: no close button, and closing it is refused.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(TabFrame(0), 1)));
    Mouse(TabFrame(0), FRAME_MSG_MOUSE_DOWN, 1, true);
    EXPECT_EQ(1u, Chat()->GetTabCount());
}

TEST_F(ChatTabBar, TheOptionMenuRenamesAndFiltersItsTab) {
    Bar(1000.0f);
    ChatClient::ITab* tab = Chat()->GetTab(0);
    FrameNotifyParent(FrameGetChild(TabFrame(0), 2), FRAME_NOTIFY_EX, 0, nullptr);
    const FrameId menu = FrameGetChild(TabFrame(0), 3);
    ASSERT_NE(0u, menu);
    // The button is disabled while its menu is open, which keeps a second menu from being opened,
    // and is enabled again when the menu is destroyed.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(TabFrame(0), 2)));
    const FrameId name = FrameGetChild(FrameGetChild(menu, 0), CTL_EDIT_BOX_CHILD_EDIT);
    CtlEditSetText(name, u"");
    Type(name, u"Trade and more words here");
    // The name is cut to 15 characters, and the trailing space is one of them. It reaches the tab
    // while it is being typed, without any confirmation.
    EXPECT_EQ(u"Trade and more ", Str(tab->GetNameRaw()));
    // Unchecking the say filter takes the channel from the tab.
    ASSERT_TRUE(tab->ShowsChannelType(CHAT_CHANNEL_SAY));
    // The filter list uses the channel type as the item key, so the row is found without depending
    // on its place in the list.
    const FrameId say = CtlFrameListGetItemFrameId(FrameGetChild(menu, 1), CHAT_CHANNEL_SAY);
    ASSERT_NE(0u, say);
    // Of the notification ids, 5 means unchecked; the main options further down use 4 for checked
    // and 5 for unchecked in the same way.
    FrameNotifyParent(say, 5, 0, nullptr);
    EXPECT_FALSE(tab->ShowsChannelType(CHAT_CHANNEL_SAY));
    FrameDestroy(menu);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(TabFrame(0), 2)));
}

}  // namespace

namespace {

TEST_F(ChatTabBar, TheOverflowListSelectsATabAndTheButtonWaitsForItToClose) {
    Bar(1000.0f);
    const FrameId overflow = FrameGetChild(m_bar, 100003);
    FrameNotifyParent(overflow, FRAME_NOTIFY_EX, 0, nullptr);
    const FrameId list = FrameGetChild(m_bar, 100004);
    ASSERT_NE(0u, list);
    EXPECT_FALSE(FrameIsEnabled(overflow));
    // The overflow list gives its rows the bare tab id as code, unlike the bar, which adds 2 to it
    // for the tab frames.
    const FrameId second = FrameGetChild(list, static_cast<int32_t>(Chat()->GetTab(1)->GetId()));
    ASSERT_NE(0u, second);
    Mouse(second, FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_EQ(Chat()->GetTab(1), Chat()->GetSelectedTab());
    EXPECT_FALSE(FrameIsValid(list));
    EXPECT_TRUE(FrameIsEnabled(overflow));
}

TEST_F(ChatTabBar, TheMainOptionsSetTheChatOptions) {
    Bar(1000.0f);
    FrameNotifyParent(FrameGetChild(m_bar, 0), FRAME_NOTIFY_EX, 0, nullptr);
    const FrameId menu = FrameGetChild(m_bar, 1);
    ASSERT_NE(0u, menu);
    EXPECT_FALSE(Chat()->GetOption2());
    // Children 4 and 5 are the check boxes for the two line prefixes. Only the second is also
    // switched off again, so the first stays on for the rest of the test.
    FrameNotifyParent(FrameGetChild(menu, 4), 4, 0, nullptr);
    EXPECT_TRUE(Chat()->GetOption2());
    FrameNotifyParent(FrameGetChild(menu, 5), 4, 0, nullptr);
    EXPECT_TRUE(Chat()->GetOption3());
    FrameNotifyParent(FrameGetChild(menu, 5), 5, 0, nullptr);
    EXPECT_FALSE(Chat()->GetOption3());
    FrameSendMsg(FrameGetChild(menu, 1), 78, 2, 0);
    EXPECT_EQ(2u, Chat()->GetTextSize());
    FrameDestroy(menu);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(m_bar, 0)));
}

}  // namespace

namespace {

// Compares the edges one by one with a small tolerance, since texture coordinates are quotients;
// the name says which rect was wrong in a test that checks many.
void ExpectRect(const RectF& want, const RectF& got, const char* what) {
    EXPECT_NEAR(want.x0, got.x0, 1e-4f) << what;
    EXPECT_NEAR(want.y0, got.y0, 1e-4f) << what;
    EXPECT_NEAR(want.x1, got.x1, 1e-4f) << what;
    EXPECT_NEAR(want.y1, got.y1, 1e-4f) << what;
}

// Picks the quads that use the given file as their first texture, in their original order, so for
// a split bar index 0 is the left stretch. The pointers lead into the caller's array and are good
// for as long as it is.
std::vector<const TabBarQuad*> OfArt(const TabBarQuad* quads, uint32_t count, uint32_t file) {
    std::vector<const TabBarQuad*> out;
    for (uint32_t i = 0; i < count; ++i)
        if (quads[i].file0 == file)
            out.push_back(&quads[i]);
    return out;
}

TEST(ChatTabBarQuads, TheSelectedTabOpensTheBarOverTheWindowsBackground) {
    TabBarQuad quads[TAB_BAR_QUADS];
    const float tab[2] = {100.0f, 180.0f};
    const uint32_t count = ChatTabBarQuads(600.0f, 30.0f, {20.0f, 200.0f}, tab, quads);
    // One highlight and two each of the bar, the edge line and the end caps, because the selected
    // tab splits the bar into a left and a right stretch.
    ASSERT_EQ(7u, count);

    // The highlight: the background where the window has it, through the mask.
    const auto highlight = OfArt(quads, count, 110334);
    ASSERT_EQ(1u, highlight.size());
    EXPECT_EQ(110341u, highlight[0]->file1);
    EXPECT_EQ(TAB_HIGHLIGHT_SHADER, highlight[0]->shader);
    EXPECT_EQ(0u, highlight[0]->layer);
    ExpectRect({100.0f, 0.0f, 180.0f, 30.0f}, highlight[0]->rect, "highlight");
    // The bar lies at 20, 200 within the background. The tab from 100 to 180 therefore shows
    // columns 120 to 200 and rows 200 to 230 of a picture 512 wide and high, and so lines up with
    // what the window draws around it.
    ExpectRect({120.0f / 512.0f, 200.0f / 512.0f, 200.0f / 512.0f, 230.0f / 512.0f}, highlight[0]->tex0,
               "background texels");
    ExpectRect({0.0f, 0.0f, 1.0f, 1.0f}, highlight[0]->tex1, "mask");

    // Bar rows 16 to 58 and the edge line on both sides, not under the tab.
    const auto bar = OfArt(quads, count, 110342);
    const auto edge = OfArt(quads, count, 110864);
    ASSERT_EQ(2u, bar.size());
    ASSERT_EQ(2u, edge.size());
    const float stretches[2][2] = {{0.0f, 100.0f}, {180.0f, 600.0f}};
    for (uint32_t i = 0; i < 2; ++i) {
        const float x0 = stretches[i][0];
        const float x1 = stretches[i][1];
        EXPECT_EQ(0u, bar[i]->layer);
        // The quad is 42 high in a bar of 30: it keeps the height of the art rows 16 to 58 instead
        // of squeezing them into the bar.
        ExpectRect({x0, 0.0f, x1, 42.0f}, bar[i]->rect, "bar");
        ExpectRect({x0 / 512.0f, 16.0f / 64.0f, x1 / 512.0f, 58.0f / 64.0f}, bar[i]->tex0, "bar rows");
        EXPECT_EQ(1u, edge[i]->layer);
        // The edge line is 16 high and centred on the bar's lower edge, so half of it lies below
        // the bar. It is on layer 1, above the bar and the highlight.
        ExpectRect({x0, -8.0f, x1, 8.0f}, edge[i]->rect, "edge");
        ExpectRect({x0 / 512.0f, 0.0f, x1 / 512.0f, 1.0f}, edge[i]->tex0, "edge texels");
    }

    // End caps 40 wide ending 1 left of each side, a quarter turn about (40, h / 2).
    const auto caps = OfArt(quads, count, 110866);
    ASSERT_EQ(2u, caps.size());
    // The tab's sides are at 100 and 180, each less 1. The caps therefore cover 59 to 99 and 139
    // to 179, the second one inside the tab.
    const float ends[2] = {99.0f, 179.0f};
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(1u, caps[i]->layer);
        ExpectRect({ends[i] - 40.0f, 0.0f, ends[i], 30.0f}, caps[i]->rect, "cap");
        EXPECT_NEAR(1.5707963f, caps[i]->rotation, 1e-5f);
        EXPECT_NEAR(40.0f, caps[i]->centre.x, 1e-5f);
        EXPECT_NEAR(15.0f, caps[i]->centre.y, 1e-5f);
    }
}

TEST(ChatTabBarQuads, WithoutAShownSelectedTabTheBarIsWhole) {
    TabBarQuad quads[TAB_BAR_QUADS];
    // A null tab means that there is nothing to open the bar for: no highlight, no caps, and one
    // unbroken stretch of bar and of edge from 0 to the full width.
    const uint32_t count = ChatTabBarQuads(300.0f, 30.0f, {0.0f, 0.0f}, nullptr, quads);
    ASSERT_EQ(2u, count);
    EXPECT_EQ(110342u, quads[0].file0);
    ExpectRect({0.0f, 0.0f, 300.0f, 42.0f}, quads[0].rect, "bar");
    EXPECT_EQ(110864u, quads[1].file0);
    ExpectRect({0.0f, -8.0f, 300.0f, 8.0f}, quads[1].rect, "edge");
}

class ChatTabBarArt : public ChatTabBar {
protected:
    // A member rather than a local, so it is in place before the bar is created and is still there
    // when TearDown destroys the bar.
    McTest::CRecordingMaterialCache materials;
};

TEST_F(ChatTabBarArt, TheBarAsksForItsArtWithTheirShaders) {
    Bar(600.0f);
    CloseMenus();
    // Creating the bar and closing the menus may already have asked for materials. Clearing the
    // record and then forcing the content to be redrawn leaves the requests of one drawing to
    // count.
    materials.requests.clear();
    FrameInvalidateContent(m_bar);
    ui.Frame();
    EXPECT_EQ(2u, materials.Count(110342, UI_SHADER_TEXTURED));
    EXPECT_EQ(2u, materials.Count(110864, UI_SHADER_TEXTURED));
    EXPECT_EQ(2u, materials.Count(110866, UI_SHADER_TEXTURED));
    ASSERT_EQ(1u, materials.Count(110334, TAB_HIGHLIGHT_SHADER));
    for (const auto& r : materials.requests) {
        if (r.shader == TAB_HIGHLIGHT_SHADER) {
            // The highlight is the one material here made from two files, and their order matters:
            // the background first, then the mask it is seen through.
            ASSERT_EQ(2u, r.files.size());
            EXPECT_EQ(McTest::CRecordingMaterialCache::IdPath(110341), r.files[1]);
        }
    }
}

TEST_F(ChatTabBar, TheMainOptionsStandInTwoColumnsOfRows) {
    Bar(1000.0f);
    FrameNotifyParent(FrameGetChild(m_bar, 0), FRAME_NOTIFY_EX, 0, nullptr);
    const FrameId menu = FrameGetChild(m_bar, 1);
    ASSERT_NE(0u, menu);
    ui.Advance();
    const Vec2 size = FrameGetSize(menu);
    ASSERT_GE(size.x, 350.0f);
    // The width less a margin of 5 on both sides and a gap of 5 between the columns, halved. At
    // 350 a column is 167.5 wide and the right one starts at 177.5.
    const float column = (size.x - 10.0f - 5.0f) / 2.0f;
    auto left = [&](int32_t code) { return FrameGetPosition(FrameGetChild(menu, code)).x; };
    // Positions give the lower edge, so the height is added to get the top. Rows are aligned by
    // their tops, and two controls of different height in one row need not share a lower edge.
    auto top = [&](int32_t code) {
        const FrameId child = FrameGetChild(menu, code);
        return FrameGetPosition(child).y + FrameGetSize(child).y;
    };
    auto height = [&](int32_t code) { return FrameGetSize(FrameGetChild(menu, code)).y; };
    for (int32_t label : {0, 2}) {
        EXPECT_NEAR(5.0f, left(label), 0.01f) << label;
        EXPECT_NEAR(column, FrameGetSize(FrameGetChild(menu, label)).x, 0.01f) << label;
        EXPECT_NEAR(size.x - 5.0f - column, left(label + 1), 0.01f) << label;
        EXPECT_NEAR(top(label), top(label + 1), 0.01f) << label;
    }
    EXPECT_NEAR(size.y - 5.0f, top(0), 0.01f);
    // The next row starts 5 below the taller control of the pair, so neither column can run into
    // it. The last two rows hold one control each and need just the one height.
    EXPECT_NEAR(top(0) - std::max(height(0), height(1)) - 5.0f, top(2), 0.01f);
    EXPECT_NEAR(top(2) - std::max(height(2), height(3)) - 5.0f, top(4), 0.01f);
    EXPECT_NEAR(FrameGetPosition(FrameGetChild(menu, 4)).y - 5.0f, top(5), 0.01f);
}

}  // namespace

