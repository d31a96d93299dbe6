/*
 * Builds the awards panel of character selection: medals, a title, the player's name, a points
 * counter and a button that collapses the medals, plus the tooltip a medal opens under the mouse.
 * Medal art, tooltip text and progress are worked out from the player summary by free functions
 * that take a medal type, which the widgets share. Whether the medals show is kept in a preference
 * flag: the collapse button flips it and then tells the panel, which reads it back to start a
 * wipe. On each advance message the panel steps that wipe and turns its state into the opacity of
 * the medals and title, while its content draws the wipe art with the same state.
 */
#include "Game/Ui/Widgets/CharSelect/CsAwards.h"

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharClient.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace {

using CharClient::PlayerSummary;

constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t MEDAL_STYLES = 176;
constexpr uint32_t PLAIN_SHADER = 1;
constexpr uint32_t WIPE_SHADER = 9;
constexpr uint32_t ART_WIPE_0 = 355797;
constexpr uint32_t ART_WIPE_1 = 355798;
constexpr uint32_t ART_POINTS_ICON = 355799;
constexpr uint32_t ART_COLLAPSE = 355886;
constexpr uint32_t ART_COLLAPSE_OVER = 355887;
constexpr uint32_t TEXT_TITLE = 131694;
constexpr uint32_t TEXT_POINTS = 49780;
constexpr int32_t NAME_STYLE = 9;
constexpr int32_t TITLE_STYLE = 11;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t TITLE_COLOR = 0xFF4C4C4Cu;
constexpr uint32_t SOUND_COLLAPSE = 22;
constexpr float WIPE_SECONDS = 0.5f;
constexpr Vec2 PANEL_SIZE = {512.0f, 767.0f};
constexpr Vec2 PANEL_ART = {512.0f, 1024.0f};
constexpr float PANEL_INSET = 53.0f;
constexpr Vec2 MEDAL_SIZE = {135.0f, 150.0f};
constexpr float MEDAL_ART = 256.0f;
constexpr uint32_t MEDAL_MOUSE = 23;
constexpr float MEDAL_HOVER_SECONDS = 0.05f;
constexpr float TOOLTIP_WIDTH = 300.0f;
constexpr float TOOLTIP_TEXT_WIDTH = 270.0f;
constexpr float TOOLTIP_GAP = 15.0f;
constexpr float TOOLTIP_PAD = 30.0f;
constexpr Vec2 ICON_SIZE = {32.0f, 32.0f};
constexpr float PROGRESS_FULL = 10000.0f;

// Placement flags of the panel's layout.
constexpr uint32_t TOP_RIGHT_CONSUME_WIDTH = 0x98;
constexpr uint32_t TOP_CENTRED = 0x12;
constexpr uint32_t TOP_CENTRED_CONSUME_HEIGHT = 0x112;
constexpr uint32_t TOP_LEFT_CONSUME_WIDTH = 0x94;
constexpr uint32_t TOP_LEFT_CONSUME_HEIGHT = 0x114;
constexpr uint32_t LEFT_CENTRED_CONSUME_WIDTH = 0x86;
constexpr uint32_t LEFT_CENTRED = 0x06;
constexpr uint32_t TOP_FILL_WIDTH = 0x130;

// Lower bounds of tiers 1 to 5, in rising order because TierArt stops at the first bound the value
// does not reach. The last equals PROGRESS_FULL, so the top art and a full tooltip bar arrive at
// the same value.
constexpr uint32_t TIER_LIMITS[] = {100, 500, 1000, 5000, 10000};
// Art by tier, six entries for five limits. The glory and TvT lists share the art of tier 4 and
// differ in the others.
constexpr uint32_t GLORY_ART[] = {355809, 355812, 355813, 355814, 355815, 355810};
constexpr uint32_t TVT_ART[] = {355827, 355830, 355831, 355832, 355815, 355828};
// Indexed by medal type, as is MEDAL_TEXTS, so their order must match the cases of GetMedalArt.
constexpr uint32_t HIGHLIGHT_ART[MEDAL_TYPES] = {355818, 355802, 355811, 355807, 355821, 355825, 355829};
constexpr uint32_t MEDAL_TEXTS[MEDAL_TYPES] = {169113, 169108, 169112, 169111, 169110, 169109, 169114};

// Counts the limits reached: 99 gives tier 0, 100 gives tier 1, and 10000 or more gives tier 5.
// The loop ends at the number of limits, so the index stays within the six arts.
uint32_t TierArt(uint32_t value, const uint32_t (&art)[6]) {
    uint32_t tier = 0;
    while (tier < arrsize(TIER_LIMITS) && value >= TIER_LIMITS[tier])
        ++tier;
    return art[tier];
}

// 2500 gives 0.25, and values above 10000 stay at 1.
float Ratio(uint32_t value) { return std::clamp(static_cast<float>(value) / PROGRESS_FULL, 0.0f, 1.0f); }

// One file's art over rect; a tint (0xAARRGGBB) and a quarter turn on request.
void DrawArt(FrameId frame, uint32_t fileId, Vec2 artSize, const RectF& rect, uint32_t layer,
             uint32_t argb = 0xFFFFFFFFu, bool quarterTurn = false) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    // Without a path or a material nothing is added to the frame, and the caller is not told.
    if (!FileMakeIdPath(fileId, path))
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, PLAIN_SHADER);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, artSize);
    item.SetModelRect(rect);
    item.SetColor(argb);
    if (quarterTurn) {
        float uv[12];
        item.SetTextureMatrix(UiUvRotateQuarter(uv, 1));
    }
    FrameAddContent(frame, item);
    // Gives back the reference GetMaterial handed out, after the item has been added with it.
    RefCountPtrRelease(material);
}

