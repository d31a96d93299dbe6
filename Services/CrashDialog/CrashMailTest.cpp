/*
 * Runs the crash mailer against SMTP peers on the loopback address and compares its exit code with
 * the commands, header lines and body that the peer recorded. The mail settings are shared between
 * tests: SetUp gives a reply address and a time-out, a test then calls Configure with its peer's
 * port, and TearDown empties them again. Configure has to come before Mail, which takes endpoint 0
 * as it is at that moment. Peers are waited for before their records are read, because the
 * mailer's end and the peer's end are separate events.
 */
#include "Services/CrashDialog/CrashMail.h"

#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Services/Mail/MailBody.h"
#include "Tests/Peers/SmtpSink/SmtpServer.h"
#include "Tests/Peers/SmtpSink/SmtpSink.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Error::Linux::CErrorReport;
using Peers::CSmtpSink;
using Peers::SmtpSinkScript;

namespace {

// The spacing is uneven on purpose: the To header repeats this text as it stands, while each rcpt
// command carries a trimmed address.
const char* const RECIPIENTS = "a@x.test; b@x.test;c@x.test";

// A report as the error path makes it, for an assertion in Widget.cpp.
class CReport {
public:
    explicit CReport(const char* file = "/src/Game/Ui/Widget.cpp", const char* extra = nullptr) {
        m_info.m_type = ERROR_TYPE_ASSERTION;
        m_info.m_text = "count < limit";
        m_info.m_file = file;
        m_info.m_line = 42;
        m_report = ErrorReportCreate(&m_info, nullptr, nullptr);
        // The text is an argument of "%s", so a percent sign in it is not read as a conversion.
        if (m_report && extra)
            m_report->ErrorReportPrintf("%s", extra);
    }
    ~CReport() { ErrorReportFree(m_report); }
    IErrorReportInfo* Info() { return &m_info; }
    CErrorReport* Report() { return m_report; }

private:
    // ErrorReportCreate gets this member's address, so it lives as long as the report; the
    // destructor frees the report before this member goes.
    Platform::CErrorReportInfo m_info;
    CErrorReport* m_report = nullptr;
};

class CrashMailTest : public testing::Test {
protected:
    // The reply address shows up in the body only when a mail is sent with includeReply. Ten
    // seconds in place of the default minute bounds a dialogue that hangs.
    void SetUp() override {
        ErrorSetReportReplyAddress(u"player@home.test");
        ErrorSetReportMailTimeout(10000);
    }
    // Empty strings, not null, since null would leave a setting unchanged. The test that expects
    // no endpoint relies on this when another test of the fixture ran before it.
    void TearDown() override {
        ErrorSetReportMail("", "localhost", "", "");
        ErrorSetReportMailTimeout(ERROR_MAIL_TIMEOUT_MS);
        ErrorSetReportReplyAddress(u"");
    }

    // Sets all four settings at once, so a test that wants other recipients changes them after
    // this call.
    static void Configure(const std::string& endpoint) {
        ErrorSetReportMail(endpoint.c_str(), "client.test", "crash@client.test", RECIPIENTS);
    }
    static std::string Loopback(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

    // Mails the report and waits for the thread's exit code (2: still running).
    static uint32_t Mail(CReport& report, const char* notes, bool includeReply = true, uint32_t waitMs = 10000) {
        ErrorMailThread* thread =
            ErrorReportMail(ErrorGetMailEndpoint(0), report.Info(), report.Report(), notes, false, includeReply);
        // 3 stands for a thread that never started, distinct from 0 delivered, 1 failed and 2
        // still running.
        if (!thread)
            return 3;
        uint32_t exitCode = 2;
        const auto start = std::chrono::steady_clock::now();
        // The thread is asked before the clock, so even a wait of 0 ms asks once.
        while (!ErrorMailThreadDone(thread, &exitCode) &&
               std::chrono::steady_clock::now() - start < std::chrono::milliseconds(waitMs))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // Needed for an ended thread too, as this call is what lets go of it; the pointer must not
        // be used afterwards.
        ErrorMailThreadKill(thread);
        return exitCode;
    }

    // The subject names the file without its directories, so this fits only reports made with the
    // default file. The tail is " (notes)" when the mail has notes and empty otherwise.
    static std::string Subject(CReport& report, const char* tail) {
        return "Subject: Error:Assertion " + std::string(report.Report()->GetAppName()) + ":" +
               std::to_string(report.Report()->GetBuild()) + " (Widget.cpp:42)" + tail;
    }

    // The commands in the order a complete dialogue sends them. Dialogue(1) gives five: helo, mail
    // from, one rcpt, data and quit. The count may be at most 3, the size of the list below.
    static std::vector<std::string> Dialogue(uint32_t recipients = 3) {
        std::vector<std::string> lines = {"helo client.test", "mail from:<crash@client.test>"};
        const char* all[] = {"rcpt to:<a@x.test>", "rcpt to:<b@x.test>", "rcpt to:<c@x.test>"};
        for (uint32_t i = 0; i < recipients; ++i)
            lines.push_back(all[i]);
        lines.push_back("data");
        lines.push_back("quit");
        return lines;
    }
};

// Compares whole lines, so a search for "." does not match "..".
size_t Find(const std::vector<std::string>& lines, const std::string& line) {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] == line)
            return i;
    }
    return std::string::npos;
}

}  // namespace

