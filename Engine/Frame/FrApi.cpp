// Frame creation, close and destroy; the frame system's start, advance,
// render and stop; the state word's public services.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Event/EvtGr.h"
#include "Engine/Frame/FrInputPart.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrameSystem.h"
#include "Services/Directory/Directory.h"
#include "Services/SpareList/SpareList.h"

#include <new>

namespace Frame {

namespace {

// Bits of s_flags, which describe the frame system as a whole; the state of a single frame is in
// its own state word.
constexpr uint32_t FLAG_INITIALIZED = 0x1;
constexpr uint32_t FLAG_RELAYOUT = 0x2;
constexpr uint32_t FLAG_TEXEL_ALIGN = 0x4;
constexpr uint32_t FLAG_WINDOW_FOCUS = 0x8;

constexpr uint32_t EVENT_WINDOW_FOCUS_LOST = 22;
constexpr uint32_t EVENT_WINDOW_FOCUS_GAINED = 31;
constexpr uint32_t EVENT_WINDOW_SIZE = 32;

// The window counts as focused until an event says otherwise. FrStop leaves the focus and texel
// bits alone, so they carry over into the next start.
uint32_t s_flags = FLAG_TEXEL_ALIGN | FLAG_WINDOW_FOCUS;
// Stays set across FrStop, so a restart does not hand the device over a second time.
bool s_deviceHanded;
int32_t s_defaultTextStyle;
int32_t s_language;
// Holds a reference of its own, taken in FrameSetRenderTarget and given back there on a change or
// in FrStop.
CIGrTexture* s_renderTarget;
float s_cursorDepth;
FrameId s_focus;
// Input is on while this is 0 or more; see FrameEnableInput.
int32_t s_inputCount;

// The frames whose destroy messages are running, innermost last, and the
// destroys of their ancestors asked for meanwhile.
TFArray<CFrame*> s_teardown;
// Ids instead of pointers, because a listed frame may be gone by the time its turn comes.
TFArray<FrameId> s_deferred;

// The list is built on the first call, not during static initialisation, so the arena is not
// touched before a record list is needed.
TSpareList<CFrame>& Records() {
    static TSpareList<CFrame> s_records = [] {
        TSpareList<CFrame> records;
        records.Init(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI);
        return records;
    }();
    return s_records;
}

// The frame capture.
constexpr uint32_t CAPTURE_WIDTH = 640;
constexpr uint32_t CAPTURE_HEIGHT = 480;
// The ARGB image receives the pixels read back, the RGB one is what gets written. Both are
// allocated and freed together, and a non-null s_captureBits is what switches capturing on in
// FrameSystemRender.
void* s_captureBits;
void* s_bufferBits;
uint32_t s_captureCount;

// The capture mode gets the same width and height as the two images, since CaptureFrame reads
// exactly that area. The numbering starts again with each begin, so a later run reuses the file
// names of an earlier one.
void CaptureBegin() {
    Gr::IFrameGraphics* gr = FrGraphics();
    gr->GrSetModeMetric(GR_MODE_CAPTURE, GR_MODE_METRIC_RENDER_WIDTH, CAPTURE_WIDTH);
    gr->GrSetModeMetric(GR_MODE_CAPTURE, GR_MODE_METRIC_RENDER_HEIGHT, CAPTURE_HEIGHT);
    gr->GrSetMode(GR_MODE_CAPTURE);
    ASSERTMSG(!s_captureBits, "!s_captureBits");
    ASSERTMSG(!s_bufferBits, "!s_bufferBits");
    s_captureBits = gr->GrImageAlloc(GR_FORMAT_ARGB_8888, CAPTURE_WIDTH, CAPTURE_HEIGHT, 1);
    s_bufferBits = gr->GrImageAlloc(GR_FORMAT_RGB_888, CAPTURE_WIDTH, CAPTURE_HEIGHT, 1);
    s_captureCount = 0;
}

void CaptureEnd() {
    // Capture may not have been started, and FrStop calls this regardless.
    if (!s_captureBits)
        return;
    ASSERTMSG(s_bufferBits, "s_bufferBits");
    Gr::IFrameGraphics* gr = FrGraphics();
    gr->GrImageFree(s_captureBits);
    gr->GrImageFree(s_bufferBits);
    s_captureBits = nullptr;
    s_bufferBits = nullptr;
}

void CaptureFrame() {
    Gr::IFrameGraphics* gr = FrGraphics();
    // Counted before the read, so a frame that cannot be read leaves a gap: if the second read
    // fails, 00000001.bmp is followed by 00000003.bmp.
    ++s_captureCount;
    wchar name[64];
    StrPrintf(name, 64, u"Capture/%08u.bmp", s_captureCount);
    if (!gr->GrReadPixels(GR_FORMAT_ARGB_8888, CAPTURE_WIDTH, CAPTURE_HEIGHT, s_captureBits)) {
        LogPrintf(LOG_ERROR, u"Frame: the back buffer could not be read; %s is not written", name);
        return;
    }
    ASSERTMSG(s_bufferBits, "s_bufferBits");
    if (!gr->GrImageBlt(s_bufferBits, GR_FORMAT_RGB_888, s_captureBits, GR_FORMAT_ARGB_8888, CAPTURE_WIDTH,
                        CAPTURE_HEIGHT, 1, 0))
        return;
    gr->GrImageWriteFile(name, s_bufferBits, GR_FORMAT_RGB_888, CAPTURE_WIDTH, CAPTURE_HEIGHT, 1, 0, 0);
}

bool CaptureDirectoryExists() {
    TFileFindArray found;
    PathFindFiles(found, u"Capture", FILE_FIND_FILES | FILE_FIND_DIRECTORIES);
    return found.Count() != 0;
}

void OnWindowSize(const EventInfo*, const void*) {
    // Just marks the work. However many size events arrive between two advances, the next
    // FrameSystemAdvance lays out once for them.
    s_flags |= FLAG_RELAYOUT;
}

void OnFocusLost(const EventInfo*, const void*) {
    s_flags &= ~FLAG_WINDOW_FOCUS;
}

void OnFocusGained(const EventInfo*, const void*) {
    s_flags |= FLAG_WINDOW_FOCUS;
}

// FrStart and FrStop both walk one table of these, so what is registered and what is unregistered
// stay the same.
struct EventBinding {
    uint32_t id;
    EventHandler handler;
};
// Engine events the frame system handles itself; the input handlers are
// the routing layers' own.
constexpr EventBinding EVENT_BINDINGS[] = {
    {EVENT_WINDOW_SIZE, OnWindowSize},
    {EVENT_WINDOW_FOCUS_LOST, OnFocusLost},
    {EVENT_WINDOW_FOCUS_GAINED, OnFocusGained},
};

// Constructs the parts of a new record in record order; issues its id.
CFrame* NewRecord(CFrame* parent, uint32_t styles, int32_t childCode) {
    // Placement new into spare-list memory; DestroyInternal undoes it by an explicit destructor
    // call and Free. The record does not yet have FRAME_STATE_CREATED, and the caller must set it,
    // as DestroyInternal treats a frame without it as a fatal error.
    CFrame* frame = ::new (static_cast<void*>(Records().Alloc())) CFrame;
    FrRectEnter(frame);
    FrRelationEnter(frame, parent, childCode);
    FrCacheEnter(frame);
    FrContentEnter(frame);
    frame->id = FrIdIssue(frame);
    frame->styles = styles;
    return frame;
}

bool IsAncestorOfTeardown(const CFrame* frame) {
    for (const CFrame* tearing : s_teardown) {
        // Starts at the parent, so a frame is not its own ancestor. With root > A > B and B in
        // teardown, the answer is true for A and root, false for B.
        for (const CFrame* a = tearing->parent; a; a = a->parent) {
            if (a == frame)
                return true;
        }
    }
    return false;
}

void RunDeferredDestroys() {
    // Waits for the outermost teardown to end. The newest entry goes first, and each destroy may
    // come back here through DestroyInternal, so both counts are tested again on every turn. A
    // frame listed twice is simply not found the second time.
    while (!s_teardown.Count() && s_deferred.Count()) {
        const FrameId id = s_deferred.Pop();
        if (FrFind(id))
            FrameDestroy(id);
    }
}

void DestroyInternal(CFrame* frame) {
    ASSERTMSG(frame, "frame");
    if (!frame)
        return;
    if (!(frame->state & FRAME_STATE_CREATED)) {
        FATAL("frame->state.Test(FRAME_STATE_CREATED)");
        return;
    }
    // Its destroy messages are running further up the stack; that destroy
    // finishes the work.
    if (frame->destroyRunning)
        return;
    // A destroy message of a descendant asks for this frame to go: it goes
    // once the running destroy is complete.
    if (IsAncestorOfTeardown(frame)) {
        s_deferred.Add(frame->id);
        return;
    }
    // Kept apart because the messages below may destroy this frame; from here on FrFind(id) must
    // confirm that the pointer is still good after each call that can run handlers.
    const FrameId id = frame->id;
    const bool wasDestroying = (frame->state & FRAME_STATE_DESTROYING) != 0;
    // Set before the notification, so that a handler which destroys this frame again does not
    // cause a second one.
    FrSetState(frame, FRAME_STATE_DESTROYING, 0, 0);
    if (!wasDestroying)
        FrNotify(frame, FRAME_NOTIFY_DESTROYED, 0, nullptr);
    if (!FrFind(id))
        return;
    // Children go last to first. The tail is read afresh each time because destroying one child
    // may also remove its siblings.
    while (CFrame* child = frame->childList.Tail()) {
        const FrameId childId = child->id;
        DestroyInternal(child);
        // If the child's destroy message asked for this frame to go, that request was deferred and
        // then run at the end of the child's own destroy. This frame is then already freed, and
        // nothing here may touch it.
        if (!FrFind(id))
            return;
        ASSERTMSG(!FrFind(childId), "!FrameIsValid(child)");
        // A surviving child would be the tail again on the next turn and the loop would not end.
        if (FrFind(childId))
            break;
    }

    FrInputDestroy(frame);
    if (!FrFind(id))
        return;
    // From here a repeated destroy of this frame returns early and one of an ancestor is put off,
    // so the pointer stays good to the end without further look-ups.
    frame->destroyRunning = true;
    s_teardown.Add(frame);
    FrTipForget(frame);
    // Runs while the id is still issued and the parent link still stands, so destroy handlers can
    // look the frame up and find its ancestors.
    FrDestroyChain(frame);
    FrPopupDetach(frame);
    // The focus is dropped silently, with no FRAME_MSG_FOCUS to a frame on its way out.
    if (s_focus == id)
        s_focus = 0;
    FrUnregisterAll(frame);
    FrIdRetire(frame);
    FrContentLeave(frame);
    FrCacheLeave(frame);
    CFrame* parent = frame->parent;
    // Done while the frame is still linked to its parent. A parent that is itself being destroyed
    // is skipped, as its layout no longer matters.
    if (parent && !(parent->state & FRAME_STATE_DESTROYING))
        FrRectParentReact(frame);
    FrRelationLeave(frame);
    FrRectLeave(frame);
    // Teardowns nest strictly, so the last entry is this frame. It must be off the list before
    // RunDeferredDestroys, which does nothing while an entry remains.
    s_teardown.Pop();
    frame->~CFrame();
    Records().Free(frame);
    RunDeferredDestroys();
}

// Id 0 is a caller's error and asserts; callers must still handle the null that follows it.
CFrame* Required(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return frameId ? FrFromId(frameId) : nullptr;
}

bool TestState(FrameId frameId, uint32_t bit) {
    CFrame* frame = Required(frameId);
    return frame && (frame->state & bit);
}

// FrSetState takes three masks, used in this file as bits to set, bits to clear and bits to
// toggle, in that order.
void SetStateBit(FrameId frameId, uint32_t bit, bool on) {
    CFrame* frame = Required(frameId);
    if (!frame)
        return;
    if (on)
        FrSetState(frame, bit, 0, 0);
    else
        FrSetState(frame, 0, bit, 0);
}

// The common form of FrameShow and FrameEnable: the state first, then the
// message, only on a change.
int32_t SwitchState(FrameId frameId, uint32_t bit, bool on, uint32_t msgId) {
    CFrame* frame = Required(frameId);
    // The bits passed in are negative ones (hidden, disabled), so a clear bit means "on". Showing
    // a frame whose hidden bit is clear compares true with true and returns 0; with the bit set
    // the comparison fails and the switch goes ahead.
    if (!frame || ((frame->state & bit) == 0) == on)
        return 0;
    // A toggle is enough, because the test above has established that the bit differs from what is
    // wanted.
    FrSetState(frame, 0, 0, bit);
    frame = FrFind(frameId);
    return frame ? FrSend(frame, msgId, on ? 1 : 0, 0) : 0;
}

void Relayout() {
    FrRelayoutFromWindow();
}

// What FRAME_MSG_TEXT_RELOAD carries. It lives on the sender's stack, so a handler must not keep
// the pointer.
struct LanguageRec {
    int32_t language;
    uint32_t reload;
};

// The frame system's global storage goes before memory shuts down.
void FrameRelease() {
    FrMsgRelease();
    FrRelationRelease();
    FrCacheRelease();
    FrModelRelease();
    s_teardown.Free();
    s_deferred.Free();
    Records().Destroy();
}

// Has no start-up work of its own; it is registered to supply FrameRelease as the exit function.
StartupExitFn FrameStartup() {
    return FrameRelease;
}

STARTUP_INIT(STARTUP_ENGINE_FRAME, "Engine.Frame", FrameStartup);

}  // namespace

Gr::IFrameGraphics* FrGraphics() {
    return GrFrameGraphics();
}

bool FrInputEnabled() {
    return s_inputCount >= 0;
}

bool FrTexelAlign() {
    return (s_flags & FLAG_TEXEL_ALIGN) != 0;
}

// Lists children before their parent. A with children B and C, where B holds D, gives D, B, C, A.
void FrSubtreeIds(const CFrame* frame, TFArray<FrameId>* ids) {
    for (CFrame* child = frame->childList.Head(); child; child = frame->childList.Next(child))
        FrSubtreeIds(child, ids);
    ids->Add(frame->id);
}

bool FrIsEffectivelyEnabled(const CFrame* frame) {
    for (const CFrame* f = frame; f; f = f->parent) {
        if (f->state & FRAME_STATE_DISABLED)
            return false;
        // Tested after the frame's own bit, so a popup or tip can be disabled itself but does not
        // inherit that from its parent.
        if (f->styles & FRAME_STYLE_POPUP_OR_TIP)
            break;
    }
    return true;
}

// The id is returned even when a handler destroyed the frame during creation, so it may already be
// stale. FrCreateInternal looks it up again and gives null in that case.
FrameId FrCreate(CFrame* parent, uint32_t styles, int32_t childCode, FrameProc proc, FrameParam createParam) {
    if (styles & FRAME_STYLE_TIP)
        styles |= FRAME_STYLE_PARENT_LAYOUT;
    CFrame* frame = NewRecord(parent, styles, childCode);
    const FrameId id = frame->id;
    FrAttachProc(frame, proc, createParam);
    FrSetState(frame, FRAME_STATE_CREATED, 0, 0);
    if (styles & FRAME_STYLE_TIP) {
        // The previous tip is asked to close and may refuse; the new one takes its place either
        // way. Its close handlers may also destroy the new frame, hence the look-up that follows.
        if (CFrame* previous = FrTipFrame())
            FrameClose(previous->id);
        if (CFrame* still = FrFind(id))
            FrTipSet(still);
    }
    if (CFrame* still = FrFind(id))
        FrSend(still, FRAME_MSG_CREATED, 0, 0);
    return id;
}

CFrame* FrCreateInternal(CFrame* parent, uint32_t styles, int32_t childCode, FrameProc proc, FrameParam createParam) {
    return FrFind(FrCreate(parent, styles, childCode, proc, createParam));
}

// Returns 1 when it started the system and 0 when it was already running, in which case the
// arguments are ignored.
int FrStart(CRefObject* device, int32_t defaultTextStyle) {
    ASSERTMSG(!(s_flags & FLAG_INITIALIZED), "!(s_flags & FLAG_INITIALIZED)");
    if (s_flags & FLAG_INITIALIZED)
        return 0;
    if (EventContextHasFlag4() && CaptureDirectoryExists())
        CaptureBegin();
    if (device && !s_deviceHanded) {
        EvtGrSetDevice(device);
        s_deviceHanded = true;
    }
    for (const EventBinding& binding : EVENT_BINDINGS)
        EventRegister(binding.id, binding.handler, 0);
    FrInputStart();
    uint32_t width = 0;
    uint32_t height = 0;
    EventGetClientSize(&width, &height);
    FrSetRootSize(width, height);
    // The root has no parent and no procedure, and gets no FRAME_MSG_CREATED. Its created bit is
    // set directly so that DestroyInternal accepts it in FrStop.
    CFrame* root = NewRecord(nullptr, 0, 0);
    FrSetState(root, FRAME_STATE_CREATED, 0, 0);
    s_defaultTextStyle = defaultTextStyle;
    // Set last: FrameSystemAdvance and FrameSystemRender do no frame work until the root exists.
    s_flags |= FLAG_INITIALIZED;
    return 1;
}

void FrStop() {
    if (!(s_flags & FLAG_INITIALIZED))
        return;
    // Takes the whole tree along, so destroy handlers run while graphics, input and the event
    // bindings are still there.
    if (CFrame* root = FrRootOrNull())
        DestroyInternal(root);
    if (s_renderTarget) {
        FrGraphics()->HandleRelease(s_renderTarget);
        s_renderTarget = nullptr;
    }
    CaptureEnd();
    FrModelFlush();
    for (const EventBinding& binding : EVENT_BINDINGS)
        EventUnregister(binding.id, binding.handler);
    FrInputStop();
    FrRelationReset();
    s_focus = 0;
    s_flags &= ~(FLAG_INITIALIZED | FLAG_RELAYOUT);
}

bool FrIsStarted() {
    return (s_flags & FLAG_INITIALIZED) != 0;
}

}  // namespace Frame

