#pragma once
// The selection grid: equally sized element frames (child codes 256 and
// up) in rows, paged sideways by a back and a forward button one page of
// columns at a time; the scroll position glides on a spring, elements fade
// at the edges and the mostly faded ones take no input.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"

namespace Ui {

constexpr int32_t CTL_SELECTION_GRID_FIRST_ELEMENT = 256;
enum : int32_t {
    CTL_SELECTION_GRID_CHILD_BACK = 0,
    CTL_SELECTION_GRID_CHILD_FORWARD = 1,
};
constexpr float CTL_SELECTION_GRID_BUTTON_GAP = 19.8492f;
constexpr float CTL_SELECTION_GRID_INSET_X = 5.0f;
constexpr float CTL_SELECTION_GRID_INSET_Y = 10.0f;

class ICtlSelectionGridNotify {
public:
    // After every page request, with the grid frame's child code.
    virtual void OnGridScrolled(int32_t childCode) = 0;

protected:
    ~ICtlSelectionGridNotify() = default;
};

class ICtlGridScrollButtonNotify {
public:
    virtual void GetElementSize(Vec2* outSize) const = 0;
    // 1 pages forward, any other value back.
    virtual void OnScroll(int32_t direction) = 0;

protected:
    ~ICtlGridScrollButtonNotify() = default;
};

class ICtlGridScrollButton {
public:
    virtual void SetBack() = 0;

protected:
    ~ICtlGridScrollButton() = default;
};

class ICtlSelectionGrid {
public:
    // The element at *index (then advanced), 0 at or past the count.
    virtual FrameId GetNextElement(uint32_t* index) const = 0;
    virtual float GetButtonSpan() const = 0;
    // Once per grid.
    virtual void SetElementSize(float width, float height) = 0;
    // Fixed column and row counts; 0 computes a count from the room.
    virtual void SetGridSize(uint32_t columns, uint32_t rows) = 0;
    virtual FrameId AddElement(uint32_t styles, FrameProc proc) = 0;

protected:
    ~ICtlSelectionGrid() = default;
};

class CCtlGridScrollButton final : public TFrame<CCtlGridScrollButton, ICtlGridScrollButton> {
public:
    void SetBack() override { m_back = 1; }

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    ICtlGridScrollButtonNotify* Notify() const { return static_cast<ICtlGridScrollButtonNotify*>(GetNotify()); }
    Vec2 ElementSize() const;

    uint32_t m_back = 0;
};

class CCtlSelectionGrid final : public TFrame<CCtlSelectionGrid, ICtlSelectionGrid>,
                                public ICtlGridScrollButtonNotify {
public:
    CCtlSelectionGrid();

    FrameId GetNextElement(uint32_t* index) const override;
    float GetButtonSpan() const override;
    void SetElementSize(float width, float height) override;
    void SetGridSize(uint32_t columns, uint32_t rows) override;
    FrameId AddElement(uint32_t styles, FrameProc proc) override;

    // ICtlGridScrollButtonNotify
    void GetElementSize(Vec2* outSize) const override { *outSize = m_elementSize; }
    void OnScroll(int32_t direction) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetElementCount() const { return m_count; }
    // The element of an index, 0 past the count.
    FrameId GetElement(uint32_t index) const {
        return GetNextElement(&index);
    }
    float GetScrollTarget() const { return m_scroll.m_target; }
    float GetScrollPosition() const { return m_scroll.m_value; }

private:
    uint32_t VisibleColumns() const;
    uint32_t Rows() const;
    void Update(float seconds);
    void DrawBackground(const RectF& rect) const;

    CSpringDamper m_scroll;
    uint32_t m_fixedColumns = 0;
    uint32_t m_fixedRows = 0;
    Vec2 m_elementSize = {0.0f, 0.0f};
    uint32_t m_count = 0;
};

}  // namespace Ui

int32_t CtlSelectionGridProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
