/*
 * Builds a map's props from its chunk, gives models to those near the viewer and keeps the models
 * up to date. Import files each prop by guid and by broad-phase id; Advance then moves a view
 * region whose query calls OnBoxEnter and OnBoxLeave, and these activate and deactivate props.
 * Models given back wait in a pool under a hash of the prop's look until a like prop takes them or
 * they age out. A group draws many placements with one model, until FindProp takes a single prop
 * out of it; such a prop has no broad-phase id, so Advance tests its position itself.
 */
#include "Engine/Map/Prop/PropContext.h"

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/ChunkText.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Map/Prop/PropExport.h"
#include "Engine/Model/ModelAnimState.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap {

namespace {

constexpr uint32_t PROP_VERSION = 20;
// About 14409 and 15050 squared: a band between fading in and fading out.
constexpr float FADE_IN_DIST2 = 207618048.0f;
constexpr float FADE_OUT_DIST2 = 226492416.0f;
// A prop with this bit gets a model only while the detail preference is exactly 1; groups are
// exempt.
constexpr uint32_t PROP_FLAG_NEEDS_DETAIL = 0x80000u;

// While this is null AcquireModel can only serve from the pool, and props otherwise stay without a
// model.
PropModelCreateFn s_createModel;

// Takes the running hash and returns it moved on, so calls can be chained; the order of the calls
// is part of the key.
uint32_t HashRun(uint32_t h, const void* data, uint32_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < bytes; ++i)
        h = HashByteStep(h, p[i]);
    return h;
}

}  // namespace

void PropSetModelSource(PropModelCreateFn create) {
    s_createModel = create;
}

PropModelCreateFn PropGetModelSource() {
    return s_createModel;
}

//============================================================================
// Props
//============================================================================

CProp::~CProp() {
    // The destructor does not give the model back, so whoever deletes a prop must deactivate it
    // first.
    ASSERTMSG(!m_model, "!m_model");
}

// The record is a local copy, but its names and arrays still point into the locked chunk. Names
// are therefore interned and the constants copied, so that nothing here refers to the chunk after
// it is unlocked.
void CProp::Import(CPropContext* context, const MapPropObjData& record) {
    m_context = context;
    m_guid = record.guid;
    m_fileName = MapInternChunkText(record.filename);
    m_permutation = record.permutation;
    m_position = record.position;
    m_rotation = record.rotation;
    memcpy(m_color, record.color, sizeof(m_color));
    m_scale = record.scale;
    m_flags = record.flags & PROP_FLAG_STORED_MASK;
    m_byte = record.byte;
    m_lod1 = record.lod1;
    m_lod2 = record.lod2;
    m_bucketId = static_cast<int16_t>(record.bucketId);
    m_sortLayer = record.sortLayer;
    // An animated prop gets its sequence from the caller afterwards; set before this call, it
    // would be lost.
    m_animSequence = 0;
    const uint32_t constants = record.constants.count;
    m_constants.SetCount(constants);
    if (constants)
        memcpy(m_constants.Ptr(), record.constants.data, constants * sizeof(MapPropConstantData));
    // Null and empty names are skipped without using up a slot, so the used slots are always the
    // first ones: the names "", "x", null, "y" end up as x in slot 0 and y in slot 1. Names beyond
    // four are ignored.
    uint32_t slot = 0;
    for (uint32_t i = 0; i < record.blitTextures.count && slot < 4; ++i) {
        const wchar* name = nullptr;
        memcpy(&name, &record.blitTextures.data[i], sizeof(name));
        if (name && name[0])
            m_blitTextures[slot++] = MapInternChunkText(name);
    }
}

// Props with equal keys share pooled models, so what is fixed in a model when it is created has to
// enter the hash. Texture names are hashed by pointer, which works because they are interned; the
// file name is hashed by its characters. ReleaseModel works the key out anew, so it reflects the
// prop as it is at that moment.
uint32_t CProp::PoolKey() const {
    uint32_t h = HASH_SEED;
    h = HashRun(h, m_blitTextures, sizeof(m_blitTextures));
    for (const MapPropConstantData& constant : m_constants) {
        h = HashRun(h, constant.constant, sizeof(constant.constant));
        h = HashRun(h, &constant.submodel, sizeof(constant.submodel));
    }
    h = HashRun(h, m_color, sizeof(m_color));
    const wchar* name = m_fileName ? m_fileName : u"";
    uint32_t chars = 0;
    while (name[chars])
        ++chars;
    // The terminator is hashed too, and a null name counts as an empty one.
    h = HashRun(h, name, (chars + 1) * static_cast<uint32_t>(sizeof(wchar)));
    const uint32_t flags = m_flags & PROP_FLAG_POOL_KEY_MASK;
    h = HashRun(h, &flags, sizeof(flags));
    return HashRun(h, &m_permutation, sizeof(m_permutation));
}

// Depends on the reflections preference as well as on the prop, so the value goes stale when the
// preference changes; ReloadModels pushes it again. A prop without an animation or any of the
// tested flags, at preference 2, gets 2 | 1 = 3.
uint32_t CProp::RenderFlags() const {
    uint32_t flags = m_animSequence ? 4u : 0u;
    if (!(m_flags & PROP_FLAG_LOAD_10))
        flags |= 2u;
    if (MapGetPref(MAP_PREF_REFLECTIONS) > 1 && !(m_flags & PROP_FLAG_NO_REFLECTION))
        flags |= 1u;
    return flags;
}

bool CProp::Pick(const Vec3& start, const Vec3& end, float* distance, int32_t* hit) const {
    if (m_flags & PROP_FLAG_NOT_PICKABLE)
        return false;
    ASSERTMSG(distance, "dist != NULL");
    return m_model && distance && m_model->RayTest(start, end, distance, hit);
}

// Returns the model without storing it; the caller gets the reference. A model from the pool was
// hidden and may carry another prop's settings, so visibility, render flags, type and scene are
// set each time. The load flags matter only when a new model has to be made.
IPropModel* CProp::CreateModel(uint32_t loadFlag) {
    const uint32_t loadFlags = ((m_flags & PROP_FLAG_LOAD_10) ? 0x10u : 0u) |
                               ((m_flags & PROP_FLAG_LOAD_8) ? 8u : 0u) | (loadFlag ? 0x200u : 0u);
    IPropModel* model = m_context->AcquireModel(this, loadFlags);
    if (!model)
        return nullptr;
    model->SetVisible(1);
    model->SetRenderFlags(RenderFlags());
    model->SetRenderType((m_flags & PROP_FLAG_KIND_3) ? 3 : 6);
    // Drawn with the map's scene; a model without one is never drawn.
    CMap* map = m_context->GetMap();
    model->SetScene(map ? map->GetScene() : nullptr);
    if ((m_flags & PROP_FLAG_OWN_LODS) && (m_lod1 != 0.0f || m_lod2 != 0.0f))
        model->SetLodDistances(m_lod1, m_lod2);
    return model;
}

