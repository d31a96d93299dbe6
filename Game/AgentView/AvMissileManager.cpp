/*
 * Keeps an array of id and view pairs sorted by missile id, so that lookup, insertion and removal
 * all start from the same binary search. A view is stored under its missile's key, and that key is
 * read again when the view leaves, so the missile must still be readable then and its key
 * unchanged. Views in the table belong to it: Clear and the destructor delete them.
 */
#include "Game/AgentView/AvMissileManager.h"

#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AvMissile.h"

#include <algorithm>

namespace AgentView {

CAvMissileManager::CAvMissileManager() {
    m_missileArray.SetGrowStep(64);
}

CAvMissileManager::~CAvMissileManager() {
    Clear();
}

// Gives the index of the first entry whose id is not below the one asked for, or Count() if there
// is none. With ids 7 and 20 stored, 7 gives 0, 15 gives 1 and 30 gives 2. Callers must check both
// the bound and the id before using the entry.
uint32_t CAvMissileManager::LowerBound(uint32_t missileId) const {
    const Entry* begin = m_missileArray.Ptr();
    const Entry* at = std::lower_bound(begin, begin + m_missileArray.Count(), missileId,
                                       [](const Entry& entry, uint32_t id) { return entry.missileId < id; });
    return static_cast<uint32_t>(at - begin);
}

bool CAvMissileManager::Add(CAvMissile* view) {
    const uint32_t missileId = view->GetMissile()->GetKey();
    const uint32_t at = LowerBound(missileId);
    if (at < m_missileArray.Count() && m_missileArray[at].missileId == missileId) {
        LogPrintf(LOG_ERROR, u"AgentView: missile %u already has a view.", missileId);
        return false;
    }
    // Inserting at the lower bound keeps the ids ascending, which the binary search relies on.
    m_missileArray.InsertAt(Entry{missileId, view}, at);
    return true;
}

CAvMissile* CAvMissileManager::Find(MissileClient::IMissile* missile) const {
    if (!missile)
        return nullptr;
    const uint32_t at = LowerBound(missile->GetKey());
    if (at < m_missileArray.Count() && m_missileArray[at].missileId == missile->GetKey())
        return m_missileArray[at].view;
    return nullptr;
}

void CAvMissileManager::Remove(CAvMissile* view) {
    const uint32_t at = LowerBound(view->GetMissile()->GetKey());
    // Comparing the view and not the id matters for a refused duplicate: it shares the id but must
    // not take out the view that was stored first.
    if (at < m_missileArray.Count() && m_missileArray[at].view == view)
        m_missileArray.RemoveAt(at);
}

void CAvMissileManager::Advance(float dt, const Vec3& cameraPosition) {
    // A view's update may not add or remove views; the count is read each
    // pass all the same.
    for (uint32_t i = 0; i < m_missileArray.Count(); ++i)
        m_missileArray[i].view->Update(dt, cameraPosition);
}

void CAvMissileManager::Clear() {
    // Working from the end means no entries have to shift as views go.
    while (m_missileArray.Count()) {
        CAvMissile* view = m_missileArray.Top().view;
        // The view's destructor leaves the table.
        delete view;
        // Drops the entry if the destructor left it there, so each pass shortens the table and the
        // loop ends.
        if (m_missileArray.Count() && m_missileArray.Top().view == view)
            m_missileArray.RemoveAt(m_missileArray.Count() - 1);
    }
    m_missileArray.SetCapacity(0, 0);
}

}  // namespace AgentView
