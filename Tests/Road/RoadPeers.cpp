/*
 * Plays the servers that a client under test talks to: a portal, an authentication server and a
 * game server on loopback addresses. The Wire functions turn records, agent commands and chat into
 * wire messages and read the client's messages by the client's own definitions. A CPeers object
 * sets the servers up, writes the client's settings and archive, and then hands a script to the
 * authentication or game server through an Accept call. The login script leads the client by
 * redirect to the game server, whose script joins it to the map and the world. Scripts record what
 * they see under m_lock, where the test's getters read it, and they wait in short slices so that
 * Stop can end them.
 */
#include "Tests/Road/RoadPeers.h"
#include "Tests/Road/RoadPeersWeb.h"
#include "Tests/Road/RoadPeersWire.h"

#include "Engine/Agent/AgentTestSupport.h"
#include "Game/Char/CharMsgs.h"
#include "Game/Char/CharPlayerMsgs.h"
#include "Game/Char/CharSkillMsgs.h"
#include "Game/Chat/ChatConst.h"
#include "Engine/Text/Text.h"
#include "Services/Msg/MsgSchema.h"
#include "Game/Mission/MissionCliMsgs.h"
#include "Game/Net/GcLoopbackSupport.h"
#include "Services/Base64/Base64.h"
#include "Tests/Demo/DemoIds.h"
#include "Tests/Demo/DemoWorld.h"
#include "Tests/Road/RoadData.h"
#include "Tests/Support/Wait.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace Road {
namespace Wire {

const uint8_t ACCOUNT_ID[16] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
// The login reply, the character list's record and the created character's record all carry this
// id, so they name the same character to the client.
const uint8_t CHARACTER_ID[16] = {0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7,
                                  0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF};

// No features follow the content key.
Peers::CGcMsgBuilder LoginReply(uint32_t transId, const uint8_t* key, uint32_t agreement) {
    Peers::CGcMsgBuilder reply(REPLY_LOGIN);
    reply.U32(transId).Block(ACCOUNT_ID, 16).Block(CHARACTER_ID, 16).U32(0).U32(agreement).U32(0).U32(0);
    // Without a key 32 zero bytes take its place, so the fields after it keep their position. Play
    // sends the reply in that form for the character select.
    if (key)
        reply.Block(key, 32);
    else
        reply.Zeros(32);
    return reply.U16(0).Zeros(32);
}

// The account login's replies: the login reply, the one character "Hero",
// no configuration and the finish.
std::vector<std::vector<uint8_t>> LoginReplies(uint32_t transId, uint32_t agreement = 1) {
    const std::vector<uint8_t> data = {1, 2, 3};
    // The login reply has to stay first, as AcceptLoginThenFallSilent sends just the front
    // element. Each reply repeats transId, the number the client gave its request.
    return {
        LoginReply(transId, ROAD_CONTENT_KEY, agreement).Bytes(),
        Peers::CGcMsgBuilder(7).U32(transId).Block(CHARACTER_ID, 16).U32(77).Text(u"Hero").Buffer(data.data(), data.size()).Bytes(),
        Peers::CGcMsgBuilder(22).U32(transId).Buffer(nullptr, 0).Bytes(),
        Peers::CGcMsgBuilder(REPLY_FINISH).U32(transId).U32(8).U32(9).Err(0, 0, 0, 0).Bytes(),
    };
}

// Packed looks these ids up in the client's own tables. An id without a definition there gives an
// empty message, which makes ServeGame fail before it sends any part of the world entry.
constexpr uint32_t MSG_CHARACTER_FINALIZE = 0x31;
constexpr uint32_t MSG_PLAYER_CONTROLS = 0x9a;
constexpr uint32_t MSG_PLAYER_OWNS = 0x99;
constexpr uint32_t MSG_AGENT_CONTROLLED = 38;
constexpr uint32_t MSG_SKILLBAR_CREATE = 0xd7;
constexpr uint32_t MSG_PROFESSION_WARRIOR_CREATE = 0xbe;
constexpr uint32_t MSG_SKILL_UNLOCK = 0xd2;
constexpr uint32_t MSG_STANDARD_SLOT_PALETTE = 0xd3;
// The skill use an agent signal carries on channel 3: kind 16, the target
// agent and the skill bar slot.
constexpr uint8_t SIGNAL_USE_SKILL = 16;
// One byte of kind, four of target agent and one of slot: 1 + 4 + 1 = 6.
constexpr size_t SKILL_USE_BYTES = 6;

#pragma pack(push, 1)
// The records are packed to one byte because the client's definitions read them as a run of fields
// without gaps: this one is 2 + 4 + 4 = 10 bytes, where natural alignment would make it 12. The
// message id has to come first, since Packed reads it from the record's first two bytes.
struct PlayerValueRecord {
    uint16_t msgId;
    uint32_t playerId;
    uint32_t value;
};
// Serves both the skill bar's creation and the character's finalization, which differ in the
// message id alone.
struct CharacterRecord {
    uint16_t msgId;
    uint32_t agentId;
};
// WorldEntry fills it with a maximum of 100 and a current value of 0, so the hero enters with
// nothing built up.
struct ProfessionRecord {
    uint16_t msgId;
    uint32_t agentId;
    uint32_t maximum;
    int32_t current;
};
struct DwordRecord {
    uint16_t msgId;
    uint32_t value;
};
struct DwordByteRecord {
    uint16_t msgId;
    uint32_t value;
    uint8_t byte;
};
// The agent id has two bytes here and four in the other records. WorldEntry narrows ROAD_AGENT_ID
// to fit, which keeps its value of 10; an id above 65535 would lose its upper half.
struct AgentValueRecord {
    uint16_t msgId;
    uint16_t value;
};
#pragma pack(pop)

// A record of what the client receives, packed by the client's own
// definition of its message; empty when the client does not know the id.
std::vector<uint8_t> Packed(const MsgRecvDef* table, uint32_t count, const void* record, size_t bytes) {
    // Copied rather than read through a pointer, since the record comes untyped and need not be
    // aligned.
    uint16_t id = 0;
    memcpy(&id, record, sizeof(id));
    for (uint32_t i = 0; i < count; ++i) {
        // The first field definition of a message is its id, held in param, so this comparison
        // finds the message's entry in the table.
        if (table[i].defArray[0].param != id)
            continue;
        TFArray<uint8_t> buffer;
        uint32_t wire = 0;
        // The first entry with the id decides: when the record does not pack by it, the result is
        // empty and no later entry is tried.
        if (!MsgPackToBuffer(&buffer, table[i].defArray, record, static_cast<uint32_t>(bytes), &wire))
            return {};
        return std::vector<uint8_t>(buffer.Ptr(), buffer.Ptr() + buffer.Count());
    }
    return {};
}

// The character messages are spread over three tables. They are tried in turn, general, player,
// then skill, and the first one that packs the record wins; the result is empty when none does.
std::vector<uint8_t> CharPacked(const void* record, size_t bytes) {
    uint32_t count = 0;
    const MsgRecvDef* table = CharClient::CharGetMsgRecvTable(&count);
    std::vector<uint8_t> wire = Packed(table, count, record, bytes);
    for (auto tableOf : {CharClient::CharGetPlayerMsgRecvTable, CharClient::CharGetSkillMsgRecvTable}) {
        if (!wire.empty())
            break;
        table = tableOf(&count);
        wire = Packed(table, count, record, bytes);
    }
    return wire;
}

// An agent command as the game server sends it.
std::vector<uint8_t> AgentPacked(Agent::CCommand& command) {
    // The command is sent into a capturing sender in the server context, which yields the record a
    // server would send. That record is then packed by the client's receive schema for its id. A
    // command that gives no record, or more than one, yields an empty message, so callers have to
    // check for that.
    AgentTest::CCaptureSender sender;
    command.Send(CONTEXT_TYPE_SERVER, &sender);
    if (sender.records.size() != 1)
        return {};
    uint16_t id = 0;
    memcpy(&id, sender.records[0].data(), sizeof(id));
    return AgentTest::Wire(Agent::AgentMsgRecvSchema(id), sender.records[0]);
}

std::vector<uint8_t> CharacterSummary(const uint8_t* appearance, uint8_t profession) {
    // Bytes that are not set below stay zero, the appearance among them when the caller passes
    // null. An appearance that is given must hold CHARACTER_APPEARANCE_BYTES bytes.
    std::vector<uint8_t> summary(CHARACTER_SUMMARY_BYTES, 0);
    // The map id goes in low byte first: map 15 becomes 0x0F in byte 1 and 0x00 in byte 2.
    summary[1] = static_cast<uint8_t>(ROAD_MAP_ID);
    summary[2] = static_cast<uint8_t>(ROAD_MAP_ID >> 8);
    summary[4] = CHARACTER_SUMMARY_LEVEL;
    summary[5] = profession;
    if (appearance)
        memcpy(summary.data() + CHARACTER_SUMMARY_APPEARANCE, appearance, CHARACTER_APPEARANCE_BYTES);
    return summary;
}

// The world entry's options that give the client the control of its
// character's command layers 0 and 1.
constexpr uint32_t ENTER_CLIENT_CONTROL = 2 | 4;

// The world entry: the road's player "Hero", its character created with a
// skill bar and a warrior's profession, finalized and entered at the
// start, controlled by the player and named the player's own, the
// agent the client controls, the player's one skill unlocked and put in
// its slot, and the start of the view's connect timer, after which its
// agents start.
std::vector<std::vector<uint8_t>> WorldEntry(const std::u16string& name, const uint8_t* userId,
                                             const std::vector<std::vector<uint8_t>>& characterMessages) {
    // Comes before the packing below, which looks up the agent messages' schemas.
    Agent::AgentMsgRegister();
    // The record holds a pointer to the name's characters, not a copy, so it must be packed while
    // name is alive; that happens before this function returns.
    PlayerCreateRecord player{static_cast<uint16_t>(MSG_PLAYER_CREATE), ROAD_PLAYER_ID, name.c_str(), {}};
    // userId must point to as many bytes as the record's guid field holds.
    memcpy(player.guid, userId, sizeof(player.guid));
    const Point3f start{ROAD_START[0], ROAD_START[1], Demo::WorldGroundHeight(ROAD_START[0], ROAD_START[1]), 0};
    Agent::CCommandCreateChar create;
    create.m_headerAgentId = ROAD_AGENT_ID;
    create.m_agentType = AGENT_CATEGORY_CHAR;
    // The word joins the mark of a player's character with the player's id, which ties the agent
    // to the player record sent before it.
    create.m_creationWord = PLAYER_CHARACTER_WORD | ROAD_PLAYER_ID;
    // Without the creation flag: what the client issues for its own
    // character goes to the server.
    create.m_agentFlags = 0;
    create.m_position = start;
    create.m_facing = Vec3{1, 0, 0};
    create.m_radius = ROAD_HERO_RADIUS;
    // The vector is no direction here: it carries walking speed, turn rate and body height, 244,
    // 3.14 and 72 for the hero.
    create.m_movement = Vec3{ROAD_WALK_SPEED, ROAD_TURN_RATE, ROAD_HERO_HEIGHT};
    Agent::CCommandWorldEnterChar enter;
    enter.m_headerAgentId = ROAD_AGENT_ID;
    enter.m_position = start;
    enter.m_facing = Vec3{1, 0, 0};
    // The client steers its character: the control of both command layers.
    enter.m_options = ENTER_CLIENT_CONTROL;
    const CharacterRecord skillbar{static_cast<uint16_t>(MSG_SKILLBAR_CREATE), ROAD_AGENT_ID};
    const ProfessionRecord profession{static_cast<uint16_t>(MSG_PROFESSION_WARRIOR_CREATE), ROAD_AGENT_ID, 100, 0};
    const DwordRecord unlock{static_cast<uint16_t>(MSG_SKILL_UNLOCK), ROAD_SKILL_ID};
    const DwordByteRecord slot{static_cast<uint16_t>(MSG_STANDARD_SLOT_PALETTE), ROAD_PALETTE_ID,
                               static_cast<uint8_t>(ROAD_SKILL_SLOT)};
    const CharacterRecord finalize{static_cast<uint16_t>(MSG_CHARACTER_FINALIZE), ROAD_AGENT_ID};
    const PlayerValueRecord controls{static_cast<uint16_t>(MSG_PLAYER_CONTROLS), ROAD_PLAYER_ID, ROAD_AGENT_ID};
    const PlayerValueRecord owns{static_cast<uint16_t>(MSG_PLAYER_OWNS), ROAD_PLAYER_ID, ROAD_AGENT_ID};
    const AgentValueRecord controlled{static_cast<uint16_t>(MSG_AGENT_CONTROLLED), static_cast<uint16_t>(ROAD_AGENT_ID)};
    TFArray<uint8_t> buffer;
    uint32_t wire = 0;
    std::vector<uint8_t> agentControl;
    // This message is a plain record in the agent table, so neither AgentPacked, which takes
    // commands, nor CharPacked, which searches the character tables, fits it. When the packing
    // fails agentControl stays empty, and ServeGame notices that before it sends.
    if (MsgPackToBuffer(&buffer, Agent::AgentMsgRecvSchema(MSG_AGENT_CONTROLLED), &controlled, sizeof(controlled), &wire))
        agentControl.assign(buffer.Ptr(), buffer.Ptr() + buffer.Count());
    // The order is part of the protocol: the player comes before the character that belongs to it,
    // and the agent is created before the messages that name it.
    std::vector<std::vector<uint8_t>> entry = {CharPacked(&player, sizeof(player)), AgentPacked(create)};
    // The caller's own character messages go in here, after the agent exists and before it is
    // finalized and enters the world.
    entry.insert(entry.end(), characterMessages.begin(), characterMessages.end());
    const std::vector<std::vector<uint8_t>> rest = {
            CharPacked(&skillbar, sizeof(skillbar)),
            CharPacked(&profession, sizeof(profession)),
            CharPacked(&finalize, sizeof(finalize)),
            AgentPacked(enter),
            CharPacked(&controls, sizeof(controls)),
            CharPacked(&owns, sizeof(owns)),
            agentControl,
            CharPacked(&unlock, sizeof(unlock)),
            CharPacked(&slot, sizeof(slot)),
            Peers::CGcMsgBuilder(MSG_CONNECT_TIMER).Bytes()};
    entry.insert(entry.end(), rest.begin(), rest.end());
    return entry;
}

namespace {

// Appends exactly the given number of bytes or leaves out as it was. A request for no bytes
// succeeds without touching the connection, which is what an empty variable buffer needs.
bool ReadOnto(const Peers::CGcServer::ByteReader& read, uint32_t bytes, std::vector<uint8_t>* out) {
    if (!bytes)
        return true;
    std::vector<uint8_t> got;
    if (!read(bytes, &got) || got.size() != bytes)
        return false;
    out->insert(out->end(), got.begin(), got.end());
    return true;
}

// A count of one or two bytes, read onto out; false beyond maximum.
bool ReadCount(const Peers::CGcServer::ByteReader& read, uint32_t width, uint32_t maximum, std::vector<uint8_t>* out,
               uint32_t* count) {
    if (!ReadOnto(read, width, out))
        return false;
    // Taken after the read, since appending can move the vector's storage. The count's bytes stay
    // in out ahead of the data they count, and two bytes are read low byte first: 0x2C 0x01 gives
    // 300.
    const uint8_t* bytes = out->data() + out->size() - width;
    *count = width == 1 ? bytes[0] : bytes[0] | (bytes[1] << 8);
    return *count <= maximum;
}

// Declared ahead because the two readers call each other: an array field holds records, and a
// record can hold arrays again.
bool ReadRecords(const MsgFieldDef* def, const Peers::CGcServer::ByteReader& read, std::vector<uint8_t>* out);

// One field's wire bytes onto out; a text keeps its terminator unless
// dropTerminator.
bool ReadField(const MsgFieldDef& def, const Peers::CGcServer::ByteReader& read, std::vector<uint8_t>* out,
               bool dropTerminator) {
    uint32_t count = 0;
    switch (def.fieldType) {
        case MP_MSGID:
        case MP_BYTE:
        case MP_WORD:
        case MP_DWORD:
        case MP_QWORD:
        case MP_DATA4:
        case MP_DATA8:
        case MP_DATA12:
        case MP_DATA16:
        case MP_BYTES16:
        case MP_ADDRESS:
            return ReadOnto(read, MsgFieldStructBytes(def.fieldType), out);
        case MP_BUFFER_FIXED:
            return ReadOnto(read, def.param, out);
        case MP_STRING:
        case MP_CSTRING: {
            // Units up to the terminator, at most param with it.
            const uint32_t unit = def.fieldType == MP_STRING ? 2 : 1;
            // The limit includes the terminator: with a param of 4 a text may have three
            // characters and its end mark. A text whose fourth unit is not the terminator fails
            // when the fifth would be read.
            for (uint32_t units = 1;; ++units) {
                if (units > def.param || !ReadOnto(read, unit, out))
                    return false;
                // Fetched anew on each turn, because the read before it may have moved the
                // vector's storage.
                const uint8_t* last = out->data() + out->size() - unit;
                // A two-byte unit ends the text when both its bytes are zero; a Latin letter such
                // as 0x41 0x00 has one zero byte and goes on.
                if (!last[0] && (unit == 1 || !last[1]))
                    break;
            }
            if (dropTerminator)
                out->resize(out->size() - unit);
            return true;
        }
        case MP_ARRAY_FIXED:
        case MP_ARRAY_VAR_SMALL:
        case MP_ARRAY_VAR_LARGE:
            // For a fixed array param is the number of items; for the variable ones it is the
            // largest number allowed, and the count read from the wire replaces it.
            count = def.param;
            if (def.fieldType != MP_ARRAY_FIXED &&
                !ReadCount(read, def.fieldType == MP_ARRAY_VAR_SMALL ? 1 : 2, def.param, out, &count))
                return false;
            // The item definition is checked inside the loop, so an empty array passes without
            // one, while an array with items and no definition fails.
            for (uint32_t i = 0; i < count; ++i)
                if (!def.refTypeDef || !ReadRecords(def.refTypeDef, read, out))
                    return false;
            return true;
        case MP_BUFFER_VAR_SMALL:
        case MP_BUFFER_VAR_LARGE:
            // The count is read and held against the maximum first; a count that is too large
            // fails before any data is asked for.
            return ReadCount(read, def.fieldType == MP_BUFFER_VAR_SMALL ? 1 : 2, def.param, out, &count) &&
                   ReadOnto(read, count, out);
        default:
            // Alignment goes into byte buffers only, never on a connection.
            return false;
    }
}

// The records of an item, up to its end.
bool ReadRecords(const MsgFieldDef* def, const Peers::CGcServer::ByteReader& read, std::vector<uint8_t>* out) {
    // Texts inside records keep their terminators, as the fields of all items run together in one
    // byte list and the terminator is what marks a text's end there.
    for (; def->fieldType != MP_END; ++def)
        if (!ReadField(*def, read, out, false))
            return false;
    return true;
}

}  // namespace

// Gives each top-level field an entry of its own in out->fields. The first definition is skipped,
// since it stands for the message id, which is already known when a reader has been chosen. After
// a failure the last entry may hold part of a field, so out is of use on success alone.
bool ReadClientFields(const MsgFieldDef* def, const Peers::CGcServer::ByteReader& read, Peers::GcWireMsg* out) {
    for (++def; def->fieldType != MP_END; ++def) {
        out->fields.emplace_back();
        if (!ReadField(*def, read, &out->fields.back(), true))
            return false;
    }
    return true;
}

// The client's own definition of a message it sends on the game
// connection, from the channel its modules registered (the connection's own
// table among them).
bool ClientGameSchema(uint32_t id, std::vector<uint32_t>* schema, Peers::CGcServer::FieldsReader* reader) {
    // Registration goes first, so that the channel looked up below has the game modules' messages.
    GcMsgRegisterGame();
    uint32_t maxRecv = 0;
    Msg::IMsgChannel* channel = MsgChannelFind(MSG_PROTOCOL_GAME, 0, &maxRecv);
    if (!channel)
        return false;
    bool known = true;
    // A message is described either by a list of send commands or by field definitions. The list's
    // first entry is left out, just as ReadClientFields skips the first definition; a message with
    // no commands in its list falls through to the definitions.
    if (const Msg::CmdSendEntry* cmds = channel->GetCmdSend(id); cmds && cmds->count) {
        schema->assign(cmds->cmds + 1, cmds->cmds + cmds->count);
    } else if (const MsgFieldDef* def = channel->GetSend(id)) {
        *reader = [def](const Peers::CGcServer::ByteReader& read, Peers::GcWireMsg* out) {
            // def is held as a plain pointer and is used after the channel has been released
            // below, so the definition must live as long as the reader does.
            return ReadClientFields(def, read, out);
        };
    } else {
        known = false;
    }
    // Reached for known and unknown ids alike, so that each channel found is released once. The
    // early return above has no channel to release.
    MsgChannelRelease(channel);
    return known;
}

std::vector<std::vector<uint8_t>> ChatLine(const std::u16string& text, uint32_t channel, uint32_t type,
                                           const std::u16string& speaker, const uint8_t* speakerId) {
    // The coded text is copied into a string of its own, since the text buffers are recycled right
    // after.
    const std::u16string coded = ConstChatLiteral(text.c_str());
    TextBuffersRecycle();
    // The text travels ahead in a piece of its own; the line message that follows holds the
    // channel, type and speaker but no text, so the two must stay together and in this order.
    // speakerId must point to 16 bytes.
    return {Peers::CGcMsgBuilder(MSG_CHAT_TEXT_PIECE).TextEnded(coded).Bytes(),
            Peers::CGcMsgBuilder(MSG_CHAT_LINE).U8(channel).U8(type).TextEnded(speaker).Block(speakerId, 16).Bytes()};
}

std::vector<std::vector<uint8_t>> ChatEcho(const std::u16string& text, uint32_t channel, const std::u16string& speaker,
                                           const uint8_t* speakerId) {
    return ChatLine(text, channel, CHAT_MSG_TYPE_SAY, speaker, speakerId);
}

// A character agent of that creation word at (x, y) on the ground: its
// creation, finalization and world entry.
std::vector<std::vector<uint8_t>> CharacterEntry(uint32_t agentId, uint32_t creationWord, float x, float y,
                                                 float height, float radius) {
    const Point3f at{x, y, Demo::WorldGroundHeight(x, y), 0};
    Agent::CCommandCreateChar create;
    create.m_headerAgentId = agentId;
    create.m_agentType = AGENT_CATEGORY_CHAR;
    create.m_creationWord = creationWord;
    // Unlike the hero in WorldEntry, these characters carry the creation flag.
    create.m_agentFlags = AGENT_FLAG_CREATED;
    create.m_position = at;
    create.m_facing = Vec3{1, 0, 0};
    create.m_radius = radius;
    create.m_movement = Vec3{ROAD_WALK_SPEED, ROAD_TURN_RATE, height};
    Agent::CCommandWorldEnterChar enter;
    enter.m_headerAgentId = agentId;
    enter.m_position = at;
    enter.m_facing = Vec3{1, 0, 0};
    const CharacterRecord finalize{static_cast<uint16_t>(MSG_CHARACTER_FINALIZE), agentId};
    // Each of the three may be empty when the client's tables do not know the message; SetMonsters
    // checks for that before it sends them.
    return {AgentPacked(create), CharPacked(&finalize, sizeof(finalize)), AgentPacked(enter)};
}

// A monster of the road, of the demo's wolf species, on a ring of rings
// around the start.
std::vector<std::vector<uint8_t>> MonsterEntry(uint32_t index) {
    // Each ring takes 24 monsters and lies 25 units outside the one before. Index 30 is place 6 on
    // ring 1: a quarter turn at radius 60 + 25 = 85, which from the start at (120, -80) gives
    // about (120, 5).
    constexpr uint32_t PER_RING = 24;
    const float angle = 6.2831853f * static_cast<float>(index % PER_RING) / PER_RING;
    const float radius = 60.0f + 25.0f * static_cast<float>(index / PER_RING);
    // The agent id follows from the index, so index 30 is agent 1030. SetMonsters computes the
    // same sum to destroy the monster later.
    return CharacterEntry(ROAD_MONSTER_FIRST + index, MONSTER_WORD | Demo::SPECIES_WOLF,
                          ROAD_START[0] + radius * std::cos(angle),
                          ROAD_START[1] + radius * std::sin(angle));
}

// Tells a skill use from the other agent signals. On false the target and slot are left as they
// were; slot may be null when the caller does not need it.
bool SkillUseTarget(const Peers::GcWireMsg& msg, uint32_t* target, uint32_t* slot) {
    // The behaviour is the last field: its count, then its bytes.
    if (msg.fields.empty())
        return false;
    const std::vector<uint8_t>& behavior = msg.fields.back();
    // A skill use is seven bytes: the count at 0, the kind at 1, the target agent at 2 to 5 and
    // the slot at 6. A signal of another length or kind is not one.
    if (behavior.size() != 1 + SKILL_USE_BYTES || behavior[1] != SIGNAL_USE_SKILL)
        return false;
    memcpy(target, behavior.data() + 2, sizeof(*target));
    if (slot)
        *slot = behavior[6];
    return true;
}

// The replies that send the client to the game server put this structure on the wire byte for
// byte.
NetAddress GameServerAddress(uint32_t hostAddress) {
    NetAddress address;
    AddressSetIPv4(hostAddress, GAME_PORT, &address);
    return address;
}

// A message of that id, read in slices so that stopping ends the wait.
bool ReadSliced(Peers::CGcServer& s, uint32_t id, Peers::GcWireMsg* out, uint32_t waitMs,
                const std::atomic<bool>& stopping) {
    // A slice that brings nothing is no error: the wait goes on until the time is used up, Stop is
    // called or the server reports a failure. Time is counted in whole slices, so a wait is
    // rounded up to the next one, and a waitMs of 0 reads nothing.
    for (uint32_t waited = 0; waited < waitMs && !stopping; waited += ACCEPT_SLICE_MS) {
        if (s.ReadUntil(id, out, nullptr, ACCEPT_SLICE_MS))
            return true;
        if (!s.Failure().empty())
            return false;
    }
    return false;
}

// Handles one message of a configuration save: a start with the total size, or a chunk of its
// data. The save's state lives in *save between calls. The result tells whether the connection can
// go on, not whether the save was accepted: a refused save is answered with an error and still
// gives true when that answer was sent.
bool TakeConfigSave(Peers::CGcServer& s, const Peers::GcWireMsg& msg, ConfigSave* save) {
    if (msg.id == MSG_CONFIG_START) {
        save->transId = msg.U32(0);
        save->bytes = msg.U32(1);
        save->data.clear();
        // A size beyond the limit leaves the save closed, so chunks that arrive for it anyway are
        // refused below.
        save->open = save->bytes <= GC_CONFIG_DATA_BYTES;
        if (!save->open)
            return s.Send(Peers::CGcMsgBuilder(REPLY_ERROR).U32(save->transId).Err(CLIENT_ERR_BAD_PARAM, 0, 0, 0));
        // A save of no bytes has no chunks to wait for and is finished at once; otherwise the
        // answer comes after the last chunk.
        return save->bytes || s.Send(Peers::CGcMsgBuilder(REPLY_FINISH).U32(save->transId).U32(0).U32(0).Err(0, 0, 0, 0));
    }
    const uint32_t transId = msg.U32(0);
    // A named empty vector, so that chunk can refer to it when the message has no third field.
    const std::vector<uint8_t> none;
    const std::vector<uint8_t>& chunk = msg.fields.size() > 2 ? msg.fields[2] : none;
    // A chunk must belong to the open save and stay within the announced size. With 10 bytes
    // announced, chunks of 6 and 4 complete the save, while 6 and 5 are refused and close it.
    if (!save->open || transId != save->transId || save->data.size() + chunk.size() > save->bytes) {
        save->open = false;
        return s.Send(Peers::CGcMsgBuilder(REPLY_ERROR).U32(transId).Err(CLIENT_ERR_BAD_PARAM, 0, 0, 0));
    }
    save->data.insert(save->data.end(), chunk.begin(), chunk.end());
    if (save->data.size() < save->bytes)
        return true;
    save->open = false;
    // The finished copy is replaced here, when all the bytes are in, so a save that breaks off
    // leaves the last complete one in place.
    save->saved = save->data;
    ++save->count;
    return s.Send(Peers::CGcMsgBuilder(REPLY_FINISH).U32(transId).U32(0).U32(0).Err(0, 0, 0, 0));
}

// A message of that id on the authentication connection, read in slices;
// the account's configuration saves that come before it are answered, as
// the client's next request waits for them.
bool ReadAuthSliced(Peers::CGcServer& s, uint32_t id, Peers::GcWireMsg* out, uint32_t waitMs,
                    const std::atomic<bool>& stopping, ConfigSave* save) {
    for (uint32_t waited = 0; waited < waitMs && !stopping; waited += ACCEPT_SLICE_MS) {
        // Takes messages for as long as each arrives within a slice, and just the quiet slices
        // count towards waitMs. Messages that are neither the wanted one nor part of a
        // configuration save are dropped.
        while (s.Read(out, ACCEPT_SLICE_MS)) {
            if (out->id == id)
                return true;
            if ((out->id == MSG_CONFIG_START || out->id == MSG_CONFIG_CHUNK) && !TakeConfigSave(s, *out, save))
                return false;
        }
        if (!s.Failure().empty())
            return false;
    }
    return false;
}

// The first message of one of the two ids, read in slices; 0 when none
// came.
uint32_t ReadEither(Peers::CGcServer& s, uint32_t first, uint32_t second, uint32_t waitMs,
                    const std::atomic<bool>& stopping) {
    // The message's fields are dropped and its id alone is returned, so this suits messages whose
    // arrival is the whole answer. Since 0 means that none came, neither id may be 0.
    for (uint32_t waited = 0; waited < waitMs && !stopping; waited += ACCEPT_SLICE_MS) {
        Peers::GcWireMsg msg;
        while (s.Read(&msg, ACCEPT_SLICE_MS)) {
            if (msg.id == first || msg.id == second)
                return msg.id;
        }
        if (!s.Failure().empty())
            return 0;
    }
    return 0;
}

}  // namespace Wire

