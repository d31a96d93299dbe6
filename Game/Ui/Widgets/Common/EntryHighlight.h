#pragma once
// The highlight behind a list entry: fades in over about half a second when
// its owner switches it on (control message 72, parameter: a pointer to the
// flag) and drops at once when switched off; drawn with the two-texture
// highlight material.

#include "Engine/Frame/Frame.h"

namespace Ui {

constexpr uint32_t ENTRY_HIGHLIGHT_MSG_SET = 72;
constexpr uint32_t ENTRY_HIGHLIGHT_ART_0 = 355998;
constexpr uint32_t ENTRY_HIGHLIGHT_ART_1 = 355999;
constexpr uint32_t ENTRY_HIGHLIGHT_SHADER = 9;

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
// The fade-in and fade-out strengths, each 0 to 1 (for tests).
void UiEntryHighlightGetFades(FrameId frame, float* fadeIn, float* fadeOut);
