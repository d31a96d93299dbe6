#include "Services/StsInetSocket/StsInetWire.h"

#include "Core/Platform/Common/Address.h"
#include "Services/StsLib/StsServerConfig.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

std::string Whole(CInetMsgOut& out) {
    if (!(out.GetFlags() & HEADER_END_MARK))
        out.EndHead();
    std::string text(out.TotalBytes(), '\0');
    out.CopyOut(text.data(), static_cast<uint32_t>(text.size()));
    return text;
}

// The parser refers to bodies in the text it was given, so the texts are
// kept for the rest of the program.
std::unique_ptr<IInetMsg> Parse(const std::string& source) {
    static std::deque<std::string> s_texts;
    const std::string& text = s_texts.emplace_back(source);
    std::unique_ptr<IInetMsg> msg(InetMsgCreate(4096, 16384));
    int complete = 0;
    uint32_t used = 0;
    EXPECT_EQ(msg->Parse(&complete, &used, text.data(), static_cast<uint32_t>(text.size())), 1) << msg->GetError();
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(used, text.size());
    return msg;
}

// The value of a header line of a whole message's head ("" when none).
std::string LineValue(const std::string& text, char letter) {
    const std::string key = std::string("\r\n") + letter + ":";
    const size_t at = text.find(key);
    if (at == std::string::npos || at > text.find("\r\n\r\n"))
        return "";
    size_t start = at + key.size();
    while (text[start] == ' ')
        ++start;
    return text.substr(start, text.find("\r\n", start) - start);
}

std::string HeaderValue(IInetMsg* msg, char letter) {
    IInetValue* value = msg->GetFirstValue(letter);
    return value ? std::string(value->GetText(), value->GetLength()) : std::string();
}

TEST(StsInetWireTest, TransactionCodesOfRequestsAndReplies) {
    char code[48];
    StsInetFormatRequestCode(code, sizeof(code), 17, 30000);
    EXPECT_STREQ(code, "17");
    StsInetFormatRequestCode(code, sizeof(code), 17, 5000);
    EXPECT_STREQ(code, "17;timeout=5000");

    for (uint32_t timeout : {30000u, 5000u}) {
        CInetMsgOut out;
        out.StartRequest("Op", "Test");
        StsInetSetRequestCode(&out, 17, timeout);
        const std::string text = Whole(out);
        auto msg = Parse(text);
        EXPECT_EQ(msg->GetTxnId(), 17u);
        EXPECT_EQ(msg->IsReply(), 0);
        EXPECT_EQ(msg->GetTimeout(), timeout == 30000 ? 0u : 5000u);
        EXPECT_EQ(LineValue(text, 's'), timeout == 30000 ? "17" : "17;timeout=5000") << text;
    }

    // Two partial replies and a final one, from a routing replier and from
    // any other.
    struct Case {
        int routing;
        const char* expected[3];
    } cases[] = {
        {1, {"17r1", "17r2", "17R3"}},
        {0, {"17r", "17r", "17R"}},
    };
    for (const Case& c : cases) {
        uint32_t sent = 0;
        for (int i = 0; i < 3; ++i) {
            const int final = i == 2;
            const uint32_t seq = StsInetReplySeq(c.routing, final, sent);
            if (seq)
                ++sent;
            CInetMsgOut out;
            out.StartReplyLine(200, "OK");
            out.SetTxnReply(17, final, seq);
            const std::string text = Whole(out);
            auto msg = Parse(text);
            EXPECT_EQ(LineValue(text, 's'), c.expected[i]) << "routing " << c.routing;
            EXPECT_EQ(msg->IsFinalReply(), final);
            EXPECT_EQ(msg->GetReplySeq(), static_cast<uint32_t>(c.routing ? i + 1 : 0));
        }
    }
    // A single final reply carries no number even from a routing replier.
    EXPECT_EQ(StsInetReplySeq(1, 1, 0), 0u);
}

