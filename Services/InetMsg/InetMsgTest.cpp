// The internet message reader: start lines, heads, bodies, failures and the
// incremental feeding contract.

#include "Services/InetMsg/InetMsg.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Feeds message texts to the reader and checks what it stores, what it refuses and how much input
// it takes. Most tests parse through ParseAll and then query the message, with Values and Segments
// turning its lists into vectors that compare in one step. Rejected input is told apart by the
// check number that CheckOf pulls from the error text. Others cut the input into pieces, since a
// message keeps its state from one Parse call to the next until it is complete or has failed. The
// last tests call the syntax helpers directly: header definitions, encodings, query parameters and
// content ranges.
struct MsgDeleter {
    void operator()(IInetMsg* msg) const { delete msg; }
};
using MsgPtr = std::unique_ptr<IInetMsg, MsgDeleter>;

// The caller owns the message through the pointer. A message takes one text and refuses more until
// Reset, so the table tests create a new one for each row.
MsgPtr NewMsg() {
    return MsgPtr(InetMsgCreate(INET_MSG_SPARE_BYTES, INET_MSG_POOL_CHUNK_BYTES));
}

// The check number of an error text, or 0.
unsigned CheckOf(const IInetMsg* msg) {
    // The error text is null as long as nothing has failed, hence the test before the search.
    const char* error = msg->GetError();
    if (!error)
        return 0;
    const char* line = StrStr(error, "line ");
    return line ? static_cast<unsigned>(StrToUnsigned(line + 5, nullptr, 10)) : 0;
}

// Parses text in one call; returns the Parse result.
int ParseAll(IInetMsg* msg, const std::string& text, int* complete = nullptr, uint32_t* used = nullptr) {
    // Parse gets real variables for both outputs, so a caller may leave out either pointer.
    int done = 0;
    uint32_t taken = 0;
    const int ok = msg->Parse(&done, &taken, text.data(), static_cast<uint32_t>(text.size()));
    if (complete)
        *complete = done;
    if (used)
        *used = taken;
    return ok;
}

std::vector<std::string> Values(IInetMsg* msg, const char* name) {
    std::vector<std::string> out;
    // Text and length are taken together, so trailing blanks stay part of the compared value. If
    // there is no first value, the result is empty.
    for (IInetValue* v = msg->GetFirstValue(name); v; v = v->GetNext())
        out.emplace_back(v->GetText(), v->GetLength());
    return out;
}

std::vector<std::string> Segments(IInetMsg* msg) {
    std::vector<std::string> out;
    // Empty segments are kept, because a trailing slash shows up as an empty last segment.
    for (uint32_t i = 0; i < msg->GetPathSegmentCount(); ++i)
        out.emplace_back(msg->GetPathSegment(i));
    return out;
}

}  // namespace

TEST(InetMsg, CompleteStsReply) {
    MsgPtr msg = NewMsg();
    const std::string text = "STS/1.0 200 OK\r\nl:5\r\n\r\nhello";
    // It has to be a named string: a temporary would be gone before GetBody is read below.
    const std::string withNext = text + "NEXT";  // the body stays in this buffer
    int complete = 0;
    uint32_t used = 0;
    ASSERT_EQ(ParseAll(msg.get(), withNext, &complete, &used), 1);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(used, text.size());  // bytes behind the message are left
    EXPECT_TRUE(msg->IsComplete());
    EXPECT_EQ(msg->GetStatusCode(), 200u);
    EXPECT_STREQ(msg->GetReason(), "OK");
    EXPECT_STREQ(msg->GetProtocol(), "STS/1.0");
    // A null method is what marks a reply; a request has a method and status 0 instead.
    EXPECT_EQ(msg->GetMethod(), nullptr);
    EXPECT_EQ(msg->GetContentLength(), 5);
    EXPECT_FALSE(msg->IsHttp());
    ASSERT_EQ(msg->GetBodyLength(), 5u);
    EXPECT_EQ(std::string(msg->GetBody(), 5), "hello");
    // Content-Length is never a stored header.
    EXPECT_EQ(msg->GetFirstHeader(), nullptr);
}

