#pragma once
// The event module's context and its events. Operations that a server
// message drives answer false, with an Error line, when the message cannot
// be applied; nothing changes then.

#include "Game/DynEvent/EventClient.h"
#include "Game/Objective/ObjectiveClient.h"
#include "Services/TagList/TagList.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace EventClient {

// The create message's flag bits and the event flag bits they set.
constexpr uint32_t EVENT_FLAG_ACTIVE = 1u << 0;
constexpr uint32_t EVENT_FLAG_DUNGEON = 1u << 1;
constexpr uint32_t EVENT_FLAG_BIT2 = 1u << 2;
constexpr uint32_t EVENT_FLAG_BIT3 = 1u << 3;
constexpr uint32_t EVENT_FLAG_BIT4 = 1u << 4;
constexpr uint32_t EVENT_FLAG_BIT5 = 1u << 5;
constexpr uint32_t EVENT_FLAG_BIT6 = 1u << 6;
constexpr uint32_t EVENT_FLAG_TRACKED = 1u << 7;
uint32_t EventFlagsFromCreateFlags(uint32_t createFlags);

// Points waiting for the next polygon; the server cannot grow them further.
constexpr uint32_t EVENT_PENDING_POINTS_MAX = 4096;

class CContext;

class CEvent final : public IEvent, public ObjectiveClient::IObjectiveNotify {
public:
    CEvent(CContext* context, uint32_t eventKey, const wchar* nameText, const wchar* text2, uint32_t value1,
           uint32_t createFlags, uint32_t iconFileId);
    ~CEvent();
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    // IEvent
    bool IsActive() const override { return m_flags & EVENT_FLAG_ACTIVE; }
    bool IsIndependent() const override;
    bool IsDungeonEvent() const override { return m_flags & EVENT_FLAG_DUNGEON; }
    bool IsFlagBit2Set() const override { return m_flags & EVENT_FLAG_BIT2; }
    bool IsFlagBit3Set() const override { return m_flags & EVENT_FLAG_BIT3; }
    bool IsFlagBit4Set() const override { return m_flags & EVENT_FLAG_BIT4; }
    bool IsFlagBit5Set() const override { return m_flags & EVENT_FLAG_BIT5; }
    bool IsFlagBit6Set() const override { return m_flags & EVENT_FLAG_BIT6; }
    bool IsTracked() const override { return m_flags & EVENT_FLAG_TRACKED; }
    const wchar* GetText2() const override { return m_text2.c_str(); }
    const wchar* GetText3() const override { return m_text3.c_str(); }
    const wchar* GetNameText() const override { return m_nameText.c_str(); }
    uint32_t GetIconFileId() const override { return m_iconFileId; }
    uint32_t GetLocationType() const override { return m_locationType; }
    const LocationCylinder* GetCylinder() const override { return m_cylinder.get(); }
    const LocationPoly* GetPoly() const override { return m_poly.get(); }
    const LocationSphere* GetSphere() const override { return m_sphere.get(); }
    uint32_t GetObjective(uint32_t index) const override {
        return index < m_objectiveArray.size() ? m_objectiveArray[index] : 0;
    }
    uint32_t GetObjectiveCount() const override { return static_cast<uint32_t>(m_objectiveArray.size()); }
    uint32_t GetValue1() const override { return m_value1; }
    uint32_t GetState() const override { return m_state; }
    uint32_t GetEventKey() const override { return m_eventKey; }

    // ObjectiveClient::IObjectiveNotify
    void OnObjectiveDestroyed(ObjectiveClient::IObjective* objective) override;
    void OnObjectiveUpdated(ObjectiveClient::IObjective* objective) override;