TEST_F(CrashMailTest, EndpointTextGivesHostAndPort) {
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        uint32_t port;
    };
    // The port's prefix picks its base: 0x17E0 is 6112 and 010 is octal 8. "h:" fails instead of
    // falling back to 25, which applies only without a colon; 65536 is one past the largest port.
    const Case cases[] = {
        {"mail.example.test:6112", true, "mail.example.test", 6112},
        {"mail.example.test", true, "mail.example.test", 25},
        {"10.0.0.1:0x17E0", true, "10.0.0.1", 6112},
        {"h:010", true, "h", 8},
        {":25", false, "", 0},
        {"", false, "", 0},
        {"h:", false, "", 0},
        {"h:0", false, "", 0},
        {"h:65536", false, "", 0},
        {"h:25x", false, "", 0},
    };
    for (const Case& c : cases) {
        // The filler makes a parse that reports success without writing the host fail the
        // comparison. After a failed parse neither output is looked at.
        char host[ERROR_MAIL_HOST_CHARS] = "unset";
        uint32_t port = 0;
        EXPECT_EQ(c.ok, ErrorMailParseEndpoint(c.text, host, arrsize(host), &port)) << c.text;
        if (c.ok) {
            EXPECT_STREQ(c.host, host) << c.text;
            EXPECT_EQ(c.port, port) << c.text;
        }
    }
    // No endpoint until one is set.
    EXPECT_EQ(0u, ErrorGetMailEndpointCount());
    EXPECT_EQ(nullptr, ErrorGetMailEndpoint(0));
    Configure("h:1");
    EXPECT_EQ(1u, ErrorGetMailEndpointCount());
    EXPECT_STREQ("h:1", ErrorGetMailEndpoint(0)->address);
}

TEST_F(CrashMailTest, DeliversTheReportToEveryRecipient) {
    SmtpSinkScript script;
    // A hyphen after the code announces another line of the same reply; only "220 " with a space
    // ends it. A client that took each line for a reply would get out of step.
    script.greeting = {"220-sink.test first line", "220-sink.test second line", "220 sink.test ready"};
    CSmtpSink sink(script);
    ASSERT_TRUE(sink.IsListening());
    Configure(Loopback(sink.GetPort()));
    CReport report;
    ASSERT_NE(nullptr, report.Report());
    EXPECT_EQ(0u, Mail(report, "It broke\r\nwhen I jumped"));
    ASSERT_TRUE(sink.WaitDone(5000));
    // A port other than 25 starts with the one-byte preamble.
    EXPECT_EQ(8, sink.GetLeadByte());
    EXPECT_EQ(Dialogue(), sink.GetCommands());
    EXPECT_TRUE(sink.MessageEnded());
    const std::vector<std::string> lines = sink.GetMessageLines();
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ("From: crash@client.test", lines[0]);
    EXPECT_EQ(std::string("To: ") + RECIPIENTS, lines[1]);
    EXPECT_EQ(Subject(report, " (notes)"), lines[2]);
    EXPECT_EQ("Content-Type: text/plain; charset=\"utf-8\"", lines[3]);
    EXPECT_EQ("", lines[4]);
    const std::string message = sink.GetMessage();
    // Reads 40 bytes from the report's text, which must be at least that long.
    EXPECT_NE(message.find(std::string(report.Report()->GetText(), 40)), std::string::npos);
    EXPECT_NE(message.find("\r\n*--> Email from <--*\r\nplayer@home.test\r\n\r\nUser notes:\r\nIt broke\r\nwhen I "
                           "jumped"),
              std::string::npos)
        << message;
}

