#pragma once
// What the world map model asks of the character module and the world
// modules, behind one interface: the character module is not yet on this
// branch, so the model reads characters by agent id through this seam. The
// built-in world has no controlled character, no characters and no instance.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <vector>

namespace WorldMapModel {

// What the population rules and the icons need of one character.
struct CharacterFacts {
    bool exists = false;
    bool isControlled = false;
    bool isPlayer = false;
    // The player's timed state still runs (remaining time above 0).
    bool timedStateRunning = false;
    // Its owner is the controlled character.
    bool ownedByControlled = false;
    // The controlled character's attitude toward it, 0 to 3.
    uint32_t attitude = 0;
};

class IWorld {
public:
    virtual ~IWorld() = default;
    // The controlled agent's id and position; false without one.
    virtual bool GetControlled(uint32_t* agentId, Vec3* position) = 0;
    virtual bool GetAgentPosition(uint32_t agentId, Vec3* position) = 0;
    virtual CharacterFacts GetCharacter(uint32_t agentId) = 0;
    // The agent ids of every character.
    virtual void EnumCharacters(std::vector<uint32_t>* agentIds) = 0;
    // The current map's zone key of a position, and the floor of a key.
    virtual uint64_t GetZoneKey(const Vec3& position) = 0;
    virtual uint32_t GetFloor(uint64_t zoneKey) = 0;
    // PvP play, or a large-scale PvP map (types 9 to 12).
    virtual bool IsPvp() = 0;
    // The launch flag "demo".
    virtual bool IsDemo() = 0;
    // The current instance's outline; false without an instance.
    virtual bool GetInstanceBoundary(std::vector<Vec2>* outline) = 0;
    // A position of the current map in continent coordinates.
    virtual Vec2 MapToContinent(Vec2 position) = 0;
    // The controlled character's level (its core stats'); false without one.
    virtual bool GetControlledLevel(uint32_t* level) = 0;
    // Whether the sector module reports any sector of the map discovered.
    virtual bool IsAnySectorDiscovered(uint32_t mapId) = 0;
};

class CNoWorld : public IWorld {
public:
    bool GetControlled(uint32_t*, Vec3*) override { return false; }
    bool GetAgentPosition(uint32_t, Vec3*) override { return false; }
    CharacterFacts GetCharacter(uint32_t) override { return {}; }
    void EnumCharacters(std::vector<uint32_t>* agentIds) override { agentIds->clear(); }
    uint64_t GetZoneKey(const Vec3&) override { return ~uint64_t(0); }
    uint32_t GetFloor(uint64_t) override { return 0; }
    bool IsPvp() override { return false; }
    bool IsDemo() override { return false; }
    bool GetInstanceBoundary(std::vector<Vec2>*) override { return false; }
    Vec2 MapToContinent(Vec2 position) override { return position; }
    bool GetControlledLevel(uint32_t*) override { return false; }
    bool IsAnySectorDiscovered(uint32_t) override { return false; }
};

// Whether a character gets an agent object.
bool WmmIsCharacterShown(const CharacterFacts& character, bool demo, bool pvp);

}  // namespace WorldMapModel

WorldMapModel::IWorld* WmmWorld();
// Installs a world in place of the built-in one (null: the built-in again).
void WmmWorldSet(WorldMapModel::IWorld* world);
