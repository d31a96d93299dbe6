/*
 * Tests the client's error texts, its report mail and the frames that show an error. The text
 * tests build a record with Record, ask for its encoded text and compare that with the same text
 * encoded from its numeric id. In the frame tests a parent frame owns an error frame, which holds
 * a message box as child 0; a notification sent as the box reaches the error frame, which tells
 * the parent, and the parent's procedure records it in Notices. Address source, account source,
 * report mail, reset page and link handler outlive a single test, so whoever sets one clears it
 * again, in the test body or in TearDown.
 */
#include "Game/Ui/Widgets/Error/UiError.h"

#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/Language/Language.h"
#include "Services/Mail/Mail.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Packs four numbers into two words, 16 bits each: code and product in error[0], module and line
// in error[1]. Record(42, 11, 5, 77) gives 0x000B002A and 0x004D0005. Everything else in the
// record stays zero, which the tests use as "no address", "no name" and "flag not set".
UiClientError Record(int32_t code, uint32_t product = 0, uint32_t module = 0, int32_t line = 0) {
    UiClientError record = {};
    // The mask keeps a negative code out of the product's half: -2 leaves 0xFFFE in the low 16
    // bits and nothing above them.
    record.error[0] = (static_cast<uint32_t>(code) & 0xFFFF) | (product << 16);
    // The line is made unsigned before the shift, so -1 fills just the upper half with 0xFFFF.
    record.error[1] = (module & 0xFFFF) | (static_cast<uint32_t>(line) << 16);
    return record;
}

// Copies an encoded text into a string that can be compared and kept past later calls. Null
// becomes the empty string, because a string must not be built from a null pointer; a missing text
// and an empty one therefore compare equal here.
std::u16string Coded(const wchar* text) {
    return text ? std::u16string(text) : std::u16string();
}

// Codes 42 and 11 have names of their own. The other five have none and land in five different
// ranges, with 1999 and 2001 standing on either side of one boundary.
TEST(UiErrorText, CodeNamesFallBackToTheirRange) {
    const struct {
        int32_t code;
        const char16_t* name;
    } CASES[] = {
        {42, u"ErrTimeout"},           {11, u"ErrBadPasswd"},         {4500, u"VlmWebUnknownError"},
        {3999, u"PortalUnknownError"}, {2001, u"NextGenUnknownError"}, {1999, u"VlmUnknownError"},
        {999, u"Vl1UnknownError"},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(std::u16string(c.name), std::u16string(ErrorGetCodeName(c.code))) << c.code;
}

// The line holds code, product, module and line, then 104, separated by colons, followed by the
// names of the code and the product.
TEST(UiErrorText, TheDetailLineNamesTheIdentity) {
    char line[256];
    ErrorFormatDetailLine(Record(42, 11, 5, 77), line, sizeof(line));
    EXPECT_STREQ("42:11:5:77:104 ErrTimeout/UnknownProduct (cheats OFF)", line);
    // The 16-bit halves are sign-extended when they are read back and then printed as unsigned:
    // 0xFFFE becomes -2 and prints as 4294967294, 0xFFFF becomes -1 and prints as 4294967295.
    ErrorFormatDetailLine(Record(-2, 0, 0, -1), line, sizeof(line));
    // A find result of 0 means that the line starts with this text; what follows it is left
    // unchecked.
    EXPECT_EQ(0, std::string(line).find("4294967294:0:0:4294967295:104 "));
}

// Several codes may share one text, as 42 and 3 do. Code 128 differs in that its text is a
// template whose first segment is another encoded text, so the expected value has to be nested in
// the same way.
TEST(UiErrorText, GenericTextsByCode) {
    const struct {
        int32_t code;
        uint32_t text;
    } CASES[] = {{42, 48070}, {3, 48070}, {11, 48551}, {7, 49202}, {26, 47663}, {3027, 48569}, {9999, 48915}};
    for (const auto& c : CASES)
        EXPECT_EQ(Coded(TextEncodeId(c.text)), Coded(ErrorGetText(Record(c.code), nullptr))) << c.code;
    // A template over another text.
    EXPECT_EQ(Coded(TextEncodeIdArgs(48147, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(48088))})),
              Coded(ErrorGetText(Record(128), nullptr)));
}

