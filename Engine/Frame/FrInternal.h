#pragma once
// The frame record and the frame system's internal interfaces between its
// parts (messages, relations, rects, content, draw cache, models).

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrFrameGraphics.h"

class CRefObject;

namespace Frame {

struct CFrame;
struct CDimOverlay;

// A broadcast registration: on its code's list and on its owner's list.
struct CBroadcastNode {
    TLink<CBroadcastNode> entryLink;  // the code's list (or a broadcast's pending list)
    TLink<CBroadcastNode> ownerLink;  // the frame's registrations, or the handler list
    CFrame* frame;                    // null for a handler
    uint32_t id;
    FrameMsgHandler handler;
    void* user;
};

// An entry of a frame's procedure chain; entry 0 is the base-most proc.
struct ClassEntry {
    FrameProc proc;
    void* param;
    uint32_t flags;
};

// A frame's procedure chain. Short chains live inside the frame, so that a
// message reaches its proc without another trip to memory; a longer one
// moves to the heap, with room for CHAIN_HEAP_STEP entries at a time.
class CClassChain {
public:
    static constexpr uint32_t INLINE_ENTRIES = 4;
    static constexpr uint32_t CHAIN_HEAP_STEP = 21;

    CClassChain() = default;
    CClassChain(const CClassChain&) = delete;
    CClassChain& operator=(const CClassChain&) = delete;

    uint32_t Count() const { return m_count; }
    ClassEntry* Ptr() { return m_spilled ? m_heap.Ptr() : m_inline; }
    const ClassEntry* Ptr() const { return m_spilled ? m_heap.Ptr() : m_inline; }
    ClassEntry& operator[](uint32_t i) {
        ASSERTMSG(i < m_count, "i < Count()");
        return Ptr()[i];
    }
    ClassEntry* begin() { return Ptr(); }
    ClassEntry* end() { return Ptr() + m_count; }
    const ClassEntry* begin() const { return Ptr(); }
    const ClassEntry* end() const { return Ptr() + m_count; }

    // New entries are empty.
    void SetCount(uint32_t count) {
        if (count > INLINE_ENTRIES && !m_spilled) {
            m_heap.SetGrowStep(CHAIN_HEAP_STEP);
            m_heap.SetCount(0);
            m_heap.AddArray(m_inline, m_count);
            m_spilled = true;
        }
        if (m_spilled) {
            m_heap.SetCount(count);
            for (uint32_t i = m_count; i < count; ++i)
                m_heap[i] = {};
        } else {
            for (uint32_t i = m_count; i < count; ++i)
                m_inline[i] = {};
        }
        m_count = count;
    }
    uint32_t Add(const ClassEntry& entry) {
        const uint32_t index = m_count;
        SetCount(index + 1);
        Ptr()[index] = entry;
        return index;
    }
    void Free() {
        m_heap.Free();
        m_spilled = false;
        m_count = 0;
    }

private:
    uint32_t m_count = 0;
    bool m_spilled = false;
    ClassEntry m_inline[INLINE_ENTRIES] = {};
    TFArray<ClassEntry> m_heap;
};

// Content item kinds.
constexpr uint32_t CONTENT_KIND_OWNED = 0;   // the frame holds one reference
constexpr uint32_t CONTENT_KIND_POOLED = 1;  // a content quad of the quad pool

struct ContentItem {
    CIGrModel* model;
    uint32_t kind;
    uint8_t alpha;
};
using ContentLayer = TFArray<ContentItem>;

// The child-code table's key.
struct FrameCodeKey {
    const CFrame* parent;
    int32_t code;
};

// One frame. Records come from a spare list. The fields that the passes
// over many frames a frame read (a broadcast's delivery, walking a parent's
// children in either order, a child's code, state, user data and first
// procs) come first, so that such a pass touches few cache lines a frame;
// the other parts follow in the order rect, relation, cache, content, msg,
// input.
struct CFrame {
    // hot
    FrameId id = 0;
    uint32_t state = FRAME_STATE_INITIAL;
    uint32_t styles = 0;
    int32_t childCode = 0;
    int32_t depth = 0;
    CFrame* parent = nullptr;
    void* userData = nullptr;
    TLink<CFrame> childLink;
    TLink<CFrame> depthLink;
    CClassChain classes;

