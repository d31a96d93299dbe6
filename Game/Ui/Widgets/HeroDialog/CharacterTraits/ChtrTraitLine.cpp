/*
 * Draws and runs one trait line: a banner in three tier parts, a plus button, the attribute
 * bonuses and the minor and major slots. SetLine ties it to a character's trait and progress
 * managers and calls Build, which makes the children under fixed codes; Layout and the Update
 * methods find them again by those codes. A click on the plus only sends a request. The display
 * changes when the managers notify, and the current points and tier are read from the character
 * each time. Every reported point also starts a short glow, a child frame that removes itself.
 */
#include "Game/Ui/Widgets/HeroDialog/CharacterTraits/ChtrTraitLine.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CombatBuff.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Services/Trait/TraitWrapper.h"
#include "Game/Ui/Widgets/HeroDialog/CharacterTraits/ChtrTraitSlot.h"
#include "Game/Ui/Widgets/HeroDialog/Skills/SkCommon.h"
#include "Game/Ui/Widgets/SkillDescription/SdBuffModifier.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <string>

namespace Ui::CharacterTraits {
namespace {

// Tier positions are given in these native units. Drawing and hit tests scale them by the actual
// width of the art.
constexpr float ART_WIDTH = 621.0f;
constexpr float ART_HEIGHT = 92.0f;
// Where tier 1 ends, 301. The other 320 units hold tiers 2 and 3 with a gap of 4 before each.
constexpr float TIER_SPLIT = ART_WIDTH - 320.0f;
// The art's place in the banner texture. Its size, 621 by 92, has to match ART_WIDTH and
// ART_HEIGHT, since TierTexture adds tier offsets to it unscaled.
constexpr RectF ART_IN_TEXTURE = {41.0f, 16.0f, 662.0f, 108.0f};
constexpr Vec2 TEXTURE_SIZE = {1024.0f, 128.0f};
// The art plus the margins that ArtRect takes off again, 653 by 122. The two have to change
// together.
constexpr Vec2 NATIVE_SIZE = {ART_WIDTH + 22.0f + 10.0f, ART_HEIGHT + 10.0f + 20.0f};
constexpr uint32_t ART_PLUS = 357070;
constexpr uint32_t ART_OVERLAY = 465303;
constexpr uint32_t ART_LOCKED = 465302;
constexpr uint32_t ART_EDGE = 110742;
constexpr uint32_t ART_EFFECT_0 = 357068;
constexpr uint32_t ART_EFFECT_1 = 357069;
constexpr uint32_t SHADER_EFFECT = 36;
constexpr uint32_t TEXT_POINTS = 49780;
constexpr uint32_t TEXT_NO_POINTS = 60816;
constexpr uint32_t TEXT_LINE_FULL = 60815;
constexpr uint32_t TEXT_NEXT_TIER = 192444;
constexpr uint32_t TEXT_PLUS = 60817;
constexpr uint32_t TEXT_JOIN = 191157;
constexpr uint32_t TEXT_TIER_LOCKED_LEVEL = 191363;
constexpr uint32_t TEXT_TIER_LOCKED = 191364;
constexpr uint32_t SOUND_SPEND = 151;
constexpr uint32_t TIERS = 3;

// Line types with a banner, in the order of their consecutive art files.
constexpr uint32_t BANNER_TYPES[] = {2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 13, 14, 15, 16, 17, 22, 23, 24, 25, 26,
                                     27, 28, 29, 30, 31, 42, 43, 44, 45, 46, 54, 55, 56, 57, 58, 60, 61, 62, 63, 64};
// The file is this number plus the position in BANNER_TYPES, so a type put in the middle of the
// table shifts the art of all types after it.
constexpr uint32_t BANNER_ART_FIRST = 357081;

// Start of a tier in native units: 0, 305 and 465. Tiers count from 1, and any value other than 1
// or 2 is taken as tier 3.
float TierStart(uint32_t tier) {
    return tier == 1 ? 0.0f : tier == 2 ? TIER_SPLIT + 4.0f : TIER_SPLIT + 164.0f;
}
// End of a tier: 301, 461 and 621, the last being the full art width.
float TierEnd(uint32_t tier) {
    return tier == 1 ? TIER_SPLIT : tier == 2 ? TIER_SPLIT + 160.0f : TIER_SPLIT + 320.0f;
}
// The part of the texture that belongs to a tier, over the full height of the art. It uses the
// same starts and ends as ChtrTierRect, so picture and screen parts stay in step.
RectF TierTexture(uint32_t tier) {
    return {ART_IN_TEXTURE.x0 + TierStart(tier), ART_IN_TEXTURE.y0, ART_IN_TEXTURE.x0 + TierEnd(tier),
            ART_IN_TEXTURE.y1};
}

// The attribute bonuses of a line: the modifiers of its buff skill's first tier.
const Content::SkillBuffTierRecord* LineBuff(const Content::CProfessionTraitLine* line) {
    // Returns null if any link is missing: line, skill, buff or first tier. Callers take null as a
    // line without bonuses.
    const auto* skill = line ? Content::ContentDefCast<Content::CSkillDef>(line->GetBuffSkill()) : nullptr;
    const Content::CSkillBuff* buff = skill ? skill->GetSkillBuff() : nullptr;
    return buff && buff->GetTierCount() ? buff->GetTier(0) : nullptr;
}

// Joins two encoded texts, but hands back the other one unchanged when either is empty, so that no
// separator is left over. Two empty texts give an empty one.
std::u16string Join(const std::u16string& a, const std::u16string& b) {
    if (a.empty())
        return b;
    if (b.empty())
        return a;
    return TextEncodeIdArgs(TEXT_JOIN, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, a.c_str()),
                                        TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, b.c_str())});
}

