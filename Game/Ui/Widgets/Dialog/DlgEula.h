#pragma once
// The agreement page: the agreement text in a scrolling view, a box to tick
// once it is read, an accept button that works only while the box is
// ticked, and a decline button. Accepting tells the notify interface (or the
// parent, notification 3) and closes the dialog; declining tells it (or the
// parent, notification 4) and leaves the dialog open for the opener to end.

#include "Engine/Controls/CtlInstance.h"

struct FrameLayoutRec;
struct FrameNotifyRec;

enum : int32_t {
    EULA_CHILD_HEADING = 0,
    EULA_CHILD_TEXT = 1,
    EULA_CHILD_ACCEPT = 2,
    EULA_CHILD_DECLINE = 3,
    EULA_CHILD_CHECK = 4,
};
constexpr uint32_t EULA_NOTIFY_ACCEPTED = 3;
constexpr uint32_t EULA_NOTIFY_DECLINED = 4;

namespace Ui {

class IEulaNotify {
public:
    virtual void OnEulaAccepted() = 0;
    virtual void OnEulaDeclined() = 0;

protected:
    ~IEulaNotify() = default;
};

class IEula {
protected:
    ~IEula() = default;
};

class CEula final : public TFrame<CEula, IEula> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    FrameId Child(int32_t childCode) const { return FrameGetChild(ThisFrame(), childCode); }
    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);
};

}  // namespace Ui