    uint32_t Flags() const { return m_flags; }
    void SetFlagBits(uint32_t bits) { m_flags |= bits; }
    void ClearFlagBits(uint32_t bits) { m_flags &= ~bits; }
    // Tells OnEventStateChanged when the state differs.
    void SetState(uint32_t state);
    void SetStateSilently(uint32_t state) { m_state = state; }
    void SetText3(const wchar* text) { m_text3 = text; }
    bool HasLocation() const { return m_locationType != LocationType::NONE; }
    void SetCylinder(const float position[3], float value0, float value1);
    void SetSphere(const float position[3], float value);
    void SetPoly(std::vector<float> points, const float values[2]);
    // Cylinder and sphere take the position; a polygon keeps its points.
    void MoveLocation(const float position[3]);
    // Follows the objective's updates; an id added twice is followed once.
    void AddObjective(uint32_t uniqueId, ObjectiveClient::IObjective* objective);

private:
    CContext* m_context;
    std::u16string m_nameText;
    std::u16string m_text2;
    uint32_t m_flags = 0;
    uint32_t m_iconFileId = 0;
    uint32_t m_value1 = 0;
    std::u16string m_text3;
    std::vector<uint32_t> m_objectiveArray;
    // The objectives this event is registered with.
    std::vector<ObjectiveClient::IObjective*> m_observed;
    uint32_t m_eventKey = 0;
    uint32_t m_state = 0;
    uint32_t m_locationType = LocationType::NONE;
    std::unique_ptr<LocationCylinder> m_cylinder;
    std::unique_ptr<LocationSphere> m_sphere;
    std::unique_ptr<LocationPoly> m_poly;
};

class CContext : public IContext {
public:
    CContext();
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    // IContext
    IEvent* GetNextEvent(uint32_t& index) override;
    IEvent* GetEvent(uint32_t eventKey) override { return Find(eventKey); }
    const std::vector<IEvent*>* GetDependentEvents(uint32_t eventKey) override;
    void Reset() override;
    void AddNotify(IEventBroadcastNotify* notify) override;
    void RemoveNotify(IEventBroadcastNotify* notify) override;
    void SetEventState(uint32_t eventKey, uint32_t state) override;
    const wchar* GetDungeonText() override { return m_dungeonText.c_str(); }

    // What the server's messages drive.
    bool AddEvent(uint32_t eventKey, const wchar* nameText, const wchar* text2, uint32_t value1, uint32_t createFlags,
                  uint32_t iconFileId);
    bool StartEvent(uint32_t eventKey, uint32_t scale);
    bool Announce(uint32_t eventKey, const uint32_t values[5]);
    bool Notice(uint32_t eventKey);
    bool StopEvent(uint32_t eventKey, uint32_t value);
    bool EnterEvent(uint32_t eventKey);
    bool LeaveEvent(uint32_t eventKey);
    bool SetFlag4(uint32_t eventKey, bool set);
    void Refresh();
    bool RecordDependents(uint32_t eventKey);
    bool SetCylinder(uint32_t eventKey, const float position[3], float value0, float value1);
    bool SetSphere(uint32_t eventKey, const float position[3], float value);
    bool MoveLocation(uint32_t eventKey, const float position[3]);
    // Four x, y pairs.
    bool AddPendingPoints(const float points[8]);
    // The first pointCount pending points make the polygon; all are then
    // discarded. A count beyond the pending points takes those there are.
    bool SetPolygon(uint32_t eventKey, const float values[2], uint32_t pointCount);
    bool SetText3(uint32_t eventKey, const wchar* text);
    bool AddObjective(uint32_t eventKey, uint32_t objectiveUniqueId);
    bool Notice2(uint32_t eventKey);
    void SetDungeonText(const wchar* text);

    uint32_t EventCount() const { return static_cast<uint32_t>(m_events.size()); }
    uint32_t PendingPointCount() const { return static_cast<uint32_t>(m_pendingPoints.size() / 2); }

    template <typename F, typename... A>
    void Tell(F func, A&&... args) {
        m_notifyList.ForEach(func, std::forward<A>(args)...);
    }

private:
    CEvent* Find(uint32_t eventKey) const;
    // Find, with an Error line naming the message when the event is unknown.
    CEvent* Require(uint32_t eventKey, const char* what) const;
    bool CheckNoLocation(CEvent* event, const char* what) const;

    std::u16string m_dungeonText;
    std::vector<std::pair<std::unique_ptr<CEvent>, uint32_t>> m_events;
    std::vector<std::pair<uint32_t, std::vector<IEvent*>>> m_dependents;
    TTagList<IEventBroadcastNotify> m_notifyList;
    // Observers a reset dropped because they stayed; each may still leave.
    std::vector<IEventBroadcastNotify*> m_forgotten;
    std::vector<float> m_pendingPoints;
};

}  // namespace EventClient



