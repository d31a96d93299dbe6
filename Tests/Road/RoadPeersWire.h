#pragma once
// What the road's peers build and read on the wire, shared by the scripted
// peers of the road test and the demo servers of tools/run.

#include "Core/Platform/Common/Address.h"
#include "Engine/Agent/Agent.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgSchema.h"
#include "Tests/Peers/GcServer/GcServer.h"
#include "Tests/Road/RoadData.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Road {
namespace Wire {

constexpr uint32_t ACCEPT_SLICE_MS = 2000;
// The game server's port is the client's game port; the road's own
// loopback address keeps roads that run side by side apart.
constexpr uint16_t GAME_PORT = GC_AUTH_DEFAULT_PORT;
constexpr uint32_t GAME_ADDRESS_TRIES = 16;
constexpr uint32_t GAME_OPENING_BYTES = 84;
// The auth messages of the road.
constexpr uint32_t MSG_LOGIN = 5;
constexpr uint32_t MSG_CHARACTER_SELECT = 10;
constexpr uint32_t MSG_CHARACTER_DELETE = 7;
constexpr uint32_t MSG_LOGOUT = 12;
// The account accepts the agreement: its version.
constexpr uint32_t MSG_AGREEMENT_ACCEPTED = 38;
// How long a second logout is waited for after the first.
constexpr uint32_t LOGOUT_REPEAT_MS = 4000;
constexpr uint32_t REPLY_FINISH = 27;
constexpr uint32_t MSG_REDIRECT = 41;
constexpr uint32_t REPLY_ADDRESS = 8;
constexpr uint32_t REPLY_REDIRECT = 9;
constexpr uint32_t REPLY_LOGIN = 17;
constexpr uint32_t REPLY_ERROR = 3;
// The account's configuration save: its start, then its chunks.
constexpr uint32_t MSG_CONFIG_START = 33;
constexpr uint32_t MSG_CONFIG_CHUNK = 32;
// The redirect's answer: the join value, the map and a third value.
constexpr uint32_t JOIN_VALUE = 1;
constexpr uint32_t JOIN_THIRD = 0;
// The game server's travel order and the client's answer once the map is
// loaded.
constexpr uint32_t MSG_MAP_JOIN = 0x186;
constexpr uint32_t MSG_TRAVEL = 0x183;
constexpr uint32_t MSG_MAP_LOADED = 0x70;
constexpr uint32_t MSG_MAP_FAILED = 0x71;
constexpr uint32_t MSG_CONNECT_TIMER = 0x184;
// The creation game.
constexpr uint32_t MSG_READY = 0x6B;
constexpr uint32_t MSG_ACKNOWLEDGED = 0x6C;
constexpr uint32_t MSG_CREATE_CHARACTER = 0x6E;
constexpr uint32_t MSG_CHARACTER_CREATED = 0x179;
constexpr uint32_t MSG_CREATION_READY = 0x17A;
constexpr uint32_t MSG_CREATION_ACKNOWLEDGE = 0x17B;
constexpr uint32_t MSG_CREATION_FAILED = 0x17C;
// The error code of a name in use.
constexpr uint32_t NAME_TAKEN = 25;

// A line the client says, and the server's line to the client: its coded
// text, then the line.
constexpr uint32_t MSG_CHAT_CHANNEL_TEXT = 0x49;
constexpr uint32_t MSG_CHAT_TEXT_PIECE = 0xfc;
constexpr uint32_t MSG_CHAT_LINE = 0xfd;

// The account's and its first character's ids.
extern const uint8_t ACCOUNT_ID[16];
extern const uint8_t CHARACTER_ID[16];

// The login reply: the account, the character, the agreement version it
// accepted (the current one, 1, unless another is given), the content key
// when one is given.
Peers::CGcMsgBuilder LoginReply(uint32_t transId, const uint8_t* key, uint32_t agreement = 1);
// A record of the character, skill or player messages the client receives,
// packed by the client's own definition; empty for an id it does not know.
std::vector<uint8_t> CharPacked(const void* record, size_t bytes);
// An agent command as the game server sends it; empty when it cannot be
// packed.
std::vector<uint8_t> AgentPacked(Agent::CCommand& command);
// The character list's summary of a character: the start map, its level,
// its profession and its appearance (by default of the first race and
// sex), which the list's preview builds from the composite data.
constexpr size_t CHARACTER_SUMMARY_BYTES = 152;
constexpr uint8_t CHARACTER_SUMMARY_LEVEL = 12;
constexpr size_t CHARACTER_APPEARANCE_BYTES = 44, CHARACTER_SUMMARY_APPEARANCE = 6;
constexpr uint8_t CHARACTER_DEFAULT_PROFESSION = 2;
std::vector<uint8_t> CharacterSummary(const uint8_t* appearance = nullptr,
                                      uint8_t profession = CHARACTER_DEFAULT_PROFESSION);
// The world entry of the player's character of that name, the player
// known by that user id (the portal's id of its account, which the client
// matches its portal user with); the character's own messages (its core
// stats) go right after its creation, before it is finalized and its model
// is built.
std::vector<std::vector<uint8_t>> WorldEntry(const std::u16string& name = u"Hero",
                                             const uint8_t* userId = CHARACTER_ID,
                                             const std::vector<std::vector<uint8_t>>& characterMessages = {});
// The client's own definition of a message it sends on the game connection:
// its field commands, or a reader by its field records; false for an id the
// client does not send.
bool ClientGameSchema(uint32_t id, std::vector<uint32_t>* schema, Peers::CGcServer::FieldsReader* reader);
// Reads the fields of a message of the field records def (after the id),
// one field each: a text's characters without the terminator, any other
// field its wire bytes (a count with what it counts). False when read
// fails, a count or a text goes beyond its maximum, or a record cannot go
// on a connection.
bool ReadClientFields(const MsgFieldDef* def, const Peers::CGcServer::ByteReader& read, Peers::GcWireMsg* out);
// A line from the speaker: the text as a literal of coded text (never
// markup), then the line on the channel with its type.
std::vector<std::vector<uint8_t>> ChatLine(const std::u16string& text, uint32_t channel, uint32_t type,
                                           const std::u16string& speaker, const uint8_t* speakerId);
// The server's echo of a line said, from the named character.
std::vector<std::vector<uint8_t>> ChatEcho(const std::u16string& text, uint32_t channel,
                                           const std::u16string& speaker = u"Hero",
                                           const uint8_t* speakerId = CHARACTER_ID);
// The monster of that index: its creation, finalization and world entry.
std::vector<std::vector<uint8_t>> MonsterEntry(uint32_t index);
// A character agent of that creation word at (x, y), a monster's body
// unless given another: its creation, finalization and world entry.
std::vector<std::vector<uint8_t>> CharacterEntry(uint32_t agentId, uint32_t creationWord, float x, float y,
                                                 float height = ROAD_MONSTER_HEIGHT, float radius = ROAD_MONSTER_RADIUS);
// A character's creation word: its kind, then the player or the species.
constexpr uint32_t PLAYER_CHARACTER_WORD = 0x30000000u;
constexpr uint32_t MONSTER_WORD = 0x20000000u;
// A player: its id, name and character id.
constexpr uint32_t MSG_PLAYER_CREATE = 0x96;
#pragma pack(push, 1)
struct PlayerCreateRecord {
    uint16_t msgId;
    uint32_t playerId;
    const char16_t* name;
    uint8_t guid[16];
};
#pragma pack(pop)
NetAddress GameServerAddress(uint32_t hostAddress);
// The client's agent signal; the target and the skill bar slot of the skill
// use it carries (false for another signal).
constexpr uint32_t MSG_AGENT_SIGNAL = 16;
bool SkillUseTarget(const Peers::GcWireMsg& msg, uint32_t* target, uint32_t* slot);

// A configuration save the authentication server takes: its start names
// the transaction and the size, the chunks follow, and once they add up it
// is answered done and kept in saved. A chunk of another transaction or
// beyond the size is answered with an error.
struct ConfigSave {
    uint32_t transId = 0;
    uint32_t bytes = 0;
    bool open = false;
    std::vector<uint8_t> data;
    std::vector<uint8_t> saved;
    // How many saves were whole (read on other threads).
    std::atomic<uint32_t> count{0};
};
// Takes a configuration start or chunk; false when the answer could not be
// sent.
bool TakeConfigSave(Peers::CGcServer& s, const Peers::GcWireMsg& msg, ConfigSave* save);

}  // namespace Wire
}  // namespace Road
