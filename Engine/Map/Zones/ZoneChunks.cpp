/*
 * Keeps models for the map chunks around the viewer. CZoneChunkWindow::Move clears chunks that
 * leave a wrapping ring of cells and fills those that enter: BuildCell gets placements from the
 * zones and pages, and AddModels makes one chunk model per non-empty layer list. Build groups the
 * placements into runs by model file and starts a load for each; a CLoadingAsset owns the run's
 * data until OnAssetLoaded hands the model over. From then on UpdateDistances chooses fades and
 * detail levels, and Update moves the fades along with time.
 */
#include "Engine/Map/Zones/ZoneChunks.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapModules.h"
#include "Engine/Map/MapPref.h"
#include "Engine/Map/MapTypes.h"
#include "Engine/Model/Model.h"

#include <algorithm>
#include <cmath>

namespace NMap {

namespace {

constexpr float LOD_STEP2 = ZONE_CHUNK_SIZE * ZONE_CHUNK_SIZE;  // 2359296
// Half of 1536 x sqrt(2): how far a chunk's corner lies from its centre.
constexpr float HALF_CHUNK_DIAGONAL = 1086.116f;
constexpr uint32_t CELLS = ZONE_WINDOW_CHUNKS * ZONE_WINDOW_CHUNKS;
constexpr uint32_t MODEL_FLAG_DETAIL = 0x80000;
constexpr uint32_t TOKEN_RUN_TINT = 4658562;
constexpr uint32_t TOKEN_TINT_OFF = 183330;
constexpr uint32_t TOKEN_FADE = 0x30463360;
constexpr uint32_t TOKEN_DISTANCE_FADE = 0x894BCB5B;

ZoneModelCreateFn s_createModel;

uint32_t RenderFlags() {
    return MapGetPref(1) > 1 ? 3 : 2;
}

// Folds only A to Z. Other letters compare by code unit, so accented capitals and small letters
// count as different names.
uint16_t Fold(wchar c) {
    return c >= u'A' && c <= u'Z' ? static_cast<uint16_t>(c - u'A' + u'a') : static_cast<uint16_t>(c);
}

// Case-insensitive order of file names; pooled names compare by pointer first.
bool NameLess(const wchar* a, const wchar* b) {
    if (a == b)
        return false;
    if (!a || !b)
        return !a && b;
    for (;; ++a, ++b) {
        const uint16_t x = Fold(*a), y = Fold(*b);
        if (x != y)
            return x < y;
        if (!x)
            return false;
    }
}

bool SameName(const wchar* a, const wchar* b) {
    return !NameLess(a, b) && !NameLess(b, a);
}

// Takes one random number even for an empty range, so the sequence does not depend on the layer's
// values.
float LerpDraw(const Vec2& range, RandState* rand) {
    return range.x + RandUnitFloat(rand) * (range.y - range.x);
}

// Rounds to the nearest step after clamping: 0.5 gives 127.5 + 0.5, stored as 128.
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

}  // namespace

void ZoneSetModelSource(ZoneModelCreateFn create) {
    s_createModel = create;
}

ZoneModelCreateFn ZoneGetModelSource() {
    return s_createModel;
}

uint32_t ZoneLayerColour(const ZoneLayer& layer, uint16_t listFlags, RandState* rand) {
    float hue = LerpDraw(layer.hslRanges[0], rand);
    // A hue range may run past 1 to cross red; one turn is taken off, so 1.2 becomes 0.2.
    if (hue > 1.0f)
        hue -= 1.0f;
    const float sat = LerpDraw(layer.hslRanges[1], rand);
    const float val = LerpDraw(layer.hslRanges[2], rand);
    const float alpha = (listFlags & 0x40) ? RandUnitFloat(rand) : LerpDraw(layer.hslRanges[3], rand);
    // Tested only after the four draws, so layers with and without colours advance the shared
    // generator equally and later layers keep their colours.
    if (!(listFlags & 0x20))
        return 128u | 128u << 8 | 128u << 16 | 255u << 24;
    float r = val, g = val, b = val;
    if (sat >= 0.000001f) {
        // Hue 0.5 with full saturation and value gives h = 3, sector 3 and f = 0, so p = 0 and q =
        // 1: the colour (0, 1, 1), cyan. Hue 1 gives h = 6, which is held in sector 5 with f = 1
        // and meets hue 0 at red.
        const float h = std::clamp(hue, 0.0f, 1.0f) * 6.0f;
        const int sector = std::min(static_cast<int>(h), 5);
        const float f = h - static_cast<float>(sector);
        const float p = val * (1.0f - sat), q = val * (1.0f - sat * f), t = val * (1.0f - sat * (1.0f - f));
        switch (sector) {
        case 0: r = val, g = t, b = p; break;
        case 1: r = q, g = val, b = p; break;
        case 2: r = p, g = val, b = t; break;
        case 3: r = p, g = q, b = val; break;
        case 4: r = t, g = p, b = val; break;
        default: r = val, g = p, b = q; break;
        }
    }
    // Red is the lowest byte and alpha the highest. Alpha is widened first because shifting an int
    // by 24 could reach the sign bit.
    return Byte(r) | Byte(g) << 8 | Byte(b) << 16 | static_cast<uint32_t>(Byte(alpha)) << 24;
}

//============================================================================
// Model manager and loads
//============================================================================

CZoneModelManager::CZoneModelManager() {
    // A fixed seed, so building the same chunks in the same order draws the same colours in each
    // session.
    RandSeed(&m_rand, 1370);
}

CZoneModelManager::~CZoneModelManager() {
    if (m_pending.Count())
        LogPrintf(LOG_ERROR, "Map: %u zone model loads were still pending at shutdown", m_pending.Count());
}

// Null means models are disabled, no source is set or the source made none; callers must check. A
// returned model comes with a reference that its receiver has to release. It starts at fade 0
// until its chunk model sets the real value.
IZoneModel* CZoneModelManager::CreateModel(const ZoneLoadRequest& request) {
    if (ModelsDisabled() || !s_createModel)
        return nullptr;
    IZoneModel* model = s_createModel(request.fileName, request.loadFlags, request.kind, request.scene);
    if (!model)
        return nullptr;
    model->SetRenderFlags(RenderFlags());
    if (request.kind == ZONE_MODEL_KIND_MODELS)
        model->SetRenderType(ZONE_MODEL_KIND_MODELS);
    model->SetDebugVisual(request.debugMode);
    model->SetFade(0.0f, 1);
    model->SetVisible(request.shown);
    return model;
}

// Ends the life of this record. The owner takes its own reference if it accepts the model, so the
// release here drops only the one from creation; a refused model is let go the same way. Nothing
// may touch the record after this call.
void CLoadingAsset::OnModelLoaded(IZoneModel* loaded) {
    if (loaded != model) {
        LogPrintf(LOG_ERROR, "Map: a zone model load finished for another model; ignored");
        return;
    }
    model->SetNotify(nullptr);
    manager->RemovePending(this);
    owner->OnAssetLoaded(this, model);
    model->Release();
    MemDelete(this);
}

// The notification is removed first, so that the model cannot call back into a record that is
// about to be deleted. The owner's pending list is left alone; CancelPending empties it.
void CLoadingAsset::Cancel() {
    model->SetNotify(nullptr);
    model->Release();
    manager->RemovePending(this);
    MemDelete(this);
}

//============================================================================
// Chunk models
//============================================================================

void CChunkEmptyModel::OnAssetLoaded(CLoadingAsset*, IZoneModel*) {
    LogPrintf(LOG_ERROR, "Map: an empty zone chunk model was given a loaded model; ignored");
}

CChunkModel::~CChunkModel() {
    CancelPending();
}

void CChunkModel::CancelPending() {
    // Cancel does not change m_pending, which makes it valid to walk the list here. Afterwards its
    // pointers are dead, hence the reset.
    for (CLoadingAsset* asset : m_pending)
        asset->Cancel();
    m_pending.SetCount(0);
}

bool CChunkModel::TakePending(CLoadingAsset* asset) {
    for (uint32_t i = 0; i < m_pending.Count(); ++i) {
        if (m_pending[i] == asset) {
            m_pending.DeleteUnordered(i);
            return true;
        }
    }
    // Synchronous loads are delivered straight from Build and were not put on the list, so their
    // absence is no error.
    if (asset->loadFlags & ZONE_MODEL_LOAD_SYNCHRONOUS)
        return true;
    LogPrintf(LOG_ERROR, "Map: a zone model finished loading for a chunk that did not wait for it; ignored");
    return false;
}

void CChunkModel::Update(float elapsed) {
    // Runs before the early return because the surface moves even while no fade is under way.
    if ((m_state & CONFORMS) && m_surface)
        ConformToSurface(m_surface);
    if (!(m_state & (FADING_IN | FADING_OUT)))
        return;
    if (m_state & FADING_IN) {
        // Seen again as soon as it starts to come back, not only once opaque.
        if (m_state & HIDDEN) {
            m_state &= ~HIDDEN;
            ShowModels(m_shown != 0, false);
        }
        // A full fade takes 1 unit of elapsed time: from 0.25, a step of 0.5 leads to 0.75. The
        // clamp lets a large step finish a fade exactly on 0 or 1, the values the tests below wait
        // for.
        m_fade = std::clamp(m_fade + elapsed, 0.0f, 1.0f);
    } else {
        m_fade = std::clamp(m_fade - elapsed, 0.0f, 1.0f);
    }
    if (m_fade <= 0.0f && (m_state & FADING_OUT)) {
        m_state &= ~FADING_OUT;
        if (!(m_state & HIDDEN)) {
            m_state |= HIDDEN;
            ShowModels(false, false);
        }
    } else if (m_fade >= 1.0f && (m_state & FADING_IN)) {
        m_state &= ~FADING_IN;
    }
    Refresh();
}

void CChunkModel::ChooseFade(float d2) {
    // Between the two radii neither branch applies and the current direction goes on. With a far
    // fade of 5000, models come in at 4500 or nearer and leave at 5000 or farther, so a viewer at
    // 4700 does not make them flicker.
    if (d2 <= m_fadeInDist2 && m_fade != 1.0f) {
        m_state = static_cast<uint8_t>((m_state | FADING_IN) & ~FADING_OUT);
    } else if (d2 >= m_fadeOutDist2 && m_fade != 0.0f) {
        m_state = static_cast<uint8_t>((m_state | FADING_OUT) & ~FADING_IN);
    }
}

void CChunkModel::SetStartFade(uint32_t animate) {
    // Without animation the models start opaque; otherwise the fade keeps its value until a
    // distance update picks a direction.
    if (!animate)
        m_fade = 1.0f;
    Refresh();
}

void CChunkModel::SetLayerTint(bool on) {
    m_tint = on ? m_tint | TINT_LAYER : m_tint & ~TINT_LAYER;
    // Cleared before Refresh, which puts the other tint back if that one is still on.
    if (!on)
        ClearTint();
    Refresh();
}

void CChunkModel::SetLodColouring(bool on) {
    m_tint = on ? m_tint | TINT_LOD : m_tint & ~TINT_LOD;
    if (!on)
        ClearTint();
    Refresh();
}

void CChunkModel::Build(const ZoneLayerList& list, const ZoneLayer* layer, CIGrScene* scene, uint32_t shown,
                        uint32_t loadFlags, uint32_t debugMode, uint32_t tintFlags) {
    m_defToken = list.defToken;
    m_layerIndex = list.layerIndex;
    m_listFlags = list.listFlags;
    m_tint = static_cast<uint8_t>(tintFlags);
    m_scene = scene;
    m_shown = shown;
    m_debugMode = debugMode;
    m_fadeOutDist2 = list.fadeFar * list.fadeFar;
    // A far fade under 500 squares to a fade-in radius of 500 minus it.
    const float inner = list.fadeFar - 500.0f;
    m_fadeInDist2 = inner * inner;
    m_material = list.material;
    m_scaleJitter = layer ? layer->instanceScaleJitter : 0.0f;
    if (list.listFlags & 0x08)
        m_state |= CONFORMS;

    // One run per model file.
    TFArray<ZonePlacementRecord> sorted;
    sorted.AddArray(list.placements.Ptr(), list.placements.Count());
    // Sorting brings equal files together, and the stable sort keeps the placements of one file in
    // their list order. The list itself is const and stays as it was.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ZonePlacementRecord& a, const ZonePlacementRecord& b) { return NameLess(a.model, b.model); });
    uint32_t run = 0;
    for (uint32_t first = 0; first < sorted.Count(); ++run) {
        uint32_t end = first + 1;
        while (end < sorted.Count() && SameName(sorted[end].model, sorted[first].model))
            ++end;
        if (run >= MAX_RUNS) {
            LogPrintf(LOG_ERROR, "Map: a zone layer uses more than %u model files; the rest are not shown", MAX_RUNS);
            break;
        }
        auto* asset = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CLoadingAsset)();
        asset->owner = this;
        asset->manager = m_manager;
        asset->run = run;
        asset->matrices.SetCount(end - first);
        asset->colours.SetCount(end - first);
        for (uint32_t i = first; i < end; ++i) {
            const ZonePlacementRecord& p = sorted[i];
            MathMat34FromEulerScale(&asset->matrices[i - first], p.position, p.scale, p.rotation);
            // Without a layer the colour is plain grey, yet the same four random numbers are used
            // up.
            asset->colours[i - first] = layer ? ZoneLayerColour(*layer, m_listFlags, m_manager->Rand())
                                              : ZoneLayerColour(ZoneLayer{}, 0, m_manager->Rand());
        }
        asset->loadFlags = PrepareRun(run, sorted[first].flags, loadFlags);
        asset->request = ZoneLoadRequest{sorted[first].model, LoadKind(), scene, shown, asset->loadFlags, debugMode};
        // Moved on before the continue statements below; otherwise a model that could not be
        // created would be tried again without end. The run number advances too, so a failed file
        // leaves a gap instead of shifting later runs.
        first = end;
        asset->model = m_manager->CreateModel(asset->request);
        if (!asset->model) {
            MemDelete(asset);
            continue;
        }
        if (asset->loadFlags & ZONE_MODEL_LOAD_SYNCHRONOUS) {
            // OnModelLoaded deletes the record, so the loop must not use asset after this or after
            // the call at its end.
            asset->OnModelLoaded(asset->model);
            continue;
        }
        // Listed before delivery can happen, because TakePending refuses an asynchronous load it
        // does not find.
        m_pending.Add(asset);
        m_manager->AddPending(asset);
        asset->model->SetNotify(asset);
        // A model that is loaded by now is delivered here directly.
        if (asset->model->IsLoaded())
            asset->OnModelLoaded(asset->model);
    }
}

