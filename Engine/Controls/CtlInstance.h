#pragma once
// Widget instance templates: a widget class CX bound to one frame.
//
// TCtlInstance<CX>::Proc is the frame proc of a widget: it makes the CX
// object at FRAME_MSG_CREATE (kept in the proc's chain slot), routes the
// frame's messages to CX's members and destroys the object with the frame.
// TFrame<CX, ICX> adds the answers to FRAME_MSG_GET_OBJECT and
// FRAME_MSG_SET_NOTIFY, so that other code reaches the object of a frame
// (FromFrameId) and the widget reports to its owner's notify interface.
//
// CX's members, each optional:
//     void Create(const FrameParam* createParam);   // FRAME_MSG_CREATE
//     void Teardown();                              // FRAME_MSG_DESTROY, before the destructor
//     void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);  // codes 1 to 70
//     int32_t NativeSize(FrameParam p1);            // FRAME_MSG_NATIVE_SIZE, after the base's answer
//     void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);  // 0 and 71 up
// Control messages return their results through p1 or p2.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Frame/Frame.h"

#include <new>

// The frame-notify base every TFrame widget carries beside its interface.
// Nothing calls it.
class ITFrameNotify {
public:
    virtual void FrameNotify0() { FATAL("0"); }
    virtual void FrameNotify1() { FATAL("0"); }
    virtual void FrameNotify2() { FATAL("0"); }
    virtual void FrameNotify3() { FATAL("0"); }
    virtual void FrameNotify4() { FATAL("0"); }
    virtual int32_t FrameNotify5() { return 0; }
    virtual void FrameNotify6() {}

protected:
    ~ITFrameNotify() = default;
};

template <typename CX>
class TCtlInstance {
public:
    FrameId ThisFrame() const { return m_frameId; }

    static CX* ObjectFromHdr(const FrameMsgHdr& hdr) {
        ASSERTMSG(hdr.param, "hdr.param");
        ASSERTMSG(hdr.param && *hdr.param, "*hdr.param");
        return hdr.param ? static_cast<CX*>(*hdr.param) : nullptr;
    }

    // The object of a frame (message 16); null for id 0.
    static CX* FromFrameId(FrameId frameId) {
        if (!frameId)
            return nullptr;
        return static_cast<CX*>(FrameGetObject(frameId));
    }

    static CX* FromChild(const FrameId* frameId, int32_t childCode) {
        ASSERTMSG(frameId, "frameId");
        return FromFrameId(FrameGetChild(*frameId, childCode));
    }

    // A widget without TFrame takes no notify interface.
    void SetNotify(void* notify) {
        (void)notify;
        FATAL("0");
    }

    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        switch (hdr.msgId) {
            case FRAME_MSG_CLASS_INFO:
            case FRAME_MSG_CLASS_START:
            case FRAME_MSG_CLASS_END:
            case FRAME_MSG_GET_OBJECT:
            case FRAME_MSG_SET_NOTIFY:
                return FrameDefProc(hdr, p1, p2);
            case FRAME_MSG_CREATE:
                return OnCreate(hdr, p1, p2);
            case FRAME_MSG_DESTROY:
                return OnDestroy(hdr, p1, p2);
            case FRAME_MSG_NATIVE_SIZE:
                if constexpr (requires(CX& x) { x.NativeSize(p1); }) {
                    FrameDefProc(hdr, p1, p2);
                    return ObjectFromHdr(hdr)->NativeSize(p1);
                }
                break;
            default:
                break;
        }
        if (hdr.msgId >= 1 && hdr.msgId < FRAME_MSG_EX) {
            CX* object = ObjectFromHdr(hdr);
            if constexpr (requires(CX& x) { x.FrameMessage(hdr.msgId, p1, p2); }) {
                if (object)
                    object->FrameMessage(hdr.msgId, p1, p2);
            }
            return FrameDefProc(hdr, p1, p2);
        }
        ASSERTMSG(hdr.param == nullptr || *hdr.param != nullptr, "hdr.param == NULL || *hdr.param != NULL");
        if (hdr.param && *hdr.param) {
            if constexpr (requires(CX& x) { x.ControlMessage(hdr, p1, p2); })
                static_cast<CX*>(*hdr.param)->ControlMessage(hdr, p1, p2);
        }
        return FrameDefProc(hdr, p1, p2);
    }

protected:
    TCtlInstance() = default;
    ~TCtlInstance() = default;

private:
    static int32_t OnCreate(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        ASSERTMSG(hdr.param && !*hdr.param, "!*hdr.param");
        void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(CX), alignof(CX) > 16 ? alignof(CX) : 0, 0, __FILE__,
                                __LINE__, MEM_CATEGORY_UI, 0);
        CX* object = ::new (memory) CX();
        *hdr.param = object;
        object->TCtlInstance<CX>::m_frameId = hdr.frameId;
        const FrameParam* createParam = p1.As<const FrameParam>();
        if (FrameTestStyles(hdr.frameId, FRAME_STYLE_NOTIFY_PARAM)) {
            object->SetNotify(createParam ? createParam->As<void>() : nullptr);
            const FrameParam none;
            if constexpr (requires(CX& x) { x.Create(&none); })
                object->Create(&none);
        } else {
            if constexpr (requires(CX& x) { x.Create(createParam); })
                object->Create(createParam);
        }
        return FrameDefProc(hdr, p1, p2);
    }

    static int32_t OnDestroy(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        if (CX* object = hdr.param ? static_cast<CX*>(*hdr.param) : nullptr) {
            if constexpr (requires(CX& x) { x.Teardown(); })
                object->Teardown();
            object->~CX();
            FrameFreeObject(object, sizeof(CX));
            *hdr.param = nullptr;
        }
        return FrameDefProc(hdr, p1, p2);
    }

    FrameId m_frameId = 0;
};

// A widget that others reach through its frame and that reports to a
// notify interface.
template <typename CX, typename ICX>
class TFrame : public ICX, public ITFrameNotify, public TCtlInstance<CX> {
public:
    void SetNotify(void* notify) { m_notify = notify; }
    void* GetNotify() const { return m_notify; }

    static CX* ObjectFromHdr(const FrameMsgHdr& hdr) { return TCtlInstance<CX>::ObjectFromHdr(hdr); }

    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        switch (hdr.msgId) {
            case FRAME_MSG_GET_OBJECT:
                *p2.As<void*>() = static_cast<CX*>(ObjectFromHdr(hdr));
                return 0;
            case FRAME_MSG_SET_NOTIFY:
                ObjectFromHdr(hdr)->TFrame::SetNotify(p2.As<void>());
                return 0;
            default:
                return TCtlInstance<CX>::Proc(hdr, p1, p2);
        }
    }

    // Creates a child widget of class CY (a TFrame widget) and hands it the
    // notify interface meant for it.
    template <typename CY>
    static FrameId CreateChild(FrameId parentId, uint32_t styles, int32_t childCode, FrameParam createParam,
                               void* notify) {
        const FrameId id = FrameCreate(parentId, styles, childCode, &CY::Proc, createParam);
        ASSERTMSG(id, "frameId");
        if (id && FrameIsValid(id))
            FrameSetNotify(id, notify);
        return id;
    }

protected:
    TFrame() = default;
    ~TFrame() = default;

private:
    void* m_notify = nullptr;
};
