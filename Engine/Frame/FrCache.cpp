// The draw cache: the frames to draw in painter's order, and the draw
// commands that batch their content layer by layer.

#include "Engine/Frame/FrCache.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrInputPart.h"
#include "Engine/Frame/FrInternal.h"

#include <algorithm>

namespace Frame {

namespace {

constexpr uint32_t BUCKET_GROWTH_STEP = 64;
constexpr uint32_t POPUP_GROWTH_STEP = 64;

// Two levels of cached result: frames holds the order, commands and models the batches made from
// it. An empty frames list forces both to be rebuilt, an empty commands list just the batches.
// Commands index into frames and models, so they must be dropped whenever either changes. Buckets
// and popups are scratch, emptied again by the code that fills them.
struct CCache {
    uint32_t cacheCount = 0;
    TFArray<CFrame*> frames;  // empty: to be rebuilt
    TFArray<FrameDrawCommand> commands;
    TFArray<CIGrModel*> models;
    TFArray<TFArray<CIGrModel*>> buckets;
    TFArray<CFrame*> popups;
    uint32_t generation = 0;  // changes whenever the lists are dropped
};

CCache& Cache() {
    static CCache s_cache;
    return s_cache;
}

// Adds the frame and its subtree to the list, depth first, and returns the highest order given
// out. With a parent at 0, children A and B of equal depth both get 1, A's child gets 2, and a
// following sibling C of another depth gets 3.
int32_t Visit(CFrame* frame, int32_t order) {
    CCache& cache = Cache();
    // A gated frame is left out while input is off, but its children are still visited and
    // numbered from its order.
    if (FrInputEnabled() || !(frame->state & FRAME_STATE_INPUT_GATED)) {
        frame->drawOrder = order;
        cache.frames.Add(frame);
    }
    int32_t subtreeMax = order;
    bool first = true;
    int32_t previousDepth = 0;
    int32_t previousOrder = order + 1;
    for (CFrame* child = frame->depthList.Head(); child; child = frame->depthList.Next(child)) {
        // Popups and tips are visited by BuildFrames as trees of their own, above the root's tree.
        if (child->styles & FRAME_STYLE_POPUP_OR_TIP)
            continue;
        // A sibling of the same depth shares the previous sibling's order.
        const int32_t childOrder = first ? order + 1 : child->depth == previousDepth ? previousOrder : subtreeMax + 1;
        // The maximum is kept because a sibling that shares an order may have a shallower subtree:
        // after A returns 3 and B returns 1, the next depth must still start at 4.
        subtreeMax = std::max(subtreeMax, Visit(child, childOrder));
        previousDepth = child->depth;
        previousOrder = childOrder;
        first = false;
    }
    return subtreeMax;
}

// Without a root all lists stay empty, so the next caller tries again.
void BuildFrames() {
    CCache& cache = Cache();
    cache.frames.SetCount(0);
    cache.commands.SetCount(0);
    cache.models.SetCount(0);
    CFrame* root = FrRootOrNull();
    if (!root)
        return;
    cache.popups.SetGrowStep(POPUP_GROWTH_STEP);
    cache.popups.SetCount(0);
    FrPopupCollect(&cache.popups);
    int32_t max = Visit(root, 0);
    // Each visible popup starts one above everything numbered so far, so later popups draw over
    // earlier ones and the tip over them all.
    for (CFrame* popup : cache.popups) {
        if (FrIsVisible(popup))
            max = std::max(max, Visit(popup, max + 1));
    }
    if (CFrame* tip = FrTipFrame())
        max = std::max(max, Visit(tip, max + 1));
    cache.popups.SetCount(0);
    // The visit is depth first, so A(1), A's child(2), B(1) has to become A, B, child for A and B
    // to share a batch. A stable sort keeps frames of equal order in the order they were visited.
    std::stable_sort(cache.frames.begin(), cache.frames.end(),
                     [](const CFrame* a, const CFrame* b) { return a->drawOrder < b->drawOrder; });
}

// Turns each filled bucket into one models command, lowest bucket first, so layer 0 of all
// collected frames is drawn before layer 1 of any. Two frames with two one-item layers give the
// ranges 0..1 and 2..3 of the model array.
void FlushBuckets() {
    CCache& cache = Cache();
    for (TFArray<CIGrModel*>& bucket : cache.buckets) {
        if (!bucket.Count())
            continue;
        const uint32_t first = cache.models.AddArray(bucket.Ptr(), bucket.Count());
        cache.commands.Add({DRAW_CMD_MODELS, first, bucket.Count()});
        bucket.SetCount(0);
    }
}

// Adds buckets until index exists. Use the reference before asking for a higher bucket, since
// growing the outer array may move its elements.
TFArray<CIGrModel*>& Bucket(uint32_t index) {
    CCache& cache = Cache();
    while (cache.buckets.Count() <= index) {
        const uint32_t at = cache.buckets.Add(TFArray<CIGrModel*>());
        cache.buckets[at].SetGrowStep(BUCKET_GROWTH_STEP);
    }
    return cache.buckets[index];
}

bool SameRect(const RectF& a, const RectF& b) {
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}

// Walks the sorted frames and collects models into buckets for as long as order and clip stay the
// same. Requires an up-to-date frame list, as viewport and callback commands store positions in
// it.
void BuildCommands() {
    CCache& cache = Cache();
    cache.commands.SetCount(0);
    cache.models.SetCount(0);
    int32_t previousOrder = 0;
    RectF previousClip = {0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t position = 0; position < cache.frames.Count(); ++position) {
        CFrame* frame = cache.frames[position];
        ASSERTMSG(frame, "frame");
        // Hidden frames stay in the list but add nothing, and leave the previous order and clip
        // alone, so they do not split a batch.
        if (frame->state & FRAME_STATE_HIDE_MASK)
            continue;
        const RectF clip = FrClipRounded(frame);
        const bool clipChanged = !SameRect(clip, previousClip);
        const bool custom = (frame->state & FRAME_STATE_OWN_BATCH) != 0;
        // What is in the buckets belongs to the previous order and clip and must go out before
        // either changes. The viewport command goes ahead of the callback, because Execute hands
        // the callback the viewport current at that point.
        if (frame->drawOrder != previousOrder || clipChanged || custom) {
            FlushBuckets();
            if (clipChanged)
                cache.commands.Add({DRAW_CMD_VIEWPORT, position, 1});
            if (custom)
                cache.commands.Add({DRAW_CMD_CALLBACK, position, 1});
        }
        // Buckets count the frame's filled layers, not layer numbers: content in layers 0 and 5
        // goes to buckets 0 and 1. The dim overlay enters bucket 0 first and so lies under the
        // frame's own content.
        uint32_t bucket = 0;
        if (CIGrModel* overlay = FrDimOverlayModel(frame))
            Bucket(0).Add(overlay);
        // An item of alpha 0 has opacity 0 and changes no pixel, unless its
        // frame sets the opacities itself.
        const bool ownOpacity = (frame->state & FRAME_STATE_OWN_OPACITY) != 0;
        for (const ContentLayer& layer : frame->layers) {
            if (!layer.Count())
                continue;
            TFArray<CIGrModel*>& models = Bucket(bucket++);
            for (const ContentItem& item : layer) {
                if (item.alpha || ownOpacity)
                    models.Add(item.model);
            }
        }
        previousOrder = frame->drawOrder;
        previousClip = clip;
    }
    FlushBuckets();
}

// The viewport of a frame's clip rect, in 0..1 units; false for an empty one.
void SetViewport(CFrame* frame, RectF* current) {
    // On a 1024 by 768 root, a clip of (256,192,768,576) becomes (0.25,0.25,0.75,0.75).
    const RectF clip = FrClipRounded(frame);
    const Vec2 root = FrRootSize();
    RectF viewport = {std::max(0.0f, clip.x0 / root.x), std::max(0.0f, clip.y0 / root.y),
                      std::min(1.0f, clip.x1 / root.x), std::min(1.0f, clip.y1 / root.y)};
    // The clamping can turn a rect inside out: x from 1.2 to 1.4 ends as 1.2 to 1. Such a rect is
    // logged and the viewport in force stays.
    if (viewport.x0 <= viewport.x1 && viewport.y0 <= viewport.y1) {
        FrGraphics()->GrSetViewport(viewport);
        *current = viewport;
    } else {
        LogPrintf(LOG_PERF, "FrCache: ignored invalid viewport rect (%0.0f,%0.0f,%0.0f,%0.0f)", clip.x0, clip.y0,
                  clip.x1, clip.y1);
    }
}

// Replays the commands in order, keeping the last viewport set so that callbacks can be told it.
void Execute(CIGrTexture* target) {
    CCache& cache = Cache();
    Gr::IFrameGraphics* gr = FrGraphics();
    RectF viewport = {0.0f, 0.0f, 0.0f, 0.0f};
    const uint32_t generation = cache.generation;
    for (uint32_t i = 0; i < cache.commands.Count(); ++i) {
        // Copied, because a callback may empty the command array while this command is being
        // handled.
        const FrameDrawCommand command = cache.commands[i];
        switch (command.type) {
            case DRAW_CMD_CALLBACK: {
                float rect[4] = {viewport.x0, viewport.y0, viewport.x1, viewport.y1};
                FrSend(cache.frames[command.index], FRAME_MSG_VIEWPORT, rect, 0);
                break;
            }
            case DRAW_CMD_MODELS:
                ASSERTMSG(command.count, "count");
                ASSERTMSG(command.index + command.count <= cache.models.Count(), "models");
                gr->GrDrawModels(command.count, cache.models.Ptr() + command.index, target, 0);
                break;
            case DRAW_CMD_VIEWPORT:
                SetViewport(cache.frames[command.index], &viewport);
                break;
            default:
                DEFAULT_FATAL(ptr->type);
                break;
        }
        // A frame's answer to FRAME_MSG_VIEWPORT may change the tree or the
        // content; what is left of this pass no longer holds.
        if (cache.generation != generation)
            break;
    }
    // Reached after an early end too, so later drawing starts with the whole surface.
    gr->GrSetViewport({0.0f, 0.0f, 1.0f, 1.0f});
}

}  // namespace

// The order stays 0 until the next build numbers the frame.
void FrCacheEnter(CFrame* frame) {
    ++Cache().cacheCount;
    frame->drawOrder = 0;
    FrCacheDropFrames();
}

// The list holds plain frame pointers, so it must be dropped before the frame goes. The last frame
// to leave also frees the list's memory.
void FrCacheLeave(CFrame*) {
    CCache& cache = Cache();
    FrCacheDropFrames();
    ASSERTMSG(cache.cacheCount, "s_cacheCount");
    if (!--cache.cacheCount) {
        cache.frames.Free();
        cache.commands.SetCount(0);
        cache.models.SetCount(0);
    }
}

// For changes to which frames are drawn or in what order. The new generation makes a running
// Execute stop before it uses an index into the emptied lists.
void FrCacheDropFrames() {
    CCache& cache = Cache();
    cache.frames.SetCount(0);
    cache.commands.SetCount(0);
    ++cache.generation;
    FrMouseSetDirty();
}

// For changes to content alone: the frame order is kept and the next draw rebuilds just the
// batches.
void FrCacheDropCommands() {
    CCache& cache = Cache();
    cache.commands.SetCount(0);
    ++cache.generation;
}

void FrCacheStateChanged(CFrame* frame, uint32_t newState, uint32_t changed) {
    (void)frame;
    // XOR undoes the change: new 0110 with changed 0010 gives old 0100.
    const uint32_t old = newState ^ changed;
    // The hide bits are compared as a group, so setting a second one on a hidden frame drops
    // nothing.
    if (((old & FRAME_STATE_HIDE_MASK) != 0) != ((newState & FRAME_STATE_HIDE_MASK) != 0))
        FrCacheDropFrames();
    else if ((changed & FRAME_STATE_INPUT_GATED) && !FrInputEnabled())
        FrCacheDropFrames();
    else if (changed & (FRAME_STATE_OWN_BATCH | FRAME_STATE_OWN_OPACITY))
        FrCacheDropCommands();
}

// Rebuilds as little as was dropped, then draws. If no frame yields a command, the empty list is
// built again at each draw.
void FrCacheDraw(CIGrTexture* target) {
    CCache& cache = Cache();
    if (!cache.frames.Count()) {
        BuildFrames();
        BuildCommands();
    } else if (!cache.commands.Count()) {
        BuildCommands();
    }
    Execute(target);
}

// May rebuild the frame list, which empties the commands; the next draw then builds them from that
// list.
int32_t FrCacheDrawOrder(CFrame* frame) {
    if (!Cache().frames.Count())
        BuildFrames();
    return frame->drawOrder;
}

// The returned array holds until the lists are next dropped or rebuilt.
CFrame* const* FrCacheFrameList(uint32_t* count) {
    ASSERTMSG(count, "count");
    CCache& cache = Cache();
    if (!cache.frames.Count())
        BuildFrames();
    *count = cache.frames.Count();
    return cache.frames.Ptr();
}

void FrCacheRelease() {
    CCache& cache = Cache();
    cache.frames.Free();
    cache.commands.Free();
    cache.models.Free();
    cache.buckets.Free();
    cache.popups.Free();
}

}  // namespace Frame

using namespace Frame;

// Builds nothing, so after a change the count is 0 until a draw. A null pointer asks for the count
// alone.
uint32_t FrameCacheGetCommands(const FrameDrawCommand** commands) {
    CCache& cache = Cache();
    if (commands)
        *commands = cache.commands.Ptr();
    return cache.commands.Count();
}

// The return value is the full count even when fewer ids fit: 5 frames with a capacity of 2 store
// 2 ids and return 5.
uint32_t FrameCacheGetFrames(FrameId* ids, uint32_t capacity) {
    uint32_t count = 0;
    CFrame* const* frames = FrCacheFrameList(&count);
    for (uint32_t i = 0; i < count && i < capacity; ++i)
        ids[i] = frames[i]->id;
    return count;
}

int32_t FrameCacheGetDrawOrder(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return frameId ? FrCacheDrawOrder(FrFromId(frameId)) : 0;
}