// Individual models ---------------------------------------------------------

CChunkIModels::~CChunkIModels() {
    ReleaseModels();
}

uint32_t CChunkIModels::GetModelCount() const {
    uint32_t n = 0;
    for (uint32_t r = 0; r < m_runCount; ++r)
        n += m_runs[r].Count();
    return n;
}

uint32_t CChunkIModels::PrepareRun(uint32_t, uint32_t modelFlags, uint32_t loadFlags) {
    return modelFlags & MODEL_FLAG_DETAIL ? loadFlags | 0x10 : loadFlags;
}

void CChunkIModels::SetDebugMode(uint32_t mode) {
    m_debugMode = mode;
    ForEachModel([&](IZoneModel* model, uint32_t) {
        model->SetDebugVisual(mode);
        model->SetVisible((mode & 1) == 0);
    });
}

void CChunkIModels::ReleaseModels() {
    // The models go first, while m_runCount still says which runs to visit.
    ForEachModel([](IZoneModel* model, uint32_t) { model->Release(); });
    for (uint32_t r = 0; r < m_runCount; ++r) {
        m_runs[r].SetCount(0);
        m_runMatrices[r].SetCount(0);
        m_runColours[r].SetCount(0);
    }
    m_runCount = 0;
    CancelPending();
}

bool CChunkIModels::RayTest(const Vec3& start, const Vec3& end, float* distance, IZoneModel** out) {
    bool hit = false;
    // Every model is tested with the same distance pointer and there is no early exit, so a later
    // hit replaces *out.
    ForEachModel([&](IZoneModel* model, uint32_t) {
        if (model->RayTest(start, end, distance)) {
            *out = model;
            hit = true;
        }
    });
    return hit;
}

