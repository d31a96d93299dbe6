/*
 * Builds, measures and lays out the hint panels, one attached to an anchor with an arrow and one
 * floating with an optional overlay. Both pass their own table of child codes to CHintPanelBase,
 * which creates the text, picture, close button, attention animation and background from the
 * hint's definition. SetHint builds these children and invalidates layout and size; the frame
 * system then asks NativeSize and sends the layout message, which the panels handle through the
 * shared code. A press on the close button or a click on the panel ends in Close, which only
 * notifies the owner.
 */
#include "Game/Ui/Widgets/Hint/HintPanels.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/ListBackground.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <string>

namespace Ui {
namespace {

constexpr uint32_t ART_CURSOR = 110956;
constexpr uint32_t ART_CLOSE = 110901;
constexpr uint32_t ART_ARROW_FIRST = 111223;
constexpr uint32_t ART_BACKGROUND[3] = {111220, 111221, 111222};
constexpr uint32_t PARAM_KEY_NAME = 13;
// The attached panel's shared children use codes 1 to 5, which leaves 0 for the arrow. The
// floating panel's use 0, 1, 2, 5 and 3, which leaves 4 for the overlay. A code used twice would
// make one child replace or destroy the other.
constexpr int32_t ATTACHED_ARROW = 0;
constexpr int32_t FLOATING_OVERLAY = 4;
constexpr Hint::HintPanelChildren ATTACHED = {1, 2, 3, 4, 5};
constexpr Hint::HintPanelChildren FLOATING = {0, 1, 2, 5, 3};
constexpr float ARROW_SIZE = 128.0f;
// Height taken from the panel for the arrow. The arrow itself is 128 units high, so it reaches 78
// units over the background.
constexpr float ARROW_STRIP = 50.0f;

// A missing child measures as zero, so callers can add up sizes without testing for each optional
// part.
Vec2 Measure(FrameId frame, Vec2 available) {
    return frame ? FrameMeasureNativeSize(frame, available) : Vec2{0.0f, 0.0f};
}

void AnswerSize(FrameParam p1, Vec2 size) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = size;
}

void Destroy(FrameId parent, int32_t code) {
    if (const FrameId child = FrameGetChild(parent, code))
        FrameDestroy(child);
}

}  // namespace

// Returns null for hint 0, when no content context is set, and when no hint has the id. Callers
// have to test the result.
const Content::CHintDef* HintDefOf(uint32_t hint) {
    Content::IContext* content = ContentContext();
    return hint && content ? Content::ContentDefCast<Content::CHintDef>(
                                 content->FindByDataId(Content::CHintDef::TYPE, hint))
                           : nullptr;
}

// Returns 0 for no key, both for a missing definition and for a hotkey at or beyond
// HINT_CONTROL_NONE. HintKeyName and SetKey understand that 0.
uint32_t HintKeyOf(const Content::CHintDef* def) {
    if (!def || def->GetHotkey() >= HINT_CONTROL_NONE)
        return 0;
    return ConstKeyGetHintKey(def->GetHotkey());
}

const wchar* HintKeyName(uint32_t keyId) {
    uint32_t index = 0, osKey = 0;
    // Takes the first binding only. Key id 0, an unbound key and a key without a name all end in
    // the text for "no key".
    if (keyId && FrameKeyGetOsKey(keyId, &index, &osKey))
        if (const wchar* name = ConstKeyGetText(osKey))
            return name;
    return TextEncodeId(HINT_TEXT_NO_KEY);
}

