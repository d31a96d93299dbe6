/*
 * Runs a bar that shows how far a character has come between two experience thresholds, with level
 * numbers at both ends. Create builds the progress and text children, and ControlMessage passes
 * the character to SetCharacter, which registers for its core stats. The stats callbacks then move
 * the target of the smoothed progress value and refresh the texts, while the advance message steps
 * that value and sends it to the progress control. Children are found again by their fixed child
 * codes. The character is kept for reading the stats, and m_coreStats serves to register and
 * unregister.
 */
#include "Game/Ui/Widgets/AgentStatus/AsExperienceBar.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharNotify.h"
#include "Game/Content/ConstTables.h"
#include "Game/Ui/Controls/CtlProgress.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace {

constexpr uint32_t TEXT_NUMBER = 49780;
constexpr uint32_t TEXT_LEVELS = 48795;
constexpr uint32_t TEXT_TOOLTIP = 48886;
constexpr const wchar* EFFECTIVE_LEVEL_COLOR = u"00A000";
constexpr uint32_t SOUND_EXPERIENCE = 55;
constexpr uint32_t TEXT_COLOR = 0xFFECE5C9u;
constexpr uint32_t PROGRESS_COLOR = 0xFFD19600u;
constexpr uint32_t TEXT_STYLES = 0x10;
constexpr int32_t TEXT_STYLE = 3;
constexpr uint32_t TEXT_FORMAT = 0x40;
constexpr uint32_t MOUSE_POINTER = 0x10;
constexpr uint32_t PROGRESS_MSG_MODE = 76;
constexpr uint32_t PROGRESS_MODE = 9;

// One end piece of the bar: the art file, the full size of its art and the part of it that belongs
// on the cap's rect.
struct Cap {
    uint32_t file;
    Vec2 art;
    RectF source;
};
// The source rects have the size at which BuildContent draws the caps, so the art is not scaled:
// 56 - 4 = 52 by 24 - 2 = 22 on the left, 24 by 20 on the right.
constexpr Cap LEFT_CAP = {111098, {128.0f, 64.0f}, {4.0f, 2.0f, 56.0f, 24.0f}};
constexpr Cap RIGHT_CAP = {111097, {32.0f, 32.0f}, {4.0f, 4.0f, 28.0f, 24.0f}};

const CharClient::CCoreStats* StatsOf(const CharClient::ICharacter* character) {
    return character ? character->GetCoreStats() : nullptr;
}

void AddCap(FrameId frame, const Cap& cap, const RectF& rect) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar path[FILE_ID_PATH_CHARS];
    if (!cache || !FileMakeIdPath(cap.file, path))
        return;
    CIGrMaterial* material = cache->GetMaterial(path, UI_SHADER_TEXTURED);
    if (!material)
        return;
    // The art is placed so that its source rect covers the cap's rect.
    RectF model;
    // No texture rect is set below; the source rect acts through the placement of the whole art.
    MathRectMapExtent(&model, rect, cap.art, cap.source);
    FrameContentParams content;
    content.Init();
    content.SetLayer(0);
    content.SetMaterial(material, cap.art);
    content.SetModelRect(model);
    FrameAddContent(frame, content);
    RefCountPtrRelease(material);
}

}  // namespace

// Measures the experience gained since the level's own threshold against the distance to the next
// one. With thresholds of 1000 and 3000, an experience of 1500 gives 500 / 2000 = 0.25.
float ExperienceBarFraction(uint32_t level, uint32_t experience) {
    const uint32_t low = ConstTableGetExperienceForLevel(level);
    const uint32_t high = ConstTableGetExperienceForLevel(level + 1);
    // Without a higher next threshold there is nothing to fill; this also keeps the division below
    // from a zero or wrapped divisor.
    if (low >= high)
        return 0.0f;
    // The difference is taken in double because an unsigned one would wrap when the experience
    // lies below the threshold; here it turns negative and is clamped to 0.
    const float done = static_cast<float>(static_cast<double>(experience) - static_cast<double>(low));
    return std::clamp(done / static_cast<float>(high - low), 0.0f, 1.0f);
}

// Stops at the maximum: 79 gives 80, and 80 gives 80 again.
uint32_t ExperienceBarNextLevel(uint32_t level) {
    return std::min(level + 1, EXPERIENCE_BAR_MAX_LEVEL);
}

