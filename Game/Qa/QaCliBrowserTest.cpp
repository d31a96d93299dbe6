// The browser panel: the page's methods and their answers, the server
// answers made into script calls, the data file, macros, input, repaints
// and sizes.

#include "Game/Qa/QaCliBrowser.h"
#include "Game/Qa/QaCliContext.h"
#include "Game/Qa/QaCliTestSupport.h"

#include "Core/Common/PropContext.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Pref/Pref.h"
#include "Services/Msg/MsgTestConn.h"
#include "Services/Panel/PnCanvas.h"
#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace QualityAssuranceClient;

namespace {

// Stands in for the game's selection. Tests write `locked` directly, and that notifies nobody, so
// a test that wants the panel to hear a change must call OnLockedSelectionChanged itself.
class CSelection final : public AgentSelection::IAgentSelection {
public:
    Agent::IAgent* GetLockedSelection() override { return locked; }
    void RegisterNotify(AgentSelection::IAgentSelectionNotify* notify) override { listeners.push_back(notify); }
    void UnregisterNotify(AgentSelection::IAgentSelectionNotify* notify) override { std::erase(listeners, notify); }
    // Not owned: tests point it at agents on their own stack.
    Agent::IAgent* locked = nullptr;
    std::vector<AgentSelection::IAgentSelectionNotify*> listeners;
};

// Joins the parts without escaping, so params can carry nested elements and must be well-formed
// already. An empty argument still leaves its element in place, which is a different case from an
// element that is absent.
std::string Message(const std::string& name, const std::string& onSuccess, const std::string& params) {
    return "<message><name>" + name + "</name><onsuccess>" + onSuccess + "</onsuccess><params>" + params +
           "</params></message>";
}

class QaBrowserTest : public testing::Test {
protected:
    // The selection is set before the panel is opened because the panel registers with it while
    // opening.
    void SetUp() override {
        PrefInit();
        AgentSelectionContextSet(&m_selection);
        PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT] = QualityAssuranceClientContextCreate();
        Context().ToggleBrowser(0);
        // A borrowed pointer: the context owns the panel, and toggling it again or closing all
        // browsers ends it.
        m_browser = Context().GetBrowser(0);
        ASSERT_NE(m_browser, nullptr);
        // Drops whatever opening the panel ran, so tests can count scripts from zero. The list of
        // loaded pages is kept.
        Web().scripts.clear();
    }
    // The slot is emptied before the context is destroyed, so nothing that runs during the
    // destruction finds a half-destroyed context there. The selection is taken away last, since a
    // closing panel still has to unregister from it.
    void TearDown() override {
        void* context = PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT];
        PropContextGet()->slot[PROP_SLOT_QUALITY_ASSURANCE_CLIENT] = nullptr;
        QualityAssuranceClientContextDestroy(context);
        AgentSelectionContextSet(nullptr);
    }
    CContext& Context() { return *static_cast<CContext*>(QualityAssuranceClientContext()); }
    // An unchecked cast that holds only while m_browser is alive and its browser came from the web
    // context of m_scope. The paint test installs another context and therefore must not use this.
    WebTest::CRecordingBrowser& Web() { return *static_cast<WebTest::CRecordingBrowser*>(m_browser->GetWebBrowser()); }
    // The page's message as the bridge hands it on.
    bool Send(const std::string& message) { return Web().notify->OnPageMessage(&Web(), message.c_str(), u"", u""); }
    // Calls the panel directly and so returns its own verdict on the message. Send takes the way
    // through the notify pointer the browser holds, which also proves that the panel is attached
    // to it.
    bool Page(const std::string& message) { return m_browser->OnPageMessage(&Web(), message.c_str(), u"", u""); }
    // The latest script, or an empty text when none ran, so that a missing answer fails the
    // comparison instead of reading the back of an empty vector.
    std::u16string Script() { return Web().scripts.empty() ? u"" : Web().scripts.back(); }
    // Joined without a separator, so the scope's folder has to end with one. The data file shares
    // the base name of the page, examine.html.
    std::string DataFile() { return m_scope.folder + "examine.dat"; }

    // Members are built before SetUp and destroyed after TearDown, so these scopes and the
    // selection outlive the context that is created and destroyed in between.
    MsgTest::CScope m_msgScope;
    QaTest::CBrowserScope m_scope;
    CSelection m_selection;
    CBrowser* m_browser = nullptr;
};

