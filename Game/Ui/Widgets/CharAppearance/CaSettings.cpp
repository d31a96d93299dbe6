/*
 * Builds the settings panel of the appearance editor: a title with a description above a stack of
 * controls, each wrapping one colour picker, doll button set or slider. The panel shows either an
 * option group or the dye channels of a composite token, and changing that source destroys the
 * controls and makes new ones. A changed value climbs through notify interfaces from the inner
 * control to its option control, the panel and at last the editor, after which the panel refreshes
 * its controls. Current values are read along the same chain, so the editor holds the appearance
 * and the widgets ask for it. Each class also answers the frame system's layout and size queries,
 * and these must agree on gaps and on which children exist.
 */
#include "Game/Ui/Widgets/CharAppearance/CaSettings.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharConst.h"
#include "Game/Composite/Data/CpsData.h"
#include "Game/Ui/Controls/CtlSliderSkin.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/CharAppearance/CaDyeBar.h"
#include "Game/Ui/Widgets/CharAppearance/CaShared.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"

#include <algorithm>

namespace {

using Content::CCharCreateConfigOption;
using Content::CCharCreateConfigOptionGroup;

// Passed as the creation style of option controls and of the widget inside each one.
constexpr uint32_t CHILD_STYLES = 0xB0;
constexpr uint32_t TEXT_STYLES = 48;
constexpr uint32_t FORMAT_WRAP = 0x40;
// Codes below this hold fixed children such as the title at 0. Option controls take codes from
// here up to, but not including, m_endCode.
constexpr int32_t FIRST_CONTROL = 256;

// Settings title.
constexpr int32_t TITLE_CHILD_DESCRIPTION = 0;
constexpr int32_t TITLE_CHILD_TEXT = 1;
constexpr int32_t TITLE_TEXT_STYLE = 7;
constexpr int32_t DESCRIPTION_TEXT_STYLE = 9;
constexpr uint32_t TITLE_COLOR = 0xFF6EC5F8u;
constexpr float TITLE_GAP_X = 7.0f;
constexpr float TITLE_GAP_Y = 2.0f;

// Panel.
constexpr int32_t PANEL_CHILD_TITLE = 0;
constexpr float PANEL_TITLE_LEFT = 112.0f;
constexpr float PANEL_TITLE_GAP = 28.0f;
// Left and top insets of the controls below the title. The negative top value gives back part of
// PANEL_TITLE_GAP, so a token's controls start 28 - 15 = 13 below the title, while a group's start
// 28 + 29 = 57 below it.
constexpr Vec2 PANEL_TOKEN_INSET = {19.0f, -15.0f};
constexpr Vec2 PANEL_GROUP_INSET = {100.0f, 29.0f};
constexpr Vec2 PANEL_MIN_SIZE = {400.0f, 600.0f};

// Option control.
constexpr int32_t OPTION_CHILD_CONTROL = 1;

// Slider.
constexpr int32_t SLIDER_CHILD_CONTROL = 0;
constexpr int32_t SLIDER_CHILD_NAME = 1;
constexpr int32_t SLIDER_CHILD_LEFT = 2;
constexpr int32_t SLIDER_CHILD_RIGHT = 3;
constexpr float SLIDER_MAX_WIDTH = 300.0f;
constexpr Vec2 HEIGHT_SLIDER_SIZE = {300.0f, 300.0f};
constexpr RectF HEIGHT_SLIDER_CONTROL = {15.0f, 20.0f, 215.0f, 40.0f};
constexpr float SLIDER_MARK_SIZE = 16.0f;
constexpr float SLIDER_MARK_STROKE = 2.0f;
constexpr uint32_t SLIDER_MARK_LAYER = 3;
constexpr Vec2 HEIGHT_SILHOUETTE_SIZE = {128.0f, 256.0f};
constexpr Vec2 HEIGHT_SILHOUETTE_ANCHOR = {226.131f, 10.0503f};
constexpr float HEIGHT_SCALE_LEFT = 15.0f;
constexpr float HEIGHT_SCALE_HEIGHT = 512.0f;

// Panel background.
constexpr float PANEL_BACKGROUND_LEFT = 100.0f;
constexpr float PANEL_BACKGROUND_INSET = 14.0f;
constexpr float PANEL_BACKGROUND_MAX_WIDTH = 1024.0f;
constexpr float PANEL_BACKGROUND_MIN_UPPER = 128.0f;

// Makes a text child that ignores the mouse, so that it takes no input meant for the controls
// around it. A style or format of 0 sends nothing and leaves the text control's own default.
FrameId MakeText(FrameId parent, int32_t code, const wchar* codedText, int32_t style, uint32_t format) {
    const FrameId text = FrameCreate(parent, TEXT_STYLES, code, CtlTextProc, codedText);
    FrameMouseEnable(text, 0);
    if (style)
        CtlTextSetStyle(text, style);
    if (format)
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, format, nullptr);
    return text;
}

