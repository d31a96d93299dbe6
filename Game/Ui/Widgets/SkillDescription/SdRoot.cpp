/*
 * Shows a skill as a panel: name at the top left, cost icons at the top right, then the summary
 * text and a column of fact lines. The root's SetSkill hands the skill to three fixed children,
 * each of which skips the work when its own input is unchanged, and rebuilds the fact lines when
 * the skill or the character snapshot differs. Costs and descriptions come from the free functions
 * at the top, which answer with empty results for a null or unsupported skill. Sizes flow upward
 * through NativeSize and positions downward through the layout message, so each widget's two
 * methods must use the same gaps and skip the same children. The y axis grows upward: y1 is the
 * top edge of a rectangle.
 */
#include "Game/Ui/Widgets/SkillDescription/SkillDescription.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/SkillDescription/SdFact.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Ui {
namespace SkillDescription {
namespace {

constexpr uint32_t SKILL_TYPE_ABILITY = 0;
constexpr uint32_t SKILL_TYPE_BUFF = 1;
// The one profession for which a resource cost is shown; SkillCostsOf drops that cost for the
// others.
constexpr uint32_t PROFESSION_WITH_RESOURCE = 5;
// Vertical space between the name and cost row and the summary. Layout and NativeSize of the root
// both apply it, so a change to only one of them would make the requested height disagree with the
// placement.
constexpr float HEADER_GAP = 8.0f;
constexpr float SUMMARY_GAP = 10.0f;
// Width offered to the summary in both Layout and NativeSize of the root. It must be the same in
// both places, because the height of wrapped text depends on it.
constexpr float MEASURE_WIDTH = 300.0f;
constexpr float COST_GAP = 8.0f;
constexpr float ICON_GAP = 2.0f;
constexpr uint32_t PLACE_FACT = 0x130;

// A missing frame measures as zero, so callers can pass the result of FrameGetChild straight in
// and still add up sizes.
Vec2 Measure(FrameId frame, Vec2 available) {
    return frame ? FrameMeasureNativeSize(frame, available) : Vec2{0.0f, 0.0f};
}

// The label gets child code 0, the code by which FillWithLabel, AnswerLabelSize and the SetSkill
// methods of the name and the summary find it again.
FrameId CreateLabel(FrameId parent, int32_t style) {
    const FrameId text = FrameCreate(parent, 0x30, 0, CtlTextProc, nullptr);
    if (text) {
        CtlTextSetStyle(text, style);
        const uint32_t color = 0;
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    }
    return text;
}

void FillWithLabel(FrameId frame, FrameParam p1, uint32_t flags) {
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    const FrameId text = FrameGetChild(frame, 0);
    if (!rec || !text)
        return;
    // A local copy, since the placement call takes a pointer to a mutable rectangle and the layout
    // record is const.
    RectF margins = rec->content;
    FramePlaceInMargins(text, flags, &margins, nullptr);
}

// The widget is exactly as large as its label: the offered space is passed on unchanged, and the
// answer goes out through the query's pointer, not through a return value.
void AnswerLabelSize(FrameId frame, FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = Measure(FrameGetChild(frame, 0), {query->availableWidth, query->availableHeight});
}

}  // namespace

// A snapshot without a character: the zero endurance and the missing profession make SkillCostsOf
// leave out endurance and resource, so only a recharge can show.
CharacterStats CharacterStatsFresh() {
    CharacterStats stats = {};
    stats.values[STATS_PROFESSION] = STATS_PROFESSION_NONE;
    return stats;
}

// Compares raw bytes, so everything in the struct counts, including padding if a new field brings
// any. A false mismatch only costs a refresh.
bool CharacterStatsEqual(const CharacterStats& a, const CharacterStats& b) {
    return std::memcmp(&a, &b, sizeof(CharacterStats)) == 0;
}

// Reads tier 0 only, whatever other tiers the skill has. Abilities and buffs keep their text
// behind different getters; other types, a null skill and a skill without tiers give null, which
// callers take as no text and no facts.
const Content::CSkillDescription* SkillDescriptionOf(const Content::CSkillDef* skill) {
    if (!skill)
        return nullptr;
    if (skill->GetType() == SKILL_TYPE_ABILITY) {
        const Content::CSkillAbility* ability = skill->GetSkillAbility();
        return ability && ability->GetTierCount() && ability->GetTier(0) ? ability->GetTier(0)->GetDescription()
                                                                         : nullptr;
    }
    if (skill->GetType() == SKILL_TYPE_BUFF) {
        const Content::CSkillBuff* buff = skill->GetSkillBuff();
        return buff && buff->GetTierCount() && buff->GetTier(0) ? buff->GetTier(0)->GetDescriptionFull() : nullptr;
    }
    return nullptr;
}

SkillCosts SkillCostsOf(const Content::CSkillDef* skill, const CharacterStats& stats) {
    SkillCosts costs = {};
    const Content::CSkillAbility* ability =
        skill && skill->GetType() == SKILL_TYPE_ABILITY ? skill->GetSkillAbility() : nullptr;
    if (!ability)
        return costs;
    // The endurance cost is a share of the character's maximum, rounded up: 0.25 of 150 is 37.5
    // and shows as 38. A maximum of 0 hides the cost.
    const float fraction = ability->GetCostEndurance();
    const uint32_t maximum = stats.values[STATS_ENDURANCE];
    // The comparison with zero already rejects NaN, so isfinite is there for infinity. The cap in
    // the assignment keeps the conversion to 32 bits in range.
    if (fraction > 0.0f && maximum > 0 && std::isfinite(fraction)) {
        costs.hasEndurance = true;
        costs.endurance = static_cast<uint32_t>(std::min(std::ceil(static_cast<double>(fraction) * maximum), 4294967295.0));
    }
    const int32_t resource = ability->GetCostResourceMeter();
    const uint32_t profession = stats.values[STATS_PROFESSION];
    if (resource > 0 && profession != STATS_PROFESSION_NONE && profession == PROFESSION_WITH_RESOURCE) {
        costs.hasResource = true;
        costs.resource = static_cast<uint32_t>(resource);
    }
    // Milliseconds become whole seconds with the remainder dropped, so 2500 shows as 2. A recharge
    // of 0 leaves the cost out, and the cap keeps a huge 64-bit time from wrapping.
    if (const uint64_t ms = ability->GetRechargeTime()) {
        costs.hasRecharge = true;
        costs.recharge = static_cast<uint32_t>(std::min<uint64_t>(ms / 1000, 0xFFFFFFFFu));
    }
    return costs;
}

//============================================================================
// Root
//============================================================================

void CSkillDescriptionRoot::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameCreate(self, 0xB0, CHILD_COST, &CSkillDescriptionCost::Proc, nullptr);
    FrameCreate(self, 0xB0, CHILD_NAME, &CSkillDescriptionName::Proc, nullptr);
    FrameCreate(self, 0xB0, CHILD_SUMMARY, &CSkillDescriptionSummary::Proc, nullptr);
}