TEST_F(CrashMailTest, WithoutNotesOrReplyAddress) {
    CSmtpSink sink;
    ASSERT_TRUE(sink.IsListening());
    Configure(Loopback(sink.GetPort()));
    // Null keeps the endpoint, domain and sender from Configure. Blank pieces between the
    // semicolons are dropped, so a single rcpt command is expected.
    ErrorSetReportMail(nullptr, nullptr, nullptr, " a@x.test ;; ");
    CReport report;
    // On the calling thread: nothing is returned, the mail still goes.
    EXPECT_EQ(nullptr, ErrorReportMail(ErrorGetMailEndpoint(0), report.Info(), report.Report(), "", true, false));
    ASSERT_TRUE(sink.WaitDone(5000));
    EXPECT_EQ(Dialogue(1), sink.GetCommands());
    const std::vector<std::string> lines = sink.GetMessageLines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Subject(report, ""), lines[2]);
    const std::string message = sink.GetMessage();
    EXPECT_EQ(message.find("User notes:"), std::string::npos);
    // The fixed sender appears although SetUp gave a reply address, because includeReply is false.
    // Matching the very end also shows that no notes block follows.
    EXPECT_TRUE(message.ends_with("\r\n*--> Email from <--*\r\ncrash@client.test\r\n")) << message;
}

TEST_F(CrashMailTest, ServerClosingAfterTheMessageStillDelivered) {
    SmtpSinkScript script;
    script.closeAfterMessage = true;
    CSmtpSink sink(script);
    Configure(Loopback(sink.GetPort()));
    CReport report;
    // The result is 0 although no quit reaches the server, so delivery is decided by the message
    // and not by the closing command.
    EXPECT_EQ(0u, Mail(report, "notes"));
    EXPECT_TRUE(sink.MessageEnded());
    std::vector<std::string> expected = Dialogue();
    expected.pop_back();  // no quit
    EXPECT_EQ(expected, sink.GetCommands());

    // A reply that is none, then the close: the server did not take it.
    SmtpSinkScript garbled;
    // The digit 2 is present but not at the start of a three-digit code, so finding it somewhere
    // in the line must not count as acceptance.
    garbled.messageReply = " 2no queued";
    garbled.timeoutMs = 500;
    CSmtpSink garbledSink(garbled);
    Configure(Loopback(garbledSink.GetPort()));
    CReport again;
    EXPECT_EQ(1u, Mail(again, "notes"));
    // The whole message arrived, so the failure above comes from the reply and not from text that
    // was cut off.
    EXPECT_TRUE(garbledSink.MessageEnded());
}

TEST_F(CrashMailTest, RefusalsFail) {
    struct Case {
        std::vector<std::string> greeting;
        std::string messageReply;
        bool dialogue;
    };
    const Case cases[] = {
        {{"554 5.3.2 no service here"}, "250 ok", false},
        {{"220 ready"}, "554 5.7.1 message rejected", true},
    };
    for (const Case& c : cases) {
        SmtpSinkScript script;
        script.greeting = c.greeting;
        script.messageReply = c.messageReply;
        CSmtpSink sink(script);
        Configure(Loopback(sink.GetPort()));
        CReport report;
        // The limit of 5 seconds is half the time-out from SetUp, so a client that sat the
        // time-out out would miss it.
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(1u, Mail(report, ""));
        // A refusal ends the dialogue at once, without waiting for the time-out.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        sink.WaitDone(5000);
        // A refused greeting must stop the client before helo, so no command is recorded; a
        // refused message comes after the commands.
        EXPECT_EQ(c.dialogue, !sink.GetCommands().empty());
        EXPECT_EQ(std::string::npos, Find(sink.GetCommands(), "quit"));
    }
}