TEST_F(QaBrowserTest, ThePanelLoadsItsPageFromTheToolFolderAndListensToTheSelection) {
    ASSERT_EQ(Web().loaded.size(), 1u);
    EXPECT_EQ(Web().loaded[0], m_scope.folder + "examine.html");
    EXPECT_EQ(m_selection.listeners.size(), 1u);
    EXPECT_NE(m_browser->GetCanvas(), nullptr);
    // The second toggle closes the panel. From here m_browser and Web() are no longer valid, so
    // only the selection is looked at.
    Context().ToggleBrowser(0);
    EXPECT_TRUE(m_selection.listeners.empty());
}

TEST_F(QaBrowserTest, AMessageWithoutItsPartsIsNotHandledAndNothingIsAnswered) {
    // The first five lack the whole message, its closing tag, or one of name, onsuccess and
    // params. Two more have an empty name or callback. The rest are known methods without a
    // parameter they require, such as SetMacroCallback with a macro name but no callback name.
    const std::string unhandled[] = {
        "",
        "<message><name>SelectionCurrent</name>",
        "<message><onsuccess>cb</onsuccess><params/></message>",
        "<message><name>SelectionCurrent</name><params/></message>",
        "<message><name>SelectionCurrent</name><onsuccess>cb</onsuccess></message>",
        Message("", "cb", ""),
        Message("SelectionCurrent", "", ""),
        Message("SelectionRegisterUpdateCallback", "cb", ""),
        Message("SelectionCharacterDetails", "cb", ""),
        Message("AgentTargetedCommand", "cb", "<agentId>1</agentId>"),
        Message("AgentTargetedCommand", "cb", "<command>/x</command>"),
        Message("SetBrowserData", "cb", ""),
        Message("SetMacroCallback", "cb", "<macroName>a</macroName>"),
    };
    // Scripts are not cleared between the cases, so one stray answer would fail all the cases
    // after it too.
    for (const std::string& message : unhandled) {
        EXPECT_FALSE(Page(message)) << message;
        EXPECT_TRUE(Web().scripts.empty()) << message;
    }
    // A method not in the list is taken and not answered.
    EXPECT_TRUE(Page(Message("NoSuchMethod", "cb", "")));
    EXPECT_TRUE(Web().scripts.empty());
}

TEST_F(QaBrowserTest, TheSelectionIsAnsweredInAnyCaseOfTheMethodName) {
    CharTest::CFakeAgent agent(42, 0);
    // With nothing selected the answer is agent 0 and has no agentType at all. Types 0, 8 and 9
    // have names of their own, while 13 shows the fallback "Other".
    const struct {
        Agent::IAgent* selected;
        EAgentType type;
        const char16_t* script;
    } cases[] = {
        {nullptr, 0, u"cb({\"agentId\" : 0});"},
        {&agent, 0, u"cb({\"agentId\" : 42,\"agentType\" : \"Character\"});"},
        {&agent, 8, u"cb({\"agentId\" : 42,\"agentType\" : \"Gadget\"});"},
        {&agent, 9, u"cb({\"agentId\" : 42,\"agentType\" : \"Gadget (Attack Target)\"});"},
        {&agent, 13, u"cb({\"agentId\" : 42,\"agentType\" : \"Other\"});"},
    };
    for (const auto& c : cases) {
        m_selection.locked = c.selected;
        agent.agentType = c.type;
        EXPECT_TRUE(Send(Message("selectioncurrent", "cb", "")));
        EXPECT_EQ(Script(), c.script);
    }
    EXPECT_TRUE(Send(Message("SELECTIONCURRENT", "cb", "")));
    // Five table cases and the upper-case message: one script for each message, none doubled.
    EXPECT_EQ(Web().scripts.size(), 6u);
}

TEST_F(QaBrowserTest, ARegisteredUpdateCallbackHearsEverySelectionChange) {
    // No callback is registered yet, so the change passes without a script.
    m_browser->OnLockedSelectionChanged(nullptr);
    EXPECT_TRUE(Web().scripts.empty());
    EXPECT_TRUE(Send(Message("SelectionRegisterUpdateCallback", "done",
                             "<updateCallbackName>onPick</updateCallbackName>")));
    // Registering is confirmed with an empty object. The current selection is not sent along; the
    // page first hears of it at the next change.
    EXPECT_EQ(Script(), u"done({});");
    CharTest::CFakeAgent agent(7, 0);
    m_selection.locked = &agent;
    // The argument is the previous selection. The answer is built from what GetLockedSelection
    // returns now, which is agent 7.
    m_browser->OnLockedSelectionChanged(nullptr);
    EXPECT_EQ(Script(), u"onPick({\"agentId\" : 7,\"agentType\" : \"Character\"});");
}