// Without a character context the callers get a value-initialised summary, so they need no null
// check of their own. The summary is fetched again on each call, so a medal redrawn later shows
// the current values.
const PlayerSummary& Awards() {
    static const PlayerSummary s_none{};
    const CharClient::CContext* chars = CharClientContext();
    return chars ? *chars->GetPlayerSummary() : s_none;
}

bool MedalsShown() { return PrefGetFlag(PREF_FLAG_AWARDS_SHOWN) != 0; }

FrameId CreateText(FrameId parent, int32_t code, const wchar* coded, int32_t style, uint32_t color) {
    const FrameId text = FrameCreate(parent, CHILD_STYLES, code, CtlTextProc, coded);
    CtlTextSetStyle(text, style);
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, 0);
    return text;
}

}  // namespace

namespace Ui {

// Picks the art for a medal's present state. Types 3, 4 and 5 read bits 0, 1 and 2 of
// storyComplete, so a value of 5 shows types 3 and 5 as complete and type 4 as not.
uint32_t GetMedalArt(uint32_t type, const PlayerSummary& awards) {
    switch (type) {
        case 0:
            // The mask keeps the low byte alone: any non-zero value there selects the first art.
            return awards.legendaryItems & 0xFF ? 355817 : 355816;
        case 1:
            // Three stages: below 0.5, from 0.5 up to but not including 1, and 1 or more. Exactly
            // 0.5 already shows the middle art.
            return awards.mapProgress < 0.5f ? 355800 : awards.mapProgress < 1.0f ? 355803 : 355801;
        case 2:
            return TierArt(awards.pvpGlory, GLORY_ART);
        case 3:
            return awards.storyComplete & 1 ? 355806 : 355805;
        case 4:
            return awards.storyComplete & 2 ? 355820 : 355819;
        case 5:
            return awards.storyComplete & 4 ? 355824 : 355823;
        case 6:
            return TierArt(awards.tvtKills, TVT_ART);
        default:
            ASSERTMSG(false, "No valid case for switch variable 'm_medalType'");
            return 0;
    }
}

uint32_t GetMedalHighlightArt(uint32_t type) {
    ASSERTMSG(type < MEDAL_TYPES, "No valid case for switch variable 'm_medalType'");
    // The type is tested again after the assertion, so that an unknown type yields 0 where
    // assertions do not stop the program, and the table is not read past its end.
    return type < MEDAL_TYPES ? HIGHLIGHT_ART[type] : 0;
}

// Returns the text and the bar's ratio. A ratio of -1 stands for no bar, since CMedalTooltip
// creates one for values above 0 alone; an unknown type also has no text, and the tooltip then
// puts in its own default.
MedalTooltip GetMedalTooltip(uint32_t type, const PlayerSummary& awards) {
    if (type >= MEDAL_TYPES)
        return {nullptr, -1.0f};
    const uint32_t textId = MEDAL_TEXTS[type];
    switch (type) {
        case 1: {
            // The text shows a rounded whole percentage, 0.456 as 46, and a negative progress as
            // 0. The ratio returned beside it is the unrounded progress.
            const uint32_t percent = static_cast<uint32_t>(std::lround(std::max(0.0f, awards.mapProgress) * 100.0f));
            return {TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, percent)}), awards.mapProgress};
        }
        case 2:
            return {TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, awards.pvpGlory)}),
                    Ratio(awards.pvpGlory)};
        case 6:
            return {TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, awards.tvtKills)}),
                    Ratio(awards.tvtKills)};
        default:
            return {TextEncodeId(textId), -1.0f};
    }
}