void PlaceAt(FrameId frame, float x, float y) {
    if (!frame)
        return;
    FrameSetPlacement(frame, {x, y}, FrameMeasureNativeSize(frame, {0.0f, 0.0f}));
}

}  // namespace

// Returns 0 for a type without art. Build logs that case and BuildContent skips the banner.
uint32_t ChtrLineBannerArt(uint32_t lineType) {
    for (uint32_t i = 0; i < std::size(BANNER_TYPES); ++i)
        if (BANNER_TYPES[i] == lineType)
            return BANNER_ART_FIRST + i;
    return 0;
}

RectF ChtrTierRect(const RectF& art, uint32_t tier) {
    // The scale comes from the width alone, as a tier always takes the full height. Art 1242 wide
    // has scale 2, which puts tier 2 at 610 to 922.
    const float scale = (art.x1 - art.x0) / ART_WIDTH;
    return {art.x0 + TierStart(tier) * scale, art.y0, art.x0 + TierEnd(tier) * scale, art.y1};
}

uint32_t ChtrTierAt(const RectF& art, Vec2 point) {
    for (uint32_t t = 1; t <= TIERS; ++t) {
        const RectF r = ChtrTierRect(art, t);
        // Start edges belong to a tier and end edges don't. Points in the gaps between tiers or
        // outside the art fall through to 0, which stands for no tier.
        if (point.x >= r.x0 && point.x < r.x1 && point.y >= r.y0 && point.y < r.y1)
            return t;
    }
    return 0;
}

// Leaves 22 units on the left, which the plus button hangs into, and 20 at the y1 edge for the
// line's name. A frame of 653 by 122 gives (22, 10) to (643, 102).
RectF CTraitLine::ArtRect(const RectF& rect) {
    return {rect.x0 + 22.0f, rect.y0 + 10.0f, rect.x1 - 10.0f, rect.y1 - 20.0f};
}

//============================================================================
// Line
//============================================================================

void CTraitLine::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 0x17);
}

// May be called before or after SetLine. Headers are only made in Build, so a line already on show
// is built anew; without one the flag just waits for the next Build.
void CTraitLine::SetShowTierHeaders(bool flag) {
    if (flag == m_showTierHeaders)
        return;
    m_showTierHeaders = flag;
    if (m_traitLine) {
        FrameDestroyChildren(ThisFrame());
        Build();
    }
}

// Moves the line to another trait line or character, or detaches it when traitLine is null. The
// line, the character and both managers are set together and cleared together, which is why the
// other methods test just one or two of them. A character without a player leaves the line empty.
void CTraitLine::SetLine(const Content::CProfessionTraitLine* traitLine, CharClient::CCharacter* character) {
    if (traitLine == m_traitLine && character == m_character)
        return;
    if (m_character) {
        // The old line is taken down completely before the new one is set. Both registrations have
        // to go while the manager pointers are still known; otherwise the old managers would go on
        // notifying this line.
        FrameDestroyChildren(ThisFrame());
        if (m_traitMgr)
            m_traitMgr->RemoveNotify(this);
        if (m_progressMgr)
            m_progressMgr->UnregisterNotify(this);
        m_traitMgr = nullptr;
        m_progressMgr = nullptr;
        m_character = nullptr;
        m_traitLine = nullptr;
    }
    if (!traitLine)
        return;
    ASSERTMSG(character, "character");
    ASSERTMSG(!character || character->IsPlayer(), "character->IsPlayer()");
    CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    if (!player)
        return;
    m_traitLine = traitLine;
    m_character = character;
    m_traitMgr = player->GetTraitMgr();
    m_traitMgr->AddNotify(this);
    m_progressMgr = player->GetProgressMgr();
    m_progressMgr->RegisterNotify(this);
    // Comes last, since Build reads the points, tier and stats through the members set above.
    Build();
}