// Leading zeros in a version are accepted and the parts are read as numbers: HTTP/01.12 gives 1
// and 12, while the protocol text keeps its spelling.
TEST(InetMsg, StartLines) {
    struct Case {
        const char* line;
        const char* method;
        const char* protocol;
        uint32_t major, minor, status;
    } cases[] = {
        {"P /Auth/LoginSrpStart STS/1.0", "P", "STS/1.0", 1, 0, 0},
        {"GET /x HTTP/1.1", "GET", "HTTP/1.1", 1, 1, 0},
        {"HTTP/1.0 404 Not Found", nullptr, "HTTP/1.0", 1, 0, 404},
        {"HTTP/01.12 100 Go", nullptr, "HTTP/01.12", 1, 12, 100},
        {"STS/1.0 7 Odd", nullptr, "STS/1.0", 1, 0, 7},  // any code for Sts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MsgPtr msg = NewMsg();
        ASSERT_EQ(ParseAll(msg.get(), std::string(c.line) + "\r\n\r\n"), 1) << msg->GetError();
        if (c.method)
            EXPECT_STREQ(msg->GetMethod(), c.method);
        else
            EXPECT_EQ(msg->GetMethod(), nullptr);
        EXPECT_STREQ(msg->GetProtocol(), c.protocol);
        EXPECT_EQ(msg->GetMajorVersion(), c.major);
        EXPECT_EQ(msg->GetMinorVersion(), c.minor);
        EXPECT_EQ(msg->GetStatusCode(), c.status);
    }
    // The first path segment is the service and the second the request.
    MsgPtr msg = NewMsg();
    ASSERT_EQ(ParseAll(msg.get(), "P /Auth/LoginSrpStart STS/1.0\r\n\r\n"), 1);
    EXPECT_STREQ(msg->GetService(), "Auth");
    EXPECT_STREQ(msg->GetRequest(), "LoginSrpStart");

    // The longest and the outermost start lines that still parse.
    const std::string limits[] = {
        "STS/1.0 200 " + std::string(187, 'x'),             // 199 characters before the CR
        "ABCDEFGHYZ /a STS/1.0",                             // a method of 10 letters
        "GET /" + std::string(2047, 'a') + " HTTP/1.1",      // a target of 2048 characters
        "GET /a?" + std::string(2045, 'q') + " HTTP/1.1",    // with its query
        "GET /a?b#" + std::string(2043, 'f') + " HTTP/1.1",  // with its fragment
        "HTTP/1.1 100 Lowest",
        "HTTP/1.1 999 Highest",
    };
    for (const std::string& line : limits) {
        SCOPED_TRACE(line.substr(0, 40));
        MsgPtr limit = NewMsg();
        EXPECT_EQ(ParseAll(limit.get(), line + "\r\n\r\n"), 1) << limit->GetError();
    }
}

TEST(InetMsg, FailedChecksAndErrorText) {
    // These go past the limits that the StartLines test just meets: 202 characters in the status
    // line, 11 letters in the method, and 2049 characters in the targets, for instance 3 + 2046
    // with a query.
    const std::string longStatus = "STS/1.0 200 " + std::string(190, 'x');
    const std::string longMethod = "ABCDEFGHIJK /a STS/1.0";
    const std::string longPath = "GET /" + std::string(2048, 'a') + " HTTP/1.1";
    const std::string longQuery = "GET /a?" + std::string(2046, 'q') + " HTTP/1.1";
    const std::string longFragment = "GET /a?b#" + std::string(2044, 'f') + " HTTP/1.1";
    struct Case {
        std::string head;
        unsigned check;
    } cases[] = {
        {"HTTP/2.0 200 OK\r\n\r\n", 1426},  // no protocol: read as a request
        {"HTTP/1.1 099 Low\r\n\r\n", 1403},
        {"HTTP/1.1 1000 High\r\n\r\n", 1403},
        {"STS/1.0200 OK\r\n\r\n", 1397},
        {"STS/1.0 200\r\n\r\n", 1405},
        {longStatus + "\r\n\r\n", 1412},
        {longMethod + "\r\n\r\n", 1429},
        {"GET a STS/1.0\r\n\r\n", 1432},
        {"GET /a%2 STS/1.0\r\n\r\n", 1453},
        {"GET /a%zz STS/1.0\r\n\r\n", 1453},
        {"GET /a\"b STS/1.0\r\n\r\n", 1458},
        {"GET /a STS/2.0\r\n\r\n", 1524},
        {"GET /a STS/1.0 \r\n\r\n", 1526},
        {longPath + "\r\n\r\n", 1505},
        {longQuery + "\r\n\r\n", 1505},
        {longFragment + "\r\n\r\n", 1517},
        {"P /a STS/1.0\r\nl:1\r\nl:2\r\n\r\n", 1270},
        {"P /a STS/1.0\r\nContent-Length: 5\r\nl: 5\r\n\r\n", 1270},
        {"P /a STS/1.0\r\nl:5x\r\n\r\n", 1274},
        {"P /a STS/1.0\r\ns:7q\r\n\r\n", 1287},
        {"P /a STS/1.0\r\nNoColon\r\n\r\n", 1257},
        {"P /a STS/1.0\r\nName x: v\r\n\r\n", 1261},
        {"P /a STS/1.0\r\nTo: \"open\r\n\r\n", 1346},
        {"P /a STS/1.0\r\nTo: \"a\"b\r\n\r\n", 1352},
        {"P /a STS/1.0\r\nTo: a\"b\r\n\r\n", 1367},
        {"P /a STS/1.0\r\nX: a\x01\r\n\r\n", 987},
        {"P /a STS/1.0\rX\r\n\r\n", 995},
        {"P /a STS/1.0\r\n\x01X: a\r\n\r\n", 1018},
        {"P /a STS/1.0\r\n\rX", 1029},
        {"P /a STS/1.0\r\nl:65537\r\n\r\n", 949},
        {"GET /a?b\r\n\r\n", 1501},
        {"GET /a#f\r\n\r\n", 1513},
        {"GET /a[b HTTP/1.1\r\n\r\n", 1524},
        {longStatus.substr(0, 200) + "\r\n\r\n", 1412},
        {"P /a STS/1.0\r\nX: a\x1f\r\n\r\n", 987},
        {"P /a STS/1.0\r\nX: a\r\n \x01\r\n\r\n", 987},  // a continued line is inside the line
        {"P /a STS/1.0\r\n\x1fX: a\r\n\r\n", 1018},
    };
    // The row that cuts longStatus to 200 characters is the tight bound of the status line, as 199
    // still parse.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head.substr(0, 60));
        MsgPtr msg = NewMsg();
        EXPECT_EQ(ParseAll(msg.get(), c.head), 0);
        EXPECT_EQ(CheckOf(msg.get()), c.check) << (msg->GetError() ? msg->GetError() : "no error");
    }

    // The text: offset of the failing character, check number and the
    // form-encoded context that ends with it.
    MsgPtr msg = NewMsg();
    // The version is not one the reader knows, so HTTP is taken for a method and the slash ends
    // it. Offsets count from 0, which puts the slash at 4, and the context stops with it.
    EXPECT_EQ(ParseAll(msg.get(), "HTTP/2.0 200 OK\r\n\r\n"), 0);
    EXPECT_STREQ(msg->GetError(), "InetMsg {char 4}: parsing error, line 1426, last char of {HTTP/}");
    // A target that a delimiter ends fails at that delimiter.
    MsgPtr delimited = NewMsg();
    EXPECT_EQ(ParseAll(delimited.get(), "GET /a[b HTTP/1.1\r\n\r\n"), 0);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix. In
    // "GET /a[b" the bracket has offset 6.
    EXPECT_EQ(std::string(delimited->GetError()).rfind("InetMsg {char 6}: parsing error, line 1524,", 0), 0u)
        << delimited->GetError();
    // A body too long for a message fails at the head's last character.
    MsgPtr longBody = NewMsg();
    EXPECT_EQ(ParseAll(longBody.get(), "P /a STS/1.0\r\nl:65537\r\n\r\n"), 0);
    EXPECT_EQ(std::string(longBody->GetError()).rfind("InetMsg {char 24}: parsing error, line 949, last char of {", 0),
              0u)
        << longBody->GetError();
    // Context is at most 50 characters.
    MsgPtr deep = NewMsg();
    EXPECT_EQ(ParseAll(deep.get(), "P /a STS/1.0\r\nX-Long: " + std::string(80, 'v') + "\x02\r\n\r\n"), 0);
    const std::string error = deep->GetError();
    // The search starts at 10 to get past the brace of "{char", which stands at 8, and finds the
    // one that opens the context.
    const std::string context = error.substr(error.find('{', 10) + 1);
    // The limit counts characters before encoding: 49 of the v and the failing one make 50,
    // although %02 takes three places in the text.
    EXPECT_EQ(context, std::string(49, 'v') + "%02}");
}