TEST_F(QaBrowserTest, AFunctionNameThatIsNoIdentifierIsNeverRun) {
    TestSupport::CLogLines log;
    // A call, a second statement, a space and a leading digit. The message still counts as
    // handled, hence true, but the call to the page is dropped and an error logged.
    for (const char* name : {"alert(1);cb", "cb;x", "a b", "1cb"})
        EXPECT_TRUE(Page(Message("SelectionCurrent", name, "")));
    // Registration itself succeeds and is answered through the valid name "ok". The bad callback
    // name must not reach the page when the selection changes, so "ok" stays the one script run.
    EXPECT_TRUE(Send(Message("SelectionRegisterUpdateCallback", "ok",
                             "<updateCallbackName>x=1;y</updateCallbackName>")));
    m_browser->OnLockedSelectionChanged(nullptr);
    ASSERT_EQ(Web().scripts.size(), 1u);
    EXPECT_EQ(Script(), u"ok({});");
    // Four bad onsuccess names and one bad update callback make five errors; further lines would
    // be accepted.
    EXPECT_GE(log.Count("no identifier", LOG_ERROR), 5u);
}

TEST_F(QaBrowserTest, DetailsAreAnsweredToTheFunctionTheirRequestNamedWithEveryStringEscaped) {
    // Requests are numbered from 0 in a new context, so this is request 0 and the next one is
    // request 1. Both spellings of the agent number, with 0x and with a leading zero, are
    // accepted.
    ASSERT_TRUE(Send(Message("SelectionCharacterDetails", "onDetails", "<agentId>0x10</agentId>")));
    ASSERT_TRUE(Send(Message("SelectionCharacterDetails", "onOther", "<agentId>010</agentId>")));
    // A server query is not answered at once: the callback name is kept under the request's number
    // until the server's answer arrives.
    EXPECT_TRUE(Web().scripts.empty());
    EXPECT_EQ(Context().GetPendingRequestCount(), 2u);

    // Carries request 1, so it goes to onOther although request 0 is still open: answers are
    // matched by number and not by order. The five texts each hold something that has to be
    // escaped: a backslash, double quotes, a line feed, an apostrophe and an opening angle
    // bracket.
    const CharacterDetails answer{1, 8, {u"a\\b", u"say \"hi\"", u"line\nnext", u"it's", u"</script>"}};
    Context().OnCharacterDetails(answer);
    EXPECT_EQ(Script(), u"onOther({\"agentId\" : 8,\"appearance\" : \"a\\\\b\",\"spawn\" : \"say \\\"hi\\\"\","
                        u"\"behaviorPackage\" : \"line\\u000anext\",\"script\" : \"it\\u0027s\","
                        u"\"species\" : \"\\u003c/script>\"});");
    // The same request again finds no callback: dropped.
    TestSupport::CLogLines log;
    // Goes to the panel itself, past the context, so it is the panel's own map of pending replies
    // that no longer has request 1. An entry serves one answer.
    m_browser->OnCharacterDetails(answer);
    EXPECT_TRUE(log.Has("callback", LOG_ERROR));
    EXPECT_EQ(Web().scripts.size(), 1u);
}

