/*
 * Draws and runs one pickable colour tile. SetColor turns a colour definition into a tint and a
 * seed, and the seed's low bits choose the tile image and its quarter turns. Two wipe transitions,
 * one for hover and one for selection, hold the state of the highlights; the frame's advance
 * message moves both and asks for a redraw, and Draw turns them into shader parameters. A press is
 * only reported: the swatch does not select itself, the owner does that through SetSelected.
 */
#include "Game/Ui/Controls/CtlColorSwatch.h"

#include "Core/Basics/Rand.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/DyeManager/DyeManager.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

namespace {

constexpr uint32_t MOUSE_BUTTONS = 0x17;
constexpr uint32_t SOUND_PRESS = 12;
constexpr float SWATCH_SIZE = 32.0f;
constexpr float WIPE_SECONDS = 0.3f;
constexpr Vec2 TILE_DIMS = {27.0f, 27.0f};
constexpr Vec2 HIGHLIGHT_DIMS = {32.0f, 32.0f};
// The highlights sit 3/32 of the swatch right of and below the tile.
constexpr float HIGHLIGHT_OFFSET = 3.0f / 32.0f;

// Packs {r, g, b, a} bytes into 0xAARRGGBB: {200, 100, 50, 255} gives 0xFFC86432. The cast before
// each shift keeps alpha out of the sign bit of an int.
uint32_t Argb(const uint8_t rgba[4]) {
    return (uint32_t(rgba[3]) << 24) | (uint32_t(rgba[0]) << 16) | (uint32_t(rgba[1]) << 8) | rgba[2];
}

}  // namespace

namespace Ui {

CCtlColorSwatch::CCtlColorSwatch() {
    m_hover.Init();
    m_hover.Setup(WIPE_SECONDS, WIPE_SECONDS, nullptr);
    m_selection.Init();
    m_selection.Setup(WIPE_SECONDS, WIPE_SECONDS, nullptr);
    // The tile has a random look until SetColor replaces the seed.
    m_seed = RandEffectsNext();
}

void CCtlColorSwatch::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    FrameMouseEnable(ThisFrame(), MOUSE_BUTTONS);
}

void CCtlColorSwatch::Teardown() {
    m_hover.ClearNotify();
    m_selection.ClearNotify();
}

void CCtlColorSwatch::SetColor(const Content::CColorDef* colorDef, uint32_t materialIndex) {
    m_colorDef = colorDef;
    uint8_t rgb[4] = {0, 0, 0, 255};
    if (colorDef)
        DyeColorToRgbMaterial(rgb, colorDef, materialIndex);
    // The conversion is handed all four bytes, so alpha is forced back to opaque whatever it wrote
    // there.
    rgb[3] = 255;
    for (uint32_t i = 0; i < 4; ++i)
        m_color[i] = rgb[i];
    // 200 + 100 + 50 gives 350: bit 0 is clear, so the even tile, and bits 1 and 2 hold 3, so
    // three quarter turns.
    m_seed = uint32_t(rgb[0]) + rgb[1] + rgb[2];
    FrameInvalidateContent(ThisFrame());
}

void CCtlColorSwatch::SetSelected(bool selected) {
    m_selection.SetState(selected ? WIPE_STATE_IN : WIPE_STATE_OUT);
}

// True from the moment the wipe in starts and false as soon as the wipe out starts, not when the
// highlight has finished moving.
bool CCtlColorSwatch::IsSelected() const {
    const uint32_t state = m_selection.GetState();
    return state == WIPE_STATE_IN || state == WIPE_STATE_SHOWN;
}

uint32_t CCtlColorSwatch::GetTileArt() const {
    return (m_seed & 1) ? CTL_COLOR_SWATCH_ART_TILE_ODD : CTL_COLOR_SWATCH_ART_TILE_EVEN;
}

void CCtlColorSwatch::Draw(const RectF& r) const {
    const FrameId self = ThisFrame();
    const RectF full = {0.0f, 0.0f, 1.0f, 1.0f};
    float turn[12];
    UiUvRotateQuarter(turn, GetTileTurns());
    CtlDialogAddArt(self, {0, {GetTileArt()}, 1, UI_SHADER_TEXTURED, TILE_DIMS, r, Argb(m_color), {full}, nullptr,
                           turn});
    const float dx = (r.x1 - r.x0) * HIGHLIGHT_OFFSET;
    const float dy = (r.y1 - r.y0) * HIGHLIGHT_OFFSET;
    const RectF highlight = {r.x0 + dx, r.y0 - dy, r.x1 + dx, r.y1 - dy};
    IMaterialCache* cache = UiGetMaterialCache();
    // Without a cache there are no wipe values, so only the tile is drawn.
    if (!cache)
        return;
    float params[4];
    cache->GetWipeParams(params, m_selection.GetWipeInTween(), m_selection.GetWipeOutTween());
    CtlDialogAddArt(self, {1, {CTL_COLOR_SWATCH_ART_SELECTED, CTL_COLOR_SWATCH_ART_SELECTED_MASK}, 2, UI_SHADER_WIPE,
                           HIGHLIGHT_DIMS, highlight, 0xFFFFFFFF, {full, full}, params, nullptr});
    cache->GetWipeParams(params, m_hover.GetWipeInTween(), m_hover.GetWipeOutTween());
    CtlDialogAddArt(self, {2, {CTL_COLOR_SWATCH_ART_HOVER, CTL_COLOR_SWATCH_ART_HOVER_MASK}, 2, UI_SHADER_WIPE,
                           HIGHLIGHT_DIMS, highlight, 0xFFFFFFFF, {full, full}, params, nullptr});
}

void CCtlColorSwatch::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw({0.0f, 0.0f, rec->width, rec->height});
            break;
        case FRAME_MSG_MOUSE_DOWN:
            AuPlayUiSound(SOUND_PRESS);
            // The notification comes last, with no use of the swatch after it.
            if (auto* notify = static_cast<ICtlColorSwatchNotify*>(GetNotify()))
                notify->OnColorSelected(this);
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* over = FrameMouseOverRecord(p1))
                m_hover.SetState(over->inside ? WIPE_STATE_IN : WIPE_STATE_OUT);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>()) {
                m_hover.Update(times[1]);
                m_selection.Update(times[1]);
            }
            // The wipes have no listener that would ask for a redraw, so the content is built
            // again each frame.
            FrameInvalidateContent(ThisFrame());
            break;
        default:
            break;
    }
}

int32_t CCtlColorSwatch::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {SWATCH_SIZE, SWATCH_SIZE};
    return 0;
}

}  // namespace Ui