TEST(InetMsg, PathSegmentsQueryFragment) {
    // Segments are decoded, while the URI is put together again from the resolved path, so dot
    // segments are gone from both.
    struct Case {
        const char* target;
        std::vector<std::string> segments;
        const char* query;
        const char* fragment;
        const char* uri;
    } cases[] = {
        {"/a/../b/./", {"b", ""}, "", "", "/b/"},
        {"/a%2Fb", {"a/b"}, "", "", "/a%2Fb"},
        {"/", {""}, "", "", "/"},
        {"/a/.", {"a", ""}, "", "", "/a/"},
        {"/a/b/..", {"a", ""}, "", "", "/a/"},
        {"/../..", {""}, "", "", "/"},
        {"/a//b", {"a", "", "b"}, "", "", "/a//b"},
        {"/x.y/f.tar.gz?k=v&w#top", {"x.y", "f.tar.gz"}, "?k=v&w", "#top", "/x.y/f.tar.gz?k=v&w#top"},
        {"/sp%20ace", {"sp ace"}, "", "", "/sp%20ace"},
    };
    // In "/a/../b/./" the two dots remove a, and the single dot at the end leaves an empty last
    // segment, which gives /b/. The path is split before decoding, so a%2Fb stays one segment and
    // its slash is encoded again in the URI. "/../.." cannot climb above the root and ends as one
    // empty segment.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        MsgPtr msg = NewMsg();
        ASSERT_EQ(ParseAll(msg.get(), std::string("GET ") + c.target + " HTTP/1.1\r\n\r\n"), 1) << msg->GetError();
        EXPECT_EQ(Segments(msg.get()), c.segments);
        // Query and fragment include their leading ? and #. When absent they are empty strings,
        // not null.
        EXPECT_STREQ(msg->GetQuery(), c.query);
        EXPECT_STREQ(msg->GetFragment(), c.fragment);
        EXPECT_STREQ(msg->GetUri(), c.uri);
    }
    MsgPtr msg = NewMsg();
    ASSERT_EQ(ParseAll(msg.get(), "GET /d/f.tar.gz HTTP/1.1\r\n\r\n"), 1);
    // The extension starts at the first dot of the last segment, so f.tar.gz gives .tar.gz and not
    // .gz.
    EXPECT_STREQ(msg->GetExtension("none"), ".tar.gz");
    // There are two segments, so index 2 is the first one past the end and gives null.
    EXPECT_EQ(msg->GetPathSegment(2), nullptr);
    // The request is the first argument but the second segment. SetPath replaces the old path
    // whole, so the extension goes too and the fallback comes back.
    msg->SetPath("Req uest", "Svc");
    EXPECT_STREQ(msg->GetService(), "Svc");
    EXPECT_STREQ(msg->GetRequest(), "Req uest");
    EXPECT_STREQ(msg->GetUri(), "/Svc/Req%20uest");
    EXPECT_STREQ(msg->GetExtension("none"), "none");
}

