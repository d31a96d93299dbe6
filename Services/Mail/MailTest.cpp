#include "Services/Mail/Mail.h"

#include "Core/Platform/Common/Thread.h"
#include "Services/Mail/MailBody.h"
#include "Tests/Peers/SmtpSink/SmtpServer.h"
#include "Tests/Peers/SmtpSink/SmtpSink.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

struct Outcome {
    std::atomic<int> calls{0};
    std::atomic<uint32_t> result{99};
};

void OnDone(uint32_t result, void* userData) {
    Outcome* outcome = static_cast<Outcome*>(userData);
    outcome->result = result;
    ++outcome->calls;
}

bool WaitFor(const Outcome& outcome) {
    for (int i = 0; i < 1000 && !outcome.calls; ++i)
        ThreadSleep(10);
    return outcome.calls == 1;
}

template <class TServer>
std::string Relay(const TServer& server) {
    return "127.0.0.1:" + std::to_string(server.GetPort());
}

// Sends one plain UTF-8 mail and waits for the result.
uint32_t Send(const std::string& relay, const std::string& to, const std::string& body,
              const std::string& boundary = "") {
    Outcome outcome;
    MailSend(relay.c_str(), "client@game.test", to.c_str(), "", "Report", boundary.c_str(), body.c_str(), "",
             MAIL_CHARSET_UTF8, OnDone, &outcome);
    return WaitFor(outcome) ? outcome.result.load() : 99u;
}