// Writes the name as a link into the caller's buffer. The markup takes 5 + 10 + 4 = 19 characters
// and the terminator one, so at most AWARDS_NAME_CHARS - 20 characters of the name are kept.
void CharSelectAwardsFormatName(const wchar* name, wchar out[AWARDS_NAME_CHARS]) {
    // The name comes from the portal: quoted, so that a name holding "</a>"
    // or "<c=...>" stays a name. It is cut so that the link closes in the cap.
    const uint32_t room = AWARDS_NAME_CHARS - 1 - static_cast<uint32_t>(StrLen(u"<a=1><quote=00></a>"));
    // A null name becomes an empty one, which gives a link with no name in it. The cut comes
    // before the quoting, so it cannot fall inside the markup added by MarkupQuote.
    const std::u16string cut(name ? name : u"", std::min(StrLen(name ? name : u""), room));
    TFArray<wchar> quoted;
    MarkupQuote(cut.c_str(), &quoted);
    StrPrintf(out, AWARDS_NAME_CHARS, u"<a=1>%s</a>", quoted.Ptr());
}

//============================================================================
// Medal
//============================================================================

class IMedal {
public:
    virtual void SetType(uint32_t type) = 0;

protected:
    ~IMedal() = default;
};

// Has no methods; it supplies the interface type that TFrame takes as its second argument.
class ICharSelectAwards {
protected:
    ~ICharSelectAwards() = default;
};

// One medal: its art, a highlight that fades with the mouse, and a tooltip made on demand. Mouse
// messages just set the spring's target; advance messages move its value, and the content is drawn
// from that value.
class CMedal final : public TFrame<CMedal, IMedal> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameMouseEnable(ThisFrame(), MEDAL_MOUSE);
        // The spring moves on advance messages, so without them the highlight would stay where it
        // is.
        FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    }
    void SetType(uint32_t type) override {
        m_medalType = type;
        FrameInvalidateContent(ThisFrame());
    }
    float Hover() const { return m_hover.m_value; }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_ADVANCE:
                if (const float* seconds = p1.As<const float>()) {
                    m_hover.Update(seconds[0]);
                    FrameInvalidateContent(ThisFrame());
                }
                break;
            case FRAME_MSG_MOUSE_OVER:
                m_hover.m_target = p1.Value() ? 1.0f : 0.0f;
                // A tooltip is made when the mouse enters, the type is set and child 0 does not
                // exist yet, so repeated messages do not stack a second one.
                if (p1.Value() && m_medalType < MEDAL_TYPES && !FrameGetChild(ThisFrame(), 0)) {
                    // The record lives on the stack. CMedalTooltip::Create reads it while the
                    // child is being made and keeps no pointer to it. The values are those of the
                    // moment the mouse enters.
                    const MedalTooltip tooltip = GetMedalTooltip(m_medalType, Awards());
                    CtlDialogCreateDefault(ThisFrame(), 0, 0, CharSelectMedalTooltipProc, &tooltip);
                }
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                    BuildContent(content->content);
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = MEDAL_SIZE;
        return 0;
    }