// Does nothing lasting when it returns early: without a model the prop is not marked active, so a
// later pass can try again. Must not be called while a model is held.
void CProp::Activate(const Vec3& viewer, uint16_t displayMode, uint32_t loadFlag) {
    ASSERTMSG(!m_model, "!m_model");
    if (!IsInstance() && PropGetDetailPref() != 1 && (m_flags & PROP_FLAG_NEEDS_DETAIL))
        return;
    m_model = CreateModel(loadFlag);
    if (!m_model)
        return;
    // A group takes no load notice, no animation and no always-shown fade; its placements are set
    // in ApplyAppearance.
    if (!IsInstance()) {
        m_model->SetLoadNotify(this);
        if (m_flags & PROP_FLAG_ALWAYS_SHOWN) {
            m_fade = 1.0f;
            m_model->SetFade(1.0f, 0);
        }
        StartAnimation();
    }
    ApplyAppearance();
    // The dirty bit makes the next Update push visibility and debug view to the model, which may
    // have come from the pool with other settings.
    m_flags |= PROP_FLAG_ACTIVE | PROP_FLAG_DIRTY;
    m_displayMode = displayMode;
    UpdateDistance(viewer);
}

void CProp::SetFlags(uint32_t bits) {
    ChangeFlags(bits, m_flags | bits);
}

void CProp::ClearFlags(uint32_t bits) {
    ChangeFlags(bits, m_flags & ~bits);
}

// bits names what the caller touched, not what differs, so setting a rebuild bit that is already
// set makes a new model too.
void CProp::ChangeFlags(uint32_t bits, uint32_t flags) {
    m_flags = flags;
    if ((bits & PROP_FLAG_REBUILD_MASK) && m_model) {
        // The flags have changed already and PoolKey would be worked out from the new ones, so the
        // old model is dropped and not filed in the pool.
        Deactivate(1);
        Activate(m_context->GetViewRegion().centre, 0, 0);
    }
    m_flags |= PROP_FLAG_DIRTY;
}

// A non-null result carries a reference that the caller must release. A model acquired here is not
// kept by the prop: it is placed, handed over, and the prop stays without one.
IPropModel* CProp::GetModel(bool create) {
    if (m_model) {
        if (create && !m_model->IsLoaded())
            m_model->LoadNow();
        m_model->AddRef();
        return m_model;
    }
    if (!create)
        return nullptr;
    IPropModel* model = m_context->AcquireModel(this, 0);
    if (model)
        model->SetTransform(Placement());
    return model;
}

// Starts from a square around the position and only ever widens it by the model's sphere. At x =
// 100 with a reach of 50 that is 50 to 150; a sphere at 120 with radius 60 spans 60 to 180, giving
// 50 to 180. The reference returned is to a member that the next call overwrites.
const RectF& CProp::GetBounds() {
    const float reach = (m_flags & PROP_FLAG_ALWAYS_SHOWN) ? 9216.0f : 50.0f;
    m_bounds = {m_position.x - reach, m_position.y - reach, m_position.x + reach, m_position.y + reach};
    IPropModel* model = GetModel(true);
    if (!model)
        return m_bounds;
    // A side effect of measuring: a sequence the model does not have is forgotten, and the prop
    // falls back to the default animation when it is next started.
    if (m_animSequence && !model->HasAnimation(m_animSequence))
        m_animSequence = 0;
    Vec3 centre{};
    float radius = 0.0f;
    model->GetBoundingSphere(&centre, &radius);
    if (radius > 0.0f) {
        m_bounds.x0 = std::min(m_bounds.x0, centre.x - radius);
        m_bounds.y0 = std::min(m_bounds.y0, centre.y - radius);
        m_bounds.x1 = std::max(m_bounds.x1, centre.x + radius);
        m_bounds.y1 = std::max(m_bounds.y1, centre.y + radius);
    }
    model->Release();
    return m_bounds;
}

void CProp::StartAnimation() {
    if (!m_model)
        return;
    const bool once = (m_flags & PROP_FLAG_PLAY_ONCE) != 0;
    // Sequence 0 means none of its own; the model's default animation is then requested with the
    // quiet flag.
    if (m_animSequence)
        m_model->PlayAnimation(m_animSequence, 0, once);
    else
        m_model->PlayAnimation(NModel::MODEL_DEFAULT_ANIMATION, NModel::REQUEST_FLAG_QUIET, once);
}

void CProp::SetAnimSequence(uint64_t sequence) {
    m_animSequence = sequence;
    StartAnimation();
}

void CProp::Describe(PropToolRecord* out) const {
    // Clearing first also terminates the name: the loop below stops one character short of the
    // array, so the last one stays zero however long the name is.
    memset(out, 0, sizeof(*out));
    for (uint32_t i = 0; m_fileName && m_fileName[i] && i + 1 < sizeof(out->fileName) / sizeof(wchar); ++i)
        out->fileName[i] = m_fileName[i];
    out->animSequence = m_animSequence;
    out->permutation = m_permutation;
    out->position = m_position;
    out->rotation = m_rotation;
    memcpy(out->color, m_color, sizeof(out->color));
    out->scale = m_scale;
    out->lod1 = m_lod1;
    out->lod2 = m_lod2;
    // Keeps the low 20 bits, the highest being the detail bit 0x80000. Unpack cuts the flags the
    // same way.
    out->flags = m_flags & 0xFFFFFu;
    out->guid = m_guid;
    out->bucketId = m_bucketId;
    out->byte = m_byte;
    memcpy(out->blitTextures, m_blitTextures, sizeof(out->blitTextures));
}

