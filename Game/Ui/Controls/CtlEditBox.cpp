/*
 * Puts the engine's edit into a box that supplies the margins and the background, and draws the
 * edit's caret, selection and text in the game's colours. Box makes the edit as its child and adds
 * CtlEditBoxChildProc to it. Control messages pass from the box down to the edit and the edit's
 * notifies pass up to the box's parent, so callers can use the box as if it were the edit. The
 * remaining procs dress the windows around an edit: the auto-complete list, the hint and the
 * input-method windows.
 */
#include "Game/Ui/Controls/CtlEditBox.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditAutoComplete.h"
#include "Engine/Controls/CtlIme.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextSelectable.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrImgList.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Controls/UiArt.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>

namespace {

// These are compared with FrameContentPieceRec::piece in CtlEditBoxChildProc; a piece not named
// here is left to the edit's own drawing.
constexpr int32_t PIECE_BACKGROUND = 0;
constexpr int32_t PIECE_CARET = 1;
constexpr int32_t PIECE_INDICATOR = 12;
constexpr int32_t PIECE_SELECTION = 13;
constexpr uint32_t TEXT_LAYER = 6;
constexpr RectF FULL = {0.0f, 0.0f, 1.0f, 1.0f};
constexpr uint32_t ENTRY_TEXT_FORMAT = 0x10;
constexpr uint32_t ENTRY_NUMBER_FORMAT = 0x11;
constexpr uint32_t CAND_NUMBER_FORMAT = 0x1;
constexpr uint32_t CAND_TEXT_FORMAT = 0x11;
// One below TEXT_LAYER, so an entry's highlight lies behind its text.
constexpr uint32_t ENTRY_HIGHLIGHT_LAYER = 5;
constexpr uint32_t CHILD_STYLES = 0x20;
constexpr uint32_t CHILD_MOUSE_BUTTONS = 0x11;
// The frame's margins around the edit: left, bottom, right, top.
constexpr float MARGIN_LEFT = 6.0f, MARGIN_BOTTOM = 3.0f, MARGIN_RIGHT = 6.0f, MARGIN_TOP = 3.0f;
// Keeps the size offered to the edit above zero once the margins are off, since a size of 0 or
// less would read as no limit.
constexpr float MIN_MEASURE = 0.01f;
constexpr uint32_t INDICATOR_CELL = 17;
constexpr uint32_t INDICATOR_ART = 128;
// The division drops the remainder: 128 / 17 is 7, so the art holds 7 * 7 = 49 images, numbered 0
// to 48.
constexpr uint32_t INDICATOR_IMAGES = (INDICATOR_ART / INDICATOR_CELL) * (INDICATOR_ART / INDICATOR_CELL);
// Where the frame system's auto-complete edit places its list.
constexpr CtlEditAutoCompleteSettings AUTO_COMPLETE_SETTINGS = {CtlAutoCompleteEntryProc, CtlAutoCompleteViewProc,
                                                                1.0f, -1.0f, 0.0f, 0.0f, 100.0f};
// Filled by position: the next-page proc comes before the previous-page proc.
constexpr CtlImeCandSettings CAND_SETTINGS = {Ui::CtlImeCandNextProc, Ui::CtlImeCandPrevProc, Ui::CtlImeCandEntryProc,
                                              CtlScrollSkinProc, Ui::CtlImeCandTextProc, 2.0f, 3.0f, 6.0f,
                                              16.0f, 60.0f, 24.0f};

// The indicator images, shared by every wrapped edit.
IFrame::CImgList* s_indicatorImages;

// The answer starts at 0, so an edit that leaves the message unanswered counts as editable.
bool ReadOnly(FrameId edit) {
    uint32_t readOnly = 0;
    FrameSendMsg(edit, CTL_EDIT_MSG_IS_READ_ONLY, nullptr, &readOnly);
    return readOnly != 0;
}

// Fills a rectangle with one colour, and adds nothing when there is no cache or no material.
void Solid(FrameId id, const RectF& rect, uint32_t argb, uint32_t layer) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    // The cache takes the bytes as blue, green, red, alpha: 0x80102030 becomes {0x30, 0x20, 0x10,
    // 0x80}.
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
    // This function holds a reference of its own to the material and gives it up only after the
    // content has been added, so the release must stay last.
    RefCountPtrRelease(material);
}

// The dark popup behind a window: drawn on build content, then the base.
int32_t DarkPopup(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2, FrameProc base) {
    // The base is not called directly: it is answered to the class info message, and what isn't
    // settled here goes on through FrameDefProc.
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, base);
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Solid(hdr.frameId, {0.0f, 0.0f, rec->width, rec->height}, CTL_EDIT_BOX_POPUP, 0);
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

