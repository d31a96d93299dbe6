/*
 * Runs the account module on a bare prop context made for each test, with listeners that record
 * the broadcasts and a launcher that records addresses instead of starting a browser. The fixture
 * puts a table in the slot before a test body runs and takes it out again afterwards. The tests
 * cover key order and repeated sets, the text passed on without a copy, and which configured
 * addresses are opened.
 */
#include "Game/Account/AcctCli.h"

#include "Game/Account/AccountContext.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/Frame.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentTestSupport.h"
#include "Kits/Window/ShellLaunch.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<AcctCliValue> s_broadcasts;
std::u16string s_text;
// Kept next to the text itself so that a test can tell the original buffer from a copy with the
// same characters.
const void* s_textAddress;
std::vector<std::string> s_opened;

void OnValue(uint32_t, const void* param, void*) {
    s_broadcasts.push_back(*static_cast<const AcctCliValue*>(param));
}

void OnText(uint32_t, const void* param, void*) {
    s_textAddress = param;
    s_text = static_cast<const wchar*>(param);
}

// Takes the place of the real launcher: the address is the argument after the program name, and
// returning 1 reports a successful start.
int RecordLaunch(const char* const* argv) {
    s_opened.emplace_back(argv[1]);
    return 1;
}

// A thread context with the module's slot, and the broadcasts recorded.
class AcctCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_context = PropContextCreate(PROP_CONTEXT_BARE);
        // The context has to be current for this thread before a test sets a value, because the
        // module looks its table up there.
        PropContextSet(m_context);
        m_context->slot[PROP_SLOT_ACCOUNT] = AcctCliCreate();
        FrameRegisterBroadcast(FRAME_MSG_ACCT_CLI_VALUE, OnValue, nullptr);
        FrameRegisterBroadcast(FRAME_MSG_ACCT_CLI_TEXT, OnText, nullptr);
        s_broadcasts.clear();
    }
    // Undoes SetUp backwards. The slot is set to null after its table is destroyed, so the context
    // does not go away holding a pointer to freed memory.
    void TearDown() override {
        FrameUnregisterBroadcast(FRAME_MSG_ACCT_CLI_TEXT, OnText, nullptr);
        FrameUnregisterBroadcast(FRAME_MSG_ACCT_CLI_VALUE, OnValue, nullptr);
        AcctCliDestroy(m_context->slot[PROP_SLOT_ACCOUNT]);
        m_context->slot[PROP_SLOT_ACCOUNT] = nullptr;
        PropContextDestroy(m_context);
        PropContextSet(nullptr);
    }
    static std::vector<uint32_t> Keys() {
        uint32_t count = 0;
        const AcctCliValue* values = AcctCliGetValues(&count);
        std::vector<uint32_t> keys;
        for (uint32_t i = 0; i < count; ++i)
            keys.push_back(values[i].key);
        return keys;
    }

    PropContext* m_context = nullptr;
};

TEST_F(AcctCliTest, ValuesStayInKeyOrderAndEverySetIsBroadcast) {
    // The keys are set out of order on purpose, so that 1 has to go in front of 5 and 3 between
    // the two.
    for (uint32_t key : {5u, 1u, 3u})
        AcctCliSetValue(key, key * 10, key * 100);
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 5}), Keys());
    // Setting a key again replaces its values in place and broadcasts again,
    // also when they are the same.
    const AcctCliValueMsg msg = {ACCT_CLI_MSG_VALUE, 3, 7, 8};
    EXPECT_EQ(1, AcctCliRecvValue(&msg, nullptr));
    AcctCliSetValue(3, 7, 8);
    EXPECT_EQ((std::vector<uint32_t>{1, 3, 5}), Keys());
    uint32_t count = 0;
    // Index 1 is key 3 in the sorted table 1, 3, 5.
    EXPECT_EQ(7u, AcctCliGetValues(&count)[1].value1);
    EXPECT_EQ(8u, AcctCliGetValues(&count)[1].value2);
    // Three sets in the loop, one through the message handler and one direct call with unchanged
    // values make five broadcasts.
    ASSERT_EQ(5u, s_broadcasts.size());
    // Broadcasts come in the order of the calls, not in key order: 5 was set first, with 5 * 100
    // as its second value.
    EXPECT_EQ(5u, s_broadcasts[0].key);
    EXPECT_EQ(500u, s_broadcasts[0].value2);
    EXPECT_EQ(3u, s_broadcasts[4].key);
    EXPECT_EQ(7u, s_broadcasts[4].value1);
    // Leaving the game empties the table; an empty one stays empty.
    AccountContext()->OnDisconnect();
    EXPECT_TRUE(Keys().empty());
    AccountContext()->OnLeaveGame();
    EXPECT_TRUE(Keys().empty());
}

