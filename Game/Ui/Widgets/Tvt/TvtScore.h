/*
 * Declares the frames of the score window, each a class built on TFrame with a small interface of
 * its own. They are kept current in two ways: boxes that derive from CTvtObserver can be called
 * back when scores, team ranks or objective owners change, while smaller parts such as icons,
 * counters and the pie get their values through interface setters. The callbacks overridden here
 * carry no arguments, so a box has to fetch the new state itself, and a box that shows one team
 * needs that team set first. Rank changes go to other classes than score and owner changes, which
 * keeps the order of rows apart from the numbers in them.
 */
#pragma once
// The large-scale PvP score window (dialog 52) and its boxes: the time to
// the next score pulse, the three teams' scores, what each team holds, the
// share of the pulse score as a pie, the bonus list and the player's
// team's progress to its next bonus. The boxes keep no score of their own:
// they read the TvT module when built and when it tells of a change.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Tvt/TvtCommon.h"

// Used below by reference only, so a forward declaration is enough; code that reads their fields
// needs the full definitions.
struct FrameBuildContentRec;
struct FrameLayoutRec;

namespace Ui {

class ITvtGameScore {
protected:
    // Protected and not virtual: code that holds just the interface pointer cannot delete the
    // frame through it, as that does not compile. The other interfaces here follow the same
    // pattern.
    ~ITvtGameScore() = default;
};

namespace Tvt {

constexpr uint32_t TVT_GAME_SCORE_DIALOG = 52;
// The text ids do not run in sequence, so none can be worked out from its neighbour by adding one.
constexpr uint32_t TVT_TEXT_COUNTDOWN = 49677;
constexpr uint32_t TVT_TEXT_SCORE_TITLE = 49706;
constexpr uint32_t TVT_TEXT_TEAM_SCORE = 49684;
constexpr uint32_t TVT_TEXT_SCORE_RATE = 49682;
constexpr uint32_t TVT_TEXT_COUNT = 49683;
constexpr uint32_t TVT_TEXT_OWNERSHIP_TEAM = 49679;
constexpr uint32_t TVT_TEXT_OWNERSHIP_RATE = 69375;
constexpr uint32_t TVT_TEXT_BONUS_TITLE = 49681;
constexpr uint32_t TVT_TEXT_BONUS_NUMBERS = 61021;
constexpr uint32_t TVT_TEXT_BONUS_LINE = 61022;
constexpr uint32_t TVT_TEXT_BONUS_VALUE = 61023;
constexpr uint32_t TVT_TEXT_BONUS_COUNT = 50341;

// These ids have meaning within the score window alone: the EChild enums of the boxes below start
// again at 0 for their own children.
enum EGameScoreChild : int32_t {
    GS_CHILD_COUNTDOWN = 0,
    GS_CHILD_POINTS = 1,
    GS_CHILD_OWNERSHIP = 2,
    GS_CHILD_CHART = 3,
    GS_CHILD_BONUS = 4,
    GS_CHILD_BONUS_PROGRESS = 5,
};

// The banner of a team and the counter icon of an objective type and team
// (0: none).
uint32_t TvtTeamBanner(uint32_t team);
uint32_t TvtCounterIcon(uint32_t objectiveType, uint32_t team);
// The minutes and seconds of the countdown, each "%02d", minutes not wrapped.
void TvtCountdownFormat(uint32_t ms, wchar minutes[5], wchar seconds[5]);

// A bonus range [lo, hi) of the ladder.
struct TvtBonusRange {
    uint32_t index;
    // lo belongs to the range and hi does not: with lo 100 and hi 250, a score of 100 is inside
    // and a score of 250 is already outside.
    float lo;
    float hi;
};
// The bonus whose range holds the score; false past the last one (or
// without bonuses). k is the score per second of a team holding a third.
bool TvtFindBonusRange(const Content::CTvtDef& tvt, float k, float score, TvtBonusRange* out);

// The text-notify part of a box: all four operations are empty.
class ITvtTextNotify : public ICtlTextNotify {
public:
    // A box derives from this to serve as a text-notify target without writing all four
    // operations. None is final, so a box that needs one can override it again.
    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

protected:
    ~ITvtTextNotify() = default;
};

// The last line of the macro has no semicolon, so each use supplies it. The macro is undefined
// again after the list and does not leak into files that include this header.
#define TVT_WIDGET_INTERFACE(name)     \
    class name {                       \
    protected:                         \
        ~name() = default;             \
    }
// The bodies are identical, yet each name is a separate type. These interfaces offer no
// operations, so a box that must take values from outside needs a written-out interface, as
// IGsTeamIcon has.
TVT_WIDGET_INTERFACE(IGsCountdown);
TVT_WIDGET_INTERFACE(IGsSpacer);
TVT_WIDGET_INTERFACE(IGsOwnershipBox);
TVT_WIDGET_INTERFACE(IGsOwnershipBoxHeader);
TVT_WIDGET_INTERFACE(IGsComparisonChartBox);
TVT_WIDGET_INTERFACE(IGsBonusProgressBox);
TVT_WIDGET_INTERFACE(IGsBonusBox);
TVT_WIDGET_INTERFACE(IGsBonusBoxHeader);
TVT_WIDGET_INTERFACE(IGsPointBox);
#undef TVT_WIDGET_INTERFACE

//============================================================================
// Window, countdown, spacer
//============================================================================

class CTvtGameScore final : public TFrame<CTvtGameScore, ITvtGameScore>,
                            public CTvtObserver,
                            public CDialogBase {
public:
    CTvtGameScore() : CDialogBase(TVT_GAME_SCORE_DIALOG) {}
    // These three functions are not marked override, here and in the other frames, so that keyword
    // gives no compile error if a signature is changed by mistake.
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Layout(const FrameLayoutRec& rec);
};

class CGsCountdown final : public TFrame<CGsCountdown, IGsCountdown>, public ITvtTextNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // The class has no field for the time left and is not a CTvtObserver, so the display moves on
    // only when something calls this, and the time has to be fetched afresh.
    void Update();
};

// Adds nothing but a native size: its part in the layout is the room it asks for.
class CGsSpacer final : public TFrame<CGsSpacer, IGsSpacer> {
public:
    int32_t NativeSize(FrameParam p1);
};

//============================================================================
// Team score row
//============================================================================

class IGsTeamIcon {
public:
    // SetFlags takes the whole flag word. To change one flag and keep the rest, start from this
    // value, as in SetFlags(GetFlags() | FLAG_PLAYER_TEAM).
    virtual uint32_t GetFlags() const = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual void SetTeam(uint32_t team) = 0;

protected:
    ~IGsTeamIcon() = default;
};

class IGsTeamPointBox {
public:
    virtual void SetTeam(uint32_t team) = 0;

protected:
    ~IGsTeamPointBox() = default;
};

class CGsTeamIcon final : public TFrame<CGsTeamIcon, IGsTeamIcon> {
public:
    // Bit 0 of the flag word, to be tested with & and not with ==, which would fail as soon as a
    // second flag is set.
    static constexpr uint32_t FLAG_PLAYER_TEAM = 1;
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    uint32_t GetFlags() const override { return m_flags; }
    void SetFlags(uint32_t flags) override;
    void SetTeam(uint32_t team) override;

private:
    uint32_t m_flags = 0;
    uint32_t m_team = 0;
};

class CGsTeamPointBox final : public TFrame<CGsTeamPointBox, IGsTeamPointBox>,
                              public ITvtTextNotify,
                              public CTvtObserver {
public:
    enum EChild : int32_t { CHILD_ICON = 0, CHILD_NAME = 1, CHILD_SCORE = 2 };
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetTeam(uint32_t team) override;
    uint32_t GetTeam() const { return m_team; }
    // The callback does not say which team's score changed. m_team decides which score this row
    // shows, so it has to be set before the result means anything.
    void OnTeamScoreChanged() override;

private:
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const FrameBuildContentRec& rec);
    uint32_t m_team = 0;
};

