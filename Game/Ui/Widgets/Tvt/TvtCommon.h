#pragma once
// What the large-scale PvP widgets share: the module they read, a
// registration with it for the widget's lifetime, the score model as the
// widgets name it, colours given as blue, green, red, alpha bytes, and the
// sliding rows of the standings boxes.

#include "Core/Basics/SpringDamper2.h"
#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

class ICtlTextNotify;
#include "Game/Tvt/TvtClient.h"


namespace Content {
struct CSkillBuff;
struct CTvtDef;
struct SkillBuffTierRecord;
}  // namespace Content

namespace Ui::Tvt {

// A colour record (blue, green, red, alpha) as a 0xAARRGGBB word.
constexpr uint32_t TvtBgra(uint32_t b, uint32_t g, uint32_t r, uint32_t a) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}

constexpr uint32_t TVT_TEXT_LITERAL = 49787;
constexpr uint32_t TVT_FIRST_TEAM = 1;
constexpr uint32_t TVT_LAST_TEAM = 3;

// The score model the boxes read, over the module's own names.
struct TvtScoreModel {
    static TvtClient::CContext* Context() { return TvtClientModule(); }
    static uint32_t TimeToScorePulse();
    static uint32_t TeamScore(uint32_t team);
    static uint32_t TeamScoreRate(uint32_t team);
    static uint32_t TotalScoreValue();
    static uint32_t TeamAtScorePosition(uint32_t position);
    static uint32_t TeamAtHoldPosition(uint32_t position);
    static uint32_t PlayerTeam();
    static uint32_t CountTeamObjectives(uint32_t team, uint32_t objectiveType);
    static const Content::CTvtBonus* CurrentBonus();
    // The team's world name as coded text, or null.
    static const wchar* TeamName(uint32_t team);
    static const Content::CTvtDef* TvtDef();
};

// Registers the owner with the module while it lives.
class CTvtObserver : public TvtClient::ITvtContextNotify {
protected:
    CTvtObserver();
    ~CTvtObserver();
    CTvtObserver(const CTvtObserver&) = delete;
    CTvtObserver& operator=(const CTvtObserver&) = delete;

private:
    TvtClient::CContext* m_context;
};

// The buff skill's data a bonus shows: its first tier.
const Content::SkillBuffTierRecord* TvtBuffTier(const Content::IContentDef* buffSkill);
// The name and description of a buff skill as coded text; null without a text pair.
const wchar* TvtBuffName(const Content::IContentDef* buffSkill);
const wchar* TvtBuffDescription(const Content::IContentDef* buffSkill);
// The buff skill's icon path, or null.
const wchar* TvtBuffIcon(const Content::IContentDef* buffSkill);

// Rows that slide to their places: one two-channel spring per team id.
// The first layout places them at once; later ones slide them.
class CTvtSlideRows {
public:
    CTvtSlideRows();
    // The row of team moves to target (its place now when not animating yet).
    Vec2 Target(uint32_t team, Vec2 target);
    // One frame: each row not at its target moves or snaps (within 0.1 on
    // the axis), and the parent's child whose code is the team follows it.
    void Advance(FrameId parent, float dt, int axis);
    void StartAnimating() { m_animate = true; }
    bool IsAnimating() const { return m_animate; }
    Vec2 Current(uint32_t team) const;

private:
    bool m_animate = false;
    CSpringDamper2 m_rows[TvtClient::TVT_TEAM_IDS];
};

// A text control child with a style, coded text and z-order; notify is
// its text-notify part (null for none).
FrameId TvtCreateText(FrameId parent, uint32_t styles, int32_t code, int32_t style, const wchar* coded,
                      int32_t order, ICtlTextNotify* notify = nullptr);
void TvtSetTextColor(FrameId text, uint32_t argb);
// The region (0, 0)-(414, 32) of the 512 x 32 heading art stretched over rect.
void TvtDrawHeading(FrameId frameId, const RectF& rect, uint32_t layer);
// The file's art at material size over rect, optionally tinted.
void TvtDrawArt(FrameId frameId, uint32_t fileId, Vec2 materialSize, const RectF& rect, uint32_t layer,
                uint32_t argb = 0xFFFFFFFFu);
// Child code of the children of the dialog's page.
FrameId TvtPageChild(FrameId dialog, int32_t code);

}  // namespace Ui::Tvt
