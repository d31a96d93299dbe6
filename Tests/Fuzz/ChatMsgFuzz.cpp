// The chat module's outside data. The first byte picks the reader: 0 the
// game server's chat line messages (0xfc, 0xfd) on an enciphered game
// connection, fed in pieces of the second byte's size; 1 a portal whisper
// record ('>' or '.' by the second byte) as client event 30 carries it;
// 2 a 'chat' preference chunk in a packfile's bytes. Whatever arrives, the
// channels keep at most 100 lines and every stored line is valid coded text.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Common/PropContext.h"
#include "Engine/Event/EventQueue.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Chat/ChatPref.h"
#include "Game/Chat/ChatTestSupport.h"
#include "Game/Net/GamePortalEvent.h"
#include "Game/Pref/PrefContext.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgTestConn.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

namespace {

using MsgTest::Put16;

// Timer hooks that do nothing, so preference changes schedule no work that could outlast a run.
void NoTimer(uint32_t, float) {}
void NoTimerDestroy(uint32_t) {}

// Runs after every reader, whether or not it accepted its input, because a rejected message must
// not leave a bad line behind either.
void CheckLines(ChatClient::CContext* chat) {
    for (uint32_t i = 0; i < chat->GetChannelCount(); ++i) {
        ChatClient::IChannel* channel = chat->GetChannel(i);
        FUZZ_CHECK(channel->GetLineCount() <= ChatClient::CHAT_CHANNEL_LINES);
        for (uint32_t n = 0; n < channel->GetLineCount(); ++n)
            FUZZ_CHECK(TextValidateCoded(channel->GetLine(n).text));
    }
}

// The selector is already stripped, so data[0] is the input's second byte. It gives pieces of 1 to
// 32 bytes.
void FeedGame(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CConn conn(MSG_PROTOCOL_GAME);
    FUZZ_CHECK(conn.mc && MsgConnGetMode(conn.mc) == MSGCONN_MODE_ENCRYPTED);
    FUZZ_CHECK(conn.FeedPieces(data + 1, size - 1, 1 + data[0] % 32));
}

void PostRecord(const uint8_t* data, size_t size) {
    if (!size)
        return;
    // Only the lowest bit counts: an odd byte posts a whisper result, an even one a whisper.
    const uint32_t code = data[0] & 1 ? GC_PORTAL_EVENT_WHISPER_RESULT : GC_PORTAL_EVENT_WHISPER;
    FuzzBytes event(sizeof(EventMessageHead));
    // The head states the true payload size, so the handler meets arbitrary content but never a
    // length that disagrees with the buffer.
    const EventMessageHead head = {code, 0, static_cast<uint32_t>(size - 1)};
    memcpy(event.data(), &head, sizeof(head));
    event.insert(event.end(), data + 1, data + size);
    EventInfo info = {0, EVENT_MESSAGE, static_cast<uint32_t>(event.size()), nullptr, nullptr};
    ChatClient::ChatOnEventMessage(&info, event.data());
}

void LoadChunk(ChatClient::CContext* chat, const uint8_t* data, size_t size) {
    // Bytes that do not open as a packfile give null, and the chat then stays without any loaded
    // preferences.
    NPackFile::CPackFile* packFile =
        PackFileFromMemory(NPackFile::PACKFILE_CREATE_READ_ONLY, static_cast<uint32_t>(size), data);
    if (!packFile)
        return;
    // The filter runs before PrefLoad, so the chunk's versions are dealt with before the chat
    // reads it.
    const PackFilterRow rows[] = {{CHAT_PREF_CHUNK_ID, 1, CHAT_PREF_VERSIONS}};
    packFile->ApplyFilters(1, rows, nullptr);
    chat->PrefLoad(PREF_LOCATION_ACCOUNT, packFile);
    // The file is released before the tabs are checked, so a tab name that still pointed into it
    // would be read after its end.
    packFile->Release();
    // A chat without tabs must not have a selected one.
    FUZZ_CHECK(chat->GetTabCount() >= 1 || !chat->GetSelectedTab());
    for (uint32_t i = 0; i < chat->GetTabCount(); ++i)
        FUZZ_CHECK(TextValidateLiteral(chat->GetTab(i)->GetNameRaw()));
}

// Writes the terminating zero as well, so an empty text still takes one 16-bit unit.
void PutText(FuzzBytes& out, const wchar* text) {
    for (; *text; ++text)
        Put16(out, *text);
    Put16(out, 0);
}

}  // namespace