// A frame id of 0 measures as zero, so callers can add up optional children without testing for
// each.
Vec2 Measure(FrameId frame, Vec2 available) {
    return frame ? FrameMeasureNativeSize(frame, available) : Vec2{0.0f, 0.0f};
}

}  // namespace

namespace Ui::CharAppearance {

//============================================================================
// Settings title
//============================================================================

void CSettingsTitle::SetDescription(const wchar* codedText) {
    // Null text removes the child altogether, so it no longer counts in NativeSize. An existing
    // child is reused and only its text is swapped; style and wrapping are set once, at creation.
    const FrameId id = ThisFrame();
    const FrameId existing = FrameGetChild(id, TITLE_CHILD_DESCRIPTION);
    if (!codedText) {
        if (existing)
            FrameDestroy(existing);
    } else if (existing) {
        CtlTextSetText(existing, codedText);
    } else {
        MakeText(id, TITLE_CHILD_DESCRIPTION, codedText, DESCRIPTION_TEXT_STYLE, FORMAT_WRAP);
    }
    FrameInvalidateLayout(id);
    FrameInvalidateNativeSize(id);
}

void CSettingsTitle::SetTitle(const wchar* codedText) {
    // Unlike the description, the title can't be removed by passing null: text is required. The
    // colour is sent only when the child is first made.
    ASSERTMSG(codedText, "codedText");
    const FrameId id = ThisFrame();
    if (const FrameId existing = FrameGetChild(id, TITLE_CHILD_TEXT)) {
        CtlTextSetText(existing, codedText);
    } else {
        const FrameId text = MakeText(id, TITLE_CHILD_TEXT, codedText, TITLE_TEXT_STYLE, FORMAT_WRAP);
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &TITLE_COLOR, nullptr);
    }
    FrameInvalidateLayout(id);
    FrameInvalidateNativeSize(id);
}

void CSettingsTitle::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    RectF area = rec->content;
    const FrameId id = ThisFrame();
    if (const FrameId title = FrameGetChild(id, TITLE_CHILD_TEXT))
        FramePlaceInMargins(title, 0x85, &area, nullptr);
    // The title has already taken its place out of the area, so this gap falls between title and
    // description. It is consumed even when either child is absent, which matches the width
    // NativeSize reports.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &area, TITLE_GAP_X);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &area, TITLE_GAP_Y);
    if (const FrameId description = FrameGetChild(id, TITLE_CHILD_DESCRIPTION))
        FramePlaceInMargins(description, 5, &area, nullptr);
}

int32_t CSettingsTitle::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 available = {query->availableWidth, query->availableHeight};
    const FrameId id = ThisFrame();
    // Widths add up with the gap between them, while the height is the title's alone. A title of
    // 80 x 20 with a description of 150 x 16 gives 80 + 7 + 150 = 237 by 20.
    const Vec2 title = Measure(FrameGetChild(id, TITLE_CHILD_TEXT), available);
    const Vec2 description = Measure(FrameGetChild(id, TITLE_CHILD_DESCRIPTION), available);
    *query->nativeSize = {title.x + TITLE_GAP_X + description.x, title.y};
    return 0;
}

//============================================================================
// Slider
//============================================================================

bool CCharAppearanceSlider::IsHeightSlider() const {
    // Chooses between two forms of the slider, which differ in children, layout, drawing and size.
    // It is false until SetOption has stored an option.
    return m_option && m_option->GetAdjustmentType() == APPEARANCE_ADJUSTMENT_HEIGHT;
}