namespace Ui::AgentStatus {

CExperienceBarFrame::CExperienceBarFrame() {
    m_progress.m_smoothTime = 0.33f;
}

void CExperienceBarFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The smoothing in FrameMessage is driven by this message.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    FrameMouseEnable(self, MOUSE_POINTER);
    const FrameId bar = FrameCreate(self, 0, EXPERIENCE_BAR_CHILD_PROGRESS, CtlProgressProc, nullptr);
    FrameSendMsg(bar, PROGRESS_MSG_MODE, PROGRESS_MODE, nullptr);
    CtlProgressColors colors;
    colors.Init();
    colors.bar = PROGRESS_COLOR;
    CtlProgressSetColors(bar, colors);
    for (int32_t code : {EXPERIENCE_BAR_CHILD_LEVEL, EXPERIENCE_BAR_CHILD_NEXT_LEVEL}) {
        const FrameId text = FrameCreate(self, TEXT_STYLES, code, CtlTextProc, nullptr);
        CtlTextSetStyle(text, TEXT_STYLE);
        CtlSetMsg83(text, TEXT_FORMAT);
        // The colour is passed by address; the constant has static storage, so the pointer stays
        // valid after this call.
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &TEXT_COLOR, nullptr);
    }
    AnchorPointSetFlags(EXPERIENCE_BAR_ANCHOR, 1);
}

// Unregisters before the pointers are cleared, so that the stats do not keep a listener that is
// going away, and switches the anchor point off again.
void CExperienceBarFrame::Teardown() {
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
    m_character = nullptr;
    AnchorPointSetFlags(EXPERIENCE_BAR_ANCHOR, 0);
}

// Reads the stats through m_character, so that pointer must be up to date before a call. Gives 0
// without a character or stats.
float CExperienceBarFrame::Fraction() const {
    const CharClient::CCoreStats* stats = StatsOf(m_character);
    return stats ? ExperienceBarFraction(stats->GetLevel(), stats->GetExperience()) : 0.0f;
}

// Accepts null, which leaves the bar without a source. The same character again returns early and
// keeps both the registration and the running animation.
void CExperienceBarFrame::SetCharacter(CharClient::ICharacter* character) {
    if (character == m_character)
        return;
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_character = character;
    m_coreStats = character ? character->GetCoreStats() : nullptr;
    if (m_coreStats)
        m_coreStats->RegisterNotify(this);
    // Comes after m_character is assigned, since Fraction reads the new character's stats through
    // it.
    m_progress.Set(Fraction());
    FrameInvalidateContent(ThisFrame());
    RefreshTexts();
}

void CExperienceBarFrame::RefreshTexts() {
    const CharClient::CCoreStats* stats = StatsOf(m_character);
    const FrameId level = FrameGetChild(ThisFrame(), EXPERIENCE_BAR_CHILD_LEVEL);
    const FrameId next = FrameGetChild(ThisFrame(), EXPERIENCE_BAR_CHILD_NEXT_LEVEL);
    if (!stats) {
        CtlTextSetText(level, u"");
        CtlTextSetText(next, u"");
        return;
    }
    const uint32_t base = stats->GetLevel();
    const uint32_t effective = stats->GetEffectiveLevel();
    // Equal levels show one number. Otherwise the text takes the effective level first, the base
    // level second and the colour as a literal string, so the order of these arguments must match
    // the text.
    if (base == effective)
        CtlTextSetText(level, TextEncodeIdArgs(TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, base)}));
    else
        CtlTextSetText(level, TextEncodeIdArgs(TEXT_LEVELS, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, effective),
                                                             TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, base),
                                                             TextParamString(TEXT_PARAM_LITERAL_FIRST,
                                                                             EFFECTIVE_LEVEL_COLOR)}));
    // The next level follows from the base level, as the progress does, and not from the effective
    // one.
    CtlTextSetText(next, TextEncodeIdArgs(TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                        ExperienceBarNextLevel(base))}));
    // Layout places both texts by their native sizes, which change with the number of digits.
    FrameInvalidateLayout(ThisFrame());
}

// Shows the experience gained within the level and the amount the level takes: thresholds of 1000
// and 3000 with an experience of 1500 give 500 and 2000. Both differences fall back to 0 where the
// unsigned subtraction would wrap.
void CExperienceBarFrame::OpenTooltip() {
    const CharClient::CCoreStats* stats = StatsOf(m_character);
    if (!stats)
        return;
    const uint32_t level = stats->GetLevel();
    const uint32_t low = ConstTableGetExperienceForLevel(level);
    const uint32_t high = ConstTableGetExperienceForLevel(level + 1);
    const uint32_t done = stats->GetExperience() > low ? stats->GetExperience() - low : 0;
    const wchar* text = TextEncodeIdArgs(TEXT_TOOLTIP, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, done),
                                                        TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1,
                                                                        high > low ? high - low : 0)});
    CtlDialogCreateDefault(ThisFrame(), EXPERIENCE_BAR_CHILD_TOOLTIP, 0, CtlTextProc, text);
}

void CExperienceBarFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    // The bar fills what the caps leave free: 76 is the left cap's 52 plus the right cap's 24. At
    // a width of 1024 it is 948 wide and ends at 1000; below 76 its width is held at 0.
    FrameSetPlacement(FrameGetChild(self, EXPERIENCE_BAR_CHILD_PROGRESS), {52.0f, 2.0f},
                      {std::max(0.0f, rec.width - 76.0f), 10.0f});
    const FrameId level = FrameGetChild(self, EXPERIENCE_BAR_CHILD_LEVEL);
    const Vec2 levelSize = FrameGetNativeSize(level);
    // The level is right-aligned, its right edge 5 before the bar's start, at 47. A longer text
    // therefore grows to the left.
    FrameSetPlacement(level, {52.0f - levelSize.x - 5.0f, (rec.height - levelSize.y) / 2.0f + 2.0f}, levelSize);
    const FrameId next = FrameGetChild(self, EXPERIENCE_BAR_CHILD_NEXT_LEVEL);
    const Vec2 nextSize = FrameGetNativeSize(next);
    // The next level is centred on a point 15 from the right edge, so its middle stays put for one
    // or two digits.
    FrameSetPlacement(next, {rec.width - 15.0f - nextSize.x / 2.0f, rec.height / 2.0f + 2.0f - nextSize.y / 2.0f},
                      nextSize);
}

// The caps are drawn by this frame itself and need a character. Their widths of 52 and 24 must
// agree with the numbers in Layout.
void CExperienceBarFrame::BuildContent(const FrameBuildContentRec& rec) {
    if (!m_character)
        return;
    AddCap(ThisFrame(), LEFT_CAP, {0.0f, 0.0f, 52.0f, 22.0f});
    AddCap(ThisFrame(), RIGHT_CAP, {rec.width - 24.0f, 0.0f, rec.width, 20.0f});
}

void CExperienceBarFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (p1.Value())
                OpenTooltip();
            break;
        // The anchor point follows the frame when its rect changes, and its flag follows the
        // visibility below.
        case FRAME_MSG_RECT_CHANGED:
            AnchorPointSetFromFrame(self, EXPERIENCE_BAR_ANCHOR, {0.0f, 0.0f});
            break;
        case FRAME_MSG_VISIBLE:
            AnchorPointSetFlags(EXPERIENCE_BAR_ANCHOR, p1.Value() ? 1 : 0);
            break;
        case FRAME_MSG_ADVANCE:
            // The smoothed value stands still while there is no character. It is clamped on its
            // way out, so the control gets a ratio from 0 to 1 whatever the spring's value is.
            if (const float* seconds = p1.As<const float>(); seconds && m_character) {
                m_progress.Update(*seconds);
                CtlProgressSetRatio(FrameGetChild(self, EXPERIENCE_BAR_CHILD_PROGRESS),
                                    std::clamp(m_progress.m_value, 0.0f, 1.0f));
            }
            break;
        default:
            break;
    }
}

// The message's parameter is the character itself; other messages are ignored.
void CExperienceBarFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == FRAME_MSG_EX)
        SetCharacter(p1.As<CharClient::ICharacter>());
}

int32_t CExperienceBarFrame::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {EXPERIENCE_BAR_WIDTH, EXPERIENCE_BAR_HEIGHT};
    return 0;
}

void CExperienceBarFrame::OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) {
    (void)previous;
    ASSERTMSG(character == m_character, "character == m_character");
    // Value and velocity restart at zero, so the bar fills up from empty in the new level and does
    // not run backwards from the old level's fill.
    m_progress.m_value = 0.0f;
    m_progress.m_velocity = 0.0f;
    m_progress.m_target = Fraction();
    FrameInvalidateContent(ThisFrame());
    RefreshTexts();
}

// The progress is left alone, because the fraction depends on the base level and the experience.
void CExperienceBarFrame::OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t previous) {
    (void)previous;
    ASSERTMSG(character == m_character, "character == m_character");
    FrameInvalidateContent(ThisFrame());
    RefreshTexts();
}

void CExperienceBarFrame::OnExperienceChanged(CharClient::ICharacter* character, uint32_t previous, uint32_t reason) {
    (void)previous, (void)reason;
    ASSERTMSG(character == m_character, "character == m_character");
    // Moving the target alone lets the bar glide from its present value to the new one. The texts
    // show levels and need no refresh here.
    m_progress.m_target = Fraction();
    FrameInvalidateContent(ThisFrame());
    if (Au::IAuContext* audio = AuContext())
        audio->PlayCue(SOUND_EXPERIENCE);
}

// Lets go of the stats and the character together, since Fraction, RefreshTexts and OpenTooltip
// reach the stats through the character.
void CExperienceBarFrame::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(m_character != nullptr, "m_character != NULL");
    ASSERTMSG(character == m_character, "character == m_character");
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
    m_character = nullptr;
}

}  // namespace Ui::AgentStatus
