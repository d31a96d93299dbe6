#pragma once
// The scene's notification queue: collider-to-owner events, delivered at
// once or, while the kit steps, queued and delivered after the step.

#include "Engine/Map/Collide/CollideApi.h"

namespace MapCollide {

enum ECollideEvent : uint32_t {
    COLLIDE_EVENT_DESTROYED = 0,
    COLLIDE_EVENT_ENTERED_SCENE = 1,
    COLLIDE_EVENT_LEFT_SCENE = 2,
    COLLIDE_EVENT_WAKE = 3,
    COLLIDE_EVENT_VALUE_A = 4,
    COLLIDE_EVENT_VALUE_B = 5,
    COLLIDE_EVENT_VISIBLE = 6,
    COLLIDE_EVENT_HIDDEN = 7,
    COLLIDE_EVENT_RECORD = 8,
    COLLIDE_EVENT_TARGET_REACHED = 9,
    COLLIDE_EVENT_RAIL_SEGMENT = 10,
    COLLIDE_EVENT_RAIL_FINISHED = 11,
    COLLIDE_EVENT_SLEEP = 12,
    COLLIDE_EVENT_CONTACT = 13,
};

// The seven words of a rail point.
struct CollideRailPoint {
    uint32_t words[7];
};

struct CollideEventPayload {
    ICollider* other = nullptr;  // events 6 and 7
    uint32_t value = 0;          // events 4 and 5
    CollideHit contact{};        // event 13
    CollideRailPoint railPoint{};
    uint32_t isLast = 0;
    uint32_t steps = 0;
};

class CNotifyQueue {
public:
    CNotifyQueue();
    ~CNotifyQueue();
    CNotifyQueue(const CNotifyQueue&) = delete;
    CNotifyQueue& operator=(const CNotifyQueue&) = delete;

    // Nothing without an owner; queued while deferring, else delivered.
    void Post(uint32_t event, IColliderNotify* notify, const CollideEventPayload* payload = nullptr);
    void BeginDefer() { m_flags |= FLAG_DEFER; }
    // Stops deferring and delivers every queued event in order.
    void Flush();
    // Delivers at once every queued event of the owner.
    void FlushFor(IColliderNotify* notify);
    uint32_t GetQueuedCount() const;

private:
    static constexpr uint32_t FLAG_DEFER = 0x1;
    struct Record {
        uint32_t event;
        IColliderNotify* notify;
        CollideEventPayload payload;
    };
    static void Deliver(const Record& record);
    uint32_t m_flags = 0;
    TFArray<Record*> m_records;
};

}  // namespace MapCollide
