#pragma once
// The PvP banners at the top of the screen: the current announcement, the
// auto-balance countdown and the game state (countdowns, phases and the
// game's result team); and the demo's black screen.

#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui {

class IPvpAnnouncementBanner {
protected:
    ~IPvpAnnouncementBanner() = default;
};
class IPvpAutobalanceBanner {
protected:
    ~IPvpAutobalanceBanner() = default;
};
class IPvpGameStateBanner {
protected:
    ~IPvpGameStateBanner() = default;
};

namespace PvpAnnouncement {

class CPvpAnnouncementBanner final : public TFrame<CPvpAnnouncementBanner, IPvpAnnouncementBanner> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

}  // namespace PvpAnnouncement

namespace PvpAutobalance {

constexpr uint32_t PVP_AUTOBALANCE_TEXT = 46638;

class CPvpAutobalanceBanner final : public TFrame<CPvpAutobalanceBanner, IPvpAutobalanceBanner> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

}  // namespace PvpAutobalance

namespace PvpGameState {

constexpr uint32_t PVP_GAME_STATE_TEXT_TIMER_A = 182689;
constexpr uint32_t PVP_GAME_STATE_TEXT_TIMER_B = 48246;
constexpr uint32_t PVP_GAME_STATE_TEXT_PHASE_4 = 47849;
constexpr uint32_t PVP_GAME_STATE_TEXT_PHASE_2 = 46484;
constexpr uint32_t PVP_GAME_STATE_TEXT_RESULT = 48560;
constexpr uint32_t PVP_GAME_STATE_ART = 156436;
// The state art's own width (the file is 64 x 64).
constexpr float PVP_GAME_STATE_ART_WIDTH = 64.0f;

// The game state's text now, or null when no rule applies.
const wchar* PvpGameStateText();
// The banner art's tint (0xAARRGGBB): the result team's colour, else white.
uint32_t PvpGameStateTint();

class CPvpGameStateBanner final : public TFrame<CPvpGameStateBanner, IPvpGameStateBanner> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void BuildContent(const FrameBuildContentRec& content);
};

}  // namespace PvpGameState

namespace Pvp {

class IPvpDemoBlackScreenFrame {
protected:
    ~IPvpDemoBlackScreenFrame() = default;
};

// The demo's black screen over the whole frame.
class CPvpDemoBlackScreenFrame final : public TFrame<CPvpDemoBlackScreenFrame, IPvpDemoBlackScreenFrame> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
};

}  // namespace Pvp
}  // namespace Ui