TEST_F(QaBrowserTest, DynamicAnswersListSkillsWithTheirStatusesAndBuffs) {
    ASSERT_TRUE(Send(Message("SelectionCharacterDynamic", "onDyn", "<agentId>5</agentId>")));
    const uint32_t skills[] = {1, 2, 3};
    // Status 0 reads "Recharging" and 1 "Fails Consider"; 7 has no text and gives an empty one,
    // while its skill stays in the list.
    const uint8_t statuses[] = {0, 1, 7};
    const uint32_t buffs[] = {4};
    // Value-initialised, so any count or pointer not set below is zero or null.
    CharacterDynamic answer{};
    answer.requestId = 0;
    answer.agentId = 5;
    answer.level = 12;
    answer.handlerName = u"Hand\"ler";
    answer.position[0] = 1.5f;
    answer.position[1] = -2;
    answer.position[2] = 3;
    answer.health = 80;
    answer.maxHealth = 100;
    answer.teamName = u"Red\\";
    for (uint32_t i = 0; i < 7; ++i)
        answer.attributes[i] = i * 10;
    answer.skillCount = 3;
    answer.skills = skills;
    answer.statusCount = 3;
    answer.statuses = statuses;
    answer.buffCount = 1;
    answer.buffs = buffs;
    TestSupport::CLogLines log;
    Context().OnCharacterDynamic(answer);
    // Without content the skills have no definitions: their names are empty.
    EXPECT_EQ(Script(), u"onDyn({\"agentId\" : 5,\"level\" : 12,\"handlerName\" : \"Hand\\\"ler\","
                        u"\"charPosition\" : \"1.5, -2, 3\",\"currentHealth\" : \"80\",\"maximumHealth\" : \"100\","
                        u"\"teamName\" : \"Red\\\\\",\"attribute0\" : \"0\",\"attribute1\" : \"10\","
                        u"\"attribute2\" : \"20\",\"attribute3\" : \"30\",\"attribute4\" : \"40\","
                        u"\"attribute5\" : \"50\",\"attribute6\" : \"60\",\"skills\" : ["
                        u"{ \"name\" : \"\", \"status\" : \"Recharging\" }, "
                        u"{ \"name\" : \"\", \"status\" : \"Fails Consider\" }, "
                        u"{ \"name\" : \"\", \"status\" : \"\" }],\"buffs\" : [{ \"name\" : \"\" }]});");
    // Three skills and one buff, each looked up without success.
    EXPECT_EQ(log.Count("skillDef", LOG_ERROR), 4u);

    // Skills and statuses of different counts leave the skills out.
    ASSERT_TRUE(Send(Message("SelectionCharacterDynamic", "onDyn", "<agentId>5</agentId>")));
    // The second request of this context has number 1; the old number would find no callback.
    answer.requestId = 1;
    // Two statuses against three skills cannot be paired, so the list is sent empty and an error
    // logged, but the rest of the answer still goes out. A buff count of 0 gives an empty list
    // even though the buffs pointer is still set.
    answer.statusCount = 2;
    answer.buffCount = 0;
    Context().OnCharacterDynamic(answer);
    EXPECT_NE(Script().find(u"\"skills\" : [],\"buffs\" : []}"), std::u16string::npos);
    EXPECT_TRUE(log.Has("dynamic.skillDataIdsCount == dynamic.skillStatusesCount", LOG_ERROR));
}

TEST_F(QaBrowserTest, TheDataFileKeepsThePagesTextAndAnEmptyTextDeletesIt) {
    EXPECT_TRUE(Send(Message("GetBrowserData", "got", "")));
    // Without a data file the callback is called with no argument at all, not with an empty
    // object.
    EXPECT_EQ(Script(), u"got();");
    EXPECT_TRUE(Send(Message("SetBrowserData", "set", "<data>{ 'a' : 1 }</data>")));
    EXPECT_EQ(Script(), u"set({});");
    // Read as binary to show that the file holds exactly the page's text, with no byte order mark
    // or line end added.
    std::ifstream in(DataFile(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), "{ 'a' : 1 }");
    EXPECT_TRUE(Send(Message("GetBrowserData", "got", "")));
    // The stored text becomes the argument as it is, neither quoted nor escaped, so the page
    // receives a script object and not a string.
    EXPECT_EQ(Script(), u"got({ 'a' : 1 });");

    // An empty data element deletes the file, and the short form below does the same. A message
    // with no data element at all is refused instead.
    EXPECT_TRUE(Send(Message("SetBrowserData", "set", "<data></data>")));
    EXPECT_FALSE(std::ifstream(DataFile()).good());
    // Deleting a file that is not there is no error.
    TestSupport::CLogLines log;
    EXPECT_TRUE(Send(Message("SetBrowserData", "set", "<data/>")));
    EXPECT_FALSE(log.Has("was not deleted", LOG_ERROR));
}

