#include "Services/Mail/Mail.h"

#include "Core/Platform/Common/Thread.h"
#include "Tests/Peers/SmtpSink/SmtpSink.h"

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

std::string Relay(const Peers::CSmtpSink& sink) {
    return "127.0.0.1:" + std::to_string(sink.GetPort());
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
        Peers::SmtpSinkScript script;
        script.rcptReply = "550 5.1.1 no such user";
        Peers::CSmtpSink sink(script);
        Outcome outcome;
        MailSend(Relay(sink).c_str(), "a@x", "b@x", "", "s", "", "body", "", 0, OnDone, &outcome);
        ASSERT_TRUE(WaitFor(outcome));
        EXPECT_EQ(MAIL_RESULT_NOT_ACCEPTED, outcome.result);
        EXPECT_FALSE(sink.MessageEnded());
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

}  // namespace