TEST(InetMsg, TransactionHeader) {
    struct Case {
        const char* line;
        uint32_t id, timeout, seq;
        int reply, final;
    } cases[] = {
        {"s:7;timeout=30000", 7, 30000, 0, 0, 0},
        {"s:7R", 7, 0, 0, 1, 1},
        {"s:7r2", 7, 0, 2, 1, 0},
        {"Subject: 9;x=1;timeout=5R3", 9, 5, 3, 1, 1},
        {"s:", 0, 0, 0, 0, 0},
    };
    // R marks the final reply and r an earlier one, and digits behind the letter are the sequence:
    // 7r2 is reply 2 to transaction 7. The unknown parameter x=1 is skipped, and an empty value
    // leaves everything at 0 without an error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MsgPtr msg = NewMsg();
        ASSERT_EQ(ParseAll(msg.get(), std::string("P /a/b STS/1.0\r\n") + c.line + "\r\n\r\n"), 1) << msg->GetError();
        EXPECT_EQ(msg->GetTxnId(), c.id);
        EXPECT_EQ(msg->GetTimeout(), c.timeout);
        EXPECT_EQ(msg->GetReplySeq(), c.seq);
        EXPECT_EQ(msg->IsReply(), c.reply);
        EXPECT_EQ(msg->IsFinalReply(), c.final);
        // The transaction line is turned into fields and not stored, so a message with no other
        // header has an empty list.
        EXPECT_EQ(msg->GetFirstHeader(), nullptr);
    }
}

TEST(InetMsg, HeaderKindsAndRepeats) {
    TestSupport::CLogLines log;
    MsgPtr msg = NewMsg();
    // The log drops a line repeated within seconds: each run names its own.
    static int s_run = 0;
    // The counter is static so that it keeps growing when the test is repeated in the same
    // process.
    const std::string dup = "x-foo" + std::to_string(++s_run);
    // X-Foo and x-foo differ in case alone and count as the same header, so second is dropped. To
    // and t name the same list, so its values add up.
    const std::string text =
        "P /a/b STS/1.0\r\n"
        "X-Foo: a  \r\n" + dup + ": a\r\n" + dup + ": b\r\n"
        "x-foo: second\r\n"
        "To: a, b\r\n"
        "t: \"c,\\\"d\" ,e\r\n"
        "Accept: x;q=\"1,2\", , y\r\n"
        "Content-Type: text/xml; charset=utf-8\r\n"
        "\r\n";
    ASSERT_EQ(ParseAll(msg.get(), text), 1) << msg->GetError();
    // Single values keep trailing blanks; the repeat is dropped and logged.
    EXPECT_EQ(Values(msg.get(), "X-Foo"), std::vector<std::string>({"a  "}));
    EXPECT_EQ(Values(msg.get(), dup.c_str()), std::vector<std::string>({"a"}));
    const std::string line = "InetMsg: duplicate header '" + dup + "'";
    // The text is plain ASCII, so widening it character by character gives the correct UTF-16
    // string.
    EXPECT_TRUE(log.Has(std::u16string(line.begin(), line.end()), LOG_ERROR));
    // Lists: both lines add values, quoted elements are unquoted.
    EXPECT_EQ(Values(msg.get(), "To"), std::vector<std::string>({"a", "b", "c,\"d", "e"}));
    // The letter and the full name in any case reach the same list.
    EXPECT_EQ(Values(msg.get(), "t"), Values(msg.get(), "TO"));
    // The comma inside the quotes does not split the value, and these quotes stay because they do
    // not enclose all of it. The gap between two commas counts as an empty value.
    EXPECT_EQ(Values(msg.get(), "Accept"), std::vector<std::string>({"x;q=\"1,2\"", "", "y"}));
    // Lettered headers are stored under their letter.
    IInetHeader* to = msg->FindHeader('t');
    ASSERT_NE(to, nullptr);
    EXPECT_STREQ(to->GetName(), "t");
    EXPECT_EQ(msg->FindHeader("Content-Type"), msg->FindHeader('c'));
    // The joined text quotes what needs it.
    EXPECT_STREQ(msg->GetHeaderText(to), "a,b,\"c,\\\"d\",e");
    EXPECT_STREQ(msg->GetHeaderText(msg->FindHeader('a')), "x;q=\"1,2\",,y");
    // The charset parameter behind text/xml does not get in the way of the type.
    EXPECT_TRUE(InetIsXmlBody(msg.get(), 0));
}

TEST(InetMsg, ContinuationLinesAcrossPieces) {
    const std::string text = "P /a/b STS/1.0\r\nX-Long: one\r\n two\r\n\tthree\r\n\r\n";
    // The header line ends with its CR at offset 27 and its LF at 28. A split of 28 falls between
    // them, 29 comes before the blank that continues the line, and 30 comes after it; 0 stands for
    // a single call.
    for (size_t split : {size_t(0), size_t(28), size_t(29), size_t(30)}) {
        SCOPED_TRACE(split);
        MsgPtr msg = NewMsg();
        int complete = 0;
        uint32_t used = 0;
        if (split) {
            ASSERT_EQ(msg->Parse(&complete, &used, text.data(), static_cast<uint32_t>(split)), 1);
            // At a split of 29 the line looks finished, but the next character decides whether it
            // goes on, so the reader has to hold it open across calls.
            EXPECT_EQ(complete, 0);
            EXPECT_EQ(used, split);
        }
        ASSERT_EQ(msg->Parse(&complete, &used, text.data() + split, static_cast<uint32_t>(text.size() - split)), 1);
        EXPECT_EQ(complete, 1);
        // CR and LF turn into a blank each, and the blank or tab that begins the next line is
        // kept: hence three blanks before two, and two blanks and a tab before three.
        EXPECT_EQ(Values(msg.get(), "X-Long"), std::vector<std::string>({"one   two  \tthree"}));
    }
}