private:
    void BuildContent(const RectF& frame) const {
        // Until SetType has given a valid type the medal draws nothing, which also keeps the
        // assertions of the art functions from firing.
        if (m_medalType >= MEDAL_TYPES)
            return;
        // The 256 square art is centred on the smaller frame and reaches beyond it: (256 - 135) /
        // 2 = 60.5 at each side and (256 - 150) / 2 = 53 above and below. The medals can thus
        // stand close together while their art overlaps.
        const float dx = (MEDAL_ART - MEDAL_SIZE.x) / 2.0f;
        const float dy = (MEDAL_ART - MEDAL_SIZE.y) / 2.0f;
        const RectF rect = {frame.x0 - dx, frame.y0 - dy, frame.x1 + dx, frame.y1 + dy};
        DrawArt(ThisFrame(), GetMedalArt(m_medalType, Awards()), {MEDAL_ART, MEDAL_ART}, rect, 1);
        // The last tenth of the fade is not drawn. Above it the value becomes the alpha byte: 0.5
        // gives 128 and the tint 0x80FFFFFF. Capping at 1 matters because a spring value above it
        // would give more than 255, which does not fit in the top byte.
        if (m_hover.m_value > 0.1f) {
            const uint32_t alpha = static_cast<uint32_t>(std::lround(std::min(m_hover.m_value, 1.0f) * 255.0f));
            DrawArt(ThisFrame(), GetMedalHighlightArt(m_medalType), {MEDAL_ART, MEDAL_ART}, rect, 1,
                    (alpha << 24) | 0xFFFFFFu);
        }
    }

    // MEDAL_TYPES is one past the last valid type and means that none has been set.
    uint32_t m_medalType = MEDAL_TYPES;
    CSpringDamper m_hover = {MEDAL_HOVER_SECONDS, 0.0f, 0.0f, 0.0f};
};

//============================================================================
// Points counter
//============================================================================

class CAwesomePoints final : public TCtlInstance<CAwesomePoints> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // The count is written into the text here, and no later message refreshes it.
        CreateText(self, 1,
                   TextEncodeIdArgs(TEXT_POINTS, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, Awards().awesomePoints)}),
                   NAME_STYLE, BLACK);
        const FrameId icon = FrameCreate(self, CHILD_STYLES, 0, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
        wchar path[FILE_ID_PATH_CHARS] = {};
        if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(icon);
            image && FileMakeIdPath(ART_POINTS_ICON, path))
            image->SetImage(path, ICON_SIZE);
        // The icon keeps its 32 x 32 place even when its art has no path and it got no image.
        FrameSetPlacement(icon, {0.0f, 0.0f}, ICON_SIZE);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
            RectF m = rec->content;
            // The text goes first and takes its width from the left of the margins, so the icon
            // lands to its right although its child code is lower.
            FramePlaceInMargins(FrameGetChild(ThisFrame(), 1), LEFT_CENTRED_CONSUME_WIDTH, &m, nullptr);
            FramePlaceInMargins(FrameGetChild(ThisFrame(), 0), LEFT_CENTRED, &m, nullptr);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1)) {
            // The size is the text and icon side by side: a text of 40 x 20 gives 72 x 32. The
            // text child must exist by then, which Create sees to.
            const Vec2 text = FrameGetNativeSize(FrameGetChild(ThisFrame(), 1));
            *out = {text.x + ICON_SIZE.x, std::max(text.y, ICON_SIZE.y)};
        }
        return 0;
    }
};

//============================================================================
// Collapse button
//============================================================================

class ICollapseButtonNotify {
public:
    virtual void OnCollapseToggled() = 0;

protected:
    ~ICollapseButtonNotify() = default;
};