// Can be null, for instance when creating the edit failed, so every caller tests it.
FrameId Edit(FrameId box) {
    return FrameGetChild(box, CTL_EDIT_BOX_CHILD_EDIT);
}

// The box over the edit of the base proc.
int32_t Box(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2, FrameProc editProc) {
    const FrameId self = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE: {
            const FrameParam* createParam = p1.As<const FrameParam>();
            // The edit inherits the box's styles from bit 8 up, while the low byte is replaced: a
            // box with 0x4130 gives its edit 0x4120.
            const uint32_t styles = (hdr.styles & ~0xFFu) | CHILD_STYLES;
            const FrameId edit = FrameCreate(self, styles, CTL_EDIT_BOX_CHILD_EDIT, editProc,
                                             createParam ? *createParam : FrameParam());
            if (!edit)
                return 0;
            // Added on top of editProc once the edit exists; CtlEditBoxChildProc answers what
            // concerns the look and hands the rest on.
            FrameAddClass(edit, CtlEditBoxChildProc, 0);
            FrameMouseEnable(edit, CHILD_MOUSE_BUTTONS);
            return 0;
        }
        case FRAME_MSG_ENABLED:
            if (const FrameId edit = Edit(self))
                FrameEnable(edit, p1.Value() != 0);
            break;
        case FRAME_MSG_FOCUS:
            // Focus given to the box moves on to the edit, where the typing happens. Losing focus
            // needs no step here.
            if (p1.Value())
                if (const FrameId edit = Edit(self))
                    FrameSetFocus(edit);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            // Only the edit's control notifies are relayed; those of another child or below
            // FRAME_NOTIFY_EX take the default way.
            if (!rec || rec->childCode != CTL_EDIT_BOX_CHILD_EDIT || rec->notifyId < FRAME_NOTIFY_EX)
                break;
            // The background art depends on whether the edit has the focus, so the box is redrawn
            // before the notify goes on.
            if (rec->notifyId == CTL_EDIT_NOTIFY_FOCUS_GAINED || rec->notifyId == CTL_EDIT_NOTIFY_FOCUS_LOST)
                FrameInvalidateContent(self);
            return FrameNotifyParent(self, rec->notifyId, rec->value, rec->data);
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* layout = p1.As<const FrameLayoutRec>()) {
                // Starts as the whole box and shrinks with each margin taken; the edit fills what
                // is left. A box of 100 by 30 leaves 88 by 24.
                RectF margins = {0.0f, 0.0f, layout->width, layout->height};
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, MARGIN_LEFT);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, MARGIN_BOTTOM);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, MARGIN_RIGHT);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, MARGIN_TOP);
                if (const FrameId edit = Edit(self))
                    FramePlaceInMargins(edit,
                                        FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &margins,
                                        nullptr);
            }
            return 0;
        case FRAME_MSG_NATIVE_SIZE: {
            const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
            const FrameId edit = Edit(self);
            if (!query || !query->nativeSize || !edit)
                break;
            // An available size of 0 or less stands for no limit.
            const float w = query->availableWidth > 0.0f ? query->availableWidth : FRAME_SIZE_UNLIMITED;
            const float h = query->availableHeight > 0.0f ? query->availableHeight : FRAME_SIZE_UNLIMITED;
            const float hMargins = MARGIN_LEFT + MARGIN_RIGHT, vMargins = MARGIN_BOTTOM + MARGIN_TOP;
            // The edit is measured in the room inside the margins, which are then added to its
            // answer. An available width of 112 offers the edit 100; if it wants 100 by 18, the
            // box asks for 112 by 24. A width of 10 would leave -2, so MIN_MEASURE is offered
            // instead.
            const Vec2 size = FrameMeasureNativeSize(
                edit, {std::max(w - hMargins, MIN_MEASURE), std::max(h - vMargins, MIN_MEASURE)});
            *query->nativeSize = {size.x + hMargins, size.y + vMargins};
            return 0;
        }
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                const FrameId edit = Edit(self);
                // The focused art shows only where typing has an effect: a read-only edit keeps
                // the plain background even with the focus.
                CtlEditBoxAddBackground(self, {0.0f, 0.0f, rec->width, rec->height},
                                        edit && FrameHasFocus(edit) && !ReadOnly(edit));
            }
            return 0;
        default:
            // Control messages go to the edit and its answer is returned; without an edit the
            // answer is 0.
            if (hdr.msgId >= FRAME_MSG_EX) {
                const FrameId edit = Edit(self);
                return edit ? FrameSendMsg(edit, hdr.msgId, p1, p2) : 0;
            }
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

