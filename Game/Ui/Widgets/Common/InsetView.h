/*
 * Declares the interface an owner works through and the frame class that implements it. The parts
 * are child frames under fixed codes, so the getters look them up afresh at each call and hold no
 * ids that could go stale.
 */
#pragma once
// The inset view: a sunken panel that scrolls a page of content, with an
// optional bar along its top edge holding a title and one widget of the
// owner's choice.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"

namespace Ui {

// One code for each part. A part is replaced by destroying the child with its code and creating
// another under it.
enum : int32_t {
    INSET_VIEW_CHILD_BAR_WIDGET = 0,
    INSET_VIEW_CHILD_BAR = 1,
    INSET_VIEW_CHILD_TITLE = 2,
    INSET_VIEW_CHILD_VIEW = 3,
};

constexpr uint32_t INSET_VIEW_ART_BAR = 354957;
// Used both as the height of the bar's image and as the height left free above the background, so
// the two stay equal.
constexpr float INSET_VIEW_BAR_HEIGHT = 32.0f;

// The getters return 0 while the part in question has not been set.
class IInsetView {
public:
    virtual FrameId GetBarWidget() const = 0;
    virtual FrameId GetPage() const = 0;
    virtual FrameId GetView() const = 0;
    virtual FrameId SetBarWidget(FrameProc proc, FrameParam createParam) = 0;
    virtual void SetTitle(const wchar* codedText) = 0;
    // Returns the id of the page, not of the view around it.
    virtual FrameId SetPage(uint32_t pageStyles, uint32_t viewStyles, FrameProc pageProc, FrameParam pageParam) = 0;
    virtual void ShowBar(bool show) = 0;

protected:
    // Not public, so an owner cannot delete the object through this interface.
    ~IInsetView() = default;
};

class CInsetView final : public TFrame<CInsetView, IInsetView>, public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    FrameId GetBarWidget() const override { return Child(INSET_VIEW_CHILD_BAR_WIDGET); }
    FrameId GetPage() const override;
    FrameId GetView() const override { return Child(INSET_VIEW_CHILD_VIEW); }
    FrameId SetBarWidget(FrameProc proc, FrameParam createParam) override;
    void SetTitle(const wchar* codedText) override;
    FrameId SetPage(uint32_t pageStyles, uint32_t viewStyles, FrameProc pageProc, FrameParam pageParam) override;
    void ShowBar(bool show) override;

    // The title needs a notify target of this type, but nothing here reacts to its links or
    // decoded text.
    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {}

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    bool BarShown() const;
    void Layout(const RectF& rect);
};

}  // namespace Ui
