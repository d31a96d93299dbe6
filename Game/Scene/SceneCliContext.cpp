/*
 * Takes chatter lines from the server or the client, decides whether each one plays, and passes it
 * on to chat, to the speaking character and to audio. RecvChatter and Speak both fill a
 * ChatterLine and end in PlayChatterLine, which applies chance, cooldown and gate to kinds 4 and 5
 * and then calls Voice. Cooldowns and the gate are end times on the millisecond clock, shared by
 * both sources. PlayVoice and StopVoice are a separate path around m_voice, the one sound whose
 * handle is kept. Startup ties the context to its module slot and registers the message.
 */
#include "Game/Scene/SceneCliContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextPacks.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/Msg/MsgSchema.h"

#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>
#include <vector>

namespace SceneClient {

namespace {

constexpr uint32_t KIND_POSITIONED = 1;
constexpr uint32_t KIND_PLAIN = 3;
constexpr uint32_t KIND_CHATTER = 4;
constexpr uint32_t KIND_CHATTER_2 = 5;
// This type has its own timing: a 30 s voice cooldown and a gate that follows the line's length.
// Other types get 60 s and a fixed 5 s gate.
constexpr uint32_t COOLDOWN_SHORT_LINE_TYPE = 7;
constexpr uint32_t COOLDOWN_SHORT_MS = 30000;
constexpr uint32_t COOLDOWN_MS = 60000;
constexpr uint32_t GATE_SHORT_EXTRA_MS = 500;
constexpr uint32_t GATE_MS = 5000;
constexpr float SAY_SECONDS = 2.0f;

// The order is the index PlayerChatterDef computes, race * 2 + sex, with male first. Moving an
// entry would give a character another race's or sex's lines.
constexpr const wchar* PLAYER_CHATTER_KEYS[CHATTER_PLAYER_DEFS] = {
    u"Vlm.Common.Chatter.Player Chatter - Zorod Male",   u"Vlm.Common.Chatter.Player Chatter - Zorod Female",
    u"Vlm.Common.Chatter.Player Chatter - Rodor Male",   u"Vlm.Common.Chatter.Player Chatter - Rodor Female",
    u"Vlm.Common.Chatter.Player Chatter - Human Male",   u"Vlm.Common.Chatter.Player Chatter - Human Female",
    u"Vlm.Common.Chatter.Player Chatter - Zoze Male",    u"Vlm.Common.Chatter.Player Chatter - Zoze Female",
    u"Vlm.Common.Chatter.Player Chatter - Vidirar Male", u"Vlm.Common.Chatter.Player Chatter - Vidirar Female",
};

struct ChanceRow {
    std::vector<std::pair<uint32_t, uint32_t>> types;  // inclusive ranges
    ChatterChance chance;
};

// Spreads the rows into one entry per line type, so a lookup is a plain index. If two ranges
// covered the same type, the later row would win.
std::array<ChatterChance, CHATTER_LINE_TYPES> BuildChances() {
    const ChanceRow rows[] = {
        {{{0, 0}, {2, 5}}, {0.2f, 0.2f}},
        {{{1, 1}, {31, 32}, {75, 75}, {77, 78}, {84, 90}}, {0.25f, 0.25f}},
        {{{6, 6}}, {0.3f, 0.3f}},
        {{{7, 24}, {92, 102}, {121, 122}, {161, 169}}, {1.0f, 1.0f}},
        {{{25, 25}, {42, 42}, {55, 55}}, {1.0f, 0.05f}},
        {{{26, 26}, {28, 30}, {57, 57}, {66, 66}, {74, 74}, {110, 110}}, {0.05f, 0.05f}},
        {{{27, 27}, {61, 61}}, {0.03f, 0.03f}},
        {{{33, 33}, {76, 76}, {81, 83}}, {0.1f, 0.1f}},
        {{{34, 34}, {45, 45}, {52, 53}, {56, 56}}, {0.02f, 0.02f}},
        {{{35, 35}, {49, 49}}, {0.1f, 0.02f}},
        {{{36, 36}, {58, 60}}, {0.05f, 0.01f}},
        {{{37, 37}, {41, 41}, {50, 50}}, {0.25f, 0.05f}},
        {{{38, 39}, {46, 46}}, {0.1f, 0.05f}},
        {{{40, 40}}, {0.15f, 0.03f}},
        {{{43, 43}, {79, 79}, {107, 108}, {111, 111}, {123, 124}}, {0.0f, 0.0f}},
        {{{44, 44}}, {1.0f, 0.1f}},
        {{{47, 47}, {67, 67}, {113, 115}, {119, 120}}, {0.05f, 0.02f}},
        {{{48, 48}}, {0.03f, 0.01f}},
        {{{51, 51}, {54, 54}, {62, 65}}, {0.02f, 0.01f}},
        {{{68, 73}, {133, 133}}, {0.1f, 0.0f}},
        {{{80, 80}, {103, 106}}, {0.5f, 0.25f}},
        {{{91, 91}}, {0.5f, 0.1f}},
        {{{109, 109}}, {1.0f, 0.25f}},
        {{{112, 112}}, {0.01f, 0.01f}},
        {{{116, 118}, {125, 132}}, {0.05f, 0.0f}},
        {{{134, 146}, {150, 150}, {154, 159}}, {1.0f, 0.0f}},
        {{{147, 147}}, {0.25f, 0.0f}},
        {{{148, 149}, {151, 153}, {160, 160}}, {0.01f, 0.0f}},
    };
    std::array<ChatterChance, CHATTER_LINE_TYPES> table;
    // A negative chance marks a type that no row covers; ChatterChanceOf turns it into null.
    table.fill({-1.0f, -1.0f});
    for (const ChanceRow& row : rows)
        for (const auto& [first, last] : row.types)
            for (uint32_t type = first; type <= last && type < CHATTER_LINE_TYPES; ++type)
                table[type] = row.chance;
    return table;
}

// Copies at most chars - 1 characters, leaving room for the terminator: a limit of 64 keeps 63.
// Null gives an empty string.
std::u16string Bounded(const wchar* text, uint32_t chars) {
    std::u16string out;
    for (uint32_t i = 0; text && text[i] && i + 1 < chars; ++i)
        out.push_back(text[i]);
    return out;
}

}  // namespace

const ChatterChance* ChatterChanceOf(uint32_t lineType) {
    // Built on the first call and kept for the rest of the program, so the returned pointers stay
    // valid.
    static const std::array<ChatterChance, CHATTER_LINE_TYPES> s_table = BuildChances();
    // The range test must come first, because the second test indexes the table.
    if (lineType >= CHATTER_LINE_TYPES || s_table[lineType].own < 0.0f)
        return nullptr;
    return &s_table[lineType];
}

CContext::~CContext() {
    ReleaseVoice();
    m_voiceCooldowns.clear();
}

bool CContext::IsCoolingDown(uint32_t voiceEntry) const {
    auto found = m_voiceCooldowns.find(voiceEntry);
    // The signed difference survives the wrap of the 32-bit clock: an end of 0x10 seen at
    // 0xFFFFFFF0 is still 32 ms ahead. It needs the two times to be less than 2^31 ms apart. At
    // the end time itself the difference is 0 and the voice is free.
    return found != m_voiceCooldowns.end() && static_cast<int32_t>(found->second - TimeGetMs()) > 0;
}

bool CContext::PlayChatterLine(const ChatterLine& line) {
    // Cleared first, so every early return below leaves it false.
    m_lastPassed = false;
    // Type and kind are checked before any state changes, so a rejected line sets neither a
    // cooldown nor the gate.
    const ChatterChance* chance = ChatterChanceOf(line.lineType);
    if (!chance) {
        LogPrintf(LOG_ERROR,
                  "Scene: chatter line of type %u dropped (No valid case for switch variable 'lineType', "
                  "param < Content::CHATTER_LINE_TYPES)",
                  line.lineType);
        return false;
    }
    if (line.kind >= CHATTER_KINDS) {
        LogPrintf(LOG_ERROR, "Scene: chatter line of kind %u dropped (No valid case for switch variable 'lineType')",
                  line.kind);
        return false;
    }
    // Only these two kinds are subject to chance, cooldown and gate; the other kinds go straight
    // on.
    if (line.kind == KIND_CHATTER || line.kind == KIND_CHATTER_2) {
        CharClient::CContext* chars = CharClientContext();
        CharClient::CCharacter* controlled = chars ? chars->GetControlledCharacter() : nullptr;
        // Speaker id 0 means no speaker and never counts as the controlled character.
        const bool own = controlled && line.speakerAgentId && controlled->GetAgentId() == line.speakerAgentId;
        // A chance of 0 drops every draw from 0 up, and a chance of 1 passes every draw below 1.
        // Type 25 passes every such draw for the player's own character but only about one in
        // twenty for others. A line dropped here costs no cooldown.
        if (RandomUnitFloat() >= (own ? chance->own : chance->others))
            return true;
        const uint32_t now = TimeGetMs();
        // Later types skip these checks but still set the cooldown and gate below, so a type 95
        // line can hold back a type 7 line.
        if (line.lineType < CHATTER_UNGATED_LINE_TYPE) {
            auto cooling = m_voiceCooldowns.find(line.voiceEntry);
            if (cooling != m_voiceCooldowns.end()) {
                if (static_cast<int32_t>(cooling->second - now) > 0)
                    return true;
                m_voiceCooldowns.erase(cooling);
            }
            // A gate of 0 means that none has been set yet.
            if (m_gate && static_cast<int32_t>(m_gate - now) > 0)
                return true;
        }
        const bool shortLine = line.lineType == COOLDOWN_SHORT_LINE_TYPE;
        // Written only once the line has passed every check, so a held-back line does not prolong
        // its own wait.
        m_voiceCooldowns[line.voiceEntry] = now + (shortLine ? COOLDOWN_SHORT_MS : COOLDOWN_MS);
        // The length can come from the server: negative, infinite and NaN values count as 0.
        const float seconds = std::isfinite(line.duration) && line.duration > 0.0f ? line.duration : 0.0f;
        // 4,000,000 s is 4,000,000,000 ms, just under the 32-bit limit, so lengths from there on
        // take a fixed value instead of being converted.
        const uint32_t lineMs = seconds < 4.0e6f ? static_cast<uint32_t>(std::lround(seconds * 1000.0f)) : 0xFFFFFFu;
        // A type 7 line of 1.25 s shuts the gate until now + 1250 + 500; any other type shuts it
        // until now + 5000.
        const uint32_t gate = shortLine ? now + lineMs + GATE_SHORT_EXTRA_MS : now + GATE_MS;
        // The sum can wrap to exactly 0, which would read as no gate, so 1 is stored instead.
        m_gate = gate ? gate : 1;
    } else if (line.flags & CHATTER_FLAG_TO_CHAT) {
        if (!line.speakerName || !line.speakerName[0] || !line.text || !line.text[0]) {
            LogPrintf(LOG_ERROR, "Scene: chatter line for chat without speaker or text dropped "
                                 "(codedSpeakerName && codedText)");
            return false;
        }
        // Without a chat context the line is still voiced. The bounded copies last until the call
        // returns.
        if (ChatClient::IContext* chat = ChatClientContext())
            chat->AddChannelLine(CHAT_CHANNEL_SPEECH, CHAT_MSG_TYPE_SPEECH,
                                 Bounded(line.text, CHATTER_TEXT_CHARS).c_str(),
                                 Bounded(line.speakerName, CHATTER_NAME_CHARS).c_str(), Guid{});
    }
    // Set before Voice, so it reports that the line got through the checks, not that anything was
    // heard.
    m_lastPassed = true;
    Voice(line);
    return true;
}

// With a speaker, the character says the text and any voice comes from where it stands. Without
// one, only a voice entry of kind 1 or 3 sounds.
void CContext::Voice(const ChatterLine& line) {
    CharClient::CCharacter* speaker = nullptr;
    if (line.speakerAgentId) {
        // The speaker's character says the line; its voice comes from where
        // the character stands.
        CharClient::CContext* chars = CharClientContext();
        speaker = chars ? chars->CharacterFind(line.speakerAgentId) : nullptr;
        // A speaker the character module does not know silences the whole line, voice included.
        if (!speaker)
            return;
        speaker->Say(Bounded(line.text, CHATTER_TEXT_CHARS).c_str(), line.duration, line.kind);
        if (!line.voiceEntry)
            return;
    } else if (!line.voiceEntry || (line.kind != KIND_PLAIN && line.kind != KIND_POSITIONED)) {
        // Chatter kinds without a speaker end here, although they have already set their cooldown
        // and the gate.
        return;
    }
    Audio::IContext* audio = AudioContext();
    if (!audio)
        return;
    Audio::IEmitter* emitter = nullptr;
    // A plain line without a speaker keeps a null emitter and so has no place in the world.
    if (speaker || line.kind == KIND_POSITIONED) {
        float at[3] = {line.position[0], line.position[1], line.position[2]};
        // The character's place replaces the position that came with the line.
        if (speaker) {
            Agent::IAgent* agent = speaker->GetAgent();
            if (!agent)
                return;
            Point3f stands{};
            agent->GetPosition(&stands);
            at[0] = stands.x, at[1] = stands.y, at[2] = stands.z;
        }
        emitter = audio->CreateEmitter(nullptr);
        if (!emitter)
            return;
        // Placed before the voice is created on it, so the sound starts at the right spot.
        emitter->SetPosition(at);
    }
    if (Audio::IScript* sound = audio->CreateVoiceScript(static_cast<int>(line.voiceEntry), emitter, 0)) {
        sound->Start();
        // The script and the emitter are let go at once because nothing here needs them again;
        // StopVoice cannot reach this sound. The emitter is released even when no script was made.
        sound->Release();
    }
    if (emitter)
        emitter->Release();
}

// Needs a character that is not null. The flags stay 0, so these lines never go to the chat
// channel.
void CContext::Speak(CharClient::ICharacter* character, uint32_t textId, uint32_t kind, uint32_t lineType) {
    ChatterLine line;
    // line.text points into this string, which must therefore outlive the PlayChatterLine call.
    const std::u16string text = TextEncodeId(textId);
    line.text = text.c_str();
    line.voiceEntry = TextFindEntry(textId);
    line.duration = SAY_SECONDS;
    line.speakerAgentId = character->GetAgentId();
    line.speakerName = character->GetName();
    line.kind = kind;
    line.lineType = lineType;
    PlayChatterLine(line);
}

// Kind 0 skips chance, cooldown and gate, so the text is said each time. Type 0 still has to have
// a row in the chance table.
void CContext::Say(CharClient::ICharacter* character, uint32_t textId) {
    if (character)
        Speak(character, textId, 0, 0);
}

const Content::CChatterDef* CContext::PlayerChatterDef(uint32_t race, uint32_t sex) {
    // The ten lookups run once per context, and a definition that was not found then stays null
    // from then on.
    if (!m_playerDefsLooked) {
        m_playerDefsLooked = true;
        for (uint32_t i = 0; i < CHATTER_PLAYER_DEFS; ++i) {
            const Content::NameKey key = {PLAYER_CHATTER_KEYS[i], ContentHashName(PLAYER_CHATTER_KEYS[i])};
            m_playerDefs[i] = Content::ContentDefCast<Content::CChatterDef>(
                ContentContext()->FindByName(Content::CChatterDef::TYPE, key));
        }
    }
    // Race 2 with sex 1 gives 5, Human Female. Race 5 gives 10 or 11, past the table, and yields
    // null.
    const uint32_t index = race * 2 + (sex != 0 ? 1 : 0);
    return index < CHATTER_PLAYER_DEFS ? m_playerDefs[index] : nullptr;
}

// Collects the lines of the asked type whose voices are free and speaks one at random.
// PlayChatterLine may still drop it by chance or by the gate.
void CContext::PlayerChatter(CharClient::ICharacter* character, uint32_t lineType) {
    if (!character)
        return;
    const CharClient::CCoreStats* stats = character->GetCoreStats();
    if (!stats) {
        LogPrintf(LOG_ERROR, "Scene: player chatter of a character without core stats (coreStats)");
        return;
    }
    const Content::CChatterDef* def = PlayerChatterDef(stats->GetRace(), stats->GetSex());
    if (!def)
        return;
    std::vector<uint32_t> candidates;
    for (uint32_t i = 0; i < def->GetLineCount(); ++i) {
        const Content::CChatterLine* entry = def->GetLine(i);
        if (!entry || entry->GetType() != lineType)
            continue;
        uint32_t textId = 0;
        entry->GetText(&textId);
        // Filtering here also keeps types from 91 on from repeating a voice, since PlayChatterLine
        // does not check the cooldown for them.
        if (!IsCoolingDown(TextFindEntry(textId)))
            candidates.push_back(textId);
    }
    // Must come before the pick: size() - 1 of an empty list would wrap to a huge index.
    if (candidates.empty())
        return;
    Speak(character, candidates[RandomRange(0, static_cast<uint32_t>(candidates.size() - 1))], KIND_CHATTER, lineType);
}

// Stops the previous voice first, so at most one is held, and entry 0 does nothing more than stop.
// The voice has no emitter.
void CContext::PlayVoice(uint32_t entry) {
    StopVoice();
    if (!entry)
        return;
    if (Audio::IContext* audio = AudioContext()) {
        m_voice = audio->CreateVoiceScript(static_cast<int>(entry), nullptr, 0);
        if (m_voice)
            m_voice->Start();
    }
}

void CContext::StopVoice() {
    if (m_voice)
        m_voice->Stop();
    ReleaseVoice();
}

// Lets the handle go without stopping the sound. The member is cleared before Release, so a call
// that came back here would find nothing to release twice.
void CContext::ReleaseVoice() {
    if (Audio::IScript* voice = m_voice) {
        m_voice = nullptr;
        voice->Release();
    }
}

namespace {

#pragma pack(push, 1)
// Must match RECV_CHATTER field by field. Packing keeps the text pointer at offset 28, where
// 8-byte alignment would move it to 32.
struct MsgChatter {
    uint16_t msgId;
    uint8_t kind;
    uint8_t flags;
    uint32_t voiceEntry;
    float duration;
    uint32_t speakerAgentId;
    float position[3];
    const wchar* text;
    const wchar* speakerName;
    uint32_t lineType;
};
#pragma pack(pop)

// Returns 1 even for a line that PlayChatterLine rejects, so a bad line is logged and dropped and
// the connection stays open.
int32_t RecvChatter(uintptr_t, void* msg) {
    MsgChatter m;
    memcpy(&m, msg, sizeof(m));
    // The cast is checked because an installed override may be another IContext, which has no
    // PlayChatterLine.
    auto* context = dynamic_cast<CContext*>(SceneClientContext());
    if (!context) {
        LogPrintf(LOG_ERROR, "Scene: message 0x%x arrived without the module's context", m.msgId);
        return 1;
    }
    ChatterLine line;
    // The text and name pointers are borrowed from the message and are used only until
    // PlayChatterLine returns.
    line.text = m.text;
    line.voiceEntry = m.voiceEntry;
    line.duration = m.duration;
    line.speakerAgentId = m.speakerAgentId;
    memcpy(line.position, m.position, sizeof(line.position));
    line.speakerName = m.speakerName;
    line.kind = m.kind;
    line.flags = m.flags;
    line.lineType = m.lineType;
    context->PlayChatterLine(line);
    return 1;
}

// The param depends on the type: the message id for MP_MSGID, the size in characters for
// MP_STRING.
constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0) {
    return MsgFieldDef{type, u"", param, nullptr, 0, 0};
}

// MP_DATA4 carries the float duration and MP_DATA12 the three position floats.
MsgFieldDef RECV_CHATTER[] = {F(MP_MSGID, SCENE_MSG_CHATTER),
                              F(MP_BYTE),
                              F(MP_BYTE),
                              F(MP_DWORD),
                              F(MP_DATA4),
                              F(MP_DWORD),
                              F(MP_DATA12),
                              F(MP_STRING, CHATTER_TEXT_CHARS),
                              F(MP_STRING, CHATTER_NAME_CHARS),
                              F(MP_DWORD),
                              F(MP_END)};
const MsgRecvDef RECV[] = {{RECV_CHATTER, RecvChatter}};

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_SCENE_CLIENT, SceneClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_SCENE_CLIENT, SceneClientContextDestroy);
    SceneClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_SCENE, "Game.Scene.Client", Startup);

}  // namespace

}  // namespace SceneClient

void* SceneClientContextCreate() {
    // Stored as an IContext pointer because SceneClientContext casts the slot's void pointer back
    // to that type; the destroy function undoes the same two steps.
    return static_cast<SceneClient::IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, 128, SceneClient::CContext)());
}

void SceneClientContextDestroy(void* context) {
    MemDelete(static_cast<SceneClient::CContext*>(static_cast<SceneClient::IContext*>(context)));
}

// Only a receive table is registered, as this module sends nothing. The once flag covers both the
// startup call and direct calls.
void SceneClientRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(SceneClient::RECV)),
                           SceneClient::RECV);
    });
}