using namespace Wire;

const uint8_t ROAD_USER_ID[16] = {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                                  0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F};

CPeers::CPeers() {
    // The STS service is started before the portal is made; Stop takes the two down in the
    // opposite order.
    Peers::CPortalServer::StartStsForTests();
    m_portal = std::make_unique<Peers::CPortalServer>();
    Peers::PortalAccount account;
    account.password = ROAD_PASSWORD;
    memcpy(account.userId, ROAD_USER_ID, 16);
    account.aliases = {"Ann"};
    m_portal->AddAccount(ROAD_EMAIL, account);
    GcTest::UseAuthServer(m_auth);
    // The game server on a loopback address of the road's own.
    const uint32_t pid = static_cast<uint32_t>(getpid());
    for (uint32_t i = 0; i < GAME_ADDRESS_TRIES && !(m_game && m_game->IsListening()); ++i) {
        const uint32_t address = 0x7F000000u | ((pid & 0xFFFFu) << 8) | (2 + i);
        m_game = std::make_unique<Peers::CGcServer>(address, GAME_PORT);
    }
    // Construction goes on without a listening server, so the message is what tells this case from
    // a client that did not connect.
    if (!m_game->IsListening())
        fprintf(stderr, "Road: no loopback address for the game server\n");
    // These two tables cover the messages of the early game connection. ServeCreation and
    // ServeGame later set ClientGameSchema as the resolver, which finds the messages of the other
    // modules too.
    uint32_t count = 0;
    const MsgCmdSendDef* table = GcMsgGetGameSendTable(&count);
    GcTest::SetClientSchemas(*m_game, table, count);
    table = MissionCliGetMsgSendTable(&count);
    GcTest::SetClientSchemas(*m_game, table, count);
}