// The fixed children are updated before the early return because each keeps its own record of what
// it shows. The return then spares the fact lines from being destroyed and rebuilt for the same
// input.
void CSkillDescriptionRoot::SetSkill(const Content::CSkillDef* skill, const CharacterStats& stats) {
    const FrameId self = ThisFrame();
    if (CSkillDescriptionCost* cost = CSkillDescriptionCost::FromChild(&self, CHILD_COST))
        cost->SetSkill(skill, stats);
    if (CSkillDescriptionName* name = CSkillDescriptionName::FromChild(&self, CHILD_NAME))
        name->SetSkill(skill);
    if (CSkillDescriptionSummary* summary = CSkillDescriptionSummary::FromChild(&self, CHILD_SUMMARY))
        summary->SetSkill(skill);
    if (skill == m_skillDef && CharacterStatsEqual(stats, m_stats))
        return;
    m_skillDef = skill;
    m_stats = stats;
    // Fact lines occupy the codes from CHILD_FACT_FIRST up to, but not including,
    // m_nextFactChildCode. The old ones must be destroyed before the counter is reset, because
    // BuildFacts hands out the same codes again.
    for (int32_t code = CHILD_FACT_FIRST; code < m_nextFactChildCode; ++code)
        if (const FrameId fact = FrameGetChild(self, code))
            FrameDestroy(fact);
    m_nextFactChildCode = CHILD_FACT_FIRST;
    if (m_skillDef)
        BuildFacts();
    FrameInvalidateLayout(self);
    FrameInvalidateNativeSize(self);
}

