// The internet message writer: start lines, headers, the transaction header
// rewrite, ending the head, chunks, copies of received messages and the
// round trip through the reader.

#include "Services/InetMsg/InetMsgOut.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Drives the message writer and compares the exact bytes it yields. A test opens a start line or
// binds a received message, adds headers and body data, and closes the head with EndHead, which
// adds the length line or the chunk size. HeadText then shows the head alone, Text the head and
// body together. Several tests feed the result back into a reader message, so that both sides must
// agree on quoting, ids and lengths. Misuse that the writer asserts on runs in death tests.
struct MsgDeleter {
    void operator()(IInetMsg* msg) const { delete msg; }
};
using MsgPtr = std::unique_ptr<IInetMsg, MsgDeleter>;

// The returned pointer owns the message and deletes it at the end of its scope, also when a failed
// ASSERT leaves the test early.
MsgPtr NewMsg() {
    return MsgPtr(InetMsgCreate(INET_MSG_SPARE_BYTES, INET_MSG_POOL_CHUNK_BYTES));
}

// TotalBytes sizes the string and CopyOut must then fill exactly that many bytes, so a comparison
// through this helper also checks that the two agree.
std::string Text(CInetMsgOut& out) {
    std::string text(out.TotalBytes(), '\0');
    EXPECT_EQ(out.CopyOut(text.data(), static_cast<uint32_t>(text.size())), text.size());
    return text;
}

// Reads the head buffer directly and does not need EndHead first, which lets a test look at a
// header that is still half written.
std::string HeadText(const CInetMsgOut& out) {
    const CChunkedBuffer& head = out.GetHead();
    std::string text(head.GetCount(), '\0');
    head.Read(text.data(), 0, head.GetCount());
    return text;
}

}  // namespace

TEST(InetMsgOut, StartLines) {
    struct Case {
        uint32_t flags;
        const char* expected;
    } requests[] = {
        {0, "P /Auth/LoginSrpStart STS/1.0\r\n"},
        {INET_OUT_HTTP, "POST /Auth/LoginSrpStart HTTP/1.1\r\n"},
    };
    // The service is the second argument but comes first in the path. Without flags the method is
    // the short P; the HTTP flag changes both the method and the protocol.
    for (const Case& c : requests) {
        CInetMsgOut out(c.flags);
        out.StartRequest("LoginSrpStart", "Auth");
        EXPECT_EQ(HeadText(out), c.expected);
        EXPECT_TRUE(out.IsRequest());
    }

    struct Reply {
        uint32_t code;
        const char* line;
    } replies[] = {
        {100, "STS/1.0 100 Informational\r\n"}, {199, "STS/1.0 199 Informational\r\n"},
        {200, "STS/1.0 200 OK\r\n"},            {204, "STS/1.0 204 OK\r\n"},
        {299, "STS/1.0 299 OK\r\n"},            {300, "STS/1.0 300 Redirection\r\n"},
        {302, "STS/1.0 302 Redirection\r\n"},   {399, "STS/1.0 399 Redirection\r\n"},
        {400, "STS/1.0 400 Bad Request\r\n"},   {404, "STS/1.0 404 Bad Request\r\n"},
        {499, "STS/1.0 499 Bad Request\r\n"},   {500, "STS/1.0 500 Server Error\r\n"},
        {503, "STS/1.0 503 Server Error\r\n"},
    };
    // With no reason passed, the text follows from the hundreds of the code: 199 is still
    // Informational, 200 is OK. 204 and 404 show that a code gets no wording of its own.
    for (const Reply& r : replies) {
        CInetMsgOut out;
        out.StartReplyLine(r.code);
        EXPECT_EQ(HeadText(out), r.line);
        EXPECT_FALSE(out.IsRequest());
    }
    // A reason from the caller replaces the default of the class, so 200 reads Fine here and not
    // OK.
    CInetMsgOut http(INET_OUT_HTTP);
    http.StartReplyLine(200, "Fine", nullptr);
    EXPECT_EQ(HeadText(http), "HTTP/1.1 200 Fine\r\n");
}

