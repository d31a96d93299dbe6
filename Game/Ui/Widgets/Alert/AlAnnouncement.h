#pragma once
// The announcement banner: a line of text that fades in with a light sweep,
// stays two seconds, then fades out while flying to the anchor point of the
// HUD element it concerns, and tells its parent when it is done.

#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;

namespace Ui {

// A colour as four bytes in memory order R, G, B, A.
struct AnnouncementRgba {
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};
static_assert(sizeof(AnnouncementRgba) == 4);
// The gold every announcement is shown in.
constexpr AnnouncementRgba ANNOUNCEMENT_RGBA = {248, 197, 110, 255};
// The same colour as the text control takes it (0xAARRGGBB).
constexpr uint32_t AnnouncementArgb(AnnouncementRgba c) {
    return uint32_t(c.a) << 24 | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}
constexpr uint32_t ANNOUNCEMENT_COLOR = AnnouncementArgb(ANNOUNCEMENT_RGBA);

// Broadcast by widgets that ask for an announcement; the queue shows it in a
// banner made from the first three words and the colour.
constexpr uint32_t UI_MSG_ANNOUNCEMENT_REQUEST = 0x10000046;
struct AnnouncementRequestRec {
    uint32_t bannerFlags;
    const wchar* codedText;
    uint32_t bannerAnchor;
    uint32_t queueAnchor;
    uint32_t queueFlags;
    AnnouncementRgba color;
};

enum EAnnouncementFlags : uint32_t {
    ANNOUNCEMENT_ALIGN_LEFT = 0x1,
    ANNOUNCEMENT_ALIGN_RIGHT = 0x2,
    ANNOUNCEMENT_ALIGN_TOP = 0x4,
    ANNOUNCEMENT_ALIGN_BOTTOM = 0x8,
    ANNOUNCEMENT_TEXT_STYLE_0 = 0x20,
    ANNOUNCEMENT_NO_SWEEP = 0x40,
};
enum EAnnouncementMsg : uint32_t {
    ANNOUNCEMENT_MSG_START = 71,
    ANNOUNCEMENT_MSG_72 = 72,
    ANNOUNCEMENT_MSG_SET_TEXT = 73,
    ANNOUNCEMENT_MSG_SET_ANCHOR = 74,
};
constexpr uint32_t ANNOUNCEMENT_ANCHOR_CENTRE = 54;

// The create record (optional).
struct AnnouncementBannerParam {
    uint32_t anchor;
    const wchar* codedText;
    uint32_t flags;
    AnnouncementRgba color;
};
// Control message 74's record.
struct AnnouncementAnchorRec {
    uint32_t anchor;
    uint32_t flags;
};

// Where the flying text's corner goes for a target point p (banner
// coordinates), the text's native size and the flags.
Vec2 AnnouncementAlignedTarget(Vec2 p, Vec2 textSize, uint32_t flags);
// The eased position after u (0..1) of the flight to target.
Vec2 AnnouncementFlightPoint(Vec2 target, float u);

// Sends control message 72 without parameters and returns its result.
int32_t CtlSendMsg72(FrameId frame);

class CAnnouncementBannerFrame final : public TCtlInstance<CAnnouncementBannerFrame> {
public:
    static int32_t Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    bool IsFlying() const { return m_flying; }
    bool IsSweeping() const { return m_sweep; }
    uint32_t GetAnchor() const { return m_anchor; }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetColor() const { return m_color; }

private:
    void Start();
    void Timer(uint32_t timerId);
    void Advance(float seconds);

    bool m_flying = false;
    float m_flightTime = 0.0f;
    bool m_sweep = false;
    float m_sweepTime = 0.0f;
    uint32_t m_anchor = ANNOUNCEMENT_ANCHOR_CENTRE;
    uint32_t m_flags = 0;
    uint32_t m_color = ANNOUNCEMENT_COLOR;
};

}  // namespace Ui