void CCharAppearanceSlider::SetOption(const CCharCreateConfigOption* option) {
    ASSERTMSG(option, "option");
    // A slider is bound to one option for its whole life, because the children are created here
    // and never replaced. To show another option, the panel makes a new control.
    ASSERTMSG(!m_option, "!m_option");
    if (!option || m_option)
        return;
    m_option = option;
    const FrameId id = ThisFrame();
    const Content::CCharCreateConfigControlSlider* control = option->GetCharCreateConfigControlSlider();
    if (!control)
        LogPrintf(LOG_ERROR, "CharAppearance: a slider option has no slider control");
    if (!IsHeightSlider())
        MakeText(id, SLIDER_CHILD_NAME, TextEncodeId(option->m_TextOptionName), 0, 0);
    // Without a slider definition, or with a negative increment count, the range collapses to 0..0
    // and the slider is still created.
    const int32_t maximum = control ? std::max(control->GetIncrements(), 0) : 0;
    const FrameId slider = FrameCreate(id, FRAME_STYLE_PARENT_LAYOUT, SLIDER_CHILD_CONTROL, CtlSliderSkinProc, nullptr);
    const CtlSliderRange range = {0, maximum};
    FrameSendMsg(slider, CTL_SLIDER_MSG_SET_RANGE, &range, nullptr);
    if (control && control->m_TextMax)
        MakeText(id, SLIDER_CHILD_RIGHT, TextEncodeId(control->m_TextMax), 0, FORMAT_WRAP);
    if (control && control->m_TextMin)
        MakeText(id, SLIDER_CHILD_LEFT, TextEncodeId(control->m_TextMin), 0, FORMAT_WRAP);
    uint32_t primary = APPEARANCE_NONE;
    uint32_t second = APPEARANCE_NONE;
    auto* notify = static_cast<ICharAppearanceSliderNotify*>(GetNotify());
    if (notify && AppearanceOptionIndexes(option, &primary, &second)) {
        // The stored byte is capped to the range set above: with 100 increments a stored 120 shows
        // as 100. Only the primary index is used; the second is fetched because the lookup returns
        // both.
        const int32_t value = std::min<int32_t>(notify->GetAppearanceValue(primary), maximum);
        FrameSendMsg(slider, CTL_SLIDER_MSG_SET_VALUE, value, nullptr);
    }
    // BuildContent is skipped while there is no option, so the content has to be built again now
    // that one is set.
    FrameInvalidateContent(id);
}

void CCharAppearanceSlider::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        // Only the inner slider's changed and released notices carry a value to pass on; other
        // children and notices are dropped here.
        if (!rec || rec->childCode != SLIDER_CHILD_CONTROL ||
            (rec->notifyId != CTL_SLIDER_NOTIFY_CHANGED && rec->notifyId != CTL_SLIDER_NOTIFY_RELEASED))
            return;
        // The silhouette follows the value and must be redrawn. The ordinary form draws just a
        // fixed centre mark, which a new value doesn't move.
        if (IsHeightSlider())
            FrameInvalidateContent(id);
        int32_t value = 0;
        FrameSendMsg(rec->childId, CTL_SLIDER_MSG_GET_VALUE, nullptr, &value);
        // The value is raised to at least 0 before the unsigned cast, as -1 would otherwise turn
        // into 4294967295.
        if (auto* notify = static_cast<ICharAppearanceSliderNotify*>(GetNotify()))
            notify->SetAppearanceFromControl(m_option, static_cast<uint32_t>(std::max(value, 0)));
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>(); rec && m_option)
            BuildContent(rec->content);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec || !m_option)
            return;
        const FrameId slider = FrameGetChild(id, SLIDER_CHILD_CONTROL);
        if (IsHeightSlider()) {
            // The height form uses fixed coordinates within its 300 x 300 size and ignores the
            // content area it is given.
            FrameSetRect(slider, HEIGHT_SLIDER_CONTROL);
            // The end texts under the control's two ends.
            const float w = HEIGHT_SLIDER_CONTROL.x1 - HEIGHT_SLIDER_CONTROL.x0;
            if (const FrameId left = FrameGetChild(id, SLIDER_CHILD_LEFT)) {
                // Each end text is offered half of the control's 200 width, so that the two don't
                // run into each other, and the 20 units below it. A text of 60 x 12 lands at x 15
                // to 75 on the left or 155 to 215 on the right, at y 8 to 20.
                const Vec2 size = FrameMeasureNativeSize(left, {w * 0.5f, HEIGHT_SLIDER_CONTROL.y0});
                FrameSetRect(left, {HEIGHT_SLIDER_CONTROL.x0, HEIGHT_SLIDER_CONTROL.y0 - size.y,
                                    HEIGHT_SLIDER_CONTROL.x0 + size.x, HEIGHT_SLIDER_CONTROL.y0});
            }
            if (const FrameId right = FrameGetChild(id, SLIDER_CHILD_RIGHT)) {
                const Vec2 size = FrameMeasureNativeSize(right, {w * 0.5f, HEIGHT_SLIDER_CONTROL.y0});
                FrameSetRect(right, {HEIGHT_SLIDER_CONTROL.x1 - size.x, HEIGHT_SLIDER_CONTROL.y0 - size.y,
                                     HEIGHT_SLIDER_CONTROL.x1, HEIGHT_SLIDER_CONTROL.y0});
            }
            return;
        }
        RectF area = rec->content;
        if (const FrameId name = FrameGetChild(id, SLIDER_CHILD_NAME)) {
            // Works on a copy, so the indent applies to the name alone; just the lowered top edge
            // is carried back, which keeps the rest below the name. At a width of 300 the indent
            // is 150 - 32 = 118.
            RectF nameArea = area;
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &nameArea, rec->width * 0.5f - 32.0f);
            FramePlaceInMargins(name, 0x114, &nameArea, nullptr);
            area.y1 = nameArea.y1;
        }
        if (const FrameId left = FrameGetChild(id, SLIDER_CHILD_LEFT))
            FramePlaceInMargins(left, 0x14, &area, nullptr);
        if (const FrameId right = FrameGetChild(id, SLIDER_CHILD_RIGHT))
            FramePlaceInMargins(right, 0x118, &area, nullptr);
        // Placed last, so that the slider gets the area the name and the end texts have left over.
        FramePlaceInMargins(slider, 0x60, &area, nullptr);
    }
}