TEST_F(QaBrowserTest, MacrosAreFoundInAnyCaseAndCalledWithTheirNameEscaped) {
    EXPECT_EQ(m_browser->RunMacro(u"go"), 0);
    EXPECT_TRUE(Send(Message("SetMacroCallback", "ok", "<macroName>Go</macroName><macroCallbackName>onGo"
                                                       "</macroCallbackName>")));
    // Differs from the first name only in case, so it replaces that callback: "gO" then calls
    // onGo2 and not onGo.
    EXPECT_TRUE(Send(Message("SetMacroCallback", "ok", "<macroName>GO</macroName><macroCallbackName>onGo2"
                                                       "</macroCallbackName>")));
    EXPECT_EQ(Context().RunMacro(u"gO"), 1);
    // The page is given the name as the caller wrote it, not as it was registered.
    EXPECT_EQ(Script(), u"onGo2({ 'name' : 'gO' });");
    // Names are compared whole, so a text that merely begins with a known macro finds nothing.
    EXPECT_EQ(m_browser->RunMacro(u"go'); x('"), 0);
    EXPECT_TRUE(Send(Message("SetMacroCallback", "ok", "<macroName>a'b</macroName><macroCallbackName>onAb"
                                                       "</macroCallbackName>")));
    EXPECT_EQ(m_browser->RunMacro(u"A'B"), 1);
    EXPECT_EQ(Script(), u"onAb({ 'name' : 'A\\u0027B' });");
    EXPECT_TRUE(Send(Message("ClearMacroCallbacks", "cleared", "")));
    EXPECT_EQ(Script(), u"cleared({});");
    EXPECT_EQ(Context().RunMacro(u"go"), 0);
    const size_t scripts = Web().scripts.size();
    EXPECT_EQ(m_browser->RunMacro(nullptr), 0);
    EXPECT_EQ(Web().scripts.size(), scripts);
}

TEST_F(QaBrowserTest, ATargetedCommandIsAnswered) {
    EXPECT_TRUE(Send(Message("AgentTargetedCommand", "ran", "<command>hello</command><agentId>3</agentId>")));
    // Answered at once with an empty object; unlike the character queries, no server answer is
    // awaited.
    EXPECT_EQ(Script(), u"ran({});");
}

TEST_F(QaBrowserTest, AtMostThreeRepaintsAFrameFollowTheBrowsersAndTheRestWaitsForTheNextFrame) {
    // Starts from a fresh frame, so that repaints left over from opening the panel do not count
    // against the budget below.
    m_browser->Tick();
    const uint32_t before = m_browser->GetRepaintRequestCount();
    for (int i = 0; i < 5; ++i)
        m_browser->OnRepaint();
    // Of five requests three go through. The other two are remembered as a single pending flag and
    // not as a number.
    EXPECT_EQ(m_browser->GetRepaintRequestCount(), before + 3);
    // Advancing the context ticks the panel, which sends the one pending repaint: four in all,
    // leaving two in this frame's budget.
    Context().Advance(16);
    EXPECT_EQ(m_browser->GetRepaintRequestCount(), before + 4);
    // The pending repaint took one of the new frame's three.
    for (int i = 0; i < 3; ++i)
        m_browser->OnRepaint();
    // Two of the three fit into the rest of the budget, and the third becomes pending. The next
    // tick sends it, and the tick after that has nothing to send.
    EXPECT_EQ(m_browser->GetRepaintRequestCount(), before + 6);
    m_browser->Tick();
    EXPECT_EQ(m_browser->GetRepaintRequestCount(), before + 7);
    m_browser->Tick();
    EXPECT_EQ(m_browser->GetRepaintRequestCount(), before + 7);
    // A frame without a pending repaint has all three again.
    for (int i = 0; i < 4; ++i)
        m_browser->OnRepaint();
    EXPECT_EQ(m_browser->GetRepaintRequestCount(), before + 10);
}

TEST_F(QaBrowserTest, TheBrowserFollowsTheCanvasSizeUpTo1024) {
    // Width and height are limited separately, without keeping the proportions: 1200 by 500
    // becomes 1024 by 500. The 1023 cases show that a size just under the limit is left alone.
    const struct {
        NPanel::Size canvas;
        WebBrowser::WebSize browser;
    } cases[] = {{{1200, 500}, {1024, 500}}, {{300, 2000}, {300, 1024}}, {{1024, 1023}, {1024, 1023}},
                 {{500, 1023}, {500, 1023}}, {{500, 600}, {500, 600}}};
    for (const auto& c : cases) {
        m_browser->OnSize(c.canvas);
        EXPECT_EQ(Web().size.width, c.browser.width);
        EXPECT_EQ(Web().size.height, c.browser.height);
    }
}