TEST_F(CrashMailTest, NotesAndReportCannotEndTheMessageEarly) {
    CSmtpSink sink;
    Configure(Loopback(sink.GetPort()));
    // A file name with a line break, a report with lines of dots, and notes
    // that try to end the message and start commands of their own.
    CReport report("/src/Evil\r\nBcc: spy@x.test\r\n.cpp", "\r\n.\r\n.hidden\r\n..two\r\n");
    // Holds a lone dot between CRLF breaks and another between bare LF breaks, since either could
    // become the end mark once line ends are normalised.
    const char* notes = "first\r\n.\r\nrcpt to:<spy@x.test>\r\nquit\n.\nlast";
    EXPECT_EQ(0u, Mail(report, notes));
    ASSERT_TRUE(sink.WaitDone(5000));
    // Still three recipients and one quit: the command lines inside the notes stayed text.
    EXPECT_EQ(Dialogue(), sink.GetCommands());
    const std::vector<std::string> lines = sink.GetMessageLines();
    // SMTP doubles a dot that starts a line, so "." travels as "..", ".hidden" as "..hidden" and
    // "..two" as "...two". A bare "." on the wire would end the message.
    EXPECT_NE(std::string::npos, Find(lines, ".."));
    EXPECT_NE(std::string::npos, Find(lines, "..hidden"));
    EXPECT_NE(std::string::npos, Find(lines, "...two"));
    EXPECT_EQ(std::string::npos, Find(lines, "."));
    // The header lines end at the first empty line; none was smuggled in.
    const size_t headerEnd = Find(lines, "");
    ASSERT_NE(std::string::npos, headerEnd);
    // From, To, Subject and Content-Type take indexes 0 to 3. A line break kept from the file name
    // would push the empty line further down.
    EXPECT_EQ(4u, headerEnd);
    EXPECT_NE(lines[2].find("EvilBcc: spy@x.test.cpp:42"), std::string::npos) << lines[2];
    // What the server stores is the text as written, with CRLF line ends.
    const std::string message = sink.GetMessage();
    EXPECT_NE(message.find("\r\n.\r\n.hidden\r\n..two\r\n"), std::string::npos);
    EXPECT_TRUE(message.ends_with("User notes:\r\nfirst\r\n.\r\nrcpt to:<spy@x.test>\r\nquit\r\n.\r\nlast"))
        << message;
}

TEST_F(CrashMailTest, PortTwentyFiveHasNoPreamble) {
    SmtpSinkScript script;
    script.port = 25;
    CSmtpSink sink(script);
    // Linux usually reserves ports below 1024 for privileged processes, so a failure to listen
    // skips the test.
    if (!sink.IsListening())
        GTEST_SKIP() << "port 25 is not free here";
    Configure("127.0.0.1");
    CReport report;
    EXPECT_EQ(0u, Mail(report, ""));
    ASSERT_TRUE(sink.WaitDone(5000));
    // -1 means that no byte came before helo; other ports get the value 8 there.
    EXPECT_EQ(-1, sink.GetLeadByte());
    EXPECT_EQ(Dialogue(), sink.GetCommands());
}