TEST(InetMsg, BodyLengthRules) {
    struct Case {
        const char* head;
        int32_t length;
        int hasLength;  // a reader tells a missing length from 0 by it
    } cases[] = {
        {"P /a STS/1.0\r\n\r\n", 0, 0},
        {"HTTP/1.0 200 OK\r\n\r\n", 0, 0},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", 0, 1},
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Length: 9\r\n\r\n", 0, 1},
        {"STS/1.0 200 OK\r\nx: chunked\r\nl: 3\r\n\r\n", 3, 1},  // not HTTP: the length holds
        {"P /a STS/1.0\r\nContent-Length:\r\n\r\n", 0, 1},
    };
    // Chunked encoding in HTTP overrides the written 9 and reports 0, yet the length still counts
    // as present. An empty value is also present and reads as 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.head);
        MsgPtr msg = NewMsg();
        int complete = 0;
        // The same three bytes follow each head. The row with l: 3 needs them to be complete; in
        // the others the message ends before them.
        const std::string text = std::string(c.head) + "abc";
        ASSERT_EQ(ParseAll(msg.get(), text, &complete), 1) << msg->GetError();
        EXPECT_EQ(complete, 1);
        EXPECT_EQ(msg->GetContentLength(), c.length);
        EXPECT_EQ(msg->HasContentLength(), c.hasLength);
    }
    // The largest body passes, one more byte fails.
    MsgPtr big = NewMsg();
    // 65536 bytes are accepted here; the length 65537 is a row of FailedChecksAndErrorText, where
    // check 949 refuses it.
    std::string text = "P /a STS/1.0\r\nl:65536\r\n\r\n" + std::string(65536, 'b');
    int complete = 0;
    ASSERT_EQ(ParseAll(big.get(), text, &complete), 1);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(big->GetBodyLength(), 65536u);
}

TEST(InetMsg, HeadSizeLimit) {
    // A head of exactly n bytes: start line, one padding header, blank line.
    auto head = [](size_t n) {
        const std::string start = "P /a STS/1.0\r\nX-Pad: ";
        // The 4 stands for the CR LF of the header and of the blank line. The start text has 21
        // bytes, so a head of 32767 takes 32742 padding characters.
        return start + std::string(n - start.size() - 4, 'p') + "\r\n\r\n";
    };
    MsgPtr ok = NewMsg();
    int complete = 0;
    ASSERT_EQ(ParseAll(ok.get(), head(32767), &complete), 1) << ok->GetError();
    EXPECT_EQ(complete, 1);

    MsgPtr tooBig = NewMsg();
    EXPECT_EQ(ParseAll(tooBig.get(), head(32768)), 0);
    EXPECT_EQ(CheckOf(tooBig.get()), 1057u);

    // Counted over all pieces, also when no piece is large.
    MsgPtr pieces = NewMsg();
    const std::string text = head(32768);
    int result = 1;
    // 32 pieces of 1000 bytes and one of 768: the limit is passed in the last one, so the count
    // has to carry over between calls. Advancing by the full piece is right because an unfinished
    // head takes in its whole input.
    for (size_t at = 0; at < text.size() && result; at += 1000) {
        uint32_t used = 0;
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(1000, text.size() - at));
        result = pieces->Parse(&complete, &used, text.data() + at, n);
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(CheckOf(pieces.get()), 1057u);
}

TEST(InetMsg, ByteByByteEqualsWhole) {
    // The first text brings an encoded path, a dot segment, a continued line, quoted values and
    // bytes behind the body; the last one fails in the middle of a header.
    const std::string texts[] = {
        "P /Auth/Login%20x/./y STS/1.0\r\ns:12;timeout=900\r\nTo: a, \"b,c\"\r\n more\r\n"
        "Content-Type: text/xml\r\nl:8\r\n\r\n<a>b</a>TAIL",
        "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 3\r\n\r\nabc",
        "P /a STS/1.0\r\nTo: \"unterminated\r\n\r\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.substr(0, 30));
        MsgPtr whole = NewMsg();
        int wholeComplete = 0;
        uint32_t wholeUsed = 0;
        const int wholeResult = ParseAll(whole.get(), text, &wholeComplete, &wholeUsed);

        MsgPtr bytes = NewMsg();
        int complete = 0;
        int result = 1;
        uint32_t total = 0;
        // The loop stops as soon as the message is complete or has failed, so TAIL is never
        // offered and the sum of the used bytes can be compared with the single call.
        for (size_t i = 0; i < text.size() && result && !complete; ++i) {
            uint32_t used = 0;
            result = bytes->Parse(&complete, &used, text.data() + i, 1);
            total += used;
        }
        EXPECT_EQ(result, wholeResult);
        EXPECT_EQ(complete, wholeComplete);
        if (!wholeResult) {
            // The whole text must match, so the offset and the context count from the start of the
            // message and not from the current piece.
            EXPECT_STREQ(bytes->GetError(), whole->GetError());
            continue;
        }
        EXPECT_EQ(total, wholeUsed);
        EXPECT_EQ(bytes->GetTxnId(), whole->GetTxnId());
        EXPECT_EQ(bytes->GetTimeout(), whole->GetTimeout());
        EXPECT_STREQ(bytes->GetUri(), whole->GetUri());
        EXPECT_EQ(Values(bytes.get(), "To"), Values(whole.get(), "To"));
        EXPECT_STREQ(bytes->GetHeaderText(bytes->FindHeader('t')), whole->GetHeaderText(whole->FindHeader('t')));
        ASSERT_EQ(bytes->GetBodyLength(), whole->GetBodyLength());
        EXPECT_EQ(std::string(bytes->GetBody(), bytes->GetBodyLength()),
                  std::string(whole->GetBody(), whole->GetBodyLength()));
    }
}

