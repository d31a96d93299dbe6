#pragma once
// Shadows of the characters near the camera: blob shadows from a pool of
// sixteen, fading in and out as characters come and go, and projected
// shadows for the nearest few. The world (models, map preferences, the
// renderer) is reached through IAvShadowHost.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

namespace AgentView {

constexpr uint32_t AV_SHADOW_BLOB_COUNT = 16;
constexpr uint32_t AV_SHADOW_PROJECTED_COUNT = 4;
// The camera movement (squared) above which the entries are sorted again.
constexpr float AV_SHADOW_RESORT_DISTANCE_SQ = 3072.0f;
// The squared range of a blob shadow (3072 squared).
constexpr float AV_SHADOW_RANGE_SQ = 9437184.0f;
constexpr float AV_SHADOW_SMOOTH_TIME = 0.2f;
constexpr float AV_SHADOW_FADED = 0.01f;
// The map shadow preference that gives the shadow mode.
constexpr uint32_t AV_SHADOW_PREF_MODE = 2;

// A blob shadow's flat model.
class IAvShadowModel {
public:
    virtual void Release() = 0;
    virtual void SetVisible(bool on) = 0;
    virtual void SetOpacity(uint8_t alpha) = 0;
    // Placed at position, scaled uniformly.
    virtual void SetPlacement(const Vec3& position, float scale) = 0;

protected:
    ~IAvShadowModel() = default;
};

// What has a shadow: a character view.
class IAvShadowOwner {
public:
    virtual Vec3 GetShadowPosition() = 0;
    // The blob model to place, or null when it is taken away.
    virtual void SetShadowModel(IAvShadowModel* model) = 0;
    // The shadow strength constant of the owner's own model.
    virtual void SetShadowStrength(float strength) = 0;

protected:
    ~IAvShadowOwner() = default;
};

class IAvShadowHost {
public:
    virtual ~IAvShadowHost() = default;
    // A white blob model in the map's scene (one reference), hidden; null
    // without a map.
    virtual IAvShadowModel* CreateBlobModel() { return nullptr; }
    // A map shadow preference; the built-in host has no map and answers 0
    // (no shadows).
    virtual uint32_t GetShadowPref(uint32_t pref) {
        (void)pref;
        return 0;
    }
    virtual float GetShadowRange() { return 0.0f; }
    // False without a map.
    virtual bool GetSunDirection(Vec3* direction) {
        (void)direction;
        return false;
    }
    // The camera's position; false without a camera.
    virtual bool GetCameraPosition(Vec3* position);
    // Renders the owners' projected shadows along the light.
    virtual void RenderProjectedShadows(const Vec3& lightDirection, IAvShadowOwner* const* owners, uint32_t count) {
        (void)lightDirection, (void)owners, (void)count;
    }
};

IAvShadowHost* AvShadowHost();
void AvSetShadowHost(IAvShadowHost* host);

class CAvShadowManager {
public:
    CAvShadowManager();
    ~CAvShadowManager();
    CAvShadowManager(const CAvShadowManager&) = delete;
    CAvShadowManager& operator=(const CAvShadowManager&) = delete;

    void Register(IAvShadowOwner* owner);
    void Unregister(IAvShadowOwner* owner);
    void Advance(float dt);
    // Frees every entry and releases the blob models.
    void Clear();

    uint32_t GetModelsFree() const { return m_modelsFree; }
    uint32_t GetEntryCount() const { return m_entries.Count(); }
    // The blob state of an owner's entry (0 none, 1 fading in, 2 shown, 3
    // fading out); 0 for an owner not registered.
    uint32_t GetBlobState(const IAvShadowOwner* owner) const;
    // The projected slot's state (0 free, 1 fading in, 2 shown, 3 fading out)
    // and the owner it serves.
    uint32_t GetProjectedState(uint32_t slot, IAvShadowOwner** owner) const;

private:
    struct BlobSlot {
        IAvShadowModel* model = nullptr;
        bool used = false;
        CSpringDamper fade;
    };
    struct Entry {
        IAvShadowOwner* owner = nullptr;
        float distanceSq = 0.0f;
        uint32_t state = 0;
        BlobSlot* slot = nullptr;
        Vec3 position{};
    };
    struct ProjectedSlot {
        Entry* entry = nullptr;
        uint32_t state = 0;
        CSpringDamper fade;
    };

    uint32_t IndexOf(const IAvShadowOwner* owner) const;
    BlobSlot* TakeSlot();
    void ReturnSlot(BlobSlot* slot);
    void FreeProjected(ProjectedSlot& slot);
    void AdvanceBlobs(float dt);
    void AdvanceProjected(float dt);

    TFArray<Entry*> m_entries;
    BlobSlot m_blobs[AV_SHADOW_BLOB_COUNT];
    int32_t m_modelsFree = AV_SHADOW_BLOB_COUNT;
    ProjectedSlot m_projected[AV_SHADOW_PROJECTED_COUNT];
    Vec3 m_lastCamera{};
};

}  // namespace AgentView
