/*
 * Assembles a character model from tokenised components and paints their textures into one shared
 * pair, colour and normal. Setters mark component types or geometry as stale and call Queue, which
 * puts the composite on a module-wide list. CompositeAdvance walks that list, and Step takes a
 * composite through scratch textures, mesh rebuild, painting and the final copy, resuming over
 * several calls when work is not ready. Composites made from a variant token can share their
 * outputs through a reference-counted cache, where the first one paints and later ones just build
 * meshes. Creating the model has to come before Queue, because the initial state ignores queueing.
 */
#include "Game/Composite/CpsComposite.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Game/Composite/CpsComponent.h"
#include "Game/Composite/Data/CpsOverlap.h"
#include "Services/TempHeap/TempHeap.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace Composite {

namespace {

// These values index m_components and double as bit positions in the type masks: TYPE_HAIR = 6 is
// bit 0x40 in m_componentTexInvalid and m_visible.
constexpr uint32_t TYPE_BEARD = 4, TYPE_FACE = 5, TYPE_HAIR = 6, TYPE_EARS = 7, TYPE_HEAD = 11;
// SKIN_TYPES[i] is the component SetSkinTokens colours when SKIN_TOKENS[i] has no entry for the
// race, so both arrays must keep the same order. Index 1 pairs u"skinbh" with component 2.
constexpr uint32_t SKIN_TYPES[4] = {0, 2, 3, 1};
constexpr const wchar* SKIN_TOKENS[4] = {u"skinbc", u"skinbh", u"skinbl", u"skinbf"};
// Entry i is the component that receives masks[i] of a skin pattern record, so masks[1] goes to
// component 5, the face.
constexpr uint32_t PATTERN_TYPES[COMPOSITE_SKIN_PATTERN_TEXTURES] = {0, 5, 1, 2, 3, 7};
// Colour comes first and normal second; the texture arrays in CreateModel and RebuildMeshes are
// matched to this by position.
constexpr uint64_t SLOTS[2] = {COMPOSITE_SLOT_COLOR, COMPOSITE_SLOT_NORMAL};

// Compares raw bytes, so colours are equal only when their bit patterns match. SetAppearance
// relies on this to decide what to repaint, and a spurious difference costs no more than an extra
// repaint.
bool SameColor(const CompositeColor& a, const CompositeColor& b) {
    return memcmp(&a, &b, sizeof(a)) == 0;
}

// Identifies one painted result. Anything else that changes the painted pixels of a variant has to
// join both the fields and the comparison, or different results would share one entry.
struct CacheKey {
    uint64_t race;
    uint64_t variant;
    uint32_t half;
    bool operator<(const CacheKey& o) const {
        return std::tie(race, variant, half) < std::tie(o.race, o.variant, o.half);
    }
};

class CComposite;

// The entry owns the two textures, and users counts the composites that borrow them. The last user
// to leave releases the textures and erases the entry.
struct CacheEntry {
    uint32_t users = 0;
    CIGrTexture* color = nullptr;
    CIGrTexture* normal = nullptr;
    // The composite that still has to paint the textures, or null once that is done. The entry
    // holds a reference on it only while there is more than one user, so that a painter without
    // sharers can still be destroyed.
    CComposite* m_inFlight = nullptr;
};

// The composite pointers in all and queue carry no reference; the destructor of CComposite removes
// itself from both. Each element of pendingModels does carry one, released when the model is ready
// or at shutdown.
struct ModuleState {
    std::vector<CComposite*> all;
    std::vector<CComposite*> queue;
    TFArray<IModelAccess*> pendingModels;
    std::map<CacheKey, CacheEntry> cache;
    float lowPriorityCountdown = COMPOSITE_LOW_PRIORITY_SECONDS;
    uint64_t playerRace = 0;
};

// The static is built on the first call, so users of the module state do not depend on the
// initialisation order of globals.
ModuleState& Module() {
    static ModuleState s_state;
    return s_state;
}

// Erasing keeps the order of the remaining elements, which matters because the queue is served
// from the front. A composite that is not in the list is ignored.
void ListRemove(std::vector<CComposite*>* list, CComposite* composite) {
    auto it = std::find(list->begin(), list->end(), composite);
    if (it != list->end())
        list->erase(it);
}

bool ListHas(const std::vector<CComposite*>& list, const CComposite* composite) {
    return std::find(list.begin(), list.end(), composite) != list.end();
}

class CComposite final : public IComposite {
public:
    CComposite(uint32_t flags, uint64_t modelToken) : m_flags(flags), m_modelToken(modelToken) {
        // The same flag also selects the size of the output and scratch textures and is part of
        // the cache key, so it has to stay constant for the life of the composite.
        if (flags & COMPOSITE_FLAG_HALF_RES)
            for (CComponent& part : m_components)
                part.halfRes = 1;
        // Remembers the caller's trace position at creation, because meshes are rebuilt later from
        // the queue, where that caller is no longer on the stack.
        const char* file = nullptr;
        uint32_t line = 0;
        if (CompositeModels()->TraceGet(&file, &line)) {
            m_traceFile = file;
            m_traceLine = line;
        }
    }

    bool ConstructFromAppearance(const CompositeAppearanceData& appearance);
    bool ConstructFromTokens(uint64_t race, uint64_t variantToken);