TEST(InetMsgOut, FormatPath) {
    char path[INET_OUT_PATH_CHARS];
    // The blank is percent-encoded, and a transaction id of 0 adds no fragment.
    InetFormatPath(path, sizeof(path), "Get Name", "Svc", 0, 0, 0, 0);
    EXPECT_STREQ(path, "/Svc/Get%20Name");
    // The numbers are the id, the reply flag, the final flag and the reply sequence. Id 12 as a
    // final reply gives #12R; as an earlier reply with sequence 3 it gives #12r3.
    InetFormatPath(path, sizeof(path), "R", "S", 12, 1, 1, 0);
    EXPECT_STREQ(path, "/S/R#12R");
    InetFormatPath(path, sizeof(path), "R", "S", 12, 1, 0, 3);
    EXPECT_STREQ(path, "/S/R#12r3");
    // Without the reply flag the other two numbers are ignored: 12, 0, 1, 3 gives plain #12.
    InetFormatPath(path, sizeof(path), "R", "S", 12, 0, 1, 3);
    EXPECT_STREQ(path, "/S/R#12");
    // A path that is too long is cut, not refused: the text fills the buffer up to its last place,
    // which the terminating zero takes.
    const std::string longName(300, 'n');
    InetFormatPath(path, sizeof(path), longName.c_str(), "S", 0, 0, 0, 0);
    EXPECT_EQ(StrLen(path), INET_OUT_PATH_CHARS - 1);
}

TEST(InetMsgOut, TransactionHeaderIsRewrittenInPlace) {
    CInetMsgOut out;
    out.StartRequest("Req", "Svc");
    out.SetTxnRequest(5, 30000);
    // A header behind the transaction line means that later changes of its length have to move
    // bytes in the middle of the head.
    out.AddHeaderLine("X-After", "tail");
    out.Append("0123456789", 10);
    out.EndHead();
    EXPECT_EQ(Text(out), "P /Svc/Req STS/1.0\r\ns:5;timeout=30000\r\nX-After:tail\r\nl:10\r\n\r\n0123456789");
    // The value shrinks from 5;timeout=30000 to 12, so the lines behind it must close up without a
    // gap. A timeout of 0 writes no timeout parameter.
    out.SetTxnRequest(12, 0);
    EXPECT_EQ(Text(out), "P /Svc/Req STS/1.0\r\ns:12\r\nX-After:tail\r\nl:10\r\n\r\n0123456789");
    out.SetTxnReply(5, 1, 0);
    EXPECT_EQ(Text(out), "P /Svc/Req STS/1.0\r\ns:5R\r\nX-After:tail\r\nl:10\r\n\r\n0123456789");
    // Two rewrites with no read in between: the second has to find the value where the first left
    // it, and then grow it to 123456;timeout=7.
    out.SetTxnReply(5, 0, 3);
    out.SetTxnRequest(123456, 7);
    EXPECT_EQ(Text(out), "P /Svc/Req STS/1.0\r\ns:123456;timeout=7\r\nX-After:tail\r\nl:10\r\n\r\n0123456789");

    // The rewritten message still parses to the same fields.
    MsgPtr msg = NewMsg();
    ASSERT_EQ(msg->ParseOut(&out), 1) << msg->GetError();
    EXPECT_EQ(msg->GetTxnId(), 123456u);
    EXPECT_EQ(msg->GetTimeout(), 7u);
    EXPECT_EQ(msg->GetBodyLength(), 10u);
}