// Can be called at any time and returns at once without a model. Groups and single props part here
// because a group has a list of placements where a prop has one transform and its own constants.
void CProp::ApplyAppearance() {
    if (!m_model)
        return;
    m_model->SetColor(m_color);
    if (IsInstance()) {
        // A group's model stands at its first placement and draws them all,
        // tinted by its bucket in the bucket view.
        static_cast<CPropInstance*>(this)->ApplyInstances();
        if (m_displayMode & PROP_DISPLAY_BUCKET_TINT) {
            const int32_t b = m_bucketId;
            // The remainders repeat at different lengths, so neighbouring buckets differ clearly
            // and distant ones still differ. Bucket 137 gives 7/10 = 0.7, 37/100 = 0.37 and
            // 137/250 = 0.548.
            const float tint[4] = {static_cast<float>(b % 10) / 10.0f, static_cast<float>(b % 100) / 100.0f,
                                   static_cast<float>(b % 250) / 250.0f, 1.0f};
            m_model->SetEffectConstant(PROP_TINT_TOKEN, 0, tint);
        } else {
            const float none[4] = {0, 0, 0, 0};
            // Written even if no tint was set by this group, since a pooled model may still carry
            // one.
            m_model->SetEffectConstant(PROP_TINT_CLEAR_TOKEN, 0, none);
        }
    } else {
        for (const MapPropConstantData& constant : m_constants) {
            float value[4];
            memcpy(value, constant.constant, sizeof(value));
            m_model->SetConstant(constant.token, value, static_cast<int32_t>(constant.submodel));
        }
        m_model->SetTransform(Placement());
    }
    // Maps the byte to the range 0 to 1; 51 becomes 0.2.
    m_model->SetScriptValue(static_cast<float>(m_byte) / 255.0f);
}

Mat34 CProp::Placement() const {
    Mat34 placement;
    MathMat34FromEulerScale(&placement, m_position, m_scale, m_rotation);
    return placement;
}

// Chooses only the direction of the fade; Update moves the fade value itself. Normally the
// horizontal distance decides, and between the two limits a prop keeps whatever it was doing, so
// small movements there do not make it flicker.
void CProp::UpdateDistance(const Vec3& viewer) {
    if (m_model)
        m_model->UpdateLod(viewer, 1.0f);
    if (!IsInstance() && (m_flags & PROP_FLAG_ALWAYS_SHOWN))
        return;
    const Vec3& at = IsInstance() ? static_cast<const CPropInstance*>(this)->GetCentre() : m_position;
    const float dx = at.x - viewer.x, dy = at.y - viewer.y, dz = at.z - viewer.z;
    const float d2 = dx * dx + dy * dy;
    const float d3 = d2 + dz * dz;
    // A prop with both own-reach flags uses its second LOD distance times its scale, measured in
    // three dimensions. With 1000 and scale 2 it fades in up to 2000 away and out from there on,
    // without a band. If the reach lies beyond the general limit, the general limit applies.
    const float reach = m_lod2 * m_scale;
    const float v = reach * reach;
    const uint32_t ownReach = PROP_FLAG_OWN_REACH | PROP_FLAG_OWN_LODS;
    const bool own = (m_flags & ownReach) == ownReach;
    if (m_fade != 1.0f && ((own && v < FADE_IN_DIST2) ? v >= d3 : d2 <= FADE_IN_DIST2))
        m_flags = (m_flags | PROP_FLAG_FADING_IN | PROP_FLAG_DIRTY) & ~PROP_FLAG_FADING_OUT;
    // A prop that is fully faded has nothing left to fade out.
    if (m_fade == 0.0f)
        return;
    if ((own && v < FADE_OUT_DIST2) ? d3 >= v : d2 >= FADE_OUT_DIST2)
        m_flags = (m_flags | PROP_FLAG_FADING_OUT | PROP_FLAG_DIRTY) & ~PROP_FLAG_FADING_IN;
}

// Pushes pending changes first and steps the fade after that. A visibility change caused by the
// fade therefore only sets the dirty bit and reaches the model in the next Update.
void CProp::Update(float elapsed, const Vec3& viewer) {
    (void)viewer;
    if (!m_model)
        return;
    if (m_flags & PROP_FLAG_DIRTY) {
        // A group whose placements were all taken out draws nothing.
        const bool empty = IsInstance() && !static_cast<const CPropInstance*>(this)->GetTransformCount();
        // Each of these reasons hides on its own. Bit 0 of the display mode is the one ShowProps
        // and the debug views use.
        m_model->SetVisible(!(m_flags & (PROP_FLAG_HIDDEN | PROP_FLAG_FADED_OUT)) && !(m_displayMode & 1) && !empty);
        m_model->SetDebugVisual((m_displayMode & 2) ? 8 : (m_displayMode & 4) ? 16 : 0);
        m_flags &= ~PROP_FLAG_DIRTY;
    }
    if (m_flags & (PROP_FLAG_FADING_IN | PROP_FLAG_FADING_OUT)) {
        const bool in = (m_flags & PROP_FLAG_FADING_IN) != 0;
        // Seen again as soon as it starts to come back, not only once opaque.
        if (in && (m_flags & PROP_FLAG_FADED_OUT))
            m_flags = (m_flags & ~PROP_FLAG_FADED_OUT) | PROP_FLAG_DIRTY;
        // The fade moves by the elapsed time, so going from 0 to 1 takes a total of 1. Deactivate
        // leaves -1 behind: a first step of 0.1 gives -0.9, which is clamped to 0, and the next
        // one shows 0.1.
        m_fade = in ? m_fade + elapsed : m_fade - elapsed;
        m_fade = m_fade < 0.0f ? 0.0f : m_fade > 1.0f ? 1.0f : m_fade;
        if (!in && m_fade == 0.0f)
            m_flags = (m_flags & ~PROP_FLAG_FADING_OUT) | PROP_FLAG_FADED_OUT | PROP_FLAG_DIRTY;
        else if (in && m_fade == 1.0f)
            m_flags = (m_flags & ~(PROP_FLAG_FADING_IN | PROP_FLAG_FADED_OUT)) | PROP_FLAG_DIRTY;
        // A forced fade shows 0.25, but m_fade goes on underneath and is used again once the flag
        // is cleared.
        m_model->SetFade((m_flags & PROP_FLAG_FADE_FORCED) ? 0.25f : m_fade, 0);
    }
    if (m_flags & PROP_FLAG_FLOATS) {
        if (IsInstance())
            static_cast<CPropInstance*>(this)->FloatInstancesOnWater();
        else
            FloatOnWater();
    }
}

// Null when there is no context, map or water module, or when the water is hidden. The callers
// then leave the last transform as it is.
IWater* CProp::VisibleWater() const {
    CMap* map = m_context ? m_context->GetMap() : nullptr;
    IWater* water = map ? map->Module<IWater>(MAP_MODULE_WATER) : nullptr;
    return water && water->IsVisible() ? water : nullptr;
}

