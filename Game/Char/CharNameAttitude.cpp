/*
 * Classes a character by a chain of early returns, so the order of the tests decides when several
 * would match. Identity comes first, then the kennel, then the attitude toward the character's
 * agent. Players that are neither hostile nor indifferent fall through to the party, guild and
 * plain player tests. The result is computed anew on each call.
 */
#include "Game/Char/CharNameAttitude.h"

#include "Core/Basics/Str.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"

namespace CharClient {

namespace {
// Attitudes toward the controlled character.
constexpr uint32_t ATTITUDE_HOSTILE = 1;
constexpr uint32_t ATTITUDE_INDIFFERENT = 2;
constexpr uint32_t ATTITUDE_NEUTRAL = 3;
}  // namespace

uint32_t GetNameAttitude(const CCharacter* character) {
    CContext* context = CharClientContext();
    const CCharacter* controlled = context ? context->GetControlledCharacter() : nullptr;
    if (!character || !controlled)
        return NAME_ATTITUDE_NEUTRAL;
    if (character == controlled)
        return NAME_ATTITUDE_SELF;
    // The kennel's pet and the characters whose masters lead up to the
    // controlled one.
    const CKennel* kennel = controlled->GetKennel();
    // Ownership is asked by agent id, while the minion test takes the agent itself and is skipped
    // when that is null.
    if (kennel && (kennel->OwnsAgent(character->GetAgentId()) ||
                   (character->GetAgent() && kennel->IsMinion(character->GetAgent()))))
        return NAME_ATTITUDE_GROUP;
    switch (controlled->GetAttitudeTowardAgent(character->GetAgent())) {
        case ATTITUDE_HOSTILE:
            return NAME_ATTITUDE_HOSTILE;
        case ATTITUDE_INDIFFERENT:
            return NAME_ATTITUDE_INDIFFERENT;
        case ATTITUDE_NEUTRAL:
            if (!character->IsPlayer())
                return NAME_ATTITUDE_NEUTRAL;
            break;
        default:
            if (!character->IsPlayer())
                return NAME_ATTITUDE_FRIENDLY;
            break;
    }
    const CPlayer* player = character->GetPlayer();
    if (player && CharHost()->IsInClientParty(player))
        return NAME_ATTITUDE_GROUP;
    const CPlayer* own = controlled->GetPlayer();
    static const Guid none{};
    // Two players whose guild ids both equal none would otherwise match and be classed as guild
    // mates.
    if (player && own && GuidNotEqual(*player->GetGuildGuid(), none) &&
        !GuidNotEqual(*player->GetGuildGuid(), *own->GetGuildGuid()))
        return NAME_ATTITUDE_GUILD;
    return NAME_ATTITUDE_PLAYER;
}

}  // namespace CharClient
