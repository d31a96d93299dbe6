#pragma once
// The highlight behind a list entry, switched by its owner with control
// message 72 (parameter: a pointer to the flag). Least form: the highlight
// is a plain band that shows at once, without the fading springs and the
// shader material.

#include "Engine/Frame/Frame.h"

namespace Ui {

constexpr uint32_t ENTRY_HIGHLIGHT_MSG_SET = 72;

class IEntryHighlight {
public:
    virtual void SetHighlighted(bool on) = 0;

protected:
    ~IEntryHighlight() = default;
};

}  // namespace Ui

int32_t UiEntryHighlightProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// Whether the highlight is on (for tests).
bool UiEntryHighlightIsOn(FrameId frame);