using namespace Frame;

//============================================================================
// Lifecycle
//============================================================================

FrameId FrameCreate(FrameId parentId, uint32_t styles, int32_t childCode, FrameProc proc, FrameParam createParam) {
    CFrame* parent;
    // A parent id of 0 means the root, and such a frame is also given the style that fills its
    // parent.
    if (!parentId) {
        parent = FrRoot();
        styles |= FRAME_STYLE_FILL_PARENT;
    } else {
        parent = FrFromId(parentId);
    }
    ASSERTMSG(parent, "frame");
    if (!parent)
        return 0;
    const FrameId id = FrCreate(parent, styles, childCode, proc, createParam);
    ASSERTMSG(id, "frame");
    return id;
}

void FrameDestroy(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    // An id whose frame has already gone is quietly accepted; 0 asserts.
    if (CFrame* frame = FrFind(frameId))
        DestroyInternal(frame);
}

void FrameDestroyChildren(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    while (CFrame* frame = FrFind(frameId)) {
        CFrame* child = frame->childList.Tail();
        if (!child)
            return;
        const FrameId childId = child->id;
        DestroyInternal(child);
        // The child is still there when its destroy was put off or is running further up the
        // stack. Going on would pick the same child for ever.
        if (FrFind(childId))
            return;
    }
}

