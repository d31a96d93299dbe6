#pragma once
// Head portraits of characters and gadgets, rendered into two shared
// render targets and handed to widgets as reference-counted tokens that
// name the texture and the rectangle of the picture. One cache entry per
// agent; an entry no widget holds goes 60 seconds after its last release.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Agent/AgentTypes.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/Ui/Services/UiServiceLife.h"

class CIGrTexture;
class CIGrScene;
class CIGrCamera;
class IGrLightSh;
class IAvCharacter;
class IAvGadget;
class IAvAgent;
namespace NModel {
class CModel;
}
namespace AgentView {
class IAvBase;
}

namespace Ui::Portraits {

constexpr uint32_t RENDER_TARGET_PORTRAIT_LARGE_DIMS_X = 256;
constexpr uint32_t RENDER_TARGET_PORTRAIT_LARGE_DIMS_Y = 256;
constexpr uint32_t RENDER_TARGET_PORTRAIT_SMALL_DIMS_X = 256;
constexpr uint32_t RENDER_TARGET_PORTRAIT_SMALL_DIMS_Y = 256;
// Requests wider or higher than this take the whole large target.
constexpr uint32_t PORTRAIT_SMALL_MAX = 128;
constexpr uint32_t PORTRAIT_GRID = 32;
constexpr float PORTRAIT_EXPIRY_SECONDS = 60.0f;
constexpr uint32_t PORTRAIT_FLAG_REFRESH = 1;
constexpr uint32_t PORTRAIT_AGENT_CHARACTER = 0;
constexpr uint32_t PORTRAIT_AGENT_GADGET = 8;
constexpr float PORTRAIT_FAR = 5000.0f;
constexpr float PORTRAIT_GADGET_FOV = 0.4974f;
// Framing points: kind 0 the head, kind 1 the bust (eye, then target).
constexpr uint64_t PORTRAIT_FRAMING[2][2] = {
    {0x00000003423C91E2ull, 0x00000003521C91E2ull},
    {0x0000000342328C26ull, 0x0000000352128C26ull},
};
// The model property that gives a character's field of view.
constexpr uint64_t PORTRAIT_FOV_PROPERTY = 0x000000059E663423ull;

struct PortraitLight {
    float yaw;
    float pitch;
    float red, green, blue;
    float intensity;
    bool on;
};
constexpr uint32_t PORTRAIT_LIGHTS = 8;
extern const PortraitLight PORTRAIT_LIGHT_TABLE[PORTRAIT_LIGHTS];
// The direction the light shines in (from yaw and pitch in degrees).
Vec3 PortraitLightDirection(const PortraitLight& light);

// A picture of one agent at one framing and size: the token widgets hold.
// The cache entry holds one reference, each widget one more.
class PortraitCacheData final : public CRefObject {
public:
    ~PortraitCacheData() override;

    AgentId agentId = 0;
    uint32_t kind = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // Inclusive corners in pixels of the target.
    RectF rect = {0.0f, 0.0f, 0.0f, 0.0f};
    // One reference.
    CIGrTexture* texture = nullptr;
    bool large = false;
};

// One agent's pictures and what renders them.
struct PortraitCacheEntry {
    AgentId agentId = 0;
    uint32_t agentType = PORTRAIT_AGENT_CHARACTER;
    // The agent's view (the entry goes when the view leaves the context).
    AgentView::IAvBase* view = nullptr;
    // References, taken when the entry is made, or once the view has a
    // model when it had none then.
    NModel::CModel* model = nullptr;
    CIGrScene* scene = nullptr;
    float timer = PORTRAIT_EXPIRY_SECONDS;
    // Empty places are null.
    TFArray<PortraitCacheData*> data;
};

// Texture coordinates and texture of a token.
struct PortraitInfo {
    // A reference for the caller, or null.
    CIGrTexture* texture = nullptr;
    RectF uv = {0.0f, 0.0f, 0.0f, 0.0f};
};

class IPortraitManager : public CTimedService {
public:
    void Advance(float dt) override = 0;
    virtual void Clear() = 0;
    virtual void GetCharacterPortrait(PortraitCacheData** out, IAvCharacter* characterView, uint32_t width,
                                      uint32_t height, uint32_t kind, uint32_t flags) = 0;
    virtual void GetGadgetPortrait(PortraitCacheData** out, IAvGadget* gadgetView, uint32_t width, uint32_t height,
                                   uint32_t kind, uint32_t flags) = 0;
    virtual void GetPortraitInfo(const PortraitCacheData* token, PortraitInfo* out) = 0;
    void Init() override = 0;
    virtual void ReleasePortrait(PortraitCacheData** portraitToken) = 0;
    void Shutdown() override = 0;
};

class CPortraitManager : public IPortraitManager, public IAvContextNotify {
public:
    CPortraitManager();
    ~CPortraitManager() override;

