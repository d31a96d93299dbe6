#pragma once
// What the dye swatch and the dye channel square share: the hover flag, a
// button released over the widget, and a fixed native size.

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"

namespace Ui::DyeUi {

// Messages 31 and 43: sets or clears the hover bit, tells widget->Hover and
// redraws, or hands a button released over the widget to widget->Click.
template <typename W>
void DyeRouteMouse(W* widget, uint32_t msgId, FrameParam p1, uint32_t* flags, uint32_t hoverBit) {
    // Message 31 carries 1 or 0, not a record.
    const FrameMouseMsg* mouse =
        msgId == FRAME_MSG_MOUSE_OVER ? FrameMouseOverRecord(p1) : p1.As<const FrameMouseMsg>();
    if (!mouse)
        return;
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        *flags = mouse->inside ? *flags | hoverBit : *flags & ~hoverBit;
        widget->Hover(mouse->inside != 0);
        FrameInvalidateContent(widget->ThisFrame());
    } else if (msgId == FRAME_MSG_MOUSE_UP && mouse->inside) {
        widget->Click(mouse->button);
    }
}

inline int32_t DyeAnswerSquareSize(FrameParam p1, float size) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {size, size};
    return 0;
}

}  // namespace Ui::DyeUi