TEST(StsInetWireTest, LargeBodyTravelsInFragmentsThatJoinInAnyOrder) {
    std::string body(70000, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>('a' + i % 23);
    CInetMsgOut out;
    out.StartRequest("Upload", "Test");
    out.Append(body.data(), static_cast<uint32_t>(body.size()));
    const std::string whole = Whole(out);
    const uint32_t head = out.HeaderBytes();

    TFArray<uint8_t> fragments;
    TFArray<uint32_t> ends;
    StsInetBuildFragments(reinterpret_cast<const uint8_t*>(whole.data()), head, 70000, 33, nullptr, &fragments,
                          &ends);
    ASSERT_EQ(ends.Count(), 15u);
    std::vector<std::string> pieces;
    uint32_t start = 0;
    for (uint32_t i = 0; i < ends.Count(); ++i) {
        pieces.emplace_back(reinterpret_cast<const char*>(fragments.Ptr()) + start, ends[i] - start);
        start = ends[i];
    }
    struct Range {
        size_t index;
        const char* text;
    } ranges[] = {{0, "bytes 0-4947/70000"}, {1, "bytes 4948-9895/70000"}, {14, "bytes 69272-69999/70000"}};
    for (const Range& r : ranges) {
        auto msg = Parse(pieces[r.index]);
        EXPECT_EQ(HeaderValue(msg.get(), 'n'), r.text);
        EXPECT_EQ(HeaderValue(msg.get(), 'q'), "33");
        EXPECT_STREQ(msg->GetService(), "Test");
        EXPECT_STREQ(msg->GetRequest(), "Upload");
    }

    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::mt19937 rng(5);
    std::shuffle(order.begin(), order.end(), rng);
    CStsInetFragmentBody joined;
    for (size_t n = 0; n < order.size(); ++n) {
        auto msg = Parse(pieces[order[n]]);
        uint32_t first = 0, last = 0, total = 0;
        ASSERT_EQ(StsInetReadRange(msg.get(), &first, &last, &total), 1);
        const auto result = joined.Add(first, last, total, msg->GetBody(), msg->GetBodyLength());
        EXPECT_EQ(result, n + 1 == order.size() ? CStsInetFragmentBody::FRAGMENT_COMPLETE
                                                : CStsInetFragmentBody::FRAGMENT_INCOMPLETE);
    }
    ASSERT_EQ(joined.Total(), 70000u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(joined.Data()), joined.Total()), body);

    // A transaction code replaces the group; a routing reply address is added.
    TFArray<uint8_t> routed;
    TFArray<uint32_t> routedEnds;
    CInetMsgOut request;
    request.StartRequest("Upload", "Test");
    request.SetTxnRequest(8, 0);
    request.Append(body.data(), static_cast<uint32_t>(body.size()));
    const std::string requestText = Whole(request);
    StsInetBuildFragments(reinterpret_cast<const uint8_t*>(requestText.data()), request.HeaderBytes(), 70000, 0,
                          "*10.0.0.1 1 2 3 4", &routed, &routedEnds);
    auto firstPiece = Parse(std::string(reinterpret_cast<const char*>(routed.Ptr()), routedEnds[0]));
    EXPECT_EQ(firstPiece->GetTxnId(), 8u);
    EXPECT_EQ(firstPiece->FindHeader('q'), nullptr);
    EXPECT_NE(firstPiece->FindHeader('p'), nullptr);
}

TEST(StsInetWireTest, FragmentBodyRefusesPiecesThatDoNotFit) {
    const std::string data(100, 'x');
    CStsInetFragmentBody body;
    ASSERT_EQ(body.Add(0, 9, 30, data.data(), 10), CStsInetFragmentBody::FRAGMENT_INCOMPLETE);
    ASSERT_EQ(body.Add(20, 29, 30, data.data(), 10), CStsInetFragmentBody::FRAGMENT_INCOMPLETE);
    struct Case {
        const char* what;
        uint32_t first, last, total, bytes;
    } refused[] = {
        {"overlaps the first piece", 5, 14, 30, 10},
        {"overlaps the second piece", 15, 24, 30, 10},
        {"repeats a piece", 0, 9, 30, 10},
        {"another total", 10, 19, 40, 10},
        {"length differs from the range", 10, 19, 30, 9},
        {"past the end", 25, 34, 30, 10},
        {"reversed range", 19, 10, 30, 10},
        {"empty reversed range", 10, 9, 30, 0},
    };
    for (const Case& c : refused)
        EXPECT_EQ(body.Add(c.first, c.last, c.total, data.data(), c.bytes), CStsInetFragmentBody::FRAGMENT_BAD)
            << c.what;
    // The refusals changed nothing: the gap still completes the body.
    EXPECT_EQ(body.Add(10, 19, 30, data.data(), 10), CStsInetFragmentBody::FRAGMENT_COMPLETE);

    CStsInetFragmentBody single;
    EXPECT_EQ(single.Add(0, 0, 1, "z", 1), CStsInetFragmentBody::FRAGMENT_COMPLETE);
    ASSERT_EQ(single.Total(), 1u);
    EXPECT_EQ(single.Data()[0], 'z');

    // A first piece reaching past its total is refused and fixes no total.
    CStsInetFragmentBody fresh;
    EXPECT_EQ(fresh.Add(0, 10, 10, data.data(), 11), CStsInetFragmentBody::FRAGMENT_BAD);
    EXPECT_EQ(fresh.Add(0, 19, 20, data.data(), 20), CStsInetFragmentBody::FRAGMENT_COMPLETE);

    CStsInetFragmentBody huge;
    EXPECT_EQ(huge.Add(0, 9, STS_INET_FRAGMENT_MAX_TOTAL + 1, data.data(), 10), CStsInetFragmentBody::FRAGMENT_BAD);
    EXPECT_EQ(huge.Add(0, 9, STS_INET_FRAGMENT_MAX_TOTAL, data.data(), 10),
              CStsInetFragmentBody::FRAGMENT_INCOMPLETE);
}

