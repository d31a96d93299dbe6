#pragma once
// Announcements: short-lived banners over the world, shown one at a time per
// screen anchor point; later requests for a busy anchor wait their turn.

#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrRect.h"

namespace Ui::Gameplay {

constexpr uint32_t ANNOUNCEMENT_MSG_TEXT = 0x10000046;
constexpr uint32_t ANNOUNCEMENT_MSG_WIDGET = 0x10000047;

enum EAnnouncementFlags : uint32_t {
    ANNOUNCEMENT_FLAG_LEFT = 0x01,
    ANNOUNCEMENT_FLAG_RIGHT = 0x02,
    ANNOUNCEMENT_FLAG_TOP = 0x04,
    ANNOUNCEMENT_FLAG_BOTTOM = 0x08,
    ANNOUNCEMENT_FLAG_REPLACE = 0x10,
};

// p1 of ANNOUNCEMENT_MSG_TEXT is a Ui::AnnouncementRequestRec: its text is
// shown in an announcement banner.

// p1 of ANNOUNCEMENT_MSG_WIDGET; p2 may point at a FrameId that receives the frame.
struct AnnouncementWidgetRequest {
    FrameProc proc;
    FrameParam createParam;
    uint32_t flags;
    uint32_t anchor;
};

class CAnnouncement {
public:
    void Init(FrameId sceneFrameId, uint32_t childCodeFirst, uint32_t childCodeTerm, uint32_t layerFirst,
              uint32_t layerTerm);
    // The new frame, 0 when the request is refused.
    FrameId Show(FrameProc proc, FrameParam createParam, uint32_t anchor, uint32_t flags);
    int32_t OnMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t OnChildNotify(const FrameNotifyRec& rec);
    void Layout(const RectF& rect);

private:
    struct Entry {
        uint32_t code;
        uint32_t flags;
    };
    struct AnchorInfo {
        uint32_t anchor;
        TFArray<Entry> queue;
    };
    AnchorInfo* FindInfo(uint32_t anchor, bool create);
    AnchorInfo* FindByCode(uint32_t code, bool headOnly);
    FrameId Frame(uint32_t code) const;
    void Start(uint32_t code);

    TFArray<AnchorInfo> m_infos;
    uint32_t m_childCodeFirst = 0;
    uint32_t m_childCodeTerm = 0;
    uint32_t m_layerFirst = 0;
    uint32_t m_layerTerm = 0;
    uint32_t m_nextChildCode = 0;
    uint32_t m_nextLayer = 0;
    FrameId m_sceneFrameId = 0;
};

}  // namespace Ui::Gameplay
