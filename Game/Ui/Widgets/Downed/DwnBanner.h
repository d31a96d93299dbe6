#pragma once
// The downed banners: the banner that announces the downed, spirit-walk and
// defeated states, and the rally banner. Each wipes in, stays a second,
// wipes out and removes its own frame.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui {
namespace Downed {

// Frame styles the downed manager gives the banner: the spirit-walk art,
// and the surface text of a character in agent state group 1.
constexpr uint32_t DOWNED_BANNER_STYLE_SPIRIT = 0x200;
constexpr uint32_t DOWNED_BANNER_STYLE_SURFACE = 0x400;
constexpr uint32_t DOWNED_TEXT_SURFACE = 49787;
constexpr uint32_t DOWNED_TEXT_BANNER = 49269;
constexpr uint32_t DOWNED_TEXT_RALLY_BANNER = 47813;

// The visibilities of a wipe: plain v = min(in, 1 - out), eased e = v^4.
float DownedVisibility(const CWipeTransition& wipe);
float DownedEasedVisibility(const CWipeTransition& wipe);

class CDownedBannerFrame final : public TCtlInstance<CDownedBannerFrame>, public IWipeTransitionNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    const CWipeTransition& GetWipe() const { return m_wipe; }

    // IWipeTransitionNotify
    void OnWipeStateChanged(uint32_t previousState) override { (void)previousState; }
    void OnWipeTweenChanged(float previousIn, float previousOut) override;

private:
    void BuildContent(const FrameBuildContentRec& content) const;

    CWipeTransition m_wipe;
};

class CDownedRallyBannerFrame final : public TCtlInstance<CDownedRallyBannerFrame>, public IWipeTransitionNotify {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // IWipeTransitionNotify
    void OnWipeStateChanged(uint32_t previousState) override;
    void OnWipeTweenChanged(float previousIn, float previousOut) override;

private:
    void BuildContent(const FrameBuildContentRec& content) const;

    CWipeTransition m_wipe;
};

}  // namespace Downed
}  // namespace Ui
