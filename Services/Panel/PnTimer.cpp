/*
 * Routes the window layer's one timer hook to a callback per timer, through a table keyed by timer
 * id. The table lives from the first start to the last stop.
 */
#include "Services/Panel/PnTimer.h"

#include "Core/Collections/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Kits/Window/Window.h"

namespace {

class CTimerRecord : public THashKeyVal<uint32_t> {
public:
    explicit CTimerRecord(uint32_t id) : THashKeyVal<uint32_t>(id) {}
    PanelTimerFn callback = nullptr;
    void* owner = nullptr;
    THashNode<CTimerRecord> m_hashNode;
};

THash<CTimerRecord>* s_timers = nullptr;

void OnTick(uint32_t id) {
    if (!s_timers)
        return;
    CTimerRecord* record = s_timers->Find(id);
    // The record is not touched after the call, so a callback may stop its own timer.
    if (record)
        record->callback(record->owner, id);
}

}  // namespace

uint32_t PanelTimerStart(PanelTimerFn callback, void* owner, uint32_t ms) {
    const uint32_t id = WindowThreadTimerStart(ms);
    if (!id)
        return 0;
    if (!s_timers) {
        s_timers = new THash<CTimerRecord>();
        s_timers->Init(ListLinkOffset(&CTimerRecord::m_hashNode), nullptr, 16);
        WindowSetThreadTimerHook(OnTick);
    }
    CTimerRecord* record = new CTimerRecord(id);
    record->callback = callback;
    record->owner = owner;
    s_timers->Add(record, CTimerRecord::KeyHash(id));
    return id;
}

void PanelTimerStop(uint32_t id) {
    CTimerRecord* ptr = s_timers ? s_timers->Find(id) : nullptr;
    ASSERTMSG(ptr, "ptr");
    WindowThreadTimerStop(id);
    delete ptr;
    // The hook stays set; OnTick ignores ticks while there is no table.
    if (!s_timers->Head()) {
        delete s_timers;
        s_timers = nullptr;
    }
}