// Turns the surface normal into two tilt angles. A flat surface (0, 0, 1) gives no tilt; (0.6, 0,
// 0.8) gives atan2(0.6, 0.8), about 37 degrees, around y.
Mat34 CProp::OnWater(IWater* water, const Vec3& position, const Vec3& rotation, float scale) {
    Vec3 surface{}, n{0, 0, 1};
    water->GetSurface(position, &surface, &n);
    const Vec3 tilt{-std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z)), std::atan2(n.x, std::sqrt(n.y * n.y + n.z * n.z)),
                    0.0f};
    // The own rotation and scale, then the tilt, at the water's height.
    Mat34 local, tilted, placement;
    MathMat34FromEulerScale(&local, Vec3{0, 0, 0}, scale, rotation);
    // Only x and y come from the placement; its own height is replaced by that of the surface.
    MathMat34FromEulerScale(&tilted, Vec3{position.x, position.y, surface.z}, 1.0f, tilt);
    MathMat34Multiply(&placement, local, tilted);
    return placement;
}

void CProp::FloatOnWater() {
    // Uses the model unchecked: Update has returned already if there is none.
    if (IWater* water = VisibleWater())
        m_model->SetTransform(OnWater(water, m_position, m_rotation, m_scale));
}

// Called once the model's data is there, so work that needs its real size happens here and not in
// Activate. A notice for any model but the held one is logged and dropped.
void CProp::OnPropModelLoaded(IPropModel* model) {
    if (!model || model != m_model) {
        LogPrintf(LOG_ERROR, "Map: prop %llu was told of a model it does not hold (!m_model || model == m_model)",
                  static_cast<unsigned long long>(m_guid));
        return;
    }
    Vec3 min, max;
    if (!model->GetBoundingBox(&min, &max)) {
        // A model without a box counts as a cube of side 100 around the prop, so decals are still
        // told of it.
        min = {m_position.x - 50.0f, m_position.y - 50.0f, m_position.z - 50.0f};
        max = {m_position.x + 50.0f, m_position.y + 50.0f, m_position.z + 50.0f};
    }
    const Vec3 centre{(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f};
    const Vec3 size{max.x - min.x, max.y - min.y, max.z - min.z};
    CMap* map = m_context ? m_context->GetMap() : nullptr;
    if (IMapDecal* decals = map ? map->Module<IMapDecal>(MAP_MODULE_DECAL) : nullptr)
        decals->PropBoundsChanged(centre, size, m_guid);
    // The region's centre serves only when there is no map; otherwise the camera's own position
    // replaces it.
    Vec3 camera = m_context ? m_context->GetViewRegion().centre : m_position;
    if (map) {
        Vec3 focus, up;
        map->GetCamera(&camera, &focus, &up);
    }
    model->UpdateLod(camera, 1.0f);
    if (m_sortLayer)
        model->SetSortOrder(m_sortLayer);
}

// With release 0 the model goes to the pool, otherwise its reference is dropped. A second call
// finds no model and does nothing, which the context's destructor relies on when it passes over
// the same prop twice.
void CProp::Deactivate(uint32_t release) {
    if (!m_model)
        return;
    // Comes first: a model waiting in the pool could otherwise report to a prop that no longer
    // holds it.
    m_model->SetLoadNotify(nullptr);
    if (!release)
        m_context->ReleaseModel(this, m_model);
    else
        m_model->Release();
    m_model = nullptr;
    // Neither 0 nor 1, so after the next activation UpdateDistance can start a fade in either
    // direction.
    m_fade = -1.0f;
    m_flags = (m_flags & ~PROP_FLAG_ACTIVE) | PROP_FLAG_DIRTY;
}

// Must follow Import, whose position, rotation, scale and guid it appends as the last entry. The
// two arrays run in parallel: index i is the same prop in both. Three stored placements with three
// guids give four entries; five with three guids are cut to three, plus the group's own.
void CPropInstance::ImportTransforms(const MapPropObjInstanceData& record) {
    const uint32_t transformCount = record.transforms.count;
    const uint32_t guidCount = record.origGuidArray.count;
    uint32_t count = transformCount;
    if (guidCount != count) {
        LogPrintf(LOG_ERROR, "Map: prop group %llu has %u transforms but %u original guids; the extra ones are dropped",
                  static_cast<unsigned long long>(m_guid), transformCount, guidCount);
        count = std::min(count, guidCount);
    }
    m_transforms.SetGrowStep(5);
    m_origGuids.SetGrowStep(32);
    m_transforms.SetCount(count);
    m_origGuids.SetCount(count);
    if (count) {
        memcpy(m_transforms.Ptr(), record.transforms.data, count * sizeof(MapPropTransformData));
        memcpy(m_origGuids.Ptr(), record.origGuidArray.data, count * sizeof(uint64_t));
    }
    m_transforms.Add(MapPropTransformData{m_position, m_rotation, m_scale});
    m_origGuids.Add(m_guid);
    UpdateCentre();
}

// The mean of the placements, which UpdateDistance measures from. Positions 0, 10 and 50 on an
// axis give 20. An empty group divides by 1 and ends up at the origin.
void CPropInstance::UpdateCentre() {
    Vec3 sum{0, 0, 0};
    for (const MapPropTransformData& t : m_transforms) {
        sum.x += t.position.x;
        sum.y += t.position.y;
        sum.z += t.position.z;
    }
    const float n = m_transforms.Count() ? static_cast<float>(m_transforms.Count()) : 1.0f;
    m_centre = Vec3{sum.x / n, sum.y / n, sum.z / n};
}

// Makes a single prop of one placement and takes that placement out of the group. The caller owns
// the result and has to enter it in the context's tables; null means the guid is not in the group.
CProp* CPropInstance::Unpack(uint64_t guid, CPropContext* context) {
    uint32_t index = 0;
    while (index < m_origGuids.Count() && m_origGuids[index] != guid)
        ++index;
    if (index == m_origGuids.Count()) {
        LogPrintf(LOG_ERROR, "Map: prop group %llu does not hold guid %llu (origIndex != m_origGuids.Count())",
                  static_cast<unsigned long long>(m_guid), static_cast<unsigned long long>(guid));
        return nullptr;
    }
    CProp* prop = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CProp)();
    prop->m_context = context;
    prop->m_guid = guid;
    prop->m_fileName = m_fileName;
    memcpy(prop->m_color, m_color, sizeof(m_color));
    prop->m_byte = m_byte;
    prop->m_lod1 = m_lod1;
    prop->m_lod2 = m_lod2;
    memcpy(prop->m_blitTextures, m_blitTextures, sizeof(m_blitTextures));
    prop->m_flags = m_flags & 0xFFFFFu;
    prop->m_bucketId = -1;
    prop->m_permutation = m_permutation;
    prop->m_position = m_transforms[index].position;
    prop->m_rotation = m_transforms[index].rotation;
    prop->m_scale = m_transforms[index].scale;
    const uint32_t last = m_transforms.Count() - 1;
    // The last entry fills the gap and both arrays shrink by one: taking B from A B C D leaves A D
    // C. Both must be changed alike, or guids and placements no longer match, and an index found
    // earlier is void afterwards.
    m_transforms[index] = m_transforms[last];
    m_origGuids[index] = m_origGuids[last];
    m_transforms.SetCount(last);
    m_origGuids.SetCount(last);
    UpdateCentre();
    // The model draws what is left.
    ApplyInstances();
    // Lets the next Update hide the model if that was the last placement.
    m_flags |= PROP_FLAG_DIRTY;
    return prop;
}