TEST(UiErrorText, AnInvalidAddressIsNamedWhenTheRecordHasOne) {
    // Starts as true so that the first check proves ErrorGetText writes false itself when the
    // record has no address, and does not just leave the variable alone.
    bool added = true;
    UiClientError record = Record(8);
    EXPECT_EQ(Coded(TextEncodeId(49174)), Coded(ErrorGetText(record, &added)));
    EXPECT_FALSE(added);
    AddressSetIPv4(0x7F000001, 6112, &record.address);
    const std::u16string withAddress = Coded(ErrorGetText(record, &added));
    // The flag reports that the address is already part of the text. The join below yields this
    // very text, so it must not append the address a second time.
    EXPECT_TRUE(added);
    EXPECT_NE(Coded(TextEncodeId(49174)), withAddress);
    // The request text of a join takes the address once, not twice.
    EXPECT_EQ(withAddress, Coded(ErrorGetRequestText(ERROR_KIND_JOIN, record)));
}

// The same code can read differently by request kind, so each line pairs a kind with a code that
// has a special text there. The last check takes code 18, special for a login, and asks for it as
// a join.
TEST(UiErrorText, RequestKindsHaveTheirOwnTexts) {
    EXPECT_EQ(Coded(TextEncodeId(46874)), Coded(ErrorGetRequestText(ERROR_KIND_LOGIN, Record(18))));
    EXPECT_EQ(Coded(TextEncodeId(46948)), Coded(ErrorGetRequestText(ERROR_KIND_CHARACTER_DELETE, Record(70))));
    EXPECT_EQ(Coded(TextEncodeId(47038)), Coded(ErrorGetRequestText(ERROR_KIND_CHARACTER_SELECT, Record(68))));
    EXPECT_EQ(Coded(TextEncodeId(46796)), Coded(ErrorGetRequestText(ERROR_KIND_JOIN, Record(33))));
    // A join's missing game reads the failed request's flag.
    UiClientError flagged = Record(19);
    EXPECT_EQ(Coded(TextEncodeId(47715)), Coded(ErrorGetRequestText(ERROR_KIND_JOIN, flagged)));
    // Nothing but the flag changes between the two join checks, so the move from text 47715 to
    // 46924 rests on it alone.
    flagged.requestFlag = true;
    EXPECT_EQ(Coded(TextEncodeId(46924)), Coded(ErrorGetRequestText(ERROR_KIND_JOIN, flagged)));
    // The flag belongs to the join's text alone.
    EXPECT_EQ(Coded(ErrorGetText(flagged, nullptr)), Coded(ErrorGetRequestText(ERROR_KIND_REDIRECT, flagged)));
    // Another kind's code 18 is the generic text.
    EXPECT_EQ(Coded(ErrorGetText(Record(18), nullptr)), Coded(ErrorGetRequestText(ERROR_KIND_JOIN, Record(18))));
}

// What ServerForTest hands out. The source is a plain function with no context argument, so a test
// sets its answer through this variable.
NetAddress s_server = {};

// Answers true even while s_server is all zero. A case without a server therefore relies on the
// error text treating an empty address as none, not on a false return.
bool ServerForTest(NetAddress* out) {
    *out = s_server;
    return true;
}

// Builds the expected segment for one address: its printed form as a literal inside text 49787.
const wchar* AddressNamed(const NetAddress& address) {
    wchar text[64] = {};
    AddressToString(&address, 64, text, 1);
    return TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
}