TEST_F(QaBrowserTest, MouseInputInsideTheCanvasReachesTheBrowser) {
    using Event = WebTest::CRecordingBrowser::MouseEvent;
    NPanel::Size size{0, 0};
    m_browser->GetCanvas()->GetSize(&size);
    // The middle of the canvas lies inside it whatever size the panel was given.
    const NPanel::Point in{size.cx / 2, size.cy / 2};
    Web().mouse.clear();
    const uint32_t before = m_browser->GetRepaintRequestCount();
    m_browser->OnMouseDoubleClick(0, 0, in);
    m_browser->OnMouseDown(0, 0, in);
    m_browser->OnMouseUp(0, 0, in);
    m_browser->OnMouseMove(0, in);
    EXPECT_TRUE(m_browser->OnMouseWheel(120, 0, in));
    // Every input first moves the browser's mouse to the point. The double click gives move, down,
    // up; then come move, down; move, up; the plain move; and the move that precedes the wheel.
    const std::vector<Event> expected = {{'m', in.x, in.y}, {'d', in.x, in.y}, {'u', in.x, in.y},
                                         {'m', in.x, in.y}, {'d', in.x, in.y}, {'m', in.x, in.y},
                                         {'u', in.x, in.y}, {'m', in.x, in.y}, {'m', in.x, in.y}};
    EXPECT_EQ(Web().mouse, expected);
    EXPECT_EQ(m_browser->GetRepaintRequestCount(), before + 3);

    Web().mouse.clear();
    // One point beyond each side: -1 on the near sides and size plus 1 on the far ones. The wheel
    // returns false there, so it is not reported as handled.
    for (const NPanel::Point out : {NPanel::Point{-1, 0}, NPanel::Point{0, -1}, NPanel::Point{size.cx + 1, 0},
                                    NPanel::Point{0, size.cy + 1}}) {
        m_browser->OnMouseDown(0, 0, out);
        m_browser->OnMouseMove(0, out);
        EXPECT_FALSE(m_browser->OnMouseWheel(1, 0, out));
    }
    EXPECT_TRUE(Web().mouse.empty());
}

TEST_F(QaBrowserTest, APageOutsideALocalToolFolderIsNotAnswered) {
    Context().CloseAllBrowsers();
    // Set before the panel is opened, because the page's address is made from the tool folder at
    // that moment.
    setenv("QABrowser", "http://tools.example.net/", 1);
    Context().ToggleBrowser(1);
    m_browser = Context().GetBrowser(1);
    ASSERT_NE(m_browser, nullptr);
    TestSupport::CLogLines log;
    EXPECT_FALSE(Page(Message("SelectionCurrent", "cb", "")));
    // The scripts of this new browser were not cleared after opening, so the check looks for the
    // callback's name instead of demanding an empty list.
    EXPECT_TRUE(Web().scripts.empty() || Script().find(u"cb(") == std::u16string::npos);
    EXPECT_TRUE(log.Has("outside the tool folder", LOG_ERROR));
}

// A browser whose page is a texture wider than the page's window.
class CTextureBrowser final : public WebBrowser::IWebBrowser {
public:
    // The texture is 8 by 4, so the paint test's page of 5 by 3 covers just a part of it.
    CTextureBrowser() : texture(8, 4, 0) {}
    void LoadUrl(const char*) override {}
    void Reload() override {}
    // Shares `size` with the page and window sizes, so a resize while the panel opens overwrites
    // it. The paint test therefore sets the size afterwards, for each case.
    void Resize(int32_t width, int32_t height) override { size = {width, height}; }
    WebBrowser::WebSize GetPageSize() override { return size; }
    WebBrowser::WebSize GetWindowSize() override { return size; }
    WebBrowser::CWebTexture* GetTexture() override { return withTexture ? &texture : nullptr; }
    const WebBrowser::WebSize* GetTextureSize() override { return WebBrowser::WebDefaultTextureSize(); }
    void MouseMove(int32_t, int32_t) override {}
    void MouseDown(int32_t, int32_t) override {}
    void MouseUp(int32_t, int32_t) override {}
    void MouseWheel(int32_t) override {}
    void KeyDown(const WebBrowser::WebKeyEvent&) override {}
    void KeyUp(const WebBrowser::WebKeyEvent&) override {}
    void KeyChar(const WebBrowser::WebKeyEvent&) override {}
    void KeyDownRaw(const WebBrowser::WebKeyEvent&) override {}
    void ExecuteScript(const wchar*) override {}
    WebBrowser::IWebBrowserNotify* GetNotify() override { return nullptr; }
    void SetNotify(WebBrowser::IWebBrowserNotify*) override {}
    void Focus() override {}
    void Unfocus() override {}
    int32_t IsFake() override { return 1; }
    void SetWindowFlag(int32_t) override {}
    void SetLanguage(int32_t) override {}
    void SendWindowSignal() override {}
    void SendWindowStrings(const wchar*, const wchar*) override {}

