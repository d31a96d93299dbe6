#pragma once
// Test support: frame procs that log every message they get and run a
// per-test hook, so that a test states only the behaviour it needs.
//
//     FrTest::CProcs procs;
//     procs.On(0, FRAME_MSG_CLOSE_QUERY, [](const FrameMsgHdr&, FrameParam, FrameParam p2) {
//         *p2.As<uint32_t>() = 1;
//         return 0;
//     });
//     FrameId id = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);

#include "Engine/Frame/Frame.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace FrTest {

constexpr uint32_t PROCS = 4;

using Hook = std::function<int32_t(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2)>;

class CProcs {
public:
    CProcs() {
        s_current = this;
    }
    ~CProcs() {
        s_current = nullptr;
    }
    CProcs(const CProcs&) = delete;
    CProcs& operator=(const CProcs&) = delete;

    static FrameProc Proc(uint32_t index) {
        static const FrameProc procs[PROCS] = {&Run<0>, &Run<1>, &Run<2>, &Run<3>};
        return procs[index];
    }

    // A hook for one proc and message; returning runs instead of FrameDefProc.
    void On(uint32_t proc, uint32_t msgId, Hook hook) { m_hooks[{proc, msgId}] = std::move(hook); }
    // The base proc a proc names in FRAME_MSG_CLASS_INFO.
    void SetBase(uint32_t proc, uint32_t base, uint32_t flags = 0) {
        m_bases[proc] = {base, flags};
    }
    // Messages to log from now on (all when empty); the log starts empty.
    void Watch(std::vector<uint32_t> msgIds) {
        m_watch = std::move(msgIds);
        m_log.clear();
    }

    struct Entry {
        uint32_t proc;
        FrameMsgHdr hdr;
        uintptr_t p1;
        uintptr_t p2;
        FrameNotifyRec notify;  // a copy of p1 of messages 45 and 46
    };
    std::vector<Entry> m_log;

    // "proc:frame:msg" for the logged messages.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const Entry& e : m_log)
            lines.push_back(std::to_string(e.proc) + ":" + std::to_string(e.hdr.frameId) + ":" +
                            std::to_string(e.hdr.msgId));
        return lines;
    }
    uint32_t Count(uint32_t proc, uint32_t msgId) const {
        uint32_t n = 0;
        for (const Entry& e : m_log)
            n += e.proc == proc && e.hdr.msgId == msgId;
        return n;
    }
    uint32_t CountFor(FrameId frameId, uint32_t msgId) const {
        uint32_t n = 0;
        for (const Entry& e : m_log)
            n += e.hdr.frameId == frameId && e.hdr.msgId == msgId;
        return n;
    }

private:
    template <uint32_t INDEX>
    static int32_t Run(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        CProcs* self = s_current;
        if (!self)
            return FrameDefProc(hdr, p1, p2);
        bool watched = self->m_watch.empty();
        for (uint32_t id : self->m_watch)
            watched = watched || id == hdr.msgId;
        if (watched) {
            FrameNotifyRec notify = {};
            if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY || hdr.msgId == FRAME_MSG_NOTIFY_SENT)
                notify = *p1.As<FrameNotifyRec>();
            self->m_log.push_back({INDEX, hdr, p1.Value(), p2.Value(), notify});
        }
        if (hdr.msgId == FRAME_MSG_CLASS_INFO) {
            auto base = self->m_bases.find(INDEX);
            if (base != self->m_bases.end()) {
                FrameClassInfo* info = p1.As<FrameClassInfo>();
                *info->baseProc = Proc(base->second.first);
                *info->baseFlags = base->second.second;
            }
        }
        auto hook = self->m_hooks.find({INDEX, hdr.msgId});
        if (hook != self->m_hooks.end())
            return hook->second(hdr, p1, p2);
        return FrameDefProc(hdr, p1, p2);
    }

    static inline CProcs* s_current = nullptr;
    std::map<std::pair<uint32_t, uint32_t>, Hook> m_hooks;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> m_bases;
    std::vector<uint32_t> m_watch;
};

}  // namespace FrTest
