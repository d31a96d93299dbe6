/*
 * Creates the portal loader around a query that reports no manifest, passes it each frame's
 * position and time, and unloads it on a map change.
 */
#include "Engine/Map/MapPortalLoader.h"

#include "Core/Platform/Common/Mem.h"

namespace MapPortalLoader {

bool CQuery::HasManifest(uint32_t* fileIndex) {
    *fileIndex = 0;
    return false;
}

const wchar* CQuery::GetFileName(uint32_t) {
    return nullptr;
}

// m_query is declared before m_loader, so it is already constructed when its address is passed
// here.
CLoader::CLoader() : m_loader(PortalLoaderCreate(&m_query)) {}

CLoader::~CLoader() {
    MemDelete(m_loader);
}

void CLoader::Update(const Vec3& position, float seconds) {
    m_loader->Update(position, seconds);
}

void CLoader::OnMapChange() {
    m_loader->Unload();
}

}  // namespace MapPortalLoader
