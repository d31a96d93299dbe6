#pragma once
// The world-state snapshot: where the client is and how hard it is working.
// Setters fill one global snapshot and set the field's validity bit; the
// snapshot is written as one XML element "WorldState" (only valid fields, as
// attributes) and such an element can be read back into a record. No lock:
// the snapshot belongs to the client thread.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

// Validity bits, one per field.
enum EWorldStateBits : uint32_t {
    WORLDSTATE_CAMERA_FWD = 0x1,
    WORLDSTATE_CAMERA_POS = 0x2,
    WORLDSTATE_BUFFER_CAPACITY = 0x4,
    WORLDSTATE_BUFFER_USED = 0x8,
    WORLDSTATE_DRAW_CALLS = 0x10,
    WORLDSTATE_FPS = 0x20,
    WORLDSTATE_EFFECT_LIGHTS = 0x40,
    WORLDSTATE_IMAGE_MEMORY = 0x80,
    WORLDSTATE_LIGHTS = 0x100,
    WORLDSTATE_MATERIALS = 0x200,
    WORLDSTATE_OCCLUSION_QUERIES_OCCLUDED = 0x400,
    WORLDSTATE_OCCLUSION_QUERIES_STALLED = 0x800,
    WORLDSTATE_OCCLUSION_QUERIES_UNOCCLUDED = 0x1000,
    WORLDSTATE_PARTICLES = 0x2000,
    WORLDSTATE_SUBMODELS = 0x4000,
    WORLDSTATE_TEXTURE_LOADS_PENDING = 0x8000,
    WORLDSTATE_TEXTURE_MEMORY = 0x10000,
    WORLDSTATE_TRIANGLES = 0x20000,
    WORLDSTATE_VERTICES_SOFTWARE_TRANSFORMED = 0x40000,
    WORLDSTATE_VIDEO_MEMORY_TOTAL = 0x80000,
    WORLDSTATE_MAP = 0x100000,
    WORLDSTATE_MAP_FLOOR = 0x200000,
    WORLDSTATE_MAP_ID = 0x400000,
    WORLDSTATE_MAP_NAME = 0x800000,
    WORLDSTATE_MAP_NAMESPACE = 0x1000000,
    WORLDSTATE_MAP_TYPE = 0x2000000,
    WORLDSTATE_MAP_SECTOR = 0x4000000,
    WORLDSTATE_PLAYER_FACING = 0x8000000,
    WORLDSTATE_PLAYER_POS = 0x10000000,
    WORLDSTATE_PLAYER_VELOCITY = 0x20000000,
    WORLDSTATE_ALL = 0xFFFFFFFFu,
};

constexpr uint32_t WORLDSTATE_MAP_CHARS = 260;
constexpr uint32_t WORLDSTATE_TEXT_CHARS = 128;
// Clipboard characters read by WorldStatePaste.
constexpr uint32_t WORLDSTATE_PASTE_CHARS = 2048;

// The snapshot record. Reading a snapshot back from text fills the placement
// fields (map to player velocity) and the mask; the rendering counters are
// written but never read back.
struct WorldStateRecord {
    wchar map[WORLDSTATE_MAP_CHARS];
    int32_t mapFloor;
    wchar mapName[WORLDSTATE_TEXT_CHARS];
    wchar mapNamespace[WORLDSTATE_TEXT_CHARS];
    wchar mapSector[WORLDSTATE_TEXT_CHARS];
    wchar mapType[WORLDSTATE_TEXT_CHARS];
    uint32_t mapId;
    float cameraPos[3];
    float cameraFwd[3];
    float playerFacing[3];
    float playerPos[3];
    float playerVelocity[3];
    uint32_t mask;
    uint32_t bufferCapacity;
    uint32_t bufferUsed;
    uint32_t drawCalls;
    uint32_t fps;
    uint32_t effectLights;
    uint32_t imageMemory;
    uint32_t lights;
    uint32_t materials;
    uint32_t occlusionQueriesOccluded;
    uint32_t occlusionQueriesStalled;
    uint32_t occlusionQueriesUnoccluded;
    uint32_t particles;
    uint32_t submodels;
    uint32_t textureLoadsPending;
    uint32_t textureMemory;
    uint32_t triangles;
    uint32_t verticesSoftwareTransformed;
    uint32_t videoMemoryTotal;
};

// Setters: each stores its value and sets its bit. Text setters keep at most
// 127 characters; a null or empty text clears the text and the bit.
void WorldStateSetCameraFwd(float x, float y, float z);
void WorldStateSetCameraPos(float x, float y, float z);
void WorldStateSetPlayerFacing(float x, float y, float z);
void WorldStateSetPlayerPos(float x, float y, float z);
void WorldStateSetPlayerVelocity(float x, float y, float z);
void WorldStateSetFloor(int32_t floor);
void WorldStateSetMapId(uint32_t mapId);
void WorldStateSetMapName(const wchar* text);
void WorldStateSetMapNamespace(const wchar* text);
void WorldStateSetMapSector(const wchar* text);
void WorldStateSetMapType(const wchar* text);
void WorldStateSetBufferCapacity(uint32_t value);
void WorldStateSetBufferUsed(uint32_t value);
void WorldStateSetDrawCalls(uint32_t value);
void WorldStateSetFps(uint32_t value);
void WorldStateSetEffectLights(uint32_t value);
void WorldStateSetImageMemory(uint32_t value);
void WorldStateSetLights(uint32_t value);
void WorldStateSetMaterials(uint32_t value);
void WorldStateSetOcclusionQueriesOccluded(uint32_t value);
void WorldStateSetOcclusionQueriesStalled(uint32_t value);
void WorldStateSetOcclusionQueriesUnoccluded(uint32_t value);
void WorldStateSetParticles(uint32_t value);
void WorldStateSetSubmodels(uint32_t value);
void WorldStateSetTextureLoadsPending(uint32_t value);
void WorldStateSetTextureMemory(uint32_t value);
void WorldStateSetTriangles(uint32_t value);
void WorldStateSetVerticesSoftwareTransformed(uint32_t value);
void WorldStateSetVideoMemoryTotal(uint32_t value);

// The global snapshot.
WorldStateRecord* WorldStateGet();

// The element "WorldState" with the fields valid in the snapshot and set in
// mask, as zero-terminated 16-bit text; text is emptied first.
void WorldStateWrite(uint32_t mask, TFArray<wchar>* text);
// WorldStateWrite onto the clipboard; the clipboard's result.
bool WorldStateCopy(uint32_t mask);
// Zeroes the record and fills it from the attributes of the element in text.
// False (the record zeroed) when the text is not XML.
bool WorldStateParse(WorldStateRecord* data, const wchar* text);
// Zeroes the record and parses up to 2048 characters of clipboard text.
bool WorldStatePaste(WorldStateRecord* data);