TEST(StsInetWireTest, FragmentBodyHoldsOnlyWhatArrived) {
    // A peer naming the largest total and sending little must not make the
    // receiver hold the whole total while the rest is awaited.
    const std::string data(4948, 'y');
    CStsInetFragmentBody body;
    ASSERT_EQ(body.Add(4948, 9895, STS_INET_FRAGMENT_MAX_TOTAL, data.data(), 4948),
              CStsInetFragmentBody::FRAGMENT_INCOMPLETE);
    EXPECT_LT(body.HeldBytes(), 4u * 4948u);
    ASSERT_EQ(body.Add(0, 4947, STS_INET_FRAGMENT_MAX_TOTAL, data.data(), 4948),
              CStsInetFragmentBody::FRAGMENT_INCOMPLETE);
    EXPECT_LT(body.HeldBytes(), 8u * 4948u);
}

StsInetConnInfo ClientRecord() {
    StsInetConnInfo info;
    memset(&info, 0, sizeof(info));
    AddressSetIPv4(0x0A000005, 0, &info.local);
    info.connType = 400;
    info.productType = 7;
    strcpy(info.productName, "Client");
    info.appIndex = 1;
    info.epoch = 555;
    info.processId = 4242;
    return info;
}

TEST(StsInetWireTest, ConnectRecordWritesFieldsInOrderAndReadsBack) {
    StsServerEntry server;
    memset(&server, 0, sizeof(server));
    server.appIndex = 3;
    CInetMsgOut out;
    StsInetBuildConnect(&out, ClientRecord(), server);
    const std::string text = Whole(out);
    EXPECT_EQ(text.rfind("P /Sts/Connect STS/1.0\r\n", 0), 0u) << text;
    const char* order[] = {"<ConnType>400<", "<ConnAppIndex>3<", "<Address>10.0.0.5<", "<ProductType>7<",
                           "<ProductName>Client<", "<AppIndex>1<", "<Epoch>555<", "<Program>104<",
                           "<Build>13373<", "<Process>4242<"};
    size_t at = 0;
    for (const char* field : order) {
        const size_t found = text.find(field, at);
        ASSERT_NE(found, std::string::npos) << field << " in " << text;
        at = found;
    }
    for (const char* absent : {"ConnProductType", "ConnDeployment", "ConnEpoch", "<Deployment>", "NotifyFlags",
                               "VersionFlags"})
        EXPECT_EQ(text.find(absent), std::string::npos) << absent;

    auto msg = Parse(text);
    StsInetConnInfo read;
    memset(&read, 0, sizeof(read));
    ASSERT_EQ(StsInetReadConnect(msg.get(), &read, STS_PROGRAM_ID_BAKED), 1);
    EXPECT_EQ(read.connType, 400u);
    EXPECT_EQ(read.processId, 4242u);
    EXPECT_EQ(read.programId, 104u);
    EXPECT_EQ(read.buildId, 13373u);
    EXPECT_EQ(AddressGetIPv4(&read.identity.address), 0x0A000005u);
    EXPECT_EQ(read.identity.productType, 7u);
    EXPECT_EQ(read.identity.appIndex, 1u);
    EXPECT_EQ(read.identity.epoch, 555u);
    EXPECT_EQ(read.appIndex, 3u);
    EXPECT_STREQ(read.peerProductName, "Client");
}