class CGsPointBox final : public TFrame<CGsPointBox, IGsPointBox>, public ITvtTextNotify, public CTvtObserver {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // Concerns the order of the teams, not their numbers: CGsTeamPointBox listens for score
    // changes itself.
    void OnTeamRanksChanged() override;
    // Returns a reference to the member, not a copy, so it is valid only as long as this box lives
    // and shows later changes too.
    const CTvtSlideRows& Rows() const { return m_rows; }

private:
    // Takes no layout record, unlike the Layout of CTvtGameScore, so it can be called without one
    // at hand.
    void Layout();
    CTvtSlideRows m_rows;
};

//============================================================================
// Ownership box
//============================================================================

class IGsObjCount {
public:
    virtual void SetCount(uint32_t count) = 0;
    virtual void SetTeam(uint32_t team) = 0;
    virtual void SetType(uint32_t objectiveType) = 0;

protected:
    ~IGsObjCount() = default;
};

class IGsObjSummaryBox {
public:
    virtual void SetTeam(uint32_t team) = 0;

protected:
    ~IGsObjSummaryBox() = default;
};

class CGsObjCount final : public TFrame<CGsObjCount, IGsObjCount>, public ITvtTextNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetCount(uint32_t count) override;
    void SetTeam(uint32_t team) override;
    void SetType(uint32_t objectiveType) override;
    uint32_t GetCount() const { return m_count; }