TEST(InetMsg, CallsInTheWrongStateFail) {
    MsgPtr msg = NewMsg();
    const std::string text = "STS/1.0 200 OK\r\n\r\n";
    ASSERT_EQ(ParseAll(msg.get(), text), 1);
    int complete = 0;
    uint32_t used = 0;
    // The message is complete, so both entry points refuse more input, each with a check of its
    // own. The second error replaces the first.
    EXPECT_EQ(msg->ParseHead(&complete, &used, "x", 1), 0);
    EXPECT_EQ(CheckOf(msg.get()), 1052u);
    EXPECT_EQ(msg->Parse(&complete, &used, "x", 1), 0);
    EXPECT_EQ(CheckOf(msg.get()), 1147u);

    // ParseWhole wants exactly one message.
    MsgPtr whole = NewMsg();
    // The head has 16 + 5 + 2 bytes and the body 2, together 25. One byte too many and one too few
    // both fail below.
    EXPECT_EQ(whole->ParseWhole("STS/1.0 200 OK\r\nl:2\r\n\r\nab", 25), 1);
    MsgPtr extra = NewMsg();
    EXPECT_EQ(extra->ParseWhole("STS/1.0 200 OK\r\nl:2\r\n\r\nabc", 26), 0);
    EXPECT_NE(extra->GetError(), nullptr);
    MsgPtr shortMsg = NewMsg();
    EXPECT_EQ(shortMsg->ParseWhole("STS/1.0 200 OK\r\nl:2\r\n\r\na", 24), 0);
    EXPECT_NE(shortMsg->GetError(), nullptr);

    // Reset makes the message reusable.
    extra->Reset();
    EXPECT_EQ(extra->GetError(), nullptr);
    EXPECT_EQ(extra->ParseWhole("STS/1.0 201 OK\r\n\r\n", 18), 1);
    EXPECT_EQ(extra->GetStatusCode(), 201u);
}

TEST(InetMsg, BodyArrivingInPiecesIsGathered) {
    MsgPtr msg = NewMsg();
    const std::string head = "P /a STS/1.0\r\nl:10\r\n\r\n";
    int complete = 0;
    uint32_t used = 0;
    // The joined string is a temporary that is gone after this statement, so the message must have
    // copied the body bytes 0123 by then for the comparison at the end to hold.
    ASSERT_EQ(msg->Parse(&complete, &used, (head + "0123").data(), static_cast<uint32_t>(head.size() + 4)), 1);
    EXPECT_EQ(complete, 0);
    ASSERT_EQ(msg->Parse(&complete, &used, "456", 3), 1);
    EXPECT_EQ(complete, 0);
    ASSERT_EQ(msg->Parse(&complete, &used, "789rest", 7), 1);
    EXPECT_EQ(complete, 1);
    // The count covers the current call alone: 789 belongs to the message, and rest is left to the
    // caller.
    EXPECT_EQ(used, 3u);
    EXPECT_EQ(std::string(msg->GetBody(), msg->GetBodyLength()), "0123456789");
}

TEST(InetMsg, XmlBody) {
    MsgPtr msg = NewMsg();
    const std::string good = "STS/1.0 200 OK\r\nl:16\r\n\r\n<r><v>7</v></r>\n";
    ASSERT_EQ(ParseAll(msg.get(), good), 1);
    EXPECT_NE(msg->GetBody(), nullptr);
    // The document is built at the first call and a second call returns the same root. Building it
    // gives up the raw body, so a caller who needs the text must read it before asking for the
    // XML.
    RapidXml::IXElem* root = msg->GetXml();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "r");
    EXPECT_EQ(root->GetChildInt("v", -1), 7);
    EXPECT_EQ(msg->GetXml(), root);
    EXPECT_EQ(msg->GetBody(), nullptr);

    // No final LF: no document and no error.
    MsgPtr noLf = NewMsg();
    const std::string noLfText = "STS/1.0 200 OK\r\nl:7\r\n\r\n<r></r>";
    ASSERT_EQ(ParseAll(noLf.get(), noLfText), 1);
    EXPECT_EQ(noLf->GetXml(), nullptr);
    EXPECT_EQ(noLf->GetError(), nullptr);
    // No parsing was tried, so the raw body is still there, unlike after a bad document.
    EXPECT_NE(noLf->GetBody(), nullptr);

    // A bad document records its error and leaves the message usable.
    MsgPtr bad = NewMsg();
    const std::string badText = "STS/1.0 200 OK\r\nl:8\r\n\r\n<r></q>\n";
    ASSERT_EQ(ParseAll(bad.get(), badText), 1);
    EXPECT_EQ(bad->GetXml(), nullptr);
    ASSERT_NE(bad->GetError(), nullptr);
    // The text has the form of the XML parser's errors and not the InetMsg form, so the comparison
    // covers just its first 12 characters.
    EXPECT_EQ(StrCmp(bad->GetError(), "Error (char ", 12), 0) << bad->GetError();
    // The body is given up by the attempt even though it failed; the fields of the head stay
    // readable.
    EXPECT_EQ(bad->GetBody(), nullptr);
    EXPECT_EQ(bad->GetStatusCode(), 200u);

    // The caller's buffer is not written to.
    std::string original = good;
    MsgPtr copy = NewMsg();
    ASSERT_EQ(ParseAll(copy.get(), original), 1);
    ASSERT_NE(copy->GetXml(), nullptr);
    EXPECT_EQ(original, good);
}