// The scripts hold a pointer to this object, so they have to end before its members go.
CPeers::~CPeers() {
    Stop();
}

// May be called more than once: a test can stop the peers itself, and the destructor's call then
// does nothing.
void CPeers::Stop() {
    if (m_stopped)
        return;
    m_stopped = true;
    // Set before the servers are closed and joined, so that a script in a sliced wait leaves its
    // loop instead of holding up the join for the rest of its time.
    m_stopping = true;
    m_auth.Close();
    m_auth.Join();
    if (m_game) {
        m_game->Close();
        m_game->Join();
    }
    m_portal.reset();
    Peers::CPortalServer::StopStsForTests();
}

// Has to run before LaunchLine, which builds the archive's path from the folder kept here. The
// folder itself must exist already.
bool CPeers::WriteData(const std::string& folder) {
    m_folder = folder;
    // The message connection's key parameters are the peers' own.
    const std::string config = folder + "/config";
    // The result is not looked at: a folder left from an earlier run is fine, and one that could
    // not be made shows when the settings file fails to open.
    mkdir(config.c_str(), 0700);
    mkdir((config + "/VlmDemo").c_str(), 0700);
    // One byte more than the encoded size, for the terminator that the %s below relies on.
    char params[Base64EncodeSize(sizeof(MsgKeyParams)) + 1] = {};
    Base64Encode(m_auth.GetKeyParams(), sizeof(MsgKeyParams), params, sizeof(params));
    const std::string settings = config + "/VlmDemo/Settings.ini";
    FILE* file = fopen(settings.c_str(), "w");
    if (!file)
        return false;
    // The demo world's own settings follow.
    const bool written =
        fprintf(file, "[Services.Msg]\nparams = %s\n%s%s", params, Demo::WorldSettings().c_str(), Road::WebPagesSettings().c_str()) > 0;
    // The file is closed first in the condition, so it is closed even when the writing failed, and
    // an error on the last buffered bytes is noticed. The settings are then made readable and
    // writable by their owner alone.
    if (fclose(file) != 0 || !written || chmod(settings.c_str(), 0600) != 0)
        return false;
    return WriteArchive(folder + "/VlmDemoStream.dat", true, Road::WebAccountPage());
}