// The code is used up even when the frame can't be created, so loops over the range have to allow
// for a code without a frame.
FrameId CSkillDescriptionRoot::NewFact() {
    return FrameCreate(ThisFrame(), 0xB0, m_nextFactChildCode++, &CSkillDescriptionFact::Proc, nullptr);
}

// Creation order sets the child codes and so the order in which Layout places the lines: content
// facts, then flag, area and interaction. Needs a non-null skill and a counter that has been
// reset; SetSkill provides both.
void CSkillDescriptionRoot::BuildFacts() {
    ASSERTMSG(m_skillDef, "m_skillDef");
    ASSERTMSG(m_nextFactChildCode == CHILD_FACT_FIRST, "m_nextFactChildCode == CHILD_FACT_FIRST");
    if (const Content::CSkillDescription* description = SkillDescriptionOf(m_skillDef))
        for (uint32_t i = 0; i < description->GetFactCount(); ++i) {
            const Content::CSkillDescriptionFact* fact = description->GetFact(i);
            // A null fact is skipped before NewFact, so it takes no child code and leaves no gap
            // in the range.
            if (!fact)
                continue;
            if (CSkillDescriptionFact* line = CSkillDescriptionFact::FromFrameId(NewFact()))
                line->SetSkillFact(m_skillDef, fact, m_stats);
        }
    // Of the 32 bits only SD_FACT_FLAG passes the second test, so at most one flag line is made
    // however many flags the skill has.
    for (uint32_t bit = 0; bit < 32; ++bit)
        if ((m_skillDef->GetFlags() & (1u << bit)) && (1u << bit) == SD_FACT_FLAG)
            if (CSkillDescriptionFact* line = CSkillDescriptionFact::FromFrameId(NewFact()))
                line->SetFlagFact(m_skillDef, SD_FACT_FLAG, m_stats);
    if (m_skillDef->GetAreaType() != SD_AREA_NONE)
        if (CSkillDescriptionFact* line = CSkillDescriptionFact::FromFrameId(NewFact()))
            line->SetAreaFact(m_skillDef, m_skillDef->GetAreaType(), m_stats);
    if (m_skillDef->GetInteractType() != SD_INTERACT_NONE)
        if (CSkillDescriptionFact* line = CSkillDescriptionFact::FromFrameId(NewFact()))
            line->SetInteractFact(m_skillDef, m_skillDef->GetInteractType(), m_stats);
}

