#pragma once
// The PvP game status bar: the two teams' scores left and right of the game
// clock at the top of the screen, with a tooltip naming each side.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Widgets/Pvp/PvpFade.h"

struct FrameBuildContentRec;
struct FrameHoverMsg;
struct FrameLayoutRec;

namespace Ui {

class IPvpGameTimerFrame {
protected:
    ~IPvpGameTimerFrame() = default;
};

namespace PvpGameTimer {

constexpr int32_t PVP_GAME_TIMER_CHILD_TEXT = 1;
constexpr uint32_t PVP_GAME_TIMER_TEXT = 49119;

// Minutes and seconds of a game time, each "%02d".
void PvpGameTimerFormat(uint32_t ms, wchar minutes[6], wchar seconds[6]);

// The game clock: the PvP context's game time as minutes and seconds,
// fading in when it appears.
class CPvpGameTimerFrame final : public TFrame<CPvpGameTimerFrame, IPvpGameTimerFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    const Pvp::CPvpFade& GetFade() const { return m_fade; }

private:
    void Advance(float dt);

    Pvp::CPvpFade m_fade;
};

}  // namespace PvpGameTimer

namespace Pvp {

class IPvpGameStatusFrame {
protected:
    ~IPvpGameStatusFrame() = default;
};

enum EPvpGameStatusChild : int32_t {
    PVP_STATUS_CHILD_CONQUEST = 0,
    PVP_STATUS_CHILD_CLOCK = 1,
    PVP_STATUS_CHILD_SCORE_0 = 2,
    PVP_STATUS_CHILD_TOOLTIP_0 = 3,
    PVP_STATUS_CHILD_SCORE_1 = 4,
    PVP_STATUS_CHILD_TOOLTIP_1 = 5,
};
constexpr uint32_t PVP_STATUS_TEXT_SCORE = 49780;
constexpr uint32_t PVP_STATUS_TEXT_OWN_TEAM = 60828;
constexpr uint32_t PVP_STATUS_TEXT_OTHER_TEAM = 60829;
constexpr uint32_t PVP_STATUS_ART = 156427;

class CPvpGameStatusFrame final : public TFrame<CPvpGameStatusFrame, IPvpGameStatusFrame>,
                                  public PvpClient::IPvpContextNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // PvpClient::IPvpContextNotify
    void OnTeamScoreChanged(uint32_t teamId, uint32_t score) override;

private:
    void CreateScore(uint32_t index);
    void Layout(const FrameLayoutRec& rec);
    void OnHoverChanged(const FrameHoverMsg& msg);
    void OpenTooltip(uint32_t index);
    void BuildContent(const FrameBuildContentRec& content);

    PvpClient::IContext* m_pvp = nullptr;
};

}  // namespace Pvp
}  // namespace Ui