    WebBrowser::CWebTexture texture;
    WebBrowser::WebSize size = {0, 0};
    bool withTexture = true;
};

// Hands out its one member browser for any request, so a test can steer what the panel paints by
// changing that member.
class CTextureContext final : public WebBrowserContext::IWebBrowserContext {
public:
    int32_t Initialise(const wchar*, const wchar*, const wchar*, const wchar*, const wchar*, int32_t,
                       int32_t) override {
        return 0;
    }
    void Update(float) override {}
    void Shutdown() override {}
    WebBrowser::IWebBrowser* CreateBrowser(WebBrowser::IWebBrowserNotify* notify) override {
        // The panel finds its browser through this pointer as well as through the return value, so
        // both have to name the same one.
        notify->m_browser = &browser;
        return &browser;
    }
    // Nothing to free: the browser is a member and lives as long as this context.
    void DestroyBrowser(WebBrowser::IWebBrowser*) override {}
    WebBrowser::IWebBrowser* EnumerateBrowsers(uint32_t* index) override {
        *index = 0;
        return nullptr;
    }
    CTextureBrowser browser;
};

TEST_F(QaBrowserTest, PaintDrawsThePagesPartOfTheTextureOnlyWhenThereIsOne) {
    // The open panel's browser belongs to the scope's web context, so it is closed before that
    // context is replaced.
    Context().CloseAllBrowsers();
    CTextureContext web;
    WebContextSet(&web);
    Context().ToggleBrowser(2);
    CBrowser* browser = Context().GetBrowser(2);
    // Paint, which takes a painter, belongs to the concrete canvas and not to the interface the
    // panel hands out. It leads to the panel's own OnPaint.
    auto* canvas = dynamic_cast<Canvas::CCanvas*>(browser->GetCanvas());
    ASSERT_NE(canvas, nullptr);
    // An image is drawn for a page inside the texture and also for one of 64 by 64, larger than
    // the texture. A page of zero width or a missing texture draws none.
    const struct {
        bool texture;
        WebBrowser::WebSize size;
        size_t images;
    } cases[] = {{true, {5, 3}, 1}, {true, {0, 3}, 0}, {false, {5, 3}, 0}, {true, {64, 64}, 1}};
    for (const auto& c : cases) {
        web.browser.withTexture = c.texture;
        web.browser.size = c.size;
        // A new painter for each case, so the images counted are those of a single paint.
        CPanelRecordingPainter painter;
        canvas->Paint(&painter);
        EXPECT_EQ(painter.Count(CPanelRecordingPainter::Op::IMAGE, 0), c.images) << c.size.width;
    }
    // Closed while the local web context is still set and alive, since the panel uses its browser.
    // Only then is the scope's context put back, before the local one goes out of scope.
    Context().CloseAllBrowsers();
    WebContextSet(&m_scope.web);
}

TEST(QaToolFolder, TheEnvironmentWinsOverTheSettingWhichHasItsDefault) {
    // The variable belongs to the whole process and wins over the setting, so it has to be gone
    // before the default can be seen.
    unsetenv("QABrowser");
    EXPECT_EQ(QaGetToolFolder(), u"R:\\Tools\\QualityAssurance\\");
    QaSetToolFolder(u"/srv/qa/");
    EXPECT_EQ(QaGetToolFolder(), u"/srv/qa/");
    // A variable that is set but empty counts as not set, and the setting still applies.
    setenv("QABrowser", "", 1);
    EXPECT_EQ(QaGetToolFolder(), u"/srv/qa/");
    setenv("QABrowser", "/opt/qa/", 1);
    EXPECT_EQ(QaGetToolFolder(), u"/opt/qa/");
    unsetenv("QABrowser");
    // Null brings the default back, which also leaves the global setting as later tests expect it.
    QaSetToolFolder(nullptr);
    EXPECT_EQ(QaGetToolFolder(), u"R:\\Tools\\QualityAssurance\\");
}

}  // namespace