// Works from the top edge down. With y1 = 200, a 20 high name, a 16 high cost row and a 40 high
// summary, t is 200 - 20 - 8 = 172, the summary's lower edge is 132 and the facts start below 122.
void CSkillDescriptionRoot::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const RectF r = rec.content;
    const FrameId name = FrameGetChild(self, CHILD_NAME), cost = FrameGetChild(self, CHILD_COST);
    const FrameId summary = FrameGetChild(self, CHILD_SUMMARY);
    const Vec2 nameSize = Measure(name, {0.0f, 0.0f}), costSize = Measure(cost, {0.0f, 0.0f});
    // The taller of the two sets the header height; both are aligned to the top edge, so the
    // shorter one leaves its free space below.
    const float h = std::max(nameSize.y, costSize.y);
    if (cost)
        FrameSetPlacement(cost, {r.x1 - costSize.x, r.y1 - costSize.y}, costSize);
    if (name)
        FrameSetPlacement(name, {r.x0, r.y1 - nameSize.y}, nameSize);
    const float t = std::max(r.y0, r.y1 - h - HEADER_GAP);
    const Vec2 summarySize = Measure(summary, {MEASURE_WIDTH, 0.0f});
    if (summary)
        FrameSetPlacement(summary, {r.x0, t - summarySize.y}, summarySize);
    // Clamped to the lower edge, so a panel that is too short gives the facts an empty rectangle,
    // not an inverted one. This one rectangle is then passed by pointer to each placement in code
    // order.
    RectF facts = {r.x0, r.y0, r.x1, std::max(r.y0, t - summarySize.y - SUMMARY_GAP)};
    for (int32_t code = CHILD_FACT_FIRST; code < m_nextFactChildCode; ++code) {
        const FrameId fact = FrameGetChild(self, code);
        ASSERTMSG(fact, "factFrameId");
        if (fact)
            FramePlaceInMargins(fact, PLACE_FACT, &facts, nullptr);
    }
}

void CSkillDescriptionRoot::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

// Mirrors Layout. The example there, with two facts of 18 each, gives 20 + 8 + 40 + 10 + 36 = 114.
int32_t CSkillDescriptionRoot::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const Vec2 nameSize = Measure(FrameGetChild(self, CHILD_NAME), {0.0f, 0.0f});
    const Vec2 costSize = Measure(FrameGetChild(self, CHILD_COST), {0.0f, 0.0f});
    const Vec2 summarySize = Measure(FrameGetChild(self, CHILD_SUMMARY), {MEASURE_WIDTH, 0.0f});
    // Name and cost share a row, so their widths add up with 10 between them, while the summary
    // and each fact only compete for the maximum. A 120 wide name and a 62 wide cost row need 192,
    // but a 280 wide summary wins.
    float width = std::max(nameSize.x + 10.0f + costSize.x, summarySize.x);
    float height = std::max(nameSize.y, costSize.y) + HEADER_GAP + summarySize.y + SUMMARY_GAP;
    for (int32_t code = CHILD_FACT_FIRST; code < m_nextFactChildCode; ++code) {
        const Vec2 fact = Measure(FrameGetChild(self, code), {MEASURE_WIDTH, 0.0f});
        width = std::max(width, fact.x);
        height += fact.y;
    }
    *query->nativeSize = {width, height};
    return 0;
}

//============================================================================
// Name and summary
//============================================================================

void CSkillDescriptionName::Create(const FrameParam* createParam) {
    (void)createParam;
    CreateLabel(ThisFrame(), 21);
}

void CSkillDescriptionName::SetSkill(const Content::CSkillDef* skill) {
    // m_set lets the first call through whatever the skill is, so that even a null skill gives the
    // label its SD_TEXT_NONE text.
    if (m_set && skill == m_skill)
        return;
    m_set = true;
    m_skill = skill;
    // Stays 0 when there is no skill, and 0 selects the SD_TEXT_NONE text below.
    uint32_t textId = 0;
    if (skill)
        skill->GetTextName(&textId);
    if (const FrameId text = FrameGetChild(ThisFrame(), 0))
        CtlTextSetText(text, textId ? ContentTextToString(textId) : TextEncodeId(SD_TEXT_NONE));
    FrameInvalidateNativeSize(ThisFrame());
}

void CSkillDescriptionName::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        FillWithLabel(ThisFrame(), p1, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT);
}

int32_t CSkillDescriptionName::NativeSize(FrameParam p1) {
    AnswerLabelSize(ThisFrame(), p1);
    return 0;
}

void CSkillDescriptionSummary::Create(const FrameParam* createParam) {
    (void)createParam;
    CreateLabel(ThisFrame(), 22);
}