TEST(InetMsgOut, HeadersAndQuoting) {
    TestSupport::CLogLines log;
    // Gives the newest error line, or an empty string if nothing was logged, so that a missing
    // error fails the comparison instead of reading from an empty vector.
    const auto lastError = [&log] {
        const std::vector<std::u16string> errors = log.Texts(LOG_ERROR);
        return errors.empty() ? std::u16string() : errors.back();
    };
    CInetMsgOut out(INET_OUT_HTTP);
    out.StartRequestLine("GET", "/x", nullptr);
    // BeginHeader writes the name and its separator at once, and the HTTP flag turns the letter l
    // into Content-Length. EndHeader therefore has to take these bytes back when no value
    // followed.
    out.BeginHeader("l", 1);
    EXPECT_EQ(HeadText(out), "GET /x HTTP/1.1\r\nContent-Length: ");
    out.EndHeader();  // no value: no trace
    EXPECT_EQ(HeadText(out), "GET /x HTTP/1.1\r\n");
    // The letter must count as absent again as well: EndHead below still adds its own
    // Content-Length: 0.
    EXPECT_FALSE(out.HasHeader('l'));

    // The values become one comma-separated list. a,b is quoted because of its comma, a"b,c also
    // gets a backslash before the inner quote, and plain goes out bare.
    out.BeginHeader("t", 1);
    out.AddValue("a,b");
    out.AddValue("a\"b,c");
    out.AddValue("plain");
    out.EndHeader();
    out.BeginHeader("Content-Type");
    out.AddValue("text/xml");
    // A semicolon would end the parameter, so utf;8 is quoted. A null value writes the name alone,
    // as ;flag.
    out.AddParam("charset", "utf;8");
    out.AddParam("flag", nullptr);
    out.EndHeader();
    // A blank in the name refuses the whole header. The AddValue and EndHeader that follow must
    // then leave nothing in the head either.
    out.BeginHeader("Bad Name");
    out.AddValue("x");
    out.EndHeader();
    EXPECT_EQ(lastError(), u"InetMsgOut: invalid header text, Bad Name");
    // CR LF inside a value would begin a header line of its own, so the line is dropped whole and
    // logged.
    out.AddHeaderLine("X-Ctl", "a\r\nInjected: 1");
    EXPECT_EQ(lastError(), u"InetMsgOut: invalid header text, a\r\nInjected: 1");
    // Quoting cannot carry a control character. Unlike the two refused headers above, this one
    // stays in the head, with an empty quoted string in place of the value.
    out.BeginHeader("Accept");
    out.AddValue("ok\x01");
    out.EndHeader();
    EXPECT_EQ(lastError(), u"InetMsgOut: unquotable content, ok\x01");
    out.EndHead();

    EXPECT_EQ(Text(out),
              "GET /x HTTP/1.1\r\n"
              "To: \"a,b\",\"a\\\"b,c\",plain\r\n"
              "Content-Type: text/xml;charset=\"utf;8\";flag\r\n"
              "Accept: \"\"\r\n"
              "Content-Length: 0\r\n\r\n");
    // The letter finds a header however it was opened: t by its letter, c through the full name
    // Content-Type.
    EXPECT_TRUE(out.HasHeader('t'));
    EXPECT_TRUE(out.HasHeader('c'));

    // The reader gets back what was written.
    MsgPtr msg = NewMsg();
    ASSERT_EQ(msg->ParseOut(&out), 1) << msg->GetError();
    IInetValue* to = msg->GetFirstValue('t');
    ASSERT_NE(to, nullptr);
    EXPECT_STREQ(to->GetText(), "a,b");
    EXPECT_STREQ(to->GetNext()->GetText(), "a\"b,c");
    EXPECT_STREQ(msg->GetPartText(msg->GetFirstValue('c'), "charset"), "utf;8");
    EXPECT_EQ(msg->FindHeader("X-Ctl"), nullptr);
}