uint32_t CTraitLine::LineType() const {
    return m_traitLine ? m_traitLine->GetLineType() : 0;
}
// Points are looked up by line type, so this is 0 without a line. The result isn't cached, so a
// notification needs no value passed along.
uint32_t CTraitLine::Points() const {
    return m_traitMgr ? m_traitMgr->GetLinePoints(LineType()) : 0;
}
uint32_t CTraitLine::Tier() const {
    return TraitGetUnlockedTier(m_character);
}

// Makes all children under their fixed codes, so it may only run while the line has none; both
// callers see to that. Slots come from a walk over the points, and texts and numbers are filled in
// at the end.
void CTraitLine::Build() {
    ASSERTMSG(m_traitLine, "m_traitLine");
    if (!m_traitLine)
        return;
    const FrameId self = ThisFrame();
    // A null text leaves the child empty. The points child uses this, as UpdatePoints fills it
    // later.
    const auto text = [&](int32_t code, const wchar* coded, int32_t style, int32_t z) {
        const FrameId id = FrameCreate(self, 0x30, code, CtlTextProc, nullptr);
        CtlTextSetStyle(id, style);
        if (coded)
            CtlTextSetText(id, coded);
        FrameSetZOrder(id, z);
        return id;
    };
    text(TRAIT_LINE_CHILD_NAME, ChtrLineName(LineType()), 5, 0);
    if (m_showTierHeaders)
        for (uint32_t t = 1; t <= TIERS; ++t)
            text(TRAIT_LINE_CHILD_TIER_HEADER + static_cast<int32_t>(t), ConstCharTierGetText(t), 3,
                 static_cast<int32_t>(t) + 1);
    wchar path[FILE_ID_PATH_CHARS] = {};
    // Without a path the button gets no image but is still made, so points can be spent all the
    // same.
    const bool art = FileMakeIdPath(ART_PLUS, path);
    CtlBtnIconParams params = {64.0f, 64.0f, {16.0f, 17.0f, 46.0f, 47.0f}, {art ? path : nullptr, nullptr, nullptr, nullptr}};
    if (const FrameId plus = FrameCreate(self, 0x30, TRAIT_LINE_CHILD_PLUS, CtlBtnIconProc, &params))
        FrameSetZOrder(plus, 4006);
    const FrameId points = text(TRAIT_LINE_CHILD_POINTS, nullptr, 7, 3004);
    FrameSendMsg(points, CTL_TEXT_MSG_SET_TEXT_FORMAT, 0x40u, nullptr);

    if (!ChtrLineBannerArt(LineType()))
        LogPrintf(LOG_ERROR, "Ui: trait line type %u has no banner", LineType());
    const auto* buffSkill = Content::ContentDefCast<Content::CSkillDef>(m_traitLine->GetBuffSkill());
    const Content::SkillBuffTierRecord* buff = LineBuff(m_traitLine);
    if (!buffSkill || !buff)
        LogPrintf(LOG_ERROR, "Ui: trait line %u has no buff skill (buffSkillDef)", LineType());
    for (uint32_t i = 0; buff && i < buff->GetModifierCount(); ++i) {
        if (!buff->GetModifier(i)) {
            LogPrintf(LOG_ERROR, "Ui: trait line %u misses buff modifier %u (buffModifier)", LineType(), i);
            continue;
        }
        // The child code is the modifier's index, which is how UpdateBonusLines and Layout find
        // it. A missing modifier leaves its code unused, and the later ones keep their index.
        const FrameId line = FrameCreate(self, 0x30, static_cast<int32_t>(i), &CSkillDescriptionBuffModifier::Proc,
                                         nullptr);
        if (auto* modifier = CSkillDescriptionBuffModifier::FromFrameId(line))
            modifier->SetDisplayMode(BUFF_MODIFIER_COMPACT);
    }

    // Counts of slots made so far. Each also serves as the index of the next slot of its kind.
    uint32_t minors = 0, majors = 0;
    const uint32_t cap = ConstCharTraitTierMaxPoints(3);
    for (uint32_t p = 1; p <= cap; ++p) {
        // A slot is due at the point where the count rises past the slots made. With two minor
        // traits, the count becomes 3 at 25 points but the line lists only 2, so no third slot is
        // made. Major slots have no such condition.
        if (ConstCharTraitMinorCount(p) > minors && m_traitLine->GetMinorTraitCount() >= ConstCharTraitMinorCount(p)) {
            const FrameId slot =
                FrameCreate(self, 0x30, TRAIT_LINE_CHILD_MINOR + static_cast<int32_t>(minors), ChtrTraitSlotMinorProc,
                            nullptr);
            // The z values come in separate ranges: minors from 1002, majors from 2003, the points
            // text at 3004, glows from 3005 and the plus at 4006.
            FrameSetZOrder(slot, 1002 + static_cast<int32_t>(minors));
            if (auto* minor = CTraitSlotMinor::FromFrameId(slot))
                minor->SetTrait(m_traitLine, static_cast<int32_t>(minors), m_character);
            ++minors;
        }
        if (ConstCharTraitMajorCount(p) > majors) {
            const FrameId slot =
                FrameCreate(self, 0x30, TRAIT_LINE_CHILD_MAJOR + static_cast<int32_t>(majors), ChtrTraitSlotMajorProc,
                            nullptr);
            FrameSetZOrder(slot, 2003 + static_cast<int32_t>(majors));
            if (auto* major = CTraitSlotMajor::FromFrameId(slot))
                major->SetTrait(m_character, m_traitLine, static_cast<int32_t>(majors));
            ++majors;
        }
    }
    // Only now do the children exist that these calls look up. The layout is asked for last,
    // because it measures the texts they set.
    UpdateBonusLines();
    UpdatePlus();
    UpdatePoints();
    FrameInvalidateLayout(self);
}