private:
    uint32_t m_count = 0;
    // Starts at 5 while count and team start at 0, so setting all three to zero does not bring
    // back the initial state.
    uint32_t m_type = 5;
    uint32_t m_team = 0;
};

class CGsObjSummaryBox final : public TFrame<CGsObjSummaryBox, IGsObjSummaryBox>,
                               public ITvtTextNotify,
                               public CTvtObserver {
public:
    static constexpr int32_t CHILD_RATE = 4;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetTeam(uint32_t team) override;
    // The box stores its team but no earlier counts, so there is nothing to adjust by one: Refresh
    // has to work from the current owners.
    void OnObjectiveOwnerChanged() override { Refresh(); }

private:
    void Refresh();
    uint32_t m_team = 0;
};

class CGsOwnershipBoxHeader final : public TFrame<CGsOwnershipBoxHeader, IGsOwnershipBoxHeader>,
                                    public ITvtTextNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

class CGsOwnershipBox final : public TFrame<CGsOwnershipBox, IGsOwnershipBox>,
                              public ITvtTextNotify,
                              public CTvtObserver {
public:
    // The fixed children are numbered from 100 up, which leaves the low ids free for other
    // children of this box.
    static constexpr int32_t CHILD_HEADING = 100;
    static constexpr int32_t CHILD_BACKGROUND = 101;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // As in CGsPointBox, this is about the order of the teams; what a team holds is followed by
    // CGsObjSummaryBox through OnObjectiveOwnerChanged.
    void OnTeamRanksChanged() override;

private:
    void Layout();
    CTvtSlideRows m_rows;
};

//============================================================================
// Score-rate pie
//============================================================================

class IGsWorldPie {
public:
    virtual void SetShares(float red, float green, float blue) = 0;

protected:
    ~IGsWorldPie() = default;
};

class CGsWorldPie final : public TFrame<CGsWorldPie, IGsWorldPie> {
public:
    CGsWorldPie();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // The new shares need not show at once: the boundaries pass through spring dampers, so
    // BoundaryA and BoundaryB can still return values in between after this call.
    void SetShares(float red, float green, float blue) override;
    // Boundary A (green and blue) and B (blue), as eased now.
    float BoundaryA() const { return m_a.m_value; }
    float BoundaryB() const { return m_b.m_value; }

private:
    void BuildContent(const FrameBuildContentRec& rec);
    // Two boundaries are enough for three shares. With red 0.5, green 0.3 and blue 0.2, A settles
    // at 0.3 + 0.2 = 0.5 and B at 0.2; red is the remainder beyond A.
    CSpringDamper m_a;
    CSpringDamper m_b;
};

class CGsComparisonChartBox final : public TFrame<CGsComparisonChartBox, IGsComparisonChartBox>,
                                    public ITvtTextNotify,
                                    public CTvtObserver {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // Listens to owners and not to scores, because the pie shows shares of the coming pulse, which
    // follow from what each team holds and not from the points already made.
    void OnObjectiveOwnerChanged() override { Refresh(); }

private:
    void Refresh();
};

//============================================================================
// Bonuses
//============================================================================