// The caller gets a reference of its own in both cases.
IPropModel* CPropInstance::GetModel(bool create) {
    if (m_model) {
        m_model->AddRef();
        return m_model;
    }
    if (!create)
        return nullptr;
    // Made as activation makes it and given the group's look; the group
    // does not keep it.
    m_model = CreateModel(0);
    IPropModel* model = m_model;
    ApplyAppearance();
    m_model = nullptr;
    return model;
}

// Not to be called for a group; the assertion marks a caller that failed to test IsInstance.
const RectF& CPropInstance::GetBounds() {
    ASSERTMSG(false, "false");
    return m_bounds;
}

// Sends the whole list each time, so it has to be called again after any change to the placements.
// An empty list goes out as a count of 0 with a null pointer.
void CPropInstance::ApplyInstances() {
    if (!m_model)
        return;
    TFArray<Mat34> matrices;
    matrices.SetCount(m_transforms.Count());
    for (uint32_t i = 0; i < m_transforms.Count(); ++i) {
        const MapPropTransformData t = m_transforms[i];
        const Vec3 position = t.position, rotation = t.rotation;
        MathMat34FromEulerScale(&matrices[i], position, t.scale, rotation);
    }
    m_model->SetInstances(matrices.Count(), matrices.Count() ? matrices.Ptr() : nullptr);
}

void CPropInstance::FloatInstancesOnWater() {
    IWater* water = VisibleWater();
    if (!water || !m_transforms.Count())
        return;
    TFArray<Mat34> matrices;
    matrices.SetCount(m_transforms.Count());
    for (uint32_t i = 0; i < m_transforms.Count(); ++i) {
        const MapPropTransformData t = m_transforms[i];
        matrices[i] = OnWater(water, t.position, t.rotation, t.scale);
    }
    m_model->SetInstances(matrices.Count(), matrices.Ptr());
}

//============================================================================
// The context
//============================================================================

CPropContext::CPropContext(CMap* map) : m_map(map) {
    m_props.SetGrowStep(64);
    m_unpacked.SetGrowStep(64);
    m_broadPhaseProps.SetGrowStep(64);
    m_visible.SetGrowStep(64);
}

// The order matters. Models go to the pool while their props still exist, since the pool key is
// worked out from the prop. The query goes before the broad phase that made it. Unpacked props are
// also in m_props and are deleted there once, and the pool is emptied last because the earlier
// steps still fill it.
CPropContext::~CPropContext() {
    for (CProp* prop : m_visible)
        prop->Deactivate(0);
    for (CProp* prop : m_unpacked)
        prop->Deactivate(0);
    if (m_query)
        m_query->Release();
    if (m_broadphase)
        m_broadphase->Release();
    for (CProp* prop : m_props) {
        // Catches a prop that still holds a model but is in neither list above; the prop's
        // destructor insists on having none.
        prop->Deactivate(1);
        MemDelete(prop);
    }
    for (auto it = m_pool.begin(); it != m_pool.end(); ++it) {
        PoolList* list = it.Value();
        for (PoolEntry& entry : *list)
            entry.model->Release();
        MemDelete(list);
    }
}

// Null data makes an empty but working context. On false the context is half filled, and the
// caller is expected to delete it.
bool CPropContext::Import(const MapPropChunkData* data, uint32_t bytes) {
    const uint8_t* broadphaseBytes = nullptr;
    uint32_t broadphaseCount = 0;
    if (data) {
        if (bytes < sizeof(MapPropChunkData)) {
            LogPrintf(LOG_ERROR, "Map: the \"prp2\" chunk is too short (%u bytes)", bytes);
            return false;
        }
        broadphaseBytes = data->broadPhase.broadphaseData.data;
        broadphaseCount = data->broadPhase.broadphaseData.count;
    }
    m_broadphase = broadphaseCount ? BroadphaseStaticCreateFromData(broadphaseCount, broadphaseBytes)
                                   : BroadphaseStaticCreate();
    // Made before the early return because Advance uses the query even on a map without props.
    m_query = m_broadphase->CreateCachingQuery(this);
    if (!data)
        return true;

    m_nextBroadId = data->nextBroadId;
    const uint64_t propTotal = static_cast<uint64_t>(data->propArray.count) + data->propAnimArray.count +
                               data->propInstanceArray.count;
    // Sized to hold whichever is larger: 10 props with a next id of 25 give 25 slots, of which ids
    // 1 to 24 can be used. The limit is checked before the narrowing to 32 bits.
    const uint64_t slots = std::max<uint64_t>(propTotal, m_nextBroadId);
    if (slots > PACK_MAX_VARIABLE_ARRAY_COUNT) {
        LogPrintf(LOG_ERROR, "Map: the \"prp2\" chunk names %llu broad-phase ids", static_cast<unsigned long long>(slots));
        return false;
    }
    m_broadPhaseProps.SetCount(static_cast<uint32_t>(slots));
    std::fill(m_broadPhaseProps.begin(), m_broadPhaseProps.end(), nullptr);

    for (uint32_t i = 0; i < data->propArray.count; ++i) {
        MapPropObjData record;
        // Copied out as bytes, so the chunk need not be aligned for the record type.
        memcpy(&record, &data->propArray.data[i], sizeof(record));
        CProp* prop = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CProp)();
        prop->Import(this, record);
        Store(prop, record.broadId);
    }
    for (uint32_t i = 0; i < data->propAnimArray.count; ++i) {
        MapPropObjAnimData record;
        memcpy(&record, &data->propAnimArray.data[i], sizeof(record));
        CProp* prop = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CProp)();
        prop->Import(this, record.base);
        prop->SetAnimSequence(record.animSequence);
        const uint64_t guid = record.base.guid, sequence = record.animSequence;
        // Kept apart from the prop so that Reset can restore the stored sequence after the prop's
        // own has changed.
        m_animTable.Set(guid, sequence);
        Store(prop, record.base.broadId);
    }
    for (uint32_t i = 0; i < data->propInstanceArray.count; ++i) {
        MapPropObjInstanceData record;
        memcpy(&record, &data->propInstanceArray.data[i], sizeof(record));
        CPropInstance* prop = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CPropInstance)();
        prop->Import(this, record.base);
        prop->ImportTransforms(record);
        const uint64_t groupGuid = record.base.guid;
        // Stops before the last entry, which is the group's own guid: that one must lead to the
        // group through m_propTable and not to an unpacking.
        for (uint32_t k = 0; k + 1 < prop->m_origGuids.Count(); ++k)
            m_unpackTable.Set(prop->m_origGuids[k], groupGuid);
        Store(prop, record.base.broadId);
    }
    return true;
}

