#pragma once
// The grid select pop-up: a title over a grid of entry frames, one per
// choice, that tells its listener which entry was picked. This form lays
// the entries out in rows of fixed cells; the grid styles only store.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

struct FrameLayoutRec;

namespace Ui {

constexpr uint32_t GRID_SELECT_STYLES = 3;
constexpr int32_t GRID_SELECT_CHILD_TITLE = 0;
constexpr int32_t GRID_SELECT_CHILD_ENTRY_TERM = 0x10000;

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
    virtual void SetTitle(const wchar* codedText) = 0;

protected:
    ~IGridSelect() = default;
};

namespace GridSelect {

class CGridSelect final : public TFrame<CGridSelect, IGridSelect> {
public:
    FrameId GetEntryFrame(uint32_t entryCode) const override;
    FrameId AddEntry(uint32_t styles, uint32_t entryCode, FrameProc proc, FrameParam param, bool current) override;
    void SetGridStyle(uint32_t style) override;
    void SetTitle(const wchar* codedText) override;

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // The entry's code; false for a frame that is no entry of this grid.
    bool EntryCodeOf(FrameId entry, uint32_t* code) const;
    uint32_t GetEntryCount() const { return m_entryCodes.Count(); }
    uint32_t GetCurrentIndex() const { return m_currentSelectionEntryIndex; }
    IGridSelectNotify* Notify() const { return static_cast<IGridSelectNotify*>(GetNotify()); }

private:
    void Layout(const FrameLayoutRec& rec);

    TFArray<uint32_t> m_entryCodes;
    uint32_t m_currentSelectionEntryIndex = 0xFFFFFFFFu;
    uint32_t m_gridStyle = 0;
};

}  // namespace GridSelect

// The entry's grid tells its listener that the entry was picked.
void GridSelectPickEntry(FrameId entry);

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