// Every optional field that is set travels, in its place, and reads back
// where the server keeps it; a given program and build replace the
// program's own.
TEST(StsInetWireTest, ConnectRecordCarriesEverySetFieldAndTheGivenProgram) {
    StsServerEntry server;
    memset(&server, 0, sizeof(server));
    server.productType = 11;
    server.appIndex = 12;
    server.deployment = 13;
    server.epoch = 14;
    StsInetConnInfo info = ClientRecord();
    strcpy(info.productName, "Q");
    AddressSetPort(6112, &info.local);
    info.deployment = 21;
    info.programId = 55;
    info.buildId = 66;
    info.notifyFlags = 0x10;
    info.versionFlags = 0x20;
    CInetMsgOut out;
    StsInetBuildConnect(&out, info, server);
    const std::string text = Whole(out);
    const char* order[] = {"<ConnType>400<",  "<ConnProductType>11<", "<ConnAppIndex>12<", "<ConnDeployment>13<",
                           "<ConnEpoch>14<",  "<Address>10.0.0.5:6112<", "<ProductType>7<", "<ProductName>Q<",
                           "<AppIndex>1<",    "<Deployment>21<",      "<Epoch>555<",       "<Program>55<",
                           "<Build>66<",      "<Process>4242<",       "<NotifyFlags>16<",  "<VersionFlags>32<"};
    size_t at = 0;
    for (const char* field : order) {
        const size_t found = text.find(field, at);
        ASSERT_NE(found, std::string::npos) << field << " in " << text;
        at = found;
    }

    auto msg = Parse(text);
    StsInetConnInfo read;
    memset(&read, 0, sizeof(read));
    ASSERT_EQ(StsInetReadConnect(msg.get(), &read, STS_PROGRAM_ID_BAKED), 1);
    EXPECT_EQ(read.productType, 11u);
    EXPECT_EQ(read.appIndex, 12u);
    EXPECT_EQ(read.deployment, 13u);
    EXPECT_EQ(read.epoch, 14u);
    EXPECT_EQ(AddressGetPort(&read.identity.address), 6112u);
    EXPECT_EQ(read.identity.deployment, 21u);
    EXPECT_EQ(read.programId, 55u);
    EXPECT_EQ(read.buildId, 66u);
    EXPECT_EQ(read.notifyFlags, 0x10u);
    EXPECT_EQ(read.versionFlags, 0x20u);
    EXPECT_STREQ(read.peerProductName, "Q");
}

std::string ConnectBody(const std::string& children) {
    return "<Connect>" + children + "</Connect>\n";
}

TEST(StsInetWireTest, ConnectRecordLackingRequiredFieldsIsRefused) {
    const std::string good = "<ConnType>400</ConnType><Address>10.0.0.5:9</Address><Program>-1</Program>"
                             "<Build>1</Build><Process>9</Process>";
    struct Case {
        const char* what;
        std::string body;
        int accepted;
    } cases[] = {
        {"complete", ConnectBody(good), 1},
        {"no Process", ConnectBody("<ConnType>400</ConnType><Address>10.0.0.5</Address><Program>1</Program>"
                                   "<Build>1</Build>"),
         0},
        {"ConnType 0", ConnectBody("<ConnType>0</ConnType><Address>10.0.0.5</Address><Program>1</Program>"
                                   "<Build>1</Build><Process>9</Process>"),
         0},
        {"no Address", ConnectBody("<ConnType>400</ConnType><Program>1</Program><Build>1</Build>"
                                   "<Process>9</Process>"),
         0},
        {"bad Address", ConnectBody("<ConnType>400</ConnType><Address>nowhere</Address><Program>1</Program>"
                                    "<Build>1</Build><Process>9</Process>"),
         0},
        {"Build 0", ConnectBody("<ConnType>400</ConnType><Address>10.0.0.5</Address><Program>1</Program>"
                                "<Build>0</Build><Process>9</Process>"),
         0},
        {"no Program", ConnectBody("<ConnType>400</ConnType><Address>10.0.0.5</Address><Build>1</Build>"
                                   "<Process>9</Process>"),
         0},
        {"other root", "<Hello>" + good + "</Hello>\n", 0},
        {"not XML", "garbage\n", 0},
    };
    for (const Case& c : cases) {
        const std::string text =
            "P /Sts/Connect STS/1.0\r\nl:" + std::to_string(c.body.size()) + "\r\n\r\n" + c.body;
        auto msg = Parse(text);
        StsInetConnInfo info;
        memset(&info, 0, sizeof(info));
        EXPECT_EQ(StsInetReadConnect(msg.get(), &info, 104), c.accepted) << c.what;
        if (c.accepted) {
            // Port 9 reads as 0; Program -1 is the program's own.
            EXPECT_EQ(AddressGetPort(&info.identity.address), 0u);
            EXPECT_EQ(info.programId, 104u);
        }
    }
}

