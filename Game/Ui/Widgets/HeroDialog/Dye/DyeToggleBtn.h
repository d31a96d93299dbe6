#pragma once
// The two-state toggle button of the dye controls, with its own art per
// state and look, and the dye mode switch: its button enters dye mode on
// the paper doll's composite and leaves it again.

#include "Engine/Frame/Frame.h"

#include <cstdint>

// Asks the equipment page for the paper doll's composite: p1 points to a
// Composite::IComposite* that the answer fills in.
constexpr uint32_t DYE_MSG_GET_DOLL_COMPOSITE = 0x10000057;

constexpr uint32_t DYE_TOGGLE_TEXT_DEFAULT = 49800;

// Textures: state 0 normal, hover, pressed, then state 1 normal, hover,
// pressed; the texture size; the visible rect in it; the tooltip text.
struct DyeToggleAppearance {
    uint32_t textures[6];
    float textureWidth, textureHeight;
    float x0, y0, x1, y1;
    uint32_t tooltipText = DYE_TOGGLE_TEXT_DEFAULT;
};

namespace Ui::DyeUi {

class IToggleBtnNotify {
public:
    virtual void OnToggled(uint32_t state) = 0;

protected:
    ~IToggleBtnNotify() = default;
};

// The create parameter: the IToggleBtnNotify* (or null).
int32_t ToggleBtnProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The dye mode switch of the equipment page.
int32_t ToggleModeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// 1 (the initial state) or 0.
uint32_t ToggleBtnGetState(FrameId button);
// Changes the state without telling the notify interface.
void ToggleBtnSetState(FrameId button, uint32_t state);
void ToggleBtnSetAppearance(FrameId button, const DyeToggleAppearance& appearance);
// The index (0 to 5) of the texture the button draws now.
uint32_t ToggleBtnGetShownTexture(FrameId button);
// How often the button rebuilt its content, for tests.
uint32_t ToggleBtnGetBuilds(FrameId button);

}  // namespace Ui::DyeUi