// A negative portalPort means the portal's own port, 0 leaves the portal option out, and another
// value names that port instead, for example one where nothing listens.
std::string CPeers::LaunchLine(int32_t portalPort) const {
    std::string line = "-dat=" + m_folder + "/VlmDemoStream.dat" +
                       " -authsrv=127.0.0.1:" + std::to_string(m_auth.GetPort());
    const int32_t port = portalPort < 0 ? m_portal->GetPort() : portalPort;
    if (port)
        line += " -portal=127.0.0.1:" + std::to_string(port);
    return line;
}

void CPeers::AcceptAccountLogin(uint32_t waitMs, bool play) {
    // The script outlives this call, so waitMs and play are captured by value. Without play it
    // ends after the login replies.
    m_auth.Run([this, waitMs, play](Peers::CGcServer& s) { return LogIn(s, waitMs) && (!play || Play(s, waitMs)); });
}

// Goes through the same opening steps as LogIn but sends the login reply alone, without the
// character list or the finish, so the client's login request stays open.
void CPeers::AcceptLoginThenFallSilent(uint32_t waitMs) {
    m_auth.Run([this, waitMs](Peers::CGcServer& s) {
        std::vector<uint8_t> opening;
        bool accepted = false;
        for (uint32_t waited = 0; !accepted && waited < waitMs && !m_stopping; waited += ACCEPT_SLICE_MS)
            accepted = s.Accept(16, &opening, ACCEPT_SLICE_MS);
        if (!accepted || !s.Handshake({Peers::CGcMsgBuilder(1).U32(0x5E55).Bytes()})) {
            s.Fail("no connection");
            return false;
        }
        Peers::GcWireMsg login;
        if (!s.ReadUntil(MSG_LOGIN, &login, nullptr, 30000)) {
            s.Fail("login request");
            return false;
        }
        if (!s.SendAll({LoginReplies(login.U32(0)).front()}))
            return false;
        m_loginAccepted = true;
        // Silent from here on: whatever the client sends is read and left.
        Peers::GcWireMsg any;
        // Reading goes on until Stop, so the script does not end and the client sees a server that
        // is connected but does not answer.
        while (!m_stopping)
            s.Read(&any, ACCEPT_SLICE_MS);
        return true;
    });
}

