#pragma once
// The necromancer's downed bar: its life force, and its profession skill
// slot for a necromancer.

#include "Game/Ui/Widgets/Downed/DwnHealth.h"

namespace Ui::Downed {

class CDownedNecroLifeForceBarFrame final : public TCtlInstance<CDownedNecroLifeForceBarFrame>, public CDownedBar {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) { Control(hdr, p1, p2); }
};

}  // namespace Ui::Downed

int32_t DownedNecroLifeForceBarProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
