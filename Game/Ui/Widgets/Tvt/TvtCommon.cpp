/*
 * Gives the Tvt widgets their shared data access, row animation and drawing helpers. The
 * TvtScoreModel getters ask the current context anew on each call and answer zero or null when
 * there is none. The buff functions walk from a skill to its first tier and that tier's texts.
 * CTvtSlideRows holds one spring per team: Target sets where a row should go, and Advance moves
 * the matching child frames there over time. The remaining helpers create text, draw art into a
 * frame's content and find a child on a dialog's page.
 */
#include "Game/Ui/Widgets/Tvt/TvtCommon.h"

#include "Core/Basics/Ref.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <cmath>

namespace Ui::Tvt {

namespace {

constexpr uint32_t HEADING_ART = 17133708;

}  // namespace

// Zero means either no time left or no context, so a caller cannot tell the two apart; the same
// holds for the other numeric getters below.
uint32_t TvtScoreModel::TimeToScorePulse() {
    const TvtClient::CContext* tvt = Context();
    return tvt ? tvt->GetScoreTimeLeft() : 0;
}

uint32_t TvtScoreModel::TeamScore(uint32_t team) {
    const TvtClient::CContext* tvt = Context();
    return tvt ? tvt->Objectives().GetTeamScore(team) : 0;
}

uint32_t TvtScoreModel::TeamScoreRate(uint32_t team) {
    const TvtClient::CContext* tvt = Context();
    return tvt ? tvt->Objectives().GetTeamObjectiveValue(team) : 0;
}

uint32_t TvtScoreModel::TotalScoreValue() {
    const TvtClient::CContext* tvt = Context();
    return tvt ? tvt->GetTotalObjectiveValue() : 0;
}

uint32_t TvtScoreModel::TeamAtScorePosition(uint32_t position) {
    const TvtClient::CContext* tvt = Context();
    return tvt ? tvt->Objectives().GetTeamByRank(position) : 0;
}

uint32_t TvtScoreModel::TeamAtHoldPosition(uint32_t position) {
    const TvtClient::CContext* tvt = Context();
    return tvt ? tvt->Objectives().GetTeamBySecondaryRank(position) : 0;
}

uint32_t TvtScoreModel::PlayerTeam() {
    const TvtClient::CContext* tvt = Context();
    return tvt ? tvt->GetPlayerTeam() : 0;
}

uint32_t TvtScoreModel::CountTeamObjectives(uint32_t team, uint32_t objectiveType) {
    const TvtClient::CContext* tvt = Context();
    return tvt ? tvt->Objectives().CountTeamObjectives(team, objectiveType) : 0;
}

const Content::CTvtBonus* TvtScoreModel::CurrentBonus() {
    const TvtClient::CContext* tvt = Context();
    return tvt ? tvt->GetCurrentBonus() : nullptr;
}

const wchar* TvtScoreModel::TeamName(uint32_t team) {
    const TvtClient::CContext* tvt = Context();
    // A missing context is turned into a null def, so the one test below covers both no context
    // and no usable world.
    const auto* world = Content::ContentDefCast<Content::CShardDef>(tvt ? tvt->GetTeamWorld(team) : nullptr);
    if (!world)
        return nullptr;
    uint32_t textId = 0;
    world->GetTextName(&textId);
    return ContentTextToString(textId);
}

// Goes through the content context and not the Tvt one, so it does not depend on Context().
const Content::CTvtDef* TvtScoreModel::TvtDef() {
    Content::IContext* content = ContentContext();
    return content ? Content::ContentDefCast<Content::CTvtDef>(content->GetTvtDef()) : nullptr;
}

// Registers for the object's whole life; with no module at construction it stays unregistered and
// does not try again later.
CTvtObserver::CTvtObserver() : m_context(TvtClientModule()) {
    if (m_context)
        m_context->AddObserver(this);
}

CTvtObserver::~CTvtObserver() {
    // Uses the pointer kept from construction, so the observer is removed from the same context it
    // was added to.
    if (m_context)
        m_context->RemoveObserver(this);
}

// Only tier 0 is looked at. Null comes back if the def is not a skill, has no buff, or its buff
// has no tiers, so callers need a single test.
const Content::SkillBuffTierRecord* TvtBuffTier(const Content::IContentDef* buffSkill) {
    const auto* skill = Content::ContentDefCast<Content::CSkillDef>(buffSkill);
    const Content::CSkillBuff* buff = skill ? skill->GetSkillBuff() : nullptr;
    return buff && buff->GetTierCount() ? buff->GetTier(0) : nullptr;
}

namespace {

// Shared by the name and description lookups, which differ only in the text they read from the
// brief.
const Content::CSkillBuffDescriptionBrief* BriefOf(const Content::IContentDef* buffSkill) {
    const Content::SkillBuffTierRecord* tier = TvtBuffTier(buffSkill);
    return tier ? tier->GetDescriptionBrief() : nullptr;
}

}  // namespace

const wchar* TvtBuffName(const Content::IContentDef* buffSkill) {
    const Content::CSkillBuffDescriptionBrief* brief = BriefOf(buffSkill);
    if (!brief)
        return nullptr;
    uint32_t textId = 0;
    brief->GetTextName(&textId);
    return ContentTextToString(textId);
}

const wchar* TvtBuffDescription(const Content::IContentDef* buffSkill) {
    const Content::CSkillBuffDescriptionBrief* brief = BriefOf(buffSkill);
    if (!brief)
        return nullptr;
    uint32_t textId = 0;
    brief->GetTextDescription(&textId);
    return ContentTextToString(textId);
}

const wchar* TvtBuffIcon(const Content::IContentDef* buffSkill) {
    const auto* skill = Content::ContentDefCast<Content::CSkillDef>(buffSkill);
    // An empty file name counts as no icon, so a result that is not null always has at least one
    // character. The icon comes from the skill itself and needs no buff tier.
    return skill && skill->GetFileIcon().str && skill->GetFileIcon().str[0] ? skill->GetFileIcon().str : nullptr;
}

CTvtSlideRows::CTvtSlideRows() {
    for (CSpringDamper2& row : m_rows)
        row.m_smoothTime = 0.5f;
}

// Stores the goal for a team's row and answers where the row should be placed now. Without
// animation the value jumps to the goal, so the two agree; with it, a row at y 0 sent to y 40
// still answers 0 until Advance has moved it. A team out of range has no spring and gets its
// target back.
Vec2 CTvtSlideRows::Target(uint32_t team, Vec2 target) {
    if (team >= TvtClient::TVT_TEAM_IDS)
        return target;
    CSpringDamper2& row = m_rows[team];
    row.m_target[0] = target.x;
    row.m_target[1] = target.y;
    if (!m_animate) {
        const float at[2] = {target.x, target.y};
        row.Set(at);
    }
    return Current(team);
}

// Steps each row that has not arrived and moves its child frame, whose child code must be the team
// id. The axis is 0 for x or 1 for y, as it indexes the two spring values.
void CTvtSlideRows::Advance(FrameId parent, float dt, int axis) {
    if (dt == 0.0f)
        return;
    for (uint32_t team = 0; team < TvtClient::TVT_TEAM_IDS; ++team) {
        CSpringDamper2& row = m_rows[team];
        // An exact comparison works because a row that comes close is set to its target exactly
        // below; from then on its child is left alone.
        if (row.m_value[0] == row.m_target[0] && row.m_value[1] == row.m_target[1])
            continue;
        // Only the chosen axis decides arrival, and then both coordinates snap. With axis 1, a row
        // at y 39.95 and target 40 is done, however far x still is.
        if (std::fabs(row.m_value[axis] - row.m_target[axis]) < 0.1f)
            row.Set(row.m_target);
        else
            row.Update(dt);
        if (const FrameId child = FrameGetChild(parent, static_cast<int32_t>(team)))
            FrameSetPlacement(child, Current(team), FrameGetSize(child));
    }
}

Vec2 CTvtSlideRows::Current(uint32_t team) const {
    return team < TvtClient::TVT_TEAM_IDS ? Vec2{m_rows[team].m_value[0], m_rows[team].m_value[1]} : Vec2{};
}

// Here styles goes to the frame's creation and style is the text style, two separate settings.
// Answers 0 if the frame cannot be made; a null coded text leaves the text unset.
FrameId TvtCreateText(FrameId parent, uint32_t styles, int32_t code, int32_t style, const wchar* coded,
                      int32_t order, ICtlTextNotify* notify) {
    const FrameId text = FrameCreate(parent, styles, code, CtlTextProc, notify);
    if (!text)
        return 0;
    CtlTextSetStyle(text, style);
    if (coded)
        CtlTextSetText(text, coded);
    FrameSetZOrder(text, order);
    return text;
}

void TvtSetTextColor(FrameId text, uint32_t argb) {
    // Accepts 0, so the result of TvtCreateText can be passed on without a test.
    if (text)
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &argb, nullptr);
}