    // IComposite.
    void Release() override {
        ASSERTMSG(m_refCount, "m_refCount.count");
        // The count starts at 1 for the creator. Deletion happens inside this call, so a method
        // that may drop the last reference must not touch members afterwards.
        if (m_refCount && !--m_refCount)
            delete this;
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() const override { return m_refCount; }
    NModel::CModel* GetModel() override { return m_model ? m_model->GetModel() : nullptr; }
    uint64_t GetRaceToken() const override { return m_race; }
    bool IsReady() const override;
    void GetComponentTokens(uint64_t tokens[COMPOSITE_TYPES]) const override {
        ASSERTMSG(tokens, "compositeTokens");
        for (uint32_t t = 0; t < COMPOSITE_TYPES; ++t)
            tokens[t] = m_components[t].token;
    }
    void SetComponent(uint64_t itemToken, const CompositeColor colors[COMPOSITE_COLOR_CHANNELS]) override;
    void SetComponentOverrideColor(uint64_t token, uint32_t slot, const CompositeColor& color) override {
        const uint32_t type = TypeOf(token);
        if (type >= COMPOSITE_TYPE_NONE)
            return;
        m_components[type].SetOverrideColor(slot, color);
        Invalidate(type, false);
        Queue();
    }
    void ClearComponentOverrideColor(uint64_t token, uint32_t slot) override {
        const uint32_t type = TypeOf(token);
        if (type >= COMPOSITE_TYPE_NONE)
            return;
        m_components[type].ClearOverrideColor(slot);
        Invalidate(type, false);
        Queue();
    }
    void GetComponentOverrideColor(CompositeColor* out, uint64_t token, uint32_t slot) const override {
        // A token without an entry for this race reads the override colour of component 0 rather
        // than failing.
        const uint32_t type = TypeOf(token);
        *out = m_components[type < COMPOSITE_TYPE_NONE ? type : 0].GetOverrideColor(slot);
    }
    void ClearOverrideColors() override {
        ASSERTMSG(!m_variantToken, "!m_variantToken");
        for (CComponent& part : m_components)
            part.overrideMask = 0;
        m_componentTexInvalid = COMPOSITE_ALL_TYPES;
        Queue();
    }
    void ClearComponent(uint64_t token) override {
        ASSERTMSG(token, "token");
        const uint32_t type = TypeOf(token);
        if (type >= COMPOSITE_TYPE_NONE)
            return;
        // Invalidate reads the component's hideMask to find the types it was covering, so it has
        // to run before Clear.
        Invalidate(type, true);
        m_components[type].Clear();
        Queue();
    }
    void ClearComponentOfType(uint32_t type) override {
        if (type < COMPOSITE_TYPES && m_components[type].token)
            ClearComponent(m_components[type].token);
    }
    void SetComponentColors(uint64_t token, const CompositeColor colors[COMPOSITE_COLOR_CHANNELS]) override {
        ASSERTMSG(token, "compositeToken");
        const uint32_t type = TypeOf(token);
        // The token must be the one currently worn. A call for an item that has since been
        // replaced is ignored instead of recolouring its successor of the same type.
        if (type >= COMPOSITE_TYPE_NONE || m_components[type].token != token)
            return;
        m_components[type].SetColors(colors, COMPOSITE_COLOR_CHANNELS);
        Invalidate(type, false);
        Queue();
    }
    void ClearAllComponents() override {
        for (CComponent& part : m_components)
            if (part.token)
                ClearComponent(part.token);
    }
    void Rebuild() override;
    void SetAppearance(const CompositeAppearanceData& appearance) override;
    void SetPriority(uint32_t priority) override { m_priority = priority; }
    void SetModelToken(uint64_t token) override { m_modelToken = token; }
    // Bits in mask are replaced and bits outside it are kept, though bits itself is not limited to
    // mask. With old 0x0F, bits 0x10 and mask 0x03 the result is 0x10 | 0x0C = 0x1C, and the
    // changed bits 0x13 become stale textures. Geometry is marked stale even if nothing changed,
    // which also satisfies the assertion in Queue.
    void SetVisibleComponents(uint32_t bits, uint32_t mask) override {
        ASSERTMSG(!m_variantToken, "!m_variantToken");
        const uint32_t old = m_visible;
        m_visible = (bits | (old & ~mask)) & 0xFFFF;
        m_componentTexInvalid |= (old ^ m_visible) & COMPOSITE_ALL_TYPES;
        m_componentGeoInvalid = 1;
        Queue();
    }
    uint32_t Update(bool keepAlive) override;
    void AddNotify(ICompositeNotify* notify) override {
        ASSERTMSG(notify, "notify");
        for (uint32_t i = 0; i < m_notifyArray.Count(); ++i)
            ASSERTMSG(m_notifyArray[i] != notify, "m_notifyArray[index] != notify");
        m_notifyArray.Add(notify);
    }
    void RemoveNotify(ICompositeNotify* notify) override {
        ASSERTMSG(notify, "notify");
        for (uint32_t i = 0; i < m_notifyArray.Count(); ++i)
            if (m_notifyArray[i] == notify) {
                // AddNotify asserts that a listener is registered once, so the search can stop at
                // the first match. Listener order is not kept.
                m_notifyArray.DeleteUnordered(i);
                return;
            }
    }

    // Preview operations.
    bool IsLoading() const override { return m_componentTexInvalid || m_componentGeoInvalid || !IsReady(); }
    // Takes the preview's dye colours and goes through SetComponent. Composites with a variant
    // token are skipped here because SetComponent asserts against them.
    void AddPart(uint64_t modelId, const DyeColor colors[COMPOSITE_PART_DYES]) override {
        if (!modelId || m_variantToken)
            return;
        CompositeColor converted[COMPOSITE_COLOR_CHANNELS];
        for (uint32_t c = 0; c < COMPOSITE_COLOR_CHANNELS; ++c)
            converted[c] = {colors[c].brightness, colors[c].contrast, colors[c].hue, colors[c].saturation,
                            colors[c].lightness};
        SetComponent(modelId, converted);
    }
    void GetAppearance(AppearanceRecord* out) const override {
        *out = {};
        out->raceToken = m_race;
        for (uint32_t t = 0; t < COMPOSITE_TYPES; ++t)
            out->entries[t] = m_components[t].token;
    }
    void SetModelFlag(uint32_t flag, bool on) override {
        m_previewFlags = on ? (m_previewFlags | flag) : (m_previewFlags & ~flag);
    }
    void AttachToScene(CIGrScene* scene) override {
        if (NModel::CModel* model = GetModel())
            model->SetSharedRenderObject(scene);
    }
    void PlayAnimation(uint64_t token, uint32_t count, float startTime) override {
        NModel::CModel* model = GetModel();
        if (!model)
            return;
        NModel::CModelAnimRequest request;
        // The 64-bit token is passed as its low and high halves: 0x0000000200000001 becomes Set(1,
        // 2).
        request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
        request.replace = count;
        request.offset = startTime < 0.0f ? 0.0f : startTime;
        model->PlayAnimation(0, &request);
    }
    bool GetBonePosition(uint64_t token, Vec3* out) const override {
        NModel::CModel* model = m_model ? m_model->GetModel() : nullptr;
        if (!model)
            return false;
        const int32_t bone = model->GetBoneIndex(token);
        if (bone < 0)
            return false;
        const Vec3 position = model->GetWorldBonePosition(bone);
        // The world position is divided by the model's scale, so x = 10 at scale 2 gives 5. A
        // scale of zero returns the position undivided to avoid dividing by zero.
        const float scale = model->GetScale();
        *out = scale != 0.0f ? Vec3{position.x / scale, position.y / scale, position.z / scale} : position;
        return true;
    }
    float GetValue(uint64_t token, float fallback) const override {
        NModel::CModel* model = m_model ? m_model->GetModel() : nullptr;
        return model ? model->GetPropertyFloat(token, fallback) : fallback;
    }
    void SetWorldScale(float scale) override { m_worldScale = scale; }
    void SetOpacity(float opacity) override {
        if (NModel::CModel* model = GetModel())
            model->SetFade(opacity, 0);
    }
    void Update() override { Update(false); }

    // Lets go of the reference a keep-alive update took.
    void DropSelfReference() {
        if (!(m_flags & COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING))
            return;
        // The flag is cleared before Release, since Release may delete this object. Clearing it
        // also makes a second call do nothing.
        m_flags &= ~COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING;
        Release();
    }

    // Queue and cache.
    uint32_t Step();
    void Finish();
    void Queue();
    bool CreateModelForRace();
    bool CreateModel(const wchar* skeletonFile, uint32_t modelFlags, bool half);
    void AcquireOutputTextures(bool half);
    void ReleaseOutputTextures();
    void CompleteCacheEntry();
    void EndTexturePass();
    bool InCache() const { return m_cacheKeyed; }
    // Must give the same key at acquire and at release. VariantSetup may replace m_race with the
    // default race, but does so before the textures are acquired.
    CacheKey Key() const { return {m_race, m_variantToken, (m_flags & COMPOSITE_FLAG_HALF_RES) ? 1u : 0u}; }

    CompositeDebugInfo GetDebugInfo() const {
        return {m_updateState, m_componentTexInvalid, m_componentGeoInvalid, m_hiddenRegions, m_visible};
    }

    uint32_t m_priority = COMPOSITE_PRIORITY_NORMAL;
    // The usual path is INIT, IDLE, START, GEOMETRY, PAINT, DONE. A change made during PAINT moves
    // to RESTART, and a geometry-only change goes from IDLE or DONE straight to GEOMETRY.
    uint32_t m_updateState = COMPOSITE_STATE_INIT;

private:
    ~CComposite() override;

    // Looks the token up for m_race, so the race has to be set first. A missing entry and an
    // out-of-range type both come back as COMPOSITE_TYPE_NONE, which lets callers test a single
    // value before indexing m_components.
    uint32_t TypeOf(uint64_t token) const {
        const CpsEntry* entry = CompositeGetEntry(false, m_race, token);
        return entry && entry->type < COMPOSITE_TYPE_NONE ? entry->type : COMPOSITE_TYPE_NONE;
    }
    // Places a token in the component of its entry's type.
    CComponent* Place(uint64_t token, const CompositeColor* colors, uint32_t colorCount);
    void Invalidate(uint32_t type, bool geometry);
    void Initialise(uint64_t race, const CompositeColor& skin, const CompositeColor& hair,
                    const CompositeColor& hair2, uint32_t patternIndex, const CompositeColor& patternColor);
    void ApplySkinPatterns();
    void SetSkinTokens();
    void ResolveChosen(const CompositeAppearanceData& appearance, uint64_t* face, uint64_t* hair, uint64_t* ears,
                       uint64_t* beard) const;
    void ApplyBodyShape(const CompositeAppearanceData& appearance);
    bool VariantSetup();
    void RebuildMeshes();
    void CinematicColors();
    void ReleaseScratch();
    template <typename F>
    void Notify(F call) {
        for (uint32_t i = 0; i < m_notifyArray.Count(); ++i)
            call(m_notifyArray[i]);
    }

    uint32_t m_refCount = 1;
    CComponent m_components[COMPOSITE_TYPES];
    CompositeColor m_hairColor = COMPOSITE_COLOR_NEUTRAL;
    CompositeColor m_hairColor2 = COMPOSITE_COLOR_NEUTRAL;
    CompositeColor m_skinColor = COMPOSITE_COLOR_NEUTRAL;
    CompositeColor m_skinPatternColor = COMPOSITE_COLOR_NEUTRAL;
    TFArray<ICompositeNotify*> m_notifyArray;
    uint64_t m_beard = 0, m_ears = 0, m_face = 0, m_hair = 0;
    uint64_t m_race = 0;
    // Non-zero marks a composite built from a variant record. The editing methods assert that it
    // is zero, because a variant's output textures may be shared with other composites through the
    // cache.
    uint64_t m_variantToken = 0;
    // One bit per component type that needs repainting. Together with m_componentGeoInvalid it
    // says whether any work is left; both at zero make Update return at once.
    uint32_t m_componentTexInvalid = COMPOSITE_ALL_TYPES;
    uint32_t m_visible = COMPOSITE_ALL_TYPES;
    IModelAccess* m_model = nullptr;
    // Besides the creation options, this holds COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING,
    // which records that the composite owns a reference to itself.
    uint32_t m_flags;
    uint32_t m_hiddenRegions = 0;
    uint64_t m_modelToken;
    uint32_t m_skinPatternIndex = 0;
    uint32_t m_skinVariant = 0;
    // Progress that CompositePaintTextures carries from one call to the next; EndTexturePass
    // resets it to zero for the next pass.
    uint32_t m_textureProgress = 0;
    CIGrTexture* m_outputColor = nullptr;
    CIGrTexture* m_outputNormal = nullptr;
    CIGrTexture* m_scratchColor = nullptr;
    CIGrTexture* m_scratchNormal = nullptr;
    uint32_t m_componentGeoInvalid = 1;
    // Set when RebuildMeshes handed the scratch textures to the model with texture mode 2.
    // EndTexturePass then skips the copy to the outputs.
    uint32_t m_paintedIntoScratch = 0;
    // Set when a variant composite creates its own textures instead of finding them in the cache,
    // which makes it the one that paints them.
    uint32_t m_cachePending = 0;
    // The outputs belong to a cache entry (not this composite).
    bool m_cacheKeyed = false;
    const char* m_traceFile = nullptr;
    uint32_t m_traceLine = 0;
    uint32_t m_previewFlags = 0;
    float m_worldScale = 1.0f;
};

CComposite::~CComposite() {
    // Runs while m_model is still held, because it may have to pass a reference on the model to
    // pendingModels.
    ReleaseOutputTextures();
    if (m_model)
        m_model->Release();
    m_model = nullptr;
    ListRemove(&Module().all, this);
    ListRemove(&Module().queue, this);
    for (uint32_t t = COMPOSITE_TYPES; t-- > 0;)
        m_components[t].Clear();
}

// Stores the token and, if given, the colours, and returns null when the token has no entry for
// the race. It marks nothing as stale and does not queue, so that is left to the caller.
CComponent* CComposite::Place(uint64_t token, const CompositeColor* colors, uint32_t colorCount) {
    const uint32_t type = TypeOf(token);
    if (type >= COMPOSITE_TYPE_NONE)
        return nullptr;
    CComponent* part = &m_components[type];
    part->SetToken(m_race, token);
    if (colors)
        part->SetColors(colors, colorCount);
    return part;
}

// Call this while the component still holds the hideMask that matters: before clearing an old
// part, and after setting a new one.
void CComposite::Invalidate(uint32_t type, bool geometry) {
    ASSERTMSG(!m_variantToken, "!m_variantToken");
    if (geometry)
        m_componentGeoInvalid = 1;
    m_componentTexInvalid |= 1u << type;
    // Types in the regions this component hides have to be repainted too, since covering or
    // uncovering them changes what is painted there.
    m_componentTexInvalid |= CompositeRegionTypes(m_components[type].hideMask);
    if (type == 11 || type == 13 || type == 14)
        m_componentTexInvalid |= COMPOSITE_HEAD_TYPES;
}

// Needs no stale work, both textures loaded on the model, and the model itself ready. GetTexture
// hands out a reference, so each texture is released again after the test.
bool CComposite::IsReady() const {
    if (m_componentTexInvalid || m_componentGeoInvalid || !m_model)
        return false;
    ITextures* layer = CompositeTextures();
    bool ready = true;
    for (uint64_t slot : SLOTS) {
        CIGrTexture* texture = m_model->GetTexture(slot);
        if (!texture || !layer->IsLoaded(texture))
            ready = false;
        if (texture)
            layer->Release(texture);
    }
    return ready && m_model->IsReady();
}

void CComposite::SetComponent(uint64_t itemToken, const CompositeColor colors[COMPOSITE_COLOR_CHANNELS]) {
    ASSERTMSG(itemToken, "itemToken");
    ASSERTMSG(!m_variantToken, "!m_variantToken");
    const uint32_t type = TypeOf(itemToken);
    if (type >= COMPOSITE_TYPE_NONE)
        return;
    CComponent& part = m_components[type];
    // Setting the same item with the same colours costs nothing: no invalidation and no queueing.
    if (part.token == itemToken && part.SameColors(colors))
        return;
    // The old part is cleared first so that the regions it was hiding are marked stale with its
    // own mask; the Invalidate further down then does the same with the new part's mask.
    if (part.token && part.token != itemToken)
        ClearComponent(part.token);
    part.SetToken(m_race, itemToken);
    part.SetColors(colors, COMPOSITE_COLOR_CHANNELS);
    Invalidate(type, true);
    Queue();
}

// Derives the four skin tokens from their base names and the skin variant. When a variant has no
// entry for the race, the component keeps its token and just takes the new colours.
void CComposite::SetSkinTokens() {
    const CompositeColor colors[3] = {m_skinColor, m_skinPatternColor, m_hairColor};
    for (uint32_t i = 0; i < 4; ++i) {
        const uint64_t token = CompositeTokenVariant(TokenFromString(SKIN_TOKENS[i]), m_skinVariant);
        if (!Place(token, colors, 3))
            m_components[SKIN_TYPES[i]].SetColors(colors, 3);
    }
}

// An unknown pattern index yields no record, and the masks are then set to null so that an earlier
// pattern does not linger.
void CComposite::ApplySkinPatterns() {
    const CpsSkinPattern* record = CompositeGetSkinPattern(m_skinPatternIndex, m_race);
    for (uint32_t i = 0; i < COMPOSITE_SKIN_PATTERN_TEXTURES; ++i)
        m_components[PATTERN_TYPES[i]].patternMask = record ? record->masks[i] : nullptr;
}

// Resets the composite to fully stale and fills the components from the chosen tokens. m_hair,
// m_beard, m_face, m_ears and m_skinVariant are read here and must be set before the call.
void CComposite::Initialise(uint64_t race, const CompositeColor& skin, const CompositeColor& hair,
                            const CompositeColor& hair2, uint32_t patternIndex, const CompositeColor& patternColor) {
    if (!ListHas(Module().all, this))
        Module().all.push_back(this);
    m_componentTexInvalid = COMPOSITE_ALL_TYPES;
    m_componentGeoInvalid = 1;
    m_visible = COMPOSITE_ALL_TYPES;
    m_updateState = COMPOSITE_STATE_INIT;
    m_race = race;
    m_hairColor = hair;
    m_hairColor2 = hair2;
    m_skinColor = skin;
    m_skinPatternIndex = patternIndex;
    m_skinPatternColor = patternColor;
    // The pointers are dropped without a release, so this may only run while the composite holds
    // no textures.
    m_outputColor = m_outputNormal = m_scratchColor = m_scratchNormal = nullptr;
    m_hiddenRegions = 0;
    m_textureProgress = 0;

    const CompositeColor hairColors[2] = {m_hairColor, m_hairColor2};
    const CompositeColor skinColors[3] = {m_skinColor, m_skinPatternColor, m_hairColor};
    // Colours are set even where no token was chosen, so that they reach these components
    // independently of the Place calls that follow.
    m_components[TYPE_HAIR].SetColors(hairColors, 2);
    m_components[TYPE_BEARD].SetColors(hairColors, 2);
    m_components[TYPE_FACE].SetColors(skinColors, 3);
    m_components[TYPE_EARS].SetColors(skinColors, 3);
    const uint64_t chosen[4] = {m_hair, m_beard, m_face, m_ears};
    // The first two entries, hair and beard, take the two hair colours; face and ears take the
    // three skin colours, the third of which is the hair colour.
    for (uint32_t i = 0; i < 4; ++i)
        if (chosen[i])
            Place(chosen[i], i < 2 ? hairColors : skinColors, i < 2 ? 2 : 3);
    SetSkinTokens();
    ApplySkinPatterns();
}

// Writes to out parameters rather than members so that SetAppearance can compare the result with
// the current choice.
void CComposite::ResolveChosen(const CompositeAppearanceData& appearance, uint64_t* face, uint64_t* hair,
                               uint64_t* ears, uint64_t* beard) const {
    const uint64_t race = appearance.raceToken;
    // A zero token stays zero, so a missing option is not turned into a token by applying the
    // variant number.
    auto variant = [](uint64_t token, uint32_t number) { return token ? CompositeTokenVariant(token, number) : 0; };
    *face = variant(CompositeGetFace(appearance.faceIndex, false, race), appearance.faceVariant);
    *hair = variant(CompositeGetHair(appearance.hairIndex, race), appearance.hairVariant);
    *ears = variant(CompositeGetEars(appearance.earsIndex, race), appearance.earsVariant);
    *beard = variant(CompositeGetBeard(appearance.beardIndex, race), appearance.beardVariant);
}

bool CComposite::ConstructFromAppearance(const CompositeAppearanceData& appearance) {
    ResolveChosen(appearance, &m_face, &m_hair, &m_ears, &m_beard);
    // Just the low four bits count, so a value of 18 is stored as 2. SetAppearance masks in the
    // same way, which keeps its comparison valid.
    m_skinVariant = appearance.skinVariant & 0xF;
    Initialise(appearance.raceToken, appearance.skinColor, appearance.hairColor, appearance.hairColor2,
               appearance.skinPatternIndex, appearance.skinPatternColor);
    if (!CreateModelForRace())
        return false;
    // Has an effect because creating the textures moved the state from INIT to IDLE; before that,
    // Queue ignores the request.
    Queue();
    ApplyBodyShape(appearance);
    return true;
}

bool CComposite::ConstructFromTokens(uint64_t race, uint64_t variantToken) {
    m_race = race;
    m_variantToken = variantToken;
    if (!VariantSetup())
        return false;
    return true;
}

// Combines body and face sliders into one list of bone scales and adds the morph weights. An
// unknown body type ends the call early, so face scales and morphs are not applied either.
void CComposite::ApplyBodyShape(const CompositeAppearanceData& appearance) {
    if (!m_model)
        return;
    const int32_t bodySet = CompositeFindBodySet(appearance.bodyTypeName, m_race);
    if (bodySet < 0)
        return;
    TempHeap heap;
    TempHeapInitBlock(&heap, 4096, 3, COMPOSITE_MEM_CATEGORY);
    TFArray<CompositeScaleItem> items;
    CompositeEvalBodyScales(&heap, static_cast<uint32_t>(bodySet), m_race, appearance.sliders, &items);
    CompositeEvalFaceScales(&heap, appearance.faceIndex, m_race, appearance.sliders, &items);
    TFArray<CpsMorphWeight> morphs;
    for (uint32_t i = 0; i < appearance.morphWeights.Count(); ++i)
        morphs.Add(appearance.morphWeights[i]);
    // An empty list is not sent, which leaves the model with the scales it already has.
    if (items.Count())
        m_model->SetBoneScales(items);
    if (morphs.Count())
        m_model->SetMorphWeights(morphs);
    TempHeapReset(&heap);
}

// Fills the composite from its variant record, then creates the model and queues it. Without a
// record it falls back to the default race with neutral colours and no chosen hair, face, ears or
// beard.
bool CComposite::VariantSetup() {
    const CpsVariant* record = CompositeGetVariant(m_race, m_variantToken);
    CompositeColor hair = COMPOSITE_COLOR_NEUTRAL, hair2 = COMPOSITE_COLOR_NEUTRAL;
    CompositeColor skin = COMPOSITE_COLOR_NEUTRAL, pattern = COMPOSITE_COLOR_NEUTRAL;
    uint32_t patternIndex = 0;
    m_hair = m_face = m_ears = m_beard = 0;
    if (record) {
        CompositeColorFromBytes(record->hairColor, &hair);
        CompositeColorFromBytes(record->hairColor2, &hair2);
        CompositeColorFromBytes(record->skinColor, &skin);
        CompositeColorFromBytes(record->patternColor, &pattern);
        bool given[4] = {};  // hair, face, ears, beard
        for (uint32_t i = 0; i < record->parts.count; ++i) {
            const CpsVariantPart& partRecord = record->parts.data[i];
            // A zero token is mapped to COMPOSITE_TYPE_NONE, so empty part slots are skipped
            // together with unknown tokens.
            const uint32_t type = partRecord.token ? TypeOf(partRecord.token) : COMPOSITE_TYPE_NONE;
            if (type >= COMPOSITE_TYPE_NONE || (type == TYPE_HEAD && (m_flags & COMPOSITE_FLAG_NO_HEAD_PIECE)))
                continue;
            CompositeColor colors[COMPOSITE_COLOR_CHANNELS];
            for (uint32_t c = 0; c < COMPOSITE_COLOR_CHANNELS; ++c)
                CompositeColorFromBytes(partRecord.colors[c], &colors[c]);
            Place(partRecord.token, colors, COMPOSITE_COLOR_CHANNELS);
            uint64_t* chosen[4] = {&m_hair, &m_face, &m_ears, &m_beard};
            // Maps the type to its place in chosen and given. Other types also yield 3, the
            // beard's place, which is harmless only because the following test admits just the
            // four listed types.
            const uint32_t slot = type == TYPE_HAIR ? 0 : type == TYPE_FACE ? 1 : type == TYPE_EARS ? 2 : 3;
            if (type == TYPE_HAIR || type == TYPE_FACE || type == TYPE_EARS || type == TYPE_BEARD) {
                *chosen[slot] = partRecord.token;
                given[slot] = true;
            }
        }
        // Groups the record does not mention get option 0 of the race, which Initialise then
        // places with the record's hair or skin colours.
        if (!given[0])
            m_hair = CompositeGetHair(0, m_race);
        if (!given[1])
            m_face = CompositeGetFace(0, false, m_race);
        if (!given[2])
            m_ears = CompositeGetEars(0, m_race);
        if (!given[3])
            m_beard = CompositeGetBeard(0, m_race);
        patternIndex = record->skinPattern;
    } else {
        m_race = COMPOSITE_DEFAULT_RACE;
    }
    Initialise(m_race, skin, hair, hair2, patternIndex, pattern);
    const wchar* skeleton = CompositeGetSkeletonFile(m_race);
    if (!skeleton) {
        LogPrintf(LOG_ERROR, "Composite: race-sex %016llx has no skeleton file; no composite is made",
                  static_cast<unsigned long long>(m_race));
        return false;
    }
    // Once the model exists the state is IDLE with everything stale, or DONE with just the
    // geometry stale if the cache already had the textures. The Queue call at the end picks the
    // right starting state from that.
    if (!CreateModel(skeleton, 0, (m_flags & COMPOSITE_FLAG_HALF_RES) != 0))
        return false;
    // An index of -1 means the variant has no scales of its own.
    if (record && record->boneScaleIndex != -1) {
        TempHeap heap;
        TempHeapInitBlock(&heap, 4096, 3, COMPOSITE_MEM_CATEGORY);
        TFArray<CompositeScaleItem> items;
        TFArray<CpsMorphWeight> morphs;
        CompositeGetVariantScales(&heap, static_cast<uint32_t>(record->boneScaleIndex), &items, &morphs);
        if (items.Count())
            m_model->SetBoneScales(items);
        if (morphs.Count())
            m_model->SetMorphWeights(morphs);
        TempHeapReset(&heap);
    }
    Queue();
    return true;
}

// Replaces the model and its output textures and starts over with everything stale. Variant
// composites are left as they are.
void CComposite::Rebuild() {
    if (m_variantToken)
        return;
    if (!CreateModelForRace())
        return;
    m_componentTexInvalid = COMPOSITE_ALL_TYPES;
    m_componentGeoInvalid = 1;
    m_updateState = COMPOSITE_STATE_IDLE;
    // Taking the composite off the list while forcing IDLE abandons any pass in progress, and the
    // Queue call below then adds it again at the back.
    ListRemove(&Module().queue, this);
    ApplySkinPatterns();
    // Setting the same token again makes each component take its data afresh.
    for (CComponent& part : m_components)
        if (part.token)
            part.SetToken(part.race, part.token);
    Queue();
}

// Works out the differences first, then overwrites the members, then touches just the affected
// components. The race is not changed here: tokens are resolved with appearance.raceToken but
// placed with m_race, so both need to be the same race.
void CComposite::SetAppearance(const CompositeAppearanceData& appearance) {
    ASSERTMSG(m_model, "m_model");
    ASSERTMSG(!m_variantToken, "!m_variantToken");
    if (!m_model || m_variantToken)
        return;
    uint64_t face, hair, ears, beard;
    ResolveChosen(appearance, &face, &hair, &ears, &beard);
    const bool hairOrFace = face != m_face || hair != m_hair;
    // Includes hairOrFace, so a new hairstyle alone also places the ears and face again.
    const bool faceOrEars = face != m_face || ears != m_ears || hairOrFace;
    const bool beardChanged = beard != m_beard;
    const bool hairColors = !SameColor(appearance.hairColor, m_hairColor) ||
                            !SameColor(appearance.hairColor2, m_hairColor2);
    const uint32_t skinVariant = appearance.skinVariant & 0xF;
    const bool skinVariantChanged = skinVariant != m_skinVariant;
    const bool skin = appearance.skinPatternIndex != m_skinPatternIndex ||
                      !SameColor(appearance.skinColor, m_skinColor) ||
                      !SameColor(appearance.skinPatternColor, m_skinPatternColor) || skinVariantChanged;
    m_face = face, m_hair = hair, m_ears = ears, m_beard = beard;
    m_hairColor = appearance.hairColor;
    m_hairColor2 = appearance.hairColor2;
    m_skinColor = appearance.skinColor;
    m_skinPatternColor = appearance.skinPatternColor;
    m_skinPatternIndex = appearance.skinPatternIndex;
    m_skinVariant = skinVariant;
    // Comes before the early return, so slider changes reach the model even when no token or
    // colour differs.
    if (m_flags & COMPOSITE_FLAG_MODEL_80)
        ApplyBodyShape(appearance);
    if (!hairOrFace && !faceOrEars && !beardChanged && !hairColors && !skin)
        return;
    const CompositeColor hairPair[2] = {m_hairColor, m_hairColor2};
    const CompositeColor skinColors[3] = {m_skinColor, m_skinPatternColor, m_hairColor};
    if (skinVariantChanged) {
        SetSkinTokens();
        m_componentGeoInvalid = 1;
    }
    if (skin) {
        // Ears, face and the four skin components, the types that take skin colours.
        for (uint32_t type : {7u, 5u, 0u, 2u, 3u, 1u})
            m_components[type].SetColors(skinColors, 3);
        ApplySkinPatterns();
        m_componentTexInvalid = COMPOSITE_ALL_TYPES;
    }
    // Places the token or empties the component when there is none, and then sets the colours on
    // the fixed type, which covers a token that Place rejected.
    auto setPart = [&](uint32_t type, uint64_t token, const CompositeColor* colors, uint32_t count) {
        if (token)
            Place(token, colors, count);
        else
            m_components[type].Clear();
        m_components[type].SetColors(colors, count);
    };
    if (faceOrEars) {
        setPart(TYPE_EARS, m_ears, skinColors, 3);
        setPart(TYPE_FACE, m_face, skinColors, 3);
        m_componentTexInvalid |= COMPOSITE_HEAD_TYPES;
        m_componentGeoInvalid = 1;
    }
    if (hairOrFace || hairColors) {
        setPart(TYPE_HAIR, m_hair, hairPair, 2);
        m_componentTexInvalid |= COMPOSITE_HEAD_TYPES;
        // A pure colour change repaints the head types but keeps the meshes.
        if (hairOrFace)
            m_componentGeoInvalid = 1;
        CinematicColors();
    }
    if (beardChanged || hairColors) {
        setPart(TYPE_BEARD, m_beard, hairPair, 2);
        m_componentTexInvalid |= COMPOSITE_HEAD_TYPES;
        if (beardChanged)
            m_componentGeoInvalid = 1;
    }
    if (m_componentTexInvalid || m_componentGeoInvalid)
        Queue();
}

// For the one cinematic model token, hair colours are also sent as material constants. CreateModel
// calls this for a new model and SetAppearance after hair changes.
void CComposite::CinematicColors() {
    if (m_modelToken != COMPOSITE_CINEMATIC_MODEL_TOKEN || !m_model)
        return;
    const CompositeColor* colors[2] = {&m_hairColor, &m_hairColor2};
    for (uint32_t index = 0; index < 2; ++index) {
        CompositeColorMatrix m;
        CompositeColorMatrixBuild(*colors[index], &m);
        for (uint32_t j = 0; j < 3; ++j) {
            // Each constant holds three matrix entries followed by an offset scaled from 0..255 to
            // 0..1, so an offset of 51 becomes 0.2. Each colour uses three consecutive ids: index
            // 1 with j = 2 lands on base + 5 steps.
            const float value[4] = {m.m[0][j], m.m[1][j], m.m[2][j], m.m[j][3] / 255.0f};
            const uint32_t id = COMPOSITE_MATERIAL_CONSTANT_BASE + (3 * index + j) * COMPOSITE_MATERIAL_CONSTANT_STEP;
            m_model->SetMaterialConstant(id, value, 1);
        }
    }
}

// Works out which regions are covered, collects the meshes still to be shown and hands them to the
// model. It also refreshes m_hiddenRegions for the painter, which is why Step runs it before
// painting.
void CComposite::RebuildMeshes() {
    bool present[COMPOSITE_TYPES];
    uint32_t hideMasks[COMPOSITE_TYPES];
    for (uint32_t t = 0; t < COMPOSITE_TYPES; ++t) {
        // Presence depends on the token and not on m_visible, so a component switched off by
        // SetVisibleComponents still hides the regions it covers.
        present[t] = m_components[t].token != 0;
        hideMasks[t] = m_components[t].hideMask;
    }
    m_hiddenRegions = CompositeHiddenRegions(hideMasks, present);
    std::vector<uint32_t> meshes;
    for (uint8_t type : COMPOSITE_COMPONENT_ORDER) {
        const CComponent& part = m_components[type];
        if (!part.token)
            continue;
        bool showMesh = false, showOverlap = false;
        CompositeQueryOverlap(type, m_hiddenRegions, &showMesh, &showOverlap);
        const bool visible = (m_visible & (1u << type)) != 0;
        if (visible && showMesh && part.mesh)
            meshes.push_back(part.mesh);
        if (visible && showOverlap && part.overlapMesh)
            meshes.push_back(part.overlapMesh);
    }
    // With no mesh to show the model is left untouched, yet the geometry still counts as up to
    // date afterwards.
    if (!meshes.empty() && m_model) {
        uint32_t textureMode = 0;
        // A repaint is pending, so the model is given the scratch textures with mode 2. Step
        // creates both of them in START, ahead of this call.
        if (m_componentTexInvalid) {
            ASSERTMSG(m_scratchColor, "m_scratchColor");
            ASSERTMSG(m_scratchNormal, "m_scratchNormal");
            if (m_scratchColor && m_scratchNormal) {
                textureMode = 2;
                m_paintedIntoScratch = 1;
            }
        }
        // These flags are global to the model runtime, so they are set around this one rebuild and
        // put back to 0 afterwards. COMPOSITE_FLAG_MODEL_200 maps to 0x2 here but to 0x200 in
        // CreateModelForRace.
        uint32_t globalFlags = 0;
        if (m_flags & COMPOSITE_FLAG_MODEL_8)
            globalFlags |= 0x8;
        if (m_flags & COMPOSITE_FLAG_MODEL_40)
            globalFlags |= 0x40;
        if (m_flags & COMPOSITE_FLAG_MODEL_200)
            globalFlags |= 0x2;
        IModelRuntime* runtime = CompositeModels();
        runtime->TracePush(m_traceFile ? m_traceFile : __FILE__, m_traceFile ? m_traceLine : __LINE__);
        if (globalFlags)
            runtime->SetGlobalFlags(globalFlags);
        CIGrTexture* const textures[2] = {m_scratchColor, m_scratchNormal};
        m_model->RebuildMeshes(static_cast<uint32_t>(meshes.size()), meshes.data(), textureMode, SLOTS, textures);
        if (globalFlags)
            runtime->SetGlobalFlags(0);
        runtime->TracePop();
    }
    m_componentGeoInvalid = 0;
}

// Queue and texture cache.

void CComposite::Queue() {
    // Just IDLE and DONE start new work. In INIT there are no textures yet, and in START, GEOMETRY
    // or RESTART the pending pass already picks up the change.
    switch (m_updateState) {
    case COMPOSITE_STATE_IDLE:
    case COMPOSITE_STATE_DONE:
        if (m_componentTexInvalid) {
            m_updateState = COMPOSITE_STATE_START;
        } else {
            ASSERTMSG(m_componentGeoInvalid, "m_componentGeoInvalid");
            m_updateState = COMPOSITE_STATE_GEOMETRY;
        }
        if (!ListHas(Module().queue, this))
            Module().queue.push_back(this);
        break;
    // Part of the change may already have been passed by the painter, so the running pass is
    // completed and then a new one follows.
    case COMPOSITE_STATE_PAINT:
        m_updateState = COMPOSITE_STATE_RESTART;
        break;
    default:
        break;
    }
}

// Runs one step right away, independent of the queue's order. With keepAlive an unfinished
// composite takes one reference to itself, so the caller may let go of it; Finish or
// CompositeShutdown gives that reference back.
uint32_t CComposite::Update(bool keepAlive) {
    if (!m_componentTexInvalid && !m_componentGeoInvalid)
        return COMPOSITE_UPDATE_FINISHED;
    const uint32_t result = Step();
    if (result != COMPOSITE_UPDATE_FINISHED && keepAlive) {
        ASSERTMSG(!(m_flags & COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING),
                  "!(m_flags & COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING)");
        if (!(m_flags & COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING)) {
            m_flags |= COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING;
            AddRef();
        }
    }
    return result;
}

// Each state falls through to the next as far as it can get in one call. WAITING and LOADING leave
// the state in place, so the next call resumes at the same point.
uint32_t CComposite::Step() {
    ITextures* layer = CompositeTextures();
    const uint32_t size = (m_flags & COMPOSITE_FLAG_HALF_RES) ? COMPOSITE_TEX_SIZE_HALF : COMPOSITE_TEX_SIZE;
    switch (m_updateState) {
    case COMPOSITE_STATE_START: {
        CIGrTexture* slotTexture = m_model ? m_model->GetTexture(COMPOSITE_SLOT_COLOR) : nullptr;
        // Without a model or colour texture there is nothing to paint for, so the composite leaves
        // the queue as done and listeners are not told.
        if (!slotTexture) {
            ListRemove(&Module().queue, this);
            m_updateState = COMPOSITE_STATE_DONE;
            m_componentTexInvalid = 0;
            return COMPOSITE_UPDATE_FINISHED;
        }
        layer->Release(slotTexture);
        // If one of the two textures cannot be made, the other is kept and the next call tries
        // again for the missing one.
        if (!m_scratchColor)
            m_scratchColor = layer->CreateScratch(COMPOSITE_TEX_COLOR, size);
        if (!m_scratchNormal)
            m_scratchNormal = layer->CreateScratch(COMPOSITE_TEX_NORMAL, size);
        if (!m_scratchColor || !m_scratchNormal)
            return COMPOSITE_UPDATE_WAITING;
        // In a partial repaint the types that are not stale have to survive, so the current
        // outputs are copied in first. When all types are stale everything is painted anew and the
        // copy is skipped.
        if (m_componentTexInvalid != COMPOSITE_ALL_TYPES) {
            if (m_outputColor)
                layer->CopyToScratch(m_scratchColor, m_outputColor);
            if (m_outputNormal)
                layer->CopyToScratch(m_scratchNormal, m_outputNormal);
        }
        m_updateState = COMPOSITE_STATE_GEOMETRY;
    }
        [[fallthrough]];
    case COMPOSITE_STATE_GEOMETRY:
        if (m_componentGeoInvalid)
            RebuildMeshes();
        // Geometry-only work ends here, without scratch textures and without a finish
        // notification.
        if (!m_componentTexInvalid) {
            Finish();
            return COMPOSITE_UPDATE_FINISHED;
        }
        m_updateState = COMPOSITE_STATE_PAINT;
        [[fallthrough]];
    // A restarted pass goes on painting to its end just like a normal one; the difference shows
    // after the textures are done.
    case COMPOSITE_STATE_RESTART:
    case COMPOSITE_STATE_PAINT: {
        ASSERTMSG(m_componentTexInvalid, "m_componentTexInvalid");
        const CompositePaintState paint = {m_components,    m_componentTexInvalid, m_visible, m_hiddenRegions,
                                           m_skinColor,     m_scratchColor,        m_scratchNormal};
        if (!CompositePaintTextures(paint, &m_textureProgress))
            return COMPOSITE_UPDATE_WAITING;
        // Painting is complete but the scratch textures have not loaded yet. CompositeAdvance goes
        // on to other composites on this result, unlike on WAITING.
        if (!layer->IsLoaded(m_scratchColor) || !layer->IsLoaded(m_scratchNormal))
            return COMPOSITE_UPDATE_LOADING;
        EndTexturePass();
        if (InCache())
            CompleteCacheEntry();
        // The stale bits are kept and listeners are not notified, since a newer change still has
        // to be painted. Moving to the back of the queue lets other composites go first.
        if (m_updateState == COMPOSITE_STATE_RESTART) {
            ListRemove(&Module().queue, this);
            Module().queue.push_back(this);
            m_updateState = COMPOSITE_STATE_START;
            return COMPOSITE_UPDATE_FINISHED;
        }
        Finish();
        return COMPOSITE_UPDATE_FINISHED;
    }
    default:
        ASSERTMSG(false, "false");
        return COMPOSITE_UPDATE_FINISHED;
    }
}

void CComposite::EndTexturePass() {
    ITextures* layer = CompositeTextures();
    // The outputs are filled and marked ready only if the model was not given the scratch textures
    // directly.
    if (!m_paintedIntoScratch && m_outputColor && m_outputNormal) {
        layer->CopyToOutput(m_outputColor, m_scratchColor);
        layer->CopyToOutput(m_outputNormal, m_scratchNormal);
        layer->SetReady(m_outputColor, true);
        layer->SetReady(m_outputNormal, true);
    }
    ReleaseScratch();
    m_textureProgress = 0;
}

void CComposite::ReleaseScratch() {
    ITextures* layer = CompositeTextures();
    if (m_scratchColor)
        layer->Release(m_scratchColor);
    if (m_scratchNormal)
        layer->Release(m_scratchNormal);
    m_scratchColor = m_scratchNormal = nullptr;
    m_paintedIntoScratch = 0;
}

// Notifies while the stale bits are still set, so IsReady returns false inside the callback.
// Dropping the self reference comes last because it may delete this object.
void CComposite::Finish() {
    if (m_componentTexInvalid) {
        Notify([this](ICompositeNotify* notify) { notify->OnCompositeFinished(this); });
        m_componentTexInvalid = 0;
    }
    ListRemove(&Module().queue, this);
    m_updateState = COMPOSITE_STATE_DONE;
    DropSelfReference();
}

// Lets go of any old textures and model, then builds new ones. The textures go first because
// releasing them may need the model. Listeners hear of the new model only on success; on failure
// m_model stays null.
bool CComposite::CreateModelForRace() {
    if (m_model) {
        ReleaseOutputTextures();
        m_model->Release();
        m_model = nullptr;
    }
    if (m_variantToken) {
        if (!VariantSetup())
            return false;
    } else {
        const wchar* skeleton = CompositeGetSkeletonFile(m_race);
        if (!skeleton) {
            LogPrintf(LOG_ERROR, "Composite: race-sex %016llx has no skeleton file; no composite is made",
                      static_cast<unsigned long long>(m_race));
            return false;
        }
        uint32_t modelFlags = 0;
        if (m_flags & COMPOSITE_FLAG_MODEL_8)
            modelFlags |= 0x8;
        if (m_flags & COMPOSITE_FLAG_MODEL_40)
            modelFlags |= 0x40;
        if (m_flags & COMPOSITE_FLAG_MODEL_80)
            modelFlags |= 0x80;
        if (m_flags & COMPOSITE_FLAG_MODEL_200)
            modelFlags |= 0x200;
        if (!CreateModel(skeleton, modelFlags, (m_flags & COMPOSITE_FLAG_HALF_RES) != 0))
            return false;
    }
    NModel::CModel* model = GetModel();
    Notify([this, model](ICompositeNotify* notify) { notify->OnCompositeModelChanged(this, model); });
    return true;
}

// The output textures are acquired first because the model is created with them. If creation fails
// they stay with the composite, and its next release or its destructor frees them.
bool CComposite::CreateModel(const wchar* skeletonFile, uint32_t modelFlags, bool half) {
    AcquireOutputTextures(half);
    CIGrTexture* const textures[2] = {m_outputColor, m_outputNormal};
    m_model = CompositeModels()->Create(skeletonFile, modelFlags, m_modelToken, SLOTS, textures,
                                        COMPOSITE_MODEL_MEM_CATEGORY);
    if (!m_model) {
        LogPrintf(LOG_ERROR, "Composite: the model of race-sex %016llx could not be made",
                  static_cast<unsigned long long>(m_race));
        return false;
    }
    m_model->SetMode(1);
    if (m_modelToken)
        CinematicColors();
    return true;
}

// Non-variant composites get their own textures. Variants look in the cache first; on a hit
// nothing needs painting, and on a miss the composite paints and, unless told not to, registers
// its textures for others.
void CComposite::AcquireOutputTextures(bool half) {
    ITextures* layer = CompositeTextures();
    const uint32_t size = half ? COMPOSITE_TEX_SIZE_HALF : COMPOSITE_TEX_SIZE;
    auto createOwn = [&]() {
        m_outputColor = layer->CreateOutput(COMPOSITE_TEX_COLOR, size);
        m_outputNormal = layer->CreateOutput(COMPOSITE_TEX_NORMAL, size);
        m_updateState = COMPOSITE_STATE_IDLE;
        m_componentTexInvalid = COMPOSITE_ALL_TYPES;
    };
    m_cacheKeyed = false;
    if (!m_variantToken) {
        createOwn();
        return;
    }
    auto& cache = Module().cache;
    auto it = cache.find(Key());
    if (it != cache.end()) {
        CacheEntry& entry = it->second;
        // The second user makes the entry hold the painter alive, and later users add nothing.
        // With painter A and sharers B and C, B's arrival takes the reference and C's leaves it
        // alone.
        if (++entry.users == 2 && entry.m_inFlight)
            entry.m_inFlight->AddRef();
        m_outputColor = entry.color;
        m_outputNormal = entry.normal;
        // The painter fills the shared textures, so just the geometry remains stale and Queue will
        // start at GEOMETRY.
        m_componentTexInvalid = 0;
        m_updateState = COMPOSITE_STATE_DONE;
        m_cachePending = 0;
        m_cacheKeyed = true;
        return;
    }
    m_cachePending = 1;
    createOwn();
    if (!(m_flags & COMPOSITE_FLAG_NO_CACHE_ENTRY)) {
        cache[Key()] = {1, m_outputColor, m_outputNormal, this};
        m_cacheKeyed = true;
    }
}

// Called once the pass is over. A composite that is not the entry's painter returns without
// touching it.
void CComposite::CompleteCacheEntry() {
    auto& cache = Module().cache;
    auto it = cache.find(Key());
    ASSERTMSG(it != cache.end(), "entry");
    if (it == cache.end() || it->second.m_inFlight != this)
        return;
    CacheEntry& entry = it->second;
    entry.m_inFlight = nullptr;
    // The reference exists only when there are sharers. m_inFlight is already null here, so a
    // sharer that leaves later cannot release the same reference again.
    if (entry.users > 1) {
        ASSERTMSG(GetRefCount() > 0, "m_inFlight->GetRefCount() > 0");
        Release();
    }
}

// Gives back the outputs, either to the cache entry or directly to the texture layer, and drops
// the scratch textures as well.
void CComposite::ReleaseOutputTextures() {
    ITextures* layer = CompositeTextures();
    if (m_cacheKeyed) {
        auto& cache = Module().cache;
        auto it = cache.find(Key());
        ASSERTMSG(it != cache.end(), "entry");
        if (it != cache.end()) {
            CacheEntry& entry = it->second;
            // The painter leaves while others still use its textures. A model that is not ready
            // yet is kept in pendingModels until CompositeAdvance finds it ready.
            if (m_cachePending && entry.users > 1) {
                ASSERTMSG(m_updateState == COMPOSITE_STATE_DONE, "m_updateState == COMPOSITE_STATE_DONE");
                if (m_model && !m_model->IsReady()) {
                    m_model->AddRef();
                    Module().pendingModels.Add(m_model);
                }
            }
            ASSERTMSG(entry.users, "m_refCount.count");
            CComposite* inFlight = entry.m_inFlight;
            const uint32_t users = entry.users ? --entry.users : 0;
            if (!users) {
                if (entry.color)
                    layer->Release(entry.color);
                if (entry.normal)
                    layer->Release(entry.normal);
                cache.erase(it);
            } else if (users == 1 && inFlight && inFlight != this) {
                ASSERTMSG(inFlight->GetRefCount() > 0, "m_inFlight->GetRefCount() > 0");
                // The painter is the last user left, so the entry's hold on it ends. This may
                // destroy the painter, whose destructor erases this very entry, so neither entry
                // nor it may be used after the call.
                inFlight->Release();
            } else if (inFlight == this) {
                // The painter goes before it has painted for the others.
                it->second.m_inFlight = nullptr;
            }
        }
    } else {
        if (m_outputColor)
            layer->Release(m_outputColor);
        if (m_outputNormal)
            layer->Release(m_outputNormal);
    }
    m_cacheKeyed = false;
    ReleaseScratch();
    m_outputColor = m_outputNormal = nullptr;
}

}  // namespace

// The cast is unchecked, so the pointer must be non-null and refer to a CComposite.
CompositeDebugInfo CompositeGetDebugInfo(IComposite* composite) {
    return static_cast<CComposite*>(composite)->GetDebugInfo();
}

uint32_t CompositeGetQueueCount() {
    return static_cast<uint32_t>(Module().queue.size());
}

uint32_t CompositeGetCacheCount() {
    return static_cast<uint32_t>(Module().cache.size());
}

uint32_t CompositeGetCount() {
    return static_cast<uint32_t>(Module().all.size());
}

}  // namespace Composite

