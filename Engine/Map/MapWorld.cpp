/*
 * Runs map loading behind opaque handles: a load is started, pumped until its state reads done,
 * its map made current, and the handle released. MakeCurrent has to come before LoadRelease, which
 * forgets the loader. The current map is fetched through the thunks on every call and never cached
 * here.
 */
#include "Engine/Map/MapWorld.h"

#include "Core/Common/ContextSlot.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapLoader.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Map/Prop/PropModelSource.h"
#include "Engine/Map/Zones/ZoneModelSource.h"

namespace {

// The map world the view drives: loaders of client maps, and the current map
// of the calling thread.
class CMapWorld final : public Map::IContext {
public:
    bool IsMapCreated() override { return MapThunkIsMapCreated(); }
    const wchar* GetMapFileName() override {
        NMap::CMap* map = MapThunkGetMap();
        return map ? map->GetName() : nullptr;
    }
    void Destroy() override { MapThunkDestroyMap(); }
    // Makes the map of the last loader that finished current.
    void MakeCurrent() override {
        // Looks at the most recently started loader alone; until that one is done, the call
        // changes nothing.
        if (m_lastLoader && m_lastLoader->GetState() == NMap::MAP_LOADER_DONE)
            MapThunkSetMap(m_lastLoader->TakeMap());
    }
    void Restart() override {
        if (NMap::CMap* map = MapThunkGetMap())
            map->ResetModules();
    }
    void SetPref(uint32_t setting, uint32_t value) override { MapSetPref(setting, value); }
    void ApplyPrefs() override { MapApplyPrefs(MapThunkGetMap()); }
    // Consumes one of the caller's references to scene, which must point to a CIGrScene because
    // the cast is unchecked.
    void* LoadStart(const wchar* fileName, uint32_t flags, void* scene) override {
        if (!NMap::MapDataRegistry()->IsSealed())
            MapCollideSetup();
        // Props and ground cover draw through model objects.
        NMap::PropInstallModelObjectSource();
        NMap::ZoneInstallModelObjectSource();
        NMap::IMapLoader* loader = MapLoaderCreate(fileName, flags, static_cast<CIGrScene*>(scene), RectF{0, 0, 0, 0});
        // The loader and then the map hold their own.
        if (scene)
            static_cast<CIGrScene*>(scene)->Release();
        // An earlier loader is not released here; it stays with its caller until LoadRelease.
        m_lastLoader = loader;
        return loader;
    }
    uint32_t LoadState(void* loader) override {
        // A null handle reads as failed, so polling it never looks like a load in progress.
        return loader ? static_cast<NMap::IMapLoader*>(loader)->GetState() : LOAD_STATE_FAILED;
    }
    void LoadPump(void* loader, uint32_t budgetMs) override {
        if (loader)
            static_cast<NMap::IMapLoader*>(loader)->Update(budgetMs);
    }
    void LoadRelease(void* loader) override {
        if (!loader)
            return;
        // Cleared first so MakeCurrent cannot reach a released loader. After starting A then B,
        // releasing A leaves B in place.
        if (loader == m_lastLoader)
            m_lastLoader = nullptr;
        static_cast<NMap::IMapLoader*>(loader)->Release();
    }
    void* GetScene() override {
        NMap::CMap* map = MapThunkGetMap();
        return map ? map->GetScene() : nullptr;
    }

private:
    // Not an owning pointer: the reference belongs to whoever called LoadStart.
    NMap::IMapLoader* m_lastLoader = nullptr;
};

TContextSlot<Map::IContext, CMapWorld> s_slot;

}  // namespace

Map::IContext* MapWorld() {
    return s_slot.Get();
}

void MapWorldSet(Map::IContext* context) {
    s_slot.Set(context);
}
