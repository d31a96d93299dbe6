#pragma once
// A small message box answering a failed or finished request: an icon, a
// line of coded text and one button that closes it.

#include "Engine/Controls/CtlInstance.h"

struct FrameLayoutRec;

enum : int32_t {
    ERROR_RESPONSE_CHILD_BUTTON = 0,
    ERROR_RESPONSE_CHILD_ICON = 1,
    ERROR_RESPONSE_CHILD_TEXT = 2,
};
// Control message of the page: set {flag, coded text}.
constexpr uint32_t ERROR_RESPONSE_MSG_SET = 71;

namespace Ui {

struct ErrorResponseParam {
    bool flag;
    const wchar* text;
};

class IErrorResponseFrame {
public:
    // Builds the box once; later calls change nothing.
    virtual void Set(bool flag, const wchar* text) = 0;

protected:
    ~IErrorResponseFrame() = default;
};

class CErrorResponseFrame final : public TFrame<CErrorResponseFrame, IErrorResponseFrame> {
public:
    void Set(bool flag, const wchar* text) override;
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    void Layout(const FrameLayoutRec& rec);
};

}  // namespace Ui

// Replaces the parent's child of that code with a dialog showing the box.
FrameId ErrorResponseFrameCreate(FrameId parent, int32_t childCode, bool flag, const wchar* text);
