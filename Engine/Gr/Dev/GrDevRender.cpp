/*
 * Sorts queued submodels into groups and writes them as draw batches into the device's main queue.
 * Plain renders file whole models into s_sort and run a colour or simple pass over it. Occluded
 * renders go through GrDevRenderOccluded and Resolve, which culls a cell and drives depth, query,
 * compute and colour steps by sending codes to GrDevOnOcclusionCommand. The steps share s_sort,
 * s_passTextures and s_occ, so one render must finish before the next starts, and the codes must
 * arrive in the order Resolve sends them.
 */
#include "Engine/Gr/Dev/GrDevRender.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevDrawRecord.h"
#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrLightFrame.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrStreakSwitch.h"
#include "Engine/Gr/GrWindSelect.h"
#include "Engine/Gr/Model/GrSubmodelRenderData.h"

#include <cmath>
#include <cstring>

namespace {

// The group that may need a copy of the screen: a submodel in it makes GrDevColorPass queue one
// ahead of the decals.
constexpr uint32_t SCREEN_COPY_GROUP = 8;
constexpr uint32_t LAST_OPAQUE_GROUP = 6;
constexpr uint32_t COUNTER_MODEL_LISTS = 0;
constexpr uint32_t COUNTER_LISTED_MODELS = 13;
constexpr uint64_t SHADER_KEY_NEVER_IMMEDIATE = 0x0051C59061370654ull;
// As a plane equation this is 4 - z, which changes sign at z = 4. It is set only around the depth
// phase of an occluder-test render.
constexpr float CLIP_PLANE_OCCLUDER_TEST[4] = {0.0f, 0.0f, -1.0f, 4.0f};

// Submodel pointers by sort group. Clearing a group drops the pointers and leaves the submodels
// alone.
GrSortList s_sort[GR_SORT_GROUPS];

// Set for one render. A null stage falls back to the device's white texture, and a null
// screenCopyDest turns off screen copies and, with them, the distortion group.
struct PassTextures {
    const CIGrTexture* extra;
    const CIGrTexture* stage;
    const CIGrTexture* screenCopySource;
    const CIGrTexture* screenCopyDest;
};
PassTextures s_passTextures;

// What an occluded render remembers for the commander callbacks.
struct OcclusionRender {
    CIGrFrustum* frustum = nullptr;
    uint32_t passMask = ~0u;
    uint32_t flags = 0;
    // Bit 0x2 makes the depth phase add 0x8 to its draw flags and the colour phase start from
    // cleared depth. It is set only in debug mode 2.
    uint32_t queryFlags = 0;
    float depthRange[2] = {};
    // Compute work found visible but not run yet. RunPendingCompute empties it, and a query that
    // waits takes from its end.
    TFArray<CIGrCompute*> pendingCompute;
    // These two lists outlive the render that filled them, so that a later one can replay them.
    // The submodels must still exist then.
    TFArray<GrSubmodel*> occluders;
    TFArray<GrSubmodel*> visible;
    // Two end points with a colour each: position and a 32-bit colour.
    struct LineVertex {
        float position[3];
        uint32_t color;
    };
    // Two consecutive entries make one line, hence the halved counts where it is read.
    TFArray<LineVertex> lines;
    float view[4][4] = {};
    float projection[4][4] = {};
    bool haveMatrices = false;
};
OcclusionRender s_occ;

// Word 1 is the high half: {0x61370654, 0x0051C590} gives SHADER_KEY_NEVER_IMMEDIATE.
uint64_t Key64(const uint32_t key[2]) {
    return static_cast<uint64_t>(key[1]) << 32 | key[0];
}

// The queue a main-queue record goes to (the next one while it executes).
TFArray<uint8_t>& MainQueue(CIGrDevice* device) {
    uint32_t queue = GR_QUEUE_MAIN;
    // Records added while the main queue is being executed must not land in the queue being read.
    if (queue == device->m_queueFlushing)
        queue = (queue + 1) % GR_QUEUES;
    return device->m_queues[queue];
}

// Appends a main-queue record; its offset from the queue's start.
template <typename T>
T* Append(CIGrDevice* device, uint32_t type, uint32_t* offset = nullptr, uint32_t bytes = sizeof(T)) {
    // Taken before the allocation, so it is where the new record starts. An offset stays valid
    // when later appends move the buffer, which a record pointer does not.
    if (offset)
        *offset = MainQueue(device).Count();
    T* cmd = static_cast<T*>(device->QueueAlloc(GR_QUEUE_MAIN, bytes));
    // Only the type is written here; the caller fills the rest before it appends again.
    cmd->type = type;
    return cmd;
}

void QueueWord(CIGrDevice* device, uint32_t type, uint32_t value) {
    Append<GrCmdWord>(device, type)->value = value;
}

// The copy is a record like the draws, so its place between batches decides which draws it
// contains.
void QueueScreenCopy(CIGrDevice* device) {
    GrPerfTaskBegin("GrScreenCopy");
    GrCmdCopySurface* cmd = Append<GrCmdCopySurface>(device, GR_CMD_COPY_SURFACE);
    cmd->source.Set(GrTextureGetDeviceTexture(s_passTextures.screenCopySource));
    cmd->destination.Set(GrTextureGetDeviceTexture(s_passTextures.screenCopyDest));
    GrPerfTaskEnd();
}

// The chain of the non-empty groups of [first, last].
GrDevChain Chain(const GrPassRange& range) {
    GrDevChain chain;
    // An empty range runs no iteration, and the second limit keeps the index inside s_sort
    // whatever the range's end.
    for (uint32_t group = range.first; group <= range.last && group < GR_SORT_GROUPS; ++group) {
        if (s_sort[group].Count())
            chain.group[chain.count++] = group;
    }
    return chain;
}

// Slot 3 takes the pass's stage texture, or white when there is none. Without a device there is no
// white texture to fetch, so null is bound.
void BindStageTexture(CIGrDevice* device) {
    const CIGrTexture* stage = s_passTextures.stage;
    GrSetTexture(stage || !device ? stage : device->WhiteTexture(), 3);
}

void ClearGroups(uint32_t count) {
    for (uint32_t group = 0; group < count; ++group)
        s_sort[group].SetCount(0);
}

CIGrModel* ModelOf(const GrSubmodel* sub) {
    return GrModelLookUp(sub->modelId);
}

// Files the submodel with the flags and frustum stored in s_occ, so those must be set for the
// current render first.
void Queue(GrSubmodel* sub, uint32_t stamp) {
    QueueRender(ModelOf(sub), sub->index, s_occ.frustum, stamp, s_occ.flags, s_sort);
}

// Runs the work in the order it was found. An occluded render calls this before the colour phase
// and again at its end; emptying the list keeps the second call from repeating work.
void RunPendingCompute() {
    for (CIGrCompute* compute : s_occ.pendingCompute)
        GrComputeRun(compute, s_occ.flags);
    s_occ.pendingCompute.SetCount(0);
}

// Clears the groups even when GR_RENDER_KEEP_GROUPS is set, unlike the paths that draw a model
// list or replay a kept one.
void ColorPassFrame(CIGrDevice* device, uint32_t flags) {
    device->BeginSubFrame();
    GrDevColorPass(GR_SORT_GROUPS, device, flags);
    if (device->InSubFrame())
        device->EndSubFrame();
    ClearGroups(GR_SORT_GROUPS);
}

// A visible object's callback (48 and 144).
void OnVisible(CIGrDevice* device, GrOcclusionObject* object, bool testOnly, bool immediate) {
    // Bit 0 of user is a tag. With it set, the remaining bits are a compute object's address, so
    // 0x1001 means the one at 0x1000; otherwise the value is a submodel pointer. This needs
    // objects at even addresses.
    if (object->user & 1) {
        s_occ.pendingCompute.Add(reinterpret_cast<CIGrCompute*>(object->user & ~uintptr_t{1}));
        return;
    }
    GrSubmodel* sub = reinterpret_cast<GrSubmodel*>(object->user);
    if (!sub)
        return;
    const uint32_t flags = s_occ.flags;
    const uint32_t stamp = device->m_passStamp;
    if (immediate && sub->renderData && Key64(sub->renderData->shaderKey) == SHADER_KEY_NEVER_IMMEDIATE)
        return;
    // In an occluder-test render, test-only objects are remembered for a later
    // GR_RENDER_KEPT_OCCLUDERS replay and not drawn here.
    if (flags & GR_RENDER_OCCLUDER_TEST) {
        if (testOnly) {
            s_occ.occluders.Add(sub);
            return;
        }
        const Vec3& c = sub->worldBound.m_center;
        const Vec3& e = sub->worldBound.m_boxExtent;
        // An immediate report skips boxes that lie wholly at or above z = 0. Otherwise a submodel
        // is skipped when the previous pass, the depth phase, drew it and its box lies wholly
        // below 0. With centre 1 and half height 3 the box spans -2 to 4 and passes both tests.
        if (immediate ? c.z - e.z >= 0 : (sub->passStamp == stamp - 1 && c.z + e.z < 0))
            return;
    }
    // Already queued in this pass. When the stamp does not move between the phases, this is what
    // keeps the colour phase from drawing the depth phase's submodels twice.
    if (sub->passStamp == stamp)
        return;
    // One shared bit is enough. A submodel without pass bits is left out under any mask.
    if (!(s_occ.passMask & (sub->info & GrSubmodel::PASS_FLAG_MASK)))
        return;
    Queue(sub, stamp);
    if (flags & GR_RENDER_KEEP_VISIBLE)
        s_occ.visible.Add(sub);
}

// Clamps to 0 to 1 and truncates, so 0.5 becomes 127.
uint32_t Color255(float v) {
    const float c = v < 0 ? 0 : (v > 1 ? 1 : v);
    return static_cast<uint32_t>(c * 255.0f);
}

// Our occlusion layer's resolve: a frustum cull of the cell's objects,
// then, when the camera asks for occlusion, hardware queries of the
// objects' boxes against the depth of what was drawn first.
//
// The depth phase draws the occluders that were not found hidden; then
// every box without an answer still to come is drawn as a query. Answers
// are read without waiting: those in by the colour phase reveal objects at
// once, the others decide the next resolve of that camera. The colour
// phase draws the rest of what is not hidden. An answer counts only for
// the camera that asked, for a few frames, and never when the eye is
// inside the box or the camera jumped.
constexpr uint32_t KIT_CAMERA_QUERIES = 0x2;
constexpr uint32_t QUERY_ANSWER_FRAMES = 4;
// Corners: bit 0 x, bit 1 y, bit 2 z of the box's maximum.
constexpr uint32_t BOX_TRIANGLES[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                        2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
// The two corners of an edge differ in one index bit: the first four edges run along x, the next
// four along y and the last four along z.
constexpr uint32_t BOX_EDGES[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                       {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};

// Values fixed once per Resolve, so that the checks of one resolve agree with each other. Without
// a frustum, eye and margin stay zero and queries stays false.
struct ResolveView {
    const GrOcclusionCamera* kit;
    Vec3 eye;
    float margin;
    bool queries;
    bool jumped;
    uint32_t frame;
};

// Gathers the culled objects first, so that nothing is reported or drawn while the cell's list is
// being walked.
void CollectVisible(void* argument, GrOcclusionObject* object) {
    static_cast<TFArray<GrOcclusionObject*>*>(argument)->Add(object);
}

bool IsCompute(const GrOcclusionObject* object) {
    return (object->user & 1) != 0;
}

// Corner 5 is binary 101: maximum x, minimum y, maximum z. BOX_TRIANGLES and BOX_EDGES rely on
// this numbering.
void BoxCorners(const GrOcclusionObject* object, float corners[8][3]) {
    float lo[3], hi[3];
    GrDevGetObjectBox(object, lo, hi);
    for (uint32_t i = 0; i < 8; ++i)
        for (uint32_t axis = 0; axis < 3; ++axis)
            corners[i][axis] = (i >> axis) & 1 ? hi[axis] : lo[axis];
}

// Objects a query cannot hide: the eye is in or near the box (its faces
// may lie behind the near plane), or they are drawn wherever they are.
bool NeverHidden(const GrOcclusionObject* object, const ResolveView& view) {
    if (GrDevGetObjectProperty(object, GR_OCCLUSION_PROP_7))
        return true;
    float lo[3], hi[3];
    GrDevGetObjectBox(object, lo, hi);
    // Reads the vector as three floats in a row. One axis outside the widened box is enough to
    // allow hiding: with a side from 0 to 10 and a margin of 0.7, an eye at 10.6 counts as inside
    // and one at 10.8 does not.
    const float* eye = &view.eye.x;
    for (uint32_t axis = 0; axis < 3; ++axis) {
        if (eye[axis] < lo[axis] - view.margin || eye[axis] > hi[axis] + view.margin)
            return false;
    }
    return true;
}

// Any failed condition means the object is drawn, so doubt costs a draw and not a missing object.
// A query asked at frame 100 counts up to frame 104. A pending query does not matter here: the
// last answer stands until the next one is read or given up.
bool Hidden(const GrOcclusionObject* object, const ResolveView& view) {
    return view.queries && !view.jumped && object->query >= 0 && object->occluded &&
           object->queryCamera == view.kit && view.frame - object->queryFrame <= QUERY_ANSWER_FRAMES &&
           !NeverHidden(object, view);
}

// Takes the answer of the object's query when it is in.
void ReadAnswer(CIGrDevice* device, GrOcclusionObject* object, const ResolveView& view) {
    if (object->query < 0 || !object->queryPending)
        return;
    // A query of an earlier driver, or one a reset emptied, never answers.
    if (object->queryDriver != Dx9DdiGetSerial() || view.frame - object->queryFrame > QUERY_ANSWER_FRAMES) {
        // Giving up marks the object as visible and lets IssueQuery ask again.
        object->queryPending = 0;
        object->occluded = 0;
        return;
    }
    GrOcclusionCommandArgs args;
    args.query = static_cast<uint32_t>(object->query);
    GrDevOnOcclusionCommand(device, GR_OCC_QUERY_RESULT, &args);
    if (args.queryAnswered) {
        object->queryPending = 0;
        // A single pixel that passes makes the object visible.
        object->occluded = args.pixels == 0;
    }
}

void IssueQuery(CIGrDevice* device, IGrDdi* ddi, GrOcclusionObject* object, const ResolveView& view) {
    // A running query is left alone until it is answered or given up. With none running, an object
    // the eye is in or near loses its old answer, so it does not vanish on a stale one when the
    // eye moves away.
    if (object->queryPending || NeverHidden(object, view)) {
        if (!object->queryPending)
            object->occluded = 0;
        return;
    }
    const uint32_t slot = GrDevObjectQuery(object);
    const uint32_t driver = Dx9DdiGetSerial();
    // Queries belong to the driver that created them, so after a driver change the slot is created
    // again. On failure queryDriver keeps its old value, and the next resolve tries again.
    if (object->queryDriver != driver) {
        if (!ddi->CreateQuery(slot))
            return;
        object->queryDriver = driver;
    }
    // queryCamera is overwritten below. Without this, an answer given to another camera would then
    // pass as this camera's own in Hidden.
    if (object->queryCamera != view.kit)
        object->occluded = 0;
    float corners[8][3];
    BoxCorners(object, corners);
    GrOcclusionCommandArgs args;
    args.query = slot;
    GrDevOnOcclusionCommand(device, GR_OCC_QUERY_BEGIN, &args);
    args.vertexCount = 8;
    args.vertices = &corners[0][0];
    // Two triangles for each of the six faces, 36 indices in all. The corners are a local array,
    // so the arguments must not be used after this function returns.
    args.triangleCount = 12;
    args.indices = BOX_TRIANGLES;
    GrDevOnOcclusionCommand(device, GR_OCC_QUERY_DRAW, &args);
    GrDevOnOcclusionCommand(device, GR_OCC_QUERY_END, &args);
    object->queryPending = 1;
    object->queryCamera = view.kit;
    object->queryFrame = view.frame;
}

void Report(CIGrDevice* device, GrOcclusionObject* object) {
    GrOcclusionCommandArgs args;
    args.object = object;
    // The compute tag is checked first, so the test-only question is put only to objects that
    // stand for a submodel.
    args.testOnly = !IsCompute(object) && GrDevObjectIsTestOnly(object);
    GrDevOnOcclusionCommand(device, GR_OCC_VISIBLE, &args);
}

// The visibility lines: each box seen, green when drawn, red when hidden.
void ReportLines(CIGrDevice* device, const TFArray<GrOcclusionObject*>& objects, const ResolveView& view) {
    for (const GrOcclusionObject* object : objects) {
        float corners[8][3];
        BoxCorners(object, corners);
        GrOcclusionCommandArgs args;
        // Runs after the colour phase's choice and uses the same test, so red marks what that
        // phase left out. Compute objects show green.
        const bool hidden = !IsCompute(object) && Hidden(object, view);
        args.lineColor[0] = hidden ? 1.0f : 0.0f;
        args.lineColor[1] = hidden ? 0.0f : 1.0f;
        args.lineColor[3] = 1.0f;
        for (const auto& edge : BOX_EDGES) {
            std::memcpy(args.line[0], corners[edge[0]], sizeof(args.line[0]));
            std::memcpy(args.line[1], corners[edge[1]], sizeof(args.line[1]));
            GrDevOnOcclusionCommand(device, GR_OCC_DEBUG_LINE, &args);
        }
    }
}

void Resolve(CIGrDevice* device, const CIGrCamera* camera) {
    const GrOcclusionCamera* kit = camera->m_kitCamera;
    // Without a kit camera or cell the visible list stays empty, but every step below is still
    // sent, because the codes open and close performance tasks in pairs.
    const GrOcclusionCell* cell = kit ? kit->cell : nullptr;
    TFArray<GrOcclusionObject*> visible;
    IGrDdi* ddi = Dx9GetDdi();
    ResolveView view = {kit, {}, 0.0f, false, camera->m_jump != 0, GrGetFrameCounter()};
    GrOcclusionCommandArgs args;
    if (s_occ.frustum) {
        uint32_t id;
        const PlaneF* planes;
        float length;
        GrFrustumGetCullData(s_occ.frustum, &id, &planes, &length);
        if (cell)
            GrDevUmbraCullCell(cell, planes, length, CollectVisible, &visible);
        // The frustum may have no id yet: its matrices are read from it.
        Mat44 viewMatrix, projection;
        GrMatrixToMat44(&viewMatrix, &s_occ.frustum->m_view);
        GrFrustumGetProjMatrix(s_occ.frustum, &projection);
        // The first frustum point serves as the eye for the inside-the-box test.
        view.eye = GrFrustumGetPoints(s_occ.frustum)[0];
        // The near plane's corners lie further out than its distance.
        view.margin = 2.0f * std::fabs(s_occ.frustum->m_range[0]) + 0.5f;
        float v[4][4], p[4][4];
        std::memcpy(v, viewMatrix.m, sizeof(v));
        std::memcpy(p, projection.m, sizeof(p));
        args.view = v;
        args.projection = p;
        GrDevOnOcclusionCommand(device, GR_OCC_VIEW_CHANGED, &args);
        // v and p end with this block while args is sent again below, so the pointers must not
        // remain in it.
        args.view = args.projection = nullptr;
        // Without queries Hidden is false for every object, and the colour phase takes all that
        // passed the cull.
        view.queries = ddi && kit && (kit->properties & KIT_CAMERA_QUERIES);
    }
    GrDevOnOcclusionCommand(device, GR_OCC_DEPTH_PASS, &args);
    // Compute objects run before the colour phase.
    for (GrOcclusionObject* object : visible) {
        // Reporting only puts the compute object on the pending list; GR_OCC_END_OCCLUSION runs
        // it.
        if (IsCompute(object))
            Report(device, object);
    }
    if (view.queries) {
        // All answers are read before the first report, so the depth phase works with the newest
        // state.
        for (GrOcclusionObject* object : visible) {
            if (!IsCompute(object))
                ReadAnswer(device, object, view);
        }
        for (GrOcclusionObject* object : visible) {
            if (!IsCompute(object) && !GrDevObjectIsTestOnly(object) && !Hidden(object, view))
                Report(device, object);
        }
    }
    // Sent even when nothing was queued, since it closes the task that GR_OCC_DEPTH_PASS opened.
    GrDevOnOcclusionCommand(device, GR_OCC_DRAW_END, &args);
    // The boxes are tested against the depth just drawn, so the queries must come after
    // GR_OCC_DRAW_END.
    if (view.queries) {
        for (GrOcclusionObject* object : visible) {
            if (!IsCompute(object))
                IssueQuery(device, ddi, object, view);
        }
    }
    GrDevOnOcclusionCommand(device, GR_OCC_END_OCCLUSION, &args);
    for (GrOcclusionObject* object : visible) {
        if (IsCompute(object))
            continue;
        // Answers in by now reveal what was hidden.
        if (Hidden(object, view))
            ReadAnswer(device, object, view);
        // Objects drawn in the depth phase come through here again; OnVisible decides by their
        // stamp whether they are queued once more.
        if (!Hidden(object, view))
            Report(device, object);
    }
    if (s_occ.flags & GR_RENDER_DEBUG_LINES)
        ReportLines(device, visible, view);
    GrDevOnOcclusionCommand(device, GR_OCC_COLOR_PASS, &args);
    GrDevOnOcclusionCommand(device, GR_OCC_END_TASK, &args);
}

}  // namespace

GrSortList* GrDevGetSortGroups() {
    return s_sort;
}

void GrDevClearSortGroups() {
    ClearGroups(GR_SORT_GROUPS);
}

bool GrDevSortGroupsEmpty() {
    for (const GrSortList& group : s_sort) {
        if (group.Count())
            return false;
    }
    return true;
}

void GrDevClearPassTextures() {
    s_passTextures = {};
}

// The pointers stay in use until the next set or clear, so the textures must live through the
// render.
void GrDevSetPassTextures(const CIGrTexture* extra, const CIGrTexture* stage, const CIGrTexture* screenCopySource,
                          const CIGrTexture* screenCopyDest) {
    s_passTextures = {extra, stage, screenCopySource, screenCopyDest};
}

//============================================================================
// Batches
//============================================================================

void GrDevBuildDrawBatch(const GrDevChain& chain, uint32_t flags, CIGrDevice* device) {
    // These two records stay outside the batch and ahead of it. They also keep the batch from
    // starting at offset 0, which the assertion below relies on.
    QueueWord(device, GR_CMD_SET_DRAW_FLAGS, GR_RENDER_FEATURES & 0x20000);
    QueueWord(device, GR_CMD_SET_DRAW_FLAGS2, GR_RENDER_FEATURES & 0x40000);
    GrStreakSetEnabled((GR_RENDER_FEATURES & 0x80000) != 0);
    const uint64_t sharedLightKey = GrLightGetShMask();
    uint32_t batchOffset = 0;
    // The size is not known yet; it is filled in at the end through the offset.
    Append<GrCmdDrawBatch>(device, GR_CMD_DRAW_BATCH, &batchOffset)->totalBytes = 0;
    ASSERTMSG(batchOffset, "batchBytesOffset");
    uint32_t shader = ~0u;
    uint32_t collage = ~0u;
    uint32_t segment = 0;
    uint32_t previousGroup = ~0u;
    // The starting ids could match a submodel whose id is ~0, so this flag forces both state
    // records for the first one.
    bool first = true;
    for (uint32_t c = 0; c < chain.count; ++c) {
        const uint32_t group = chain.group[c];
        ASSERT(group < GR_SORT_GROUPS);
        const bool backToFront = s_sortType[group] == GR_SORT_BACK_TO_FRONT;
        for (GrSubmodel* sub : s_sort[group]) {
            ASSERTMSG(sub, "curr");
            GrSubmodelRenderData* data = sub->renderData;
            // State is written only on a change, so groups sorted by shader and collage need fewer
            // records. The shader flags come from the submodel that caused the change.
            if (first || sub->shaderId != shader) {
                GrCmdBatchShader* cmd = Append<GrCmdBatchShader>(device, GR_CMD_BATCH_SET_SHADER);
                cmd->shader = shader = sub->shaderId;
                cmd->shaderFlags = data->shaderFlags;
            }
            if (first || sub->collageId != collage)
                Append<GrCmdBatchCollage>(device, GR_CMD_BATCH_SET_COLLAGE)->collage = collage = sub->collageId;
            first = false;
            // A front to back group shares one segment number, while each back to front submodel
            // gets its own. Three submodels in group 1 followed by two in group 6 are numbered 1,
            // 1, 1, 2, 3.
            if (group != previousGroup || backToFront)
                ++segment;
            previousGroup = group;
            uint64_t lightKey = 0;
            if ((data->shaderFlags & GR_SHADER_FLAG_LIT) && !(flags & GR_RENDER_NO_LIGHT_KEY)) {
                // Back to front submodels get the lights that reach their own sphere; the others
                // share the mask fetched once above, unless the flags ask for a key per draw.
                // Unlit submodels keep 0.
                lightKey = (backToFront || (flags & GR_RENDER_LIGHT_KEY_PER_DRAW))
                               ? GrLightGetMask(sub->worldBound.m_center, sub->worldBound.m_sphereRadius)
                               : sharedLightKey;
            }
            const uint64_t windKey =
                (data->renderFlags & GR_RENDER_FLAG_WIND) ? GrWindKeyForBound(&sub->worldBound) : 0;
            GrSubmodelRenderDataSetLightKey(data, static_cast<uint32_t>(lightKey), static_cast<uint32_t>(lightKey >> 32));
            GrSubmodelRenderDataSetWindKey(data, static_cast<uint32_t>(windKey), static_cast<uint32_t>(windKey >> 32));
            uint32_t type;
            switch (sub->type) {
            case GR_SUBMODEL_TYPE_DYNASET: type = GR_CMD_BATCH_DRAW; break;
            case GR_SUBMODEL_TYPE_GEOSET: type = GR_CMD_BATCH_DRAW_INDEXED; break;
            default:
                FATAL("!\"Unhandled geometry type!\"");
                // Continues the submodel loop, not the switch, so no record is written for an
                // unknown type.
                continue;
            }
            GrDevDrawRecord* record = Append<GrDevDrawRecord>(device, type);
            record->modelId = sub->modelId;
            record->submodelIndex = sub->index;
            record->geometryId = sub->geometryIds[0];
            // Dynasets have a single geometry id, so the second is marked unused.
            record->secondGeometryId = type == GR_CMD_BATCH_DRAW ? ~0u : sub->geometryIds[1];
            record->frustumId = sub->frustumId;
            record->renderFlags = data->renderFlags;
            std::memcpy(record->color, data->colour, 4);
            record->segment = segment;
            // Read back from the render data, so that the record carries the keys as stored there.
            GrSubmodelRenderDataGetLightKey(data, &record->lightKey[0], &record->lightKey[1]);
            GrSubmodelRenderDataGetWindKey(data, &record->windKey[0], &record->windKey[1]);
            GrDevPassKey(flags, data->shaderKey, record->shaderKey);
            record->textureTransformCount = data->textureTransformCount;
            record->stencilFlags = sub->drawBits;
            // The first draw of such a submodel covers pass 0 alone, as the range 0 to 1. The next
            // has counter 1 and covers pass 1 onwards. The submodel's own sort order decides, not
            // the group it was queued in, and the counter is not reset here.
            if (data->sortOrder == GR_SORT_MULTIPASS_GROUP) {
                const uint32_t counter = sub->passCounter++;
                record->firstPass = counter;
                record->endPass = counter == 0 ? 1 : ~0u;
            } else {
                record->firstPass = 0;
                record->endPass = ~0u;
            }
            const uint32_t* constantIds;
            const GrConstValue* constantValues;
            GrSubmodelRenderDataGetConstants(data, &record->constantCount, &constantIds, &constantValues);
            record->constantIds.Set(constantIds);
            record->constantValues.Set(constantValues);
            record->renderData.Set(data);
        }
    }
    // The appends may have moved the buffer, so the header is found again from the queue's current
    // start.
    TFArray<uint8_t>& queue = MainQueue(device);
    GrCmdDrawBatch* batch = reinterpret_cast<GrCmdDrawBatch*>(queue.Ptr() + batchOffset);
    ASSERTMSG(batch->type == GR_CMD_DRAW_BATCH, "batchBytesOffset");
    // Counts the header and everything after it, but not the two flag records ahead of it.
    batch->totalBytes = queue.Count() - batchOffset;
}

//============================================================================
// Passes
//============================================================================

void GrDevColorPass(uint32_t groupCount, CIGrDevice* device, uint32_t flags) {
    // With GR_RENDER_NO_SORT the groups are drawn in the order they already have, as when a render
    // reuses groups an earlier one kept.
    if (!(flags & GR_RENDER_NO_SORT))
        GrDevSortGroups(s_sort, groupCount);
    const GrColorPassPlan plan = GrDevPlanColorPass(groupCount, flags);
    const GrDevChain nonOpaque = Chain(plan.nonOpaque);
    const GrDevChain decal = Chain(plan.decal);
    const GrDevChain opaque = Chain(plan.opaque);
    GrCloudRenderSync();
    if (opaque.count) {
        GrPerfTaskBegin("GrOpaqueSubs");
        // Opaque draws see the noise texture in slot 3; the later batches see the stage texture
        // bound below.
        GrSetTexture(device ? device->NoiseTexture() : nullptr, 3);
        GrDevBuildDrawBatch(opaque, flags, device);
        GrPerfTaskEnd();
    }
    if (opaque.count || decal.count || nonOpaque.count)
        BindStageTexture(device);
    const bool screenCopy = s_passTextures.screenCopyDest != nullptr;
    // Placed after the opaque batch and before the decals, so group 8 gets a copy that holds the
    // opaque draws. Flag 0x1 asks for it even when that group is empty.
    if (screenCopy && (s_sort[SCREEN_COPY_GROUP].Count() || (flags & 0x1)))
        QueueScreenCopy(device);
    if (decal.count) {
        GrPerfTaskBegin("GrDecalVolume");
        bool copyAgain = false;
        if (s_sort[SCREEN_COPY_GROUP].Count() && screenCopy) {
            for (uint32_t c = 0; c < decal.count; ++c) {
                for (const GrSubmodel* sub : s_sort[decal.group[c]]) {
                    // A decal whose top is above z = 0 must be in the copy that group 8 uses, so a
                    // second one follows the decals. Centre -2 with half height 3 reaches 1 and
                    // needs it; centre -5 reaches -2 and does not.
                    if (sub->worldBound.m_center.z + sub->worldBound.m_boxExtent.z > 0)
                        copyAgain = true;
                }
            }
        }
        GrDevBuildDrawBatch(decal, flags, device);
        if (copyAgain)
            QueueScreenCopy(device);
        GrPerfTaskEnd();
    }
    if (nonOpaque.count) {
        GrPerfTaskBegin("GrNonOpaqueSubs");
        GrDevBuildDrawBatch(nonOpaque, flags, device);
        GrPerfTaskEnd();
    }
    // Not part of the plan, so this group is drawn whatever chains the flags leave out. A fresh
    // copy lets it see the non-opaque draws as well; without a copy target it is not drawn.
    if (s_sort[GR_SORT_DISTORTION_GROUP].Count() && screenCopy) {
        GrPerfTaskBegin("GrDistortions");
        QueueScreenCopy(device);
        GrDevChain distortions;
        distortions.group[distortions.count++] = GR_SORT_DISTORTION_GROUP;
        GrDevBuildDrawBatch(distortions, flags, device);
        GrPerfTaskEnd();
    }
    GrSetTexture(nullptr, 3);
}

// Draws the groups from 1 on as a single batch, without screen copies or separate sub-passes.
// groupCount must be at least 1, since the last group is groupCount - 1.
void GrDevSimplePass(uint32_t groupCount, CIGrDevice* device, uint32_t flags) {
    GrDevSortGroups(s_sort, groupCount);
    const GrDevChain chain = Chain({1, groupCount - 1});
    // Returns before binding anything, so slot 3 keeps its texture when there is nothing to draw.
    if (!chain.count)
        return;
    GrCloudRenderSync();
    BindStageTexture(device);
    GrDevBuildDrawBatch(chain, flags, device);
    GrSetTexture(nullptr, 3);
}

void GrDevDrawModelList(CIGrDevice* device, uint32_t count, CIGrModel* const* models, CIGrFrustum* frustum,
                        uint32_t flags, uint32_t passMask, uint32_t groupCount) {
    device->BeginSubFrame();
    GrPerfCounterAdd(COUNTER_MODEL_LISTS, 1);
    GrPerfCounterAdd(COUNTER_LISTED_MODELS, count);
    // A new stamp marks a new pass, in which submodels stamped earlier may be queued again.
    const uint32_t stamp = ++device->m_passStamp;
    ClearGroups(GR_SORT_GROUPS);
    for (uint32_t i = 0; i < count; ++i)
        GrModelQueueAll(models[i], frustum, stamp, flags, passMask, s_sort);
    GrDevColorPass(groupCount, device, flags);
    // Kept groups can be drawn again by an occluded replay that sets GR_RENDER_NO_SORT.
    if (!(flags & GR_RENDER_KEEP_GROUPS))
        ClearGroups(GR_SORT_GROUPS);
    device->EndSubFrame();
}

void GrDevDrawModelsNow(CIGrDevice* device, uint32_t count, CIGrModel* const* models, const CIGrTexture* stage,
                        uint32_t flags) {
    device->BeginSubFrame();
    const uint32_t stamp = ++device->m_passStamp;
    ClearGroups(GR_SORT_GROUPS);
    // No frustum and a full pass mask: the caller's list is not narrowed by a camera.
    for (uint32_t i = 0; i < count; ++i)
        GrModelQueueAll(models[i], nullptr, stamp, flags, ~0u, s_sort);
    // Stays set after the return, until a later call replaces or clears it.
    s_passTextures.stage = stage;
    GrDevSimplePass(GR_SORT_GROUPS, device, flags);
    if (!(flags & GR_RENDER_KEEP_GROUPS))
        ClearGroups(GR_SORT_GROUPS);
    device->EndSubFrame();
}

namespace {

// A camera with a kit camera goes through the occlusion layer; one without needs both a scene and
// a frustum, or nothing is drawn.
void RenderCamera(CIGrDevice* device, CIGrCamera* camera, uint32_t flags) {
    ASSERTMSG(camera, "cameraPtr");
    if (camera->m_kitCamera) {
        GrDevRenderOccluded(device, camera, flags);
        return;
    }
    if (!camera->m_scene || !camera->m_frustum)
        return;
    TFArray<CIGrModelBase*> models;
    GrSceneGetModels(camera->m_scene, &models);
    GrDevDrawModelList(device, models.Count(), reinterpret_cast<CIGrModel* const*>(models.Ptr()), camera->m_frustum,
                       flags, camera->m_passFlags, GR_SORT_GROUPS);
}

}  // namespace

// Clears the pass textures first, so this render makes no screen copies with the textures of an
// earlier one.
void GrDevRenderCamera(CIGrDevice* device, CIGrCamera* camera, uint32_t flags) {
    GrDevClearPassTextures();
    RenderCamera(device, camera, flags);
}

void GrDevRenderCameraWithTargets(CIGrDevice* device, CIGrCamera* camera, uint32_t flags, const CIGrTexture* extra,
                                  const CIGrTexture* stage, const CIGrTexture* screenCopySource,
                                  const CIGrTexture* screenCopyDest) {
    GrDevClearPassTextures();
    GrDevSetPassTextures(extra, stage, screenCopySource, screenCopyDest);
    RenderCamera(device, camera, flags);
}

// Draws the given models even if the camera has a kit camera or another scene; only its frustum
// and pass flags are used. The ids are checked even when a missing frustum means that nothing is
// drawn.
void GrDevRenderModels(CIGrDevice* device, CIGrCamera* camera, uint32_t flags, uint32_t count,
                       CIGrModel* const* models) {
    ASSERTMSG(camera, "cameraPtr");
    GrDevClearPassTextures();
    TFArray<CIGrModel*> list;
    for (uint32_t i = 0; i < count; ++i) {
        GrIdCheck(models[i], DDI_ID_MODEL);
        list.Add(models[i]);
    }
    if (camera->m_frustum)
        GrDevDrawModelList(device, list.Count(), list.Ptr(), camera->m_frustum, flags, camera->m_passFlags,
                           GR_SORT_GROUPS);
}

//============================================================================
// Rendering through the occlusion layer
//============================================================================

void GrDevRenderOccluded(CIGrDevice* device, CIGrCamera* camera, uint32_t flags) {
    ASSERTMSG(camera, "cameraPtr");
    s_occ.pendingCompute.SetCount(0);
    uint32_t occlusion = 1;
    device->GetModeMetric(device->m_mode, GR_METRIC_OCCLUSION, &occlusion);
    s_occ.queryFlags = device->m_debugMode == 2 ? 6 : 0;
    uint32_t width = 0, height = 0;
    GrGetRenderSize(&width, &height);
    // The two values differ in bit 0x2, the bit Resolve tests as KIT_CAMERA_QUERIES. A metric of 0
    // or GR_RENDER_CULL_FIRST thus picks the value without it.
    GrCameraSetKitParameters(camera, width, height, (occlusion == 0 || (flags & GR_RENDER_CULL_FIRST)) ? 0x81 : 0x83);
    s_occ.frustum = camera->m_frustum;
    s_occ.passMask = camera->m_passFlags;
    // Visibility lines are the kit's visualisation, which only occlusion
    // value 2 turns on; the default (1) culls without drawing them.
    if (occlusion != 2)
        flags &= ~(GR_RENDER_DEBUG_LINES | GR_RENDER_DRAW_LINES);
    // The callbacks read their flags from here, so the line flags have to be removed before this
    // copy. GR_RENDER_KIT is added for them only; the local flags stay without it.
    s_occ.flags = flags | GR_RENDER_KIT;
    if (camera->m_frustum)
        GrCameraGetDepthRange(camera, s_occ.depthRange);
    device->BeginSubFrame();
    // GR_RENDER_NO_SORT reuses what an earlier render left in the groups, so they must not be
    // emptied then.
    if (!(flags & GR_RENDER_NO_SORT))
        ClearGroups(GR_SORT_GROUPS);
    if (flags & (GR_RENDER_KEPT_OCCLUDERS | GR_RENDER_KEPT_VISIBLE)) {
        const uint32_t stamp = ++device->m_passStamp;
        if (!(flags & GR_RENDER_NO_SORT) && s_occ.frustum) {
            // The replay skips culling and queries. If both flags are set, the visible list wins.
            const TFArray<GrSubmodel*>& kept = (flags & GR_RENDER_KEPT_VISIBLE) ? s_occ.visible : s_occ.occluders;
            for (GrSubmodel* sub : kept) {
                // A submodel can be in the list twice when the stamp moved between the phases, so
                // the stamp is checked again here.
                if (sub->passStamp != stamp)
                    Queue(sub, stamp);
            }
        }
        GrDevColorPass(GR_SORT_GROUPS, device, s_occ.flags);
        if (!(flags & GR_RENDER_KEEP_GROUPS))
            ClearGroups(GR_SORT_GROUPS);
    } else {
        if ((flags & GR_RENDER_CULL_FIRST) && !(camera->m_passFlags & 0x2) && camera->m_scene)
            GrSceneRunCompute(camera->m_scene, s_occ.flags, s_occ.frustum, 0);
        // From here until the matching end, changes to occlusion objects wait, so the objects
        // Resolve has collected keep their state while it works on them.
        GrDevUmbraBeginResolve();
        // The lists are emptied only by a render that fills them again; other renders leave them
        // for a later replay.
        if (flags & GR_RENDER_KEEP_VISIBLE)
            s_occ.visible.SetCount(0);
        if (flags & GR_RENDER_OCCLUDER_TEST)
            s_occ.occluders.SetCount(0);
        if (flags & GR_RENDER_DEBUG_LINES) {
            s_occ.lines.SetCount(0);
            s_occ.haveMatrices = false;
        }
        Resolve(device, camera);
        // Kit changes requested meanwhile apply here, in request order.
        GrDevUmbraEndResolve();
    }
    // Lines come after the colour phase and need the matrices saved by GR_OCC_VIEW_CHANGED, which
    // are missing when the camera had no frustum. One box gives 24 entries and so 12 lines.
    if ((flags & GR_RENDER_DRAW_LINES) && (occlusion == 1 || occlusion == 2) && s_occ.lines.Count() &&
        s_occ.haveMatrices) {
        if (IGrDdi* ddi = Dx9GetDdi()) {
            ddi->SetDebugMatrix(s_occ.view, s_occ.projection);
            ddi->DrawLines(s_occ.lines.Count() / 2, s_occ.lines.Ptr());
        }
    }
    RunPendingCompute();
    if (device->InSubFrame())
        device->EndSubFrame();
    if (!(flags & GR_RENDER_KEEP_GROUPS))
        ASSERTMSG(GrDevSortGroupsEmpty(), "s_sort[sortGroup].Count() == 0");
}

void GrDevOnOcclusionCommand(CIGrDevice* device, uint32_t code, GrOcclusionCommandArgs* args) {
    const uint32_t flags = s_occ.flags;
    switch (code) {
    case GR_OCC_END_TASK:
        // GR_OCC_END_OCCLUSION may have closed the task already; the flag keeps begin and end
        // paired.
        if (device->m_occlusionTaskOpen) {
            device->m_occlusionTaskOpen = 0;
            GrPerfTaskEnd();
        }
        break;
    case GR_OCC_VIEW_CHANGED:
        if (args->view && args->projection) {
            if (IGrDdi* ddi = Dx9GetDdi())
                ddi->SetDebugMatrix(args->view, args->projection);
            if (flags & GR_RENDER_DEBUG_LINES) {
                // Copied, because the sender's matrices are gone by the time the lines are drawn.
                std::memcpy(s_occ.view, args->view, sizeof(s_occ.view));
                std::memcpy(s_occ.projection, args->projection, sizeof(s_occ.projection));
                s_occ.haveMatrices = true;
            }
        }
        break;
    case GR_OCC_VISIBLE:
    case GR_OCC_VISIBLE_NOW:
        if (args->object)
            OnVisible(device, args->object, args->testOnly, code == GR_OCC_VISIBLE_NOW);
        break;
    case GR_OCC_LOG:
        if (args->text)
            LogPrintf(0, "%s", args->text);
        break;
    case GR_OCC_DEBUG_LINE:
        if (flags & GR_RENDER_DEBUG_LINES) {
            // Packed as alpha, red, green, blue from the top byte down: opaque red without blue is
            // 0xFFFF0000.
            const uint32_t color = Color255(args->lineColor[3]) << 24 | Color255(args->lineColor[0]) << 16 |
                                   Color255(args->lineColor[1]) << 8 | Color255(args->lineColor[2]);
            for (const float* p : args->line)
                s_occ.lines.Add({{p[0], p[1], p[2]}, color});
        }
        break;
    case GR_OCC_QUERY_BEGIN:
        // The first query opens one task that covers all queries of the phase.
        if (!device->m_occlusionTaskOpen) {
            device->m_occlusionTaskOpen = 1;
            GrPerfTaskBegin("GrOcclusion");
        }
        if (IGrDdi* ddi = Dx9GetDdi())
            ddi->BeginQuery(args->query);
        break;
    case GR_OCC_QUERY_END:
        if (IGrDdi* ddi = Dx9GetDdi())
            ddi->EndQuery(args->query);
        break;
    case GR_OCC_QUERY_RESULT: {
        IGrDdi* ddi = Dx9GetDdi();
        if (!ddi)
            break;
        uint32_t pixels = 0;
        // Polls without waiting first, so compute work is started only if the answer is really
        // late.
        uint32_t answered = ddi->GetQueryResult(args->query, 0, &pixels);
        // Waits are filled with the compute work that is left.
        while (!answered && args->wait && s_occ.pendingCompute.Count()) {
            CIGrCompute* compute = s_occ.pendingCompute[s_occ.pendingCompute.Count() - 1];
            s_occ.pendingCompute.SetCount(s_occ.pendingCompute.Count() - 1);
            GrComputeRun(compute, flags);
            answered = ddi->GetQueryResult(args->query, 0, &pixels);
        }
        // Reached when no compute work is left or the caller does not wait; only this call may
        // block, as args->wait says.
        if (!answered)
            answered = ddi->GetQueryResult(args->query, args->wait, &pixels);
        args->queryAnswered = answered;
        args->pixels = pixels;
        break;
    }
    case GR_OCC_QUERY_DRAW:
        if (IGrDdi* ddi = Dx9GetDdi())
            ddi->DrawTriangles(args->vertexCount, args->vertices, args->triangleCount, args->indices);
        break;
    case GR_OCC_DRAW:
    case GR_OCC_DRAW_END: {
        device->BeginSubFrame();
        // The occluder-test plane replaces the device's own clip plane, so that one is saved here
        // and put back after the pass.
        uint32_t savedCount = device->m_clipPlaneCount;
        float saved[4];
        std::memcpy(saved, device->m_clipPlane, sizeof(saved));
        if (flags & GR_RENDER_OCCLUDER_TEST)
            GrSetClipPlanes(1, CLIP_PLANE_OCCLUDER_TEST);
        // 0x8 is one of the GR_PASS_KEY_FLAGS bits, so it takes part in the choice of shader key
        // for this phase.
        GrDevColorPass(GR_SORT_GROUPS, device, flags | ((s_occ.queryFlags & 0x2) ? 0x8 : 0));
        if (flags & GR_RENDER_OCCLUDER_TEST)
            GrSetClipPlanes(savedCount, saved);
        if (device->InSubFrame())
            device->EndSubFrame();
        // GR_OCC_END_OCCLUSION asserts that the groups are empty, so nothing may stay queued.
        ClearGroups(GR_SORT_GROUPS);
        if (code == GR_OCC_DRAW_END)
            GrPerfTaskEnd();
        break;
    }
    case GR_OCC_DEPTH_PASS:
        GrPerfTaskBegin("GrDepthPass");
        // With a fresh stamp every submodel can be queued once in this render's first phase.
        ++device->m_passStamp;
        break;
    case GR_OCC_END_OCCLUSION:
        if (device->m_occlusionTaskOpen) {
            device->m_occlusionTaskOpen = 0;
            GrPerfTaskEnd();
        }
        ASSERTMSG(GrDevSortGroupsEmpty(), "s_sort[sortGroup].Count() == 0");
        // Once depth is cleared everything has to be drawn again, so the stamp moves on. An
        // occluder test moves it too, which lets OnVisible recognise the depth phase as stamp - 1.
        // In the remaining case it stays, and submodels already drawn are skipped.
        if (s_occ.queryFlags & 0x2) {
            GrClear(GR_CLEAR_DEPTH | GR_CLEAR_STENCIL, 0);
            ++device->m_passStamp;
        } else if (flags & GR_RENDER_OCCLUDER_TEST) {
            ++device->m_passStamp;
        }
        GrPerfTaskBegin("GrCompute");
        RunPendingCompute();
        GrPerfTaskEnd();
        // Left open on purpose; GR_OCC_COLOR_PASS closes it after the colour phase is drawn.
        GrPerfTaskBegin("GrColorPass");
        break;
    case GR_OCC_COLOR_PASS:
        ColorPassFrame(device, flags);
        GrPerfTaskEnd();
        break;
    default:
        break;
    }
}

// Counts what the last render with GR_RENDER_KEEP_VISIBLE stored; renders without that flag do not
// change it.
uint32_t GrDevGetVisibleListCount() {
    return s_occ.visible.Count();
}

uint32_t GrDevGetOccluderListCount() {
    return s_occ.occluders.Count();
}

uint32_t GrDevGetDebugLineCount() {
    return s_occ.lines.Count() / 2;
}
