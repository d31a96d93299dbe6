#pragma once
// The map world: the current map and its loader. The view drives it through
// this context; the built-in one loads client maps and keeps the current map
// in the calling thread's PropContext.

#include "Core/Basics/Types.h"

namespace Map {

class IContext {
public:
    virtual ~IContext() = default;
    // States of a map loader.
    static constexpr uint32_t LOAD_STATE_CREATED = 4;
    static constexpr uint32_t LOAD_STATE_FAILED = 5;

    virtual bool IsMapCreated() { return false; }
    // The current map file name; null when no map exists.
    virtual const wchar* GetMapFileName() { return nullptr; }
    virtual void Destroy() {}
    virtual void MakeCurrent() {}
    virtual void Restart() {}
    virtual void SetPref(uint32_t setting, uint32_t value) {
        (void)setting;
        (void)value;
    }
    virtual void ApplyPrefs() {}
    // Starts loading fileName into scene, taking over the caller's reference
    // to it; returns a loader handle (null on failure). The handle is
    // released with LoadRelease.
    virtual void* LoadStart(const wchar* fileName, uint32_t flags, void* scene) {
        (void)fileName;
        (void)flags;
        (void)scene;
        return nullptr;
    }
    // The loader state: 1 to 3 phases, 4 created, 5 failed.
    virtual uint32_t LoadState(void* loader) {
        (void)loader;
        return LOAD_STATE_FAILED;
    }
    virtual void LoadPump(void* loader, uint32_t budgetMs) {
        (void)loader;
        (void)budgetMs;
    }
    virtual void LoadRelease(void* loader) { (void)loader; }
    // The scene of the current map.
    virtual void* GetScene() { return nullptr; }
};

}  // namespace Map

Map::IContext* MapWorld();
// Installs a context in place of the built-in one (null: built-in again).
void MapWorldSet(Map::IContext* context);