// Returns 1 when the frame is gone and 0 when it stays. The frame itself can refuse through the
// query, then the receiver of the close notification can, each by setting handled. A stale id
// counts as closed and gives 1; id 0 gives 0.
int32_t FrameClose(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    CFrame* frame = FrameIsValid(frameId) ? FrFromId(frameId) : nullptr;
    if (!frame)
        return frameId ? 1 : 0;
    uint32_t handled = 0;
    FrSend(frame, FRAME_MSG_CLOSE_QUERY, 0, &handled);
    if (!FrFind(frameId))
        return 1;
    if (handled)
        return 0;
    FrNotify(FrFromId(frameId), FRAME_NOTIFY_CLOSE, 0, &handled);
    if (!FrFind(frameId))
        return 1;
    if (handled)
        return 0;
    DestroyInternal(FrFromId(frameId));
    return 1;
}

bool FrameIsDestroying(FrameId frameId) {
    return TestState(frameId, FRAME_STATE_DESTROYING);
}

//============================================================================
// The system
//============================================================================

int FrameSystemStart(CRefObject* device, int32_t defaultTextStyle) {
    ASSERTMSG(device, "device");
    return FrStart(device, defaultTextStyle);
}

void FrameSystemAdvance(float step, float step2, float realSeconds) {
    // Comes before the started test, so pending ids are released even after FrStop.
    FrIdReleasePending();
    if (!FrIsStarted())
        return;
    if (s_flags & FLAG_RELAYOUT) {
        // Cleared before the work, so a size change that arrives during the layout is kept for the
        // next advance.
        s_flags &= ~FLAG_RELAYOUT;
        Relayout();
    }
    const float times[3] = {step, step2, realSeconds};
    FrBroadcast(FRAME_MSG_ADVANCE, times, 0);
    FrTimerAdvance(step);
    FrContentAdvance(step);
    FrCursorAdvance(step);
    // Follows the messages, timers and content, so what they changed is laid out in the same
    // advance; the mouse replay then meets the new layout.
    FrLayoutPass();
    FrMouseReplay();
}