// A prop whose guid is taken, or whose broad-phase id is out of range or
// taken, stays out of the tables it would spoil (logged).
void CPropContext::Store(CProp* prop, uint32_t broadId) {
    // Added before any check, because this list owns the props: one left out of both tables is
    // still deleted with the context.
    m_props.Add(prop);
    ++m_propCount;
    if (m_propTable.Find(prop->m_guid))
        LogPrintf(LOG_ERROR, "Map: two props have the guid %llu; the second is not found by guid",
                  static_cast<unsigned long long>(prop->m_guid));
    else
        m_propTable.Set(prop->m_guid, prop);
    // Id 0 is refused as well, so slot 0 stays empty.
    if (!broadId || broadId >= m_broadPhaseProps.Count() || m_broadPhaseProps[broadId]) {
        LogPrintf(LOG_ERROR, "Map: prop %llu has the broad-phase id %u, which is out of range or taken; it is never shown",
                  static_cast<unsigned long long>(prop->m_guid), broadId);
        return;
    }
    m_broadPhaseProps[broadId] = prop;
}

// An id without a prop is logged and gives null; the callers skip it and go on.
CProp* CPropContext::PropOfId(uint32_t id) {
    CProp* prop = id < m_broadPhaseProps.Count() ? m_broadPhaseProps[id] : nullptr;
    if (!prop)
        LogPrintfAt(LOG_ERROR, __FILE__, __LINE__, "Map: the props' broad phase names the id %u, which has no prop "
                                                   "(id < m_broadPhaseProps.Count())", id);
    return prop;
}

// With props shown, view A gives 2 and no view gives 0; with props hidden these become 3 and 1.
// View B gives 3 in both cases. The tint and LOD bits are added on top.
uint16_t CPropContext::GetDisplayMode() const {
    // Bit 0 hides; view B is 3.
    uint16_t mode = (m_flags & PROP_VIEW_DEBUG_B) ? 3
                                                  : ((m_flags & PROP_VIEW_DEBUG_A) ? 2 : 0) |
                                                        ((m_flags & PROP_VIEW_SHOWN) ? 0 : 1);
    if (m_flags & PROP_VIEW_BUCKET_TINT)
        mode |= PROP_DISPLAY_BUCKET_TINT;
    if (m_flags & PROP_VIEW_LOD_COLOURING)
        mode |= 0x80;
    return mode;
}

void CPropContext::ApplyDisplayMode() {
    const uint16_t mode = GetDisplayMode();
    for (CProp* prop : m_visible) {
        prop->m_flags |= PROP_FLAG_DIRTY;
        // Set before ApplyAppearance, which reads the mode to choose between tint and no tint.
        prop->m_displayMode = mode;
        prop->ApplyAppearance();
    }
}

void CPropContext::ShowProps(bool show) {
    m_flags = show ? m_flags | PROP_VIEW_SHOWN : m_flags & ~PROP_VIEW_SHOWN;
    for (CProp* prop : m_visible) {
        prop->m_flags |= PROP_FLAG_DIRTY;
        prop->m_displayMode = show ? 0 : 1;
    }
}

// Acts once on the models present now and stores nothing; props that become visible later are not
// affected.
void CPropContext::SetLodUpdates(bool on) {
    for (CProp* prop : m_visible) {
        if (!prop->m_model)
            continue;
        if (on)
            prop->m_model->UpdateLod(m_region.centre, 1.0f);
        else
            prop->m_model->SetLod(0);
    }
}

void CPropContext::SetLodColouring(bool on) {
    m_flags = on ? m_flags | PROP_VIEW_LOD_COLOURING : m_flags & ~PROP_VIEW_LOD_COLOURING;
    for (CProp* prop : m_visible) {
        IPropModel* model = prop->m_model;
        if (!model)
            continue;
        // Props without a model were passed over above; for the rest, turning the view off clears
        // the colour at once.
        if (!on) {
            const float none[4] = {0, 0, 0, 1};
            model->SetEffectConstant(PROP_TINT_CLEAR_TOKEN, 0, none);
            continue;
        }
        bool forced = false;
        const uint32_t level = model->GetLod(&forced);
        static const float colours[4][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 1, 1}};
        // Red, green and blue stand for levels 0, 1, and 2 or higher; magenta marks a forced level
        // whatever its number. Level 5, not forced, is therefore blue.
        model->SetEffectConstant(PROP_TINT_TOKEN, 0, colours[forced ? 3 : std::min(level, 2u)]);
    }
}

// The views exclude each other: turning on selects A and drops B, turning off drops both.
void CPropContext::SetDebugView(bool on) {
    m_flags = on ? (m_flags | PROP_VIEW_DEBUG_A) & ~PROP_VIEW_DEBUG_B : m_flags & ~(PROP_VIEW_DEBUG_A | PROP_VIEW_DEBUG_B);
    ApplyDisplayMode();
}

