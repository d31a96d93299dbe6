#pragma once
// The two dialogs of a redirect to another map: the queue dialog (the
// player waits for a place; three choices) and the ready dialog (the place
// is ready; two or three choices and a bar with the time left to answer).
// Each choice goes to the mission module and closes the dialog.

#include "Engine/Controls/CtlInstance.h"

struct FrameLayoutRec;
struct FrameNotifyRec;

enum : int32_t {
    REDIRECT_QUEUE_CHILD_TEXT = 3,
    REDIRECT_READY_CHILD_TEXT = 0,
    REDIRECT_READY_CHILD_BAR = 1,
};
// The choices' buttons: queue 0 to 2, ready 2 to 4 (4 only with the third
// choice).
constexpr int32_t REDIRECT_QUEUE_FIRST_BUTTON = 0;
constexpr int32_t REDIRECT_READY_FIRST_BUTTON = 2;
constexpr uint32_t REDIRECT_CHOICES = 3;

namespace Ui {

class IRedirectQueueFrame {
protected:
    ~IRedirectQueueFrame() = default;
};

class CRedirectQueueFrame final : public TFrame<CRedirectQueueFrame, IRedirectQueueFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);
};

class CRedirectQueueReadyFrame final : public TFrame<CRedirectQueueReadyFrame, IRedirectQueueFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ChildNotify(const FrameNotifyRec& rec);
    void Layout(const FrameLayoutRec& rec);

private:
    void Update();
};

}  // namespace Ui