void FrameSystemRender() {
    if (!FrIsStarted())
        return;
    FrCacheDraw(s_renderTarget);
    FrCursorDraw(s_renderTarget);
    // After the cursor, so it is in the picture, and before handlers hear that the frame was
    // rendered.
    if (s_captureBits)
        CaptureFrame();
    FrBroadcast(FRAME_MSG_RENDERED, 0, 0);
}

void FrameSetRenderTarget(CIGrTexture* texture, float nearZ, float farZ, float cursorDepth) {
    // Without a texture the caller's depth range is ignored and 1 to 2 is used.
    if (!texture) {
        nearZ = 1.0f;
        farZ = 2.0f;
    }
    Gr::IFrameGraphics* gr = FrGraphics();
    // Setting the same texture again leaves the references alone; only for a different one is the
    // old reference released before the new one is taken.
    if (texture != s_renderTarget) {
        if (s_renderTarget)
            gr->HandleRelease(s_renderTarget);
        s_renderTarget = texture;
        if (texture)
            gr->HandleAddRef(texture);
    }
    gr->GrFlushState();
    FrContentUpdate(nearZ, farZ);
    s_cursorDepth = cursorDepth;
    FrCursorPrepare(cursorDepth);
}

void FrameSystemReleaseDeviceForTest() {
    // Clearing the mark lets the next FrStart hand over a device again.
    if (s_deviceHanded) {
        EvtGrReleaseDevice();
        s_deviceHanded = false;
    }
}

