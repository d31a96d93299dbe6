#pragma once
// The data the road's client reads, written with the program's own writers:
// a local archive with the text packs and the string files of the demo's
// texts, the demo's UI art, the map-type table, the content packs
// (enciphered with the account's content key) with the road's one map and
// that map's client map file.

#include <cstdint>
#include <string>
#include <vector>

namespace Road {

// The content key the account's login result carries.
extern const uint8_t ROAD_CONTENT_KEY[32];
// The road's map: the client's default start map, a public map.
constexpr uint32_t ROAD_MAP_ID = 15;
constexpr uint8_t ROAD_MAP_TYPE = 5;
// The text that names the road's map ("Harbour").
constexpr uint32_t ROAD_MAP_TEXT = 70500;
// Where the character arrives on the map.
constexpr float ROAD_START[2] = {120.0f, -80.0f};
// The characters' bodies as the server creates them: the hero's and a
// monster's collision radius and height, and the walking speed and turn
// rate (units and radians a second) of both.
constexpr float ROAD_HERO_RADIUS = 18.0f;
constexpr float ROAD_HERO_HEIGHT = 72.0f;
constexpr float ROAD_MONSTER_RADIUS = 20.0f;
constexpr float ROAD_MONSTER_HEIGHT = 40.0f;
// The vendor's figure stands a fifth taller than the hero's.
constexpr float ROAD_VENDOR_HEIGHT = 88.0f;
constexpr float ROAD_WALK_SPEED = 244.0f;
constexpr float ROAD_TURN_RATE = 3.14159265f;
// The road's player and its character's agent in the world.
constexpr uint32_t ROAD_PLAYER_ID = 1;
constexpr uint32_t ROAD_AGENT_ID = 10;
// The agents of the monsters the game server may add around the start.
constexpr uint32_t ROAD_MONSTER_FIRST = 1000;
// The archive file of the map's client map, one of the files the client
// has in its archive (below the asset server's streamed files).
constexpr uint32_t ROAD_MAP_FILE_ID = 0xE00;
// The road character's one skill, in its heal slot (slot 0, key 6), and
// the standard palette that puts it there.
constexpr uint32_t ROAD_SKILL_ID = 900;
constexpr uint32_t ROAD_PALETTE_ID = 901;
constexpr uint32_t ROAD_SKILL_SLOT = 0;
// The map's content namespace.
constexpr const char16_t* ROAD_MAP_NAMESPACE = u"World.Road.Harbour";

// The contents of one file of the archive at path; empty when there is no
// archive there or no such file in it.
std::vector<uint8_t> ReadArchiveFile(const std::string& path, uint32_t fileId);

// Writes the archive file at path (made or replaced); false when it cannot.
// The local preference file of an archive already there is kept.
// Without the map file, the map's definition names a file that is not there.
// The account page, when given, is the address the content names for the
// game menu's Account.
bool WriteArchive(const std::string& path, bool withMapFile = true, const std::u16string& accountPage = u"");

}  // namespace Road
