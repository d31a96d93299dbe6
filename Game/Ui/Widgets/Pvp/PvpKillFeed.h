#pragma once
// The PvP kill feed: the five latest player defeats at the right edge of
// the screen, each line the killer, the skill and the victim.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Widgets/Pvp/PvpArt.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui::Pvp {

constexpr uint32_t PVP_KILL_FEED_LINES = 5;
constexpr uint32_t PVP_KILL_FEED_ART_BACKGROUND = 156434;
constexpr uint32_t PVP_KILL_FEED_ART_DEFAULT_SKILL = 156435;

enum EKillEntryChild : int32_t {
    PVP_KILL_CHILD_SKILL = 0,
    PVP_KILL_CHILD_KILLER_ICON = 1,
    PVP_KILL_CHILD_VICTIM_ICON = 2,
    PVP_KILL_CHILD_KILLER_NAME = 3,
    PVP_KILL_CHILD_VICTIM_NAME = 4,
};

// The feed's background art for its content rect: a quarter turn about
// (375, 64) of the frame.
PvpArt PvpKillFeedBackground(const RectF& content);

class IPvpKillAnnouncementsFrame {
protected:
    ~IPvpKillAnnouncementsFrame() = default;
};

class CPvpKillAnnouncementsFrame final : public TFrame<CPvpKillAnnouncementsFrame, IPvpKillAnnouncementsFrame>,
                                         public ICombatTrackerNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetNextEntryCode() const { return m_nextEntryCode; }

    // ICombatTrackerNotify
    void OnCombatEvent(const ICombatTrackerEvent* event) override;
    void OnTrackerShutdown() override;

private:
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const FrameBuildContentRec& content);

    uint32_t m_nextEntryCode = 0;
    bool m_combatTrackerRegd = false;
};

class IPvpKillEntryFrame {
public:
    virtual void Set(CharClient::ICharacter* killer, CharClient::ICharacter* victim, const void* skill) = 0;

protected:
    ~IPvpKillEntryFrame() = default;
};

class CPvpKillEntryFrame final : public TFrame<CPvpKillEntryFrame, IPvpKillEntryFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void Set(CharClient::ICharacter* killer, CharClient::ICharacter* victim, const void* skill) override;

private:
    void Layout(const FrameLayoutRec& rec);
};

}  // namespace Ui::Pvp
