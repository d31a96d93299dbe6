#include "Game/Ui/Controls/CtlColorSwatch.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/DyeManager/DyeManager.h"

namespace {

constexpr uint32_t MOUSE_BUTTONS = 0x17;
constexpr uint32_t SOUND_PRESS = 12;
constexpr float SWATCH_SIZE = 32.0f;

}  // namespace

namespace Ui {

void CCtlColorSwatch::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), MOUSE_BUTTONS);
}

void CCtlColorSwatch::SetColor(const Content::CColorDef* colorDef, uint32_t materialIndex) {
    m_colorDef = colorDef;
    uint8_t rgb[4] = {0, 0, 0, 255};
    if (colorDef && DyeColorToRgbMaterial(rgb, colorDef, materialIndex))
        rgb[3] = 255;
    for (uint32_t i = 0; i < 4; ++i)
        m_color[i] = rgb[i];
    FrameInvalidateContent(ThisFrame());
}

void CCtlColorSwatch::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_MOUSE_DOWN)
        return;
    const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
    if (!mouse || mouse->button != 0)
        return;
    AuPlayUiSound(SOUND_PRESS);
    if (auto* notify = static_cast<ICtlColorSwatchNotify*>(GetNotify()))
        notify->OnColorSelected(this);
}

int32_t CCtlColorSwatch::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {SWATCH_SIZE, SWATCH_SIZE};
    return 0;
}

}  // namespace Ui
