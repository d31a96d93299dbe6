#pragma once
// The events of the objective tracker: the manager that follows the event
// module (join and leave sounds, the joined line, the queue of results), the
// entry of one event with a row per objective, and the event-complete
// announcement.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"
#include "Game/DynEvent/EventClient.h"

#include <cstdint>
#include <string>

namespace Ui::ObjectiveList {

// The player's result of an event.
struct EventCompleteInfo {
    uint32_t flags;  // bit 0: success
    uint32_t coins;  // b
    uint32_t valueC;
    uint32_t valueA;
    uint32_t key;
    std::u16string name;
    uint32_t level;  // participation 0 .. 3
};

class IEventCompleteNotify {
public:
    virtual void EventCompleteReady(uint32_t eventKey) = 0;
    virtual void EventCompleteShow(const EventCompleteInfo& record) = 0;

protected:
    ~IEventCompleteNotify() = default;
};

constexpr uint32_t EVENT_JOIN_QUIET_MS = 20001;

class CEventManager final : public EventClient::IEventBroadcastNotify {
public:
    explicit CEventManager(IEventCompleteNotify* notify);
    ~CEventManager();
    CEventManager(const CEventManager&) = delete;
    CEventManager& operator=(const CEventManager&) = delete;

    // Hands the newest queued result to the catalog.
    void ShowNext();
    uint32_t QueuedCount() const { return m_queue.Count(); }

    void OnEventAnnouncement(uint32_t eventKey, uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e) override;
    void OnEventNotice(uint32_t eventKey) override;
    void OnEventsReset() override;
    void OnEventStopped(uint32_t eventKey, uint32_t value) override;
    void OnEventEntered(uint32_t eventKey) override;
    void OnEventLeft(uint32_t eventKey) override;

private:
    struct LeftEvent {
        uint32_t key;
        uint32_t timeMs;
    };
    void JoinedMessage(uint32_t eventKey) const;

    EventClient::IContext* m_module = nullptr;
    TFArray<EventCompleteInfo*> m_queue;
    TFArray<uint32_t> m_joined;
    TFArray<LeftEvent> m_recentlyLeft;
    uint32_t m_flags = 0;
    IEventCompleteNotify* m_notify;
};

// The entry's own operations, reached through its frame.
class IEventFrame {
public:
    virtual void SetCollapsed(bool collapse) = 0;
    virtual void SetEvent(uint32_t eventKey) = 0;
    virtual void SetMarkerFilename(const wchar* filename) = 0;

protected:
    ~IEventFrame() = default;
};

// The texture rects (0-1 texture coordinates, y up) of the two layers of
// a first-list event's background for an entry `height` high; the art is
// OBL_MAJOR_BACKGROUND_SIZE texels square.
constexpr float OBL_MAJOR_BACKGROUND_SIZE = 512.0f;
void OblEventMajorBackgroundUv(float height, RectF out[2]);

int32_t OblEventFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
IEventFrame* OblEventFrameGet(FrameId entry);
bool OblEventFrameIsCollapsed(FrameId entry);
// The icon file name a marker of the event gave; empty for none.
std::u16string OblEventFrameMarkerFilename(FrameId entry);
bool OblEventFrameHoldsAnchors(FrameId entry);

// The announcement of a result; create parameter: the EventCompleteInfo.
int32_t OblEventCompleteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The event key of the shown result; 0 for none.
uint32_t OblEventCompleteGetKey(FrameId announcement);

constexpr int32_t OBL_OBJECTIVE_ROW_FIRST = 0x1000000;

}  // namespace Ui::ObjectiveList
