#pragma once
// The demo's world, written with the program's own writers: its textures
// and material files, the client map file (terrain with heights and
// materials, the environment with its sky, haze and water, the props), the
// models of the hero, the wolf, the vendor and the items, and the content
// definitions that name them.

#include "Core/Basics/Types.h"
#include "Tests/Demo/DemoIds.h"

#include <cstdint>
#include <functional>
#include <array>
#include <map>
#include <string>
#include <vector>

namespace Xml {
class CXmlNode;
}

namespace ContentTest {
class CFileWriter;
}

namespace Demo {

// A file of the archive by its id.
struct WorldFile {
    uint32_t id;
    std::vector<uint8_t> bytes;
};

// The archive ids of the world's files.
enum EWorldFile : uint32_t {
    FILE_TERRAIN_MATERIAL = 0x6000,
    FILE_MODEL_MATERIAL,
    FILE_TEXTURE_GRASS,
    FILE_TEXTURE_SAND,
    FILE_TEXTURE_ROCK,
    FILE_TEXTURE_SKY_SIDE,
    FILE_TEXTURE_SKY_TOP,
    FILE_TEXTURE_WATER,
    FILE_TEXTURE_HERO,
    FILE_TEXTURE_WOLF,
    FILE_TEXTURE_VENDOR,
    FILE_TEXTURE_WOOD,
    FILE_TEXTURE_STONE,
    FILE_TEXTURE_METAL,
    FILE_FOOTPRINT_MATERIAL,
    // One footprint texture a race (0 to 4).
    FILE_TEXTURE_FOOTPRINT_FIRST,
    // The characters' blob shadow (drawn with the footprints' material).
    FILE_TEXTURE_SHADOW = FILE_TEXTURE_FOOTPRINT_FIRST + 5,
    // The ring under the target (drawn with the footprints' material too).
    FILE_TEXTURE_TARGET_RING,
    // One texture a body of the creation screen: race (0 to 4) times two
    // plus sex (0 male, 1 female).
    FILE_TEXTURE_BODY_FIRST,
    FILE_MODEL_HERO = 0x6100,
    FILE_MODEL_WOLF,
    FILE_MODEL_VENDOR,
    FILE_MODEL_CRATE,
    FILE_MODEL_STONE,
    // The creation screen's bodies, numbered as their textures.
    FILE_MODEL_BODY_FIRST,
    // Item models follow, one per item of DemoIds.h in its order.
    FILE_MODEL_ITEM_FIRST = 0x6140,
    // The world map's page tables and page textures (DemoWorldMap.cpp).
    FILE_WORLD_MAP_FIRST = 0x6A00,
    FILE_WORLD_MAP_LAST = 0x6BFF,
};

// The world's map rectangle: the terrain covers it exactly.
constexpr float WORLD_HALF_EXTENT = 6144.0f;
// Terrain vertices a side (four chunks of 32 cells).
constexpr uint32_t WORLD_TERRAIN_DIM = 128;
// Heights are z values and grow downwards: the sea is at 0, the plateau
// around the start lies above it.
constexpr float WORLD_PLATEAU_HEIGHT = -160.0f;

// The ground's height of the terrain the map file holds at (x, y).
float WorldGroundHeight(float x, float y);

// A box of a model: the bone it follows, its centre in that bone's rest
// frame, its half sides and the band (0 to 3) of its texture it shows.
struct WorldBox {
    const char* bone;
    float centre[3];
    float half[3];
    uint32_t band;
};
// An item's model: the item (DemoIds.h), a name, its texture and boxes.
// The items' model files follow FILE_MODEL_ITEM_FIRST in this order.
struct WorldItemModel {
    uint32_t item;
    const char* name;
    uint32_t texture;
    std::vector<WorldBox> boxes;
};
const std::vector<WorldItemModel>& WorldItemModels();

// The words of the biography questions (BIOGRAPHY_QUESTIONS of them, in
// step order), each with BIOGRAPHY_ANSWERS answers.
struct WorldBiographyAnswer {
    const char16_t* name;
    const char16_t* title;
    const char16_t* description;
    const char16_t* story;
};
struct WorldBiographyQuestion {
    const char16_t* name;
    const char16_t* text;
    WorldBiographyAnswer answers[BIOGRAPHY_ANSWERS];
};
const WorldBiographyQuestion* WorldBiography();
// The bodies the creation screen stands side by side: per race and sex,
// the proportions (height, breadth of the shoulders and hips, size of the
// head, against the hero's) and whether hair falls from the head.
constexpr uint32_t WORLD_BODY_RACES = 5, WORLD_BODY_SEXES = 2;
struct WorldBodyShape {
    float height;
    float breadth;
    float head;
    bool hair;
};
WorldBodyShape WorldBody(uint32_t race, uint32_t sex);
// The colours of a body's texture (race * WORLD_BODY_SEXES + sex): skin,
// coat, legs and trim.
std::array<uint32_t, 4> WorldBodyColours(uint32_t body);
// The model files: characters, props and items.
std::vector<WorldFile> WorldModels();

// The composite data file (COMPOSITE_DATA_FILE_ID) players are built from.
std::vector<uint8_t> WorldCompositeData();
// The animation file (both of its archive ids) with the character view's
// state machine, and the model animation a state of that machine plays
// (null for a state it leaves out).
// The model animation every demo skill plays as its ability animation.
constexpr const char* WORLD_SKILL_ANIMATION = "cast";
// Its length and the time of its execute (ms).
constexpr uint32_t WORLD_SKILL_CAST_MS = 600;
constexpr uint32_t WORLD_SKILL_EXECUTE_MS = 450;
std::vector<uint8_t> WorldAnimationFile();
const char* WorldStateAnimation(const char16_t* state);

// A texture file of 32-bit pixels (ARGB) with its mip levels.
std::vector<uint8_t> WorldTexture(uint32_t width, uint32_t height,
                                  const std::function<uint32_t(uint32_t x, uint32_t y)>& pixel);

// The world map of the road's map: one continent of one floor whose one
// region holds the map. The floor's images are page tables of drawn pages
// (the sea, the beach, the plateau, the hill); the continent is
// WORLD_MAP_CONTINENT_SIZE pixels a side and the map covers
// WORLD_MAP_CONTINENT_RECT of it.
constexpr int32_t WORLD_MAP_CONTINENT_SIZE = 16384;
// The floor: the one a map definition shows by default.
constexpr int32_t WORLD_MAP_FLOOR = 1;
constexpr float WORLD_MAP_CONTINENT_RECT[4] = {6144.0f, 6144.0f, 10240.0f, 10240.0f};
// The map-layout definition's name.
constexpr const wchar* WORLD_MAP_LAYOUT_NAME = u"Vlm.Common.DemoMapLayout";
// The page tables, their pages, and the world map's materials and fixed
// textures (under the ids the world map names them by).
std::vector<WorldFile> WorldMapFiles();
// The map-layout definition (into the common content's root) naming the map
// definition mapName (a full name) of data id mapId with the text label
// mapText; its files are added to fileNames.
void WorldMapContent(Xml::CXmlNode* root, std::vector<std::u16string>* fileNames, const wchar* mapName,
                     uint32_t mapText);
// The index (as text) of a file id's path in the content's file names, added
// at the end when it is not there yet.
std::u16string WorldFileIndex(std::vector<std::u16string>* fileNames, uint32_t id);

// The scenes behind the character creation screen (every scene file the
// screen loads): one model content, CREATION_MODEL_CONTENT, shows the hero
// in screen space at these values of its tracks (x and height in the
// default camera's units, yaw in degrees): in a 1024 x 768 window, in the
// middle of the left third, where the screen lays its turning control and
// the steps leave room, with its feet above the bottom of that control.
// The profession scenes give it the screen's preview model and scale it by
// the doll's scale (up to about 1.5 for the largest race at the tallest
// height, which still fits the picture).
constexpr uint64_t CREATION_MODEL_CONTENT = 1;
constexpr float CREATION_MODEL_X = -120.0f;
constexpr float CREATION_MODEL_HEIGHT = -76.0f;
constexpr float CREATION_MODEL_YAW = 0.0f;  // the hero model faces -y unturned
constexpr float CREATION_MODEL_SCALE = 1.5f;
std::vector<WorldFile> CreationSceneFiles();

// Every texture, material and model file the world's map and content name.
std::vector<WorldFile> WorldFiles();
// The client map file; empty when a chunk could not be written.
std::vector<uint8_t> WorldMapFile();
// The settings lines of the world: its footprint, blob shadow and target ring
// files.
std::string WorldSettings();

// The content definitions of the world (species, items, the skills beside
// the road's, the configuration values). Items and skills go into the
// common content file's root; the species and the configuration into
// their own files, which files receives by namespace (each a namespace of
// WORLD_CONTENT_NAMESPACES below "Vlm.Common", which the manifest must
// name). File fields name fileNames by index: the world's file names are
// appended to it.
constexpr const wchar* WORLD_CONTENT_NAMESPACES[] = {u"Species",       u"Configuration",           u"Configuration.Trait",
                                                     u"Configuration.Profession", u"Configuration.PvP", u"Color", u"CharCreateConfig",
                                                     u"Skill.Common", u"Skill.Zivozavi", u"Effect",
                                                     u"Marker", u"Tvt"};
void WorldContent(Xml::CXmlNode* root, std::map<std::u16string, std::vector<uint8_t>>* files,
                  std::vector<std::u16string>* fileNames);
// The rules a playing character looks up by name (WorldContent writes them):
// the dyes (namespace "Color", data ids from WORLD_DYE_FIRST_ID on), the
// creation settings ("CharCreateConfig", with their appearance groups,
// whose icons are added to fileNames) and the configuration values, the trait and profession ones in namespaces of
// their own below "Configuration".
constexpr uint32_t WORLD_DYE_FIRST_ID = 1410;
void WorldRules(ContentTest::CFileWriter* configuration, std::map<std::u16string, std::vector<uint8_t>>* files,
                std::vector<std::u16string>* fileNames);

}  // namespace Demo