RectF AppearanceHeightSilhouette(uint8_t heightValue) {
    // Width and height grow by the same factor from a fixed bottom centre, so the figure's feet
    // stay put as the height changes. At a scale of 1 it spans x 162.131 to 290.131 and y 10.0503
    // to 266.0503.
    const float scale = ConstCharGetScaleFactor(heightValue);
    const float w = HEIGHT_SILHOUETTE_SIZE.x * scale;
    const float h = HEIGHT_SILHOUETTE_SIZE.y * scale;
    return {HEIGHT_SILHOUETTE_ANCHOR.x - w / 2.0f, HEIGHT_SILHOUETTE_ANCHOR.y, HEIGHT_SILHOUETTE_ANCHOR.x + w / 2.0f,
            HEIGHT_SILHOUETTE_ANCHOR.y + h};
}

RectF AppearanceHeightSilhouettePicture(const RectF& figure) {
    // The figure fills the middle half of a square picture, so the picture is twice as wide about
    // the same centre and equally tall. A figure from 162.131 to 290.131 gives a picture from
    // 98.131 to 354.131, which is 256 wide.
    const float half = figure.x1 - figure.x0;
    const float cx = (figure.x0 + figure.x1) / 2.0f;
    return {cx - half, figure.y0, cx + half, figure.y1};
}

void CCharAppearanceSlider::BuildContent(const RectF& rect) {
    const FrameId id = ThisFrame();
    if (!IsHeightSlider()) {
        // The centre mark: a stroke at the middle, centred on the control.
        const FrameId slider = FrameGetChild(id, SLIDER_CHILD_CONTROL);
        if (!slider)
            return;
        const RectF self = FrameGetRect(id);
        const RectF control = FrameGetRect(slider);
        const float x = (rect.x0 + rect.x1) / 2.0f;
        // Frame rects share one coordinate space, while drawing is relative to this frame, so the
        // frame's own origin is taken off. With the control at y 110 to 130 and this frame
        // starting at 100, the centre is 20 and the mark runs from 12 to 28.
        const float y = (control.y0 + control.y1) / 2.0f - self.y0;
        WidgetDrawSolid(id, APPEARANCE_MARK_COLOR,
                        {x - SLIDER_MARK_STROKE / 2.0f, y - SLIDER_MARK_SIZE / 2.0f, x + SLIDER_MARK_STROKE / 2.0f,
                         y + SLIDER_MARK_SIZE / 2.0f},
                        SLIDER_MARK_LAYER);
        return;
    }
    // The height slider: its background, the scale beside it and the
    // silhouette at the chosen height.
    WidgetDrawSolid(id, APPEARANCE_BACKDROP_COLOR, rect, 0);
    // The scale line is cut at the top of the frame: in a frame 300 tall it is 300 long, not 512.
    WidgetDrawSolid(id, APPEARANCE_MARK_COLOR,
                    {rect.x0 + HEIGHT_SCALE_LEFT, rect.y0, rect.x0 + HEIGHT_SCALE_LEFT + SLIDER_MARK_STROKE,
                     std::min(rect.y1, rect.y0 + HEIGHT_SCALE_HEIGHT)},
                    1);
    uint32_t primary = APPEARANCE_NONE;
    uint32_t second = APPEARANCE_NONE;
    auto* notify = static_cast<ICharAppearanceSliderNotify*>(GetNotify());
    // Without a notify target or an appearance index there is no height to show; the background
    // and the scale line are already drawn by then.
    if (!notify || !AppearanceOptionIndexes(m_option, &primary, &second))
        return;
    // The height comes from the current appearance rather than from the slider's position. Both
    // rects are relative to the frame's corner, so the content origin is added when drawing.
    const RectF figure = AppearanceHeightSilhouette(notify->GetAppearanceValue(primary));
    const RectF picture = AppearanceHeightSilhouettePicture(figure);
    WidgetDrawFilePicture(id, APPEARANCE_ART_HEIGHT_SILHOUETTE, UI_SHADER_TEXTURED,
                          {HEIGHT_SILHOUETTE_SIZE.y, HEIGHT_SILHOUETTE_SIZE.y},
                          {rect.x0 + picture.x0, rect.y0 + picture.y0, rect.x0 + picture.x1, rect.y0 + picture.y1}, 1);
}