// A request that ended disconnected names the game server beside the
// request's own address, once when they are the same; other codes name only
// the request's.
TEST(UiErrorText, ADisconnectionNamesTheGameServerBesideTheRequest) {
    // Two loopback addresses with the same port, differing only in the host's last byte, so the
    // texts can tell them apart and must not merge them.
    NetAddress request = {}, server = {};
    AddressSetIPv4(0x7F000001, 6112, &request);
    AddressSetIPv4(0x7F000002, 6112, &server);
    // Kept as a string of its own, since the expected texts below are all built over it through
    // c_str().
    const std::u16string base = Coded(ErrorGetText(Record(7), nullptr));
    // The expected text with one address: template 49388 with the base text in the first segment
    // and the address in the next. Two addresses need template 47050, with the request's address
    // before the server's.
    const auto one = [&](const NetAddress& a) {
        return Coded(TextEncodeIdArgs(49388, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, base.c_str()),
                                              TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, AddressNamed(a))}));
    };
    const std::u16string two = Coded(TextEncodeIdArgs(
        47050, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, base.c_str()),
                TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, AddressNamed(request)),
                TextParamString(TEXT_PARAM_SEGMENT_FIRST + 2, AddressNamed(server))}));
    const std::u16string requestOnly = one(request), serverOnly = one(server);
    const NetAddress none = {};
    // With code 7 the rows cover two different addresses, two equal ones, either one missing, and
    // both missing. The row for code 11 carries an empty text because the loop builds its expected
    // value from that code's own text.
    const struct {
        int32_t code;
        NetAddress requestAddress, serverAddress;
        std::u16string text;
    } CASES[] = {
        {7, request, server, two},          {7, request, request, requestOnly}, {7, none, server, serverOnly},
        {7, request, none, requestOnly},    {7, none, none, base},              {11, request, server, Coded(nullptr)},
    };
    ErrorSetGameServerAddressSource(ServerForTest);
    for (const auto& c : CASES) {
        UiClientError record = Record(c.code);
        record.address = c.requestAddress;
        s_server = c.serverAddress;
        // For code 11 the server address is set as well, yet the expected text holds the request's
        // address alone. That shows the second address is tied to code 7 and not to the source
        // having an answer.
        const std::u16string expected =
            c.code == 7 ? c.text : Coded(TextEncodeIdArgs(49388, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, ErrorGetText(record, nullptr)),
                                                                  TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, AddressNamed(request))}));
        // Prints the row's index on failure, as the code is the same in five of the six rows. It
        // works because c refers to the array element itself.
        EXPECT_EQ(expected, Coded(ErrorGetRequestText(ERROR_KIND_JOIN, record))) << &c - CASES;
    }
    // A kind without an address detail names neither.
    UiClientError record = Record(7);
    // Both addresses are present, so their absence from the character selection's text can only
    // come from the kind.
    record.address = request;
    s_server = server;
    EXPECT_EQ(base, Coded(ErrorGetRequestText(ERROR_KIND_CHARACTER_SELECT, record)));
    // s_server still holds an address here, so the join naming only the request shows that the
    // server's address comes through the source. Clearing it also keeps it out of later tests.
    ErrorSetGameServerAddressSource(nullptr);
    EXPECT_EQ(requestOnly, Coded(ErrorGetRequestText(ERROR_KIND_JOIN, record)));
}

// The expected text for a name: the name as a literal in the template's first literal parameter.
const wchar* Named(uint32_t templ, const wchar* name) {
    return TextEncodeIdArgs(templ, {TextParamString(TEXT_PARAM_LITERAL_FIRST, name)});
}

// The texts that name the failed request's name, and a name text asked of
// a kind that has none.
TEST(UiErrorText, RequestTextsNameTheRequestsName) {
    // Creation and deletion share a text for code 22, and login and selection share one for code
    // 21. Selection has no name text for code 22, which is the pair checked after the loop.
    const struct {
        uint32_t kind;
        int32_t code;
        uint32_t templ;
    } CASES[] = {
        {ERROR_KIND_CHARACTER_CREATE, 22, 47126}, {ERROR_KIND_CHARACTER_DELETE, 22, 47126},
        {ERROR_KIND_LOGIN, 21, 47542},            {ERROR_KIND_CHARACTER_SELECT, 21, 47542},
        {ERROR_KIND_CHARACTER_SELECT, 67, 49526}, {ERROR_KIND_RENAME, 25, 47973},
        {ERROR_KIND_RENAME, 29, 46964},           {ERROR_KIND_RENAME, 31, 49285},
    };
    for (const auto& c : CASES) {
        UiClientError record = Record(c.code);
        record.name = u"Ann";
        const std::u16string expected = Coded(Named(c.templ, u"Ann"));
        EXPECT_EQ(expected, Coded(ErrorGetRequestText(c.kind, record))) << c.kind << " " << c.code;
    }
    UiClientError record = Record(22);
    // The name is set although the text must not use it: the generic text has to win because of
    // the kind, not because the name is missing.
    record.name = u"Ann";
    EXPECT_EQ(Coded(ErrorGetText(record, nullptr)), Coded(ErrorGetRequestText(ERROR_KIND_CHARACTER_SELECT, record)));
    // A rename's texts are the character creation's over the proposed name.
    record = Record(29);
    // The fresh record has no name, and the text is still template 46964, over an empty string,
    // instead of the generic text.
    EXPECT_EQ(Coded(Named(46964, u"")), Coded(ErrorGetRequestText(ERROR_KIND_RENAME, record)));
}

