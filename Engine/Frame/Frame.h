#pragma once
// The UI frame system: frames addressed by frame id, each with a chain of
// message procedures, in one tree under the root frame; sending, default
// handling, broadcasts and notifications; creation, close and destroy; the
// state word and its small services. Client thread only.
//
// Layout, content, the draw cache and the system cycle are declared in
// FrRect.h, FrContent.h, FrCache.h and FrameSystem.h.

#include "Core/Basics/Types.h"

#include <cstddef>
#include <type_traits>

using FrameId = uint32_t;

//============================================================================
// Messages, styles and state
//============================================================================

enum EFrameMsg : uint32_t {
    FRAME_MSG_CONTENT_PIECE = 1,
    FRAME_MSG_POPUP_ACTIVE = 2,
    FRAME_MSG_CHAR = 3,
    FRAME_MSG_CLASS_INFO = 4,
    FRAME_MSG_CLASS_START = 5,
    FRAME_MSG_CLASS_END = 6,
    FRAME_MSG_CLOSE_QUERY = 7,
    FRAME_MSG_BUILD_CONTENT = 8,
    FRAME_MSG_VIEWPORT = 9,
    FRAME_MSG_CREATE = 10,
    FRAME_MSG_CREATED = 11,
    FRAME_MSG_DESTROY = 12,
    FRAME_MSG_ENABLED = 13,
    FRAME_MSG_GAMEPAD_DOWN = 14,
    FRAME_MSG_GAMEPAD_UP = 15,
    FRAME_MSG_GET_OBJECT = 16,
    FRAME_MSG_HIT_TEST = 17,
    FRAME_MSG_IME_CANDIDATES_CHANGED = 18,
    FRAME_MSG_IME_CANDIDATES_CLOSED = 19,
    FRAME_MSG_IME_CANDIDATES_OPENED = 20,
    FRAME_MSG_IME_STATE = 21,
    FRAME_MSG_IME_READING = 22,
    FRAME_MSG_IME_READING_END = 23,
    FRAME_MSG_IME_SELECTION = 24,
    FRAME_MSG_IME_COMPOSITION = 25,
    FRAME_MSG_KEY_DOWN = 26,
    FRAME_MSG_FOCUS = 27,
    FRAME_MSG_KEY_UP = 28,
    FRAME_MSG_OPACITY = 29,
    FRAME_MSG_MOUSE_DOWN = 30,
    FRAME_MSG_MOUSE_OVER = 31,
    FRAME_MSG_DRAG_STATE = 32,
    FRAME_MSG_DRAG_FEEDBACK = 33,
    FRAME_MSG_DRAG_END = 34,
    FRAME_MSG_DRAG_ACCEPT_CHANGED = 35,
    FRAME_MSG_DROP = 36,
    FRAME_MSG_DRAG_OVER = 37,
    FRAME_MSG_DRAG_QUERY = 38,
    FRAME_MSG_TRACK_ELEMENT = 39,
    FRAME_MSG_CURSOR_DEPTH = 40,
    FRAME_MSG_MOUSE_MOVE = 41,
    FRAME_MSG_MOUSE_RELATIVE = 42,
    FRAME_MSG_MOUSE_UP = 43,
    FRAME_MSG_MOUSE_WHEEL = 44,
    FRAME_MSG_CHILD_NOTIFY = 45,
    FRAME_MSG_NOTIFY_SENT = 46,
    FRAME_MSG_CONSTRAIN_RECT = 47,
    FRAME_MSG_RECT_CHANGED = 48,
    FRAME_MSG_SET_NOTIFY = 49,
    FRAME_MSG_SHOWN = 50,
    FRAME_MSG_LAYOUT = 51,
    FRAME_MSG_NATIVE_SIZE = 52,
    FRAME_MSG_TEXT = 53,
    FRAME_MSG_TIMER = 54,
    FRAME_MSG_MOVE_START = 55,
    FRAME_MSG_MOVE_END = 56,
    FRAME_MSG_SIZE_START = 57,
    FRAME_MSG_SIZE_END = 58,
    FRAME_MSG_SIZE_QUERY = 59,
    FRAME_MSG_VISIBLE = 60,
    FRAME_MSG_ADVANCE = 61,
    FRAME_MSG_CURSOR_SHOWN = 62,
    FRAME_MSG_GAMEPAD_ACTIVE = 63,
    FRAME_MSG_GAMEPAD_STICK = 64,
    FRAME_MSG_IME_LANGUAGE = 65,
    FRAME_MSG_KEY_REMAP = 66,
    FRAME_MSG_TEXT_RELOAD = 67,
    FRAME_MSG_MOUSE_INPUT = 68,
    FRAME_MSG_HOVER_CHANGED = 69,
    FRAME_MSG_RENDERED = 70,
    // The first control-specific code.
    FRAME_MSG_EX = 71,
};