int32_t CCharAppearanceSlider::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    if (IsHeightSlider()) {
        *query->nativeSize = HEIGHT_SLIDER_SIZE;
        return 0;
    }
    const FrameId id = ThisFrame();
    const Vec2 available = {query->availableWidth, query->availableHeight};
    const Vec2 name = Measure(FrameGetChild(id, SLIDER_CHILD_NAME), available);
    const Vec2 slider = Measure(FrameGetChild(id, SLIDER_CHILD_CONTROL), available);
    // Both end texts share one row, so one of them stands for its height: the left, or the right
    // when there is no left. A slider of 400 x 20 with a name of 120 x 16 and an end text 12 high
    // gives 300 x 48, as the slider's width counts only up to SLIDER_MAX_WIDTH.
    Vec2 end = Measure(FrameGetChild(id, SLIDER_CHILD_LEFT), available);
    if (!FrameGetChild(id, SLIDER_CHILD_LEFT))
        end = Measure(FrameGetChild(id, SLIDER_CHILD_RIGHT), available);
    *query->nativeSize = {std::max(name.x, std::min(slider.x, SLIDER_MAX_WIDTH)), slider.y + name.y + end.y};
    return 0;
}

//============================================================================
// Option control
//============================================================================

FrameId CCharAppearanceOptionControl::Control() const {
    return FrameGetChild(ThisFrame(), OPTION_CHILD_CONTROL);
}

bool CCharAppearanceOptionControl::GetDyeChannel(uint32_t* equipSlot, uint32_t* colorSlot, uint32_t* colorId) {
    ASSERTMSG(equipSlot, "equipSlot");
    ASSERTMSG(colorSlot, "colorSlot");
    ASSERTMSG(colorId, "colorDataId");
    // An option's child may be of another class, so it is looked up as a picker only when no
    // option is set; the child is then the one SetDyeChannel made. Without a picker the outputs
    // are left as the caller set them.
    CCharAppearanceColorPicker* picker = m_option ? nullptr : CCharAppearanceColorPicker::FromFrameId(Control());
    return picker && picker->GetDyeChannel(equipSlot, colorSlot, colorId);
}

void CCharAppearanceOptionControl::SetDyeChannel(uint32_t channel, uint64_t token, uint32_t ordinal) {
    ASSERTMSG(!m_option, "!m_option");
    // The token must not be 0: with no option set, it is what tells FrameMessage that there is a
    // child to lay out.
    m_token = token;
    // The child gets its notify target as a plain parameter and casts it back, so it has to be a
    // pointer to the very interface that child expects. SetOption does the same for each kind of
    // child.
    auto* notify = static_cast<ICharAppearanceColorPickerNotify*>(this);
    const FrameId picker = CreateChild<CCharAppearanceColorPicker>(ThisFrame(), CHILD_STYLES, OPTION_CHILD_CONTROL,
                                                                   FrameParam(notify), notify);
    if (CCharAppearanceColorPicker* p = CCharAppearanceColorPicker::FromFrameId(picker))
        p->SetDyeChannel(channel, token, ordinal);
    FrameInvalidateLayout(ThisFrame());
}

void CCharAppearanceOptionControl::SetOption(const CCharCreateConfigOption* option) {
    ASSERTMSG(option, "option");
    ASSERTMSG(!m_option, "!m_option");
    if (!option || m_option)
        return;
    // Stored before the child is created, because the child may ask for values through this
    // control while it sets itself up.
    m_option = option;
    const FrameId id = ThisFrame();
    switch (option->GetType()) {
        case APPEARANCE_CONTROL_COLOR: {
            auto* notify = static_cast<ICharAppearanceColorPickerNotify*>(this);
            const FrameId child = CreateChild<CCharAppearanceColorPicker>(id, CHILD_STYLES, OPTION_CHILD_CONTROL,
                                                                          FrameParam(notify), notify);
            if (CCharAppearanceColorPicker* picker = CCharAppearanceColorPicker::FromFrameId(child))
                picker->SetOption(option);
            break;
        }
        case APPEARANCE_CONTROL_DOLL_BUTTON: {
            auto* notify = static_cast<ICharAppearanceDollButtonsNotify*>(this);
            const FrameId child = CreateChild<CCharAppearanceDollButtons>(id, CHILD_STYLES, OPTION_CHILD_CONTROL,
                                                                          FrameParam(notify), notify);
            if (CCharAppearanceDollButtons* dolls = CCharAppearanceDollButtons::FromFrameId(child))
                dolls->SetOption(option);
            break;
        }
        case APPEARANCE_CONTROL_SLIDER: {
            auto* notify = static_cast<ICharAppearanceSliderNotify*>(this);
            const FrameId child = CreateChild<CCharAppearanceSlider>(id, CHILD_STYLES, OPTION_CHILD_CONTROL,
                                                                     FrameParam(notify), notify);
            if (CCharAppearanceSlider* slider = CCharAppearanceSlider::FromFrameId(child))
                slider->SetOption(option);
            break;
        }
        default:
            // An unknown type leaves the control without a child, so it measures as zero and takes
            // no room in the panel's size.
            LogPrintf(LOG_ERROR, "CharAppearance: No valid case for switch variable 'option->GetType()' (%u)",
                      option->GetType());
            break;
    }
}