TEST_F(CrashMailTest, UnreachableOrSilentServersFail) {
    // Nothing listens: the connection is refused.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so bind picks a free one and getsockname reads it back. The socket
    // never listens, and closing it leaves a port number that refuses connections.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(0, bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    ASSERT_EQ(0, getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length));
    close(probe);
    Configure(Loopback(ntohs(address.sin_port)));
    CReport report;
    EXPECT_EQ(1u, Mail(report, ""));

    // A server that never greets: the thread gives up at the time-out.
    SmtpSinkScript script;
    script.silent = true;
    script.timeoutMs = 3000;
    CSmtpSink sink(script);
    Configure(Loopback(sink.GetPort()));
    // The three limits are ordered: 300 ms for the client, 3 s for the sink, 5 s for the wait in
    // Mail. A result of 1 in under 3 seconds can then only come from the client's own time-out.
    ErrorSetReportMailTimeout(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(1u, Mail(report, "", true, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

TEST_F(CrashMailTest, KillEndsTheConnection) {
    SmtpSinkScript script;
    script.silent = true;
    script.timeoutMs = 8000;
    CSmtpSink sink(script);
    Configure(Loopback(sink.GetPort()));
    ErrorSetReportMailTimeout(30000);
    CReport report;
    ErrorMailThread* thread = ErrorReportMail(ErrorGetMailEndpoint(0), report.Info(), report.Report(), "", false, true);
    ASSERT_NE(nullptr, thread);
    // Without this wait the kill could come before there is a connection to shut down.
    ASSERT_TRUE(sink.WaitConnected(5000));
    // The exit code pointer may be null. The thread cannot have ended, as it still waits for a
    // greeting.
    EXPECT_EQ(0, ErrorMailThreadDone(thread, nullptr));
    ErrorMailThreadKill(thread);
    // The sink sees the client go well before either time-out.
    EXPECT_TRUE(sink.WaitDone(2000));
}

TEST_F(CrashMailTest, LongLinesReachARealServer) {
    // A report line of 5,000 bytes (a long call stack, a dump) and notes
    // with a long line of their own: a real server refuses any line over
    // 998 bytes, so the body goes quoted-printable and reads back unchanged.
    std::string longLine;
    // Every fifth piece is 5 bytes and the others 13, so the loop stops at 5,003 bytes. The line
    // starts with a dot, holds '=' and two-byte characters and ends in a space, all of which the
    // encoding has to bring back unchanged.
    for (int i = 0; longLine.size() < 5000; ++i)
        longLine += i % 5 ? "frame=0x7f00 " : ". \xC3\xA9 ";
    const std::string notes = "It broke " + std::string(1200, 'n') + "\r\nwhen I jumped";
    CReport report("/src/Game/Ui/Widget.cpp", ("\r\n" + longLine + "\r\n").c_str());
    Peers::CSmtpServer server;
    ASSERT_TRUE(server.Start()) << server.Log();
    Configure(Loopback(server.GetPort()));
    EXPECT_EQ(0u, Mail(report, notes.c_str())) << server.Log();
    ASSERT_TRUE(server.WaitMessages(1, 5000)) << server.Log();
    const Peers::SmtpServerMessage stored = server.GetMessage(0);
    EXPECT_EQ(std::vector<std::string>({"a@x.test", "b@x.test", "c@x.test"}), stored.recipients);
    // These two extra headers belong to the encoded form; a plain mail has its empty line straight
    // after Content-Type.
    EXPECT_NE(stored.content.find("\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=\"utf-8\"\r\n"
                                  "Content-Transfer-Encoding: quoted-printable\r\n\r\n"),
              std::string::npos);
    // The content is checked in its encoded form, the body after decoding.
    EXPECT_NE(stored.body.find("\r\n" + longLine + "\r\n"), std::string::npos) << stored.body;
    EXPECT_TRUE(stored.body.ends_with("\r\n*--> Email from <--*\r\nplayer@home.test\r\n\r\nUser notes:\r\n" +
                                      notes + "\r\n"))
        << stored.body;

    // On the wire every line is short.
    CSmtpSink sink;
    Configure(Loopback(sink.GetPort()));
    EXPECT_EQ(0u, Mail(report, notes.c_str()));
    ASSERT_TRUE(sink.WaitDone(5000));
    // The line count shows that the text was really split, so the length check below does not pass
    // on an almost empty message.
    EXPECT_GT(sink.GetMessageLines().size(), 40u);
    EXPECT_LE(sink.GetLongestBodyLine(), MAIL_QP_LINE_CHARS);

    // A report without such a line goes as it is.
    CReport plain;
    Configure(Loopback(server.GetPort()));
    EXPECT_EQ(0u, Mail(plain, "short notes"));
    // The server still holds the first mail, so the wait is for two and the new one has index 1.
    ASSERT_TRUE(server.WaitMessages(2, 5000));
    const Peers::SmtpServerMessage second = server.GetMessage(1);
    EXPECT_EQ(second.content.find("quoted-printable"), std::string::npos);
    EXPECT_TRUE(second.content.ends_with("\r\n\r\nUser notes:\r\nshort notes\r\n")) << second.content;
}