TEST(InetMsg, ValueParts) {
    MsgPtr msg = NewMsg();
    // Blanks around the semicolons and equals signs do not become part of names or values, and a
    // semicolon inside quotes does not split.
    ASSERT_EQ(ParseAll(msg.get(),
                       "P /a STS/1.0\r\n"
                       "Content-Type: text/plain ; charset = \"utf;8\" ;flag; size=0x10 ;n=010\r\n"
                       "Content-Disposition: \"main;part\"; name=x\r\n\r\n"),
              1)
        << msg->GetError();
    IInetValue* type = msg->GetFirstValue('c');
    ASSERT_NE(type, nullptr);
    // A null name asks for the main part, the text before the first semicolon, which has no name
    // itself.
    IInetPart* main = msg->GetValuePart(type, nullptr);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetName(), nullptr);
    EXPECT_STREQ(main->GetValue(), "text/plain");
    EXPECT_STREQ(msg->GetPartText(type, "charset"), "utf;8");
    ASSERT_NE(msg->GetValuePart(type, "flag"), nullptr);
    // A part without an equals sign has no text, so its presence has to be asked through
    // GetValuePart, as above.
    EXPECT_EQ(msg->GetPartText(type, "flag"), nullptr);
    // Numbers are read in C notation: 0x10 gives 16, and the leading zero makes 010 octal, which
    // is 8. A missing part gives the fallback from the last argument.
    EXPECT_EQ(msg->GetPartInt(type, "size", -1), 16);
    EXPECT_EQ(msg->GetPartInt(type, "n", -1), 8);
    EXPECT_EQ(msg->GetPartInt(type, "missing", -1), -1);
    EXPECT_EQ(msg->GetValuePart(type, "Charset"), nullptr);  // names are case-sensitive

    IInetValue* disposition = msg->GetFirstValue("Content-Disposition");
    EXPECT_STREQ(msg->GetPartText(disposition, nullptr), "main;part");
    EXPECT_STREQ(msg->GetPartText(disposition, "name"), "x");
}

TEST(InetMsg, EditingHeaders) {
    MsgPtr msg = NewMsg();
    ASSERT_EQ(ParseAll(msg.get(), "P /a STS/1.0\r\nTo: a, b\r\nX-One: 1\r\n\r\n"), 1);
    IInetValue* added = msg->AddHeader("To", "c", -1, -1);
    ASSERT_NE(added, nullptr);
    EXPECT_STREQ(msg->GetHeaderText(msg->FindHeader('t')), "a,b,c");
    // The letter q is the short form of X-Sequence, and either one finds the header.
    msg->AddHeader('q', "42");
    EXPECT_STREQ(msg->GetFirstValue("X-Sequence")->GetText(), "42");
    // 5 is the length of the name X-New, and -1 lets the value run to its terminating zero, so the
    // whole text arrives. The comma does not split it; it just makes the joined text need quotes.
    msg->AddHeader("X-New", "value, with comma", 5, -1);
    EXPECT_STREQ(msg->GetHeaderText(msg->FindHeader("x-new")), "\"value, with comma\"");

    IInetValue* first = msg->GetFirstValue('t');
    EXPECT_EQ(first->GetNext()->GetPrev(), first);
    msg->RemoveValue('t', first);
    EXPECT_STREQ(msg->GetHeaderText(msg->FindHeader('t')), "b,c");
    // b and c are left at this point. The first value is looked up again for the second call,
    // because the one before has been removed.
    msg->RemoveValue("To", msg->GetFirstValue('t'));
    msg->RemoveValue("To", msg->GetFirstValue('t'));
    EXPECT_EQ(msg->FindHeader('t'), nullptr);  // no values left: unlinked

    msg->RemoveHeader("X-One");
    EXPECT_EQ(msg->FindHeader("X-One"), nullptr);
    msg->RemoveHeader('q');
    EXPECT_EQ(msg->FindHeader("X-Sequence"), nullptr);
    msg->RemoveHeaders();
    EXPECT_EQ(msg->GetFirstHeader(), nullptr);
}

TEST(InetSyntax, HeaderDefinitions) {
    // A length of -1 takes the name up to its terminating zero. With 12 the name
    // Content-Typewriter is read as Content-Type and finds the letter c.
    struct Case {
        const char* name;
        int32_t length;
        char letter;
        uint32_t type;
    } cases[] = {
        {"l", 1, 'l', TYP_LENGTH},         {"L", 1, 'l', TYP_LENGTH},
        {"content-length", -1, 'l', TYP_LENGTH}, {"Subject", -1, 's', TYP_TXN},
        {"Connection", -1, 0, TYP_MULTI},   {"COOKIE", -1, 0, TYP_SINGLE},
        {"b", 1, 0, TYP_SINGLE},            {"X-Unknown", -1, 0, TYP_SINGLE},
        {"Content-Typewriter", 12, 'c', TYP_SINGLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InetHeaderDef* def = InetFindHeaderDef(c.name, c.length);
        // Unknown names get a definition too, with no letter and the single type, so the lookup by
        // name does not give null here.
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->letter, c.letter);
        EXPECT_EQ(def->type, c.type);
    }
    // Every letter of the compact table maps back to its full name.
    for (const char* letters = "acefgilmnpqrstvxz"; *letters; ++letters) {
        const InetHeaderDef* def = InetFindHeaderLetter(*letters);
        ASSERT_NE(def, nullptr) << *letters;
        // Compares addresses, so both lookups have to end at the same table entry and not at an
        // equal copy.
        EXPECT_EQ(InetFindHeaderDef(def->name, -1), def);
    }
    // Unlike the lookup by name, the lookup by letter has no default entry.
    EXPECT_EQ(InetFindHeaderLetter('b'), nullptr);
}