namespace Hint {

//============================================================================
// The panels' shared part
//============================================================================

void CHintPanelBase::CreatePanel(FrameId self) {
    FrameMouseEnable(self, 0x11);
    wchar cursor[FILE_ID_PATH_CHARS] = {};
    if (FileMakeIdPath(ART_CURSOR, cursor))
        FrameSetCursorFile(self, cursor, 0, 0);
}

// Destroys nothing: the owner is told which hint was closed and decides what happens to the frame.
// Without an owner the call has no effect.
void CHintPanelBase::Close() {
    if (IHintFrameNotify* notify = static_cast<IHintFrameNotify*>(PanelNotify()))
        notify->OnHintFrameClose(m_hint);
}

// The child code can be ignored because a panel has a single close button.
void CHintPanelBase::OnCloseButtonPressed(int32_t childCode) {
    (void)childCode;
    Close();
}

// Returns the layout record for a layout message and null for everything else, so the caller lays
// out exactly when it gets a pointer. Mouse messages are handled here on the way.
const FrameLayoutRec* CHintPanelBase::PanelMessage(FrameId self, uint32_t msgId, FrameParam p1) {
    if (msgId == FRAME_MSG_LAYOUT)
        return p1.As<const FrameLayoutRec>();
    // A click counts only if it began over the panel. m_held remembers that press, so a mouse-up
    // whose press happened elsewhere does not close the hint. The release position is not checked.
    if (msgId == FRAME_MSG_MOUSE_DOWN && FrameIsMouseOver(self)) {
        m_held = true;
    } else if (msgId == FRAME_MSG_MOUSE_UP && m_held) {
        // Cleared before Close, because the owner's reaction may reach this panel again.
        m_held = false;
        Close();
    }
    return nullptr;
}

void CHintPanelBase::PanelNativeSize(FrameId self, FrameParam p1, bool attached, const HintPanelChildren& codes) const {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>())
        AnswerSize(p1, MeasureContent(self, {query->availableWidth, query->availableHeight}, attached, codes));
}

bool CHintPanelBase::BuildContent(FrameId self, uint32_t hint, const HintPanelChildren& codes) {
    // Stored before the lookup, so Close reports the requested id even if no definition exists. In
    // that case the old children stay as they are.
    m_hint = hint;
    const Content::CHintDef* def = HintDefOf(hint);
    if (!def) {
        LogPrintf(LOG_ERROR, "Hint: no hint definition %u (hintDef)", hint);
        return false;
    }
    // The codes are reused, so children of the previous hint have to go first. The arrow and the
    // overlay are not in this list and survive a change of hint.
    for (int32_t code : {codes.text, codes.picture, codes.close, codes.attention, codes.background})
        Destroy(self, code);
    const uint32_t keyId = HintKeyOf(def);
    // Copied into a string of its own, so the name does not depend on the buffer behind the
    // returned pointer while more text is encoded below.
    const std::u16string keyName = HintKeyName(keyId);
    uint32_t bodyId = 0;
    def->GetTextBody(&bodyId);
    const std::u16string body = ContentTextToString(bodyId);
    if (const FrameId text = FrameCreate(self, 0x30, codes.text, CtlTextProc, nullptr)) {
        FrameSetZOrder(text, 3);
        CtlTextSetStyle(text, 3);
        // The key name fills parameter 13 of the hint's body. The movement overlay later replaces
        // this text with one that fills 13 to 16.
        CtlTextSetText(text, TextEncodeCodedArgs(body.c_str(), {TextParamString(PARAM_KEY_NAME, keyName.c_str())}));
    }
    if (def->GetFileImage().str && def->GetFileImage().str[0]) {
        const FrameId picture = FrameCreate(self, 0xB0, codes.picture, &CHintImageFrame::Proc, nullptr);
        if (CHintImageFrame* image = CHintImageFrame::FromFrameId(picture)) {
            FrameSetZOrder(picture, 4);
            image->SetImage(def->GetFileImage().str);
            // Only hints with this flag show the key on the picture; key id 0 leaves the picture
            // without a label.
            if (def->GetFlags() & HINT_FLAG_KEY_ON_PICTURE)
                image->SetKey(keyId);
        }
    }
    // The button casts its notify pointer back to this interface, so the pointer is converted to
    // exactly that type before it is passed on.
    const FrameId close = FrameCreate(self, 0xB0, codes.close, &CHintCloseButtonFrame::Proc,
                                      FrameParam(static_cast<IHintCloseButtonFrameNotify*>(this)));
    // The two code tables differ in every entry, so comparing the close code tells the panels
    // apart. The floating panel's button gets 6 to rank above the overlay at 5; the attached one
    // gets 5, below the arrow at 6.
    if (close)
        FrameSetZOrder(close, codes.close == ATTACHED.close ? 5 : 6);
    AttentionAnimationCreate(self, codes.attention, 0x4200, 0);
    wchar art[3][FILE_ID_PATH_CHARS] = {};
    for (uint32_t i = 0; i < 3; ++i)
        if (!FileMakeIdPath(ART_BACKGROUND[i], art[i]))
            art[i][0] = 0;
    const ListBackgroundConfig background = {{art[0], art[1], art[2]}, 512.0f, 512.0f, 0.05f};
    if (const FrameId back = FrameCreate(self, 0x10, codes.background, ListBackground, &background))
        FrameSetZOrder(back, 1);
    // The new text and picture can change both the arrangement and the wanted size, so both are
    // requested again.
    FrameInvalidateLayout(self);
    FrameInvalidateNativeSize(self);
    return true;
}

