#pragma once
// The world map model: the labels, icons, trail, pings, strokes and the
// instance mask that the world map, the compass and the task region show.
// The view drives it through IContext (entering the world opens it, leaving
// the game closes it, every frame in which game time moved updates it); the
// world map canvas and the game modules use IWorldMapModelContext.

#include "Core/Basics/Types.h"

#include <vector>

namespace WorldMapModel {

class IWorldMapModel;
class IWorldMapLabel;
class IWorldMapMarker;
class IWorldMapStroke;

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
};

class IWorldMapModelContextNotify {
public:
    virtual ~IWorldMapModelContextNotify() = default;
    // Every object is about to be destroyed; no per-object removal follows.
    virtual void OnModelsCleared() {}
    virtual void OnModelAdded(IWorldMapModel* model) { (void)model; }
    // The object was taken out and is destroyed right after the call.
    virtual void OnModelRemoved(IWorldMapModel* model) { (void)model; }
};

// Open's answer when the model is already open.
constexpr uint32_t WMM_ALREADY_OPEN = 32;

class IWorldMapModelContext {
public:
    virtual ~IWorldMapModelContext() = default;
    virtual void ShowCharacter(uint32_t agentId, uint32_t durationMs) = 0;
    virtual void Update(float elapsedSeconds) = 0;
    virtual void Close() = 0;
    // 0, or WMM_ALREADY_OPEN.
    virtual uint32_t Open() = 0;
    virtual void RebuildLabels() = 0;
    virtual void RefreshBugs() = 0;
    virtual void AddStrokePoint(uint8_t playerIndex, uint32_t strokeId, const float position[2], uint32_t floor,
                                float initialAge) = 0;
    // false (logged) for a coordinate type other than 0 or 1.
    virtual bool AddPing(const float position[2], uint32_t coordType, uint32_t floor) = 0;
    virtual uint32_t GetModelCount() const = 0;
    virtual IWorldMapLabel* GetNextLabel(uint32_t* index) = 0;
    virtual IWorldMapMarker* GetNextMarker(uint32_t* index) = 0;
    virtual IWorldMapModel* GetNextModel(uint32_t* index) = 0;
    virtual IWorldMapStroke* FindStroke(uint8_t playerIndex, uint32_t strokeId) = 0;
    // Appends the marker objects whose marker has that owner id.
    virtual void GetMarkersByOwner(uint32_t ownerId, std::vector<IWorldMapMarker*>* outMarkers) = 0;
    virtual void AddNotify(IWorldMapModelContextNotify* notify) = 0;
    virtual void RemoveNotify(IWorldMapModelContextNotify* notify) = 0;
    virtual bool HasMarker(uint32_t markerId) = 0;
};

}  // namespace WorldMapModel

// The view's interface of the world map model.
WorldMapModel::IContext* WorldMapModelContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void WorldMapModelContextSet(WorldMapModel::IContext* context);
// The world map model itself (the built-in context).
WorldMapModel::IWorldMapModelContext* WorldMapModelGet();