// An account block: the hours rounded up, permanent above 8759 hours, the
// type's text or the other types' text.
TEST(UiErrorText, AccountBlocksAreTextsOfTheirHoursAndType) {
    // Encodes the hour count as the template's first numeric parameter.
    const auto hours = [](uint32_t templ, uint32_t n) {
        return Coded(TextEncodeIdArgs(templ, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, n)}));
    };
    // Rounding up turns 1 minute into 1 hour and 61 minutes into 2. 8759 x 60 minutes is the last
    // block given in hours; one minute more rounds to 8760 and becomes permanent. Zero minutes has
    // a text of its own. The largest 32-bit value must also come out permanent: adding 59 to it in
    // 32 bits would wrap to 58, which is 0 hours.
    const struct {
        uint32_t minutes;
        uint32_t type;
        std::u16string text;
    } CASES[] = {
        {0, 1, Coded(TextEncodeId(48228))},
        {3600, 1, hours(46606, 60)},
        {1, 22, hours(47564, 1)},
        {61, 2, hours(46631, 2)},
        {8759u * 60, 3, hours(47661, 8759)},
        {8759u * 60 + 1, 4, Coded(TextEncodeId(46783))},
        {600000, 4, Coded(TextEncodeId(46783))},
        {600000, 19, Coded(TextEncodeId(48836))},
        {600000, 1, Coded(TextEncodeId(47501))},
        {0xFFFFFFFFu, 5, Coded(TextEncodeId(49146))},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(c.text, Coded(ErrorGetBlockText(c.minutes, c.type))) << c.minutes << " " << c.type;
    // A login refused for a block shows the block's text.
    UiClientError record = Record(45);
    // 3600 minutes of type 1 is the second row of the table, 60 hours, now reached through the
    // login's request text.
    record.blockMinutes = 3600;
    record.blockType = 1;
    EXPECT_EQ(hours(46606, 60), Coded(ErrorGetRequestText(ERROR_KIND_LOGIN, record)));
}

// An account source with a fixed answer, installed for just one report.
const wchar* AccountForTest() {
    return u"ann@example.test";
}

TEST(UiErrorReport, TheMailNamesTheAccountAndTheIdentity) {
    char subject[512], body[2048];
    // Clears the source first, so that "unknown user" does not depend on what ran before.
    ErrorSetAccountNameSource(nullptr);
    ErrorFormatReport(Record(42, 11, 5, 77), subject, sizeof(subject), body, sizeof(body));
    EXPECT_STREQ("Game Client Error: 42,11,5,77,104 (DEMO) (cheats OFF)", subject);
    // Only the start of the body is compared; the rest may change without breaking the test.
    EXPECT_EQ(0, std::string(body).find("Game client error on (DEMO) from unknown user\n\nError code:\t42\t(ErrTimeout)"));
    ErrorSetAccountNameSource(AccountForTest);
    ErrorFormatReport(Record(11), subject, sizeof(subject), body, sizeof(body));
    // Both buffers are filled by now, so the source can go before they are checked.
    ErrorSetAccountNameSource(nullptr);
    EXPECT_EQ(0, std::string(subject).find("ann@example.test Game Client Error: 11,"));
    EXPECT_NE(std::string::npos, std::string(body).find("from user ann@example.test\n"));
}

// The parent of the error frames: records its children's notifications.
std::vector<std::pair<int32_t, uint32_t>>& Notices() {
    // Built on first use and shared by both parent procedures. Each pair is the child's code and
    // the notification id, in order of arrival. It outlives each test, so SetUp has to empty it.
    static std::vector<std::pair<int32_t, uint32_t>> s_notices;
    return s_notices;
}

// Records without consuming: every message, the recorded ones included, still goes on to
// FrameDefProc, so the parent behaves like a plain frame.
int32_t ParentProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY)
        if (const FrameNotifyRec* notice = p1.As<const FrameNotifyRec>())
            Notices().push_back({notice->childCode, notice->notifyId});
    return FrameDefProc(hdr, p1, p2);
}

class UiErrorFrame : public testing::Test {
protected:
    void SetUp() override {
        // Replaces the dialogs' art source for the length of a test; TearDown takes the
        // replacement away with null.
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        Notices().clear();
        m_parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 3, ParentProc, nullptr);
        m_ui.Frame();
    }
    void TearDown() override {
        // A test may have destroyed the parent itself, so its id is checked before it is used.
        if (FrameIsValid(m_parent))
            FrameDestroy(m_parent);
        CtlDialogSetArtSourceForTest(nullptr);
        UiErrorSetReportMail(nullptr, nullptr, nullptr);
    }

    // Members are destroyed in reverse order, so the harness goes before the device. m_parent is a
    // mere id with no destructor to free its frame, which is why TearDown destroys it while both
    // still exist.
    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    FrameId m_parent = 0;
};