// The rectangle is passed by value because each step works on what the steps before have left of
// it. The close button comes first, then the picture with a gap of 10, and the text gets the
// remainder. A 400 by 300 rectangle is 300 by 230 after the outer margins.
void CHintPanelBase::LayoutContent(FrameId self, RectF rect, const HintPanelChildren& codes) const {
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &rect, 30.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, 50.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &rect, 50.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &rect, 40.0f);
    if (const FrameId close = FrameGetChild(self, codes.close))
        FramePlaceInMargins(close, 0x98, &rect, nullptr);
    if (const FrameId picture = FrameGetChild(self, codes.picture)) {
        FramePlaceInMargins(picture, 0x8A, &rect, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &rect, 10.0f);
    }
    if (const FrameId text = FrameGetChild(self, codes.text))
        FramePlaceInMargins(text, 0x22, &rect, nullptr);
}

// Has to mirror LayoutContent: 100 is the two side margins of 50, 70 is the margins of 30 and 40,
// and an attached panel adds 50 for the arrow strip. With a picture 96 wide and high, text of 200
// by 60 and a close button 32 wide, a floating panel wants 96 + 10 + 200 + 32 + 100 = 438 by 96 +
// 70 = 166.
Vec2 CHintPanelBase::MeasureContent(FrameId self, Vec2 available, bool attached,
                                    const HintPanelChildren& codes) const {
    const float extraHeight = attached ? 120.0f : 70.0f;
    // Clamped at 0, since a small available size would otherwise turn negative.
    const float wc = std::max(0.0f, available.x - 100.0f);
    const float hc = std::max(0.0f, available.y - 70.0f - (attached ? ARROW_STRIP : 0.0f));
    const float close = Measure(FrameGetChild(self, codes.close), {wc, hc}).x;
    Vec2 content = {0.0f, 0.0f};
    if (const FrameId picture = FrameGetChild(self, codes.picture)) {
        const Vec2 size = Measure(picture, {wc, hc});
        content = {size.x + 10.0f, size.y};
    }
    // The text is measured last because its width depends on the picture: with 500 left inside the
    // margins and a picture of 96, it is offered 394.
    const Vec2 text = Measure(FrameGetChild(self, codes.text), {std::max(0.0f, wc - content.x), hc});
    content = {content.x + text.x, std::max(content.y, text.y)};
    return {content.x + close + 100.0f, content.y + extraHeight};
}

//============================================================================
// Attached panel
//============================================================================

void CHintAttachedFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    CreatePanel(ThisFrame());
}

void CHintAttachedFrame::SetHint(uint32_t hint, uint32_t anchorPointId) {
    BuildContent(ThisFrame(), hint, ATTACHED);
    // The anchor is stored whether or not the hint's definition was found.
    m_anchorPoint = anchorPointId;
}