TEST(InetMsgOut, TargetCannotBreakTheRequestLine) {
    CInetMsgOut out(INET_OUT_HTTP);
    // A raw blank would end the target and CR LF the line, so they go out as %20, %0D and %0A. The
    // slash and the colon stay as they are.
    out.StartRequestLine("GET", "/a b\r\nX-Evil: 1", nullptr);
    out.EndHead();
    EXPECT_EQ(HeadText(out), "GET /a%20b%0D%0AX-Evil:%201 HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
}

TEST(InetMsgOut, ContentLengthAndLimits) {
    CInetMsgOut sts;
    sts.StartRequest("R", "S");
    // The body is appended before EndHead, which can then count it and write l:10.
    sts.Append("0123456789", 10);
    sts.EndHead();
    EXPECT_EQ(HeadText(sts), "P /S/R STS/1.0\r\nl:10\r\n\r\n");
    EXPECT_EQ(sts.HeaderBytes(), 24u);
    EXPECT_EQ(sts.TotalBytes(), 34u);

    CInetMsgOut http(INET_OUT_HTTP);
    http.StartRequest("R", "S");
    // A length the caller has written is kept and not repeated by EndHead, provided it equals the
    // body size.
    http.AddHeaderInt('l', 3);
    http.Append("abc", 3);
    http.EndHead();
    EXPECT_EQ(Text(http), "POST /S/R HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc");

    // The near mark starts above nine tenths of the largest size that fits, for head and body
    // separately: 0.9 * 32767 is 29490.3, so 29491 is near and 29490 is not; 0.9 * 65535 is
    // 58981.5, so 58982 is near and 58981 is not. A message that does not fit reports 0.
    struct Case {
        uint32_t head, body;
        int fits, nearLimit;
    } cases[] = {
        {30000, 10, 1, 1},  {29491, 10, 1, 1}, {29490, 10, 1, 0},  {100, 58982, 1, 1},
        {100, 58981, 1, 0}, {32767, 0, 1, 1},  {32768, 0, 0, 0},   {100, 65535, 1, 1},
        {100, 65536, 0, 0},
    };
    for (const Case& c : cases) {
        // Packs both sizes into one number, head first: 100 and 58982 show as 10058982.
        SCOPED_TRACE(c.head * 100000 + c.body);
        CInetMsgOut out;
        out.StartRequest("R", "S");
        // Start line 16 bytes, "X-Pad:" and CR LF 8: the head has c.head bytes.
        const std::string pad(c.head - 24, 'p');
        out.AddHeaderLine("X-Pad", pad.c_str());
        const std::string body(c.body, 'b');
        out.Append(body.data(), c.body);
        // The rows expect 0 or 1, so -1 exposes an output that was left unset.
        int nearLimit = -1;
        // Asked before EndHead, so the head measured here is the start line and X-Pad alone,
        // without a length line or blank line.
        EXPECT_EQ(out.FitsLimits(&nearLimit), c.fits);
        EXPECT_EQ(nearLimit, c.nearLimit);
    }
}

TEST(InetMsgOut, AddingAHeaderAfterTheEndReopensTheHead) {
    CInetMsgOut out;
    out.StartRequest("R", "S");
    out.Append("xy", 2);
    out.EndHead();
    // The blank line is already written; the new header has to go in front of it and not into the
    // body.
    out.AddHeaderLine("X-Late", "1");
    EXPECT_EQ(Text(out), "P /S/R STS/1.0\r\nl:2\r\nX-Late:1\r\n\r\nxy");
    // There is no s line to rewrite yet, so one is added at the end of the re-opened head.
    out.SetTxnRequest(9, 0);
    EXPECT_EQ(Text(out), "P /S/R STS/1.0\r\nl:2\r\nX-Late:1\r\ns:9\r\n\r\nxy");
    out.SetTxnRequest(10, 0);
    EXPECT_EQ(Text(out), "P /S/R STS/1.0\r\nl:2\r\nX-Late:1\r\ns:10\r\n\r\nxy");
    // The end of the head moved with the longer id.
    out.AddHeaderLine("X-After", "2");
    // An end remembered from before the rewrite would lie one byte too early, between the CR and
    // the LF of the s line, and X-After would split them.
    EXPECT_EQ(Text(out), "P /S/R STS/1.0\r\nl:2\r\nX-Late:1\r\ns:10\r\nX-After:2\r\n\r\nxy");
}

TEST(InetMsgOut, WrittenContentLengthIsReadFromItsOwnLine) {
    // The header before it also ends in digits; only the length line counts.
    CInetMsgOut out;
    out.StartRequest("R", "S");
    out.AddHeaderLine("X", "7");
    out.AddHeaderInt('l', 3);
    out.Append("abc", 3);
    out.EndHead();
    EXPECT_EQ(Text(out), "P /S/R STS/1.0\r\nX:7\r\nl:3\r\n\r\nabc");

    // A written length the body does not match, or a second length or
    // transaction header, is a programming error.
    struct Case {
        // A row pairs a misuse with the condition it must trip. The lambdas capture nothing, which
        // is what lets them convert to plain function pointers.
        const char* name;
        void (*write)(CInetMsgOut& out);
        const char* expression;
    } cases[] = {
        {"length differs", [](CInetMsgOut& out) { out.AddHeaderInt('l', 4); out.Append("abc", 3); out.EndHead(); },
         "m_contentLength == count"},
        {"second length", [](CInetMsgOut& out) { out.AddHeaderInt('l', 3); out.AddHeaderInt('l', 3); }, "!m_lenPos"},
        {"second transaction", [](CInetMsgOut& out) { out.SetTxnRequest(5, 0); out.AddHeaderInt('s', 6); },
         "!m_txnValuePos"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The block runs in a child process, so the writer is built inside it. The last argument
        // is matched against what that process prints, so a row has to die at its own check and
        // not just somewhere.
        EXPECT_DEATH(
            {
                CInetMsgOut bad;
                bad.StartRequest("R", "S");
                c.write(bad);
            },
            c.expression);
    }
}

TEST(InetMsgOut, HttpChunks) {
    CInetMsgOut first(INET_OUT_HTTP_CHUNKED);
    first.StartReplyLine(200, nullptr, nullptr);
    // With a start line and data this is the first piece: the size line follows the blank line of
    // the head, and a CR LF closes the data.
    first.Append("hello", 5);
    first.EndHead();
    EXPECT_EQ(Text(first), "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n");
    first.AddHeaderLine("X-Late", "1");  // the first piece may be re-opened
    EXPECT_EQ(Text(first), "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-Late: 1\r\n\r\n5\r\nhello\r\n");

    CInetMsgOut middle(INET_OUT_HTTP_CHUNKED);
    // Chunk sizes are hexadecimal, so 26 bytes give 1a. No start line was written, so the piece
    // has no head at all.
    const std::string data(26, 'm');
    middle.Append(data.data(), 26);
    middle.EndHead();
    EXPECT_EQ(Text(middle), "1a\r\n" + data + "\r\n");

    // Neither a start line nor data makes this the last piece: size 0, then the trailers, then the
    // blank line.
    CInetMsgOut last(INET_OUT_HTTP_CHUNKED);
    last.AddHeaderLine("X-Trailer", "t");
    last.EndHead();
    EXPECT_EQ(Text(last), "0\r\nX-Trailer: t\r\n\r\n");

    // The three pieces form a chunked reply the reader accepts.
    MsgPtr msg = NewMsg();
    const std::string whole = Text(first) + Text(middle) + Text(last);
    int complete = 0;
    uint32_t used = 0;
    // ParseHead looks at the head, and for a chunked reply it reports a length of 0. The chunk
    // data behind the head is not compared here.
    ASSERT_EQ(msg->ParseHead(&complete, &used, whole.data(), static_cast<uint32_t>(whole.size())), 1);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(msg->GetContentLength(), 0);
    EXPECT_STREQ(msg->GetFirstValue("Transfer-Encoding")->GetText(), "chunked");

    // An Sts chunk writes no length and no blank line.
    CInetMsgOut sts(INET_OUT_STS_CHUNK);
    sts.AddHeaderLine("q", "4");
    sts.Append("abc", 3);
    sts.EndHead();
    EXPECT_EQ(Text(sts), "q:4\r\nabc");
}

TEST(InetMsgOut, HttpChunkHeadsReopenOnlyWhereTheyMay) {
    // The last piece takes trailers after its end; the size line stays in front.
    CInetMsgOut last(INET_OUT_HTTP_CHUNKED);
    last.EndHead();
    last.AddHeaderLine("X-Trailer", "t");
    EXPECT_EQ(Text(last), "0\r\nX-Trailer: t\r\n\r\n");

    // A piece with data in the middle has no head to re-open, and no header
    // may precede its size line; one byte of data is enough to count.
    CInetMsgOut middle(INET_OUT_HTTP_CHUNKED);
    middle.Append("m", 1);
    middle.EndHead();
    EXPECT_EQ(Text(middle), "1\r\nm\r\n");
    EXPECT_DEATH(
        {
            CInetMsgOut out(INET_OUT_HTTP_CHUNKED);
            out.Append("m", 1);
            out.EndHead();
            out.AddHeaderLine("X-Late", "1");
        },
        "IsHttpChunkMiddle");
    // The header is accepted at first, since the piece could still be the last one; the data then
    // makes it a middle piece, whose head must be empty. The backslashes are needed because the
    // expected text is a regular expression.
    EXPECT_DEATH(
        {
            CInetMsgOut out(INET_OUT_HTTP_CHUNKED);
            out.AddHeaderLine("X-Early", "1");
            out.Append("m", 1);
            out.EndHead();
        },
        "m_head.GetCount\\(\\) == 0");
}

TEST(InetMsgOut, CopiesOfReceivedMessages) {
    // The full name To and the blanks after the colons are the marker: text passed on unchanged
    // keeps them, while a head written anew for STS has t and no blanks. The body has 16 bytes
    // with its LF.
    const std::string text =
        "P /Svc/Req STS/1.0\r\nTo: a, \"b,c\"\r\ns:7;timeout=100\r\nX-One: 1\r\nl:16\r\n\r\n<r><v>1</v></r>\n";
    // Bound to a message just received: its own text goes out unchanged.
    {
        MsgPtr msg = NewMsg();
        ASSERT_EQ(msg->ParseWhole(text.data(), static_cast<uint32_t>(text.size())), 1);
        CInetMsgOut out(msg.get(), 0);
        EXPECT_TRUE(out.IsRequest());
        EXPECT_EQ(Text(out), text);
        uint32_t pieces = 0;
        out.GetSpans(&pieces);
        EXPECT_EQ(pieces, 2u);  // head gathered in the message, body in place
        // A new transaction id makes the writer re-create the head.
        out.SetTxnRequest(8, 100);
        EXPECT_EQ(Text(out), "P /Svc/Req STS/1.0\r\nt:a,\"b,c\"\r\nX-One:1\r\ns:8;timeout=100\r\nl:16\r\n\r\n"
                             "<r><v>1</v></r>\n");
    }
    // A body that arrived in pieces lies behind the head: one piece.
    {
        MsgPtr msg = NewMsg();
        int complete = 0;
        uint32_t used = 0;
        // The cut lies in the body, four bytes before its end: the head is already parsed and the
        // message has to gather the rest itself.
        const size_t split = text.size() - 4;
        ASSERT_EQ(msg->Parse(&complete, &used, text.data(), static_cast<uint32_t>(split)), 1);
        ASSERT_EQ(msg->Parse(&complete, &used, text.data() + split, 4), 1);
        ASSERT_EQ(complete, 1);
        CInetMsgOut out(msg.get(), 0);
        uint32_t pieces = 0;
        out.GetSpans(&pieces);
        EXPECT_EQ(pieces, 1u);
        EXPECT_EQ(Text(out), text);
    }
    // Into the other family: the head is re-created with full names.
    {
        MsgPtr msg = NewMsg();
        ASSERT_EQ(msg->ParseWhole(text.data(), static_cast<uint32_t>(text.size())), 1);
        // The method P stays as received. The protocol and the header names follow the flag, so s
        // comes out as Subject.
        CInetMsgOut out(msg.get(), INET_OUT_HTTP);
        EXPECT_EQ(Text(out), "P /Svc/Req HTTP/1.1\r\nTo: a,\"b,c\"\r\nX-One: 1\r\nSubject: 7;timeout=100\r\n"
                             "Content-Length: 16\r\n\r\n<r><v>1</v></r>\n");
    }
    // Body only: the caller writes the head.
    {
        MsgPtr msg = NewMsg();
        ASSERT_EQ(msg->ParseWhole(text.data(), static_cast<uint32_t>(text.size())), 1);
        // Neither the start line nor the headers of the message are taken over, so StartReplyLine
        // can begin a new head; EndHead still counts the 16 body bytes.
        CInetMsgOut out(msg.get(), INET_OUT_BODY_ONLY);
        out.StartReplyLine(200);
        out.EndHead();
        EXPECT_EQ(Text(out), "STS/1.0 200 OK\r\nl:16\r\n\r\n<r><v>1</v></r>\n");
    }
    // A message built in code (a reply: it has no method): its XML
    // document becomes the body.
    {
        MsgPtr msg = NewMsg();
        RapidXml::IXElem* root = msg->NewXml("Reply");
        root->AddChildInt("Code", 3);
        msg->SetPath("Get", "Svc");
        msg->AddHeader('t', "x");
        msg->SetTxnId(4);
        CInetMsgOut out(msg.get(), 0);
        // Parsing the bytes back compares fields, so the exact layout of the written XML is not
        // pinned.
        MsgPtr back = NewMsg();
        ASSERT_EQ(back->ParseOut(&out), 1) << back->GetError() << Text(out);
        EXPECT_EQ(back->GetTxnId(), 4u);
        EXPECT_STREQ(back->GetFirstValue('t')->GetText(), "x");
        RapidXml::IXElem* xml = back->GetXml();
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->GetChildInt("Code", -1), 3);
    }
}

TEST(InetMsgOut, StsStatusOutsideHttpRangeIsNotFatal) {
    const std::string text = "STS/1.0 7 Odd\r\n\r\n";
    MsgPtr msg = NewMsg();
    ASSERT_EQ(msg->ParseWhole(text.data(), static_cast<uint32_t>(text.size())), 1);
    // STS takes 7 as a status but HTTP does not. The writer sends 500 with its default reason, and
    // the received reason Odd goes with the code.
    CInetMsgOut out(msg.get(), INET_OUT_HTTP);
    EXPECT_EQ(Text(out), "HTTP/1.1 500 Server Error\r\nContent-Length: 0\r\n\r\n");
}

TEST(InetMsgOut, DiagnosticDump) {
    const std::string text = "STS/1.0 500 Broken\r\nX-One: 1\r\nl:7\r\n\r\nnot xml";
    MsgPtr msg = NewMsg();
    ASSERT_EQ(msg->ParseWhole(text.data(), static_cast<uint32_t>(text.size())), 1);
    TFArray<uint8_t> dump;
    InetMsgToText(&dump, msg.get(), "first");
    // A terminating zero stands behind the text and is not counted, so there must be room beyond
    // Count before that byte may be read.
    ASSERT_GT(dump.Capacity(), dump.Count());
    EXPECT_EQ(dump.Ptr()[dump.Count()], 0);
    // The label comes first on its own line, the header is written anew without its blank, and a
    // CR LF follows the body.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(dump.Ptr()), dump.Count()),
              "first\r\nSTS/1.0 500 Broken\r\nX-One:1\r\nl:7\r\n\r\nnot xml\r\n");
}
