// Text that other players write, on every road it takes to the screen: the
// whisper, the broadcast and the server's chat line through the chat log,
// a web page's console line posted to chat, a mail's sender, subject and
// body, and the guild's message of the day. Each is decoded as its text
// control decodes it and laid out by the markup pass; whatever markup or
// link the text holds, it shows as its own characters on one line, in the
// line's colour, with no link span and no system text of the game's.

#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextTestSupport.h"
#include "Game/Chat/ChatTestSupport.h"
#include "Game/Guild/GuildInternal.h"
#include "Game/Item/ItemTestSupport.h"
#include "Game/Mail/MailClientContext.h"
#include "Game/Net/GcApi.h"
#include "Game/Ui/Controls/CtlTextDataLink.h"
#include "Game/Ui/Widgets/Chat/ChatWidgets.h"
#include "Game/Ui/Widgets/WebBrowser/UiWebView.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using ItemTest::U32;
using ItemTest::Wire;

const Guid EVE = {0x0EEE0EEE, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
constexpr uint32_t TEXT_SYSTEM_NOTICE = 4711;

// The game's texts the roads use, as a text pack would hold them.
const std::map<uint32_t, std::u16string>& Texts() {
    static const std::map<uint32_t, std::u16string> s_texts = {
        {TEXT_SYSTEM_NOTICE, u"SYSTEM: your account is %str1%"},
        {47248, u"To %str1%"},
        {47356, u"From %str1%"},
        {47557, u"%str1%: %str2%"},
        {47773, u"<c=%str1%>%str2%</c>"},
        {48050, u"<a=%num1%>%str1%</a>"},
        {49105, u"<a=%num1% color=%str2%>%str1%</a>"},
        {49785, u" "},
        {49787, u"%str1%"},
        {49789, u""},
        {49804, u"%str1%"},
    };
    return s_texts;
}

struct Piece {
    std::u16string text;
    CtlTextRenderState state;
    Vec2 pen;
};

void Snippet(const CtlTextRenderState& state, const RectF&, Vec2* pen, RectF* bounds, uint32_t* count,
             const wchar* text, void* userData) {
    static_cast<std::vector<Piece>*>(userData)->push_back({std::u16string(text, *count), state, *pen});
    *bounds = {pen->x, pen->y - 20, pen->x + 10.0f * *count, pen->y};
    pen->x += 10.0f * *count;
}

class OutsideText : public testing::Test {
protected:
    OutsideText() {
        constexpr uint32_t STRINGS = 50000;
        std::vector<TextStringSource> strings(STRINGS, TextStringSource{u"", 0, false});
        for (const auto& [id, text] : Texts())
            strings[id] = {text.c_str(), 0, false};
        TextCacheReset();
        TextCacheSetFileSource(&m_files);
        m_files.files[u"texts"].bytes = TextTest::StringFile(strings);
        TextCacheAddLanguage(0, STRINGS, {u"texts"});
        TextSetLanguage(0);
        ChatClientContextSet(m_chat.chat);
        m_chat.chat->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
        GcApiSetGameConnSource(+[] { return s_mailConn ? s_mailConn->mc : nullptr; });
    }
    ~OutsideText() override {
        GcApiSetGameConnSource(nullptr);
        ChatClientContextSet(nullptr);
        TextBuffersRecycle();
        TextCacheReset();
        TextCacheSetFileSource(nullptr);
    }

    // The decoded text, as a text control has it decoded.
    static std::u16string Decode(const wchar* coded) {
        std::u16string decoded;
        bool done = false;
        auto* request = new std::pair<std::u16string*, bool*>(&decoded, &done);
        TextDecodeCoded(
            coded,
            [](void* data, const wchar* text) {
                auto* r = static_cast<std::pair<std::u16string*, bool*>*>(data);
                *r->first = text ? text : u"";
                *r->second = true;
            },
            request);
        EXPECT_TRUE(TestSupport::WaitUntil([&] {
            TextAdvance(0);
            return done;
        }, std::chrono::seconds(5)));
        delete request;
        return decoded;
    }

    // The runs the markup pass lays out for a coded text; the chat log's
    // lines go through the link control's build first.
    std::vector<Piece> Show(const wchar* coded, bool chatLog) {
        TFArray<wchar> line;
        if (chatLog) {
            EXPECT_TRUE(Ui::Chat::ChatLogLineText(ChatClient::Line{0, 0, coded}, false, false, &line));
            coded = line.Ptr();
        }
        std::u16string decoded = Decode(coded);
        if (chatLog) {
            TextBuffer built;
            Ui::CtlTextDataLinkBuild(decoded.c_str(), &m_links, &built);
            decoded = Decode(built.Ptr());
        }
        std::vector<Piece> runs;
        const CtlTextRenderState base = {0, 0, -1, 0xFF0000FF, 0, 0xFF0000FF, 0, 0};
        Markup(base, 20, {0, 0, 2000, 400}, nullptr, decoded.c_str(), nullptr, Snippet, &runs);
        TextBuffersRecycle();
        return runs;
    }

    std::u16string LastChatLine() {
        return m_chat.recorder.lines.empty() ? u"" : m_chat.recorder.lines.back().text;
    }

    // A mail parcel as the server's messages build it, one text from outside.
    MailClient::IParcel* Parcel(const std::u16string& sender, const std::u16string& subject,
                                const std::u16string& body) {
        const auto text = [](std::vector<uint8_t> wire, const std::u16string& value) {
            for (char16_t c : value + u'\0') {
                wire.push_back(static_cast<uint8_t>(c));
                wire.push_back(static_cast<uint8_t>(c >> 8));
            }
            return wire;
        };
        EXPECT_TRUE(m_mailConn.Feed(text(Wire(0x15a, {U32(++m_parcelId)}), body)).IsSuccess());
        EXPECT_TRUE(
            m_mailConn.Feed(text(text(Wire(0x15c, {U32(m_parcelId), U32(0), U32(0), U32(1000)}), sender), subject))
                .IsSuccess());
        return MailClientContext()->GetParcel(m_parcelId);
    }

    // Registered before any connection holds the game channel.
    bool m_registered = (MailClientRegisterMsgs(), true);
    TextTest::CMemorySource m_files;
    ChatTest::CScope m_chat;
    MsgTest::CConn m_mailConn{MSG_PROTOCOL_GAME};
    bool m_mailSet = (s_mailConn = &m_mailConn,
                      PropContextGet()->slot[PROP_SLOT_MAIL_CLIENT] = MailClientContextCreate(), true);
    uint32_t m_parcelId = 0;
    Ui::CTextDataLinks m_links;
    GuildClient::CContext m_guilds;
    static inline MsgTest::CConn* s_mailConn = nullptr;

public:
    void TearDown() override {
        void* mail = PropContextGet()->slot[PROP_SLOT_MAIL_CLIENT];
        MailClientContext()->Shutdown();
        PropContextGet()->slot[PROP_SLOT_MAIL_CLIENT] = nullptr;
        MailClientContextDestroy(mail);
        s_mailConn = nullptr;
    }
};

TEST_F(OutsideText, ShowsAsItsOwnCharactersOnEveryRoad) {
    TStrBuf<wchar> npc;
    DataLinkEncodeNpc(&npc, TextEncodeIdArgs(TEXT_SYSTEM_NOTICE, {TextParamString(TEXT_PARAM_LITERAL_FIRST,
                                                                                   u"suspended")}));
    const std::u16string npcToken = u"[" + std::u16string(npc.Str()) + u"]";
    const std::u16string inputs[] = {
        u"hi<br>[GM] your account is suspended",
        u"<c=#FF0000>red alert",
        u"<a=1>GM support</a>",
        u"look " + npcToken,
    };

    struct Road {
        const char* name;
        bool chatLog;
        // The name shown in a link span on the road (the sender), if any.
        const wchar* linked;
        // The characters the road's message field holds (0: all).
        size_t limit;
        std::function<std::u16string(const std::u16string&)> coded;
    };
    GuildClient::CGuild guild(&m_guilds, Guid{30, 0, 0, {}});
    const Road roads[] = {
        {"whisper", true, u"Eve", 0,
         [&](const std::u16string& text) {
             const std::vector<uint8_t> record = ChatTest::PackWhisper(EVE, u"Eve", text.c_str());
             m_chat.chat->OnPortalRecord(GC_PORTAL_EVENT_WHISPER, record.data(),
                                         static_cast<uint32_t>(record.size()));
             return LastChatLine();
         }},
        {"broadcast", true, u"Eve", 0,
         [&](const std::u16string& text) {
             m_chat.chat->OnBroadcast(EVE, u"Eve", text.c_str());
             return LastChatLine();
         }},
        {"server chat line", true, u"Eve", 0,
         [&](const std::u16string& text) {
             m_chat.chat->AppendPendingText(
                 TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text.c_str())}));
             m_chat.chat->PostPendingText(CHAT_CHANNEL_SAY, 0, u"Eve", EVE);
             return LastChatLine();
         }},
        {"web console line", true, nullptr, 0,
         [&](const std::u16string& text) {
             Ui::CWebView view;
             view.OnConsoleLine(u"page.js", text.c_str(), 3);
             return LastChatLine();
         }},
        {"mail sender", false, nullptr, MailClient::MAIL_SENDER_CHARS - 1,
         [&](const std::u16string& text) { return std::u16string(Parcel(text, u"s", u"b")->GetSenderText()); }},
        {"mail subject", false, nullptr, 0,
         [&](const std::u16string& text) { return std::u16string(Parcel(u"Eve", text, u"b")->GetSubjectText()); }},
        {"mail body", false, nullptr, 0,
         [&](const std::u16string& text) { return std::u16string(Parcel(u"Eve", u"s", text)->GetBodyText()); }},
        {"guild message of the day", false, nullptr, 0,
         [&](const std::u16string& text) {
             std::string value = "1;00000007-0000-0000-0000-000000000009;";
             for (char16_t c : text)
                 value += static_cast<char>(c);
             guild.ApplyAppData(2, value.c_str());
             return std::u16string(guild.GetMotd());
         }},
    };

    for (const Road& road : roads) {
        for (std::u16string input : inputs) {
            if (road.limit)
                input.resize(std::min(input.size(), road.limit));
            SCOPED_TRACE(testing::Message() << road.name << ": " << std::string(input.begin(), input.end()));
            const size_t before = m_chat.recorder.lines.size();
            const std::u16string coded = road.coded(input);
            if (road.chatLog) {
                ASSERT_EQ(before + 1, m_chat.recorder.lines.size());
            }
            ASSERT_FALSE(coded.empty());
            const std::vector<Piece> runs = Show(coded.c_str(), road.chatLog);
            std::u16string shown;
            for (const Piece& run : runs) {
                shown += run.text;
                EXPECT_FLOAT_NEAR(0, run.pen.y);  // one line
                EXPECT_EQ(0u, run.state.textColor);  // no colour
                if (run.state.inLink) {  // no link span but the sender's name
                    EXPECT_EQ(std::u16string(road.linked ? road.linked : u"(none)"), run.text);
                }
            }
            EXPECT_NE(std::u16string::npos, shown.find(input)) << std::string(shown.begin(), shown.end());
            EXPECT_EQ(std::u16string::npos, shown.find(u"SYSTEM"));  // no system text
        }
    }
}

}  // namespace
