#pragma once
// The bone map from a target model's skeleton to a source model's, by bone
// name, shared by every additive control of the pair.

#include "Core/Basics/Types.h"

namespace Kit {
struct KitModel;
}

namespace NModel {

class CModelRetargeter {
public:
    const Kit::KitModel* GetSource() const { return m_source; }
    const Kit::KitModel* GetTarget() const { return m_target; }
    uint32_t GetReferenceCount() const { return m_referenceCount; }
    uint32_t GetTargetBoneCount() const { return m_boneCount; }
    // The source bone of a target bone, or -1.
    int32_t Map(int32_t dest) const;

private:
    friend CModelRetargeter* RetargeterGet(const Kit::KitModel* source, const Kit::KitModel* target);
    friend void RetargeterRelease(CModelRetargeter* retargeter);

    const Kit::KitModel* m_source = nullptr;
    const Kit::KitModel* m_target = nullptr;
    uint32_t m_referenceCount = 0;
    uint32_t m_boneCount = 0;
    int32_t* m_map = nullptr;  // follows the header in the same block
};

// The pair's retargeter with one more reference (made when missing).
CModelRetargeter* RetargeterGet(const Kit::KitModel* source, const Kit::KitModel* target);
// Drops a reference; the last frees it.
void RetargeterRelease(CModelRetargeter* retargeter);
uint32_t RetargeterCount();

}  // namespace NModel