void CSkillDescriptionSummary::SetSkill(const Content::CSkillDef* skill) {
    if (m_set && skill == m_skill)
        return;
    m_set = true;
    m_skill = skill;
    uint32_t textId = 0;
    // Only the log entry is special here: SkillDescriptionOf returns null for such a type, so the
    // label still falls back to SD_TEXT_NONE. A null skill isn't logged.
    if (skill && skill->GetType() != SKILL_TYPE_ABILITY && skill->GetType() != SKILL_TYPE_BUFF)
        LogPrintf(LOG_ERROR, "SkillDescription: skill %u of type %u has no summary", skill->GetDataId(),
                  skill->GetType());
    if (const Content::CSkillDescription* description = SkillDescriptionOf(skill))
        description->GetTextDescription(&textId);
    if (const FrameId text = FrameGetChild(ThisFrame(), 0))
        CtlTextSetText(text, textId ? ContentTextToString(textId) : TextEncodeId(SD_TEXT_NONE));
    FrameInvalidateNativeSize(ThisFrame());
}

void CSkillDescriptionSummary::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        FillWithLabel(ThisFrame(), p1, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT);
}

int32_t CSkillDescriptionSummary::NativeSize(FrameParam p1) {
    AnswerLabelSize(ThisFrame(), p1);
    return 0;
}

//============================================================================
// Cost row and its icons
//============================================================================

void CSkillDescriptionCost::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // Index 0 is endurance, 1 resource and 2 recharge. The index is also the child code, and
    // SetSkill orders its arrays the same way. The resource entry has no image yet; SetSkill sets
    // it when that cost is first shown.
    const uint32_t icons[3] = {SD_ICON_ENDURANCE, 0, SD_ICON_RECHARGE};
    for (int32_t i = 0; i < 3; ++i) {
        const FrameId icon = FrameCreate(self, 0xB0, i, &CSkillDescriptionCostIcon::Proc, nullptr);
        wchar path[FILE_ID_PATH_CHARS] = {};
        if (icon && icons[i] && FileMakeIdPath(icons[i], path))
            CSkillDescriptionCostIcon::FromFrameId(icon)->SetIcon(path);
        // Icons start hidden, so the row measures as empty until SetSkill finds a cost to show.
        if (icon)
            FrameShow(icon, false);
    }
}

void CSkillDescriptionCost::SetSkill(const Content::CSkillDef* skill, const CharacterStats& stats) {
    if (m_set && skill == m_skill && CharacterStatsEqual(stats, m_stats))
        return;
    m_set = true;
    m_skill = skill;
    m_stats = stats;
    const SkillCosts costs = SkillCostsOf(skill, stats);
    const FrameId self = ThisFrame();
    const bool shown[3] = {costs.hasEndurance, costs.hasResource, costs.hasRecharge};
    const uint32_t values[3] = {costs.endurance, costs.resource, costs.recharge};
    bool changed = false;
    for (int32_t i = 0; i < 3; ++i) {
        const FrameId icon = FrameGetChild(self, i);
        if (!icon)
            continue;
        // A hidden icon keeps its old number, since a value is written only for a cost that is
        // about to be visible.
        if (shown[i]) {
            CSkillDescriptionCostIcon* cost = CSkillDescriptionCostIcon::FromFrameId(icon);
            if (i == 1) {
                wchar path[FILE_ID_PATH_CHARS] = {};
                if (FileMakeIdPath(SD_ICON_RESOURCE, path))
                    cost->SetIcon(path);
            }
            cost->SetValue(values[i]);
        }
        // The row itself is invalidated only when an icon appears or disappears. For a changed
        // number, SetValue invalidates the size of that icon.
        if (FrameIsShown(icon) != shown[i]) {
            FrameShow(icon, shown[i]);
            changed = true;
        }
    }
    if (changed) {
        FrameInvalidateLayout(self);
        FrameInvalidateNativeSize(self);
    }
}