// Draws the input-method indicator for the edit that has the focus; other edits show none.
void AddIndicator(FrameId edit, const FrameContentPieceRec& piece) {
    if (!FrameHasFocus(edit))
        return;
    uint32_t open = 0, mode = 0;
    EventGetLayout(&open, &mode);
    const int32_t image = CtlEditBoxImeIndicatorImage(FrameKeyGetImeLanguage(), mode);
    if (image < 0)
        return;
    // The image list is made when an indicator is first needed and then shared. A failed creation
    // leaves the pointer null, so the next drawing tries again.
    if (!s_indicatorImages) {
        const uint32_t cell[2] = {INDICATOR_CELL, INDICATOR_CELL};
        const uint32_t art[2] = {INDICATOR_ART, INDICATOR_ART};
        s_indicatorImages = UiArtImgListCreate(0, cell, art, CTL_EDIT_BOX_ART_IME_INDICATOR, INDICATOR_IMAGES,
                                               "the input-method indicator");
        if (!s_indicatorImages)
            return;
    }
    FrameAddImgListImage(edit, {piece.x0, piece.y0, piece.x1, piece.y1}, s_indicatorImages,
                         static_cast<uint32_t>(image), static_cast<uint32_t>(piece.layer));
}

// Text of a selectable entry: highlighted, normal or disabled.
int32_t Entry(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2, uint32_t numberFormat) {
    const FrameId self = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            return Ctl::AnswerBase(p1, CtlTextSelectableProc);
        case CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT:
        case CTL_TEXT_SELECTABLE_MSG_DRAW_NUMBER:
            if (const FrameTextDrawRec* draw = p1.As<const FrameTextDrawRec>(); draw && draw->text) {
                // Asked for at each drawing rather than kept, and 0 when nothing answers.
                uint32_t highlighted = 0;
                FrameSendMsg(self, CTL_TEXT_SELECTABLE_MSG_GET_SELECTED, nullptr, &highlighted);
                // Highlighting comes before the enabled state, so a disabled entry that is
                // selected still gets the highlighted colour.
                const uint32_t colour = highlighted             ? CTL_EDIT_BOX_TEXT_HIGHLIGHTED
                                        : FrameIsEnabled(self) ? CTL_EDIT_BOX_TEXT_NORMAL
                                                               : CTL_EDIT_BOX_TEXT_DISABLED;
                const uint32_t format =
                    hdr.msgId == CTL_TEXT_SELECTABLE_MSG_DRAW_TEXT ? ENTRY_TEXT_FORMAT : numberFormat;
                Ctl::AddText(self, draw->text, draw->charCount, {draw->x0, draw->y0, draw->x1, draw->y1},
                             draw->layoutFlags | format, -1, draw->styleFlags, colour, TEXT_LAYER,
                             static_cast<const FrameTextParams*>(draw->textParams));
            }
            return 0;
        case CTL_TEXT_SELECTABLE_MSG_DRAW_BACKGROUND:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>()) {
                uint32_t highlighted = 0;
                FrameSendMsg(self, CTL_TEXT_SELECTABLE_MSG_GET_SELECTED, nullptr, &highlighted);
                // The mouse-over part is held back for disabled entries, while the selected part
                // is shown regardless.
                UiArtDrawHighlight(self, content->content, ENTRY_HIGHLIGHT_LAYER, highlighted != 0,
                                   FrameIsEnabled(self) && FrameIsMouseOver(self));
            }
            return 0;
        default:
            return FrameDefProc(hdr, p1, p2);
    }
}

// A page button of the candidate window: the standard button with a label.
int32_t PageButton(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2, const wchar* label) {
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlBtnStandardProc);
    // The base handles the message first, so the button is complete when it gets its label. That
    // handling may also end the frame, hence the validity test.
    const int32_t result = FrameDefProc(hdr, p1, p2);
    if (hdr.msgId == FRAME_MSG_CREATED && FrameIsValid(hdr.frameId))
        FrameSendMsg(hdr.frameId, CTL_BTN_MSG_SET_RAW_LABEL, label, nullptr);
    return result;
}

}  // namespace