void CChunkIModels::ShowModels(bool show, bool finish) {
    // finish comes with the window's own show and hide.
    if (finish)
        m_shown = show ? 1 : 0;
    // Ten units of elapsed time complete any fade at once. m_shown is set before this, since
    // Update may show the models again according to it.
    if (finish && (m_state & (FADING_IN | FADING_OUT)))
        Update(10.0f);
    const uint32_t visible = show && !(m_debugMode & 1) ? 1 : 0;
    ForEachModel([&](IZoneModel* model, uint32_t) { model->SetVisible(visible); });
}

void CChunkIModels::UpdateDistance(const Vec3& viewer, float d2, float change, bool lod) {
    ChooseFade(d2);
    // The change is in squared distance, so its meaning depends on range. From directly above the
    // chunk's centre it takes 1536 units of movement to reach the limit, but at 10000 units only
    // about 118.
    if (change < LOD_STEP2)
        return;
    ForEachModel([&](IZoneModel* model, uint32_t) {
        if (lod)
            model->UpdateLod(viewer, 1.0f);
        else
            model->SetLod(0);
    });
    if (m_tint & TINT_LOD)
        Refresh();
}

void CChunkIModels::SetRenderFlags(uint32_t flags) {
    ForEachModel([&](IZoneModel* model, uint32_t) { model->SetRenderFlags(flags); });
}