// Counts logouts: the first may take up to waitMs, and each repeat has LOGOUT_REPEAT_MS to follow
// the one before. The script ends after the first such pause without another.
void CPeers::AcceptLogInThenLogouts(uint32_t waitMs) {
    m_auth.Run([this, waitMs](Peers::CGcServer& s) {
        if (!LogIn(s, waitMs))
            return false;
        Peers::GcWireMsg logout;
        if (!ReadSliced(s, MSG_LOGOUT, &logout, waitMs, m_stopping)) {
            s.Fail("logout");
            return false;
        }
        // The lock belongs to the loop's body and is released before the condition waits for the
        // next logout, so AuthLogouts is not blocked meanwhile.
        do {
            std::lock_guard<std::mutex> hold(m_lock);
            ++m_authLogouts;
        } while (ReadSliced(s, MSG_LOGOUT, &logout, LOGOUT_REPEAT_MS, m_stopping));
        return true;
    });
}

uint32_t CPeers::AuthLogouts() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_authLogouts;
}

void CPeers::AcceptDelete(uint32_t waitMs) {
    m_auth.Run([this, waitMs](Peers::CGcServer& s) {
        if (!LogIn(s, waitMs))
            return false;
        Peers::GcWireMsg request;
        if (!ReadAuthSliced(s, MSG_CHARACTER_DELETE, &request, waitMs, m_stopping, &m_configSave)) {
            s.Fail("character delete");
            return false;
        }
        {
            // The name and the flag are set under one lock, so that Deleted cannot see the flag
            // without the name. The client is answered afterwards, and by the time it learns of
            // the deletion the name is there to read.
            std::lock_guard<std::mutex> hold(m_lock);
            m_deleted = request.Text(1);
            m_deleteAsked = true;
        }
        return s.Send(Peers::CGcMsgBuilder(REPLY_FINISH).U32(request.U32(0)).U32(0).U32(0).Err(0, 0, 0, 0));
    });
}