// Line ends as a server stores them.
std::string CrLf(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += "\r\n";
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// A line of 3,000 bytes with what quoted-printable must escape or break
// around: '=', blanks at a soft break and at the end, UTF-8, dots.
std::string LongLine() {
    std::string line;
    for (int i = 0; line.size() < 3000; ++i)
        line += i % 7 == 0 ? ".dot = sign \xC3\xA9t\xC3\xA9\t" : "word ";
    return line + "  ";
}

TEST(MailTest, DialogueThroughARelay) {
    Peers::CSmtpSink sink;
    ASSERT_TRUE(sink.IsListening());
    Outcome outcome;
    MailSend(Relay(sink).c_str(), "client@game.test", "a@x, b@x;c@x", "", "Report", "",
             "line one\r\n.\r\nline three\nend", "", MAIL_CHARSET_UTF8, OnDone, &outcome);
    ASSERT_TRUE(WaitFor(outcome));
    EXPECT_EQ(MAIL_RESULT_SENT, outcome.result);
    const std::vector<std::string> commands = {"helo game.test", "mail from:<client@game.test>", "rcpt to:<a@x>",
                                               "rcpt to:<b@x>", "rcpt to:<c@x>", "data", "quit"};
    EXPECT_EQ(commands, sink.GetCommands());
    ASSERT_TRUE(sink.MessageEnded());
    const std::vector<std::string> lines = {"From: client@game.test",
                                            "To: a@x, b@x,c@x",
                                            "Subject: Report",
                                            "Content-Type: text/plain; charset=\"utf-8\"",
                                            "",
                                            "line one",
                                            "..",  // a lone dot line is stuffed, so the mail does not end there
                                            "line three",
                                            "end"};
    EXPECT_EQ(lines, sink.GetMessageLines());
    EXPECT_EQ(0u, MailPendingCount());
}

TEST(MailTest, HeadersCannotBeInjected) {
    Peers::CSmtpSink sink;
    Outcome outcome;
    MailSend(Relay(sink).c_str(), "nodomain", "a@x", "r@x", "Hi\r\nBcc: evil@x", "b0undary", "body", "", 0, OnDone,
             &outcome);
    ASSERT_TRUE(WaitFor(outcome));
    EXPECT_EQ(MAIL_RESULT_SENT, outcome.result);
    EXPECT_EQ("helo nodomain", sink.GetCommands().at(0));
    const std::vector<std::string> lines = sink.GetMessageLines();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ("Reply-to: r@x", lines[0]);
    EXPECT_EQ("Subject: HiBcc: evil@x", lines[3]);
    EXPECT_EQ("MIME-Version: 1.0", lines[4]);
    EXPECT_EQ("Content-Type: multipart/alternative;", lines[5]);
    EXPECT_EQ("     boundary=\"b0undary\"", lines[6]);
}

TEST(MailTest, RefusalsAndFailures) {
    {
        TestSupport::CLogLines log;
        Peers::SmtpSinkScript script;
        script.rcptReply = "550 5.1.1 no such user";
        Peers::CSmtpSink sink(script);
        Outcome outcome;
        MailSend(Relay(sink).c_str(), "a@x", "b@x", "", "s", "", "body", "", 0, OnDone, &outcome);
        ASSERT_TRUE(WaitFor(outcome));
        EXPECT_EQ(MAIL_RESULT_NOT_ACCEPTED, outcome.result);
        EXPECT_FALSE(sink.MessageEnded());
        // A refusal is logged as the step's error, not as a lost connection.
        EXPECT_TRUE(log.Has("Mail: step 4 error '550 5.1.1 no such user', relay: [127.0.0.1"));
        EXPECT_TRUE(log.Has("Mail: unable to mail to " + Relay(sink) + ", subject: s"));
        EXPECT_FALSE(log.Has("unexpected disconnection"));
    }
    {
        TestSupport::CLogLines log;
        Peers::SmtpSinkScript script;
        script.closeAfterMessage = true;
        Peers::CSmtpSink sink(script);
        Outcome outcome;
        MailSend(Relay(sink).c_str(), "a@x", "b@x", "", "s", "", "body", "", 0, OnDone, &outcome);
        ASSERT_TRUE(WaitFor(outcome));
        EXPECT_EQ(MAIL_RESULT_NOT_ACCEPTED, outcome.result);
        EXPECT_TRUE(log.Has("Mail: unexpected disconnection from " + Relay(sink) + ", subject: s"));
    }
    {
        // A multi-line greeting counts as a refusal.
        Peers::SmtpSinkScript script;
        script.greeting = {"220-first", "220 second"};
        Peers::CSmtpSink sink(script);
        Outcome outcome;
        MailSend(Relay(sink).c_str(), "a@x", "b@x", "", "s", "", "body", "", 0, OnDone, &outcome);
        ASSERT_TRUE(WaitFor(outcome));
        EXPECT_EQ(MAIL_RESULT_NOT_ACCEPTED, outcome.result);
    }
    {
        Outcome outcome;
        MailSend("no-such-host.invalid", "a@x", "b@x", "", "s", "", "body", "", 0, OnDone, &outcome);
        ASSERT_TRUE(WaitFor(outcome));
        EXPECT_EQ(MAIL_RESULT_NOT_RESOLVED, outcome.result);
    }
    {
        // Credentials are never sent in clear.
        Peers::SmtpSinkScript script;
        script.timeoutMs = 300;
        Peers::CSmtpSink sink(script);
        Outcome outcome;
        MailSend(Relay(sink).c_str(), "a@x", "b@x", "", "s", "", "body", "AGEAcGFzcw==", 0, OnDone, &outcome);
        ASSERT_TRUE(WaitFor(outcome));
        EXPECT_EQ(MAIL_RESULT_NOT_ACCEPTED, outcome.result);
        EXPECT_FALSE(sink.WaitConnected(100));
    }
    EXPECT_EQ(0u, MailPendingCount());
}

TEST(MailTest, LongLinesGoQuotedPrintable) {
    const std::string body = "first line\r\n" + LongLine() + "\n" + std::string(998, 'x') + "\r\nlast";
    // A real server refuses a line over 998 bytes: the reader there must
    // get the text back as it was.
    Peers::CSmtpServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    EXPECT_EQ(MAIL_RESULT_SENT, Send(Relay(server), "a@x.test", body)) << server.Log();
    ASSERT_TRUE(server.WaitMessages(1, 5000));
    const Peers::SmtpServerMessage stored = server.GetMessage(0);
    EXPECT_TRUE(stored.body == CrLf(body) + "\r\n") << stored.body;
    EXPECT_NE(stored.content.find("\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
                                  "Content-Transfer-Encoding: quoted-printable\r\n\r\n"),
              std::string::npos)
        << stored.content;

    // On the wire no line passes the quoted-printable limit.
    Peers::CSmtpSink sink;
    EXPECT_EQ(MAIL_RESULT_SENT, Send(Relay(sink), "a@x.test", body));
    EXPECT_GT(sink.GetMessageLines().size(), 40u);
    EXPECT_LE(sink.GetLongestBodyLine(), MAIL_QP_LINE_CHARS);

    // 998 bytes is within the limit: such a body goes as it is.
    EXPECT_EQ(MAIL_RESULT_SENT, Send(Relay(server), "a@x.test", std::string(998, 'y')));
    ASSERT_TRUE(server.WaitMessages(2, 5000));
    EXPECT_EQ(server.GetMessage(1).content.find("quoted-printable"), std::string::npos);
    EXPECT_EQ(server.GetMessage(1).body, std::string(998, 'y') + "\r\n");
}

TEST(MailTest, MultipartWithALongLineIsNotSent) {
    TestSupport::CLogLines log;
    Peers::SmtpSinkScript script;
    script.timeoutMs = 300;
    Peers::CSmtpSink sink(script);
    const std::string body = "--b0\r\nContent-Type: text/plain\r\n\r\n" + LongLine() + "\r\n--b0--\r\n";
    EXPECT_EQ(MAIL_RESULT_NOT_ACCEPTED, Send(Relay(sink), "a@x.test", body, "b0"));
    EXPECT_FALSE(sink.WaitConnected(100));
    EXPECT_TRUE(log.Has("Mail: a multipart body has a line of more than 998 characters"));
    EXPECT_EQ(0u, MailPendingCount());
}

TEST(MailTest, TheMailEndsWithoutAnExtraLine) {
    Peers::CSmtpServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    const std::string bodies[] = {"text\r\n", "text", "text\n", "", "two\r\n\r\n"};
    size_t index = 0;
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        ASSERT_EQ(MAIL_RESULT_SENT, Send(Relay(server), "a@x.test", body));
        ASSERT_TRUE(server.WaitMessages(++index, 5000));
        const std::string stored = server.GetMessage(index - 1).content;
        const std::string expected = "\r\n\r\n" + CrLf(body) + (body.empty() || body.back() == '\n' ? "" : "\r\n");
        EXPECT_TRUE(stored.ends_with(expected)) << stored;
        EXPECT_FALSE(stored.ends_with("\r\n" + expected));
    }
}

TEST(MailTest, RecipientsLoseTheBlanksAroundThem) {
    const std::string to = " a@x.test , b@x.test\t;; c@x.test ,";
    const std::vector<std::string> expected = {"a@x.test", "b@x.test", "c@x.test"};
    Peers::CSmtpServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    ASSERT_EQ(MAIL_RESULT_SENT, Send(Relay(server), to, "body"));
    ASSERT_TRUE(server.WaitMessages(1, 5000));
    EXPECT_EQ(expected, server.GetMessage(0).recipients);

    Peers::CSmtpSink sink;
    ASSERT_EQ(MAIL_RESULT_SENT, Send(Relay(sink), to, "body"));
    const std::vector<std::string> commands = sink.GetCommands();
    ASSERT_EQ(commands.size(), 7u);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ("rcpt to:<" + expected[i] + ">", commands[2 + i]);

    // A list with nobody in it is not sent.
    Peers::SmtpSinkScript script;
    script.timeoutMs = 300;
    Peers::CSmtpSink idle(script);
    EXPECT_EQ(MAIL_RESULT_NOT_ACCEPTED, Send(Relay(idle), " , ;", "body"));
    EXPECT_FALSE(idle.WaitConnected(100));
}

}  // namespace