bool FrameHasWindowFocus() {
    return (s_flags & FLAG_WINDOW_FOCUS) != 0;
}

void FrameSetLanguage(int32_t language, uint32_t flags) {
    s_language = language;
    // Bit 0 of flags leaves out the font manager and the layout; bit 1 becomes the reload field.
    // Flags 2 does both and sends reload 1, flags 3 sends reload 1 alone, and flags 0 does the
    // first two and sends reload 0.
    if (!(flags & 1)) {
        FrGraphics()->FontMgrSetLanguage(language);
        Relayout();
    }
    LanguageRec rec = {language, (flags >> 1) & 1};
    FrBroadcast(FRAME_MSG_TEXT_RELOAD, &rec, 0);
}

void FrameReloadText() {
    // Repeats the language last set, or 0 when none has been.
    LanguageRec rec = {s_language, 1};
    FrBroadcast(FRAME_MSG_TEXT_RELOAD, &rec, 0);
}

void FrameSetFontOption(int32_t value) {
    FrGraphics()->FontMgrSetScaleSetting(value);
    Relayout();
}

int32_t FrameGetFontManagerValue() {
    return FrGraphics()->FontMgrGetScaleSetting();
}

int32_t FrameGetDefaultTextStyle() {
    return s_defaultTextStyle;
}

