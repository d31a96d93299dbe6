/*
 * Matches a two-word key against its own copy of the interior list and puts the matching image up
 * through the overlay provider. m_current points into m_entries and belongs with m_overlayId, so
 * replacing the list means finding the entry again. SetOverlayProvider has to come before a Select
 * that finds an image, and the provider must stay alive while an overlay is up, because the
 * destructor removes it.
 */
#include "Game/Ui/Services/WorldMapRenderer/WorldMapInterior.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/PagedImage/PagedImage.h"

namespace WorldMap {

using Ui::WorldMapManagers::DataInterior;

CWorldMapInterior::~CWorldMapInterior() {
    Clear();
}

void CWorldMapInterior::SetEntries(const DataInterior* list, uint32_t count) {
    const DataInterior* oldCurrent = m_current;
    // The key is copied before assign, which may free or overwrite the entry oldCurrent points to.
    uint32_t currentKey[2] = {};
    if (oldCurrent) {
        currentKey[0] = oldCurrent->key[0];
        currentKey[1] = oldCurrent->key[1];
    }
    m_entries.assign(list, list + count);
    // The shown interior keeps its overlay; it now points into the new copy.
    m_current = nullptr;
    if (oldCurrent) {
        for (const DataInterior& entry : m_entries)
            if (entry.key[0] == currentKey[0] && entry.key[1] == currentKey[1])
                m_current = &entry;
        if (!m_current)
            Clear();
    }
}

bool CWorldMapInterior::Select(const uint32_t key[2]) {
    const DataInterior* found = nullptr;
    for (const DataInterior& entry : m_entries)
        if (entry.key[0] == key[0] && entry.key[1] == key[1]) {
            found = &entry;
            break;
        }
    if (!found || found == m_current)
        return false;
    if (!found->filename) {
        LogPrintf(LOG_ERROR, "WorldMap: interior %08x:%08x has no image (interior->filename != NULL)", key[0], key[1]);
        return false;
    }
    NMap::IPagedImage* texture = NMap::PagedImageTextureCreate(found->filename, WORLD_MAP_INTERIOR_TEXTURE_CATEGORY);
    if (!texture)
        return false;
    ASSERTMSG(m_overlayProvider != nullptr, "m_overlayProvider != NULL");
    // The old overlay goes only once the new texture exists, so a failed Select leaves the shown
    // interior alone.
    if (m_current) {
        m_overlayProvider->RemoveOverlay(m_overlayId);
        m_current = nullptr;
        m_overlayId = 0;
    }
    m_overlayId = m_overlayProvider->AddOverlay(texture, 0, found->scale);
    m_current = found;
    texture->Release();
    return true;
}

bool CWorldMapInterior::Clear() {
    if (!m_current)
        return false;
    ASSERTMSG(m_overlayProvider != nullptr, "m_overlayProvider != NULL");
    m_overlayProvider->RemoveOverlay(m_overlayId);
    m_overlayId = 0;
    m_current = nullptr;
    return true;
}

}  // namespace WorldMap