// The value of a modifier for any number of points, spent or not. A temporary fake buff carries
// the count, with the character as both of its combatants, so UpdatePlus can ask about the next
// point. A missing modifier or character gives 0.
float CTraitLine::ModifierValue(uint32_t index, uint32_t points) const {
    const Content::SkillBuffTierRecord* buff = LineBuff(m_traitLine);
    const Content::CSkillBuffModifier* modifier = buff && index < buff->GetModifierCount() ? buff->GetModifier(index) : nullptr;
    if (!modifier || !m_character)
        return 0.0f;
    CombatClient::ICombatant* self = m_character;
    const CombatClient::CBuffFake fake(self, self, points);
    return m_character->GetBuffMgr()->EvaluateModifier(modifier, &fake);
}

void CTraitLine::UpdateBonusLines() const {
    const Content::SkillBuffTierRecord* buff = LineBuff(m_traitLine);
    const CharClient::CCoreStats* stats = m_character ? m_character->GetCoreStats() : nullptr;
    const uint32_t profession = stats ? stats->GetProfessionValue() : BUFF_MODIFIER_PROFESSION_NONE;
    for (uint32_t i = 0; buff && i < buff->GetModifierCount(); ++i)
        if (auto* line = CSkillDescriptionBuffModifier::FromFrameId(FrameGetChild(ThisFrame(), static_cast<int32_t>(i))))
            line->SetModifier(buff->GetModifier(i)->GetAffectedEvaluation(), ModifierValue(i, Points()), profession);
}