class IGsBonusEntry {
public:
    virtual uint32_t GetStat() const = 0;
    virtual void SetBonus(const Content::CTvtBonus* bonus) = 0;
    virtual void SetValue(uint32_t value) = 0;

protected:
    ~IGsBonusEntry() = default;
};

class IGsTooltip {
public:
    virtual void SetBonus(const Content::CTvtBonus* bonus) = 0;
    virtual void SetValue(uint32_t count) = 0;

protected:
    ~IGsTooltip() = default;
};

class CGsTooltip final : public TFrame<CGsTooltip, IGsTooltip>, public ITvtTextNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetBonus(const Content::CTvtBonus* bonus) override;
    void SetValue(uint32_t count) override;

private:
    // Works without arguments from m_bonus and m_count. These arrive through separate setters, so
    // a call between the two sees one new value and one old one.
    void Refresh();
    // A raw pointer to const content: the bonus must outlive its use here. It is null until
    // SetBonus supplies one, so code that reads it must allow for that.
    const Content::CTvtBonus* m_bonus = nullptr;
    uint32_t m_count = 0;
};

class CGsBonusEntry final : public TFrame<CGsBonusEntry, IGsBonusEntry>, public ITvtTextNotify {
public:
    // The stat of an entry without a bonus.
    static constexpr uint32_t NO_STAT = 50;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // Has to check m_bonus before reading a stat from it, as an entry may be without a bonus;
    // NO_STAT is the answer then.
    uint32_t GetStat() const override;
    void SetBonus(const Content::CTvtBonus* bonus) override;
    void SetValue(uint32_t value) override;
    uint32_t GetValue() const { return m_value; }

private:
    void Refresh();
    const Content::CTvtBonus* m_bonus = nullptr;
    uint32_t m_value = 0;
};

class CGsBonusBoxHeader final : public TFrame<CGsBonusBoxHeader, IGsBonusBoxHeader>, public ITvtTextNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

class CGsBonusBox final : public TFrame<CGsBonusBox, IGsBonusBox>, public CTvtObserver {
public:
    enum EChild : int32_t { CHILD_HEADING = 0, CHILD_LEFT = 1, CHILD_RIGHT = 2 };
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // A score change leads to UpdateValues and not to Fill, so renewing the values is a step apart
    // from filling the list.
    void OnTeamScoreChanged() override { UpdateValues(); }

private:
    void Fill();
    void UpdateValues();
};

class CGsBonusProgressBox final : public TFrame<CGsBonusProgressBox, IGsBonusProgressBox>,
                                  public ITvtTextNotify,
                                  public CTvtObserver {
public:
    enum EChild : int32_t { CHILD_BONUS = 0, CHILD_NUMBERS = 1, CHILD_BAR = 2, CHILD_ICON = 3, CHILD_TOOLTIP = 4 };
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    // Two events matter to this box: a change of owner can alter the rate, and a change of score
    // can move the team within its range or into the next one.
    void OnObjectiveOwnerChanged() override;
    void OnTeamScoreChanged() override;

    const Content::CTvtBonus* GetBonus() const { return m_bonus; }
    uint32_t GetLo() const { return m_lo; }
    uint32_t GetHi() const { return m_hi; }

private:
    void Recompute();
    void Refresh();
    void Hover(bool inside);

    uint32_t m_modifierValue = 0;
    // A copy from the last update, as is m_rate. It goes stale if a change is not followed by a
    // new computation.
    uint32_t m_score = 0;
    uint32_t m_rate = 0;
    // Whole numbers, while TvtBonusRange holds floats, so a bound such as 133.5 loses its fraction
    // here. Both bounds start at 0, and hi - lo is then 0 and no use as a divisor.
    uint32_t m_hi = 0;
    // Unsigned, like m_score: subtracting lo from a smaller score wraps round, so 90 - 100 gives
    // 4294967286 and not -10. Score and bounds must therefore be updated together.
    uint32_t m_lo = 0;
    // Null at the start, and there is no next bonus once the score is past the last range, so
    // callers of GetBonus must expect null.
    const Content::CTvtBonus* m_bonus = nullptr;
    uint32_t m_team = 0;
};

}  // namespace Tvt
}  // namespace Ui