using Composite::CComposite;

// The caller receives the composite with one reference and, if outModel is given, a separate
// reference on the model that it has to release itself. On failure the result and *outModel are
// both null.
Composite::IComposite* CompositeCreateFromAppearance(const Composite::CompositeAppearanceData& appearance,
                                                     uint32_t flags, NModel::CModel** outModel, uint64_t modelToken) {
    CComposite* composite = new CComposite(flags, modelToken);
    if (outModel)
        *outModel = nullptr;
    if (!composite->ConstructFromAppearance(appearance)) {
        // This drops the only reference, so the destructor frees whatever construction had
        // acquired.
        composite->Release();
        return nullptr;
    }
    if (outModel && (*outModel = composite->GetModel()))
        (*outModel)->AddRef();
    return composite;
}

// Same ownership as CompositeCreateFromAppearance, but the look comes from a variant record and
// the textures may be shared.
Composite::IComposite* CompositeCreate(uint32_t flags, NModel::CModel** outModel, uint64_t raceToken,
                                       uint64_t variantToken, uint64_t modelToken) {
    CComposite* composite = new CComposite(flags, modelToken);
    if (outModel)
        *outModel = nullptr;
    if (!composite->ConstructFromTokens(raceToken, variantToken)) {
        composite->Release();
        return nullptr;
    }
    if (outModel && (*outModel = composite->GetModel()))
        (*outModel)->AddRef();
    return composite;
}

