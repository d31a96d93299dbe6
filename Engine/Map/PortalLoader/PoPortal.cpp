/*
 * Requests and releases the models behind one portal as the player comes near and goes away. A
 * portal starts with a reference on a packfile; the first update that finds it ready copies the
 * matching model list out of the chunk and gives the packfile back. Every update then runs down a
 * timer, which being within reach refills, and a cursor shared by both directions walks the list,
 * asking for models while the timer runs and returning them once it has run out.
 */
#include "Engine/Map/PortalLoader/PoPortal.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/FileTable.h"

namespace PortalLoader {

namespace {

constexpr uint32_t PORTAL_MODEL_GROW_STEP = 64;

}  // namespace

// Steps through whole 2-byte units and stops at the chunk's end, so an unterminated name cannot
// lead the read outside. Of a 5-byte tail two units are read and the odd byte is left; without a
// zero among them the answer is false.
bool CChunkRange::HoldsString(const wchar* text) const {
    const auto* p = reinterpret_cast<const uint8_t*>(text);
    if (!text || p < m_begin || p >= m_end || (reinterpret_cast<uintptr_t>(p) & 1))
        return false;
    for (; m_end - p >= 2; p += 2) {
        if (!*reinterpret_cast<const wchar*>(p))
            return true;
    }
    return false;
}

CPortal::CPortal(IResourceQuery* query, const float* centre, float radius, NPackFile::CPackFile* packFile,
                 uint32_t portalKey, uint32_t fileIndex)
    : m_query(query),
      m_x(centre[0]),
      m_y(centre[1]),
      m_z(centre[2]),
      m_radius(radius),
      m_packFile(packFile),
      m_portalKey(portalKey),
      m_fileIndex(fileIndex) {
    ASSERT(query);
    if (m_packFile)
        m_packFile->AddRef();
    m_models.SetGrowStep(PORTAL_MODEL_GROW_STEP);
}

CPortal::~CPortal() {
    if (m_packFile)
        m_packFile->Release();
    for (PortalModel& model : m_models) {
        if (model.loaded) {
            m_query->ReleaseModel(model.fileName);
            model.loaded = 0;
        }
    }
}

// Needs a packfile that is set and ready. It is given up at the end even when the chunk is absent
// or malformed, so a portal reads once and does not try again.
void CPortal::ReadModels() {
    uint32_t bytes = 0;
    const auto* root = static_cast<const PortalFileManifest*>(m_packFile->LockChunk(PORTAL_CHUNK_MANIFEST, 0, &bytes));
    if (root) {
        const CChunkRange range(root, bytes);
        bool valid = range.Holds(root, sizeof(*root)) && range.HoldsArray(root->groups);
        const PortalFileGroup* groups = valid ? root->groups.data : nullptr;
        const uint32_t groupCount = valid ? root->groups.count : 0;
        const PortalModelList* list = nullptr;
        for (uint32_t i = 0; valid && i < groupCount && !list; ++i) {
            const PortalFileGroup& group = groups[i];
            if (group.fileIndex != m_fileIndex)
                continue;
            valid = range.HoldsArray(group.portals);
            for (uint32_t j = 0; valid && j < group.portals.count; ++j) {
                if (group.portals.data[j].portalKey == m_portalKey) {
                    list = &group.portals.data[j];
                    break;
                }
            }
            break;
        }
        if (valid && list) {
            valid = range.HoldsArray(list->models);
            const uint32_t count = valid ? list->models.count : 0;
            for (uint32_t i = 0; i < count; ++i) {
                const PortalModelRef& ref = list->models.data[i];
                const wchar* fileName = ref.fileName;
                // A stray name costs its own entry only: the names around it are still added, and
                // one error is logged for the whole list.
                if (!range.HoldsString(fileName)) {
                    valid = false;
                    continue;
                }
                // The name lies in the locked chunk, so the pooled copy is kept; the chunk's
                // pointer must not be used after the unlock below.
                m_models.Add(PortalModel{FileTableIntern(fileName),
                                         static_cast<uint8_t>((ref.flags & PORTAL_MODEL_FLAG_PRELOAD) ? 1 : 0), 0});
            }
        }
        if (!valid)
            LogPrintf(LOG_ERROR, "PortalLoader: malformed model list of portal %u in file %u", m_portalKey,
                      m_fileIndex);
        m_packFile->UnlockChunk(PORTAL_CHUNK_MANIFEST);
    }
    m_packFile->Release();
    m_packFile = nullptr;
}

void CPortal::Update(const Vec3& position, float seconds) {
    if (m_packFile && m_packFile->IsReady())
        ReadModels();

    const bool wasNear = m_timer > 0;
    // Runs on below zero while the player is away. The refill comes before near is worked out, so
    // a timer of 1 and a step of 5 within reach ends at 20, with no moment of being far in
    // between.
    m_timer -= seconds;
    const float dx = position.x - m_x;
    const float dy = position.y - m_y;
    const float dz = position.z - m_z;
    const float reach = m_radius + PORTAL_NEAR_MARGIN;
    if (dx * dx + dy * dy + dz * dz < reach * reach)
        m_timer = PORTAL_NEAR_SECONDS;
    const bool near = m_timer > 0;
    // A cursor left at the end of the list would make the opposite pass skip everything before it.
    if (near != wasNear)
        m_cursor = 0;

    // At most one model changes per update.
    const uint32_t count = m_models.Count();
    uint32_t i = m_cursor;
    if (near) {
        for (; i < count; ++i) {
            PortalModel& model = m_models[i];
            if (!model.preload || model.loaded)
                continue;
            // A refusal leaves i where it is, so the next update asks for the same model again.
            if (m_query->RequestModel(model.fileName)) {
                model.loaded = 1;
                ++i;
            }
            break;
        }
    } else {
        for (; i < count; ++i) {
            PortalModel& model = m_models[i];
            if (!model.loaded)
                continue;
            m_query->ReleaseModel(model.fileName);
            model.loaded = 0;
            ++i;
            break;
        }
    }
    m_cursor = i;
}

}  // namespace PortalLoader
