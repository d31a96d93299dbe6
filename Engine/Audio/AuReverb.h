#pragma once
// The reverb: scripts register zones that name a preset of the settings
// with a weight; each pass the presets of up to four active zones blend into
// one set of values, limited to their ranges, for the kit's global reverb,
// and four of them drive an echo behind the kit's reverb unit. Beside it a
// grid of rays from the listener into 112 directions estimates the size and
// openness of the surroundings. Update thread, except the two ray rings,
// which the interface thread serves.

#include "Engine/Audio/AuSettingsData.h"

#include <cstddef>

namespace Audio {

constexpr uint32_t REVERB_VALUE_COUNT = 17;
constexpr uint32_t NUM_HORIZONTAL_SLICES = 16;
constexpr uint32_t NUM_VERTICAL_SLICES = 7;
constexpr uint32_t REVERB_CELL_COUNT = NUM_HORIZONTAL_SLICES * NUM_VERTICAL_SLICES;
constexpr uint32_t REVERB_CURSOR_STEP = 3;
constexpr float REVERB_NO_HIT = 10000000.0f;

// The fixed records: off (the minimum of each value), maximum and default.
extern const ReverbData REVERB_OFF;
extern const ReverbData REVERB_MAX;
extern const ReverbData REVERB_DEFAULT;

// A script's zone node.
struct ReverbZone {
    uint64_t preset = 0;
    float weight = 0.0f;
    ReverbZone* prev = nullptr;
    ReverbZone* next = nullptr;
    bool linked = false;
};

struct ReverbRayRequest {
    float start[3];
    float end[3];
};

struct ReverbRayResult {
    uint32_t hit;
    uint32_t value;  // the ray query's own
    float surface;
    float start[3];
    float end[3];
    float point[3];
    uint64_t token;  // the ray query's own
};
static_assert(sizeof(ReverbRayResult) == 56);
static_assert(offsetof(ReverbRayResult, token) == 48);

struct ReverbCell {
    float distance = REVERB_NO_HIT;
    float surface = 0.0f;
    float time = -1.0f;  // -1: no result yet
    bool pending = false;
};

struct ReverbStatistics {
    uint32_t recent, hits, nearHits, farHits;
    float meanSurface, meanDistance;
    float nearSurface, nearDistance, farSurface, farDistance;
    float hitRatio, nearRatio, farRatio;
};

void ReverbInit(const AudioSettingsData* settings);
void ReverbUpdate();
void ReverbShutdown();
void ReverbAddZone(ReverbZone* zone);
void ReverbRemoveZone(ReverbZone* zone);
const ReverbData* ReverbFindPreset(uint64_t token);
// Interface thread: the oldest ray request, its start the player's position.
bool ReverbTakeRayRequest(ReverbRayRequest* out);
bool ReverbPutRayResult(const ReverbRayResult& result);

// The cell of a ray direction, and a cell's direction (unit vector).
uint32_t ReverbCellOfDirection(const float* direction);
void ReverbCellDirection(uint32_t horizontal, uint32_t vertical, float* out);

// State for tests and the debug panel.
const ReverbData& ReverbCurrent();
const ReverbData& ReverbEnvironment();
const ReverbStatistics& ReverbStats();
const ReverbCell& ReverbGetCell(uint32_t index);
uint32_t ReverbCursor();

}  // namespace Audio