// Waits until a deletion was asked for, the authentication script ended or the time ran out. The
// name is empty when no request came.
std::u16string CPeers::Deleted(uint32_t waitMs) {
    TestSupport::WaitUntil(
        [this] {
            std::lock_guard<std::mutex> hold(m_lock);
            return m_deleteAsked || m_auth.Ended();
        },
        std::chrono::milliseconds(waitMs));
    std::lock_guard<std::mutex> hold(m_lock);
    return m_deleted;
}

// Sets two scripts going, one on each server. The authentication script sends the client to the
// creation game and then serves the character select through Play, while the game script takes two
// connections one after the other: the creation game and then the game itself.
void CPeers::AcceptCreation(uint32_t waitMs, bool nameTaken, EGame until) {
    m_auth.Run([this, waitMs](Peers::CGcServer& s) {
        if (!LogIn(s, waitMs))
            return false;
        // The redirect to character creation names the game server.
        Peers::GcWireMsg redirect;
        if (!ReadAuthSliced(s, MSG_REDIRECT, &redirect, waitMs, m_stopping, &m_configSave)) {
            s.Fail("creation redirect");
            return false;
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_creationRedirect = redirect;
        }
        const NetAddress game = GameServerAddress(GameAddress());
        // The reply repeats the request's first field, its transaction number. Its third value is
        // 0 here, where the reply to the start map's redirect in Play repeats a field of the
        // request.
        if (!s.Send(Peers::CGcMsgBuilder(REPLY_REDIRECT)
                        .U32(redirect.U32(0))
                        .U32(JOIN_VALUE)
                        .U32(0)
                        .U32(JOIN_THIRD)
                        .Block(&game, sizeof(game))
                        .U32(0)))
            return false;
        return Play(s, waitMs);
    });
    m_game->Run([this, waitMs, nameTaken, until](Peers::CGcServer& s) {
        return ServeCreation(s, waitMs, nameTaken) && ServeGame(s, waitMs, until);
    });
}

// The account's log-in on the authentication server: its connection, the
// handshake, the login request and the replies with the character list.
bool CPeers::LogIn(Peers::CGcServer& s, uint32_t waitMs) {
        // Waited for in slices, so that Stop ends the wait.
        std::vector<uint8_t> opening;
        bool accepted = false;
        // The opening is accepted as 16 bytes, a slice at a time.
        for (uint32_t waited = 0; !accepted && waited < waitMs && !m_stopping; waited += ACCEPT_SLICE_MS)
            accepted = s.Accept(16, &opening, ACCEPT_SLICE_MS);
        if (!accepted) {
            s.Fail("no connection");
            return false;
        }
        if (!s.Handshake({Peers::CGcMsgBuilder(1).U32(0x5E55).Bytes()})) {
            s.Fail("handshake");
            return false;
        }
        Peers::GcWireMsg login;
        if (!s.ReadUntil(MSG_LOGIN, &login, nullptr, 30000)) {
            s.Fail("login request");
            return false;
        }
        {
            // Kept before the replies go out, so a client that has its answer implies a login that
            // AccountLogin can return.
            std::lock_guard<std::mutex> hold(m_lock);
            m_login = login;
        }
        if (!s.SendAll(LoginReplies(login.U32(0), m_agreement)))
            return false;
        return true;
}

