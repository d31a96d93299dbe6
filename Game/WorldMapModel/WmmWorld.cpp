/*
 * Holds the rule for which characters the map shows, and the current world, which is never null
 * because s_noWorld stands in.
 */
#include "Game/WorldMapModel/WmmWorld.h"

namespace WorldMapModel {

bool WmmIsCharacterShown(const CharacterFacts& character, bool demo, bool pvp) {
    if (!character.exists)
        return false;
    if (!demo && character.isPlayer && character.timedStateRunning)
        return true;
    if (character.isControlled || character.ownedByControlled)
        return true;
    if (!pvp)
        return false;
    // Reached in PvP alone: another player with attitude 0 is shown, one with attitude 1 is not.
    return character.isPlayer && character.attitude == 0;
}

}  // namespace WorldMapModel

namespace {

WorldMapModel::CNoWorld s_noWorld;
WorldMapModel::IWorld* s_world = &s_noWorld;

}  // namespace

WorldMapModel::IWorld* WmmWorld() {
    return s_world;
}

void WmmWorldSet(WorldMapModel::IWorld* world) {
    s_world = world ? world : &s_noWorld;
}
