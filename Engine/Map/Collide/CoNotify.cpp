/*
 * Hands collider events to their owners, at once or, after BeginDefer, from a list of heap copies
 * that Flush empties. Both flush methods clear a slot before delivering it, so a handler that
 * flushes again does not get the same event twice. The queue owns its records but not the owners
 * they point to.
 */
#include "Engine/Map/Collide/CoNotify.h"

#include "Core/Platform/Common/Mem.h"

namespace MapCollide {

namespace {
constexpr uint32_t NOTIFY_GROW_STEP = 64;
constexpr uint32_t MEM_CATEGORY_COLLIDE = 137;
}  // namespace

CNotifyQueue::CNotifyQueue() {
    m_records.SetGrowStep(NOTIFY_GROW_STEP);
}

// Events still queued here are dropped without delivery.
CNotifyQueue::~CNotifyQueue() {
    for (Record* record : m_records)
        MemDelete(record);
    m_records.Free();
}

void CNotifyQueue::Post(uint32_t event, IColliderNotify* notify, const CollideEventPayload* payload) {
    if (!notify)
        return;
    // The payload is copied, so the caller's own need only last for this call.
    Record record{event, notify, payload ? *payload : CollideEventPayload{}};
    if (m_flags & FLAG_DEFER) {
        m_records.Add(MEM_NEW(2, MEM_CATEGORY_COLLIDE, Record)(record));
        return;
    }
    Deliver(record);
}

void CNotifyQueue::Flush() {
    m_flags &= ~FLAG_DEFER;
    // The count is read afresh each round, so records queued by a handler that starts deferring
    // again are delivered too.
    for (uint32_t i = 0; i < m_records.Count(); ++i) {
        Record* record = m_records[i];
        if (!record)
            continue;
        m_records[i] = nullptr;
        Deliver(*record);
        MemDelete(record);
    }
    m_records.SetCount(0);
}

void CNotifyQueue::FlushFor(IColliderNotify* notify) {
    for (uint32_t i = 0; i < m_records.Count(); ++i) {
        Record* record = m_records[i];
        if (!record || record->notify != notify)
            continue;
        // The slot is left null, not removed, so an outer flush keeps its place. The deferring
        // state does not change here.
        m_records[i] = nullptr;
        Deliver(*record);
        MemDelete(record);
    }
}

uint32_t CNotifyQueue::GetQueuedCount() const {
    uint32_t count = 0;
    for (const Record* record : m_records)
        count += record != nullptr;
    return count;
}

void CNotifyQueue::Deliver(const Record& record) {
    IColliderNotify* n = record.notify;
    const CollideEventPayload& p = record.payload;
    switch (record.event) {
        case COLLIDE_EVENT_DESTROYED: n->OnColliderDestroyed(); break;
        case COLLIDE_EVENT_ENTERED_SCENE: n->OnEnteredScene(); break;
        case COLLIDE_EVENT_LEFT_SCENE: n->OnLeftScene(); break;
        case COLLIDE_EVENT_WAKE: n->OnWake(); break;
        case COLLIDE_EVENT_VALUE_A: n->OnColliderSlot6(); break;
        case COLLIDE_EVENT_VALUE_B: n->OnColliderSlot7(); break;
        case COLLIDE_EVENT_VISIBLE: n->OnColliderVisible(p.other); break;
        case COLLIDE_EVENT_HIDDEN: n->OnColliderHidden(p.other); break;
        case COLLIDE_EVENT_RECORD: n->OnColliderSlot13(); break;
        case COLLIDE_EVENT_TARGET_REACHED: n->OnTargetReached(); break;
        // The pointers passed here and for contacts lead into the record and hold only during the
        // handler's call.
        case COLLIDE_EVENT_RAIL_SEGMENT: n->OnRailSegmentStarted(&p.railPoint, p.isLast != 0, p.steps); break;
        case COLLIDE_EVENT_RAIL_FINISHED: n->OnRailFinished(); break;
        case COLLIDE_EVENT_SLEEP: n->OnSleep(); break;
        case COLLIDE_EVENT_CONTACT: n->OnContact(&p.contact); break;
        default: break;
    }
}

}  // namespace MapCollide
