#pragma once
// The grid select: a picker whose own rectangle holds the current entry
// while the other entries lie in a grid on a panel that opens above it (or
// below, when the widget sits in the upper half of the screen). The owner
// adds the entries as child frames with an entry code each; an entry's
// procedure calls GridSelectEntryChosen when the player picks it, and the
// grid tells its listener the entry code.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

struct FrameLayoutRec;

namespace Ui {

constexpr uint32_t GRID_SELECT_STYLES = 3;
constexpr int32_t GRID_SELECT_CHILD_TITLE = 0;
// Entry index i has child code i + 1, below this.
constexpr int32_t GRID_SELECT_CHILD_ENTRY_TERM = 100001;
constexpr float GRID_SELECT_SPACING = 7.0f;
constexpr float GRID_SELECT_TITLE_GAP = 9.0f;

// The look of a grid select.
struct GridSelectStyle {
    uint32_t nearCapArt;
    uint32_t middleArt;
    uint32_t farCapArt;
    Vec2 nearCapSize;
    Vec2 middleSize;
    Vec2 farCapSize;
    float gridHeightReduction;
    float panelWidth;
    float hitWidth;
    uint32_t columns;
    float cellWidth;
    float selectedWidth;
    Vec2 selectedOffset;
    float capGap;
    float panelOffset;
};
extern const GridSelectStyle GRID_SELECT_STYLE_TABLE[GRID_SELECT_STYLES];

// Where the parts of a grid select lie, in the widget's own coordinates.
struct GridSelectPanel {
    RectF nearCap;
    RectF middle;
    RectF farCap;
    bool middleShown;
    // The textures drawn upside down: the panel opens downwards.
    bool flipped;
    RectF selected;
    Vec2 cellSize;
    uint32_t rows;
    // The first cell (bottom left of the grid, before mirroring).
    Vec2 gridStart;
    float titleBottom;
};

class IGridSelectNotify {
public:
    virtual void OnGridItemSelected(FrameId gridFrame, uint32_t entryCode) = 0;

protected:
    ~IGridSelectNotify() = default;
};

class IGridSelect {
public:
    // The entry frame of an entry code.
    virtual FrameId GetEntryFrame(uint32_t entryCode) const = 0;
    virtual FrameId AddEntry(uint32_t styles, uint32_t entryCode, FrameProc proc, FrameParam param, bool current) = 0;
    virtual void SetGridStyle(uint32_t style) = 0;
    // Null removes the title.
    virtual void SetTitle(const wchar* codedText) = 0;

protected:
    ~IGridSelect() = default;
};

namespace GridSelect {

class CGridSelect final : public TFrame<CGridSelect, IGridSelect> {
public:
    CGridSelect();

    FrameId GetEntryFrame(uint32_t entryCode) const override;
    FrameId AddEntry(uint32_t styles, uint32_t entryCode, FrameProc proc, FrameParam param, bool current) override;
    void SetGridStyle(uint32_t style) override;
    void SetTitle(const wchar* codedText) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // The panel around the widget's rectangle, opening downwards or not.
    void ComputePanel(const RectF& rect, bool downwards, GridSelectPanel* out) const;
    // Whether the panel opens downwards now (the widget's centre is in the
    // upper half of the screen).
    bool OpensDownwards() const;
    // Whether a point (widget coordinates) takes the pointer.
    bool Hit(const RectF& rect, Vec2 point) const;

    // The entry code of an entry index; false past the entries.
    bool EntryCodeAt(uint32_t index, uint32_t* code) const;
    uint32_t GetEntryCount() const { return m_entryCodes.Count(); }
    uint32_t GetCurrentIndex() const { return m_currentSelectionEntryIndex; }
    const GridSelectStyle* GetStyle() const { return m_style; }
    IGridSelectNotify* Notify() const { return static_cast<IGridSelectNotify*>(GetNotify()); }

private:
    void Layout(const FrameLayoutRec& rec);
    void BuildContent(const RectF& rect);
    float Aspect() const;

    uint32_t m_currentSelectionEntryIndex = 0xFFFFFFFFu;
    TFArray<uint32_t> m_entryCodes;
    const GridSelectStyle* m_style = &GRID_SELECT_STYLE_TABLE[0];
};

}  // namespace GridSelect

// Tells the entry's grid's listener that the player picked the entry.
void GridSelectEntryChosen(FrameId entryFrameId);

}  // namespace Ui

namespace Ui {

// The owner of a grid select (child 0) whose entries are widgets of class
// ENTRY: the selection flyouts derive from it and add what they pick.
template <typename CX, typename ICX, typename ENTRY>
class TGridSelectOwner : public TFrame<CX, ICX>, public IGridSelectNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        TFrame<CX, ICX>::template CreateChild<GridSelect::CGridSelect>(this->ThisFrame(), 0xb0, 0, FrameParam(),
                                                                       static_cast<IGridSelectNotify*>(this));
        if (GridSelect::CGridSelect* grid = Grid())
            grid->SetGridStyle(0);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(this->ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) {
        WidgetMeasureFirstChild(this->ThisFrame(), p1.As<const FrameNativeSizeRec>());
        return 0;
    }

    GridSelect::CGridSelect* Grid() const {
        return GridSelect::CGridSelect::FromFrameId(FrameGetChild(this->ThisFrame(), 0));
    }
    void SetTitle(const wchar* codedText) override {
        if (GridSelect::CGridSelect* grid = Grid())
            grid->SetTitle(codedText);
    }

protected:
    // A new entry with the next entry code.
    ENTRY* AddGridEntry(bool current) {
        GridSelect::CGridSelect* grid = Grid();
        const FrameId entry = grid ? grid->AddEntry(0, m_nextEntryCode++, &ENTRY::Proc, FrameParam(), current) : 0;
        return entry ? ENTRY::FromFrameId(entry) : nullptr;
    }
    // The entry of a code the grid reports.
    static const ENTRY* EntryOf(FrameId gridFrame, uint32_t entryCode) {
        GridSelect::CGridSelect* grid = GridSelect::CGridSelect::FromFrameId(gridFrame);
        const FrameId entry = grid ? grid->GetEntryFrame(entryCode) : 0;
        return entry ? ENTRY::FromFrameId(entry) : nullptr;
    }

private:
    uint32_t m_nextEntryCode = 0;
};

}  // namespace Ui
