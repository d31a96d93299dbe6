/*
 * Draws portraits of agents into rectangles of shared render targets and hands out counted tokens
 * for them. A request finds or makes the agent's entry, then a picture of the wanted kind and
 * size, and draws it at once if the model is ready. Otherwise the agent waits in m_pending until
 * Advance can draw it. Advance also redraws after a device reset and drops entries that no widget
 * has held for a while. The reference count of a picture decides when its rectangle is free again,
 * so the cache's own reference has to be counted exactly.
 */
#include "Game/Ui/Services/Portraits/PortraitManager.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Model/Model.h"
#include "Game/AgentView/AvAgent.h"

#include <cmath>

namespace Ui::Portraits {

namespace {

constexpr float DEG_TO_RAD = 3.14159265358979f / 180.0f;
constexpr float NEAR_DIVISOR = 4096.0f;
constexpr uint32_t RENDER_FLAGS = 96;
constexpr Vec3 DEFAULT_EYE = {0.0f, -250.0f, 0.0f};

// Tests the edges both ways, so that a rectangle lying wholly inside the other is found too.
// Touching edges count as overlap, which is why reservations are kept in the form Inclusive gives.
bool Overlaps(const RectF& a, const RectF& b) {
    const auto within = [](float v, float lo, float hi) { return v >= lo && v <= hi; };
    const bool x = within(a.x0, b.x0, b.x1) || within(a.x1, b.x0, b.x1) || within(b.x0, a.x0, a.x1) ||
                   within(b.x1, a.x0, a.x1);
    const bool y = within(a.y0, b.y0, b.y1) || within(a.y1, b.y0, b.y1) || within(b.y0, a.y0, a.y1) ||
                   within(b.y1, a.y0, a.y1);
    return x && y;
}

// The reserved form of a data's pixel rectangle: inclusive corners.
RectF Inclusive(const RectF& rect) {
    return {rect.x0, rect.y0, rect.x1 - 1.0f, rect.y1 - 1.0f};
}

// Exact comparison works here because the corners are small whole numbers, computed the same way
// on reserving and on freeing.
bool SameRect(const RectF& a, const RectF& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// The field of view spans the diagonal of the picture, not its width or height. For a square
// picture and a fov of 0.4974, both half extents are 5000 * tan(0.2487) / sqrt(2), about 898,
// measured at the far distance. An empty size leaves the identity and avoids a division by zero.
void SetProjection(float width, float height, float fov) {
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    if (width <= 0.0f || height <= 0.0f)
        return;
    const float aspect = width / height;
    const float halfHeight = PORTRAIT_FAR * std::tan(fov / 2.0f) / std::sqrt(aspect * aspect + 1.0f);
    const float halfWidth = aspect * halfHeight;
    GrTransPerspective(GR_TRANSFORM_PROJECTION, {-halfWidth, -halfHeight, halfWidth, halfHeight},
                       PORTRAIT_FAR / NEAR_DIVISOR, PORTRAIT_FAR);
}

// A framing point of the model in the world: its attachment point of that
// name, else its bone of that name (rigs that carry their camera points as
// bones, as the character previews read them).
bool FramingPoint(const NModel::CModel* model, uint64_t token, Vec3* out) {
    if (model->GetFixedOffsetWorld(token, out))
        return true;
    Mat34 world;
    if (!model->GetWorldBoneMatrix(model->GetBoneIndex(token), &world))
        return false;
    *out = MathTransformPoint(world, {0.0f, 0.0f, 0.0f});
    return true;
}

}  // namespace

// Render adds only the rows that are switched on, five of the eight.
const PortraitLight PORTRAIT_LIGHT_TABLE[PORTRAIT_LIGHTS] = {
    {52.26f, 40.0f, 0.906f, 0.949f, 1.0f, 1.05f, true},
    {-161.42f, -40.06f, 0.7255f, 0.8039f, 1.0f, 1.0f, true},
    {180.0f, -90.0f, 1.0f, 1.0f, 1.0f, 0.3226f, true},
    {180.0f, 90.0f, 0.7843f, 0.9961f, 0.9804f, 0.25f, false},
    {121.94f, 20.32f, 1.0f, 0.9098f, 0.8667f, 0.6f, true},
    {-47.61f, 25.0f, 1.0f, 0.9098f, 0.8667f, 0.7f, true},
    {0.0f, -45.0f, 1.0f, 1.0f, 1.0f, 0.13f, false},
    {-90.0f, 0.0f, 0.5098f, 0.4824f, 1.0f, 1.3032f, false},
};

// Negated because the angles say where the light stands, while the result says where it shines.
// Pitch -90 gives {0, 0, 1} up to rounding, which is downward here, since the look-at in Render
// takes -z as up.
Vec3 PortraitLightDirection(const PortraitLight& light) {
    const float yaw = light.yaw * DEG_TO_RAD;
    const float pitch = light.pitch * DEG_TO_RAD;
    return {-std::cos(pitch) * std::cos(yaw), -std::cos(pitch) * std::sin(yaw), -std::sin(pitch)};
}

// Gives back the reference MakeData took on the shared target, so a token still held keeps that
// target alive.
PortraitCacheData::~PortraitCacheData() {
    RefCountPtrRelease(texture);
}

CPortraitManager::CPortraitManager() = default;

CPortraitManager::~CPortraitManager() {
    Clear();
    RefCountPtrRelease(m_large);
    RefCountPtrRelease(m_small);
}

// Without a device no targets, camera or light are made; requests still yield tokens, but with a
// null texture, and Render and ClearRect return early for them.
void CPortraitManager::Init() {
    if (GrGetActiveDevice()) {
        m_large = GrTex2dCreateColorTarget({RENDER_TARGET_PORTRAIT_LARGE_DIMS_X, RENDER_TARGET_PORTRAIT_LARGE_DIMS_Y},
                                           true);
        m_small = GrTex2dCreateColorTarget({RENDER_TARGET_PORTRAIT_SMALL_DIMS_X, RENDER_TARGET_PORTRAIT_SMALL_DIMS_Y},
                                           true);
        m_camera = GrCameraCreateEx(0);
        m_light = GrLightShCreate();
        if (m_light)
            m_light->SetShMode(0);
    }
    // Taken now so that the first Advance does not mistake earlier resets for a new one.
    m_resetCount = GrGetDeviceResetCount();
    m_avContext = AgentViewContext();
    ASSERTMSG(m_avContext, "avContext != NULL");
    if (m_avContext)
        m_avContext->RegisterNotify(this);
}

// Unregisters first, so that no view notice reaches the manager while its entries are being
// dropped.
void CPortraitManager::Shutdown() {
    if (m_avContext)
        m_avContext->UnregisterNotify(this);
    m_avContext = nullptr;
    Clear();
    if (m_light) {
        m_light->SetScene(nullptr);
        m_light->Release();
        m_light = nullptr;
    }
    RefCountPtrRelease(m_camera);
    RefCountPtrRelease(m_large);
    RefCountPtrRelease(m_small);
}

void CPortraitManager::Clear() {
    // The ids are copied first because DropEntry removes from m_cache, which must not happen
    // during the walk over it.
    TFArray<AgentId> agents;
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
        agents.Add(it.Key());
    for (AgentId agent : agents)
        DropEntry(agent);
    m_pending.Truncate(0);
    m_reserved.Truncate(0);
}

const PortraitCacheEntry* CPortraitManager::FindEntry(AgentId agentId) const {
    PortraitCacheEntry* const* entry = m_cache.Find(agentId);
    return entry ? *entry : nullptr;
}

void CPortraitManager::GetCharacterPortrait(PortraitCacheData** out, IAvCharacter* characterView, uint32_t width,
                                            uint32_t height, uint32_t kind, uint32_t flags) {
    GetPortrait(out, characterView, PORTRAIT_AGENT_CHARACTER, width, height, kind, flags);
}

void CPortraitManager::GetGadgetPortrait(PortraitCacheData** out, IAvGadget* gadgetView, uint32_t width,
                                         uint32_t height, uint32_t kind, uint32_t flags) {
    GetPortrait(out, gadgetView, PORTRAIT_AGENT_GADGET, width, height, kind, flags);
}

// Sets out to null before the checks, so each failure after that leaves a null token. On success
// the caller owns one reference, to be given back through ReleasePortrait.
void CPortraitManager::GetPortrait(PortraitCacheData** out, IAvAgent* view, uint32_t agentType, uint32_t width,
                                   uint32_t height, uint32_t kind, uint32_t flags) {
    if (!out)
        return;
    *out = nullptr;
    if (!view)
        return;
    // The kind indexes PORTRAIT_FRAMING, which has two rows.
    if (kind > 1) {
        LogPrintf(LOG_ERROR, "Portraits: no framing %u", kind);
        return;
    }
    if (width > RENDER_TARGET_PORTRAIT_LARGE_DIMS_X || height > RENDER_TARGET_PORTRAIT_LARGE_DIMS_Y) {
        LogPrintf(LOG_ERROR, "Portraits: %u x %u is larger than the render targets", width, height);
        return;
    }
    const AgentId agentId = view->GetAgentId();
    PortraitCacheEntry* entry = nullptr;
    if (PortraitCacheEntry** found = m_cache.Find(agentId))
        entry = *found;
    else
        entry = MakeEntry(view, agentType);
    // Widgets asking for the same kind and the same exact size share one picture; another size
    // gets a picture of its own.
    PortraitCacheData* data = nullptr;
    for (PortraitCacheData* candidate : entry->data)
        if (candidate && candidate->kind == kind && candidate->width == width && candidate->height == height)
            data = candidate;
    const bool fresh = !data;
    if (fresh) {
        data = MakeData(entry, width, height, kind);
        // An entry whose list is still empty, such as one made just now, is not kept when its
        // first picture finds no room.
        if (!data) {
            if (!entry->data.Count())
                DropEntry(agentId);
            return;
        }
    }
    if (fresh || (flags & PORTRAIT_FLAG_REFRESH)) {
        if (IsModelReady(entry)) {
            Render(entry, data);
        } else {
            // The rectangle may still show an earlier picture, so it is blanked until the model
            // can be drawn.
            ClearRect(data);
            // One listing per agent is enough, since RenderAll later draws all the pictures of the
            // entry.
            bool listed = false;
            for (AgentId pending : m_pending)
                listed = listed || pending == agentId;
            if (!listed)
                m_pending.Add(agentId);
        }
    }
    data->AddRef();
    *out = data;
}

// The cache owns the new entry until DropEntry deletes it. If the view does not offer IAvBase, the
// cast gives null and the entry has no model.
PortraitCacheEntry* CPortraitManager::MakeEntry(IAvAgent* view, uint32_t agentType) {
    PortraitCacheEntry* entry = new PortraitCacheEntry;
    entry->agentId = view->GetAgentId();
    entry->agentType = agentType;
    entry->view = dynamic_cast<AgentView::IAvBase*>(view);
    TakeModel(entry);
    m_cache.Set(entry->agentId, entry);
    return entry;
}

// Leaves model and scene null while the view has no model; IsModelReady tries again later.
void CPortraitManager::TakeModel(PortraitCacheEntry* entry) {
    // CModel is the one implementation of the model interface.
    NModel::IModel* model = entry->view ? entry->view->GetModel() : nullptr;
    if (!model)
        return;
    entry->model = static_cast<NModel::CModel*>(model);
    model->AddRef();
    if ((entry->scene = entry->model->GetSharedRenderObject()) != nullptr)
        entry->scene->AddRef();
}

PortraitCacheData* CPortraitManager::MakeData(PortraitCacheEntry* entry, uint32_t width, uint32_t height,
                                              uint32_t kind) {
    RectF rect;
    // A size of 128 x 128 still goes to the small target, while 129 x 64 takes the large one.
    const bool large = width > PORTRAIT_SMALL_MAX || height > PORTRAIT_SMALL_MAX;
    if (large) {
        // The large target holds one picture at a time. A count above 1 means a widget still holds
        // the earlier one, so the replacement is logged, though not refused.
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
            for (PortraitCacheData* other : it.Value()->data)
                if (other && other->large && other->GetRefCount() > 1)
                    LogPrintf(LOG_ERROR, "Portraits: a second large portrait replaces the picture of agent %u",
                              other->agentId);
        rect = {0.0f, 0.0f, float(RENDER_TARGET_PORTRAIT_LARGE_DIMS_X), float(RENDER_TARGET_PORTRAIT_LARGE_DIMS_Y)};
    } else if (!ReserveRect(width, height, &rect)) {
        LogPrintf(LOG_ERROR, "Portraits: no room for a %u x %u portrait", width, height);
        return nullptr;
    }
    PortraitCacheData* data = new PortraitCacheData;
    data->agentId = entry->agentId;
    data->kind = kind;
    data->width = width;
    data->height = height;
    data->rect = rect;
    data->large = large;
    data->texture = large ? m_large : m_small;
    if (data->texture)
        data->texture->AddRef();
    // This is the cache's own reference; GetPortrait adds the caller's.
    data->AddRef();
    // A place emptied by ReleasePortrait is reused first, so the list does not grow as widgets
    // come and go.
    bool placed = false;
    for (PortraitCacheData*& slot : entry->data)
        if (!placed && !slot) {
            slot = data;
            placed = true;
        }
    if (!placed)
        entry->data.Add(data);
    entry->timer = PORTRAIT_EXPIRY_SECONDS;
    return data;
}

// Returns the pixel rectangle with exclusive right and bottom edges but reserves the inclusive
// form. With a 64 x 64 picture at 0,0 reserved as 0..63, a second one fails at x 32 (32..95) and
// fits at x 64 (64..127).
bool CPortraitManager::ReserveRect(uint32_t width, uint32_t height, RectF* out) {
    for (uint32_t y = 0; y + height <= RENDER_TARGET_PORTRAIT_SMALL_DIMS_Y; y += PORTRAIT_GRID)
        for (uint32_t x = 0; x + width <= RENDER_TARGET_PORTRAIT_SMALL_DIMS_X; x += PORTRAIT_GRID) {
            const RectF candidate = {float(x), float(y), float(x + width), float(y + height)};
            bool free = true;
            for (const RectF& reserved : m_reserved)
                free = free && !Overlaps(Inclusive(candidate), reserved);
            if (free) {
                m_reserved.Add(Inclusive(candidate));
                *out = candidate;
                return true;
            }
        }
    return false;
}

void CPortraitManager::FreeRect(const RectF& rect) {
    const RectF reserved = Inclusive(rect);
    for (uint32_t i = 0; i < m_reserved.Count(); ++i)
        if (SameRect(m_reserved[i], reserved)) {
            m_reserved.RemoveAt(i);
            return;
        }
}

// Frees the rectangles and drops the cache's references, while tokens held by widgets live on
// until released. An id left in m_pending does no harm, as Advance removes it when the lookup
// fails.
void CPortraitManager::DropEntry(AgentId agentId) {
    PortraitCacheEntry** found = m_cache.Find(agentId);
    if (!found)
        return;
    PortraitCacheEntry* entry = *found;
    m_cache.Remove(agentId);
    for (PortraitCacheData*& data : entry->data) {
        if (!data)
            continue;
        // Large pictures never reserved a rectangle.
        if (!data->large)
            FreeRect(data->rect);
        RefCountPtrRelease(data);
    }
    RefCountPtrRelease(entry->scene);
    if (entry->model) {
        entry->model->Release();
        entry->model = nullptr;
    }
    delete entry;
}

// Nulls the caller's pointer and gives back its reference. When the last widget lets go, the
// picture leaves the cache at once, but the entry with its model stays until its timer runs out.
void CPortraitManager::ReleasePortrait(PortraitCacheData** portraitToken) {
    ASSERTMSG(portraitToken != nullptr, "portraitToken != NULL");
    if (!portraitToken || !*portraitToken)
        return;
    PortraitCacheData* data = *portraitToken;
    *portraitToken = nullptr;
    PortraitCacheEntry** found = m_cache.Find(data->agentId);
    PortraitCacheEntry* entry = found ? *found : nullptr;
    // The entry may have been dropped, or made anew for the same agent, while the token was held.
    // Then the cache has no reference to this picture and its rectangle was already freed, so only
    // the caller's reference goes.
    bool cached = false;
    if (entry)
        for (PortraitCacheData* slot : entry->data)
            cached = cached || slot == data;
    // With two widgets the count is 3: the first release only lowers it to 2, and the second finds
    // 2 and frees the place.
    if (cached && data->GetRefCount() == 2) {
        // Only the cache's reference is left after this one.
        if (!data->large)
            FreeRect(data->rect);
        for (PortraitCacheData*& slot : entry->data)
            if (slot == data) {
                slot = nullptr;
                // The data outlives this release because the caller's reference is given back only
                // at the end.
                data->Release();
            }
    }
    data->Release();
}

// A null token, or one without a texture, gives an empty result.
void CPortraitManager::GetPortraitInfo(const PortraitCacheData* token, PortraitInfo* out) {
    if (!out)
        return;
    *out = PortraitInfo{};
    if (!token || !token->texture)
        return;
    const float w = float(token->large ? RENDER_TARGET_PORTRAIT_LARGE_DIMS_X : RENDER_TARGET_PORTRAIT_SMALL_DIMS_X);
    const float h = float(token->large ? RENDER_TARGET_PORTRAIT_LARGE_DIMS_Y : RENDER_TARGET_PORTRAIT_SMALL_DIMS_Y);
    out->texture = token->texture;
    out->texture->AddRef();
    // A small picture at 64,0 to 128,64 gives the coordinates 0.25, 0 to 0.5, 0.25.
    out->uv = {token->rect.x0 / w, token->rect.y0 / h, token->rect.x1 / w, token->rect.y1 / h};
}

// Not a plain test: it also takes the model when the view had none at the time the entry was made.
bool CPortraitManager::IsModelReady(PortraitCacheEntry* entry) {
    if (!entry->model)
        TakeModel(entry);
    return entry->model && entry->model->IsReady();
}

void CPortraitManager::ClearRect(const PortraitCacheData* data) {
    if (!data->texture)
        return;
    const float w = float(data->large ? RENDER_TARGET_PORTRAIT_LARGE_DIMS_X : RENDER_TARGET_PORTRAIT_SMALL_DIMS_X);
    const float h = float(data->large ? RENDER_TARGET_PORTRAIT_LARGE_DIMS_Y : RENDER_TARGET_PORTRAIT_SMALL_DIMS_Y);
    GrSetRenderTarget(data->texture, 1);
    // The viewport is given in fractions of the target and narrowed before the clear, because
    // other portraits share the small target.
    GrSetViewport({data->rect.x0 / w, data->rect.y0 / h, data->rect.x1 / w, data->rect.y1 / h});
    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0);
    GrSetViewport({0.0f, 0.0f, 1.0f, 1.0f});
    GrSetRenderTarget(nullptr, 1);
}

// Does not test whether the model is ready; callers ask IsModelReady first.
void CPortraitManager::Render(PortraitCacheEntry* entry, PortraitCacheData* data) {
    if (!data->texture || !m_camera || !entry->model || !entry->scene)
        return;
    ++m_renders;
    NModel::CModel* model = entry->model;
    const float w = float(data->large ? RENDER_TARGET_PORTRAIT_LARGE_DIMS_X : RENDER_TARGET_PORTRAIT_SMALL_DIMS_X);
    const float h = float(data->large ? RENDER_TARGET_PORTRAIT_LARGE_DIMS_Y : RENDER_TARGET_PORTRAIT_SMALL_DIMS_Y);
    GrSetRenderTarget(data->texture, 1);
    // Every transform is saved here and popped at the end, so that drawing done afterwards does
    // not inherit the portrait's view and projection.
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransPush(t);
    GrSetViewport({data->rect.x0 / w, data->rect.y0 / h, data->rect.x1 / w, data->rect.y1 / h});
    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0);
    if (m_light) {
        m_light->SetScene(entry->scene);
        // One light object serves all portraits, so the lights of the previous picture are cleared
        // before these are added.
        m_light->Clear();
        for (const PortraitLight& light : PORTRAIT_LIGHT_TABLE)
            if (light.on)
                m_light->AddDirectional(PortraitLightDirection(light), {light.red, light.green, light.blue},
                                        light.intensity);
    }
    // Without its framing points a model is seen from before it (models face
    // -y), at its feet: the defaults are points of the model's own frame.
    Mat34 placement;
    // The three rows of four floats lie one after another in the matrix, starting at 0, 4 and 8.
    model->GetTransformRows(&placement.m[0], &placement.m[4], &placement.m[8]);
    Vec3 eye, target;
    if (!FramingPoint(model, PORTRAIT_FRAMING[data->kind][0], &eye))
        eye = MathTransformPoint(placement, DEFAULT_EYE);
    if (!FramingPoint(model, PORTRAIT_FRAMING[data->kind][1], &target))
        target = MathTransformPoint(placement, {0.0f, 0.0f, 0.0f});
    // A character's model can set its own field of view, with the gadget value as the default;
    // gadgets always use the constant.
    const float fov = entry->agentType == PORTRAIT_AGENT_CHARACTER
                          ? model->GetPropertyFloat(PORTRAIT_FOV_PROPERTY, PORTRAIT_GADGET_FOV)
                          : PORTRAIT_GADGET_FOV;
    // The eye and target are already world positions, so the world transform stays the identity.
    GrTransIdentity(GR_TRANSFORM_WORLD);
    // The view is the look-at alone, not composed with the world's camera.
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, eye, target, {0.0f, 0.0f, -1.0f});
    SetProjection(float(data->width), float(data->height), fov);
    GrCameraSetScene(m_camera, entry->scene);
    GrCameraSetCurrentFrustum(m_camera);
    GrRenderCamera(m_camera, RENDER_FLAGS);
    // The camera and the light are shared and outlast the entry, so both let go of its scene after
    // the draw.
    GrCameraSetScene(m_camera, nullptr);
    if (m_light)
        m_light->SetScene(nullptr);
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransPop(t, 1);
    GrSetViewport({0.0f, 0.0f, 1.0f, 1.0f});
    GrSetRenderTarget(nullptr, 1);
}