void CChunkIModels::OnAssetLoaded(CLoadingAsset* asset, IZoneModel* model) {
    if (!TakePending(asset))
        return;
    const float fade = std::max(m_fade, 0.0f);
    // OnModelLoaded releases the creation reference after this call, so the run needs one of its
    // own.
    model->AddRef();
    model->SetFade(fade, 0);
    if (m_material)
        model->SetMaterialOverride(m_material);
    TFArray<IZoneModel*>& run = m_runs[asset->run];
    run.Add(model);
    // Loads can finish in any order; run 3 may arrive before run 1, and the count must not drop
    // again.
    m_runCount = std::max(m_runCount, asset->run + 1);
    const uint32_t count = asset->matrices.Count();
    // The record dies after this call, so layers that follow the surface keep copies of its
    // matrices and colours to move later.
    if (m_state & CONFORMS) {
        m_runMatrices[asset->run].SetGrowStep(5);
        m_runColours[asset->run].SetGrowStep(5);
        m_runMatrices[asset->run].SetCount(0);
        m_runColours[asset->run].SetCount(0);
        m_runMatrices[asset->run].AddArray(asset->matrices.Ptr(), count);
        m_runColours[asset->run].AddArray(asset->colours.Ptr(), count);
    }
    if (model->SupportsInstancing()) {
        model->SetInstances(count, asset->matrices.Ptr(), asset->colours.Ptr());
    } else if (count) {
        model->SetTransform(asset->matrices[0]);
        model->SetColor(asset->colours[0]);
        // A model that cannot be instanced stands for one placement, so one more is made for each
        // of the others. These keep their creation reference and need no AddRef. If one fails, the
        // run holds fewer models than matrices.
        for (uint32_t i = 1; i < count; ++i) {
            IZoneModel* extra = m_manager->CreateModel(asset->request);
            if (!extra)
                break;
            extra->SetTransform(asset->matrices[i]);
            extra->SetFade(fade, 0);
            extra->SetColor(asset->colours[i]);
            run.Add(extra);
        }
    }
    Refresh();
}