class CCollapseButton final : public TCtlInstance<CCollapseButton> {
public:
    void Create(const FrameParam* createParam) {
        // The parameter is the address of a pointer, not the pointer itself, so it is read through
        // once here. Without a parameter the button still flips the preference but reports to
        // nobody.
        m_notify = createParam ? *createParam->As<ICollapseButtonNotify* const>() : nullptr;
        FrameMouseEnable(ThisFrame(), 1);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_MOUSE_DOWN:
                // The flag is flipped before the call because the panel's OnCollapseToggled takes
                // the new state from the preference, not from an argument. In the other order it
                // would start the wipe toward the old state.
                PrefSetFlag(PREF_FLAG_AWARDS_SHOWN, MedalsShown() ? 0 : 1);
                if (m_notify)
                    m_notify->OnCollapseToggled();
                FrameInvalidateContent(ThisFrame());
                break;
            case FRAME_MSG_MOUSE_OVER:
                m_over = p1.Value() != 0;
                FrameInvalidateContent(ThisFrame());
                break;
            case FRAME_MSG_BUILD_CONTENT:
                // The same art serves both states: it is drawn with a quarter turn while the
                // medals are collapsed.
                if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                    DrawArt(ThisFrame(), m_over ? ART_COLLAPSE_OVER : ART_COLLAPSE, {MEDAL_ART, MEDAL_ART},
                            content->content, 1, 0xFFFFFFFFu, !MedalsShown());
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = ICON_SIZE;
        return 0;
    }

private:
    ICollapseButtonNotify* m_notify = nullptr;
    bool m_over = false;
};

//============================================================================
// Panel
//============================================================================

