/*
 * Sets up a live chat context for the length of one test and gives the test ways to feed it and
 * watch it. CScope wires the context to a test connection, a recording audio context and a
 * CRecorder, and its destructor takes all of that down again. PackRecord and PackWhisper build the
 * bytes of portal events, SaveChunk and LoadChunk carry settings through packfile bytes, and
 * CFakeChannel plays the portal's side of a channel. The connection pointer and the module slot
 * are shared state, so scopes must not overlap.
 */
#pragma once
// Test support of the chat module: a thread module table with the chat
// context of slot 14 initialised, the game connection replaced by a
// socketless one, UI sounds and observer calls recorded, and the 'chat'
// chunk written to and read from packfile bytes.

#include "Core/Common/PropContext.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Chat/ChatPref.h"
#include "Game/Chat/CtCliInt.h"
#include "Game/Net/GamePortalEvent.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Pref/PrefContext.h"
#include "Services/Msg/MsgTestConn.h"
#include "Services/Packfile/PackFile.h"

#include <string>
#include <vector>

namespace ChatTest {

// Maps null to an empty string, so a comparison cannot tell a null text from an empty one.
inline std::u16string Str(const wchar* text) {
    return text ? std::u16string(text) : std::u16string();
}

class CRecordingAudio final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// Keeps each kind of notification in its own list, in the order it came. The order between two
// kinds, such as a line and the alert it raised, is not kept.
class CRecorder final : public ChatClient::IContextNotify {
public:
    void ChannelLineAdded(ChatClient::IChannel* channel, ChatClient::Line line) override {
        // The text is copied because line.text points into the channel's line buffer, where a
        // later line can overwrite it.
        lines.push_back({channel->GetType(), line.type, Str(line.text)});
    }
    void TabAlertChanged(ChatClient::ITab*, bool oldAlert, bool newAlert) override {
        tabAlerts.push_back(newAlert);
        // Keeps the old value beside the new one, so a test can check that a notification reports
        // a real change.
        tabAlertPairs.push_back({oldAlert, newAlert});
    }
    void TabChannelMaskChanged(ChatClient::ITab*, uint32_t oldMask, uint32_t newMask) override {
        maskChanges.push_back({oldMask, newMask});
    }
    void TabRenamed(ChatClient::ITab*) override { ++renames; }
    void ChannelAlertChanged(ChatClient::IChannel*, bool oldAlert, bool newAlert) override {
        channelAlerts.push_back({oldAlert, newAlert});
    }
    void InputFocusRequested() override { ++focusRequests; }

    struct Added {
        uint32_t channel;
        uint32_t type;
        std::u16string text;
    };
    std::vector<Added> lines;
    std::vector<bool> tabAlerts;
    std::vector<std::pair<bool, bool>> channelAlerts;
    std::vector<std::pair<bool, bool>> tabAlertPairs;
    std::vector<std::pair<uint32_t, uint32_t>> maskChanges;
    int renames = 0;
    int focusRequests = 0;
};

// Empty hooks for the preference context: a timer it asks for never fires, so a test sees no save
// that it did not start itself.
inline void NoTimer(uint32_t, float) {}
inline void NoTimerDestroy(uint32_t) {}

// Returns a reference to one static pointer, so CScope can assign through it and TestConnSource, a
// plain function that can carry no state, can read it.
inline MsgTest::CConn*& TestConn() {
    static MsgTest::CConn* s_conn = nullptr;
    return s_conn;
}
inline MsgConn* TestConnSource() {
    // Gives null outside a scope's lifetime, as the pointer is cleared before the connection is
    // deleted.
    return TestConn() ? TestConn()->mc : nullptr;
}

// The module table, its chat context and a game connection.
class CScope {
public:
    // The order matters. The connection exists before the source that hands it out is installed,
    // and the slot is filled before ChatContextFromSlot reads it.
    CScope() {
        PrefContextSetTimerHooks(NoTimer, NoTimerDestroy);
        ChatRegisterMsgs();
        m_conn = new MsgTest::CConn(MSG_PROTOCOL_GAME);
        TestConn() = m_conn;
        ChatClient::ChatSetConnSource(TestConnSource);
        AuContextSet(&audio);
        PropContextGet()->slot[PROP_SLOT_CHAT_CLIENT] = ChatContextCreate();
        chat = ChatClient::ChatContextFromSlot();
        chat->Initialize();
        // The recorder is added after Initialize, so its lists start empty and hold nothing from
        // the set-up.
        chat->AddNotify(&recorder);
    }
    // Undoes the constructor. The recorder is removed and Shutdown runs while the slot, audio and
    // connection still stand. The slot is cleared before the context is destroyed, so a look-up
    // through it cannot reach a dying object.
    ~CScope() {
        chat->RemoveNotify(&recorder);
        chat->Shutdown();
        PropContextGet()->slot[PROP_SLOT_CHAT_CLIENT] = nullptr;
        ChatContextDestroy(static_cast<ChatClient::IContext*>(chat));
        AuContextSet(nullptr);
        ChatClient::ChatSetConnSource(nullptr);
        TestConn() = nullptr;
        delete m_conn;
        PrefContextSetTimerHooks(nullptr, nullptr);
    }
    CScope(const CScope&) = delete;
    CScope& operator=(const CScope&) = delete;

    MsgTest::CConn& Conn() { return *m_conn; }

