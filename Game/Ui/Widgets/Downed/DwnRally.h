#pragma once
// The rally button: offered to a defeated character to go back to a
// resurrection point. Outside a PvP match it wipes in at once; in a match
// it waits for the respawn countdown to end.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui {
namespace Downed {

constexpr uint32_t DOWNED_RALLY_MSG_SHOW = 71;
constexpr uint32_t DOWNED_RALLY_HELD = 0x1;
constexpr uint32_t DOWNED_TEXT_RALLY = 48656;
constexpr uint32_t DOWNED_RALLY_ART = 465101;
constexpr uint32_t DOWNED_RALLY_ART_HOVER = 465102;
constexpr uint32_t DOWNED_RALLY_ART_HELD = 465103;
// The world map's open value broadcast when a shrine can be chosen.
constexpr uint32_t DOWNED_RALLY_OPEN_MAP = 1;

// The button rect B and its inner, clickable rect I for a rectangle of
// w x h and the frame's native size.
struct RallyGeometry {
    RectF button;
    RectF inner;
};
RallyGeometry RallyGeometryOf(float w, float h, Vec2 nativeSize);

class CDownedRallyFrame final : public TCtlInstance<CDownedRallyFrame>,
                                public IWipeTransitionNotify,
                                public CharClient::ICharacterNotify,
                                public PvpClient::IPvpContextNotify {
public:
    CDownedRallyFrame();
    ~CDownedRallyFrame();
    CDownedRallyFrame(const CDownedRallyFrame&) = delete;
    CDownedRallyFrame& operator=(const CDownedRallyFrame&) = delete;

    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    const CWipeTransition& GetWipe() const { return m_wipe; }
    uint32_t GetFlags() const { return m_flags; }
    // The art the button shows now.
    uint32_t GetButtonArt() const;

    // IWipeTransitionNotify
    void OnWipeStateChanged(uint32_t previousState) override { (void)previousState; }
    void OnWipeTweenChanged(float previousIn, float previousOut) override;
    // IPvpContextNotify
    void OnRespawnTimerExpired() override;

private:
    void Release();
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const FrameBuildContentRec& content) const;
    void SetHeld(bool held);

    uint32_t m_flags = 0;
    CWipeTransition m_wipe;
    PvpClient::IContext* m_pvp = nullptr;
};

}  // namespace Downed
}  // namespace Ui