// Goes from no view to A, from A to B and from B back to none.
void CPropContext::CycleDebugView() {
    if (m_flags & PROP_VIEW_DEBUG_A)
        m_flags = (m_flags & ~PROP_VIEW_DEBUG_A) | PROP_VIEW_DEBUG_B;
    else if (m_flags & PROP_VIEW_DEBUG_B)
        m_flags &= ~PROP_VIEW_DEBUG_B;
    else
        m_flags |= PROP_VIEW_DEBUG_A;
    ApplyDisplayMode();
}

void CPropContext::ToggleBucketTint() {
    m_flags ^= PROP_VIEW_BUCKET_TINT;
    ApplyDisplayMode();
}

void CPropContext::OnBoxEnter(uint32_t id) {
    if (CProp* prop = PropOfId(id))
        if (!prop->m_model)
            prop->Activate(m_region.centre, GetDisplayMode(), m_loadFlags & 1);
}

void CPropContext::OnBoxLeave(uint32_t id) {
    if (CProp* prop = PropOfId(id))
        prop->Deactivate(0);
}

void CPropContext::Advance(float frameTime, const Vec3& position, const MapParamsRecord* params, float viewDistance,
                           uint32_t flags) {
    // Stored before the query is moved, because OnBoxEnter runs during that step and reads it.
    m_loadFlags = flags;
    const float distance = std::min(viewDistance, m_maxViewRadius);
    if (params) {
        const RectF grown{params->rect.x0 - PROP_VIEW_MARGIN, params->rect.y0 - PROP_VIEW_MARGIN,
                          params->rect.x1 + PROP_VIEW_MARGIN, params->rect.y1 + PROP_VIEW_MARGIN};
        // Outside the map and its margin nothing happens at all: the region stays, fades stand
        // still and the pool does not age.
        if (!InsideHalfOpen(grown, position.x, position.y))
            return;
    }
    const bool changed = ViewRegionUpdate(&m_region, position, distance) != 0;
    if (changed) {
        if (m_region.rect.x0 < m_region.rect.x1 && m_region.rect.y0 < m_region.rect.y1)
            m_query->SetRect(m_region.rect);
        else
            ClearQuery();
        TFArray<uint32_t> ids;
        m_query->CopyIds(&ids);
        // Rebuilt from the query's ids after each change of the region, so it holds what is inside
        // now, including props that did not get a model.
        m_visible.SetCount(0);
        for (uint32_t id : ids)
            if (CProp* prop = PropOfId(id))
                m_visible.Add(prop);
        // Sorts by address; the order carries no meaning such as distance or id.
        std::sort(m_visible.begin(), m_visible.end());
        for (CProp* prop : m_unpacked) {
            // These props are unknown to the broad phase, so entering and leaving is decided here
            // by position. One whose activation failed is not active and is tried again at the
            // next change.
            const bool inside = InsideHalfOpen(m_region.rect, prop->m_position.x, prop->m_position.y);
            if (inside && !prop->IsActive())
                prop->Activate(m_region.centre, GetDisplayMode(), 0);
            else if (!inside && prop->IsActive())
                prop->Deactivate(0);
        }
    }
    for (CProp* prop : m_visible) {
        // Distances are looked at only when the region changed; fades, dirty bits and floating go
        // on in every frame.
        if (changed)
            prop->UpdateDistance(position);
        prop->Update(frameTime, position);
    }
    for (CProp* prop : m_unpacked) {
        if (!prop->IsActive())
            continue;
        if (changed)
            prop->UpdateDistance(position);
        prop->Update(frameTime, position);
    }
    // Last, after models may have been taken or returned above, so one that was needed in this
    // pass is out of the pool before it can expire.
    AgePool();
}

void CPropContext::ClearQuery() {
    // A query cannot take an empty rectangle: its props leave by hand, and a
    // new query reports every prop inside its first rectangle again.
    TFArray<uint32_t> ids;
    m_query->CopyIds(&ids);
    for (uint32_t id : ids)
        OnBoxLeave(id);
    m_query->Release();
    m_query = m_broadphase->CreateCachingQuery(this);
}

// Puts the stored sequence of each animated prop back and starts it again where a model is held.
void CPropContext::Reset() {
    for (auto it = m_animTable.begin(); it != m_animTable.end(); ++it)
        if (CProp* prop = FindProp(it.Key()))
            prop->SetAnimSequence(it.Value());
}

// Loads nothing: it works the render flags out again and pushes them to the models held, as a
// change of the reflections preference requires.
void CPropContext::ReloadModels() {
    for (CProp* prop : m_visible)
        if (IPropModel* model = prop->GetModelRaw())
            model->SetRenderFlags(prop->RenderFlags());
    for (CProp* prop : m_unpacked)
        if (IPropModel* model = prop->GetModelRaw())
            model->SetRenderFlags(prop->RenderFlags());
}

// Null starts the walk; the last prop, or one not in the list, ends it. Each step searches from
// the front, so a full walk takes time with the square of the count. Unpacked props are appended
// and so are met too.
CProp* CPropContext::GetNextProp(const CProp* prop) const {
    if (!prop)
        return m_props.Count() ? m_props[0] : nullptr;
    for (uint32_t i = 0; i + 1 < m_props.Count(); ++i)
        if (m_props[i] == prop)
            return m_props[i + 1];
    return nullptr;
}

// Not a plain lookup: a guid that belongs to a group is taken out of it and becomes a prop of its
// own, so calling this changes the map's state. A second call finds the prop directly in
// m_propTable.
CProp* CPropContext::FindProp(uint64_t guid) {
    if (CProp** found = m_propTable.Find(guid))
        return *found;
    const uint64_t* groupGuid = m_unpackTable.Find(guid);
    if (!groupGuid)
        return nullptr;
    CProp** group = m_propTable.Find(*groupGuid);
    if (!group || !(*group)->IsInstance()) {
        LogPrintf(LOG_ERROR, "Map: prop %llu belongs to group %llu, which is not a prop group (prop)",
                  static_cast<unsigned long long>(guid), static_cast<unsigned long long>(*groupGuid));
        return nullptr;
    }
    CProp* prop = static_cast<CPropInstance*>(*group)->Unpack(guid, this);
    if (!prop)
        return nullptr;
    // The guid changes tables: left here, it would still name a group that no longer holds it.
    // Adding the prop to m_props makes the context its owner.
    m_unpackTable.Remove(guid);
    m_props.Add(prop);
    m_propTable.Set(guid, prop);
    // The prop may already be in view, and the next check comes only when the region changes, so
    // it is activated at once. A radius of 0 means there is no region to test against.
    if (m_region.radius > 0.0f && InsideHalfOpen(m_region.rect, prop->m_position.x, prop->m_position.y))
        prop->Activate(m_region.centre, GetDisplayMode(), 1);
    m_unpacked.Add(prop);
    return prop;
}