    // Declared first, so it is constructed before the other members and the constructor's body,
    // and destroyed after them. The connection is made and deleted within its lifetime.
    MsgTest::CScope msg;
    CRecordingAudio audio;
    CRecorder recorder;
    ChatClient::CContext* chat = nullptr;

private:
    MsgTest::CConn* m_conn = nullptr;
};

// A portal record packed by its event's schema, as the portal layer posts it.
inline std::vector<uint8_t> PackRecord(uint32_t code, const void* record) {
    TFArray<uint8_t> buffer;
    uint32_t bytes = 0;
    MsgFieldDef* schema = GamePortalEventSchema(code);
    // The size comes from the prepared schema, so the record must have the layout the schema
    // describes; its type is not checked, since it arrives as a void pointer.
    const uint8_t* packed = MsgPackToBuffer(&buffer, schema, record, MsgSchemaPrepare(schema)->defSize, &bytes);
    // The bytes are copied out before buffer is destroyed. A failed pack gives an empty vector.
    return packed ? std::vector<uint8_t>(packed, packed + bytes) : std::vector<uint8_t>();
}

// A '>' record: a whisper from the sender.
inline std::vector<uint8_t> PackWhisper(const Guid& sender, const wchar* name, const wchar* text) {
#pragma pack(push, 1)
    // Packed to one byte, so sender follows the two-byte id at offset 2 with no padding between
    // them.
    struct {
        uint16_t id;
        Guid sender;
        const wchar* name;
        const wchar* text;
    } record = {0xFFFF, sender, name, text};
#pragma pack(pop)
    return PackRecord(GC_PORTAL_EVENT_WHISPER, &record);
}

// The 'chat' chunk as the context saves it, in file bytes.
inline std::vector<uint8_t> SaveChunk(ChatClient::CContext* chat) {
    NPackFile::CPackFile* packFile = PackFileCreate(PackChunkId("acct"));
    // Saving goes through the context's own PrefSave, so the bytes show the settings as they stand
    // at this moment.
    chat->PrefSave(PREF_LOCATION_ACCOUNT, packFile);
    TFArray<uint8_t> bytes;
    packFile->Write(&bytes);
    packFile->Release();
    return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
}

// Loads file bytes as the account file does: read-only, through its filter row.
inline bool LoadChunk(ChatClient::CContext* chat, const std::vector<uint8_t>& bytes) {
    NPackFile::CPackFile* packFile = PackFileFromMemory(NPackFile::PACKFILE_CREATE_READ_ONLY,
                                                        static_cast<uint32_t>(bytes.size()), bytes.data());
    // False means that the bytes could not be opened as a packfile. True says just that PrefLoad
    // ran, not that the settings in it were accepted.
    if (!packFile)
        return false;
    const PackFilterRow rows[] = {{CHAT_PREF_CHUNK_ID, 1, CHAT_PREF_VERSIONS}};
    // The filters run before PrefLoad, so the context reads the chunk after it has been matched
    // against CHAT_PREF_VERSIONS.
    packFile->ApplyFilters(1, rows, nullptr);
    chat->PrefLoad(PREF_LOCATION_ACCOUNT, packFile);
    packFile->Release();
    return true;
}

// A portal channel of a kind that keeps what it is told to say and counts
// its leave requests.
class CFakeChannel final : public PortalClient::IChannel {
public:
    // The kind is one of the portal's channel types, not a chat channel type;
    // ChatPortalChannelType maps the one to the other.
    explicit CFakeChannel(uint32_t kind) : type(kind) {}
    TRef<PortalClient::IChannel>* GetRefFirst() override { return nullptr; }
    void SetRefFirst(TRef<PortalClient::IChannel>*) override {}
    void ClearRefs() override {}
    PortalClient::IUser* EnumMembers(uint32_t*) const override { return nullptr; }
    PortalClient::IUser* EnumPendingMembers(uint32_t*) const override { return nullptr; }
    PortalClient::IUser* EnumActiveMembers(uint32_t*) const override { return nullptr; }
    const Guid& GetGroupId() const override { return groupId; }
    uint32_t CountPendingMembers() const override { return 0; }
    uint32_t CountActiveMembers() const override { return 0; }
    PortalClient::IUser* GetFirstAdmin() const override { return nullptr; }
    uint32_t GetSequence() const override { return 0; }
    const wchar* GetName() const override { return u"Custom"; }
    uint32_t GetType() const override { return type; }
    uint32_t GetValue4() const override { return 0; }
    bool IsClientPending() const override { return 0; }
    bool IsClientMember() const override { return 0; }
    uint32_t GetVoteCount() const override { return 0; }
    const PortalClient::ChannelVote* GetVote(uint32_t) const override { return nullptr; }
    uint32_t SetMemberRole(PortalClient::IUser*, uint32_t) override { return 0; }
    uint32_t InviteSelf() override { return 0; }
    uint32_t Leave() override {
        ++leaves;
        return 0;
    }
    // Records the text and sends nothing back. A test that wants the line to show up in the chat
    // has to call OnChannelTalk itself.
    uint32_t Talk(const wchar* text) override {
        talked.push_back(Str(text));
        return 0;
    }
    uint32_t type;
    // Set by a test to tie the channel to a guild; it should match the group id given to
    // OnChannelGroupChange.
    Guid groupId = {};
    std::vector<std::u16string> talked;
    uint32_t leaves = 0;
};

}  // namespace ChatTest
