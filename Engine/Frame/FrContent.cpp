// Frame content layers, rebuilds, binding, opacity, fades and the modal dim
// overlay.

#include "Engine/Frame/FrContent.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"

#include <cmath>
#include <limits>

namespace Frame {

// The darkening behind a modal frame. It owns m_model; phase counts the seconds since it was
// attached. Once it is fully dark it leaves the list but keeps its model.
struct CDimOverlay {
    float phase = 0.0f;
    CIGrModel* m_model = nullptr;
    TLink<CDimOverlay> link;  // s_dimOverlayList while the overlay darkens
};

namespace {

constexpr uint32_t LAYERS_GROWTH_STEP = 12;
constexpr uint32_t LAYER_GROWTH_STEP = 21;
// Below one step of an 8-bit alpha, a frame counts as transparent.
constexpr float TRANSPARENT_BELOW = 1.0f / 255.0f;
constexpr float DIM_SECONDS = 0.25f;
constexpr float DIM_OPACITY = 0.2f;
// Marks a value nobody has set; FrameAddContent looks for it with isinf.
constexpr float UNSET = std::numeric_limits<float>::infinity();
// The highest layer, so the outline is drawn after the frame's other content.
constexpr uint32_t OUTLINE_LAYER = FRAME_CONTENT_LAYERS - 1;
constexpr uint32_t OUTLINE_ALPHA_MOUSE_OVER = 255;
constexpr uint32_t OUTLINE_ALPHA = 47;
// While held over an outlined frame, its placement is logged.
constexpr uint32_t OUTLINE_REPORT_KEY = 2;

// Frames waiting for FrContentUpdate. The list runs through a link inside the frame, so a frame
// has one place in it and must be unlinked before it dies.
TList<CFrame>& RebuildQueue() {
    static TList<CFrame> s_queue(ListLinkOffset(&CFrame::rebuildLink));
    return s_queue;
}

TList<CFrame>& FadeList() {
    static TList<CFrame> s_list(ListLinkOffset(&CFrame::fadeLink));
    return s_list;
}

// Frames whose fade has ended with FRAME_FADE_DESTROY; the next FrContentAdvance destroys them.
TList<CFrame>& FadeDestroyList() {
    static TList<CFrame> s_list(ListLinkOffset(&CFrame::fadeDestroyLink));
    return s_list;
}

TList<CDimOverlay>& DimOverlays() {
    static TList<CDimOverlay> s_list(ListLinkOffset(&CDimOverlay::link));
    return s_list;
}

// Shared by all dim overlays: made for the first one and released with the last, as counted by
// s_overlayCount.
CIGrMaterial* s_material;
uint32_t s_overlayCount;
float s_near = 1.0f;
float s_far = 2.0f;
bool s_debugOutline;
bool s_debugText;

// Scales an item's own alpha by the opacity: 0.5 with alpha 200 gives 100.
uint32_t OpacityByte(float opacity, uint32_t alpha) {
    return MathRoundToUnsigned(MathClamp(opacity, 0.0f, 1.0f) * static_cast<float>(alpha));
}

// Darkens quickly at first and then levels off: phase 0 gives 0, 0.125 gives 38, and 0.25 or later
// gives 51. The factor 4 is 1 / DIM_SECONDS and has to change with it.
uint32_t DimByte(float phase) {
    const float x = std::fmax(0.0f, (DIM_SECONDS - phase) * 4.0f);
    return MathRoundToUnsigned((DIM_OPACITY - DIM_OPACITY * x * x) * 255.0f);
}

// Multiplies the opacities up the parent chain: 0.5 inside a parent of 0.5 gives 0.25. A popup or
// tip counts its own opacity but not that of its parents.
float EffectiveOpacity(const CFrame* frame) {
    float opacity = 1.0f;
    for (const CFrame* f = frame; f; f = f->parent) {
        opacity *= f->opacity;
        if (f->styles & FRAME_STYLE_POPUP_OR_TIP)
            break;
    }
    return MathClamp(opacity, 0.0f, 1.0f);
}

void SetItemOpacities(CFrame* frame, float opacity) {
    Gr::IFrameGraphics* gr = FrGraphics();
    for (ContentLayer& layer : frame->layers) {
        for (ContentItem& item : layer)
            gr->GrModelSetOpacity(item.model, OpacityByte(opacity, item.alpha));
    }
}

// Hands an effective opacity down the subtree; the caller passes the finished product, not the
// frame's own value. State changes and messages may run code that destroys frames, so the frame is
// looked up again by id after each.
void ApplyOpacity(CFrame* frame, float opacity) {
    const FrameId id = frame->id;
    const bool transparent = opacity < TRANSPARENT_BELOW;
    if (transparent != ((frame->state & FRAME_STATE_TRANSPARENT) != 0)) {
        if (transparent)
            FrSetState(frame, FRAME_STATE_TRANSPARENT, 0, 0);
        else
            FrSetState(frame, 0, FRAME_STATE_TRANSPARENT, 0);
        frame = FrFind(id);
        if (!frame)
            return;
    }
    // Such a frame is told the value and sets its models itself; its children are still handled
    // here.
    if (frame->state & FRAME_STATE_OWN_OPACITY) {
        float value = opacity;
        FrSend(frame, FRAME_MSG_OPACITY, &value, 0);
        frame = FrFind(id);
        if (!frame)
            return;
    } else {
        SetItemOpacities(frame, opacity);
    }
    // The ids are copied first, because handling one child may change the child list.
    TFArray<FrameId> children;
    FrChildIds(frame, &children);
    for (FrameId childId : children) {
        CFrame* child = FrFind(childId);
        // Skips a child that has gone or has moved to another parent since the ids were taken, and
        // popups, which do not inherit opacity.
        if (!child || child->parent != FrFind(id) || (child->styles & FRAME_STYLE_POPUP_OR_TIP))
            continue;
        ApplyOpacity(child, opacity * child->opacity);
    }
}

// Elapsed time of a fade that continues from the current opacity.
void RecomputeElapsed(CFrame* frame) {
    // Solves the fade's interpolation for time: from 0 to 1 over 2 seconds at opacity 0.25 gives
    // 0.5 seconds. An opacity before the source gives a negative time: from 0.5 to 0 over 2
    // seconds at opacity 1 gives -2, so the fade runs 4 seconds at the same rate.
    const float s = frame->fadeSource;
    const float t = frame->fadeTarget;
    const float d = frame->fadeDuration;
    // Nothing is left to fade, so it counts as finished; this also keeps the division below from
    // dividing by zero.
    if (t == s || t == frame->opacity)
        frame->fadeElapsed = d;
    else
        frame->fadeElapsed = d * (frame->opacity - s) / (t - s);
}

// Appends models to a layer. The kind decides how FrContentClear later gives them up, so it must
// match where they came from.
void AddModels(CFrame* frame, uint32_t layer, CIGrModel* const* models, uint32_t count, uint32_t kind,
               uint32_t alpha) {
    ASSERTMSG(count, "modelCount");
    ASSERTMSG(models, "models");
    ASSERTMSG(layer < FRAME_CONTENT_LAYERS, "layer < FRAME_CONTENT_LAYERS");
    if (!count || !models || layer >= FRAME_CONTENT_LAYERS)
        return;
    // Adding to layer 5 first creates empty layers up to 5; the draw cache skips those.
    if (frame->layers.Count() <= layer) {
        frame->layers.SetGrowStep(LAYERS_GROWTH_STEP);
        frame->layers.SetCount(layer + 1);
    }
    ContentLayer& items = frame->layers[layer];
    items.SetGrowStep(LAYER_GROWTH_STEP);
    const bool ownOpacity = (frame->state & FRAME_STATE_OWN_OPACITY) != 0;
    // Content built in the middle of a fade starts at the opacity the frame has now, not at full
    // strength.
    const float opacity = ownOpacity ? 1.0f : EffectiveOpacity(frame);
    for (uint32_t i = 0; i < count; ++i) {
        // The unscaled alpha is stored, so later opacity changes start from it and do not add up.
        items.Add({models[i], kind, static_cast<uint8_t>(alpha)});
        if (!ownOpacity)
            FrGraphics()->GrModelSetOpacity(models[i], OpacityByte(opacity, alpha));
    }
    FrCacheDropCommands();
}

// Sets up the frame's transform and then has each model take the current frustum, so the setup
// must come first and the models must already be in the layers.
void Bind(CFrame* frame) {
    FrContentTransformSetup(frame, s_near, s_far);
    Gr::IFrameGraphics* gr = FrGraphics();
    for (uint32_t layer = frame->layers.Count(); layer-- > 0;) {
        for (ContentItem& item : frame->layers[layer])
            gr->GrModelSetCurrentFrustum(item.model);
    }
}

// Makes a quad over the whole root, whatever the size of the modal frame, and gives it the
// darkness its phase has reached, so a rebuild does not restart the darkening.
void RebuildOverlay(CDimOverlay* overlay) {
    Gr::IFrameGraphics* gr = FrGraphics();
    if (overlay->m_model) {
        gr->HandleRelease(overlay->m_model);
        overlay->m_model = nullptr;
        // The draw commands may still name the released model.
        FrCacheDropCommands();
    }
    const Vec2 root = FrRootSize();
    overlay->m_model = FrModelTexturedQuad({0.0f, 0.0f, root.x, root.y}, {0.0f, 0.0f}, {1.0f, 1.0f}, s_material);
    ASSERTMSG(overlay->m_model, "m_model");
    // Leaves the root's transform current; Rebuild calls Bind afterwards, which sets up the
    // frame's own.
    FrContentTransformSetup(FrRoot(), s_near, s_far);
    gr->GrModelSetCurrentFrustum(overlay->m_model);
    gr->GrModelSetOpacity(overlay->m_model, DimByte(overlay->phase));
}

// Green for a frame placed on its own, red when its parent lays it out, blue
// when its parent sizes it, magenta for both.
uint32_t OutlineRgb(uint32_t styles) {
    switch (styles & (FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE)) {
        case FRAME_STYLE_PARENT_LAYOUT:
            return 0xFF0000;
        case FRAME_STYLE_PARENT_SIZE:
            return 0x0000FF;
        case FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE:
            return 0xFF00FF;
        default:
            return 0x00FF00;
    }
}

bool HasFraction(float value) {
    return value != std::floor(value);
}

void ReportPlacement(const CFrame* frame, float w, float h) {
    const float x = frame->rect.x0;
    const float y = frame->rect.y0;
    TFArray<FrameId> subtree;
    FrSubtreeIds(frame, &subtree);
    // The subtree list includes the frame itself.
    const uint32_t descendants = subtree.Count() - 1;
    // One fractional value is enough to print all four with decimals.
    if (HasFraction(x) || HasFraction(y) || HasFraction(w) || HasFraction(h))
        LogPrintf(LOG_DEBUG, "ScreenPos:(%01.2f, %01.2f)   Size:(%01.2f, %01.2f)   DescendantCount:(%u)", x, y, w, h,
                  descendants);
    else
        LogPrintf(LOG_DEBUG, "ScreenPos:(%01.0f, %01.0f)   Size:(%01.0f, %01.0f)   DescendantCount:(%u)", x, y, w, h,
                  descendants);
}

// Runs before the frame adds its own content. The outline's alpha goes both into the colour and
// into the item, so it fades with the frame: 47 with red gives 0x2FFF0000.
void AddDebugOutline(CFrame* frame, float w, float h) {
    const bool over = (frame->state & FRAME_STATE_MOUSE_OVER) != 0;
    const uint32_t alpha = over ? OUTLINE_ALPHA_MOUSE_OVER : OUTLINE_ALPHA;
    CIGrModel* model = FrModelDebugOutline({0.0f, 0.0f, w, h}, alpha << 24 | OutlineRgb(frame->styles));
    AddModels(frame, OUTLINE_LAYER, &model, 1, CONTENT_KIND_OWNED, alpha);
    if (over && FrameIsKeyDown(OUTLINE_REPORT_KEY))
        ReportPlacement(frame, w, h);
}

// Replaces a frame's content: clears the old, adds outline and overlay, asks the frame for its
// pieces and its content through two messages, and finally binds the result.
void Rebuild(CFrame* frame) {
    const float w = frame->rect.x1 - frame->rect.x0;
    const float h = frame->rect.y1 - frame->rect.y0;
    // A hidden or empty frame loses its content and gets no messages. The negated comparison also
    // catches a size that is not a number.
    if (!FrIsVisible(frame) || !(0.0f < w && 0.0f < h)) {
        FrContentClear(frame);
        return;
    }
    // Kept because either message may destroy the frame; the id then no longer finds it and the
    // pointer must not be used.
    const FrameId id = frame->id;
    FrContentClear(frame);
    if (s_debugOutline)
        AddDebugOutline(frame, w, h);
    if (frame->dim)
        RebuildOverlay(frame->dim);
    FrameContentPieceRec piece = {0, 0, 0.0f, 0.0f, w, h, 0};
    FrSend(frame, FRAME_MSG_CONTENT_PIECE, &piece, 0);
    if (!FrFind(id))
        return;
    int32_t clickElement = 0;
    int32_t trackElement = 0;
    FrameDialogGetElements(id, &clickElement, &trackElement);
    FrameBuildContentRec build = {w, h, {0.0f, 0.0f, w, h}, static_cast<uint32_t>(clickElement),
                                  static_cast<uint32_t>(trackElement)};
    FrSend(frame, FRAME_MSG_BUILD_CONTENT, &build, 0);
    if (!FrFind(id))
        return;
    // Comes last so that it covers everything the messages have added.
    Bind(frame);
    // A frame that queues itself while it is being rebuilt would keep the loop in FrContentUpdate
    // from ending.
    ASSERTMSG(!frame->rebuildLink.IsLinked(), "Frame: Cyclical model invalidation detected.");
}

// Queues children before their parent, and FrContentUpdate takes them in that order.
void QueueSubtree(CFrame* frame) {
    for (CFrame* child = frame->childList.Head(); child; child = frame->childList.Next(child))
        QueueSubtree(child);
    FrContentQueue(frame);
}

CFrame* ContentFrame(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return frameId ? FrFromId(frameId) : nullptr;
}

void SetIdentity(float* m) {
    // Three rows of four; the entries 0, 5 and 10 are the diagonal.
    for (uint32_t i = 0; i < 12; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void SetFromTextureRect(float* m, const RectF& r) {
    // Each row is a scale and, in its fourth entry, an offset. The vertical offset is 1 - y1,
    // counting from the opposite edge: y from 0 to 0.25 maps 0..1 onto 0.75..1.
    const float rows[12] = {r.x1 - r.x0, 0.0f, 0.0f, r.x0, 0.0f, r.y1 - r.y0, 0.0f, 1.0f - r.y1, 0.0f, 0.0f, 1.0f, 0.0f};
    for (uint32_t i = 0; i < 12; ++i)
        m[i] = rows[i];
}

}  // namespace

void FrContentEnter(CFrame* frame) {
    FrContentQueue(frame);
}

// Gives a modal frame its dim overlay. The model follows when the frame is rebuilt while visible,
// but the phase starts counting from here.
void FrContentAttach(CFrame* frame) {
    if (!(frame->styles & FRAME_STYLE_MODAL))
        return;
    if (!s_overlayCount) {
        ASSERTMSG(!s_material, "!s_material");
        Gr::IFrameGraphics* gr = FrGraphics();
        // Opaque black; the model's opacity alone sets how dark the overlay is.
        const uint8_t black[4] = {0, 0, 0, 255};
        CIGrTexture* texture = gr->GrBuildColorTexture(black, 0, 72);
        s_material = gr->GrMaterialCreateTextured(texture, 1, FRAME_MATERIAL_FLAGS, 0);
        if (texture)
            gr->HandleRelease(texture);
    }
    ASSERTMSG(s_material, "s_material");
    ++s_overlayCount;
    frame->dim = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, CDimOverlay)();
    DimOverlays().InsertTail(frame->dim);
}

// Gives up everything the frame holds in this module, the shared material included if this was the
// last overlay.
void FrContentLeave(CFrame* frame) {
    FrContentClear(frame);
    if (CDimOverlay* overlay = frame->dim) {
        frame->dim = nullptr;
        if (overlay->m_model)
            FrGraphics()->HandleRelease(overlay->m_model);
        MemDelete(overlay);
        ASSERTMSG(s_overlayCount, "s_material");
        if (!--s_overlayCount && s_material) {
            FrGraphics()->HandleRelease(s_material);
            s_material = nullptr;
        }
    }
    // The lists run through these links, so a frame left in one would be reached after its end.
    frame->fadeLink.Unlink();
    frame->fadeDestroyLink.Unlink();
    frame->rebuildLink.Unlink();
    frame->layers.Free();
}

// Just marks the frame; the rebuild happens in the next FrContentUpdate.
void FrContentQueue(CFrame* frame) {
    RebuildQueue().InsertTail(frame);
}

// Releases owned models, returns pooled ones and empties the layers, but keeps the layer array for
// the next build.
void FrContentClear(CFrame* frame) {
    Gr::IFrameGraphics* gr = FrGraphics();
    bool cleared = false;
    for (ContentLayer& layer : frame->layers) {
        for (ContentItem& item : layer) {
            switch (item.kind) {
                case CONTENT_KIND_OWNED:
                    gr->HandleRelease(item.model);
                    break;
                case CONTENT_KIND_POOLED:
                    FrModelReturnQuad(item.model);
                    break;
                default:
                    FATAL("No valid case for switch variable '\"\"'");
                    break;
            }
        }
        cleared = cleared || layer.Count();
        layer.SetCount(0);
    }
    // The draw commands hold plain model pointers and must go with the models. Clearing a frame
    // without content leaves the cached drawing alone.
    if (cleared)
        FrCacheDropCommands();
}

void FrContentUpdate(float nearZ, float farZ) {
    // Models are bound with the near and far distances, so a change to either means rebuilding the
    // whole tree.
    if (nearZ != s_near || farZ != s_far) {
        s_near = nearZ;
        s_far = farZ;
        if (CFrame* root = FrRootOrNull())
            QueueSubtree(root);
    }
    TList<CFrame>& queue = RebuildQueue();
    // Runs until the queue is empty, so frames queued by a rebuild are done in the same update.
    // Each is unlinked first, which lets Rebuild detect one that was queued again.
    while (CFrame* frame = queue.Head()) {
        queue.Unlink(frame);
        Rebuild(frame);
    }
}

// Binds the existing models to the new placement without asking the frame for content again.
void FrContentReposition(CFrame* frame) {
    Bind(frame);
}

void FrContentStateChanged(CFrame* frame, uint32_t newState, uint32_t changed) {
    // Recovers the old state, as the hide bits are compared as a group. A flip affects the whole
    // subtree, because children of a hidden frame have no content either.
    const uint32_t old = newState ^ changed;
    if (((old & FRAME_STATE_HIDE_MASK) != 0) != ((newState & FRAME_STATE_HIDE_MASK) != 0))
        QueueSubtree(frame);
    else if ((s_debugOutline && (changed & FRAME_STATE_MOUSE_OVER)) || (s_debugText && (changed & FRAME_STATE_TEXT)))
        FrContentQueue(frame);
}

// Moves fades and dim overlays on by the elapsed seconds. Frames put on the destroy list by the
// last call go first, so a faded frame outlives the end of its fade by one advance.
void FrContentAdvance(float seconds) {
    TFArray<FrameId> ids;
    TList<CFrame>& destroyList = FadeDestroyList();
    for (CFrame* frame = destroyList.Head(); frame; frame = destroyList.Next(frame))
        ids.Add(frame->id);
    // Works on copied ids, because destroying one frame can take others on the list with it.
    for (FrameId id : ids) {
        if (FrFind(id))
            FrameDestroy(id);
    }

    ids.SetCount(0);
    TList<CFrame>& fades = FadeList();
    for (CFrame* frame = fades.Head(); frame; frame = fades.Next(frame))
        ids.Add(frame->id);
    for (FrameId id : ids) {
        CFrame* frame = FrFind(id);
        if (!frame || !frame->fadeLink.IsLinked())
            continue;
        // A fade of zero length skips this step, and with it the division, and goes straight to
        // its end actions. Otherwise 0 to 1 over 0.5 seconds stands at 0.5 after 0.25 seconds.
        if (frame->fadeElapsed < frame->fadeDuration) {
            frame->fadeElapsed += seconds;
            const float t = std::fmin(frame->fadeElapsed / frame->fadeDuration, 1.0f);
            frame->opacity =
                MathClamp(frame->fadeSource + (frame->fadeTarget - frame->fadeSource) * t, 0.0f, 1.0f);
            ApplyOpacity(frame, EffectiveOpacity(frame));
            // Applying the opacity sends messages that may destroy the frame or end its fade.
            frame = FrFind(id);
            if (!frame || !frame->fadeLink.IsLinked())
                continue;
        }
        if (frame->fadeElapsed >= frame->fadeDuration) {
            // Unlinked before the focus changes, so that a fade started in response keeps its
            // place in the list. The flags are read beforehand for the same reason.
            frame->fadeLink.Unlink();
            const uint32_t flags = frame->fadeFlags;
            if (flags & FRAME_FADE_FOCUS)
                FrameSetFocus(id);
            frame = FrFind(id);
            if (frame && (flags & FRAME_FADE_DESTROY))
                destroyList.InsertTail(frame);
        }
    }

    TList<CDimOverlay>& overlays = DimOverlays();
    for (CDimOverlay* overlay = overlays.Head(); overlay;) {
        // Taken before the overlay may be unlinked below.
        CDimOverlay* next = overlays.Next(overlay);
        overlay->phase += seconds;
        if (overlay->m_model)
            FrGraphics()->GrModelSetOpacity(overlay->m_model, DimByte(overlay->phase));
        // Fully dark: the overlay needs no more advancing and keeps its last opacity.
        if (overlay->phase >= DIM_SECONDS)
            overlay->link.Unlink();
        overlay = next;
    }
}

void FrContentReset() {
    s_near = 1.0f;
    s_far = 2.0f;
}

// Null for a frame that is not modal and for a modal one that has not been rebuilt yet.
CIGrModel* FrDimOverlayModel(const CFrame* frame) {
    return frame->dim ? frame->dim->m_model : nullptr;
}

void FrContentAddModels(CFrame* frame, uint32_t layer, CIGrModel* const* models, uint32_t count, uint32_t kind,
                        uint32_t alpha) {
    AddModels(frame, layer, models, count, kind, alpha);
}

}  // namespace Frame

using namespace Frame;

void FrameSetDebugFlag(bool on) {
    if (on == s_debugOutline)
        return;
    // Stored before the tree is queued. An unchanged value returns early and costs no rebuild.
    s_debugOutline = on;
    // Every frame gains or loses its outline at the next content update.
    if (CFrame* root = FrRootOrNull())
        QueueSubtree(root);
}

bool FrameGetDebugFlag() {
    return s_debugOutline;
}

void FrameSetTextDebugFlag(bool on) {
    // Queues nothing, unlike the outline flag. While it is on, a change of FRAME_STATE_TEXT queues
    // the frame.
    s_debugText = on;
}

bool FrameGetTextDebugFlag() {
    return s_debugText;
}

//============================================================================
// FrameContentParams
//============================================================================

void FrameContentParams::Init() {
    // Layer, material and model rect begin as unset, and FrameAddContent refuses to add anything
    // until all three are given. The other values are usable defaults.
    layer = LAYER_UNSET;
    material = nullptr;
    materialDims = {UNSET, UNSET};
    color = 0xFFFFFFFFu;
    modelRect = {0.0f, 0.0f, -1.0f, -1.0f};
    rotation = 0.0f;
    // Unset means the middle of the quad.
    rotationCenter = {UNSET, UNSET};
    snapToPixels = 1;
    for (float& v : paramVector)
        v = 0.0f;
    // A negative depth leaves the model's stereo depth alone.
    stereoDepth = -1.0f;
    for (uint32_t i = 0; i < FRAME_CONTENT_MAX_TEXTURE_COORDINATES; ++i) {
        // Zero dimensions stand for the material's own size in the texel alignment.
        artworkDims[i] = {0.0f, 0.0f};
        SetIdentity(m_textureTransforms[i]);
    }
}

void FrameContentParams::SetLayer(uint32_t value) {
    ASSERTMSG(value < FRAME_CONTENT_LAYERS, "layer < FRAME_CONTENT_LAYERS");
    layer = value;
}

void FrameContentParams::SetColor(uint32_t argb) {
    // The top byte also becomes the item's alpha, which later opacity changes scale.
    color = argb;
}

void FrameContentParams::SetMaterial(CIGrMaterial* value, Vec2 dims) {
    ASSERTMSG(value, "material");
    material = value;
    materialDims = dims;
}

void FrameContentParams::SetMaterialInt(CIGrMaterial* value, uint32_t width, uint32_t height) {
    SetMaterial(value, {static_cast<float>(width), static_cast<float>(height)});
}

void FrameContentParams::SetMaterialDefault(CIGrMaterial* value) {
    // The size matters for the half-texel shift, which is 0.5 / 4 = 0.125 here.
    SetMaterial(value, {4.0f, 4.0f});
}

void FrameContentParams::SetModelRect(const RectF& rect) {
    // Negative coordinates are allowed, so content may reach outside its frame.
    ASSERTMSG(MathRectIsValid(rect), "MathRectIsValid(modelRect)");
    ASSERTMSG(-SIZE_LIMIT <= rect.x0 && rect.x0 <= SIZE_LIMIT, "-SIZE_LIMIT <= modelRect.x0 && modelRect.x0 <= SIZE_LIMIT");
    ASSERTMSG(-SIZE_LIMIT <= rect.y0 && rect.y0 <= SIZE_LIMIT, "-SIZE_LIMIT <= modelRect.y0 && modelRect.y0 <= SIZE_LIMIT");
    ASSERTMSG(-SIZE_LIMIT <= rect.x1 && rect.x1 <= SIZE_LIMIT, "-SIZE_LIMIT <= modelRect.x1 && modelRect.x1 <= SIZE_LIMIT");
    ASSERTMSG(-SIZE_LIMIT <= rect.y1 && rect.y1 <= SIZE_LIMIT, "-SIZE_LIMIT <= modelRect.y1 && modelRect.y1 <= SIZE_LIMIT");
    modelRect = rect;
}

void FrameContentParams::SetRotation(float radians) {
    rotation = radians;
    // Drops a centre set earlier, so the quad turns about its middle again.
    rotationCenter = {UNSET, UNSET};
}

void FrameContentParams::SetRotationCenter(float radians, Vec2 centre) {
    rotation = radians;
    // Measured from the rect's x0, y0 corner, like the default: for a rect from 10 to 30 the
    // middle is 10, not 20.
    rotationCenter = centre;
}

void FrameContentParams::SetParamVector(const float* vector4) {
    for (uint32_t i = 0; i < 4; ++i)
        paramVector[i] = vector4[i];
}

// Gives all texture coordinate sets the same rect and the material's size.
void FrameContentParams::SetTextureRect(const RectF& textureRect) {
    for (uint32_t i = 0; i < FRAME_CONTENT_MAX_TEXTURE_COORDINATES; ++i)
        SetTextureRectAt(i, textureRect, {0.0f, 0.0f});
}

void FrameContentParams::SetTextureRectAt(uint32_t textureIndex, const RectF& textureRect, Vec2 artwork) {
    ASSERTMSG(textureIndex < FRAME_CONTENT_MAX_TEXTURE_COORDINATES, "textureIndex < arrsize(m_textureTransforms)");
    ASSERTMSG(artwork.x >= artwork.y, "artworkDims.x >= artworkDims.y");
    ASSERTMSG(artwork.x <= MAX_ARTWORK_SIZE, "artworkDims.x <= MAX_ARTWORK_SIZE");
    ASSERTMSG(artwork.y <= MAX_ARTWORK_SIZE, "artworkDims.y <= MAX_ARTWORK_SIZE");
    if (textureIndex >= FRAME_CONTENT_MAX_TEXTURE_COORDINATES)
        return;
    // Replaces the whole matrix, including one set by SetTextureMatrix.
    SetFromTextureRect(m_textureTransforms[textureIndex], textureRect);
    artworkDims[textureIndex] = artwork;
}

// Takes three rows of four, as SetIdentity lays them out, for all coordinate sets, and goes back
// to the material's size.
void FrameContentParams::SetTextureMatrix(const float* matrix12) {
    for (uint32_t i = 0; i < FRAME_CONTENT_MAX_TEXTURE_COORDINATES; ++i) {
        for (uint32_t j = 0; j < 12; ++j)
            m_textureTransforms[i][j] = matrix12[j];
        artworkDims[i] = {0.0f, 0.0f};
    }
}

//============================================================================
// Public operations
//============================================================================

void FrameInvalidateContent(FrameId frameId) {
    // The content stays as it is until the next update, so several calls before then cost one
    // rebuild.
    if (CFrame* frame = ContentFrame(frameId))
        FrContentQueue(frame);
}

// Checks the parameters, snaps the rect, builds a pooled quad and appends it to the layer. Missing
// parameters assert, and the call then adds nothing.
void FrameAddContent(FrameId frameId, const FrameContentParams& params) {
    CFrame* frame = ContentFrame(frameId);
    ASSERTMSG(params.IsLayerSpecified(), "params.IsLayerSpecified()");
    ASSERTMSG(params.IsMaterialSpecified(), "params.IsMaterialSpecified()");
    ASSERTMSG(params.IsModelRectSpecified(), "params.IsModelRectSpecified()");
    if (!frame || !params.IsLayerSpecified() || params.layer >= FRAME_CONTENT_LAYERS ||
        !params.IsMaterialSpecified() || !params.IsModelRectSpecified())
        return;
    const RectF rect = params.snapToPixels ? FrSnapUp(params.modelRect) : params.modelRect;
    // Tested after snapping, since that decides the final size; an empty rect gets no model.
    if (rect.x0 >= rect.x1 || rect.y0 >= rect.y1)
        return;
    // Shifted in a copy, so the caller can use the same params again without the offsets adding
    // up.
    float transforms[FRAME_CONTENT_MAX_TEXTURE_COORDINATES][12];
    for (uint32_t i = 0; i < FRAME_CONTENT_MAX_TEXTURE_COORDINATES; ++i) {
        for (uint32_t j = 0; j < 12; ++j)
            transforms[i][j] = params.m_textureTransforms[i][j];
        if (!FrTexelAlign())
            continue;
        Vec2 dims = params.artworkDims[i];
        if (dims.x == 0.0f && dims.y == 0.0f)
            dims = params.materialDims;
        // Half a texel towards the texel centres, in texture units.
        transforms[i][3] += 0.5f / dims.x;
        // Entries 3 and 7 are the two offsets. A texture 64 texels wide shifts by 0.5 / 64 =
        // 0.0078125.
        transforms[i][7] += 0.5f / dims.y;
    }
    const Vec2 size = {rect.x1 - rect.x0, rect.y1 - rect.y0};
    // One unset coordinate is enough to fall back to the middle of the snapped rect.
    const Vec2 centre = std::isinf(params.rotationCenter.x) || std::isinf(params.rotationCenter.y)
                            ? Vec2{size.x * 0.5f, size.y * 0.5f}
                            : params.rotationCenter;
    CIGrModel* model = FrModelContentQuad(rect, centre, params.rotation, params.material, transforms,
                                          FRAME_CONTENT_MAX_TEXTURE_COORDINATES, params.color, params.paramVector);
    if (!model)
        return;
    if (params.stereoDepth >= 0.0f)
        FrGraphics()->GrModelSetStereoDepth(model, params.stereoDepth);
    // Pooled, so FrContentClear returns the quad and does not release it.
    AddModels(frame, params.layer, &model, 1, CONTENT_KIND_POOLED, params.color >> 24);
}

// Shows the part of the texture from texturePos to texturePos + textureSize. The frame owns the
// model, and with alpha 255 its opacity is the frame's.
void FrameAddImage(FrameId frameId, const RectF& rect, CIGrMaterial* material, Vec2 textureSize, Vec2 texturePos,
                   uint32_t layer) {
    CFrame* frame = ContentFrame(frameId);
    ASSERTMSG(layer < FRAME_CONTENT_LAYERS, "layer < FRAME_CONTENT_LAYERS");
    ASSERTMSG(material, "material");
    if (!frame || layer >= FRAME_CONTENT_LAYERS || !material)
        return;
    CIGrModel* model = FrModelTexturedQuad(FrSnapUp(rect), texturePos,
                                           {texturePos.x + textureSize.x, texturePos.y + textureSize.y}, material);
    ASSERTMSG(model, "model");
    if (model)
        AddModels(frame, layer, &model, 1, CONTENT_KIND_OWNED, 255);
}

void FrameAddArt(FrameId frameId, const RectF& rect, const wchar* artFilename, uint32_t artWidth, uint32_t artHeight,
                 uint32_t layer) {
    CFrame* frame = ContentFrame(frameId);
    ASSERTMSG(layer < FRAME_CONTENT_LAYERS, "layer < FRAME_CONTENT_LAYERS");
    ASSERTMSG(MathIsPow2(artWidth), "MathIsPow2(artDims.x)");
    ASSERTMSG(MathIsPow2(artHeight), "MathIsPow2(artDims.y)");
    ASSERTMSG(artWidth >= artHeight, "artDims.x >= artDims.y");
    ASSERTMSG(artFilename, "artFilename");
    if (!frame || layer >= FRAME_CONTENT_LAYERS || !MathIsPow2(artWidth) || !MathIsPow2(artHeight) ||
        artWidth < artHeight || !artFilename)
        return;
    // The borders are a third of the art in each direction: 128 by 64 gives about 42.7 and 21.3.
    const float bx = static_cast<float>(artWidth) / 3.0f;
    const float by = static_cast<float>(artHeight) / 3.0f;
    const float borders[4] = {bx, by, bx, by};
    // No model when the art cannot be loaded (logged): the frame shows none.
    CIGrModel* model = FrModelArt(FrSnapUp(rect), borders, artFilename, artWidth, artHeight);
    if (model)
        AddModels(frame, layer, &model, 1, CONTENT_KIND_OWNED, 255);
}

namespace {

// Calls apply for the models now in one layer; an unknown frame or a layer that was not created
// does nothing.
template <typename F>
void ForEachLayerModel(FrameId frameId, uint32_t layer, F&& apply) {
    CFrame* frame = ContentFrame(frameId);
    if (!frame || layer >= frame->layers.Count())
        return;
    Gr::IFrameGraphics* gr = FrGraphics();
    for (ContentItem& item : frame->layers[layer]) {
        // The extra reference keeps the model alive for the length of the call.
        gr->HandleAddRef(item.model);
        apply(item.model);
        gr->HandleRelease(item.model);
    }
}

}  // namespace

// Reaches models that are already there; those added by a later rebuild need it set again.
void FrameContentSetParamVector(FrameId frameId, uint32_t layer, const float* vector4) {
    ForEachLayerModel(frameId, layer, [vector4](CIGrModel* model) {
        FrGraphics()->GrModelSetConstant(model, FRAME_CONTENT_PARAM_CONSTANT, vector4);
    });
}

void FrameContentSetStereoDepth(FrameId frameId, uint32_t layer, float depth) {
    ForEachLayerModel(frameId, layer,
                      [depth](CIGrModel* model) { FrGraphics()->GrModelSetStereoDepth(model, depth); });
}

void FrameSetOpacity(FrameId frameId, float opacity) {
    CFrame* frame = ContentFrame(frameId);
    if (!frame)
        return;
    opacity = MathClamp(opacity, 0.0f, 1.0f);
    // An equal value returns before the walk over the subtree.
    if (opacity == frame->opacity)
        return;
    frame->opacity = opacity;
    ApplyOpacity(frame, EffectiveOpacity(frame));
    // Applying the opacity may have destroyed the frame. A fade under way goes on from the new
    // value: 0 to 1 over 2 seconds, set to 0.5, continues as if 1 second had passed.
    frame = FrFind(frameId);
    if (frame && frame->fadeLink.IsLinked())
        RecomputeElapsed(frame);
}

float FrameGetOpacity(FrameId frameId) {
    // The frame's own opacity, without its parents'; 0 for no frame.
    if (!frameId)
        return 0.0f;
    return FrFromId(frameId)->opacity;
}

float FrameGetEffectiveOpacity(FrameId frameId) {
    CFrame* frame = ContentFrame(frameId);
    return frame ? EffectiveOpacity(frame) : 0.0f;
}

// Starts a fade or replaces the one under way. Without FRAME_FADE_FROM_SOURCE it carries on from
// the current opacity, and source and target then just set the rate.
void FrameFadeOpacity(FrameId frameId, uint32_t fadeFlags, float sourceOpacity, float targetOpacity, float seconds) {
    ASSERTMSG(seconds >= 0.0f, "seconds >= 0.0f");
    ASSERTMSG(sourceOpacity >= 0.0f, "sourceOpacity >= 0.0f");
    ASSERTMSG(sourceOpacity <= 1.0f, "sourceOpacity <= 1.0f");
    ASSERTMSG(targetOpacity >= 0.0f, "targetOpacity >= 0.0f");
    ASSERTMSG(targetOpacity <= 1.0f, "targetOpacity <= 1.0f");
    CFrame* frame = ContentFrame(frameId);
    // Written as negated ranges so that values that are not numbers are refused too.
    if (!frame || !(seconds >= 0.0f) || !(sourceOpacity >= 0.0f && sourceOpacity <= 1.0f) ||
        !(targetOpacity >= 0.0f && targetOpacity <= 1.0f))
        return;
    // Without a duration the target applies at once.
    if (seconds == 0.0f)
        FrameSetOpacity(frameId, targetOpacity);
    else if (fadeFlags & FRAME_FADE_FROM_SOURCE)
        FrameSetOpacity(frameId, sourceOpacity);
    // Setting the opacity may have destroyed the frame.
    frame = FrFind(frameId);
    if (!frame)
        return;
    frame->fadeFlags = fadeFlags;
    frame->fadeDuration = seconds;
    frame->fadeSource = sourceOpacity;
    frame->fadeTarget = targetOpacity;
    RecomputeElapsed(frame);
    // A fade that is already complete is listed just when it has to give focus or destroy the
    // frame; the next advance then does that.
    if (frame->fadeElapsed < frame->fadeDuration || (fadeFlags & (FRAME_FADE_DESTROY | FRAME_FADE_FOCUS)))
        FadeList().InsertTail(frame);
}