TEST_F(UiErrorFrame, TheBoxShowsAndClosingItTellsTheParent) {
    // 12 is the child code under the parent. It finds the frame again through FrameGetChild, and
    // it is the first half of each recorded notice.
    const FrameId error = ErrorShowDialog(m_parent, 12, Record(11, 1000, 7, 40), 0, u"OnPortalResponse");
    ASSERT_NE(0u, error);
    EXPECT_EQ(error, FrameGetChild(m_parent, 12));
    const FrameId box = FrameGetChild(error, 0);
    ASSERT_NE(0u, box);
    m_ui.Frame();
    // The box's button (or its close) ends the frame and tells the parent.
    FrameNotifyParent(box, 3, 0, nullptr);
    // No harness frame runs between the notification and this check, so the error frame must be
    // gone by the time FrameNotifyParent returns.
    EXPECT_EQ(0u, FrameGetChild(m_parent, 12));
    // Once, besides the frame system's own notice of the destroyed frame.
    const std::vector<std::pair<int32_t, uint32_t>> closed = {{12, 3}, {12, FRAME_NOTIFY_DESTROYED}};
    // Comparing whole vectors checks order and count together: 3 comes before the destruction
    // notice, and neither comes twice.
    EXPECT_EQ(closed, Notices());
}

TEST_F(UiErrorFrame, ClosingTheFrameFromOutsideTellsTheParentAsTheBoxDoes) {
    const FrameId error = ErrorCreateSimpleDialog(m_parent, 6, TextEncodeId(48058), false, false);
    ASSERT_NE(0u, error);
    m_ui.Frame();
    // Nothing is sent as the box here. The error frame answers the close itself and must still
    // send its parent notification 3 before it is destroyed.
    EXPECT_EQ(1, FrameClose(error));
    EXPECT_FALSE(FrameIsValid(error));
    const std::vector<std::pair<int32_t, uint32_t>> closed = {{6, 3}, {6, FRAME_NOTIFY_DESTROYED}};
    EXPECT_EQ(closed, Notices());
}

// A parent that closes its error child again (once) when told the child is
// closed.
int s_parentCloses = 0;

int32_t ClosingParentProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY)
        if (const FrameNotifyRec* notice = p1.As<const FrameNotifyRec>()) {
            Notices().push_back({notice->childCode, notice->notifyId});
            // The count moves only for notification 3, since the second operand is not evaluated
            // for other ids. Closing on the first one alone keeps a faulty error frame from
            // driving this procedure into endless recursion; a repeated 3 would show up in Notices
            // instead.
            if (notice->notifyId == 3 && s_parentCloses++ == 0)
                if (const FrameId child = FrameGetChild(hdr.frameId, notice->childCode))
                    FrameClose(child);
        }
    return FrameDefProc(hdr, p1, p2);
}

TEST_F(UiErrorFrame, AParentClosingTheFrameAsItIsToldHearsTheCloseOnce) {
    // This parent sits under m_parent but has its own procedure, so the notices of child 7 arrive
    // here. Both procedures write to the same list.
    const FrameId parent = FrameCreate(m_parent, FRAME_STYLE_FILL_PARENT, 9, ClosingParentProc, nullptr);
    // From the box's button, and from a close query.
    for (const bool fromBox : {true, false}) {
        // Both passes share the list and the counter. With s_parentCloses left at 1, the second
        // pass would never close the child again and would test nothing.
        Notices().clear();
        s_parentCloses = 0;
        const FrameId error = ErrorCreateSimpleDialog(parent, 7, TextEncodeId(48058), false, false);
        ASSERT_NE(0u, error);
        m_ui.Frame();
        if (fromBox)
            FrameNotifyParent(FrameGetChild(error, 0), 3, 0, nullptr);
        else
            FrameClose(error);
        EXPECT_FALSE(FrameIsValid(error));
        const std::vector<std::pair<int32_t, uint32_t>> closed = {{7, 3}, {7, FRAME_NOTIFY_DESTROYED}};
        EXPECT_EQ(closed, Notices()) << fromBox;
    }
}