    void Advance(float dt) override;
    void Clear() override;
    void GetCharacterPortrait(PortraitCacheData** out, IAvCharacter* characterView, uint32_t width, uint32_t height,
                              uint32_t kind, uint32_t flags) override;
    void GetGadgetPortrait(PortraitCacheData** out, IAvGadget* gadgetView, uint32_t width, uint32_t height,
                           uint32_t kind, uint32_t flags) override;
    void GetPortraitInfo(const PortraitCacheData* token, PortraitInfo* out) override;
    void Init() override;
    void ReleasePortrait(PortraitCacheData** portraitToken) override;
    void Shutdown() override;

    // IAvContextNotify: a view leaving drops its agent's entry at once.
    void OnAvCharacterDestroyed(IAvCharacter* view) override;
    void OnAvGadgetDestroyed(IAvGadget* view) override;

    // For tests and diagnostics.
    uint32_t GetEntryCount() const { return m_cache.Count(); }
    const PortraitCacheEntry* FindEntry(AgentId agentId) const;
    uint32_t GetPendingCount() const { return m_pending.Count(); }
    uint32_t GetReservedCount() const { return m_reserved.Count(); }
    // Pictures drawn into a target.
    uint32_t GetRenderCount() const { return m_renders; }
    // The camera the pictures are drawn from, as the last one left it.
    const CIGrCamera* GetCamera() const { return m_camera; }

private:
    void GetPortrait(PortraitCacheData** out, IAvAgent* view, uint32_t agentType, uint32_t width, uint32_t height,
                     uint32_t kind, uint32_t flags);
    PortraitCacheEntry* MakeEntry(IAvAgent* view, uint32_t agentType);
    PortraitCacheData* MakeData(PortraitCacheEntry* entry, uint32_t width, uint32_t height, uint32_t kind);
    // The first free place on the grid, row by row; false when the small
    // target is full (a picture's rectangle is freed by its last release).
    bool ReserveRect(uint32_t width, uint32_t height, RectF* out);
    void FreeRect(const RectF& rect);
    void DropEntry(AgentId agentId);
    bool IsModelReady(PortraitCacheEntry* entry);
    static void TakeModel(PortraitCacheEntry* entry);
    void Render(PortraitCacheEntry* entry, PortraitCacheData* data);
    void ClearRect(const PortraitCacheData* data);
    void RenderAll(PortraitCacheEntry* entry);

    TDictionary<AgentId, PortraitCacheEntry*> m_cache{8};
    TFArray<AgentId> m_pending;
    TFArray<RectF> m_reserved;
    CIGrTexture* m_large = nullptr;
    CIGrTexture* m_small = nullptr;
    CIGrCamera* m_camera = nullptr;
    IGrLightSh* m_light = nullptr;
    IAvContext* m_avContext = nullptr;
    uint32_t m_resetCount = 0;
    uint32_t m_renders = 0;
};

}  // namespace Ui::Portraits