//============================================================================
// State and small services
//============================================================================

int32_t FrameShow(FrameId frameId, bool show) {
    return SwitchState(frameId, FRAME_STATE_HIDDEN, show, FRAME_MSG_SHOWN);
}

int32_t FrameEnable(FrameId frameId, bool enable) {
    return SwitchState(frameId, FRAME_STATE_DISABLED, enable, FRAME_MSG_ENABLED);
}

bool FrameIsShown(FrameId frameId) {
    CFrame* frame = Required(frameId);
    // Looks at the frame's own bit; a hidden ancestor makes no difference here.
    return frame && !(frame->state & FRAME_STATE_HIDDEN);
}

bool FrameIsEnabled(FrameId frameId) {
    CFrame* frame = Required(frameId);
    // Also the frame's own bit alone, unlike FrIsEffectivelyEnabled, which climbs through the
    // parents.
    return frame && !(frame->state & FRAME_STATE_DISABLED);
}

bool FrameIsVisible(FrameId frameId) {
    CFrame* frame = Required(frameId);
    return frame && FrIsVisible(frame);
}

bool FrameHasFocus(FrameId frameId) {
    return TestState(frameId, FRAME_STATE_FOCUS);
}

bool FrameIsMouseOver(FrameId frameId) {
    return TestState(frameId, FRAME_STATE_MOUSE_OVER);
}