// Decides whether a point can be spent and writes the tooltip that goes with it. The order counts:
// no points left comes before a full line, and only then is the next point described.
void CTraitLine::UpdatePlus() const {
    const FrameId plus = FrameGetChild(ThisFrame(), TRAIT_LINE_CHILD_PLUS);
    if (!plus || !m_character || !m_traitMgr)
        return;
    const uint32_t left = m_traitMgr->GetUnspentTraitPoints();
    const uint32_t spent = Points();
    const uint32_t tier = Tier();
    // The cap belongs to the unlocked tier. With 10 points allowed at tier 1, a line holding 10 is
    // shut and its tooltip names tier 2; at the top tier the line is simply full.
    const uint32_t cap = ConstCharTraitTierMaxPoints(tier);
    bool enabled = false;
    std::u16string text;
    if (left == 0) {
        text = TextEncodeId(TEXT_NO_POINTS);
    } else if (spent >= cap) {
        if (tier >= TIERS) {
            text = TextEncodeId(TEXT_LINE_FULL);
        } else {
            const std::u16string next = ConstCharTierGetText(tier + 1);
            text = TextEncodeIdArgs(TEXT_NEXT_TIER, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, next.c_str())});
        }
    } else {
        enabled = true;
        const uint32_t n = spent + 1;
        std::u16string unlock;
        // Compares the slot counts before and after the point. From 4 to 5 points the minor count
        // rises from 0 to 1, so index 0 is the trait being opened.
        if (ConstCharTraitMinorCount(n) > ConstCharTraitMinorCount(spent)) {
            const uint32_t index = ConstCharTraitMinorCount(n) - 1;
            const auto* minor = index < m_traitLine->GetMinorTraitCount()
                                    ? Content::ContentDefCast<Content::CTraitDef>(m_traitLine->GetMinorTrait(index))
                                    : nullptr;
            if (minor && minor->m_TextName)
                unlock = ContentTextToString(minor->m_TextName);
        } else if (ConstCharTraitMajorCount(n) > ConstCharTraitMajorCount(spent)) {
            // A major slot lets the player choose, so there is no single trait to name and the
            // line's own name is used.
            unlock = ChtrLineName(LineType());
        }
        std::u16string bonus;
        const Content::SkillBuffTierRecord* buff = LineBuff(m_traitLine);
        const CharClient::CCoreStats* stats = m_character->GetCoreStats();
        const uint32_t profession = stats ? stats->GetProfessionValue() : BUFF_MODIFIER_PROFESSION_NONE;
        for (uint32_t i = 0; buff && i < buff->GetModifierCount(); ++i) {
            if (!buff->GetModifier(i))
                continue;
            const uint32_t eval = buff->GetModifier(i)->GetAffectedEvaluation();
            // Worked out for n points, the line's new total, and not as the difference from the
            // current value.
            const float value = ModifierValue(i, n);
            const uint32_t stat = BuffModifierStatText(eval, profession);
            // An evaluation without a text gives an empty string, so the template still gets its
            // argument. The string is a local because the parameter only points into it.
            const std::u16string statText = stat ? TextEncodeId(stat) : u"";
            bonus = Join(bonus, TextEncodeIdArgs(BuffModifierTemplate(BUFF_MODIFIER_DETAILED, eval, value),
                                                 {TextParamString(TEXT_PARAM_SEGMENT_FIRST, statText.c_str()),
                                                  TextParamNumber(1, BuffModifierNumber(value))}));
        }
        // A point that gives nothing still gets a text.
        if (unlock.empty() && bonus.empty())
            LogPrintf(LOG_ERROR, "Ui: a point of trait line %u gives nothing", LineType());
        // Built even if both parts are empty, so the enabled button never keeps the tooltip of an
        // earlier state.
        const std::u16string joined = Join(unlock, bonus);
        text = TextEncodeIdArgs(TEXT_PLUS, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, joined.c_str())});
    }
    FrameEnable(plus, enabled);
    FrameSendMsg(plus, CTL_BTN_ICON_MSG_SET_TOOLTIP, text.c_str(), nullptr);
}

void CTraitLine::UpdatePoints() const {
    if (const FrameId points = FrameGetChild(ThisFrame(), TRAIT_LINE_CHILD_POINTS))
        CtlTextSetText(points, TextEncodeIdArgs(TEXT_POINTS, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, Points())}));
}

void CTraitLine::UpdateTooltip() {
    const FrameId self = ThisFrame();
    // The old tooltip always goes first. A new one follows only while the mouse is over a tier
    // that is still locked, so the same call also serves to remove it, for example once the tier
    // under the mouse opens.
    Skills::SkDestroyChild(self, TRAIT_LINE_CHILD_TOOLTIP);
    if (!m_mouseOver || !m_character || !m_hoveredTier || m_hoveredTier <= Tier())
        return;
    const std::u16string tierName = ConstCharTierGetText(m_hoveredTier);
    const CharClient::CCoreStats* stats = m_character->GetCoreStats();
    const std::u16string profession = ConstCharProfessionGetText(stats ? stats->GetProfessionValue() : 0);
    const uint32_t level = ConstCharTraitTierLevel(m_hoveredTier);
    const TextParam name = TextParamString(TEXT_PARAM_SEGMENT_FIRST, tierName.c_str());
    const TextParam job = TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, profession.c_str());
    // Below the required level the text includes that level. If the level is high enough, or the
    // stats are missing, the text without a level is used. The two name strings must live until
    // the text is encoded, since the parameters point into them.
    const wchar* text = stats && stats->GetLevel() < level
                            ? TextEncodeIdArgs(TEXT_TIER_LOCKED_LEVEL, {name, job, TextParamNumber(1, level)})
                            : TextEncodeIdArgs(TEXT_TIER_LOCKED, {name, job});
    Skills::SkTextTooltip(self, TRAIT_LINE_CHILD_TOOLTIP, text);
}