void CSkillDescriptionCost::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    // Shown icons are packed from the left and centred vertically; hidden ones take neither width
    // nor gap. Widths of 30 and 24 starting at 0 place the second icon at 38.
    float x = rec->content.x0;
    for (int32_t i = 0; i < 3; ++i) {
        const FrameId icon = FrameGetChild(ThisFrame(), i);
        if (!icon || !FrameIsShown(icon))
            continue;
        const Vec2 size = Measure(icon, {0.0f, 0.0f});
        FrameSetPlacement(icon, {x, rec->content.y0 + (rec->content.y1 - rec->content.y0 - size.y) * 0.5f}, size);
        x += size.x + COST_GAP;
    }
}

int32_t CSkillDescriptionCost::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    Vec2 size = {0.0f, 0.0f};
    uint32_t shown = 0;
    for (int32_t i = 0; i < 3; ++i) {
        const FrameId icon = FrameGetChild(ThisFrame(), i);
        if (!icon || !FrameIsShown(icon))
            continue;
        const Vec2 one = Measure(icon, {0.0f, 0.0f});
        // The post-increment leaves the gap out for the first shown icon and adds it before each
        // later one: 30 + 8 + 24 = 62. This matches the placement in FrameMessage.
        size.x += one.x + (shown++ ? COST_GAP : 0.0f);
        size.y = std::max(size.y, one.y);
    }
    *query->nativeSize = size;
    return 0;
}

// Child 0 is the image and child 1 the number; the other methods look them up by these codes.
void CSkillDescriptionCostIcon::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameCreate(ThisFrame(), 0xB0, 0, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    const FrameId text = FrameCreate(ThisFrame(), 0x30, 1, CtlTextProc, nullptr);
    if (text) {
        CtlTextSetStyle(text, 22);
        const uint32_t color = 0;
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    }
}

// The image size is fixed at 16 by 16, the same size that NativeSize offers when it measures the
// image.
void CSkillDescriptionCostIcon::SetIcon(const wchar* fileName) {
    const FrameId self = ThisFrame();
    if (SimpleImage::CSimpleImageFrame* image = SimpleImage::CSimpleImageFrame::FromChild(&self, 0))
        image->SetImage(fileName, {16.0f, 16.0f});
}

// The width depends on the digits, so the native size is invalidated with each new number.
void CSkillDescriptionCostIcon::SetValue(uint32_t value) {
    if (const FrameId text = FrameGetChild(ThisFrame(), 1))
        CtlTextSetText(text, TextEncodeIdArgs(SD_TEXT_NUMBER, {TextParamNumber(1, value)}));
    FrameInvalidateNativeSize(ThisFrame());
}

void CSkillDescriptionCostIcon::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    // Image and number share one rectangle, the image at its left and the number at its right. The
    // space between them comes from the ICON_GAP that NativeSize adds to the width.
    RectF margins = rec->content;
    if (const FrameId image = FrameGetChild(ThisFrame(), 0))
        FramePlaceInMargins(image, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
    if (const FrameId text = FrameGetChild(ThisFrame(), 1))
        FramePlaceInMargins(text, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
}

int32_t CSkillDescriptionCostIcon::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const Vec2 image = Measure(FrameGetChild(ThisFrame(), 0), {16.0f, 16.0f});
    // The number is offered what the image and gap leave: 100 available with a 16 wide image gives
    // 82. The cost row measures its icons with a width of 0, where the clamp keeps the offer from
    // going negative.
    const Vec2 text = Measure(FrameGetChild(ThisFrame(), 1),
                              {std::max(0.0f, query->availableWidth - image.x - ICON_GAP), query->availableHeight});
    *query->nativeSize = {image.x + ICON_GAP + text.x, std::max(image.y, text.y)};
    return 0;
}

}  // namespace SkillDescription
}  // namespace Ui
