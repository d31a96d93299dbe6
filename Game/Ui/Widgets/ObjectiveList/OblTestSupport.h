/*
 * Gives tests a settable objective, a context that hands it out by id, and checks for announcement
 * colours and ring placement. Constructing the context registers it with the objective module and
 * destroying it clears that registration, so widgets under test must run while it is alive. A test
 * adds an objective, writes its public fields, then calls Changed() to tell the listeners.
 */
#pragma once
// Test stand-ins of the objective module for the tracker's widgets.

#include "Game/Objective/ObjectiveClient.h"
#include "Game/Objective/ObjectiveKinds.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Widgets/Alert/AlAnnouncement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace OblTest {

// An announcement request's colour bytes as the queue reads them: R, G, B, A.
inline std::array<uint8_t, 4> AnnouncedRgba(const void* record) {
    std::array<uint8_t, 4> bytes = {};
    // The record must point to a whole AnnouncementRequestRec. Copying bytes gives the colour in
    // memory order, whatever type the field has.
    std::memcpy(bytes.data(), static_cast<const uint8_t*>(record) + offsetof(Ui::AnnouncementRequestRec, color), 4);
    return bytes;
}
constexpr std::array<uint8_t, 4> ANNOUNCED_GOLD = {248, 197, 110, 255};

// An objective whose counter and timer views the test sets.
class CFakeObjective final : public ObjectiveClient::IObjective,
                             public ObjectiveClient::IObjectiveCounter,
                             public ObjectiveClient::IObjectiveTimer {
public:
    explicit CFakeObjective(uint32_t objectiveType) : type(objectiveType) {}

    uint32_t GetType() const override { return type; }
    // Independent of the id passed to CObjectives::Add: an objective added under 5 is found by
    // GetObjective(5) yet reports 77 here.
    uint32_t GetUniqueId() const override { return 77; }
    uint32_t GetState() const override { return state; }
    void Reset() override {}
    void SetScale(uint32_t) override {}
    void AddNotify(ObjectiveClient::IObjectiveNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(ObjectiveClient::IObjectiveNotify* notify) override { std::erase(listeners, notify); }
    // Stores only; listeners hear of a new state when the test calls Changed().
    void SetState(uint32_t value) override { state = value; }
    // The type decides which view exists: 4 has the counter, 18 the timer, and any other type
    // answers null to both.
    const ObjectiveClient::IObjectiveCounter* GetCounter() const override { return type == 4 ? this : nullptr; }
    const ObjectiveClient::IObjectiveTimer* GetTimer() const override { return type == 18 ? this : nullptr; }

    // Counter view.
    bool IsFlag0() const override { return ownFormat; }
    bool IsFlag1() const override { return false; }
    bool IsFlag4() const override { return bar; }
    bool IsFlag2() const override { return inverted; }
    bool IsScaling() const override { return scaling; }
    const wchar* GetText() const override { return text.c_str(); }
    uint32_t GetCount() const override { return count; }
    uint32_t GetValue() const override { return type == 18 ? threshold : 0; }
    float GetPercent() const override { return percent; }
    uint32_t GetTargetCount() const override { return target; }
    // Timer view.
    uint32_t GetTimeRemaining() const override { return remainingMs; }

    void Changed() {
        // Walks a copy, because a listener that adds or removes itself in the callback would
        // invalidate iterators into the member. One removed during the round is still called in
        // it.
        for (ObjectiveClient::IObjectiveNotify* listener : std::vector(listeners))
            listener->OnObjectiveUpdated(this);
    }

    uint32_t type;
    uint32_t state = 0;
    bool ownFormat = true, bar = false, scaling = false, inverted = false;
    std::u16string text = u"counter";
    uint32_t count = 0, target = 0, threshold = 0, remainingMs = 0;
    float percent = 0.0f;
    std::vector<ObjectiveClient::IObjectiveNotify*> listeners;
};

// An objective context holding the test's objectives by id.
class CObjectives final : public ObjectiveClient::IContext {
public:
    CObjectives() { ObjectiveClientContextSet(this); }
    // Resets to null, not to an earlier context, so keep one instance alive at a time.
    ~CObjectives() override { ObjectiveClientContextSet(nullptr); }
    CObjectives(const CObjectives&) = delete;
    CObjectives& operator=(const CObjectives&) = delete;

    ObjectiveClient::IObjective* GetObjective(uint32_t uniqueId) override {
        // When an id was added twice, the first one added is found.
        for (auto& [id, objective] : objectives)
            if (id == uniqueId)
                return objective.get();
        return nullptr;
    }
    void Reset() override {}
    void RemoveAll() override {}
    CFakeObjective& Add(uint32_t id, uint32_t type) {
        // The objective lives on the heap, so the returned reference stays valid when later calls
        // make the vector grow.
        objectives.emplace_back(id, std::make_unique<CFakeObjective>(type));
        return *objectives.back().second;
    }

    std::vector<std::pair<uint32_t, std::unique_ptr<CFakeObjective>>> objectives;
};

// An attention ring (a 1 x 1 frame) sits on the left edge, vertical middle,
// of the frame it marks, which the layout has moved in from its parent's
// corner.
inline void ExpectRingOnLeftEdge(FrameId ring, FrameId target) {
    ASSERT_TRUE(ring && target);
    const RectF marked = FrameGetRect(target);
    const RectF parent = FrameGetRect(FrameGetParent(target));
    // Without an inset, a ring left at the parent's corner could pass the x check. A failed ASSERT
    // leaves this helper only; the calling test goes on.
    ASSERT_LT(parent.x0 + 1.0f, marked.x0) << "the marked frame is inset";
    const RectF at = FrameGetRect(ring);
    EXPECT_NEAR(marked.x0, at.x0, 0.01f);
    // A marked frame from y 20 to 40 wants the ring's top at 30.
    EXPECT_NEAR((marked.y0 + marked.y1) * 0.5f, at.y0, 0.01f);
}

}  // namespace OblTest