void CChunkIModels::Refresh() {
    const float fade = std::max(m_fade, 0.0f);
    const uint32_t fadeFlags = (m_listFlags & 0x02) ? 1 : 0;
    ForEachModel([&](IZoneModel* model, uint32_t r) {
        model->SetFade(fade, fadeFlags);
        if (m_tint & TINT_LAYER) {
            // The run number is read as base 4 digits, one for each channel: run 6 has digits 2
            // and 1, giving red 2/3, green 1/3 and blue 0. The colours repeat after 64 runs.
            const Quat colour{static_cast<float>(r % 4) / 3.0f, static_cast<float>((r / 4) % 4) / 3.0f,
                              static_cast<float>((r / 16) % 4) / 3.0f, 1.0f};
            model->SetEffectConstant(TOKEN_RUN_TINT, 0, colour, 0);
        } else if (m_tint & TINT_LOD) {
            bool forced = false;
            const uint32_t level = model->GetLod(&forced);
            // Magenta marks a forced level; otherwise red is level 0, green level 1 and blue
            // anything higher.
            const Quat colour = forced ? Quat{1, 0, 1, 1}
                                : level == 0 ? Quat{1, 0, 0, 1} : level == 1 ? Quat{0, 1, 0, 1} : Quat{0, 0, 1, 1};
            model->SetEffectConstant(TOKEN_RUN_TINT, 0, colour, 0);
        }
    });
}

void CChunkIModels::ConformToSurface(IWater* surface) {
    if (!surface || !surface->IsVisible())
        return;
    for (uint32_t r = 0; r < m_runCount; ++r) {
        TFArray<Mat34>& matrices = m_runMatrices[r];
        TFArray<IZoneModel*>& run = m_runs[r];
        if (!matrices.Count() || !run.Count())
            continue;
        for (Mat34& matrix : matrices) {
            float scale = 1.0f;
            Vec3 position{}, angles{};
            MathMat34DecomposeEuler(matrix, &scale, &position, &angles);
            Vec3 onSurface{}, n{0, 0, 1};
            surface->GetSurface(position, &onSurface, &n);
            // Turns the surface normal into two tilt angles: (0.6, 0, -0.8) gives 0 and atan2(0.6,
            // 0.8), about 37 degrees, and a flat surface gives none. The tilt replaces the
            // placement's former rotation, while scale, x and y are kept, so repeated updates do
            // not move it sideways.
            const Vec3 tilt{-std::atan2(n.y, std::sqrt(n.x * n.x + n.z * n.z)),
                            std::atan2(n.x, std::sqrt(n.y * n.y + n.z * n.z)), 0.0f};
            MathMat34FromEulerScale(&matrix, Vec3{position.x, position.y, onSurface.z}, scale, tilt);
        }
        // Must match the way OnAssetLoaded filled the run: one instanced model takes all matrices
        // together, while separate models take one each.
        if (run.Count() == 1 && run[0]->SupportsInstancing()) {
            run[0]->SetInstances(matrices.Count(), matrices.Ptr(), m_runColours[r].Ptr());
        } else {
            // Counts can differ when an extra model could not be created, so only the pairs that
            // exist are used.
            const uint32_t count = std::min(run.Count(), matrices.Count());
            for (uint32_t i = 0; i < count; ++i)
                run[i]->SetTransform(matrices[i]);
        }
    }
}

void CChunkIModels::ClearTint() {
    ForEachModel([](IZoneModel* model, uint32_t) { model->SetEffectConstant(TOKEN_TINT_OFF, 0, Quat{0, 0, 0, 1}, 0); });
}

// Instanced ground cover ----------------------------------------------------

CChunkInstanceModel::~CChunkInstanceModel() {
    ReleaseModels();
}

uint32_t CChunkInstanceModel::GetModelCount() const {
    uint32_t n = 0;
    for (IZoneModel* model : m_models)
        n += model ? 1 : 0;
    return n;
}

uint32_t CChunkInstanceModel::PrepareRun(uint32_t run, uint32_t modelFlags, uint32_t loadFlags) {
    // Remembered as one bit per run because the model itself comes later; OnAssetLoaded reads the
    // bit back.
    if (modelFlags & MODEL_FLAG_DETAIL)
        m_detailMask |= 1u << run;
    return loadFlags;
}

void CChunkInstanceModel::ReleaseModels() {
    for (IZoneModel*& model : m_models) {
        if (model)
            model->Release();
        // Clearing the slot lets the destructor call this again after ClearCell has done so,
        // without a second release.
        model = nullptr;
    }
    CancelPending();
}

void CChunkInstanceModel::ShowModels(bool show, bool finish) {
    if (finish)
        m_shown = show ? 1 : 0;
    if (finish && (m_state & (FADING_IN | FADING_OUT)))
        Update(10.0f);
    for (IZoneModel* model : m_models)
        if (model)
            model->SetVisible(show ? 1 : 0);
}