// Chooses the indicator image, or -1 for none. With the upper half of mode zero, mode 0 gives
// image 0 and any other value gives the image numbered like the language. Otherwise the upper half
// picks a conversion mode: mode 0x00020001 gives 2 + 4 = 6 for CHT and 2 + 15 = 17 for CHS.
int32_t CtlEditBoxImeIndicatorImage(uint32_t language, uint32_t mode) {
    // These two languages mean that no indicator is wanted, so this -1 isn't logged; the others
    // below are.
    if (language == CTL_EDIT_BOX_IME_LANG_NONE || language == CTL_EDIT_BOX_IME_LANG_HIDDEN)
        return -1;
    uint32_t image;
    if ((mode >> 16) == 0) {
        image = mode ? language : 0;
    } else if (language == CTL_EDIT_BOX_IME_LANG_CHT || language == CTL_EDIT_BOX_IME_LANG_CHS) {
        image = (mode >> 16) + (language == CTL_EDIT_BOX_IME_LANG_CHT ? 4 : 15);
    } else {
        // The system's input method reported a Chinese conversion mode for
        // another language.
        LogPrintf(LOG_ERROR, "CtlEditBox: conversion mode 0x%x with input-method language %u; no indicator", mode,
                  language);
        return -1;
    }
    // Keeps the number within the image list: for CHS an upper half of 33 gives 48, the last
    // image, and 34 gives 49, which is refused.
    if (image >= INDICATOR_IMAGES) {
        LogPrintf(LOG_ERROR, "CtlEditBox: no indicator image %u (language %u, mode 0x%x)", image, language, mode);
        return -1;
    }
    return static_cast<int32_t>(image);
}

int32_t CtlEditBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Box(hdr, p1, p2, CtlEditProc);
}

int32_t CtlEditBoxAutoCompleteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // Answered ahead of Box, which passes control messages down to the edit; CtlEditBoxChildProc
    // sends this one up to the box, so handing it down again would lead in a circle.
    if (hdr.msgId == CTL_EDIT_AUTO_COMPLETE_MSG_GET_SETTINGS) {
        if (CtlEditAutoCompleteSettings* out = p2.As<CtlEditAutoCompleteSettings>())
            *out = AUTO_COMPLETE_SETTINGS;
        return 0;
    }
    return Box(hdr, p1, p2, CtlEditAutoCompleteProc);
}

// Takes layers 0 and 1 of the frame, for the art and for an opaque black edge, so other content
// belongs on higher layers.
void CtlEditBoxAddBackground(FrameId frame, const RectF& rect, bool lit) {
    CtlDialogAddArt(frame, {0, {lit ? CTL_EDIT_BOX_ART_FOCUSED : CTL_EDIT_BOX_ART_BACKGROUND}, 1, UI_SHADER_TEXTURED,
                            {1.0f, 1.0f}, rect, 0xFFFFFFFF, {FULL}, nullptr, nullptr});
    UiArtDrawEdgeBands(frame, rect, 1, 0xFF000000u);
}

