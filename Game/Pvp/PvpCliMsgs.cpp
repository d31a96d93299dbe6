// The PvP module's messages: 31 received, 8 sent.

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Pvp/PvpCliContext.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace {

using PvpClient::IContext;

#pragma pack(push, 1)
// The structures are packed to one byte because the handlers read decoded messages through them by
// casting. In MsgU32 the value sits at offset 2; with normal alignment it would move to 4 and no
// longer match the field table.
struct MsgHead {
    uint16_t msgId;
};
struct MsgU32 {
    uint16_t msgId;
    uint32_t value;
};
struct MsgU32Pair {
    uint16_t msgId;
    uint32_t first;
    uint32_t second;
};
// The text is a pointer here, while the wire carries the characters themselves.
struct MsgGameEvent {
    uint16_t msgId;
    uint32_t a;
    uint32_t b;
    const wchar* text;
    uint32_t c;
};
// The single bytes before it put the GUID at offset 2 + 4 + 3 = 9, so it is declared as plain
// bytes and copied out by GuidFrom.
struct MsgGameUpdate {
    uint16_t msgId;
    uint32_t serverValue;
    uint8_t typeByte;
    uint8_t count;
    uint8_t capacity;
    uint8_t guid[16];
    uint8_t rotationIndex;
    uint32_t unused;
};
// Type and flags are one byte each on the wire and are widened to 32 bits in the call to
// StartGame.
struct MsgStartGame {
    uint16_t msgId;
    uint8_t gameType;
    uint32_t clock;
    uint8_t flags;
    uint32_t settings;
};
// The player comes before the team, as in the message; the handler swaps them for AddPlayer.
struct MsgAddPlayer {
    uint16_t msgId;
    uint32_t playerId;
    uint32_t teamId;
    const wchar* name;
    uint8_t x;
    uint8_t y;
};
struct MsgPlayerValue {
    uint16_t msgId;
    uint32_t playerId;
    uint8_t value;
};
// The unused fields have to stay, because they hold configValue at its place. The first is still
// passed on as the ignored argument, the byte goes nowhere.
struct MsgUtConfig {
    uint16_t msgId;
    uint8_t guid[16];
    const wchar* name;
    uint32_t unused;
    uint8_t unusedByte;
    uint32_t configValue;
};
struct MsgGuidOnly {
    uint16_t msgId;
    uint8_t guid[16];
};
// Here the map id precedes the byte, whereas AddUtMapRotation takes the byte first, so the handler
// names its arguments one by one.
struct MsgMapRotation {
    uint16_t msgId;
    uint8_t guid[16];
    uint32_t mapId;
    uint8_t rotationByte;
    uint32_t maxPlayers;
    uint32_t rotationValue;
};
#pragma pack(pop)

// Copying avoids reading a Guid through a pointer that may be misaligned, as the packed structures
// place the bytes at offsets such as 2 and 9.
Guid GuidFrom(const uint8_t (&bytes)[16]) {
    Guid guid;
    memcpy(&guid, bytes, sizeof(guid));
    return guid;
}

// Runs the handler on the thread's context; a thread without one drops the message.
template <typename T, typename F>
int32_t Dispatch(void* msg, F&& handle) {
    // Looked up for each message and not stored, so a context set or removed between two messages
    // takes effect at once.
    IContext* context = PvpClientContext();
    if (!context) {
        LogPrintf(LOG_ERROR, "Pvp: message 0x%x arrived without the module's context.",
                  static_cast<const T*>(msg)->msgId);
        // The same result as for a handled message: a missing context costs this message and is
        // not reported to the caller as a failure.
        return 1;
    }
    handle(*context, *static_cast<const T*>(msg));
    return 1;
}

// Builds a handler with the signature that the receive table expects. The lambda captures nothing
// and sees just the context and the typed message. The void casts keep bodies that use neither
// from raising warnings, which also allows the empty body of RecvIgnored. Commas in a body must
// stand inside parentheses, or the preprocessor splits it into further arguments.
#define PVP_RECV(name, type, body)                                                   \
    int32_t name(uintptr_t, void* msg) {                                             \
        return Dispatch<type>(msg, [](IContext& c, const type& m) { (void)c, (void)m; body; }); \
    }

// A null text becomes an empty string, so the context receives a valid pointer; the player and
// configuration names are treated the same way.
PVP_RECV(RecvGameEvent, MsgGameEvent, c.NotifyGameEvent(m.a, m.b, m.text ? m.text : u"", m.c))
PVP_RECV(RecvEvent3, MsgHead, c.NotifyEvent3())
PVP_RECV(RecvEvent4, MsgHead, c.NotifyEvent4())
PVP_RECV(RecvStatus, MsgU32, c.SetStatusValue(m.value))
PVP_RECV(RecvEvent5, MsgHead, c.NotifyEvent5())
PVP_RECV(RecvClearGames, MsgHead, c.ClearGames())
PVP_RECV(RecvListConfigs, MsgHead, c.ListUtConfigs())
PVP_RECV(RecvUpdateGame, MsgGameUpdate,
         c.UpdateGame(m.typeByte, m.serverValue, m.count, m.capacity, GuidFrom(m.guid), m.rotationIndex))
PVP_RECV(RecvLeave, MsgU32, c.HandleLeave(m.value))
PVP_RECV(RecvMatchStart, MsgHead, c.StartMatchPhase())
PVP_RECV(RecvMatchEnd, MsgHead, c.EndMatchPhase())
PVP_RECV(RecvStartGame, MsgStartGame, c.StartGame(m.gameType, m.clock, m.flags, m.settings))
PVP_RECV(RecvFlag2, MsgHead, c.SetFlag2())
PVP_RECV(RecvCountdown, MsgU32, c.SetCountdown(m.value))
PVP_RECV(RecvTeam, MsgU32, c.SetTeam(m.value))
PVP_RECV(RecvCountdown2, MsgU32, c.SetCountdown2(m.value))
PVP_RECV(RecvFeatured, MsgU32, c.SetFeaturedPlayer(m.value))
PVP_RECV(RecvChoiceTimer, MsgU32, c.SetChoiceTimer(m.value))
PVP_RECV(RecvRemovePlayer, MsgU32, c.RemovePlayer(m.value))
PVP_RECV(RecvAddPlayer, MsgAddPlayer, c.AddPlayer(m.teamId, m.playerId, m.name ? m.name : u"", m.x, m.y))
PVP_RECV(RecvPlayerValue, MsgPlayerValue, c.SetPlayerValue(m.playerId, m.value))
PVP_RECV(RecvPlayerScore, MsgU32Pair, c.SetPlayerScore(m.first, m.second))
PVP_RECV(RecvPlayerTeam, MsgU32Pair, c.GetStatMgr()->SetPlayerTeam(m.first, m.second))
PVP_RECV(RecvStatEvent, MsgU32Pair, c.HandleStatEvent(m.first, m.second))
PVP_RECV(RecvAddStat, MsgU32Pair, c.GetStatMgr()->AddStat(m.first, m.second))
PVP_RECV(RecvRespawnTimer, MsgU32, c.SetRespawnTimer(m.value))
PVP_RECV(RecvAddTeam, MsgU32, c.GetStatMgr()->AddTeam(m.value))
PVP_RECV(RecvTeamScore, MsgU32Pair, c.SetTeamScore(m.first, m.second))
PVP_RECV(RecvUtConfig, MsgUtConfig, c.AddUtConfig(GuidFrom(m.guid), m.unused, m.name ? m.name : u"", m.configValue))
PVP_RECV(RecvIgnored, MsgGuidOnly, )
PVP_RECV(RecvMapRotation, MsgMapRotation,
         c.AddUtMapRotation(GuidFrom(m.guid), m.rotationByte, m.mapId, m.maxPlayers, m.rotationValue))

#undef PVP_RECV

#define F_END {MP_END, u"", 0, nullptr, 0, 0}
#define F_ID(id) {MP_MSGID, u"", id, nullptr, 0, 0}
#define F_U32(name) {MP_DWORD, name, 0, nullptr, 0, 0}
#define F_U8(name) {MP_BYTE, name, 0, nullptr, 0, 0}
#define F_GUID(name) {MP_DATA16, name, 0, nullptr, 0, 0}
#define F_TEXT(name, chars) {MP_STRING, name, chars, nullptr, 0, 0}

MsgFieldDef R_1BF[] = {F_ID(0x1bf), F_U32(u"a"), F_U32(u"b"), F_TEXT(u"text", PvpClient::PVP_GAME_EVENT_TEXT_CHARS), F_U32(u"c"), F_END};
// A message without a payload: the id and the end marker are the whole table, and the arrival
// itself is the signal.
MsgFieldDef R_1C0[] = {F_ID(0x1c0), F_END};
MsgFieldDef R_1C1[] = {F_ID(0x1c1), F_END};
MsgFieldDef R_1C2[] = {F_ID(0x1c2), F_U32(u"value"), F_END};
MsgFieldDef R_1C3[] = {F_ID(0x1c3), F_END};
MsgFieldDef R_1C4[] = {F_ID(0x1c4), F_END};
MsgFieldDef R_1C5[] = {F_ID(0x1c5), F_END};
// Field order and sizes must follow MsgGameUpdate exactly. The names are only labels, so a mix-up
// of count and capacity, both single bytes, would go unnoticed by the compiler.
MsgFieldDef R_1C6[] = {F_ID(0x1c6), F_U32(u"serverValue"), F_U8(u"typeByte"), F_U8(u"count"), F_U8(u"capacity"),
                       F_GUID(u"guid"), F_U8(u"rotationIndex"), F_U32(u"unused"), F_END};
MsgFieldDef R_213[] = {F_ID(0x213), F_U32(u"code"), F_END};
MsgFieldDef R_1C7[] = {F_ID(0x1c7), F_END};
MsgFieldDef R_1C8[] = {F_ID(0x1c8), F_END};
// Matches MsgStartGame: 2 + 1 + 4 + 1 + 4 = 12 bytes.
MsgFieldDef R_1C9[] = {F_ID(0x1c9), F_U8(u"gameType"), F_U32(u"clock"), F_U8(u"flags"), F_U32(u"settings"), F_END};
MsgFieldDef R_205[] = {F_ID(0x205), F_END};
MsgFieldDef R_202[] = {F_ID(0x202), F_U32(u"ms"), F_END};
MsgFieldDef R_1CA[] = {F_ID(0x1ca), F_U32(u"teamId"), F_END};
MsgFieldDef R_258[] = {F_ID(0x258), F_U32(u"ms"), F_END};
MsgFieldDef R_1CB[] = {F_ID(0x1cb), F_U32(u"playerId"), F_END};
MsgFieldDef R_1CC[] = {F_ID(0x1cc), F_U32(u"ms"), F_END};
MsgFieldDef R_1CD[] = {F_ID(0x1cd), F_U32(u"playerId"), F_END};
// The character limit belongs to the text field, and the two bytes follow directly after the text.
MsgFieldDef R_1CE[] = {F_ID(0x1ce), F_U32(u"playerId"), F_U32(u"teamId"), F_TEXT(u"name", PvpClient::PVP_PLAYER_TEXT_CHARS),
                       F_U8(u"x"), F_U8(u"y"), F_END};
MsgFieldDef R_216[] = {F_ID(0x216), F_U32(u"playerId"), F_U8(u"value"), F_END};
MsgFieldDef R_1CF[] = {F_ID(0x1cf), F_U32(u"playerId"), F_U32(u"score"), F_END};
MsgFieldDef R_1D0[] = {F_ID(0x1d0), F_U32(u"playerId"), F_U32(u"teamId"), F_END};
MsgFieldDef R_1D1[] = {F_ID(0x1d1), F_U32(u"statId"), F_U32(u"value"), F_END};
MsgFieldDef R_1D2[] = {F_ID(0x1d2), F_U32(u"statId"), F_U32(u"flags"), F_END};
MsgFieldDef R_1D3[] = {F_ID(0x1d3), F_U32(u"ms"), F_END};
MsgFieldDef R_1D4[] = {F_ID(0x1d4), F_U32(u"teamId"), F_END};
MsgFieldDef R_200[] = {F_ID(0x200), F_U32(u"teamId"), F_U32(u"score"), F_END};
MsgFieldDef R_1D5[] = {F_ID(0x1d5), F_GUID(u"guid"), F_TEXT(u"name", PvpCommon::PVP_CONFIG_NAME_CHARS), F_U32(u"unused"),
                       F_U8(u"unusedByte"), F_U32(u"configValue"), F_END};
// The handler does nothing with this message, but the GUID must still be described so that its 16
// bytes are consumed and the next message starts at the right place.
MsgFieldDef R_1D6[] = {F_ID(0x1d6), F_GUID(u"guid"), F_END};
MsgFieldDef R_1D7[] = {F_ID(0x1d7), F_GUID(u"guid"), F_U32(u"mapId"), F_U8(u"rotationByte"), F_U32(u"maxPlayers"),
                       F_U32(u"rotationValue"), F_END};

MsgFieldDef S_57[] = {F_ID(PvpClient::PVP_MSG_REQUEST_57), F_END};
MsgFieldDef S_58[] = {F_ID(PvpClient::PVP_MSG_REQUEST_58), F_END};
MsgFieldDef S_59[] = {F_ID(PvpClient::PVP_MSG_CHOICE), F_U32(u"playerId"), F_END};
// The state travels as one byte, so the whole message is three bytes long and larger values do not
// fit.
MsgFieldDef S_91[] = {F_ID(PvpClient::PVP_MSG_LOCAL_STATE), F_U8(u"state"), F_END};
MsgFieldDef S_5A[] = {F_ID(PvpClient::PVP_MSG_GAME_GUID), F_GUID(u"guid"), F_END};
MsgFieldDef S_95[] = {F_ID(PvpClient::PVP_MSG_SERVER_INDEX), F_U32(u"index"), F_END};
MsgFieldDef S_5B[] = {F_ID(PvpClient::PVP_MSG_5B), F_U32(u"value"), F_U8(u"a"), F_U8(u"b"), F_END};
// The uid is a full 32-bit field, which makes six bytes with the id.
MsgFieldDef S_94[] = {F_ID(PvpClient::PVP_MSG_TEAM), F_U32(u"teamUid"), F_END};

#undef F_END
#undef F_ID
#undef F_U32
#undef F_U8
#undef F_GUID
#undef F_TEXT

// Not sorted by number; each table names its own id in its first field.
MsgFieldDef* const SEND[] = {S_57, S_58, S_59, S_91, S_5A, S_95, S_5B, S_94};
// Pairs a field table with the handler that casts the decoded message to its structure. The
// compiler cannot check the pair: a table next to the wrong handler still builds and makes it read
// other fields. When a message changes, its structure, table and handler have to change together.
const MsgRecvDef RECV[] = {
    {R_1BF, RecvGameEvent},   {R_1C0, RecvEvent3},       {R_1C1, RecvEvent4},       {R_1C2, RecvStatus},
    {R_1C3, RecvEvent5},      {R_1C4, RecvClearGames},   {R_1C5, RecvListConfigs},  {R_1C6, RecvUpdateGame},
    {R_213, RecvLeave},       {R_1C7, RecvMatchStart},   {R_1C8, RecvMatchEnd},     {R_1C9, RecvStartGame},
    {R_205, RecvFlag2},       {R_202, RecvCountdown},    {R_1CA, RecvTeam},         {R_258, RecvCountdown2},
    {R_1CB, RecvFeatured},    {R_1CC, RecvChoiceTimer},  {R_1CD, RecvRemovePlayer}, {R_1CE, RecvAddPlayer},
    {R_216, RecvPlayerValue}, {R_1CF, RecvPlayerScore},  {R_1D0, RecvPlayerTeam},   {R_1D1, RecvStatEvent},
    {R_1D2, RecvAddStat},     {R_1D3, RecvRespawnTimer}, {R_1D4, RecvAddTeam},      {R_200, RecvTeamScore},
    {R_1D5, RecvUtConfig},    {R_1D6, RecvIgnored},      {R_1D7, RecvMapRotation},
};
// Catches an entry that was added or lost by accident, but not a wrong pair. A new message needs
// the number here raised too.
static_assert(std::size(RECV) == 31, "31 received messages");

// Installs the functions that create and destroy the context in its property slot, then registers
// the messages. A null return means there is no exit function to run.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_PVP_CLIENT, PvpClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_PVP_CLIENT, PvpClientContextDestroy);
    PvpClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_PVP, "Game.Pvp.Client", Startup);

}  // namespace

// Called from the startup step and again by test fixtures, so call_once keeps the tables from
// being registered twice on the channel, even when threads race.
void PvpClientRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        // The counts come from the arrays themselves and cannot drift from them. The tables have
        // static storage, so the pointers passed here stay valid for as long as the program runs.
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(SEND)), SEND,
                           static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}