// Starts a glow in the next of TRAIT_LINE_EFFECTS child codes, used in turn, and doubles the speed
// of the one before if it is still running.
void CTraitLine::PlayEffect() {
    const FrameId self = ThisFrame();
    // Adding the ring size before taking 1 off keeps the unsigned counter from wrapping below 0:
    // at counter 0 the previous glow has the last code.
    const int32_t previous = TRAIT_LINE_CHILD_EFFECT + static_cast<int32_t>((m_effectCounter + TRAIT_LINE_EFFECTS - 1) %
                                                                            TRAIT_LINE_EFFECTS);
    if (auto* last = CUpgradeEffect::FromFrameId(FrameGetChild(self, previous)))
        last->SetSpeed(2.0f);
    const FrameId effect =
        FrameCreate(self, 0x30, TRAIT_LINE_CHILD_EFFECT + static_cast<int32_t>(m_effectCounter), &CUpgradeEffect::Proc,
                    nullptr);
    FrameSetZOrder(effect, 3005 + static_cast<int32_t>(m_effectCounter));
    m_effectCounter = (m_effectCounter + 1) % TRAIT_LINE_EFFECTS;
    // The glow covers the unlocked tiers only.
    if (auto* object = CUpgradeEffect::FromFrameId(effect))
        object->SetTier(Tier());
    // The new child has no place yet. Layout gives it the rectangle of the art.
    FrameInvalidateLayout(self);
    UpdatePoints();
}

void CTraitLine::OnLinePointsChanged(CharClient::CTraitMgr* mgr, uint32_t lineKey) {
    // A manager holds the points of all lines, so reports for the others are dropped here. The key
    // is the line type.
    if (mgr != m_traitMgr || lineKey != LineType())
        return;
    PlayEffect();
    UpdateBonusLines();
    UpdatePlus();
}

// Runs for any progress, not just the tiers, and reads the tier afresh. The redraw is needed
// because the shade over locked tiers is part of the content and not a child frame.
void CTraitLine::OnProgressChanged(const CharClient::CProgress* progress) {
    (void)progress;
    if (!m_traitLine)
        return;
    UpdatePlus();
    UpdateTooltip();
    FrameInvalidateContent(ThisFrame());
}

void CTraitLine::OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) {
    // Detaching clears every pointer to the manager. SetLine still calls RemoveNotify on it, so
    // the manager has to send this while its list of listeners can be used.
    if (mgr == m_traitMgr)
        SetLine(nullptr, nullptr);
}

// The number of unspent points may change through a level or through another line. The button
// depends on it even if this line's own points stay the same.
void CTraitLine::OnTraitPointsChanged(CharClient::CTraitMgr* mgr, uint32_t previousUnspent) {
    (void)previousUnspent;
    if (mgr != m_traitMgr)
        return;
    UpdateBonusLines();
    UpdatePlus();
}

void CTraitLine::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_MOUSE_MOVE:
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>()) {
                const RectF rect = FrameGetRect(self);
                // Mouse positions are taken relative to the frame, so the art rectangle is worked
                // out from the frame's size with its origin at 0.
                const RectF local = ArtRect({0.0f, 0.0f, rect.x1 - rect.x0, rect.y1 - rect.y0});
                const uint32_t tier = ChtrTierAt(local, {msg->x, msg->y});
                // Only a change of tier rebuilds the tooltip, not each move within one.
                if (tier != m_hoveredTier) {
                    m_hoveredTier = tier;
                    UpdateTooltip();
                }
            }
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
                m_mouseOver = msg->inside != 0;
                // On leaving, the hovered tier is forgotten, so that coming back to the same tier
                // counts as a change and shows the tooltip again.
                if (!m_mouseOver && m_hoveredTier) {
                    m_hoveredTier = 0;
                    UpdateTooltip();
                }
            }
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                if (rec->childCode == TRAIT_LINE_CHILD_PLUS && rec->notifyId == CTL_BTN_NOTIFY_CLICKED && m_traitMgr) {
                    // Asks for the new total, so with 3 points it requests 4. Nothing is changed
                    // here; text, bonuses and glow wait for OnLinePointsChanged.
                    m_traitMgr->RequestTraitPair(LineType(), Points() + 1);
                    AuPlayUiSound(SOUND_SPEND);
                }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

