/*
 * Declares a tree of frames that talk through small abstract interfaces. Content goes down through
 * SetLines, SetLine and SetTile, which carry the same kind of IObjectiveUpgradeDialog pointer from
 * level to level. A pick comes back up through ShowUpgrade, whose TvtUpgradeDetail is also what
 * the details pane takes in Show. The dialog keeps the pick as a line data id and a level, the
 * pair that Reselect takes on its way down, so the pick does not depend on a tile that a rebuild
 * may replace.
 */
#pragma once
// The large-scale PvP objective upgrade dialog (dialog 51): the upgrade
// lines of the open objective's type in columns by line type, each line a
// ladder of upgrade tiles, over a details pane with the picked upgrade's
// costs and a buy button. Buying sends the line's id; closing the dialog
// ends the upgrading of the objective.

#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

#include <cstdint>

struct FrameBuildContentRec;
struct FrameLayoutRec;
struct FrameNotifyRec;

namespace Content {
struct CTvtObjectiveDef;
struct CTvtObjectiveTypeInfo;
struct CTvtObjectiveUpgradeInfo;
struct CTvtObjectiveUpgradeLineDef;
}  // namespace Content

namespace Ui {

class ITvtObjectiveUpgradeDlg {
public:
    // Rebuilds the columns from the current upgrade state and shows the
    // picked upgrade again.
    virtual void Refresh() = 0;

protected:
    // Protected and not virtual: a holder of the interface can call the frame but cannot delete it
    // through this pointer. The other interfaces below keep the same rule.
    ~ITvtObjectiveUpgradeDlg() = default;
};

namespace TvT {

constexpr uint32_t TVT_OBJECTIVE_UPGRADE_DIALOG = 51;
constexpr uint32_t TVT_TEXT_BUY = 48668;
constexpr uint32_t TVT_TEXT_UNDER_CONSTRUCTION = 122639;
constexpr uint32_t TVT_TEXT_PREREQUISITE = 174993;
constexpr uint32_t TVT_TEXT_STATUS = 174997;
// The three status texts run downward while EUpgradeStatus runs upward: built is 0 with 174996,
// locked is 2 with 174994. An id worked out from a status would have to subtract it, not add it.
constexpr uint32_t TVT_TEXT_STATUS_BUILT = 174996;
constexpr uint32_t TVT_TEXT_STATUS_NEXT = 174995;
constexpr uint32_t TVT_TEXT_STATUS_LOCKED = 174994;
constexpr uint32_t TVT_TEXT_LINE_TYPE_0 = 174991;
constexpr uint32_t TVT_TEXT_LINE_TYPE_1 = 174992;
constexpr uint32_t TVT_ART_LOCK = 17135959;
constexpr uint32_t TVT_ART_CONNECTOR_LIT = 17135957;
constexpr uint32_t TVT_ART_CONNECTOR_UNLIT = 17135956;
constexpr uint32_t TVT_ART_DETAILS_PLACEHOLDER = 17135960;
constexpr uint32_t TVT_IMAGE_MODE_PLAIN = 1;
constexpr uint32_t TVT_IMAGE_MODE_DIM = 13;

enum EUpgradeStatus : uint32_t {
    TVT_UPGRADE_BUILT = 0,
    TVT_UPGRADE_NEXT = 1,
    TVT_UPGRADE_LOCKED = 2,
};

// The height of a line of m upgrades.
constexpr float TvtLineHeight(uint32_t m) {
    // Each upgrade takes 110, each gap between two upgrades 26, and 35 is fixed. Three upgrades
    // give 330 + 30 + 52 + 5 = 417, and one gives 145. The test on m keeps the unsigned m - 1 from
    // wrapping at zero, so an empty line is 35 high.
    return 110.0f * static_cast<float>(m) + 30.0f + 26.0f * static_cast<float>(m ? m - 1 : 0) + 5.0f;
}

// Everything the details pane needs to know about one upgrade, passed by const reference and kept
// by value in the tile and the pane. The defaults describe a locked upgrade with no condition met,
// so a detail nobody has filled in does not read as available.
struct TvtUpgradeDetail {
    bool supplyEnough = false;
    bool underConstruction = false;
    bool prerequisiteMet = false;
    uint32_t status = TVT_UPGRADE_LOCKED;
    // Both pointers are borrowed. Copying the detail copies the pointers alone, so the definitions
    // must outlive each tile or pane that keeps a copy.
    const Content::CTvtObjectiveUpgradeLineDef* line = nullptr;
    const Content::CTvtObjectiveUpgradeInfo* upgrade = nullptr;
};

class IObjectiveUpgradeDialog {
public:
    // The detail says what to show, while the line id and level say which upgrade it is, so that
    // the same one can be found again later.
    virtual void ShowUpgrade(const TvtUpgradeDetail& detail, uint32_t lineDataId, uint32_t level) = 0;

protected:
    ~IObjectiveUpgradeDialog() = default;
};

class IDetailsFrame {
public:
    virtual void Show(const TvtUpgradeDetail& detail) = 0;

protected:
    ~IDetailsFrame() = default;
};

class ICategoryFrame {
public:
    // Takes the line by data id because a column holds several lines; the line's own Reselect
    // needs the level alone.
    virtual bool Reselect(uint32_t lineDataId, uint32_t level) = 0;
    virtual void SetLines(uint32_t lineType, IObjectiveUpgradeDialog* dialog, uint32_t objectiveDataId,
                          const Content::CTvtObjectiveTypeInfo* typeInfo) = 0;

protected:
    ~ICategoryFrame() = default;
};

class ILineFrame {
public:
    virtual bool Reselect(uint32_t level) = 0;
    virtual void SetLine(uint32_t lineType, IObjectiveUpgradeDialog* dialog,
                         const Content::CTvtObjectiveUpgradeLineDef* line) = 0;

protected:
    ~ILineFrame() = default;
};

struct TvtUpgradeTile {
    // Not owned. The dialog must stay alive for as long as the tile may report a pick to it.
    IObjectiveUpgradeDialog* dialog = nullptr;
    TvtUpgradeDetail detail;
    uint32_t levelIndex = 0;
};

class IUpgradeFrame {
public:
    virtual void SetTile(const TvtUpgradeTile& tile) = 0;
    virtual void Select() = 0;

protected:
    ~IUpgradeFrame() = default;
};

class CUpgradeFrame final : public TFrame<CUpgradeFrame, IUpgradeFrame> {
public:
    enum EChild : int32_t { CHILD_ICON = 0, CHILD_LOCK = 1 };
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetTile(const TvtUpgradeTile& tile) override;
    void Select() override;
    const TvtUpgradeTile& GetTile() const { return m_tile; }

private:
    // Starts at -1, which matches neither TVT_IMAGE_MODE_PLAIN nor TVT_IMAGE_MODE_DIM, so no real
    // mode counts as set at first.
    int32_t m_imageMode = -1;
    TvtUpgradeTile m_tile;
};

class CLineFrame final : public TFrame<CLineFrame, ILineFrame> {
public:
    static constexpr int32_t CHILD_NAME = 0;
    // Connector child codes start at 101, well away from the name at 0; a new kind of child must
    // not run into that range.
    static constexpr int32_t CONNECTOR_FIRST = 101;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    bool Reselect(uint32_t level) override;
    void SetLine(uint32_t lineType, IObjectiveUpgradeDialog* dialog,
                 const Content::CTvtObjectiveUpgradeLineDef* line) override;
    const Content::CTvtObjectiveUpgradeLineDef* GetLine() const { return m_line; }
    uint32_t GetLevel() const { return m_level; }

private:
    void Layout(const FrameLayoutRec& rec);
    uint32_t m_connectors = 0;
    const Content::CTvtObjectiveUpgradeLineDef* m_line = nullptr;
    // Signed, so that -1 can stand for no line, as 0 is a usable index.
    int32_t m_lineIndex = -1;
    uint32_t m_level = 0;
    uint32_t m_tiles = 0;
};

class CCategoryFrame final : public TFrame<CCategoryFrame, ICategoryFrame> {
public:
    static constexpr int32_t CHILD_TITLE = 0;
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    bool Reselect(uint32_t lineDataId, uint32_t level) override;
    void SetLines(uint32_t lineType, IObjectiveUpgradeDialog* dialog, uint32_t objectiveDataId,
                  const Content::CTvtObjectiveTypeInfo* typeInfo) override;
    uint32_t GetLineCount() const { return m_lines.Count(); }

private:
    uint32_t m_lineType = 0;
    // Holds plain pointers to constant definitions: emptying the array frees the slots, not the
    // lines they point to.
    TFArray<const Content::CTvtObjectiveUpgradeLineDef*> m_lines;
    // Begins below any real height, as TvtLineHeight gives 35 even for a line without upgrades.
    float m_tallest = 0.0f;
};

class CDetailsFrame final : public TFrame<CDetailsFrame, IDetailsFrame> {
public:
    // These values are child codes, by which the pane's children are told apart, so each must stay
    // unique within the pane.
    enum EChild : int32_t {
        CHILD_NAME = 0,
        CHILD_DESCRIPTION = 1,
        CHILD_ICON = 2,
        CHILD_PREREQUISITE = 3,
        CHILD_STATUS = 4,
        CHILD_KARMA = 5,
        CHILD_COINS = 6,
        CHILD_SUPPLY = 7,
        CHILD_BUY = 8,
    };
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void Show(const TvtUpgradeDetail& detail) override;
    bool HasContent() const { return m_hasContent; }

private:
    void Layout(const FrameLayoutRec& rec);
    void ChildNotify(const FrameNotifyRec& rec);
    // Kept apart from m_detail because a default detail is a valid value and cannot itself tell
    // whether something was shown.
    bool m_hasContent = false;
    TvtUpgradeDetail m_detail;
};

class CTvtObjectiveUpgradeDlg final : public TFrame<CTvtObjectiveUpgradeDlg, ITvtObjectiveUpgradeDlg>,
                                      public IObjectiveUpgradeDialog,
                                      public CDialogBase {
public:
    static constexpr int32_t CHILD_DETAILS = 0;
    // The dialog id goes to the CDialogBase part, which makes this object a frame, a pick receiver
    // and a managed dialog at once.
    CTvtObjectiveUpgradeDlg() : CDialogBase(TVT_OBJECTIVE_UPGRADE_DIALOG) {}
    ~CTvtObjectiveUpgradeDlg();
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void Refresh() override;
    void ShowUpgrade(const TvtUpgradeDetail& detail, uint32_t lineDataId, uint32_t level) override;
    uint32_t GetColumnCount() const { return m_columns; }

private:
    void Layout(const FrameLayoutRec& rec);
    uint32_t m_columns = 0;
    const Content::CTvtObjectiveDef* m_objective = nullptr;
    const Content::CTvtObjectiveTypeInfo* m_typeInfo = nullptr;
    // The pick is held as plain numbers, not as a pointer to a tile or line frame, so it stays
    // meaningful when Refresh rebuilds the columns.
    uint32_t m_selectedLine = 0;
    uint32_t m_selectedLevel = 0;
};

}  // namespace TvT
}  // namespace Ui