TEST(InetSyntax, EncodingsAndQueryParameters) {
    TFArray<char> out;
    // The slash is encoded here because it would separate segments; the colon, the at sign and the
    // tilde stay.
    InetPercentEncode(&out, "a b/c:@%~", 9);
    EXPECT_EQ(std::string(out.Ptr(), out.Count()), "a%20b%2Fc:@%25~");
    out.SetCount(0);
    // In the form encoding a blank becomes a plus, so a real plus has to go out as %2B. Slash,
    // question mark, equals sign and ampersand stay.
    InetFormEncode(&out, "a b+c/?=&\r", 10);
    EXPECT_EQ(std::string(out.Ptr(), out.Count()), "a+b%2Bc/?=&%0D");

    char decoded[16];
    // The last argument turns a plus into a blank; with 0 the plus stays. The result is the
    // decoded length, 5 for 7 characters, as %21 shrinks to one.
    EXPECT_EQ(InetUriDecode(7, "x+y%21z", decoded, 1), 5);
    EXPECT_EQ(std::string(decoded, 5), "x y!z");
    EXPECT_EQ(InetUriDecode(3, "a+b", decoded, 0), 3);
    EXPECT_EQ(std::string(decoded, 3), "a+b");
    // An escape that is cut off and one with a digit that is not hexadecimal both give -1.
    EXPECT_EQ(InetUriDecode(2, "%4", decoded, 0), -1);
    EXPECT_EQ(InetUriDecode(3, "%4g", decoded, 0), -1);

    THash<InetUriParam> params;
    // The leading question mark is skipped, and plus signs and escapes in values are decoded. Keys
    // keep their case, so B is not found.
    ASSERT_EQ(InetParseUriParams(&params, "?a=1&b=x+y%21", -1, nullptr), 1);
    ASSERT_NE(params.Find("a"), nullptr);
    EXPECT_STREQ(params.Find("a")->value, "1");
    EXPECT_STREQ(params.Find("b")->value, "x y!");
    EXPECT_EQ(params.Find("B"), nullptr);
    InetFreeUriParams(&params);

    THash<InetUriParam> bad;
    // A parameter without an equals sign fails the parse, as does a bad escape in a value.
    EXPECT_EQ(InetParseUriParams(&bad, "?a", -1, nullptr), 0);
    EXPECT_EQ(InetParseUriParams(&bad, "x=%zz", -1, nullptr), 0);
    InetFreeUriParams(&bad);

    // Records from the caller's pool.
    RapidXml::CXParser pool(4096, 4096);
    THash<InetUriParam> pooled;
    ASSERT_EQ(InetParseUriParams(&pooled, "&email=a%40b.c&windowed=0", -1, &pool), 1);
    EXPECT_STREQ(pooled.Find("email")->value, "a@b.c");
    InetFreeUriParams(&pooled);
}

TEST(InetSyntax, XmlTypesAndContentRange) {
    struct Case {
        const char* type;
        int expected;
    } cases[] = {
        {"application/xml", 1}, {"text/xml", 1}, {"image/svg+xml", 1}, {"+xml", 0},
        {"text/XML", 0},        {"text/xmlx", 0}, {"a+xml", 1},
    };
    // The +xml ending needs something in front of it. The type is compared with its case, so
    // text/XML is refused, while the extension .XML further down is accepted.
    for (const Case& c : cases)
        EXPECT_EQ(InetIsXmlType(c.type, -1), c.expected) << c.type;

    uint32_t first = 0, last = 0, total = 0;
    EXPECT_EQ(InetParseContentRange("bytes 10-19/100", &first, &last, &total), 1);
    EXPECT_EQ(first, 10u);
    EXPECT_EQ(last, 19u);
    EXPECT_EQ(total, 100u);
    // The unit must be bytes, and both ends of the range and the total are required.
    EXPECT_EQ(InetParseContentRange("bits 1-2/3", &first, &last, &total), 0);
    EXPECT_EQ(InetParseContentRange("bytes 1/3", &first, &last, &total), 0);
    EXPECT_EQ(InetParseContentRange("bytes 1-2", &first, &last, &total), 0);

    // Without a Content-Type the extension decides.
    MsgPtr msg = NewMsg();
    ASSERT_EQ(ParseAll(msg.get(), "GET /a/f.XML HTTP/1.1\r\n\r\n"), 1);
    EXPECT_EQ(InetIsXmlBody(msg.get(), 0), 1);
    MsgPtr none = NewMsg();
    ASSERT_EQ(ParseAll(none.get(), "GET /a/f HTTP/1.1\r\n\r\n"), 1);
    // Neither a Content-Type nor an extension decides here, so the second argument comes back
    // unchanged; 7 cannot be mistaken for a real yes or no.
    EXPECT_EQ(InetIsXmlBody(none.get(), 7), 7);
}
