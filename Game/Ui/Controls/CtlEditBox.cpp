#include "Game/Ui/Controls/CtlEditBox.h"

#include "Core/Basics/Ref.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditAutoComplete.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Text/Text.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Controls/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>

namespace {

constexpr int32_t PIECE_BACKGROUND = 0;
constexpr int32_t PIECE_CARET = 1;
constexpr int32_t PIECE_INDICATOR = 12;
constexpr int32_t PIECE_SELECTION = 13;
constexpr uint32_t TEXT_LAYER = 6;
constexpr RectF FULL = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr uint32_t ENTRY_TEXT_FORMAT = 0x10;
constexpr uint32_t ENTRY_NUMBER_FORMAT = 0x11;
constexpr uint32_t ENTRY_HIGHLIGHT_LAYER = 5;
// Where the frame system's auto-complete edit places its list.
constexpr CtlEditAutoCompleteSettings AUTO_COMPLETE_SETTINGS = {CtlAutoCompleteEntryProc, CtlAutoCompleteViewProc,
                                                                1.0f, -1.0f, 0.0f, 0.0f, 100.0f};

bool ReadOnly(FrameId edit) {
    uint32_t readOnly = 0;
    FrameSendMsg(edit, CTL_EDIT_MSG_IS_READ_ONLY, nullptr, &readOnly);
    return readOnly != 0;
}

void Solid(FrameId id, const RectF& rect, uint32_t argb, uint32_t layer) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    const uint8_t bgra[4] = {uint8_t(argb), uint8_t(argb >> 8), uint8_t(argb >> 16), uint8_t(argb >> 24)};
    CIGrMaterial* material = cache ? cache->GetSolidMaterial(bgra, UI_SHADER_TEXTURED) : nullptr;
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterialInt(material, 1, 1);
    item.SetModelRect(rect);
    FrameAddContent(id, item);
    RefCountPtrRelease(material);
}

}  // namespace

int32_t CtlEditBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    const FrameId self = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlEditAutoCompleteProc);
        case CTL_EDIT_AUTO_COMPLETE_MSG_GET_SETTINGS:
            if (CtlEditAutoCompleteSettings* out = p2.As<CtlEditAutoCompleteSettings>())
                *out = AUTO_COMPLETE_SETTINGS;
            return 0;
        case CTL_EDIT_MSG_GET_WARNING_CHILD:
            ASSERTMSG(p2.As<CtlEditWarningChild>(), "param");
            if (CtlEditWarningChild* out = p2.As<CtlEditWarningChild>())
                *out = {FrameParam(TextEncodeId(CTL_EDIT_BOX_TEXT_CAPS_HINT)), CtlEditBoxHintProc};
            return 0;
        case FRAME_MSG_CONTENT_PIECE:
            if (const FrameContentPieceRec* piece = p1.As<const FrameContentPieceRec>()) {
                const RectF r = {piece->x0, piece->y0, piece->x1, piece->y1};
                const uint32_t layer = static_cast<uint32_t>(piece->layer);
                switch (piece->piece) {
                    case PIECE_CARET:
                        Solid(self, r, CTL_EDIT_BOX_CARET, layer);
                        return 0;
                    case PIECE_SELECTION:
                        Solid(self, r, CTL_EDIT_BOX_SELECTION, layer);
                        return 0;
                    case PIECE_BACKGROUND: {
                        const bool lit = FrameHasFocus(self) && !ReadOnly(self);
                        CtlDialogAddArt(self, {layer, {lit ? CTL_EDIT_BOX_ART_FOCUSED : CTL_EDIT_BOX_ART_BACKGROUND}, 1,
                                               UI_SHADER_TEXTURED, {1.0f, 1.0f}, r, 0xFFFFFFFF, {FULL}, nullptr,
                                               nullptr});
                        UiArtDrawEdgeBands(self, r, layer + 1, 0xFF000000u);
                        return 0;
                    }
                    // No input-method language is known on this platform, so
                    // no indicator is shown.
                    case PIECE_INDICATOR:
                        return 0;
                    default:
                        break;
                }
            }
            break;
        case FRAME_MSG_ENABLED:
        case FRAME_MSG_FOCUS:
            FrameInvalidateContent(self);
            break;
        case CTL_EDIT_MSG_DRAW_TEXT:
            if (const FrameTextDrawRec* draw = p1.As<const FrameTextDrawRec>(); draw && draw->text) {
                const uint32_t colour = draw->extra ? CTL_EDIT_BOX_TEXT_HINT
                                        : FrameIsEnabled(self) ? CTL_EDIT_BOX_TEXT_NORMAL
                                                               : CTL_EDIT_BOX_TEXT_DISABLED;
                uint32_t style = static_cast<uint32_t>(-1);
                FrameSendMsg(self, CTL_EDIT_MSG_GET_TEXT_STYLE, nullptr, &style);
                Ctl::AddText(self, draw->text, draw->charCount, {draw->x0, draw->y0, draw->x1, draw->y1},
                             draw->layoutFlags, static_cast<int32_t>(style), draw->styleFlags, colour, TEXT_LAYER,
                             static_cast<const FrameTextParams*>(draw->textParams));
            }
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}


int32_t CtlAutoCompleteEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    const FrameId self = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlTextSelectableProc);
        case CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT:
        case CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER:
            if (const FrameTextDrawRec* draw = p1.As<const FrameTextDrawRec>(); draw && draw->text) {
                uint32_t highlighted = 0;
                FrameSendMsg(self, CTL_TEXT_SELECTABLE_MSG_GET_SELECTED, nullptr, &highlighted);
                const uint32_t colour = highlighted             ? CTL_EDIT_BOX_TEXT_HIGHLIGHTED
                                        : FrameIsEnabled(self) ? CTL_EDIT_BOX_TEXT_NORMAL
                                                               : CTL_EDIT_BOX_TEXT_DISABLED;
                const uint32_t format =
                    hdr.msgId == CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT ? ENTRY_TEXT_FORMAT : ENTRY_NUMBER_FORMAT;
                Ctl::AddText(self, draw->text, draw->charCount, {draw->x0, draw->y0, draw->x1, draw->y1},
                             draw->layoutFlags | format, -1, draw->styleFlags, colour, TEXT_LAYER,
                             static_cast<const FrameTextParams*>(draw->textParams));
            }
            return 0;
        case CTL_TEXT_SELECTABLE_MSG_DRAW_BACKGROUND:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>()) {
                uint32_t highlighted = 0;
                FrameSendMsg(self, CTL_TEXT_SELECTABLE_MSG_GET_SELECTED, nullptr, &highlighted);
                UiArtDrawHighlight(self, content->content, ENTRY_HIGHLIGHT_LAYER, highlighted != 0,
                                   FrameIsEnabled(self) && FrameIsMouseOver(self));
            }
            return 0;
        default:
            return FrameDefProc(hdr, p1, p2);
    }
}

int32_t CtlAutoCompleteViewProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlViewSkinProc);
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Solid(hdr.frameId, {0.0f, 0.0f, rec->width, rec->height}, CTL_EDIT_BOX_POPUP, 0);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

int32_t CtlEditBoxHintProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlTextProc);
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Solid(hdr.frameId, {0.0f, 0.0f, rec->width, rec->height}, CTL_EDIT_BOX_POPUP, 0);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}