void CompositeRememberPlayerRace(Composite::IComposite* composite) {
    // A null composite keeps the race remembered earlier.
    if (composite)
        Composite::Module().playerRace = composite->GetRaceToken();
}

uint64_t CompositeGetPlayerRace() {
    return Composite::Module().playerRace;
}

bool CompositeStartup(const wchar* path) {
    return CompositeDataLoad(path);
}

void CompositeShutdown() {
    using namespace Composite;
    CompositeTextures()->FlushPending();
    CompositeDataUnload();
    ModuleState& module = Module();
    // Iterates over a copy because dropping a self reference may destroy a composite, and its
    // destructor erases it from module.queue.
    const std::vector<CComposite*> queued = module.queue;
    for (CComposite* composite : queued)
        composite->DropSelfReference();
    for (uint32_t i = 0; i < module.pendingModels.Count(); ++i)
        module.pendingModels[i]->Release();
    module.pendingModels.SetCount(0);
}

// Releases waiting models that have become ready, then steps the queued composites. Normal work is
// served in order on each call, while low-priority work gets one step per
// COMPOSITE_LOW_PRIORITY_SECONDS and only if nothing else was due.
void CompositeAdvance(float elapsedSeconds) {
    using namespace Composite;
    ModuleState& module = Module();
    for (uint32_t i = 0; i < module.pendingModels.Count();) {
        if (module.pendingModels[i]->IsReady()) {
            module.pendingModels[i]->Release();
            // The index is not advanced here, because another element may now occupy position i.
            module.pendingModels.DeleteUnordered(i);
        } else {
            ++i;
        }
    }
    if (module.queue.empty())
        return;
    bool highPriorityWork = false;
    bool stopped = false;
    // Stepping removes and re-adds queue entries, so the walk uses a copy; a composite that
    // restarts is not stepped twice in one call. The references keep each one alive, since Update
    // may drop the self reference or the one held by the cache.
    std::vector<CComposite*> walk = module.queue;
    for (CComposite* composite : walk)
        composite->AddRef();
    for (CComposite* composite : walk) {
        // A composite may have left the queue since the copy was made, for instance through a
        // listener called by an earlier Update.
        if (stopped || !ListHas(module.queue, composite) || composite->m_priority == COMPOSITE_PRIORITY_LOW)
            continue;
        highPriorityWork = true;
        // WAITING means that scratch textures or painting could not be completed now, so the rest
        // of the queue is left for the next call.
        if (composite->Update(false) == COMPOSITE_UPDATE_WAITING)
            stopped = true;
    }
    for (CComposite* composite : walk)
        composite->Release();
    // Time counts down only on calls that found a non-empty queue, including those that did normal
    // work, so a low-priority composite may run at once when the queue next holds nothing else.
    module.lowPriorityCountdown -= elapsedSeconds;
    // No normal-priority work was found, so the front of the queue is expected to be low priority.
    // The extra reference keeps it alive through Update, as in the walk above.
    if (!highPriorityWork && !stopped && !module.queue.empty() && module.lowPriorityCountdown <= 0.0f) {
        CComposite* head = module.queue.front();
        ASSERTMSG(head->m_priority == COMPOSITE_PRIORITY_LOW, "ptr->m_priority == COMPOSITE_PRIORITY_LOW");
        head->AddRef();
        head->Update(false);
        head->Release();
        module.lowPriorityCountdown = COMPOSITE_LOW_PRIORITY_SECONDS;
    }
}