class CCharSelectAwards final : public TFrame<CCharSelectAwards, ICharSelectAwards>, public ICollapseButtonNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // The wipe is initialised and given its times before SetWipeFromPref puts it in a state.
        // The panel therefore starts from the stored choice, with the same wipe a press of the
        // button starts.
        m_wipe.Init();
        m_wipe.Setup(WIPE_SECONDS, WIPE_SECONDS, nullptr);
        SetWipeFromPref();
        FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
        FrameCreate(self, CHILD_STYLES, AWARDS_CHILD_POINTS, &CAwesomePoints::Proc, nullptr);
        CreateText(self, AWARDS_CHILD_TITLE, TextEncodeId(TEXT_TITLE), TITLE_STYLE, TITLE_COLOR);
        // This text stays when there is no portal context or no user; otherwise the formatted name
        // replaces it below.
        const FrameId name = CreateText(self, AWARDS_CHILD_NAME, TextEncodeId(49787), NAME_STYLE, BLACK);
        // The name is set as a link, so the link colour has to be black too for it to match the
        // normal text colour.
        FrameSendMsg(name, CTL_TEXT_MSG_SET_LINK_COLOR, &BLACK, 0);
        const PortalClient::IContext* portal = PortalModelContext();
        if (const PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr) {
            wchar text[AWARDS_NAME_CHARS];
            CharSelectAwardsFormatName(user->GetName(), text);
            CtlTextSetRawText(name, text);
        }
        for (uint32_t type = 0; type < MEDAL_TYPES; ++type) {
            ITFrameNotify* notify = this;
            const FrameId medal = FrameCreate(self, MEDAL_STYLES, AWARDS_CHILD_FIRST_MEDAL + static_cast<int32_t>(type),
                                              &CMedal::Proc, notify);
            // The type is set after creation, since CMedal::Create takes nothing from its
            // parameter.
            if (CMedal* object = CMedal::FromFrameId(medal))
                object->SetType(type);
        }
        // The button wants the address of an interface pointer, and this local provides it. It
        // needs to last only for the creation, as the button copies the pointer out.
        ICollapseButtonNotify* collapse = this;
        FrameCreate(self, CHILD_STYLES, AWARDS_CHILD_COLLAPSE, &CCollapseButton::Proc, &collapse);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_ADVANCE:
                if (const float* seconds = p1.As<const float>())
                    Advance(seconds[0]);
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                    BuildContent(content->content);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(rec->content);
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = PANEL_SIZE;
        return 0;
    }

    // Runs after the button has changed the preference. The wipe is set with or without an audio
    // context; the sound needs one.
    void OnCollapseToggled() override {
        SetWipeFromPref();
        if (Au::IAuContext* audio = AuContext())
            audio->PlayCue(SOUND_COLLAPSE);
    }

    // Turns the wipe's state into one opacity: it rises with the tween on the way in and falls on
    // the way out, where a tween of 0.25 gives 0.75. The two resting states give the end values 1
    // and 0.
    float MedalOpacity() const {
        switch (m_wipe.GetState()) {
            case WIPE_STATE_IN:
                return m_wipe.GetWipeInTween();
            case WIPE_STATE_SHOWN:
                return 1.0f;
            case WIPE_STATE_OUT:
                return 1.0f - m_wipe.GetWipeOutTween();
            case WIPE_STATE_HIDDEN:
                return 0.0f;
            default:
                ASSERTMSG(false, "No valid case for switch variable 'm_wipe.GetWipeState()'");
                return 0.0f;
        }
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    void SetWipeFromPref() { m_wipe.SetState(MedalsShown() ? WIPE_STATE_IN : WIPE_STATE_OUT); }

    void Advance(float seconds) {
        // The wipe moves first, so the opacities set here and the shader parameters read when the
        // content is drawn belong to the same step.
        m_wipe.Update(seconds);
        const float opacity = MedalOpacity();
        // Relies on the child codes from the first medal through the title being one run, both
        // ends included. A child given a code inside that run would fade with them.
        for (int32_t code = AWARDS_CHILD_FIRST_MEDAL; code <= AWARDS_CHILD_TITLE; ++code)
            FrameSetOpacity(Child(code), opacity);
        FrameInvalidateContent(ThisFrame());
    }

    void BuildContent(const RectF& rect) const {
        wchar path0[FILE_ID_PATH_CHARS] = {};
        wchar path1[FILE_ID_PATH_CHARS] = {};
        // The wipe shader takes two arts, so the panel's art is left out if either has no path.
        if (!FileMakeIdPath(ART_WIPE_0, path0) || !FileMakeIdPath(ART_WIPE_1, path1))
            return;
        CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path0, path1, WIPE_SHADER);
        if (!material)
            return;
        float params[4];
        FrameContentParams item;
        item.Init();
        item.SetLayer(2);
        item.SetMaterial(material, PANEL_ART);
        item.SetModelRect(rect);
        // Hands the wipe's progress to the shader, which is why Advance invalidates the content on
        // each step.
        item.SetParamVector(m_wipe.GetShaderParams(params));
        FrameAddContent(ThisFrame(), item);
        RefCountPtrRelease(material);
    }

    // Places the children from the top down. The two insets leave 512 - 2 * 53 = 406 of the native
    // width, just enough for a row of three medals at 135 each, 405; a wider inset or medal would
    // no longer fit.
    void Layout(const RectF& content) {
        RectF inset = content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &inset, PANEL_INSET);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &inset, PANEL_INSET);
        RectF m = inset;
        // The button and then the points take their width from the right, and the name is centred
        // in what remains, so it sits left of the panel's middle.
        FramePlaceInMargins(Child(AWARDS_CHILD_COLLAPSE), TOP_RIGHT_CONSUME_WIDTH, &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, 10.0f);
        FramePlaceInMargins(Child(AWARDS_CHILD_POINTS), TOP_RIGHT_CONSUME_WIDTH, &m, nullptr);
        FramePlaceInMargins(Child(AWARDS_CHILD_NAME), TOP_CENTRED, &m, nullptr);
        // Starts again from the full inset width, as the title and medals should not be narrowed
        // by the button and points. The name's height plus 20 is taken off the top instead to
        // clear the first line.
        m = inset;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, FrameGetNativeSize(Child(AWARDS_CHILD_NAME)).y + 20.0f);
        FramePlaceInMargins(Child(AWARDS_CHILD_TITLE), TOP_CENTRED_CONSUME_HEIGHT, &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 20.0f);
        FramePlaceInMargins(Medal(1), TOP_CENTRED_CONSUME_HEIGHT, &m, nullptr);
        PlaceRow(&m, 3, 4, 5);
        PlaceRow(&m, 2, 6, 0);
    }
    FrameId Medal(uint32_t type) const { return Child(AWARDS_CHILD_FIRST_MEDAL + static_cast<int32_t>(type)); }
    // Two medals side by side, then a third that takes the row's height.
    void PlaceRow(RectF* m, uint32_t a, uint32_t b, uint32_t c) const {
        // Works on a copy, because the first two medals take width from it. The third takes
        // height, which lowers the copy's top edge.
        RectF row = *m;
        FramePlaceInMargins(Medal(a), TOP_LEFT_CONSUME_WIDTH, &row, nullptr);
        FramePlaceInMargins(Medal(b), TOP_LEFT_CONSUME_WIDTH, &row, nullptr);
        FramePlaceInMargins(Medal(c), TOP_LEFT_CONSUME_HEIGHT, &row, nullptr);
        // Just the new top edge goes back to the caller: the next row starts below this one and
        // again has the full width.
        m->y1 = row.y1;
    }

    CWipeTransition m_wipe;
};

}  // namespace Ui

