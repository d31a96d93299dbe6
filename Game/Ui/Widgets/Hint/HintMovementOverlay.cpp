/*
 * Puts the names of the bound movement keys into a floating hint panel's text and lays key labels
 * over its picture. Create does the reading: it takes the hint from the parent panel, collects one
 * name per direction and rewrites the panel's text, so the panel needs its hint before the overlay
 * is created. FrameMessage later positions the labels whenever the overlay is laid out.
 */
#include "Game/Ui/Widgets/Hint/HintMovementOverlay.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Widgets/Hint/HintPanels.h"

#include <string>

namespace Ui {
namespace Hint {
namespace {

// First of four consecutive text parameters, 13 to 16, one for each direction in table order.
constexpr uint32_t PARAM_FIRST_NAME = 13;

}  // namespace

void CHintMovementOverlay::SetKeyLabel(uint32_t index, const wchar* text) {
    ASSERTMSG(index <= CHILD_HOTKEY_END, "MathInRangeFirstLast(index, CHILD_HOTKEY_START, CHILD_HOTKEY_END)");
    if (index > CHILD_HOTKEY_END)
        return;
    const FrameId self = ThisFrame();
    // The child code is the index itself, so an old label must go before a new one takes its
    // place. With null text the call ends after this removal.
    if (const FrameId old = FrameGetChild(self, static_cast<int32_t>(index)))
        FrameDestroy(old);
    if (!text)
        return;
    const FrameId label = FrameCreate(self, 0x10, static_cast<int32_t>(index), CtlTextProc, nullptr);
    if (!label)
        return;
    CtlTextSetText(label, text);
    CtlTextSetStyle(label, 3);
    const uint32_t color = HINT_KEY_COLOR;
    FrameSendMsg(label, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    FrameMouseEnable(label, 0);
}

void CHintMovementOverlay::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    CHintFloatingFrame* panel = CHintFloatingFrame::FromFrameId(FrameGetParent(self));
    const Content::CHintDef* def = panel ? HintDefOf(panel->GetHint()) : nullptr;
    if (!def)
        return;
    // The strings outlive the loop because the text arguments below point into them.
    std::u16string names[4];
    for (uint32_t i = 0; i < 4; ++i) {
        const MovementKey& key = HINT_MOVEMENT_KEYS[i];
        uint32_t index = 0, osKey = 0;
        // Walks all bindings of one key id, with index as the cursor. If the default key is among
        // them, its name is kept, a label is created and the walk stops. Otherwise the name of the
        // last binding remains for the text and the picture gets no label for that direction.
        while (FrameKeyGetOsKey(key.keyId, &index, &osKey)) {
            const wchar* name = ConstKeyGetText(osKey);
            names[i] = name ? name : u"";
            if (osKey == key.defaultKey) {
                SetKeyLabel(i, names[i].c_str());
                break;
            }
        }
        // Covers a direction without bindings as well as one whose last key has no name.
        if (names[i].empty())
            names[i] = TextEncodeId(HINT_MOVEMENT_NO_KEY);
    }
    uint32_t bodyId = 0;
    def->GetTextBody(&bodyId);
    const std::u16string body = ContentTextToString(bodyId);
    panel->SetText(TextEncodeCodedArgs(body.c_str(), {TextParamString(PARAM_FIRST_NAME, names[0].c_str()),
                                                      TextParamString(PARAM_FIRST_NAME + 1, names[1].c_str()),
                                                      TextParamString(PARAM_FIRST_NAME + 2, names[2].c_str()),
                                                      TextParamString(PARAM_FIRST_NAME + 3, names[3].c_str())}));
}

void CHintMovementOverlay::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    const float w = rec->width, h = rec->height;
    for (uint32_t i = 0; i < 4; ++i) {
        const FrameId label = FrameGetChild(ThisFrame(), static_cast<int32_t>(i));
        if (!label)
            continue;
        // Label 0 stands alone in its row, 29 units from the row of the other three and in the
        // same column as label 2. In a 400 by 300 overlay, label 0 is at (261.5, 220) and labels 1
        // to 3 are at x 234, 261.5 and 289 with y 191.
        const Vec2 position = i == 0 ? Vec2{w - 166.0f + 27.5f, h - 109.0f + 29.0f}
                                     : Vec2{w - 166.0f + static_cast<float>(i - 1) * 27.5f, h - 109.0f};
        Vec2 size = FrameGetSize(label);
        // A new label has no size yet, so it is measured once; later layouts keep the size it has.
        if (size.x <= 0.0f && size.y <= 0.0f)
            size = FrameMeasureNativeSize(label, {0.0f, 0.0f});
        FrameSetPlacement(label, position, size);
    }
}

}  // namespace Hint
}  // namespace Ui