int32_t CtlEditBoxChildProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    const FrameId self = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_END:
            // The last wrapped edit is gone.
            RefCountPtrRelease(s_indicatorImages);
            // AddIndicator tests this pointer, so clearing it lets a later edit create the list
            // anew.
            s_indicatorImages = nullptr;
            return 0;
        // The auto-complete edit asks itself where its list goes; the box
        // answers.
        case CTL_EDIT_AUTO_COMPLETE_MSG_GET_SETTINGS:
            // Only an auto-complete box has the settings. Under another parent the question falls
            // through to FrameDefProc.
            if (const FrameId box = FrameGetParent(self); box && FrameHasClass(box, CtlEditBoxAutoCompleteProc))
                return FrameSendMsg(box, hdr.msgId, p1, p2);
            break;
        case CTL_EDIT_MSG_GET_WARNING_CHILD:
            ASSERTMSG(p2.As<CtlEditWarningChild>(), "param");
            if (CtlEditWarningChild* out = p2.As<CtlEditWarningChild>())
                *out = {FrameParam(TextEncodeId(CTL_EDIT_BOX_TEXT_CAPS_HINT)), CtlEditBoxHintProc};
            return 0;
        case CTL_EDIT_MSG_GET_CHILD_PROCS:
            ASSERTMSG(p2.As<CtlEditChildProcs>(), "param");
            // The Ui:: names matter: the engine has procs of the same names in the global
            // namespace, and those would bring their own look.
            if (CtlEditChildProcs* out = p2.As<CtlEditChildProcs>())
                *out = {Ui::CtlImeCandProc, Ui::CtlImeReadingProc, CtlScrollSkinProc};
            return 0;
        case FRAME_MSG_CONTENT_PIECE:
            if (const FrameContentPieceRec* piece = p1.As<const FrameContentPieceRec>()) {
                const RectF r = {piece->x0, piece->y0, piece->x1, piece->y1};
                const uint32_t layer = static_cast<uint32_t>(piece->layer);
                // Returning 0 for a piece keeps the message from FrameDefProc, so the edit's own
                // drawing of that piece doesn't run as well.
                switch (piece->piece) {
                    // The box draws the background.
                    case PIECE_BACKGROUND:
                        return 0;
                    case PIECE_CARET:
                        Solid(self, r, CTL_EDIT_BOX_CARET, layer);
                        return 0;
                    case PIECE_SELECTION:
                        Solid(self, r, CTL_EDIT_BOX_SELECTION, layer);
                        return 0;
                    case PIECE_INDICATOR:
                        AddIndicator(self, *piece);
                        return 0;
                    default:
                        break;
                }
            }
            break;
        case FRAME_MSG_ENABLED:
            // The text colour depends on the enabled state, so the content must be rebuilt when it
            // changes.
            FrameInvalidateContent(self);
            break;
        case CTL_EDIT_MSG_DRAW_TEXT:
            if (const FrameTextDrawRec* draw = p1.As<const FrameTextDrawRec>(); draw && draw->text) {
                // A draw record with extra set is drawn in the hint colour, whether the edit is
                // enabled or not.
                const uint32_t colour = draw->extra ? CTL_EDIT_BOX_TEXT_HINT
                                        : FrameIsEnabled(self) ? CTL_EDIT_BOX_TEXT_NORMAL
                                                               : CTL_EDIT_BOX_TEXT_DISABLED;
                // Stays -1 unless the edit names a text style of its own.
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
    return Entry(hdr, p1, p2, ENTRY_NUMBER_FORMAT);
}

int32_t CtlAutoCompleteViewProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return DarkPopup(hdr, p1, p2, CtlViewSkinProc);
}

int32_t CtlEditBoxHintProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return DarkPopup(hdr, p1, p2, CtlTextProc);
}

namespace Ui {

// Dresses the engine's candidate window. The leading :: in the last case is needed: inside this
// namespace the bare name means this very function, which would then answer itself as its own
// base.
int32_t CtlImeCandProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case CTL_IME_MSG_SETTINGS:
            ASSERTMSG(p2.As<CtlImeCandSettings>(), "param");
            if (CtlImeCandSettings* out = p2.As<CtlImeCandSettings>())
                *out = CAND_SETTINGS;
            return 0;
        // The dark popup stands in for the frame system's shade.
        case FRAME_MSG_BUILD_CONTENT:
            // Returns instead of going on to DarkPopup, so the base adds no content of its own for
            // this message.
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Solid(hdr.frameId, {0.0f, 0.0f, rec->width, rec->height}, CTL_EDIT_BOX_POPUP, 0);
            return 0;
        default:
            return DarkPopup(hdr, p1, p2, ::CtlImeCandProc);
    }
}

int32_t CtlImeReadingProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // The dark popup stands in for the frame system's shaded background.
    if (hdr.msgId == FRAME_MSG_CONTENT_PIECE)
        if (const FrameContentPieceRec* piece = p1.As<const FrameContentPieceRec>(); piece && piece->piece == 0)
            return 0;
    // Only piece 0 is dropped above. The other pieces reach the engine's proc, and the build
    // message draws the dark fill.
    return DarkPopup(hdr, p1, p2, ::CtlImeReadingProc);
}

int32_t CtlImeCandEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Entry(hdr, p1, p2, ENTRY_NUMBER_FORMAT | CAND_NUMBER_FORMAT);
}

// The label is drawn as it stands rather than looked up as a coded text.
int32_t CtlImeCandPrevProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return PageButton(hdr, p1, p2, u"<");
}

int32_t CtlImeCandNextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return PageButton(hdr, p1, p2, u">");
}

int32_t CtlImeCandTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlTextProc);
    // As in PageButton, the base goes first: the text frame must be complete before its format is
    // set, and it may no longer be valid afterwards.
    const int32_t result = FrameDefProc(hdr, p1, p2);
    if (hdr.msgId == FRAME_MSG_CREATED && FrameIsValid(hdr.frameId))
        FrameSendMsg(hdr.frameId, CTL_TEXT_MSG_SET_TEXT_FORMAT, CAND_TEXT_FORMAT, nullptr);
    return result;
}

}  // namespace Ui