int32_t CharSelectAwardsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CCharSelectAwards::Proc(hdr, p1, p2);
}

//============================================================================
// Medal tooltip
//============================================================================

namespace Ui {

// The tooltip of a medal: a centred text with an optional progress bar under it. Whether there is
// a bar is decided once in Create; layout and measuring find out by asking for the child.
class CMedalTooltip final : public TCtlInstance<CMedalTooltip> {
public:
    void Create(const FrameParam* createParam) {
        const MedalTooltip* tooltip = createParam ? createParam->As<const MedalTooltip>() : nullptr;
        const FrameId self = ThisFrame();
        FrameCreate(self, CHILD_STYLES, MEDAL_TOOLTIP_CHILD_TEXT, CtlTextProc,
                    tooltip && tooltip->text ? tooltip->text : TextEncodeId(49787));
        // Both the -1 of medals without progress and a progress of exactly 0 leave the bar out.
        if (tooltip && tooltip->progress > 0.0f)
            CtlProgressSetRatio(FrameCreate(self, CHILD_STYLES, MEDAL_TOOLTIP_CHILD_BAR, CtlProgressProc, nullptr),
                                tooltip->progress);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF m = rec->content;
        // The gaps at top and bottom add up to the 30 of TOOLTIP_PAD that NativeSize reserves, and
        // the gap above the bar is counted there as well. The two methods have to change together.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, TOOLTIP_GAP);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, TOOLTIP_GAP);
        FramePlaceInMargins(Child(MEDAL_TOOLTIP_CHILD_TEXT), TOP_CENTRED_CONSUME_HEIGHT, &m, nullptr);
        if (const FrameId bar = Child(MEDAL_TOOLTIP_CHILD_BAR)) {
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, TOOLTIP_GAP);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, TOOLTIP_GAP);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, TOOLTIP_GAP);
            FramePlaceInMargins(bar, TOP_FILL_WIDTH, &m, nullptr);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1)) {
            // The text is measured at width 270, so its height includes wrapped lines. A text 60
            // high with a bar 20 high gives 60 + 15 + 20 + 30 = 125; without the bar it is 90.
            float height = FrameMeasureNativeSize(Child(MEDAL_TOOLTIP_CHILD_TEXT), {TOOLTIP_TEXT_WIDTH, 0.0f}).y;
            if (const FrameId bar = Child(MEDAL_TOOLTIP_CHILD_BAR))
                height += TOOLTIP_GAP + FrameGetNativeSize(bar).y;
            *out = {TOOLTIP_WIDTH, height + TOOLTIP_PAD};
        }
        return 0;
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
};

}  // namespace Ui

int32_t CharSelectMedalTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CMedalTooltip::Proc(hdr, p1, p2);
}