TEST(StsInetWireTest, ConnectHeaderOfHttpRequests) {
    struct Case {
        const char* header;
        int result;
    } cases[] = {
        {"X-Sts-Connect: 400;address=10.0.0.5:7000;process=3;build=2;product=7;index=4\r\n", 1},
        {"X-Sts-Connect: 400;process=3;build=2\r\n", 0},
        {"X-Sts-Connect: 400;address=10.0.0.5;build=2\r\n", 0},
        {"X-Sts-Connect: 0;address=10.0.0.5;process=3;build=2\r\n", 0},
        {"", -1},
    };
    for (const Case& c : cases) {
        auto msg = Parse(std::string("POST /Svc/Op HTTP/1.1\r\n") + c.header + "Content-Length: 0\r\n\r\n");
        StsInetConnInfo info;
        memset(&info, 0, sizeof(info));
        EXPECT_EQ(StsInetReadConnectHeader(msg.get(), &info, 104), c.result) << c.header;
        if (c.result == 1) {
            EXPECT_EQ(info.connType, 400u);
            EXPECT_EQ(AddressGetPort(&info.identity.address), 7000u);
            EXPECT_EQ(info.identity.productType, 7u);
            EXPECT_EQ(info.identity.appIndex, 4u);
            EXPECT_EQ(info.programId, 104u);
            EXPECT_EQ(info.notifyFlags, STS_INET_NOTIFY_HTTP);
        }
    }
}

TEST(StsInetWireTest, ErrorBodyRoundTripAndUnreadableReplies) {
    struct Case {
        NetErrInfo written;
        uint32_t code, server, module, line;
        const char* text;
    } cases[] = {
        {{10, 3, 9001, 77, "bad thing"}, 10, 3, 9001, 77, "bad thing"},
        {{0, 0, 0, 0, nullptr}, 0, 0xFFFF, 0, 0, nullptr},
        {{0xFFFFFFFFu, 1, 1, 1, nullptr}, 4, 0, 9001, 0, "StsInetSocket: invalid transaction reply"},
    };
    for (const Case& c : cases) {
        CInetMsgOut out;
        out.StartReplyLine(400, "Error");
        StsInetWriteErrorBody(&out, c.written);
        auto msg = Parse(Whole(out));
        NetErrInfo read;
        StsInetReadErrorBody(msg.get(), &read);
        EXPECT_EQ(read.code, c.code);
        EXPECT_EQ(read.server, c.server);
        EXPECT_EQ(read.module, c.module);
        EXPECT_EQ(read.line, c.line);
        if (c.text)
            EXPECT_STREQ(read.text, c.text);
        else
            EXPECT_EQ(read.text, nullptr);
    }
    auto garbage = Parse("STS/1.0 400 Error\r\ns:5R\r\nl:4\r\n\r\nxyz\n");
    NetErrInfo read;
    StsInetReadErrorBody(garbage.get(), &read);
    EXPECT_EQ(read.code, 4u);
    EXPECT_STREQ(read.text, "StsInetSocket: invalid transaction reply");
}

TEST(StsInetWireTest, ReplyAddressText) {
    NetAddress local;
    AddressSetIPv4(0x0A000005, 0, &local);
    char text[STS_INET_REPLY_ADDRESS_CHARS];
    StsInetFormatReplyAddress(text, sizeof(text), local, 7, 1, 0, 99);
    EXPECT_STREQ(text, "*10.0.0.5 7 1 0 99");
    AddressSetPort(6112, &local);
    StsInetFormatReplyAddress(text, sizeof(text), local, 7, 1, 2, 99);
    EXPECT_STREQ(text, "*10.0.0.5:6112 7 1 2 99");
}