void FuzzInit() {
    PrefContextSetTimerHooks(NoTimer, NoTimerDestroy);
    ChatRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    MsgTest::CScope scope;
    // The context goes into its slot before anything else, because the chat is looked up through
    // that slot, as on the next line.
    PropContextGet()->slot[PROP_SLOT_CHAT_CLIENT] = ChatContextCreate();
    ChatClient::CContext* chat = ChatClient::ChatContextFromSlot();
    chat->Initialize();
    // Reader 2 loads preferences from its own file; the others load null, the case of no file.
    if (data[0] != 2)
        chat->PrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
    switch (data[0]) {
        case 0:
            FeedGame(data + 1, size - 1);
            break;
        case 1:
            PostRecord(data + 1, size - 1);
            break;
        case 2:
            LoadChunk(chat, data + 1, size - 1);
            break;
        // Selectors above 2 only set the chat up and take it down again.
        default:
            break;
    }
    CheckLines(chat);
    // Shutdown runs while the slot still holds the context; the slot is cleared before the object
    // is destroyed, so it never points to a dead one.
    chat->Shutdown();
    PropContextGet()->slot[PROP_SLOT_CHAT_CLIENT] = nullptr;
    ChatContextDestroy(static_cast<ChatClient::IContext*>(chat));
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const Guid bob = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};
    const wchar* hello = TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Hello")});

    // Reader 0 with a second byte of 7, thus pieces of 8 bytes. The text message comes first and
    // the header second; the next seed sends a header with no text before it.
    FuzzBytes line = {0, 7};
    Put16(line, 0xfc);
    PutText(line, hello);
    Put16(line, 0xfd);
    line.insert(line.end(), {8, 17});
    PutText(line, u"Bob");
    // The Guid is copied as raw memory: 4 + 2 + 2 + 8 bytes make 16 with no padding.
    const auto* id = reinterpret_cast<const uint8_t*>(&bob);
    line.insert(line.end(), id, id + 16);
    seeds->push_back({"line-from-bob", line});

    FuzzBytes bare = {0, 3};
    Put16(bare, 0xfd);
    bare.insert(bare.end(), {13, 2});
    PutText(bare, u"");
    bare.insert(bare.end(), 16, 0);
    seeds->push_back({"header-without-text", bare});

    FuzzBytes incoming = {1, 0};
    const FuzzBytes packed = ChatTest::PackWhisper(bob, u"Bob.1234", u"psst");
    incoming.insert(incoming.end(), packed.begin(), packed.end());
    seeds->push_back({"whisper", incoming});

    // Code 0 passes no error and gives the whisper-sent seed; 3007 passes one and gives
    // whisper-not-online.
    for (uint16_t code : {uint16_t{0}, uint16_t{3007}}) {
        const ClientErrInfo error = {code, 1000, 0, 0};
        TFArray<uint8_t> buffer;
        uint32_t bytes = 0;
        const uint8_t* result = GamePortalEventPackWhisperResult(nullptr, code ? &error : nullptr, id, u"Bob",
                                                                 u"back", &buffer, &bytes);
        FuzzBytes record = {1, 1};
        // If packing fails, the seed is just its two selector bytes.
        if (result)
            record.insert(record.end(), result, result + bytes);
        seeds->push_back({code ? "whisper-not-online" : "whisper-sent", record});
    }

    MsgTest::CScope scope;
    // The hooks are set here too, so building the seeds does not depend on FuzzInit having run.
    PrefContextSetTimerHooks(NoTimer, NoTimerDestroy);
    ChatClient::CContext chat;
    chat.Initialize();
    // Loading null comes first because the edits below need tabs 0 and 1 to exist.
    chat.PrefLoad(PREF_LOCATION_ACCOUNT, nullptr);
    chat.GetTab(0)->SetName(u"Mine");
    chat.GetTab(1)->AddChannelType(CHAT_CHANNEL_CUSTOM);
    chat.SetTextSize(2);
    NPackFile::CPackFile* packFile = PackFileCreate(PackChunkId("acct"));
    chat.PrefSave(PREF_LOCATION_ACCOUNT, packFile);
    TFArray<uint8_t> bytes;
    packFile->Write(&bytes);
    packFile->Release();
    chat.Shutdown();
    // The packfile is already released, but its bytes were written into an array of their own. The
    // selector 2 in front sends them back through LoadChunk.
    FuzzBytes chunk = {2};
    chunk.insert(chunk.end(), bytes.Ptr(), bytes.Ptr() + bytes.Count());
    seeds->push_back({"chat-chunk", chunk});
}