void CCharAppearanceOptionControl::Refresh() {
    // The type is tested first because the child is a doll button set only for this type. Colour
    // pickers and sliders are not refreshed from here.
    if (m_option && m_option->GetType() == APPEARANCE_CONTROL_DOLL_BUTTON)
        if (CCharAppearanceDollButtons* dolls = CCharAppearanceDollButtons::FromFrameId(Control()))
            dolls->Refresh();
}

void CCharAppearanceOptionControl::GetAppearanceData(uint8_t* data) {
    // With no panel the buffer is left untouched, so callers fill it with zeros beforehand.
    if (ICharAppearanceOptionControlNotify* panel = Panel())
        panel->GetAppearanceData(data);
}

uint32_t CCharAppearanceOptionControl::GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) {
    ICharAppearanceOptionControlNotify* panel = Panel();
    return panel ? panel->GetEquipColor(equipSlot, colorSlot) : 0;
}

void CCharAppearanceOptionControl::SetAppearanceFromControl(const CCharCreateConfigOption* option, uint32_t value) {
    if (ICharAppearanceOptionControlNotify* panel = Panel())
        panel->SetAppearanceFromControl(option, value);
}

void CCharAppearanceOptionControl::ApplyDyeChannels() {
    if (ICharAppearanceOptionControlNotify* panel = Panel())
        panel->ApplyDyeChannels();
}

void CCharAppearanceOptionControl::SetAppearancePair(const CCharCreateConfigOption* option, uint32_t value,
                                                     uint32_t secondValue) {
    if (ICharAppearanceOptionControlNotify* panel = Panel())
        panel->SetAppearancePair(option, value, secondValue);
}

uint8_t CCharAppearanceOptionControl::GetAppearanceValue(uint32_t appearanceIndex) {
    ASSERTMSG(appearanceIndex < APPEARANCE_BYTES, "appearance < CHAR_APPEARANCES");
    // Fetches the whole appearance to pick one byte. The zero fill makes the result 0 when no
    // panel answers.
    uint8_t data[APPEARANCE_BYTES] = {};
    GetAppearanceData(data);
    return appearanceIndex < APPEARANCE_BYTES ? data[appearanceIndex] : 0;
}

void CCharAppearanceOptionControl::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // Nothing to lay out until SetOption or SetDyeChannel has run. After that the single child
    // gets the whole content area.
    if (msgId != FRAME_MSG_LAYOUT || (!m_option && !m_token))
        return;
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
        RectF area = rec->content;
        FramePlaceInMargins(Control(), 0x60, &area, nullptr);
    }
}

int32_t CCharAppearanceOptionControl::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = Measure(Control(), {query->availableWidth, query->availableHeight});
    return 0;
}

//============================================================================
// Settings panel
//============================================================================

void CCharAppearanceSettings::Create(const FrameParam* createParam) {
    (void)createParam;
    // The title is created once and outlives each rebuild, since its code lies below the range
    // Rebuild clears.
    CreateChild<CSettingsTitle>(ThisFrame(), FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE, PANEL_CHILD_TITLE,
                                nullptr, nullptr);
}

CSettingsTitle* CCharAppearanceSettings::Title() const {
    return CSettingsTitle::FromFrameId(FrameGetChild(ThisFrame(), PANEL_CHILD_TITLE));
}

CCharAppearanceOptionControl* CCharAppearanceSettings::OptionControl(int32_t code) const {
    // Codes outside the current range give null, so callers need just one check for a bad code and
    // a missing frame.
    return code >= FIRST_CONTROL && code < m_endCode
               ? CCharAppearanceOptionControl::FromFrameId(FrameGetChild(ThisFrame(), code))
               : nullptr;
}

void CCharAppearanceSettings::SetTitleVisible(bool visible) {
    // The flag decides whether a group's controls are inset and whether the backdrop is drawn; the
    // title child itself is not touched. The native size doesn't depend on it and so isn't
    // invalidated.
    m_titleVisible = visible;
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateContent(ThisFrame());
}

void CCharAppearanceSettings::SetTitle(const wchar* codedText) {
    if (CSettingsTitle* title = Title())
        title->SetTitle(codedText);
}

void CCharAppearanceSettings::SetOptionGroup(const CCharCreateConfigOptionGroup* group) {
    // A group with a sub-menu has its first entry shown in its place, or nothing when the sub-menu
    // is empty. This comes before the comparison, so going from such a group to its own first
    // entry doesn't rebuild the controls.
    if (group && group->m_SubMenu)
        group = group->m_SubMenu->m_OptionGroup.count ? group->m_SubMenu->m_OptionGroup.Get(0) : nullptr;
    if (group == m_group)
        return;
    m_group = group;
    // Group and token exclude each other: setting one clears the other, and Rebuild tests the
    // group first.
    m_token = 0;
    Rebuild();
}