void CTraitLine::Layout(const FrameLayoutRec& rec) const {
    if (!m_traitLine)
        return;
    const FrameId self = ThisFrame();
    const RectF a = ArtRect(rec.content);
    PlaceAt(FrameGetChild(self, TRAIT_LINE_CHILD_NAME), a.x0, a.y1 + 1.0f);
    for (uint32_t t = 1; t <= TIERS; ++t)
        if (const FrameId header = FrameGetChild(self, TRAIT_LINE_CHILD_TIER_HEADER + static_cast<int32_t>(t))) {
            const Vec2 size = FrameMeasureNativeSize(header, {0.0f, 0.0f});
            const RectF tier = ChtrTierRect(a, t);
            // Set into the corner of the tier at its x1 and y1 edges, 3 and 2 units in.
            FrameSetPlacement(header, {tier.x1 - 3.0f - size.x, a.y1 - 2.0f - size.y}, size);
        }
    const float middle = (a.y0 + a.y1) / 2.0f;
    const FrameId plus = FrameGetChild(self, TRAIT_LINE_CHILD_PLUS);
    const Vec2 plusSize = Skills::SkMeasure(plus);
    // Centred on the left edge of the art. It is worked out even without a button, as the points
    // and the bonuses are placed from its right edge.
    const RectF button = {a.x0 - plusSize.x / 2.0f, middle - plusSize.y / 2.0f, a.x0 + plusSize.x / 2.0f,
                          middle + plusSize.y / 2.0f};
    if (plus)
        FrameSetRect(plus, button);
    if (const FrameId points = FrameGetChild(self, TRAIT_LINE_CHILD_POINTS)) {
        const Vec2 size = FrameMeasureNativeSize(points, {0.0f, 0.0f});
        FrameSetPlacement(points, {button.x1 + 19.0f - size.x / 2.0f, middle - 3.0f - size.y / 2.0f}, size);
    }
    const Content::SkillBuffTierRecord* buff = LineBuff(m_traitLine);
    const uint32_t n = buff ? buff->GetModifierCount() : 0;
    for (uint32_t i = 0; i < n; ++i)
        if (const FrameId line = FrameGetChild(self, static_cast<int32_t>(i))) {
            const Vec2 size = FrameMeasureNativeSize(line, {0.0f, 0.0f});
            // Rows are 35 apart and centred on the middle, the first nearest y1: three rows sit at
            // +35, 0 and -35. A missing modifier leaves its row empty. With n at 0 the loop
            // doesn't run, so n - 1 can't wrap.
            const float centre = middle + static_cast<float>(n - 1) * 35.0f / 2.0f - static_cast<float>(i) * 35.0f;
            FrameSetPlacement(line, {button.x1 + 50.0f, centre - size.y / 2.0f}, size);
        }
    // From here slots run left to right. A minor takes a gap of 40 and a width of 40, a major 30
    // and 50. Measured from the art's left edge they start at 165, 235, 325, 395, 485 and 555, so
    // at native width each pair lies within its own tier.
    float cursor = a.x0 + 125.0f;
    const float bandBottom = a.y0 + 10.0f, bandTop = a.y1 - 10.0f, bandMiddle = (bandBottom + bandTop) / 2.0f;
    uint32_t minors = 0, majors = 0;
    const auto place = [&](FrameId slot, float width) {
        const Vec2 native = Skills::SkMeasure(slot);
        // Keeps the slot's native proportions at the given width; a slot that reports no width
        // becomes a square.
        const float height = native.x > 0.0f ? width * native.y / native.x : width;
        FrameSetPlacement(slot, {cursor, bandMiddle - height / 2.0f}, {width, height});
        cursor += width;
    };
    const uint32_t cap = ConstCharTraitTierMaxPoints(3);
    // The same walk as in Build, so the counts lead to the same child codes.
    for (uint32_t p = 1; p <= cap; ++p) {
        if (ConstCharTraitMinorCount(p) > minors) {
            if (const FrameId slot = FrameGetChild(self, TRAIT_LINE_CHILD_MINOR + static_cast<int32_t>(minors))) {
                cursor += 40.0f;
                place(slot, 40.0f);
            }
            // Counted even if the slot is missing, or later points would look for it again. A
            // missing slot takes up no room.
            ++minors;
        }
        if (ConstCharTraitMajorCount(p) > majors) {
            if (const FrameId slot = FrameGetChild(self, TRAIT_LINE_CHILD_MAJOR + static_cast<int32_t>(majors))) {
                cursor += 30.0f;
                place(slot, 50.0f);
            }
            ++majors;
        }
    }
    for (uint32_t i = 0; i < TRAIT_LINE_EFFECTS; ++i)
        if (const FrameId effect = FrameGetChild(self, TRAIT_LINE_CHILD_EFFECT + static_cast<int32_t>(i)))
            FrameSetRect(effect, a);
}