// Needs a connection that LogIn has brought through the login. Each step waits for the client's
// request before it answers: first the character select, then the redirect to the start map, and
// both answers name the same game server address.
bool CPeers::Play(Peers::CGcServer& s, uint32_t waitMs) {
    // The character select: the character's login reply and its address.
    Peers::GcWireMsg select;
    if (!ReadAuthSliced(s, MSG_CHARACTER_SELECT, &select, waitMs, m_stopping, &m_configSave)) {
        s.Fail("character select");
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_selected = select.Text(1);
    }
    const NetAddress game = GameServerAddress(GameAddress());
    // The reply carries no content key, as the account's login reply has already delivered it.
    if (!s.SendAll({LoginReply(select.U32(0), nullptr).Bytes(),
                    Peers::CGcMsgBuilder(REPLY_ADDRESS).U32(select.U32(0)).U32(0).Block(&game, sizeof(game)).Err(0, 0, 0, 0).Bytes()}))
        return false;
    // The redirect to the start map names the game server.
    Peers::GcWireMsg redirect;
    if (!ReadAuthSliced(s, MSG_REDIRECT, &redirect, waitMs, m_stopping, &m_configSave)) {
        s.Fail("game redirect");
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_redirect = redirect;
    }
    // Fields 0 and 3 of the request go back to the client unchanged, the first of them so that it
    // can match the reply to its request.
    return s.Send(Peers::CGcMsgBuilder(REPLY_REDIRECT)
                      .U32(redirect.U32(0))
                      .U32(JOIN_VALUE)
                      .U32(redirect.U32(3))
                      .U32(JOIN_THIRD)
                      .Block(&game, sizeof(game))
                      .U32(0));
}

// The client's acceptance is waited for between the login replies and the character select, so a
// client that skips it makes the script fail.
void CPeers::AcceptAgreementThenPlay(uint32_t waitMs) {
    m_auth.Run([this, waitMs](Peers::CGcServer& s) {
        if (!LogIn(s, waitMs))
            return false;
        Peers::GcWireMsg accepted;
        if (!ReadAuthSliced(s, MSG_AGREEMENT_ACCEPTED, &accepted, waitMs, m_stopping, &m_configSave)) {
            s.Fail("agreement accepted");
            return false;
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            // This message has the agreement's number as its first field, where the account
            // requests above have their transaction number.
            m_agreementSent = static_cast<int32_t>(accepted.U32(0));
        }
        return Play(s, waitMs);
    });
}

int32_t CPeers::AgreementSent() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_agreementSent;
}

// The value of until sets how far the script goes: JOIN ends after the handshake, ENTER goes on
// into the world when the map loaded, and otherwise the script ends with the client's answer about
// the map.
void CPeers::AcceptGameJoin(uint32_t waitMs, EGame until) {
    m_game->Run([this, waitMs, until](Peers::CGcServer& s) { return ServeGame(s, waitMs, until); });
}

// The creation game: the client's join, the map information that makes it
// ready, its ready word and the server's answer; then creation requests
// until one is taken, answered with the created character's record.
bool CPeers::ServeCreation(Peers::CGcServer& s, uint32_t waitMs, bool nameTaken) {
    bool accepted = false;
    for (uint32_t waited = 0; !accepted && waited < waitMs && !m_stopping; waited += ACCEPT_SLICE_MS)
        accepted = s.Accept(GAME_OPENING_BYTES, nullptr, ACCEPT_SLICE_MS);
    if (!accepted) {
        s.Fail("no creation game connection");
        return false;
    }
    if (!s.Handshake()) {
        s.Fail("creation game handshake");
        return false;
    }
    // From here on the client's messages are read by its own definitions, which the creation
    // request below needs for its name.
    s.SetSchemaResolver(ClientGameSchema);
    Peers::GcWireMsg msg;
    if (!s.Send(Peers::CGcMsgBuilder(MSG_CREATION_READY)) ||
        !ReadSliced(s, MSG_READY, &msg, waitMs, m_stopping)) {
        s.Fail("creation game ready word");
        return false;
    }
    if (!s.Send(Peers::CGcMsgBuilder(MSG_CREATION_ACKNOWLEDGE)) ||
        !ReadSliced(s, MSG_ACKNOWLEDGED, &msg, waitMs, m_stopping)) {
        s.Fail("creation game acknowledgement");
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_creationEntered = true;
    }
    // With nameTaken the first request is refused and the next one is taken, since refuse is
    // cleared after one turn. Both names are recorded, so Created then returns two, in the order
    // they were asked for.
    for (bool refuse = nameTaken;; refuse = false) {
        Peers::GcWireMsg request;
        if (!ReadSliced(s, MSG_CREATE_CHARACTER, &request, waitMs, m_stopping)) {
            s.Fail("creation request");
            return false;
        }
        const std::u16string name = request.Text(0);
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_created.push_back(name);
        }
        if (refuse) {
            if (!s.Send(Peers::CGcMsgBuilder(MSG_CREATION_FAILED).U32(NAME_TAKEN).U32(0).U32(0).U32(0)))
                return false;
            continue;
        }
        const uint8_t data[4] = {1, 2, 3, 4};
        // Ends the creation game; ServeGame then waits for a new connection from the client.
        return s.Send(Peers::CGcMsgBuilder(MSG_CHARACTER_CREATED)
                          .Block(CHARACTER_ID, sizeof(CHARACTER_ID))
                          .Zeros(16)
                          .Text(name)
                          .U16(ROAD_MAP_ID)
                          .Buffer(data, sizeof(data)));
    }
}