void CChunkInstanceModel::UpdateDistance(const Vec3&, float d2, float, bool) {
    if (!(m_listFlags & 0x40)) {
        UpdateMaterial(d2);
        ChooseFade(d2);
        return;
    }
    // The shader fades by distance: the model is either fully there or not.
    const bool near = d2 <= m_fadeOutDist2;
    const float fade = near ? 1.0f : 0.0f;
    // Acts only on a change of side, so a viewer who stays within or beyond the fade distance
    // causes no work here.
    if (fade != m_fade) {
        m_fade = fade;
        ShowModels(near && m_shown, false);
        Refresh();
    }
}

void CChunkInstanceModel::SetRenderFlags(uint32_t flags) {
    for (IZoneModel* model : m_models)
        if (model)
            model->SetRenderFlags(flags);
}

void CChunkInstanceModel::OnAssetLoaded(CLoadingAsset* asset, IZoneModel* model) {
    if (!TakePending(asset))
        return;
    if (asset->run >= MAX_RUNS || m_models[asset->run]) {
        LogPrintf(LOG_ERROR, "Map: a ground cover run %u was loaded twice or is out of range; ignored", asset->run);
        // No reference has been taken yet, so the caller's release disposes of the refused model.
        return;
    }
    model->AddRef();
    m_models[asset->run] = model;
    model->BuildGroundCover(m_listFlags, m_material, (m_detailMask >> asset->run) & 1, m_near);
    model->SetInstances(asset->matrices.Count(), asset->matrices.Ptr(), asset->colours.Ptr());
    Refresh();
}

void CChunkInstanceModel::UpdateMaterial(float d2) {
    if (!(m_morphHalf > 0.0f))
        return;
    const float reach = 1.4f * m_morphHalf;
    const float r2 = reach * reach;
    // With m_morphHalf at 1000 the switch lies at 1400 units. Exactly on the limit the current
    // choice stays. Models that load later receive it from m_near through BuildGroundCover.
    const bool near = d2 < r2 ? true : d2 > r2 ? false : m_near;
    if (near == m_near)
        return;
    m_near = near;
    for (IZoneModel* model : m_models)
        if (model)
            model->SetNearMaterial(near);
}

void CChunkInstanceModel::Refresh() {
    const float fade = std::max(m_fade, 0.0f);
    for (IZoneModel* model : m_models) {
        if (!model)
            continue;
        // Drawn as the file says unless fading: dithered for layers that
        // ask for it, else blended.
        if (!(m_tint & TINT_LAYER)) {
            if (fade == 0.0f || fade == 1.0f)
                model->SetShaderKey(NModel::MODEL_TECHNIQUE_FILE, 0);
            else if (m_listFlags & 0x02)
                model->SetShaderKey(NModel::MODEL_TECHNIQUE_DITHER_FADE, NModel::MODEL_TECHNIQUE_DITHER_FADE_PARAM);
            else
                model->SetShaderKey(NModel::MODEL_TECHNIQUE_ALPHA_FADE, NModel::MODEL_TECHNIQUE_ALPHA_FADE_PARAM);
        }
        model->SetEffectConstant(TOKEN_FADE, 0, Quat{1, 1, 1, fade}, 0);
        if (m_listFlags & 0x40) {
            // A chunk's nearest corner can be 1086 units closer than its centre, from which
            // UpdateDistance measures. Taking that off lets the gradual fade end before the whole
            // model is switched off.
            const float d1 = std::max(std::sqrt(m_fadeOutDist2) - HALF_CHUNK_DIAGONAL, 0.0f);
            const float d2 = std::max(std::sqrt(m_fadeInDist2) - HALF_CHUNK_DIAGONAL, 0.0f);
            const float span = d1 - d2 + 0.0001f;
            // The first two values are slope and offset of a line that is 1 at d2 and practically
            // 0 at d1. For a far fade of 5000 these are 3413.9 and 3913.9, giving -0.002 and 7.83.
            // The 0.0001 in span prevents a division by 0 when both distances are cut to 0.
            model->SetEffectConstant(TOKEN_DISTANCE_FADE, 0, Quat{-1.0f / span, d2 / span + 1.0f, m_scaleJitter, 0}, 0);
        }
    }
}

//============================================================================
// The window
//============================================================================

CZoneChunkWindow::CZoneChunkWindow() {
    m_cells.SetCount(CELLS);
}

CZoneChunkWindow::~CZoneChunkWindow() {
    ClearAll();
}

void CZoneChunkWindow::Setup(const RectF& mapRect) {
    // Done while the ring still describes the old map. The empty covered area set below makes the
    // next Move build its whole view.
    ClearAll();
    m_mapRect = mapRect;
    m_mapChunks[0] = static_cast<int32_t>(std::ceil((mapRect.x1 - mapRect.x0) / ZONE_CHUNK_SIZE));
    m_mapChunks[1] = static_cast<int32_t>(std::ceil((mapRect.y1 - mapRect.y0) / ZONE_CHUNK_SIZE));
    m_origin[0] = m_origin[1] = 0;
    for (int32_t& c : m_covered)
        c = 0;
}