// Notification ids: the frame system's own, then the first control id.
constexpr uint32_t FRAME_NOTIFY_CLOSE = 1;
constexpr uint32_t FRAME_NOTIFY_DESTROYED = 2;
constexpr uint32_t FRAME_NOTIFY_EX = 3;

enum EFrameStyle : uint32_t {
    FRAME_STYLE_EPHEMERAL = 0x01,
    FRAME_STYLE_MODAL = 0x02,
    FRAME_STYLE_POPUP = 0x04,
    FRAME_STYLE_FILL_PARENT = 0x08,
    FRAME_STYLE_PARENT_LAYOUT = 0x10,
    FRAME_STYLE_PARENT_SIZE = 0x20,
    FRAME_STYLE_TIP = 0x40,
    FRAME_STYLE_NOTIFY_PARAM = 0x80,
    // The first control-specific style bit.
    FRAME_STYLE_EX = 0x100,
};

enum EFrameState : uint32_t {
    FRAME_STATE_CLIP_CHILDREN = 0x1,
    FRAME_STATE_CLIPPED_OUT = 0x2,
    FRAME_STATE_CREATED = 0x4,
    FRAME_STATE_DESTROYING = 0x8,
    FRAME_STATE_DISABLED = 0x10,
    FRAME_STATE_FOCUS = 0x20,
    FRAME_STATE_MOUSE_OVER = 0x40,
    FRAME_STATE_DRAG_OVER = 0x80,
    FRAME_STATE_TEXT = 0x100,
    FRAME_STATE_HIDDEN = 0x200,
    FRAME_STATE_OWN_OPACITY = 0x400,
    FRAME_STATE_OWN_BATCH = 0x800,
    FRAME_STATE_PLACED = 0x1000,
    FRAME_STATE_LAYOUT_DIRTY = 0x2000,
    FRAME_STATE_INPUT_GATED = 0x4000,
    FRAME_STATE_MOVING = 0x8000,
    FRAME_STATE_SIZING = 0x10000,
    FRAME_STATE_TRANSPARENT = 0x20000,
};

// The state of a new frame.
constexpr uint32_t FRAME_STATE_INITIAL = FRAME_STATE_TEXT | FRAME_STATE_INPUT_GATED;
// Clipped out, hidden, transparent.
constexpr uint32_t FRAME_STATE_HIDE_MASK = FRAME_STATE_CLIPPED_OUT | FRAME_STATE_HIDDEN | FRAME_STATE_TRANSPARENT;
// Styles that end the inheritance of hiddenness, disabledness and opacity.
constexpr uint32_t FRAME_STYLE_POPUP_OR_TIP = FRAME_STYLE_POPUP | FRAME_STYLE_TIP;

// Set on a chain entry from the start of its create to the end of its destroy.
constexpr uint32_t CLASS_FLAG_DISPATCHABLE = 0x80000000u;

// Relation codes of FrameGetRelative (children of the frame asked; S is the
// given child).
enum EFrameRelation : int32_t {
    FRAME_REL_FIRST_DEPTH = 0,    // lowest in depth order
    FRAME_REL_FIRST_CREATED = 1,
    FRAME_REL_NEXT_DEPTH = 2,     // after S in depth order
    FRAME_REL_LAST_CREATED = 3,
    FRAME_REL_PREV_DEPTH = 4,     // before S in depth order
    FRAME_REL_NEXT_CREATED = 5,   // after S in creation order
    FRAME_REL_PREV_CREATED = 6,   // before S in creation order
    FRAME_REL_LAST_DEPTH = 7,     // topmost
};

//============================================================================
// Message records
//============================================================================