void CCharAppearanceSettings::SetCompositeToken(uint64_t token) {
    if (token == m_token)
        return;
    m_token = token;
    m_group = nullptr;
    Rebuild();
}

void CCharAppearanceSettings::Rebuild() {
    const FrameId id = ThisFrame();
    ++m_rebuilds;
    // The old controls must go before new ones are made, because the new ones take the same codes
    // from 256 on.
    for (int32_t code = FIRST_CONTROL; code < m_endCode; ++code)
        if (const FrameId old = FrameGetChild(id, code))
            FrameDestroy(old);
    m_endCode = FIRST_CONTROL;
    auto* notify = static_cast<ICharAppearanceOptionControlNotify*>(this);
    auto make = [&]() {
        // Each call uses up one code and moves the end along, so three controls get 256 to 258 and
        // leave m_endCode at 259. The loops over the controls depend on this range.
        return CCharAppearanceOptionControl::FromFrameId(CreateChild<CCharAppearanceOptionControl>(
            id, CHILD_STYLES, m_endCode++, FrameParam(notify), notify));
    };
    CSettingsTitle* title = Title();
    if (m_group) {
        // A group without a tooltip text passes null, which removes a description left by the
        // previous source.
        if (title)
            title->SetDescription(m_group->m_TextTooltip ? TextEncodeId(m_group->m_TextTooltip) : nullptr);
        for (uint32_t i = 0; i < m_group->m_Option.count; ++i) {
            const CCharCreateConfigOption* option = m_group->m_Option.Get(i);
            // Empty entries are skipped before a code is taken, so they leave no gap in the range.
            if (!option)
                continue;
            if (CCharAppearanceOptionControl* control = make())
                control->SetOption(option);
        }
    } else if (m_token) {
        uint8_t data[APPEARANCE_BYTES] = {};
        GetAppearanceData(data);
        AppearancePiece piece = {};
        // The piece is looked up by race as well as by token, which is why the current appearance
        // is fetched first.
        const CpsEntry* entry = AppearanceFindPiece(AppearanceRaceTokenOf(data), m_token, &piece);
        if (title)
            title->SetDescription(entry ? TextEncodeId(piece.labelText) : nullptr);
        const uint32_t channels = AppearanceDyeChannels(entry);
        uint32_t ordinal = 0;
        for (uint32_t c = 0; c < APPEARANCE_DYE_CHANNELS; ++c) {
            // Each set bit stands for one channel that can be dyed. With bits 0 and 2 set, two
            // controls are made: channel 0 with ordinal 0 and channel 2 with ordinal 1, so the
            // ordinals stay consecutive where the channel numbers don't.
            if (!(channels & (1u << c)))
                continue;
            if (CCharAppearanceOptionControl* control = make())
                control->SetDyeChannel(c, m_token, ordinal++);
        }
    }
    // New controls change the positions, the summed size and the backdrop's lower edge, so all
    // three are invalidated.
    FrameInvalidateLayout(id);
    FrameInvalidateNativeSize(id);
    FrameInvalidateContent(id);
}

void CCharAppearanceSettings::RefreshControls() {
    for (int32_t code = FIRST_CONTROL; code < m_endCode; ++code)
        if (CCharAppearanceOptionControl* control = OptionControl(code))
            control->Refresh();
}

void CCharAppearanceSettings::GetAppearanceData(uint8_t* data) {
    if (ICharAppearanceSettingsNotify* editor = Editor())
        editor->GetAppearanceData(data);
}

uint32_t CCharAppearanceSettings::GetEquipColor(uint32_t equipSlot, uint32_t colorSlot) {
    ICharAppearanceSettingsNotify* editor = Editor();
    return editor ? editor->GetEquipColor(equipSlot, colorSlot) : 0;
}

void CCharAppearanceSettings::ApplyDyeChannels() {
    ICharAppearanceSettingsNotify* editor = Editor();
    // Sends the colours of all dye controls, not just of the one that changed. Controls that hold
    // an option report no channel and are passed over.
    for (int32_t code = FIRST_CONTROL; editor && code < m_endCode; ++code) {
        CCharAppearanceOptionControl* control = OptionControl(code);
        uint32_t equipSlot = APPEARANCE_NO_EQUIP_SLOT;
        uint32_t colorSlot = APPEARANCE_NO_COLOR_SLOT;
        uint32_t colorId = 0;
        if (control && control->GetDyeChannel(&equipSlot, &colorSlot, &colorId))
            editor->SetEquipColor(colorId, equipSlot, colorSlot);
    }
}

