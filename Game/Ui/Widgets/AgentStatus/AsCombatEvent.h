#pragma once
// Floating combat text: the combat event manager turns the combat tracker's
// events that concern the player's side into short-lived items under the
// floater manager; each item rises over its agent, fades in, holds and fades
// out, and draws its amount from a number atlas with an optional label.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

namespace Content {
struct CSkillDef;
struct IContentDef;
}

constexpr uint32_t AGENT_STATUS_COMBAT_EVENT_TYPES = 43;

namespace Ui::AgentStatus {

// What a tracker event becomes.
struct CombatEventSpawn {
    uint32_t type;
    float amount;
    float extraAmount;
    bool atSource;
    const void* skill;
    const void* award;
};

// The item type for an event, given which of its agents are own (the
// controlled character's or claimed by its kennel) and self (the controlled
// character's); false when the event shows nothing.
bool CombatEventClassify(const ICombatTrackerEvent& event, bool sourceOwn, bool targetOwn, bool sourceSelf,
                         bool targetSelf, CombatEventSpawn* out);
// A server amount as the item's unsigned amount: rounded half up, NaN and
// negatives 0, clamped to 32 bits.
uint32_t CombatEventAmount(float amount);

// The per-type table.
struct CombatEventTypeInfo {
    uint32_t textId;  // 0: no label
    uint32_t color;   // 0xAARRGGBB, 0 for none
    uint32_t atlas;   // 1 to 6, 0 for none
    bool follows;
};
const CombatEventTypeInfo& CombatEventTypeGet(uint32_t type);
// 0, 1 or 2 for a type and its skill (null: none).
uint32_t CombatEventAnimationType(uint32_t type, const Content::CSkillDef* skill);

struct CombatEventTimeline {
    float fadeIn, hold, fadeOut;
    float scaleStart, scaleHold, scaleEnd;
};
CombatEventTimeline CombatEventTimelineGet(uint32_t animationType, bool hasLabel);
// Alpha and scale at an elapsed time.
void CombatEventTimelineSample(const CombatEventTimeline& t, float elapsed, float* alpha, float* scale);
// The atlas cells of an amount, rightmost first.
void CombatEventGlyphCells(uint32_t type, uint32_t amount, TFArray<uint32_t>* cells);

// The combat-number atlases: 256 x 256 arts of 64 x 64 cells, four to a
// row; cells 0 to 9 are the digits.
constexpr uint32_t COMBAT_NUMBER_CELLS = 14;
constexpr float COMBAT_NUMBER_ATLAS_SIZE = 256.0f;
// The art file of atlas 1 to 6; 0 for any other.
uint32_t CombatNumberAtlasFile(uint32_t atlas);
// The texture rect of glyph cell 0..13: cells below 13 trimmed by 14 texels
// at the left and the right, cell 13 whole; an empty rect past the last.
RectF CombatNumberGlyphRect(uint32_t cell);
// A glyph's size in atlas texels: 36 x 64, cell 13 64 x 64.
Vec2 CombatNumberGlyphSize(uint32_t cell);

// The skill behind a tracker event's opaque skill, or null.
const Content::CSkillDef* CombatEventSkillDef(const void* skill);

class CCombatEventManager final : public CFloaterRange, public Ui::ICombatTrackerNotify {
public:
    CCombatEventManager() = default;
    CCombatEventManager(const CCombatEventManager&) = delete;
    CCombatEventManager& operator=(const CCombatEventManager&) = delete;

    void Init(FrameId floaterManagerFrameId, uint32_t first, uint32_t term);
    void Shutdown();
    Vec3 GetChildWorldPosition(FrameId childFrameId);
    void Layout(FrameId childFrameId, const RectF& screenRect, const RectF& managerRect);
    void OnChildNotify(const FrameNotifyRec& msg);

    // One item; false (logged) when every child code is in use.
    bool SpawnCombatEvent(uint32_t type, uint32_t amount, uint32_t extraAmount, const void* skill, const void* award,
                          Agent::IAgent* positionAgent);

    // ICombatTrackerNotify
    void OnCombatEvent(const ICombatTrackerEvent* event) override;
    void OnTrackerShutdown() override;

    bool IsRegistered() const { return m_isRegistered; }
    uint32_t FreeCodeCount() const { return m_freeChildCodes.Count(); }

private:
    void ComputeTrajectory(uint32_t type, const Content::CSkillDef* skill, Agent::IAgent* agent, Vec3* start,
                           Vec3* end);
    void ClampToScreenBand(Vec3* base, float* height) const;

    RectF m_screenBand = {0.0f, 0.0f, 0.0f, 0.0f};
    bool m_isRegistered = false;
    TFArray<uint32_t> m_freeChildCodes;
    uint32_t m_nextChildCode = 0;
};

enum : uint32_t {
    COMBAT_EVENT_MSG_GET_POSITION = 71,
    COMBAT_EVENT_MSG_SET_TRAJECTORY = 73,
    COMBAT_EVENT_MSG_SET_AWARD = 74,
    COMBAT_EVENT_MSG_SET_SKILL = 75,
    COMBAT_EVENT_MSG_SET_TYPE = 76,
    COMBAT_EVENT_MSG_SET_AMOUNT = 77,
};

// Parameter of message 73.
struct CombatEventTrajectory {
    Vec3 start;
    Vec3 end;
    Agent::IAgent* follow;
};

class CCombatEventFrame final : public TFrame<CCombatEventFrame, IFloaterWidget> {
public:
    CCombatEventFrame() = default;
    CCombatEventFrame(const CCombatEventFrame&) = delete;
    CCombatEventFrame& operator=(const CCombatEventFrame&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    uint32_t GetType() const { return m_type; }
    uint32_t GetAmount() const { return m_amount; }
    uint32_t GetAnimationType() const { return m_animationType; }
    Vec3 CurrentPosition();

private:
    CombatEventTimeline Timeline() const;
    void RefreshAnimationType();
    void RebuildGlyphs();
    void RefreshLabel();
    void Advance(float dt);
    void Draw(const FrameBuildContentRec& rec);
    Vec2 GlyphSize(uint32_t index) const;

    Vec3 m_followAgentPosition = {0.0f, 0.0f, 0.0f};
    TRef<Agent::IAgent> m_followAgent;
    uint32_t m_animationType = 3;
    float m_elapsed = 0.0f;
    TFArray<RectF> m_glyphs;
    TFArray<uint32_t> m_glyphCells;
    const Content::IContentDef* m_awardDef = nullptr;
    const Content::CSkillDef* m_skillDef = nullptr;
    uint32_t m_amount = 0;
    uint32_t m_type = AGENT_STATUS_COMBAT_EVENT_TYPES;
    Vec3 m_start = {0.0f, 0.0f, 0.0f};
    Vec3 m_end = {0.0f, 0.0f, 0.0f};
};

}  // namespace Ui::AgentStatus

int32_t CombatEventFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