// The slot of a chunk in the ring. If the covered area starts at 10 with origin 0, chunk 15 has
// slot 5; after a move to 12 the origin is 2 and 2 + 15 - 12 is 5 again, so kept chunks stay where
// they are. Adding N before the second % handles negative remainders.
uint32_t CZoneChunkWindow::CellIndex(int32_t x, int32_t y) const {
    constexpr int32_t N = ZONE_WINDOW_CHUNKS;
    const int32_t cx = ((m_origin[0] + x - m_covered[0]) % N + N) % N;
    const int32_t cy = ((m_origin[1] + y - m_covered[1]) % N + N) % N;
    return static_cast<uint32_t>(cx + N * cy);
}

const ZoneChunkCell* CZoneChunkWindow::FindCell(int32_t x, int32_t y) const {
    if (!Inside(m_covered, x, y))
        return nullptr;
    const ZoneChunkCell& cell = m_cells[CellIndex(x, y)];
    return cell.x == x && cell.y == y ? &cell : nullptr;
}

uint32_t CZoneChunkWindow::GetDebugMode() const {
    return (m_flags & (ZONE_WINDOW_DEBUG_A | ZONE_WINDOW_DEBUG_B)) ? 8 : 0;
}

uint32_t CZoneChunkWindow::GetTintFlags() const {
    return ((m_flags & ZONE_WINDOW_LAYER_TINT) ? CChunkModel::TINT_LAYER : 0) |
           ((m_flags & ZONE_WINDOW_LOD_COLOURING) ? CChunkModel::TINT_LOD : 0);
}

void CZoneChunkWindow::ClearCell(ZoneChunkCell* cell) {
    for (IChunkModel* model : cell->models) {
        model->ReleaseModels();
        MemDelete(model);
    }
    cell->models.SetCount(0);
    // A negative x marks the cell as empty, which UpdateDistances tests for.
    cell->x = cell->y = -1;
    cell->lastD2 = 0.0f;
}

void CZoneChunkWindow::ClearAll() {
    for (ZoneChunkCell& cell : m_cells)
        ClearCell(&cell);
}

bool CZoneChunkWindow::Move(const RectF& rect, const ZoneBuildSource& source) {
    // Clamped as floats first: a far or undefined viewer must not overflow.
    auto chunk = [&](float v, int axis) {
        // fmin returns its other operand for NaN, so an undefined view ends up at the map's far
        // edge and the cast below stays in range.
        const float c = std::fmax(std::fmin(v, static_cast<float>(m_mapChunks[axis])), 0.0f);
        return static_cast<int32_t>(c);
    };
    int32_t n[4] = {
        chunk(std::floor((rect.x0 - m_mapRect.x0) / ZONE_CHUNK_SIZE), 0),
        chunk(std::floor((rect.y0 - m_mapRect.y0) / ZONE_CHUNK_SIZE), 1),
        chunk(std::ceil((rect.x1 - m_mapRect.x0) / ZONE_CHUNK_SIZE), 0),
        chunk(std::ceil((rect.y1 - m_mapRect.y0) / ZONE_CHUNK_SIZE), 1),
    };
    for (int axis = 0; axis < 2; ++axis) {
        n[axis] = std::clamp(n[axis], 0, m_mapChunks[axis]);
        // The lower limit is the start just found, so an area may be empty but not reversed.
        n[axis + 2] = std::clamp(n[axis + 2], n[axis], m_mapChunks[axis]);
        // A view wider than the ring keeps its middle 21 chunks.
        const int32_t excess = n[axis + 2] - n[axis] - static_cast<int32_t>(ZONE_WINDOW_CHUNKS);
        if (excess > 0) {
            // A view of chunks 10 to 40 is 9 too wide; 9 / 2 = 4 moves the start to 14 and the end
            // becomes 35.
            n[axis] += excess / 2;
            n[axis + 2] = n[axis] + static_cast<int32_t>(ZONE_WINDOW_CHUNKS);
        }
    }
    int32_t* c = m_covered;
    if (n[0] == c[0] && n[1] == c[1] && n[2] == c[2] && n[3] == c[3])
        return false;
    const bool overlap = n[0] < c[2] && c[0] < n[2] && n[1] < c[3] && c[1] < n[3];
    int32_t old[4] = {c[0], c[1], c[2], c[3]};
    if (overlap) {
        // Chunks that leave are cleared before the origin and the covered area change, because
        // CellIndex uses both to find their slots.
        for (int32_t y = old[1]; y < old[3]; ++y)
            for (int32_t x = old[0]; x < old[2]; ++x)
                if (!Inside(n, x, y))
                    ClearCell(&m_cells[CellIndex(x, y)]);
        constexpr int32_t N = ZONE_WINDOW_CHUNKS;
        m_origin[0] = ((m_origin[0] + n[0] - old[0]) % N + N) % N;
        m_origin[1] = ((m_origin[1] + n[1] - old[1]) % N + N) % N;
    } else {
        ClearAll();
        m_origin[0] = m_origin[1] = 0;
        // An empty old area makes the build loop below treat each chunk in view as new.
        old[0] = old[1] = old[2] = old[3] = 0;
    }
    // Set before the build loop, whose slots must follow the new area.
    for (int axis = 0; axis < 4; ++axis)
        c[axis] = n[axis];
    for (int32_t y = n[1]; y < n[3]; ++y) {
        for (int32_t x = n[0]; x < n[2]; ++x) {
            if (Inside(old, x, y))
                continue;
            ZoneChunkCell* cell = &m_cells[CellIndex(x, y)];
            BuildCell(cell, x, y, source);
            if (!(m_flags & ZONE_WINDOW_SHOWN))
                for (IChunkModel* model : cell->models)
                    model->ShowModels(false, false);
        }
    }
    return true;
}

