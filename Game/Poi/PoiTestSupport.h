/*
 * Keeps a list of points that a test fills through Add and serves them as the current client
 * context. Constructing the object installs it and destroying it clears the context again, so it
 * has to outlive the code that reads it. Lookup by id, the cursor walk and the team check read the
 * same deque, while reveal, position, team and notify calls give fixed answers.
 */
#pragma once
// Test helpers: a point-of-interest context of resurrection shrines that a
// test lists by data id and state, for the modules that read the shrines.

#include "Game/Content/ContentDefs.h"
#include "Game/Poi/PoiCliContext.h"

#include <cstring>
#include <deque>

namespace PoiTest {

class CShrines final : public PointOfInterestClient::IContext {
public:
    struct CPoint final : PointOfInterestClient::IPointOfInterest,
                          PointOfInterestClient::IPointOfInterestResurrectionShrine {
        void GetPosition(float* out) const override { memset(out, 0, 3 * sizeof(float)); }
        const Content::CPointOfInterestDef* GetDef() const override { return &def; }
        const IPointOfInterestResurrectionShrine* GetResurrectionShrine() const override { return this; }
        bool IsUsable() const override { return enabled && teamUsable; }
        const Content::CTeamDef* GetTeam() const override { return nullptr; }
        bool IsEnabled() const override { return enabled; }
        bool IsTeamUsable() const override { return teamUsable; }

        Content::CPointOfInterestDef def = {};
        bool enabled = false;
        bool teamUsable = false;
    };

    // One instance at a time: a second would replace the first, and the first destructor to run
    // leaves no context installed.
    CShrines() { PointOfInterestClientContextSet(this); }
    ~CShrines() override { PointOfInterestClientContextSet(nullptr); }
    CShrines(const CShrines&) = delete;
    CShrines& operator=(const CShrines&) = delete;

    void Add(uint32_t dataId, bool enabled, bool teamUsable) {
        // A deque keeps references to its elements valid when it grows at the end, so points
        // handed out earlier survive a later Add; RemoveAll ends them.
        CPoint& point = points.emplace_back();
        point.def.m_header.m_contentType = Content::CPointOfInterestDef::TYPE;
        point.def.m_DataId = dataId;
        point.def.m_Type = PointOfInterestClient::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE;
        point.enabled = enabled;
        point.teamUsable = teamUsable;
    }

    void RemoveAll() override { points.clear(); }
    uint32_t GetTravelCost(uint32_t, bool revive) override {
        askedRevive = revive;
        return travelCost;
    }
    // With duplicate data ids the point added first wins.
    PointOfInterestClient::IPointOfInterest* GetPointOfInterest(uint32_t id) override {
        for (CPoint& point : points)
            if (point.def.m_DataId == id)
                return &point;
        return nullptr;
    }
    // The cursor is an index that starts at 0. With two points the calls return the first, the
    // second, then null, and the cursor stays at 2.
    PointOfInterestClient::IPointOfInterest* GetNext(uint32_t* cursor) override {
        return *cursor < points.size() ? &points[(*cursor)++] : nullptr;
    }
    // Reports success without writing the counts, so the caller's own starting values stand.
    bool GetRevealCounts(uint32_t, const Content::IContentDef*, uint32_t*, uint32_t*) override { return true; }
    bool IsRevealed(uint32_t) const override { return false; }
    bool IsDefRevealed(const Content::CPointOfInterestDef*) const override { return false; }
    // Looks at teamUsable alone: a disabled point with teamUsable set counts here, though its
    // IsUsable is false.
    bool HasTeamUsableShrine() const override {
        for (const CPoint& point : points)
            if (point.teamUsable)
                return true;
        return false;
    }
    void AddNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}
    void RemoveNotify(PointOfInterestClient::IPointOfInterestNotify*) override {}

    std::deque<CPoint> points;
    // What every travel costs, and whether the last ask was for a revive.
    uint32_t travelCost = 0;
    bool askedRevive = false;
};

}  // namespace PoiTest