// The rows cover all four combinations. The first link removes ICON_0, the second adds WIDE, and
// STAY_OPEN is there in each.
TEST_F(UiErrorFrame, TheLinksChooseTheBoxStyles) {
    const struct {
        bool first, second;
        uint32_t styles;
    } CASES[] = {
        {false, false, CTL_MESSAGE_BOX_STYLE_STAY_OPEN | CTL_MESSAGE_BOX_STYLE_ICON_0},
        {true, false, CTL_MESSAGE_BOX_STYLE_STAY_OPEN},
        {false, true, CTL_MESSAGE_BOX_STYLE_STAY_OPEN | CTL_MESSAGE_BOX_STYLE_ICON_0 | CTL_MESSAGE_BOX_STYLE_WIDE},
        {true, true, CTL_MESSAGE_BOX_STYLE_STAY_OPEN | CTL_MESSAGE_BOX_STYLE_WIDE},
    };
    // The four dialogs stand side by side under one parent, so each needs a child code of its own.
    int32_t child = 20;
    for (const auto& c : CASES) {
        const FrameId error = ErrorCreateSimpleDialog(m_parent, child++, TextEncodeId(48058), c.first, c.second);
        // The styles sit two levels down: the error frame's child 0 is the box, and the box holds
        // the page.
        const FrameId page = FrameGetChild(FrameGetChild(error, 0), CTL_DIALOG_CHILD_PAGE);
        ASSERT_NE(0u, page);
        // The mask 0x1F000 limits the comparison to bits 12 to 16, so other styles of the page do
        // not matter.
        EXPECT_EQ(c.styles, FrameTestStyles(page, 0x1F000)) << c.first << c.second;
    }
}

TEST_F(UiErrorFrame, AReportGoesOnlyWhereOneIsConfigured) {
    // The counter is compared with its value at the start, so reports sent by earlier tests do no
    // harm.
    const uint32_t before = UiErrorReportsSent();
    ErrorShowDialog(m_parent, 1, Record(42), 0, nullptr);
    EXPECT_EQ(before, UiErrorReportsSent());
    // A closed port: the mail service takes the report and fails on its own.
    UiErrorSetReportMail("127.0.0.1:1", "client@example.test", "errors@example.test");
    ErrorShowRequestDialog(m_parent, 2, ERROR_KIND_JOIN, Record(19));
    // The count rises as soon as the report is handed over, without waiting for delivery, which
    // cannot succeed here.
    EXPECT_EQ(before + 1, UiErrorReportsSent());
    // A failed creation shows its name text without a report.
    ErrorShowNameDialog(m_parent, 4, Record(25), u"Taken");
    EXPECT_EQ(before + 1, UiErrorReportsSent());
    EXPECT_NE(0u, FrameGetChild(m_parent, 4));
    // Waits for the failing mail to leave the queue, so that it does not run on into later tests.
    EXPECT_TRUE(TestSupport::WaitUntil([] { return MailPendingCount() == 0; }));
}

std::vector<std::string>& Opened() {
    static std::vector<std::string> s_opened;
    return s_opened;
}

// Stands in for the real link handler: it notes the address, opens nothing and answers 1.
int RecordOpen(const char* address) {
    Opened().push_back(address);
    return 1;
}

TEST_F(UiErrorFrame, TheThirdLinkOpensThePasswordResetPageOnlyWhenOneIsSet) {
    Opened().clear();
    UiSetOpenUrlHandler(RecordOpen);
    // Has to exist before the unknown link is sent below, as it is what catches the log line.
    TestSupport::CLogLines log;
    const FrameId error = ErrorCreateSimpleDialog(m_parent, 5, TextEncodeId(48058), true, true);
    const FrameId box = FrameGetChild(error, 0);
    ASSERT_NE(0u, box);
    FrameNotifyParent(box, CTL_MESSAGE_BOX_NOTIFY_LINK, 3, nullptr);
    EXPECT_TRUE(Opened().empty());
    // Set after the dialog was created, and the next click opens it: the page is looked up at the
    // click, not stored in the dialog.
    UiErrorSetPasswordResetPage("https://account.example.test/reset");
    FrameNotifyParent(box, CTL_MESSAGE_BOX_NOTIFY_LINK, 3, nullptr);
    EXPECT_EQ(std::vector<std::string>{"https://account.example.test/reset"}, Opened());
    // A link the dialog does not have is an Error line.
    FrameNotifyParent(box, CTL_MESSAGE_BOX_NOTIFY_LINK, 9, nullptr);
    EXPECT_TRUE(log.Has(u"link 9 is none of its links", LOG_ERROR));
    UiErrorSetPasswordResetPage(nullptr);
    UiSetOpenUrlHandler(nullptr);
}

}  // namespace