TEST_F(AcctCliTest, TextMessageBroadcastsTheReceivedText) {
    AcctCliTextMsg msg = {ACCT_CLI_MSG_TEXT, u"Server restarts in 5 minutes"};
    EXPECT_EQ(1, AcctCliRecvText(&msg, nullptr));
    EXPECT_EQ(u"Server restarts in 5 minutes", s_text);
    // The frames get the text inside the received structure, not a copy.
    EXPECT_EQ(static_cast<const void*>(msg.text), s_textAddress);
}


// Builds a pool holding one configuration record. The file name and the record's Name, joined by a
// dot, form the full name that the module looks up.
Content::CPool* PageConfig(const wchar* type, const wchar* value) {
    ContentTest::CFileWriter file(u"Vlm.Common.Configuration");
    file.Def(u"ConfigurationDef", {{u"Name", u"Account Edit Url Demo"}, {u"Type", type}, {u"Value", value}});
    const std::vector<uint8_t> bytes = file.Bytes();
    const Content::ContentFile one = {u"Vlm.Common.Configuration", static_cast<uint32_t>(bytes.size()),
                                      bytes.data()};
    return ContentLoadFiles(Content::CONTENT_POOL_COMMON, nullptr, 1, &one, {0, nullptr});
}

TEST_F(AcctCliTest, TheAccountPageOpensOnlyAWebAddress) {
    TestSupport::CLogLines log;
    const WindowShellLauncher before = WindowSetShellLauncher(RecordLaunch);
    s_opened.clear();
    struct Case {
        const wchar* type;
        const wchar* value;
        int opened;
    };
    // The capital HTTP passes because the scheme is compared without case. The file path and the
    // option-like text lack a web scheme, and the Integer record yields no address at all.
    const Case cases[] = {
        {u"String", u"https://account.example.com/edit", 1},
        {u"String", u"HTTP://account.example.com/", 1},
        {u"String", u"file:///etc/passwd", 0},
        {u"String", u"--help", 0},
        {u"Integer", u"5", 0},
    };
    for (const Case& c : cases) {
        ContentTest::CPoolContext content(PageConfig(c.type, c.value));
        // The pool context lives for one pass of the loop, so it is taken out again below before
        // it is destroyed.
        ContentContextSet(&content);
        EXPECT_EQ(c.opened, AcctCliOpenAccountPage()) << &c - cases;
        ContentContextSet(nullptr);
    }
    EXPECT_EQ((std::vector<std::string>{"https://account.example.com/edit", "HTTP://account.example.com/"}),
              s_opened);
    EXPECT_TRUE(log.Has("2:Account: Vlm.Common.Configuration.Account Edit Url Demo holds no web address."));
    // Without the record nothing opens.
    log.Clear();
    EXPECT_EQ(0, AcctCliOpenAccountPage());
    EXPECT_TRUE(log.Has("2:Account: Vlm.Common.Configuration.Account Edit Url Demo is missing from the content."));
    // The launcher is shared beyond this test, so the earlier one is put back.
    WindowSetShellLauncher(before);
}

}  // namespace