// A message parameter: one pointer-sized value, a record's address or a number.
class FrameParam {
public:
    constexpr FrameParam() = default;
    constexpr FrameParam(std::nullptr_t) {}
    template <typename T>
    FrameParam(T* pointer) : m_value(reinterpret_cast<uintptr_t>(pointer)) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    constexpr FrameParam(T value) : m_value(static_cast<uintptr_t>(value)) {}

    template <typename T>
    T* As() const {
        return reinterpret_cast<T*>(m_value);
    }
    constexpr uintptr_t Value() const { return m_value; }
    constexpr uint32_t U32() const { return static_cast<uint32_t>(m_value); }
    constexpr int32_t I32() const { return static_cast<int32_t>(m_value); }
    constexpr explicit operator bool() const { return m_value != 0; }

private:
    uintptr_t m_value = 0;
};

// Built fresh for each call of a proc.
struct FrameMsgHdr {
    FrameId frameId;     // 0 in messages 4, 5 and 6
    uint32_t msgId;
    void** param;        // the receiving entry's slot; null in messages 4, 5 and 6
    uint32_t styles;
    uint32_t procFlags;  // the receiving entry's class flags
    uint32_t reserved;   // the receiving entry's index in the chain
};

using FrameProc = int32_t (*)(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// p1 of FRAME_MSG_CLASS_INFO: a proc answers with its base proc, the class
// flags for the base's entry and the create parameter for the base.
struct FrameClassInfo {
    FrameId parentId;
    uint32_t* styles;
    FrameParam createParam;
    FrameProc* baseProc;    // 0 on entry
    uint32_t* baseFlags;    // 0 on entry
    FrameParam* baseParam;  // preset to this proc's create parameter
};

// p1 of FRAME_MSG_CHILD_NOTIFY and FRAME_MSG_NOTIFY_SENT.
struct FrameNotifyRec {
    FrameId childId;
    int32_t childCode;
    uint32_t notifyId;
    uint32_t value;
    void* data;
};

// p1 of FRAME_MSG_CONTENT_PIECE.
struct FrameContentPieceRec {
    int32_t piece;
    int32_t value;
    float x0, y0, x1, y1;
    int32_t layer;
};

// p1 of the control message of FrameSendTextMsg.
struct FrameTextDrawRec {
    const wchar* text;
    int32_t charCount;  // -1: up to the terminator
    float x0, y0, x1, y1;
    uint32_t layoutFlags;
    uint32_t styleFlags;
    int32_t extra;
    const void* textParams;
};

//============================================================================
// Ids, sending, broadcasts, notifications and classes
//============================================================================

// True when the id names a live frame.
bool FrameIsValid(FrameId frameId);
uint32_t FrameTestStyles(FrameId frameId, uint32_t styles);
bool FrameHasClass(FrameId frameId, FrameProc proc);

// Control messages (FRAME_MSG_EX and up) to the frame's top proc.
int32_t FrameSendMsg(FrameId frameId, uint32_t msgId, FrameParam p1, FrameParam p2);
int32_t FrameSendContentMsg(FrameId frameId, int32_t piece, int32_t value, const float* rect4, int32_t layer);
int32_t FrameSendTextMsg(FrameId frameId, uint32_t msgId, const wchar* text, int32_t charCount, const float* rect4,
                         uint32_t layoutFlags, uint32_t styleFlags, int32_t extra, const void* textParams);
// Passes a message to the next proc toward the base; 0 when there is none.
int32_t FrameDefProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

void FrameRegisterMsg(FrameId frameId, uint32_t msgId);
void FrameUnregisterMsg(FrameId frameId, uint32_t msgId);
// Delivers a control message to every receiver registered for it, in
// registration order; receivers registered during the broadcast are not
// reached, and one unregistered before its turn is skipped.
void FrameBroadcastMsg(uint32_t msgId, FrameParam p1, FrameParam p2);

// Receivers of broadcasts that are not frames: modules below the UI that
// follow a broadcast code register a handler (called with p1).
using FrameMsgHandler = void (*)(uint32_t msgId, const void* param, void* user);
// Adds the handler unless the same (handler, user) is registered for the code.
void FrameRegisterBroadcast(uint32_t msgId, FrameMsgHandler handler, void* user);
void FrameUnregisterBroadcast(uint32_t msgId, FrameMsgHandler handler, void* user);

// A notification from a child to its parent: the child sees it first
// (message 46) and may swallow it; then the parent (message 45). Returns the
// parent proc's result, or 0 when message 45 was not sent.
int32_t FrameNotifyParent(FrameId childId, uint32_t notifyId, uint32_t value, void* data);

// Adds proc as the frame's new most derived class; returns its entry index.
uint32_t FrameAddClass(FrameId frameId, FrameProc proc, uint32_t flags);

// The object a widget's proc keeps for its frame (message 16).
void* FrameGetObject(FrameId frameId);
void FrameSetNotify(FrameId frameId, void* notify);

//============================================================================
// Lifecycle and tree
//============================================================================

// Parent 0 is the root; its children get FRAME_STYLE_FILL_PARENT.
FrameId FrameCreate(FrameId parentId, uint32_t styles, int32_t childCode, FrameProc proc, FrameParam createParam);
// Destroys the frame and its subtree; nothing for an id no longer valid.
void FrameDestroy(FrameId frameId);
// Destroys the children, the last created first.
void FrameDestroyChildren(FrameId frameId);
// 1 when the frame no longer exists afterwards, 0 when a proc kept it.
int32_t FrameClose(FrameId frameId);
bool FrameIsDestroying(FrameId frameId);

// The parent's id (the root's id for top-level frames), 0 for the root.
FrameId FrameGetParent(FrameId frameId);
// The earliest created live child of parentId (0: the root) with the code.
FrameId FrameGetChild(FrameId parentId, int32_t childCode);
int32_t FrameGetChildCode(FrameId frameId);
FrameId FrameGetRelative(FrameId frameId, int32_t relation, FrameId relativeTo);
bool FrameIsAncestor(FrameId ancestorId, FrameId frameId);
void FrameSetZOrder(FrameId frameId, int32_t depth);
int32_t FrameGetZOrder(FrameId frameId);
// where 0: right after the sibling (the front for none); 1: right before it
// (the back for none).
void FrameSetSiblingOrder(FrameId frameId, int32_t where, FrameId siblingId);
void FrameActivatePopup(FrameId frameId);

//============================================================================
// State and small services
//============================================================================

int32_t FrameShow(FrameId frameId, bool show);
int32_t FrameEnable(FrameId frameId, bool enable);
bool FrameIsShown(FrameId frameId);
bool FrameIsEnabled(FrameId frameId);
bool FrameIsVisible(FrameId frameId);
bool FrameHasFocus(FrameId frameId);
bool FrameIsMouseOver(FrameId frameId);
bool FrameIsDragOver(FrameId frameId);
bool FrameIsMoving(FrameId frameId);
uint32_t FrameGetState(FrameId frameId);

void FrameSetFocus(FrameId frameId);
void FrameKillFocus(FrameId frameId);
FrameId FrameGetFocusFrame();
FrameId FrameGetMouseFocusFrame();

void FrameSetUserData(FrameId frameId, void* userData);
void* FrameGetUserData(FrameId frameId);

// Nesting switch of UI input: n disables need n enables.
void FrameEnableInput(bool enable);
bool FrameIsInputEnabled();

void FrameSetInputGated(FrameId frameId, bool gated);
void FrameSetOwnOpacity(FrameId frameId, bool own);
void FrameSetOwnBatch(FrameId frameId, bool own);

// Developer switch: every frame rebuilt while it is on gets an outline on
// its top content layer, brighter while the mouse is over the frame.
void FrameSetDebugFlag(bool on);
bool FrameGetDebugFlag();
// Developer switch for text: while it is on, a change of a frame's text
// state rebuilds the frame's content.
void FrameSetTextDebugFlag(bool on);
bool FrameGetTextDebugFlag();

// Frees a widget object's memory; nothing when either argument is 0.
void FrameFreeObject(void* objectData, uint32_t objectByteCount);

//============================================================================
// Key map
//============================================================================

// Entries of the key map.
constexpr uint32_t FRAME_KEY_BINDINGS = 117;
// Stores count (FRAME_KEY_BINDINGS) key codes as the key map and broadcasts
// FRAME_MSG_KEY_REMAP (p1: the stored table).
void FrameKeySetRemapTable(uint32_t count, const uint32_t* keys);
// The stored key map (FRAME_KEY_BINDINGS codes; each key is itself until set).
const uint32_t* FrameKeyGetRemapTable();