    // rect
    TLink<CFrame> layoutLink;
    Vec2 nativeKey{0.0f, 0.0f};   // {0, 0}: no cached native size
    Vec2 nativeSize{0.0f, 0.0f};
    RectF clip{0.0f, 0.0f, 0.0f, 0.0f};
    RectF rect{0.0f, 0.0f, 0.0f, 0.0f};
    uint32_t anchors = FRAME_PIN_LEFT | FRAME_PIN_BOTTOM;
    float placement[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // left, bottom, right, top
    int32_t scroll[2] = {0, 0};

    // relation
    TList<CFrame> childList{ListLinkOffset(&CFrame::childLink)};  // creation order
    // Ascending depth, equal depths in placing order.
    TList<CFrame> depthList{ListLinkOffset(&CFrame::depthLink)};
    THashNode<CFrame> codeNode;
    TLink<CFrame> popupLink;  // in the popup activation order
    // Moves on with every change to the children's lists, order values,
    // shown states and user data (FrameGetChildSerial).
    uint32_t childSerial = 0;

    // cache
    int32_t drawOrder = 0;

    // content
    float fadeDuration = 0.0f;
    float fadeElapsed = 0.0f;
    uint32_t fadeFlags = 0;
    float fadeSource = 0.0f;
    float fadeTarget = 0.0f;
    CDimOverlay* dim = nullptr;
    TFArray<ContentLayer> layers;
    float opacity = 1.0f;
    TLink<CFrame> fadeLink;         // s_fadeList
    TLink<CFrame> fadeDestroyLink;  // s_fadeDestroyList
    TLink<CFrame> rebuildLink;  // the content rebuild queue

    // msg
    TList<CBroadcastNode> registrations{ListLinkOffset(&CBroadcastNode::ownerLink)};

    // input
    uint32_t mouseButtons = 0;  // buttons that went down on the frame and are still held
    uint32_t mouseEnable = 0;   // FRAME_MOUSE_ENABLE_*

    bool destroyRunning = false;  // its destroy has reached the destroy messages

    using KeyArg = FrameCodeKey;
    static uint32_t KeyHash(FrameCodeKey key);
    bool KeyEquals(FrameCodeKey key) const { return key.parent == parent && key.code == childCode; }
};

//============================================================================
// Messages and ids (FrMsg)
//============================================================================

// The parent's children changed as its child serial counts (null: none).
inline void FrChildrenChanged(CFrame* parent) {
    if (parent)
        ++parent->childSerial;
}
// The live record of an id; a stale or never issued id is fatal.
CFrame* FrFromId(FrameId id);
// The live record of an id, or null.
CFrame* FrFind(FrameId id);
// Issues the id of a new record; the frame count rises by one.
FrameId FrIdIssue(CFrame* frame);
// Marks the id destroyed (it stays invalid until released); the frame count
// falls by one and at 0 every class gets FRAME_MSG_CLASS_END.
void FrIdRetire(CFrame* frame);
// Releases the ids destroyed since the last release.
void FrIdReleasePending();
uint32_t FrFrameCount();

// Delivers a frame-system message to the top proc; 0 when none is dispatchable.
int32_t FrSend(CFrame* frame, uint32_t msgId, FrameParam p1, FrameParam p2);
// Builds the chain of a new frame and sends the creates (base first).
void FrAttachProc(CFrame* frame, FrameProc proc, FrameParam createParam);
// FRAME_MSG_DESTROY to every proc, most derived first; frees the chain.
void FrDestroyChain(CFrame* frame);
// The frame system's own broadcasts (any code).
void FrBroadcast(uint32_t msgId, FrameParam p1, FrameParam p2);
// Drops every broadcast registration of the frame.
void FrUnregisterAll(CFrame* frame);
// Notification from the child (ids 1 and 2 included).
int32_t FrNotify(CFrame* child, uint32_t notifyId, uint32_t value, void* data);
// The one way state bits change.
void FrSetState(CFrame* frame, uint32_t set, uint32_t clear, uint32_t toggle);
// Visible by the rule of FRAME_STATE_HIDE_MASK.
bool FrIsVisible(const CFrame* frame);

//============================================================================
// Relations (FrRelation)
//============================================================================

void FrRelationEnter(CFrame* frame, CFrame* parent, int32_t childCode);
void FrRelationLeave(CFrame* frame);
// The root (fatal when there is none).
CFrame* FrRoot();
// The root, or null before the start.
CFrame* FrRootOrNull();
CFrame* FrRelative(const CFrame* frame, int32_t relation, const CFrame* sibling);
void FrPopupAttach(CFrame* frame);
void FrPopupDetach(CFrame* frame);
// The popups in activation order, bottom first.
void FrPopupCollect(TFArray<CFrame*>* array);
CFrame* FrPopupActive();
bool FrIsDragFrame(const CFrame* frame);
// Forgets the popup table and the tip and focus frames (system stop).
void FrRelationReset();
// The ids of the children in creation order (a snapshot for walks that send).
void FrChildIds(const CFrame* frame, TFArray<FrameId>* ids);

//============================================================================
// Rects and layout (FrRect)
//============================================================================

void FrRectEnter(CFrame* frame);
void FrRectLeave(CFrame* frame);
// The parent's reactions to a child created or destroyed (styles 0x10, 0x20).
void FrRectParentReact(CFrame* frame);
void FrRectQueue(CFrame* frame, bool dirty);
void FrLayoutPass();
void FrResetLayout(CFrame* frame);
// Sets the root size from a display size in pixels and the UI scale.
void FrSetRootSize(uint32_t width, uint32_t height);
// Reads the window size and resets the layout from the root.
void FrRelayoutFromWindow();
Vec2 FrRootSize();
float FrPixelSize();
// The clip rect rounded outward to the pixel grid.
RectF FrClipRounded(const CFrame* frame);
// Projection and view transforms for drawing the frame's content.
void FrContentTransformSetup(const CFrame* frame, float nearZ, float farZ);
// Each coordinate c becomes ceil(c / pixelSize - 0.01) * pixelSize.
RectF FrSnapUp(const RectF& rect);
CFrame* FrTipFrame();
void FrTipSet(CFrame* frame);
void FrTipForget(CFrame* frame);
// Move keeping size, anchors left and bottom, in the parent's coordinates.
void FrMoveKeepSize(CFrame* frame, float x, float y);
Vec2 FrPlacementSize(const CFrame* frame);
// The laid-out offset of the top-left corner from the parent's, y downwards.
Vec2 FrTopLeftOffset(const CFrame* frame);
// Places the frame at that offset and size, held by the parent's left and
// top edges.
void FrPlaceFromTop(CFrame* frame, Vec2 offset, Vec2 size);
Vec2 FrMeasureNative(CFrame* frame, float availableWidth, float availableHeight);

//============================================================================
// Content (FrContent)
//============================================================================

void FrContentEnter(CFrame* frame);
// The modal dim overlay, made when the frame's procs are attached.
void FrContentAttach(CFrame* frame);
void FrContentLeave(CFrame* frame);
void FrContentQueue(CFrame* frame);
void FrContentClear(CFrame* frame);
// Builds what is queued; a new depth range rebuilds every frame.
void FrContentUpdate(float nearZ, float farZ);
void FrContentReposition(CFrame* frame);
void FrContentStateChanged(CFrame* frame, uint32_t newState, uint32_t changed);
void FrContentAdvance(float seconds);
void FrContentReset();
CIGrModel* FrDimOverlayModel(const CFrame* frame);
// Adds models to a content layer (the frame holds one reference of each).
void FrContentAddModels(CFrame* frame, uint32_t layer, CIGrModel* const* models, uint32_t count, uint32_t kind,
                        uint32_t alpha);

//============================================================================
// Draw cache (FrCache)
//============================================================================

void FrCacheEnter(CFrame* frame);
void FrCacheLeave(CFrame* frame);
void FrCacheDropFrames();
void FrCacheDropCommands();
void FrCacheStateChanged(CFrame* frame, uint32_t newState, uint32_t changed);
void FrCacheDraw(CIGrTexture* target);
int32_t FrCacheDrawOrder(CFrame* frame);
CFrame* const* FrCacheFrameList(uint32_t* count);

//============================================================================
// Content models (FrModel)
//============================================================================

CIGrModel* FrModelTexturedQuad(const RectF& rect, Vec2 uv0, Vec2 uv1, CIGrMaterial* material);
CIGrModel* FrModelContentQuad(const RectF& rect, Vec2 centre, float rotation, CIGrMaterial* material,
                              const float (*transforms)[12], uint32_t transformCount, uint32_t colour,
                              const float* paramVector);
void FrModelReturnQuad(CIGrModel* model);
CIGrModel* FrModelArt(const RectF& rect, const float* borders, const wchar* fileName, uint32_t artWidth,
                      uint32_t artHeight);
CIGrMaterial* FrModelArtMaterial(const wchar* fileName);
// An untextured outline along the rect's edges, inside it, in the colour
// 0xAARRGGBB.
CIGrModel* FrModelDebugOutline(const RectF& rect, uint32_t colour);
void FrModelFlush();

//============================================================================
// The system (FrApi)
//============================================================================

Gr::IFrameGraphics* FrGraphics();
// Creates a frame under parent; its id, which its own messages may already
// have made invalid.
FrameId FrCreate(CFrame* parent, uint32_t styles, int32_t childCode, FrameProc proc, FrameParam createParam);
CFrame* FrCreateInternal(CFrame* parent, uint32_t styles, int32_t childCode, FrameProc proc, FrameParam createParam);
// Starts the system; without a device nothing is handed to the event layer.
int FrStart(CRefObject* device, int32_t defaultTextStyle);
void FrStop();
bool FrIsStarted();
// Neither the frame nor an ancestor up to the first popup or tip frame is
// disabled.
bool FrIsEffectivelyEnabled(const CFrame* frame);
bool FrInputEnabled();
// System flag FLAG_TEXEL_ALIGN.
bool FrTexelAlign();
// The ids of the frame and its descendants, each frame's children before the
// frame itself.
void FrSubtreeIds(const CFrame* frame, TFArray<FrameId>* ids);

// Each part frees its global storage (program exit).
void FrMsgRelease();
void FrRelationRelease();
void FrCacheRelease();
void FrModelRelease();

}  // namespace Frame
