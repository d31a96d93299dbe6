#pragma once
// The game's binding to the map portal manager: it owns the client's one
// manager, tells it which map is current and which manifest a map has, and
// drives it each frame with the controlled character's position.

#include "Engine/Map/PortalLoader/PortalLoader.h"

namespace MapPortalLoader {

class IMapPortalContext {
public:
    virtual ~IMapPortalContext() = default;
    // Each frame, with the seconds since the last one.
    virtual void Update(float seconds) = 0;
    // A map was made current (its id is not needed): the manager starts over.
    virtual void Refresh(uint32_t mapId) = 0;
};

class CQuery : public PortalLoader::IPortalQuery {
public:
    bool GetCurrentMapId(uint32_t* mapId) override;
    const wchar* GetPortalManifest(uint32_t mapId) override;
};

class CLoader : public IMapPortalContext {
public:
    CLoader();
    ~CLoader() override;
    CLoader(const CLoader&) = delete;
    CLoader& operator=(const CLoader&) = delete;

    void Update(float seconds) override;
    void Refresh(uint32_t mapId) override;

private:
    CQuery m_query;
    PortalLoader::IPortalLoader* m_manager;
};

}  // namespace MapPortalLoader

void MapPortalLoaderCreate();
MapPortalLoader::IMapPortalContext* MapPortalLoaderGet();
void MapPortalLoaderDestroy();
// Tests: Get answers this context in place of the loader (null: the loader
// again); Create and Destroy still make and end the loader.
void MapPortalLoaderSetForTest(MapPortalLoader::IMapPortalContext* context);
