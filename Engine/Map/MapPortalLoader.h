#pragma once
// The map world's portal module: answers the portal loader's questions about
// the current map and drives the loader once per frame.

#include "Engine/Map/PortalLoader/PortalLoader.h"

namespace MapPortalLoader {

// The current map's portal manifest. No map is loaded yet, so there is none.
class CQuery : public PortalLoader::IPortalQuery {
public:
    bool HasManifest(uint32_t* fileIndex) override;
    const wchar* GetFileName(uint32_t fileIndex) override;
};

class CLoader {
public:
    CLoader();
    ~CLoader();
    CLoader(const CLoader&) = delete;
    CLoader& operator=(const CLoader&) = delete;

    // Each frame: the player's position and the seconds since the last frame.
    void Update(const Vec3& position, float seconds);
    // On a map change.
    void OnMapChange();

private:
    CQuery m_query;
    PortalLoader::IPortalLoader* m_loader;
};

}  // namespace MapPortalLoader
