#pragma once
// How a character's name is classed toward the controlled character, the
// classification the name plates colour by (0 to 9).

#include <cstdint>

namespace CharClient {

class CCharacter;

enum ENameAttitude : uint32_t {
    NAME_ATTITUDE_SELF = 0,
    NAME_ATTITUDE_TIMED_STATUS = 1,
    NAME_ATTITUDE_GUILD = 2,
    NAME_ATTITUDE_GROUP = 3,
    NAME_ATTITUDE_PLAYER = 4,
    NAME_ATTITUDE_FRIENDLY = 5,
    NAME_ATTITUDE_NEUTRAL = 6,
    NAME_ATTITUDE_HOSTILE = 7,
    NAME_ATTITUDE_INDIFFERENT = 8,
};

// The classification of a character. A player is classed by the local
// user's party (through the character host), then by guild; no module
// supplies a player's timed status, so class 1 is never given.
uint32_t GetNameAttitude(const CCharacter* character);

}  // namespace CharClient
