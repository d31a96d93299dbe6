#pragma once
// The missile views by missile id. The ids come from the server, so the
// table is kept sorted by id rather than indexed by it.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

namespace MissileClient {
class IMissile;
}

namespace AgentView {

class CAvMissile;

class CAvMissileManager {
public:
    CAvMissileManager();
    ~CAvMissileManager();
    CAvMissileManager(const CAvMissileManager&) = delete;
    CAvMissileManager& operator=(const CAvMissileManager&) = delete;

    // False, logged, when the missile's id already has a view.
    bool Add(CAvMissile* view);
    CAvMissile* Find(MissileClient::IMissile* missile) const;
    // Only the view stored under its id leaves.
    void Remove(CAvMissile* view);
    // Every view's per-frame update, in id order.
    void Advance(float dt, const Vec3& cameraPosition);
    // Destroys every view.
    void Clear();
    uint32_t Count() const { return m_missileArray.Count(); }

private:
    struct Entry {
        uint32_t missileId;
        CAvMissile* view;
    };
    uint32_t LowerBound(uint32_t missileId) const;

    TFArray<Entry> m_missileArray;
};

}  // namespace AgentView