void TvtDrawArt(FrameId frameId, uint32_t fileId, Vec2 materialSize, const RectF& rect, uint32_t layer,
                uint32_t argb) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    // Without a path or a material nothing is drawn and nothing is logged.
    if (!FileMakeIdPath(fileId, path))
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, materialSize);
    item.SetModelRect(rect);
    item.SetColor(argb);
    FrameAddContent(frameId, item);
    // The cache's reference is released only after the content item has been added with the
    // material.
    RefCountPtrRelease(material);
}

void TvtDrawHeading(FrameId frameId, const RectF& rect, uint32_t layer) {
    RectF model;
    // Only the left 414 of the art's 512 units should cover the rect, so the model is made wider.
    // A rect 207 wide and 16 high at the origin gives a model 207 * 512 / 414 = 256 wide and 16
    // high.
    MathRectMapExtent(&model, rect, {512.0f, 32.0f}, {0.0f, 0.0f, 414.0f, 32.0f});
    TvtDrawArt(frameId, HEADING_ART, {512.0f, 32.0f}, model, layer);
}

// Looks on the dialog's page frame, not on the dialog itself; a zero dialog, a missing page or a
// missing child all give 0.
FrameId TvtPageChild(FrameId dialog, int32_t code) {
    const FrameId page = dialog ? CtlDialogGetPageFrame(dialog) : 0;
    return page ? FrameGetChild(page, code) : 0;
}

}  // namespace Ui::Tvt