bool CPeers::ServeGame(Peers::CGcServer& s, uint32_t waitMs, EGame until) {
    std::vector<uint8_t> opening;
    bool accepted = false;
    for (uint32_t waited = 0; !accepted && waited < waitMs && !m_stopping; waited += ACCEPT_SLICE_MS)
        accepted = s.Accept(GAME_OPENING_BYTES, &opening, ACCEPT_SLICE_MS);
    if (!accepted) {
        s.Fail("no game connection");
        return false;
    }
    {
        // The opening bytes are kept before the handshake, so GameOpening can show them even when
        // the handshake fails.
        std::lock_guard<std::mutex> hold(m_lock);
        m_opening = opening;
    }
    // The encrypt packet's success admits the client.
    if (!s.Handshake()) {
        s.Fail("game handshake");
        return false;
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        m_joined = true;
    }
    if (until == EGame::JOIN)
        return true;
    // The map's join values, then the travel to the start position; the
    // client loads the map and says so.
    const float position[2] = {ROAD_START[0], ROAD_START[1]};
    const float arrival[4] = {};
    if (!s.SendAll({Peers::CGcMsgBuilder(MSG_MAP_JOIN).U32(JOIN_VALUE).U16(ROAD_MAP_ID).U32(0).U8(0).U32(0).U32(0).Bytes(),
                    Peers::CGcMsgBuilder(MSG_TRAVEL)
                        .Block(position, sizeof(position))
                        .Block(arrival, sizeof(arrival))
                        .U16(0)
                        .U8(0)
                        .Bytes()}))
        return false;
    const uint32_t answer = ReadEither(s, MSG_MAP_LOADED, MSG_MAP_FAILED, waitMs, m_stopping);
    if (!answer) {
        s.Fail("map loaded or failed");
        return false;
    }
    {
        // The result and the flag that it has arrived are set together, so MapLoaded and MapFailed
        // read a result that belongs to the answer.
        std::lock_guard<std::mutex> hold(m_lock);
        m_mapLoaded = answer == MSG_MAP_LOADED;
        m_mapAnswered = true;
    }
    // A map that failed to load is a proper end of the script, not a failure: the test learns of
    // it through MapFailed.
    if (until != EGame::ENTER || answer != MSG_MAP_LOADED)
        return true;
    const std::vector<std::vector<uint8_t>> entry = WorldEntry();
    // The whole entry is checked before any of it is sent, so the client does not get a world with
    // one message missing.
    for (const std::vector<uint8_t>& message : entry) {
        if (message.empty()) {
            s.Fail("a world entry message the client does not know");
            return false;
        }
    }
    if (!s.SendAll(entry))
        return false;
    {
        // Set after the entry has been sent, so SetMonsters, which waits on this flag, cannot send
        // monsters ahead of the world they belong to.
        std::lock_guard<std::mutex> hold(m_lock);
        m_worldEntered = true;
    }
    // In the world: each line the client says comes back, as the server
    // tells it to everyone near; the skills it uses are kept.
    s.SetSchemaResolver(ClientGameSchema);
    Peers::GcWireMsg msg;
    // The script stays here until Stop or DropGame. Both flags are looked at between reads, so
    // either one takes effect within about a slice.
    while (!m_stopping && !m_dropGame) {
        if (!s.Read(&msg, ACCEPT_SLICE_MS)) {
            if (!s.Failure().empty())
                return false;
            continue;
        }
        if (msg.id == MSG_AGENT_SIGNAL) {
            KeepSkillUse(msg);
            continue;
        }
        if (msg.id != MSG_CHAT_CHANNEL_TEXT)
            continue;
        const std::u16string text = msg.Text(0);
        // The channel is the first byte of the second field, or 0 when that field is missing or
        // empty.
        const uint32_t channel = msg.fields.size() > 1 && !msg.fields[1].empty() ? msg.fields[1][0] : 0;
        // The line is sent back before it is recorded, so a line that Said returns has already
        // been echoed.
        if (!s.SendAll(ChatEcho(text, channel)))
            return false;
        std::lock_guard<std::mutex> hold(m_lock);
        m_said.push_back(text);
    }
    if (m_dropGame)
        s.Close();
    return true;
}

// count is the number of monsters wanted, not the number to add. Going from 5 to 8 creates indices
// 5, 6 and 7, and going back to 5 destroys 7, 6 and 5. It gives false until the world entry has
// been sent.
bool CPeers::SetMonsters(uint32_t count) {
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_worldEntered)
            return false;
    }
    std::vector<std::vector<uint8_t>> messages;
    for (uint32_t i = m_monsters; i < count; ++i)
        for (std::vector<uint8_t>& message : MonsterEntry(i))
            messages.push_back(std::move(message));
    // The comparison comes before the decrement, so the loop also ends properly at a count of 0,
    // where an unsigned index could not go below the bound.
    for (uint32_t i = m_monsters; i-- > count;) {
        Agent::CCommandDestroy destroy;
        destroy.m_headerAgentId = ROAD_MONSTER_FIRST + i;
        messages.push_back(AgentPacked(destroy));
    }
    for (const std::vector<uint8_t>& message : messages)
        if (message.empty())
            return false;
    if (!messages.empty() && !m_game->SendAll(messages))
        return false;
    // Changed after a successful send alone, so a failed call leaves the old number and a later
    // call works out the same monsters again.
    m_monsters = count;
    return true;
}

bool CPeers::CreationEntered(uint32_t waitMs) {
    return WaitForGame(m_creationEntered, waitMs);
}

Peers::GcWireMsg CPeers::CreationRedirect() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_creationRedirect;
}

// The getters return copies made under the lock, so the caller can go through the result while the
// script adds to the original.
std::vector<std::u16string> CPeers::Created() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_created;
}

// Signals that are not skill uses are passed over without a trace, and the lock is taken just for
// those that are.
void CPeers::KeepSkillUse(const Peers::GcWireMsg& msg) {
    SkillUse use;
    if (!SkillUseTarget(msg, &use.target, &use.slot))
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    m_skillsUsed.push_back(use);
}

std::vector<CPeers::SkillUse> CPeers::SkillsUsed() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_skillsUsed;
}

std::vector<std::u16string> CPeers::Said() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_said;
}

bool CPeers::WorldEntered(uint32_t waitMs) {
    return WaitForGame(m_worldEntered, waitMs);
}

// Ends the connection from the server's side while the client is in the world. The flag makes the
// script close the connection itself.
void CPeers::DropGame() {
    m_dropGame = true;
    // Three slices leave time for the read in progress to return and for the script to see the
    // flag and end.
    TestSupport::WaitUntil([this] { return m_game->Ended(); }, std::chrono::milliseconds(ACCEPT_SLICE_MS * 3));
    if (m_game->Ended())
        m_game->Close();
}

// False means either that the map failed or that no answer came in time. MapFailed is therefore
// not its opposite: without an answer both are false.
bool CPeers::MapLoaded(uint32_t waitMs) {
    if (!WaitForGame(m_mapAnswered, waitMs))
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    return m_mapLoaded;
}

bool CPeers::MapFailed(uint32_t waitMs) {
    if (!WaitForGame(m_mapAnswered, waitMs))
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    return !m_mapLoaded;
}

// The flag comes by reference so that each look reads the member's present value under the lock.
// The wait also ends when the game script does, which spares a test the full time after a failure;
// the result is what the last look found.
bool CPeers::WaitForGame(const bool& flag, uint32_t waitMs) {
    bool set = false;
    TestSupport::WaitUntil(
        [&] {
            {
                std::lock_guard<std::mutex> hold(m_lock);
                set = flag;
            }
            return set || m_game->Ended();
        },
        std::chrono::milliseconds(waitMs));
    return set;
}

bool CPeers::GameJoined(uint32_t waitMs) {
    return WaitForGame(m_joined, waitMs);
}

std::string CPeers::GameFailure() {
    return m_game->Failure();
}

std::u16string CPeers::SelectedName() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_selected;
}

Peers::GcWireMsg CPeers::Redirect() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_redirect;
}

std::vector<uint8_t> CPeers::GameOpening() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_opening;
}

// Waits for the authentication script to end and passes on its result; AuthFailure then holds the
// step it failed at.
bool CPeers::JoinAuth() {
    return m_auth.Join();
}

Peers::GcWireMsg CPeers::AccountLogin() {
    std::lock_guard<std::mutex> hold(m_lock);
    return m_login;
}

std::string CPeers::AuthFailure() {
    return m_auth.Failure();
}

// Counts the requests whose name matches exactly, each comparison adding 1 or 0; a name that was
// not asked for gives 0.
size_t CPeers::PortalRequests(const std::string& name) {
    size_t count = 0;
    for (const Peers::PortalRequest& request : m_portal->Requests())
        count += request.name == name;
    return count;
}

}  // namespace Road