void CZoneChunkWindow::BuildCell(ZoneChunkCell* cell, int32_t x, int32_t y, const ZoneBuildSource& source) {
    ClearCell(cell);
    cell->x = x;
    cell->y = y;
    const auto cx = static_cast<uint32_t>(x), cy = static_cast<uint32_t>(y);
    for (const CZone* zone : *source.zones) {
        TFArray<ZoneLayerList> lists;
        ZonePlaceChunk(*zone, *source.defs, cx, cy, source.detail, *source.world, &lists);
        // The definition is used without a null check, so every zone's token has to be present in
        // source.defs. The same goes for the page keys below.
        AddModels(cell, *source.defs->Find(zone->GetDefToken()), lists, source);
    }
    TDictionary<uint32_t, TFArray<ZoneLayerList>*> pages{16};
    ZonePlacePages(*source.defs, cx, cy, source.detail, *source.world, &pages);
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        AddModels(cell, *source.defs->Find(it.Key()), *it.Value(), source);
        // The dictionary holds plain pointers, and each list is this function's to delete once its
        // models are built.
        MemDelete(it.Value());
    }
}

void CZoneChunkWindow::AddModels(ZoneChunkCell* cell, const ZoneDef& def, TFArray<ZoneLayerList>& lists,
                                 const ZoneBuildSource& source) {
    const uint32_t loadFlags = (source.loadFlags & 1) ? ZONE_MODEL_LOAD_SYNCHRONOUS : 0;
    const uint32_t shown = (m_flags & ZONE_WINDOW_SHOWN) ? 1 : 0;
    for (uint32_t i = 0; i < lists.Count(); ++i) {
        const ZoneLayerList& list = lists[i];
        // Empty lists are skipped but still counted by i, which has to stay in step with
        // def.layers.
        if (!list.placements.Count())
            continue;
        IChunkModel* model;
        if (!(list.listFlags & 1))
            model = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CChunkIModels)(source.manager);
        else if (source.manager->ModelsDisabled())
            model = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CChunkEmptyModel)();
        else
            model = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CChunkInstanceModel)(source.manager);
        const ZoneLayer* layer = i < def.layers.Count() ? def.layers[i] : nullptr;
        if (model->GetKind() == 2)
            static_cast<CChunkModel*>(model)->SetSurface(source.surface);
        else if (model->GetKind() == 1)
            static_cast<CChunkInstanceModel*>(model)->SetMorphHalf(source.morphHalf);
        model->Build(list, layer, source.scene, shown, loadFlags, GetDebugMode(), GetTintFlags());
        model->SetStartFade(1);
        cell->models.Add(model);
    }
}

void CZoneChunkWindow::UpdateDistances(const Vec3& viewer) {
    const bool lod = !(m_flags & ZONE_WINDOW_NO_DISTANCE);
    for (ZoneChunkCell& cell : m_cells) {
        if (cell.x < 0)
            continue;
        // Measured to the chunk's centre, ignoring height: with the map starting at -6144, column
        // 3 has its centre at -6144 + 4608 + 768 = -768.
        const float dx = m_mapRect.x0 + static_cast<float>(cell.x) * ZONE_CHUNK_SIZE + ZONE_CHUNK_SIZE / 2 - viewer.x;
        const float dy = m_mapRect.y0 + static_cast<float>(cell.y) * ZONE_CHUNK_SIZE + ZONE_CHUNK_SIZE / 2 - viewer.y;
        const float d2 = dx * dx + dy * dy;
        const float change = std::fabs(d2 - cell.lastD2);
        for (IChunkModel* model : cell.models)
            model->UpdateDistance(viewer, d2, change, lod);
        // The old value is kept for small changes, so slow movement adds up until it passes the
        // limit instead of being forgotten at each call.
        if (change > LOD_STEP2)
            cell.lastD2 = d2;
    }
}

}  // namespace NMap