void CCharAppearanceSettings::SetAppearancePair(const CCharCreateConfigOption* option, uint32_t value,
                                                uint32_t secondValue) {
    if (ICharAppearanceSettingsNotify* editor = Editor())
        editor->SetAppearancePair(option, value, secondValue);
    // Comes after the editor has taken the change, since the controls get their values from it and
    // would otherwise show the old ones.
    RefreshControls();
}

void CCharAppearanceSettings::SetAppearanceFromControl(const CCharCreateConfigOption* option, uint32_t value) {
    if (ICharAppearanceSettingsNotify* editor = Editor())
        editor->SetAppearanceFromControl(option, value);
    RefreshControls();
}

void CCharAppearanceSettings::Layout(const RectF& content) {
    const FrameId id = ThisFrame();
    RectF area = content;
    // The title's indent of 112 must not carry over to the controls, so the left edge is saved
    // here and put back once the title is placed. The height used up by the title and the gap
    // stays consumed.
    const float left = area.x0;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &area, PANEL_TITLE_LEFT);
    FramePlaceInMargins(FrameGetChild(id, PANEL_CHILD_TITLE), 0x114, &area, nullptr);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &area, PANEL_TITLE_GAP);
    area.x0 = left;
    if (m_token || m_titleVisible) {
        const Vec2 inset = m_token ? PANEL_TOKEN_INSET : PANEL_GROUP_INSET;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &area, inset.x);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &area, inset.y);
    }
    // Each placement takes its strip out of the shared area, so the controls stack in the order of
    // their codes.
    for (int32_t code = FIRST_CONTROL; code < m_endCode; ++code)
        if (const FrameId control = FrameGetChild(id, code))
            FramePlaceInMargins(control, 0x112, &area, nullptr);
}

void CCharAppearanceSettings::BuildContent(const RectF& rect) {
    // Behind the title and the option controls, inset from the sides of the
    // area that starts 100 in from the left, never wider than 1024, at
    // least 128 tall.
    const FrameId id = ThisFrame();
    const RectF self = FrameGetRect(id);
    // Heights grow upwards, so the lower edge starts 128 below the top and moves down to the
    // lowest control. In a panel 600 tall it starts at 472; a control whose bottom is at 200
    // brings it to 200.
    float bottom = rect.y1 - PANEL_BACKGROUND_MIN_UPPER;
    for (int32_t code = FIRST_CONTROL; code < m_endCode; ++code)
        if (const FrameId control = FrameGetChild(id, code))
            bottom = std::min(bottom, FrameGetRect(control).y0 - self.y0);
    const float x0 = rect.x0 + PANEL_BACKGROUND_LEFT + PANEL_BACKGROUND_INSET;
    // A panel 500 wide gets a backdrop from 114 to 486, and one 1300 wide from 114 to 1138, where
    // the maximum applies. At a width of 128 or less no room is left and nothing is drawn.
    const float x1 = std::min(rect.x1 - PANEL_BACKGROUND_INSET, x0 + PANEL_BACKGROUND_MAX_WIDTH);
    if (x1 > x0)
        WidgetDrawSolid(id, APPEARANCE_BACKDROP_COLOR, {x0, std::max(bottom, rect.y0), x1, rect.y1});
}

void CCharAppearanceSettings::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    // Layout runs for a group or a token, but the backdrop is drawn for groups alone, and then
    // only with the title flag set.
    if (msgId == FRAME_MSG_LAYOUT && (m_group || m_token)) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(rec->content);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT && m_group && m_titleVisible) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            BuildContent(rec->content);
    }
}

int32_t CCharAppearanceSettings::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    // With nothing to show, the caller's size is left as it was.
    if (!query || !query->nativeSize || (!m_group && !m_token))
        return 0;
    const FrameId id = ThisFrame();
    const Vec2 available = {query->availableWidth, query->availableHeight};
    const Vec2 title = Measure(FrameGetChild(id, PANEL_CHILD_TITLE), available);
    Vec2 size = {title.x, title.y + PANEL_TITLE_GAP};
    for (int32_t code = FIRST_CONTROL; code < m_endCode; ++code) {
        const Vec2 control = Measure(FrameGetChild(id, code), available);
        size.x = std::max(size.x, control.x);
        size.y += control.y;
    }
    // The minimum applies before the inset is added, so the smallest size reported is 500 x 629. A
    // title of 200 x 20 with controls of 300 x 80 and 450 x 120 needs 450 x 248, which becomes 550
    // x 629.
    size.x = std::max(size.x, PANEL_MIN_SIZE.x) + PANEL_GROUP_INSET.x;
    size.y = std::max(size.y, PANEL_MIN_SIZE.y) + PANEL_GROUP_INSET.y;
    *query->nativeSize = size;
    return 0;
}

}  // namespace Ui::CharAppearance