// What a shape-checking notify passes on: the messages and the outcome.
class CShapeNotify final : public IStsInetTransNotifyOne {
public:
    explicit CShapeNotify(uint32_t flags) : IStsInetTransNotifyOne(flags) {}
    void OnTransMessage(IInetMsg* msg) override { messages.push_back(std::string(msg->GetBody(), msg->GetBodyLength())); }
    void OnTransComplete(const NetErrInfo& error) override {
        completes.push_back(std::to_string(error.code) + (error.text ? std::string(" ") + error.text : ""));
    }
    std::vector<std::string> messages;
    std::vector<std::string> completes;
};

// The reply-shape check of a requester, by what arrives: no message, a
// final reply alone or numbered, or a partial reply; and by the shapes the
// requester accepts.
TEST(StsInetTransShapeTest, RepliesOfTheWrongShapeAreRefusedAsBadData) {
    enum EReply { NONE, FINAL, FINAL_NUMBERED, PARTIAL };
    struct Case {
        const char* what;
        uint32_t flags;
        uint32_t code;
        uint32_t server;
        EReply reply;
        const char* message;  // passed on, or null
        const char* complete;  // the outcome, or null
    };
    const uint32_t pending = static_cast<uint32_t>(NET_ERR_PENDING);
    const Case cases[] = {
        {"result accepted", STS_TRANS_ACCEPT_RESULT, 0, 5, NONE, nullptr, "0"},
        {"result from a server, not accepted", STS_TRANS_ACCEPT_SINGLE, 0, 5, NONE, nullptr, "4 reply not message"},
        {"result naming no server", STS_TRANS_ACCEPT_SINGLE, 0, 0, NONE, nullptr, "0"},
        {"pending without message", STS_TRANS_ACCEPT_MANY, pending, 0, NONE, nullptr, "4 invalid one/many reply"},
        {"failure", STS_TRANS_ACCEPT_SINGLE, 42, 0, NONE, nullptr, "42"},
        {"single final reply", STS_TRANS_ACCEPT_SINGLE, 0, 0, FINAL, "body", "0"},
        {"single final reply, only many accepted", STS_TRANS_ACCEPT_MANY, 0, 0, FINAL, nullptr,
         "4 reply not pass/fail"},
        {"numbered final reply", STS_TRANS_ACCEPT_MANY, 0, 0, FINAL_NUMBERED, "body", "0"},
        {"numbered final reply, only one accepted", STS_TRANS_ACCEPT_SINGLE, 0, 0, FINAL_NUMBERED, nullptr,
         "4 has many replies"},
        {"final reply with a failed record", STS_TRANS_ACCEPT_SINGLE | STS_TRANS_ACCEPT_MANY, pending, 0, FINAL,
         nullptr, "4 invalid set of replies"},
        {"partial reply", STS_TRANS_ACCEPT_MANY, pending, 0, PARTIAL, "body", nullptr},
        {"partial reply, only one accepted", STS_TRANS_ACCEPT_SINGLE, pending, 0, PARTIAL, nullptr,
         "4 has many replies"},
        {"partial reply with a final record", STS_TRANS_ACCEPT_SINGLE | STS_TRANS_ACCEPT_MANY, 0, 0, PARTIAL,
         nullptr, "4 invalid one/many reply"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<IInetMsg> msg;
        if (c.reply != NONE) {
            CInetMsgOut out;
            out.StartReplyLine(200, "OK");
            out.SetTxnReply(17, c.reply != PARTIAL, c.reply == FINAL ? 0 : 3);
            out.Append("body", 4);
            msg = Parse(Whole(out));
        }
        NetErrInfo record;
        NetErrInfoInit(&record, c.code);
        record.server = c.server;
        CShapeNotify notify(c.flags);
        notify.OnTransReply(record, msg.get());
        EXPECT_EQ(notify.messages, c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.what;
        EXPECT_EQ(notify.completes, c.complete ? std::vector<std::string>{c.complete} : std::vector<std::string>{})
            << c.what;
    }
}

}  // namespace