void CPortraitManager::RenderAll(PortraitCacheEntry* entry) {
    for (PortraitCacheData* data : entry->data)
        if (data)
            Render(entry, data);
}

void CPortraitManager::Advance(float dt) {
    const uint32_t resets = GrGetDeviceResetCount();
    // A device reset can lose what the targets held, so each entry with a ready model is drawn
    // again.
    if (resets != m_resetCount) {
        m_resetCount = resets;
        for (auto it = m_cache.begin(); it != m_cache.end(); ++it)
            if (IsModelReady(it.Value()))
                RenderAll(it.Value());
    }
    // Runs backwards so that RemoveAt does not shift the places still to be visited. Agents whose
    // model is not ready stay listed for the next call.
    for (uint32_t i = m_pending.Count(); i-- > 0;) {
        PortraitCacheEntry** found = m_cache.Find(m_pending[i]);
        if (!found) {
            m_pending.RemoveAt(i);
        } else if (IsModelReady(*found)) {
            RenderAll(*found);
            m_pending.RemoveAt(i);
        }
    }
    // Collected first and dropped after the walk, as in Clear.
    TFArray<AgentId> expired;
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        PortraitCacheEntry* entry = it.Value();
        bool held = false;
        for (PortraitCacheData* data : entry->data)
            held = held || (data && data->GetRefCount() > 1);
        // The timer runs only while no widget holds a picture, and any holder sets it back to 60.
        // With steps of 0.5 it reaches 0 after 120 calls, and the entry goes on the 121st, when it
        // falls below 0.
        if (held)
            entry->timer = PORTRAIT_EXPIRY_SECONDS;
        else
            entry->timer -= dt;
        if (entry->timer < 0.0f)
            expired.Add(entry->agentId);
    }
    for (AgentId agent : expired)
        DropEntry(agent);
}

// The entry keeps a plain pointer to the view without a reference, so it has to go before the view
// does.
void CPortraitManager::OnAvCharacterDestroyed(IAvCharacter* view) {
    if (view)
        DropEntry(view->GetAgentId());
}

void CPortraitManager::OnAvGadgetDestroyed(IAvGadget* view) {
    if (view)
        DropEntry(view->GetAgentId());
}

}  // namespace Ui::Portraits