// Adds to out without clearing it. A group is returned as one prop, and unpacked props are not
// found because they have no broad-phase id.
void CPropContext::QueryPropsInRect(const RectF& a, const RectF& b, TFArray<CProp*>* out) {
    const RectF rect{std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
    // A query cannot take an empty rectangle. Spans 0 to 10 and 5 to 20 leave 5 to 10; spans that
    // only touch leave nothing.
    if (rect.x0 >= rect.x1 || rect.y0 >= rect.y1)
        return;
    // Made without a listener, so a search does not activate or deactivate props as m_query does.
    IBroadphaseCachingQuery* query = m_broadphase->CreateCachingQuery(nullptr);
    query->SetRect(rect);
    TFArray<uint32_t> ids;
    query->CopyIds(&ids);
    query->Release();
    for (uint32_t id : ids)
        if (CProp* prop = PropOfId(id))
            out->Add(prop);
}

// One distance is passed through all the tests and the last prop to report a hit wins. That is the
// nearest one only as long as RayTest refuses hits beyond the distance it is given.
CProp* CPropContext::PickProp(const Vec3& start, const Vec3& end, float* distance, int32_t* hit) {
    CProp* picked = nullptr;
    for (CProp* prop : m_visible)
        if (!(prop->m_flags & PROP_FLAG_HIDDEN) && prop->Pick(start, end, distance, hit))
            picked = prop;
    return picked;
}

// Takes the model returned last from the list for this look, or makes a new one. Either way the
// reference passes to the caller, and null means no model could be had.
IPropModel* CPropContext::AcquireModel(const CProp* prop, uint32_t loadFlags) {
    if (PoolList** list = m_pool.Find(prop->PoolKey()); list && (*list)->Count()) {
        IPropModel* model = (**list)[(*list)->Count() - 1].model;
        (*list)->SetCount((*list)->Count() - 1);
        // The model may have been pooled while the viewer was elsewhere, so its detail level is
        // brought up to date.
        model->UpdateLod(m_region.centre, 1.0f);
        return model;
    }
    if (!s_createModel)
        return nullptr;
    IPropModel* model =
        s_createModel(prop->m_fileName, loadFlags, prop->m_permutation, (prop->m_flags & PROP_FLAG_KIND_3) ? 113u : 117u,
                      prop->m_blitTextures);
    if (model)
        model->UpdateLod(m_region.centre, 1.0f);
    return model;
}

// Takes over the caller's reference. The model stays hidden in the pool until a prop with the same
// key acquires it or its frames run out.
void CPropContext::ReleaseModel(const CProp* prop, IPropModel* model) {
    const uint32_t key = prop->PoolKey();
    PoolList** found = m_pool.Find(key);
    PoolList* list = found ? *found : nullptr;
    if (!list) {
        list = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, PoolList)();
        list->SetGrowStep(32);
        // The list stays in the table when it becomes empty and is freed only with the context.
        m_pool.Set(key, list);
    }
    list->Add(PoolEntry{model, PROP_POOL_FRAMES});
    model->SetVisible(0);
}

uint32_t CPropContext::GetPooledCount() const {
    uint32_t count = 0;
    for (auto it = m_pool.begin(); it != m_pool.end(); ++it)
        count += it.Value()->Count();
    return count;
}

// Takes one frame off each waiting model and releases those that reach zero. The limit is tested
// between lists, so one list may go over it; the lists after that are not aged in this pass and
// their models live a little longer.
void CPropContext::AgePool() {
    uint32_t released = 0;
    for (auto it = m_pool.begin(); it != m_pool.end(); ++it) {
        if (released >= PROP_POOL_RELEASES_PER_PASS)
            break;
        PoolList* list = it.Value();
        for (uint32_t i = 0; i < list->Count();) {
            PoolEntry& entry = (*list)[i];
            if (--entry.framesLeft) {
                ++i;
                continue;
            }
            entry.model->Release();
            ++released;
            // The last entry moves into the gap and i does not advance, so the moved entry is
            // still counted down in this pass.
            entry = (*list)[list->Count() - 1];
            list->SetCount(list->Count() - 1);
        }
    }
}

//============================================================================
// The module
//============================================================================

namespace {

// Without a packfile the map gets an empty context. With one, an absent, unreadable or refused
// chunk deletes the context again and returns null, so a caller never sees one that is half
// imported.
IMapModule* CreateProps(CMap* map, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    auto* context = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CPropContext)(map);
    if (!packfile) {
        context->Import(nullptr, 0);
        return context;
    }
    if (packfile->GetChunkVersion(MAP_CHUNK_PROP) < 0) {
        LogPrintf(LOG_ERROR, "Map: the map file has no \"prp2\" chunk");
        MemDelete(context);
        return nullptr;
    }
    uint32_t bytes = 0;
    const auto* data =
        static_cast<const MapPropChunkData*>(packfile->LockChunk(MAP_CHUNK_PROP, PROP_VERSION, &bytes));
    if (!data) {
        LogPrintf(LOG_ERROR, "Map: the \"prp2\" chunk cannot be read at version %u", PROP_VERSION);
        MemDelete(context);
        return nullptr;
    }
    const bool ok = context->Import(data, bytes);
    // Unlocked whether or not the import succeeded, and before the result is looked at, so no path
    // leaves the chunk locked.
    packfile->UnlockChunk(MAP_CHUNK_PROP);
    if (!ok) {
        MemDelete(context);
        return nullptr;
    }
    return context;
}

}  // namespace

const MapModuleInfo* PropModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_PROP,
        u"Prop",
        0x3,
        {MapModuleBit(14) | MapModuleBit(22), MapModuleBit(14), MAP_MODULE_DEPS_NONE},
        CreateProps,
        MapModuleDestroyDefault,
        PropModuleExport,
    };
    return &s_info;
}

namespace {

// Starts at 0, so props that need detail get no model until the preference is set to 1.
uint32_t s_detail;

}  // namespace

// Only stores the value. Props read it when they are activated, so those that already hold a model
// keep it.
void PropSetDetailPref(uint32_t value) {
    s_detail = value;
}

uint32_t PropGetDetailPref() {
    return s_detail;
}

}  // namespace NMap