void CHintAttachedFrame::SetOrientation(uint32_t orientation) {
    const FrameId self = ThisFrame();
    m_orientation = orientation;
    // The old arrow is removed in every case, so HINT_ORIENTATION_NONE leaves the panel without
    // one.
    Destroy(self, ATTACHED_ARROW);
    if (orientation >= HINT_ORIENTATION_NONE)
        return;
    const FrameId arrow = FrameCreate(self, 0x80, ATTACHED_ARROW, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    wchar art[FILE_ID_PATH_CHARS] = {};
    // The four arrow pictures have consecutive file ids in orientation order: orientation 2 uses
    // 111223 + 2 = 111225.
    if (arrow && FileMakeIdPath(ART_ARROW_FIRST + orientation, art)) {
        FrameSetZOrder(arrow, 6);
        if (SimpleImage::CSimpleImageFrame* image = SimpleImage::CSimpleImageFrame::FromFrameId(arrow))
            image->SetImage(art, {256.0f, 256.0f});
    }
    FrameInvalidateLayout(self);
}

void CHintAttachedFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF rect = {0.0f, 0.0f, rec.width, rec.height};
    if (m_orientation < HINT_ORIENTATION_NONE) {
        // Orientations 1 and 3 put the arrow on the right, 2 and 3 on the top side. Orientation 2
        // in a 400 by 300 panel therefore places it at (0, 172).
        const bool right = m_orientation == 1 || m_orientation == 3;
        const bool top = m_orientation >= 2;
        if (const FrameId arrow = FrameGetChild(self, ATTACHED_ARROW))
            FrameSetPlacement(arrow, {right ? rec.width - ARROW_SIZE : 0.0f, top ? rec.height - ARROW_SIZE : 0.0f},
                              {ARROW_SIZE, ARROW_SIZE});
        // The strip is taken from the side that holds the arrow, so background, animation and
        // content below all use the reduced rectangle.
        FrameMarginsConsume(top ? FRAME_MARGINS_PLACE_TOP : FRAME_MARGINS_PLACE_BOTTOM, &rect, ARROW_STRIP);
    }
    if (const FrameId back = FrameGetChild(self, ATTACHED.background))
        FrameSetPlacement(back, {rect.x0, rect.y0}, {rect.x1 - rect.x0, rect.y1 - rect.y0});
    AttentionAnimationSetCenter(self, ATTACHED.attention, {rect.x0 + 65.0f, rect.y1 - 60.0f});
    LayoutContent(self, rect, ATTACHED);
}

void CHintAttachedFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (const FrameLayoutRec* rec = PanelMessage(ThisFrame(), msgId, p1))
        Layout(*rec);
}

int32_t CHintAttachedFrame::NativeSize(FrameParam p1) {
    PanelNativeSize(ThisFrame(), p1, true, ATTACHED);
    return 0;
}

//============================================================================
// Floating panel
//============================================================================

void CHintFloatingFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    CreatePanel(ThisFrame());
}

void CHintFloatingFrame::SetHint(uint32_t hint) {
    BuildContent(ThisFrame(), hint, FLOATING);
}

// Works as a switch: if an overlay exists, the call removes it and proc is not used. Set the hint
// first, because an overlay may read the hint and replace the text while it is being created, and
// a later SetHint would write its own text again.
void CHintFloatingFrame::SetOverlay(FrameProc proc) {
    const FrameId self = ThisFrame();
    if (const FrameId overlay = FrameGetChild(self, FLOATING_OVERLAY)) {
        FrameDestroy(overlay);
        return;
    }
    const FrameId overlay = FrameCreate(self, 0x90, FLOATING_OVERLAY, proc,
                                        FrameParam(static_cast<IHintFloatingFrame*>(this)));
    ASSERTMSG(overlay, "Something bad happened when setting overlay frame!");
    if (overlay)
        FrameSetZOrder(overlay, 5);
}

// Changes the existing label only; before the hint is built there is none and the call does
// nothing. Null clears the text.
void CHintFloatingFrame::SetText(const wchar* text) {
    if (const FrameId label = FrameGetChild(ThisFrame(), FLOATING.text))
        CtlTextSetText(label, text ? text : u"");
}

void CHintFloatingFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const RectF rect = {0.0f, 0.0f, rec.width, rec.height};
    if (const FrameId back = FrameGetChild(self, FLOATING.background))
        FrameSetPlacement(back, {0.0f, 0.0f}, {rec.width, rec.height});
    AttentionAnimationSetCenter(self, FLOATING.attention, {65.0f, rec.height - 60.0f});
    LayoutContent(self, rect, FLOATING);
    // The overlay covers the whole panel, so positions inside it can be counted from the panel's
    // own edges.
    if (const FrameId overlay = FrameGetChild(self, FLOATING_OVERLAY))
        FrameSetPlacement(overlay, {0.0f, 0.0f}, {rec.width, rec.height});
}

void CHintFloatingFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (const FrameLayoutRec* rec = PanelMessage(ThisFrame(), msgId, p1))
        Layout(*rec);
}

int32_t CHintFloatingFrame::NativeSize(FrameParam p1) {
    PanelNativeSize(ThisFrame(), p1, false, FLOATING);
    return 0;
}

//============================================================================
// Picture and close button
//============================================================================

void CHintImageFrame::SetImage(const wchar* fileName) {
    // The name is copied, so the caller's buffer need not last. A terminator is added only after
    // at least one character, which keeps a count of 0 as the sign for no picture: "ab" is stored
    // with a count of 3.
    m_fileName.SetCount(0);
    for (const wchar* c = fileName; c && *c; ++c)
        m_fileName.Add(*c);
    if (m_fileName.Count())
        m_fileName.Add(0);
    FrameInvalidateContent(ThisFrame());
}

void CHintImageFrame::SetKey(uint32_t keyId) {
    const FrameId self = ThisFrame();
    // Removed before the key is checked, so key id 0 or an unbound key also clears a label left
    // from an earlier call.
    Destroy(self, 0);
    uint32_t index = 0, osKey = 0;
    if (!keyId || !FrameKeyGetOsKey(keyId, &index, &osKey))
        return;
    const FrameId label = FrameCreate(self, 0x30, 0, CtlTextProc, nullptr);
    if (!label)
        return;
    const wchar* name = ConstKeyGetText(osKey);
    CtlTextSetText(label, name ? name : u"");
    CtlTextSetStyle(label, 3);
    const uint32_t color = HINT_KEY_COLOR;
    FrameSendMsg(label, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    FrameMouseEnable(label, 0);
    FrameInvalidateLayout(self);
}

void CHintImageFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        const FrameId label = FrameGetChild(ThisFrame(), 0);
        // The label's position is a share of the picture's size and thus moves with it: in a 96 by
        // 96 frame it is at about (31.7, 43.2).
        if (rec && label)
            FrameSetPlacement(label, {0.33f * rec->width, 0.45f * rec->height}, Measure(label, {0.0f, 0.0f}));
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>(); content && m_fileName.Count())
            WidgetDrawPicture(ThisFrame(), m_fileName.Ptr(), 1, {128.0f, 128.0f}, content->content);
    }
}

int32_t CHintImageFrame::NativeSize(FrameParam p1) {
    // A fixed answer, independent of the file and of whether an image was set.
    AnswerSize(p1, {96.0f, 96.0f});
    return 0;
}

void CHintCloseButtonFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 0x11);
}

void CHintCloseButtonFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            // Acts on the press of button 0, without waiting for the release; other buttons are
            // ignored.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0) {
                m_pressed = true;
                if (auto* notify = static_cast<IHintCloseButtonFrameNotify*>(GetNotify()))
                    notify->OnCloseButtonPressed(FrameGetChildCode(ThisFrame()));
                FrameInvalidateContent(ThisFrame());
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            // The state is kept when the message carries no record, but the button is redrawn
            // either way.
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1))
                m_hover = msg->inside != 0;
            FrameInvalidateContent(ThisFrame());
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                WidgetDrawFilePicture(ThisFrame(), ART_CLOSE, 1, {32.0f, 32.0f}, content->content);
            break;
        default:
            break;
    }
}

int32_t CHintCloseButtonFrame::NativeSize(FrameParam p1) {
    AnswerSize(p1, {32.0f, 32.0f});
    return 0;
}

}  // namespace Hint
}  // namespace Ui