void CTraitLine::BuildContent(const FrameBuildContentRec& content) const {
    if (!m_traitLine)
        return;
    const FrameId self = ThisFrame();
    const RectF a = ArtRect(content.content);
    const uint32_t banner = ChtrLineBannerArt(LineType());
    const uint32_t tier = Tier();
    // Each tier is drawn on its own with its own part of the texture, so the gaps stay free. The
    // layers run from 0 to 3: banner, overlay, shade for locked tiers, then the two edges.
    for (uint32_t t = 1; t <= TIERS; ++t) {
        const RectF rect = ChtrTierRect(a, t);
        const RectF texture = TierTexture(t);
        if (banner)
            Skills::SkDrawArt(self, banner, 0, 1, TEXTURE_SIZE, rect, nullptr, 0, &texture);
        Skills::SkDrawArt(self, ART_OVERLAY, 0, 1, TEXTURE_SIZE, rect, nullptr, 1, &texture);
        if (t > tier)
            Skills::SkDrawArt(self, ART_LOCKED, 0, 1, TEXTURE_SIZE, rect, nullptr, 2, &texture);
        // The edge bands are 16 units high in native art and scale with its height.
        const float band = 16.0f * (rect.y1 - rect.y0) / ART_HEIGHT;
        Skills::SkDrawArt(self, ART_EDGE, 0, 5, {512.0f, 16.0f}, {rect.x0, rect.y1 - band, rect.x1, rect.y1}, nullptr,
                          3, nullptr, 0xFF000000);
        Skills::SkDrawArt(self, ART_EDGE, 0, 5, {512.0f, 16.0f}, {rect.x0, rect.y0, rect.x1, rect.y0 + band}, nullptr,
                          3, nullptr, 0xFF000000);
    }
}

int32_t CTraitLine::NativeSize(FrameParam p1) const {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    // Without a line the caller's size is left untouched.
    if (query && query->nativeSize && m_traitLine)
        *query->nativeSize = NATIVE_SIZE;
    return 0;
}

//============================================================================
// Upgrade effect
//============================================================================

void CUpgradeEffect::Create(const FrameParam* createParam) {
    (void)createParam;
    // The glow keeps its own time, so it needs this message to move on and to end.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CUpgradeEffect::SetTier(uint32_t tier) {
    // Limited to the tiers there are, as the drawing loop runs up to this value. Tier 0 draws
    // nothing.
    m_tier = std::min(tier, TIERS);
    FrameInvalidateContent(ThisFrame());
}

void CUpgradeEffect::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* times = p1.As<const float>()) {
            // Time runs faster with the speed, so a glow at speed 2 needs half the time for what
            // is left of it.
            m_time += m_speed * times[0];
            // Destroying the frame is the last step on this path; no member may be touched after
            // it.
            if (m_time >= TRAIT_EFFECT_LIFE)
                FrameDestroy(ThisFrame());
            else
                FrameInvalidateContent(ThisFrame());
        }
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>()) {
            // Two ramps for the shader: the first reaches 1 at time 0.5, the second starts at 0.25
            // and would reach 1 at 2.25.
            const float params[4] = {std::clamp(2.0f * m_time, 0.0f, 1.0f),
                                     std::clamp((m_time - 0.25f) * 0.5f, 0.0f, 1.0f), 0.0f, 0.0f};
            for (uint32_t t = 1; t <= m_tier; ++t) {
                const RectF texture = TierTexture(t);
                // Layout gives the glow the rectangle of the art itself, so the tiers are taken
                // from its content directly, without ArtRect.
                Skills::SkDrawArt(ThisFrame(), ART_EFFECT_0, ART_EFFECT_1, SHADER_EFFECT, TEXTURE_SIZE,
                                  ChtrTierRect(content->content, t), params, 0, &texture);
            }
        }
    }
}

}  // namespace Ui::CharacterTraits

int32_t ChtrTraitLineProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::CharacterTraits::CTraitLine::Proc(hdr, p1, p2);
}