bool FrameIsDragOver(FrameId frameId) {
    return TestState(frameId, FRAME_STATE_DRAG_OVER);
}

bool FrameIsMoving(FrameId frameId) {
    return TestState(frameId, FRAME_STATE_MOVING);
}

uint32_t FrameGetState(FrameId frameId) {
    CFrame* frame = Required(frameId);
    return frame ? frame->state : 0;
}

void FrameSetFocus(FrameId frameId) {
    CFrame* frame = Required(frameId);
    if (!frame || s_focus == frameId)
        return;
    if (const FrameId old = s_focus) {
        // Nobody holds the focus while the old frame is told of its loss, so a handler that sets
        // the focus elsewhere starts from a clean state.
        s_focus = 0;
        if (CFrame* oldFrame = FrFind(old)) {
            FrSetState(oldFrame, 0, FRAME_STATE_FOCUS, 0);
            if ((oldFrame = FrFind(old)))
                FrSend(oldFrame, FRAME_MSG_FOCUS, 0, 0);
        }
    }
    // The handlers of the old frame may have destroyed the new one or given the focus to another;
    // that later choice stands.
    frame = FrFind(frameId);
    if (!frame || s_focus)
        return;
    // Set before the state and the message, so handlers asking FrameGetFocusFrame already see this
    // frame.
    s_focus = frameId;
    FrSetState(frame, FRAME_STATE_FOCUS, 0, 0);
    if ((frame = FrFind(frameId)))
        FrSend(frame, FRAME_MSG_FOCUS, 1, 0);
}

void FrameKillFocus(FrameId frameId) {
    if (!frameId || !s_focus || !FrFind(frameId))
        return;
    if (!FrameIsAncestor(frameId, s_focus))
        return;
    // The holder found under frameId loses the focus and gets the message, not frameId itself. As
    // in FrameSetFocus, s_focus is cleared first.
    const FrameId old = s_focus;
    s_focus = 0;
    CFrame* frame = FrFromId(old);
    FrSetState(frame, 0, FRAME_STATE_FOCUS, 0);
    if ((frame = FrFind(old)))
        FrSend(frame, FRAME_MSG_FOCUS, 0, 0);
}

FrameId FrameGetFocusFrame() {
    return s_focus;
}

void FrameSetUserData(FrameId frameId, void* userData) {
    // An unchanged pointer is left out, so the parent is told of a change just when there is one.
    if (CFrame* frame = Required(frameId); frame && frame->userData != userData) {
        frame->userData = userData;
        FrChildrenChanged(frame->parent);
    }
}

void* FrameGetUserData(FrameId frameId) {
    CFrame* frame = Required(frameId);
    return frame ? frame->userData : nullptr;
}

void FrameEnableInput(bool enable) {
    const bool before = s_inputCount >= 0;
    // Calls nest. From 0, two disables give -2, one enable gives -1 and input stays off, and the
    // second enable brings it back to 0 and on. Surplus enables count too: at 1 it takes two
    // disables to turn input off.
    s_inputCount += enable ? 1 : -1;
    // The cached frames are dropped when input really switches, not on each nested call.
    if (before != (s_inputCount >= 0))
        FrCacheDropFrames();
}

bool FrameIsInputEnabled() {
    return s_inputCount >= 0;
}

void FrameSetInputGated(FrameId frameId, bool gated) {
    SetStateBit(frameId, FRAME_STATE_INPUT_GATED, gated);
}

void FrameSetOwnOpacity(FrameId frameId, bool own) {
    SetStateBit(frameId, FRAME_STATE_OWN_OPACITY, own);
}

void FrameSetOwnBatch(FrameId frameId, bool own) {
    SetStateBit(frameId, FRAME_STATE_OWN_BATCH, own);
}

void FrameFreeObject(void* objectData, uint32_t objectByteCount) {
    ASSERTMSG(objectData, "objectData");
    ASSERTMSG(objectByteCount, "objectByteCount");
    // The byte count is checked but not used to free the block, and no destructor is run on the
    // object.
    if (!objectData || !objectByteCount)
        return;
    MemFree(objectData);
}
