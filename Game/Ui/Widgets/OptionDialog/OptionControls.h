#pragma once
// The controls page's parts: the action entries of its list and the key
// capture box.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"

struct FrameLayoutRec;

enum : int32_t {
    OPTION_CONTROLS_CHILD_TITLE = 0,
    OPTION_CONTROLS_CHILD_ACTIONS = 1,
    OPTION_CONTROLS_CHILD_KEY_LABEL = 2,
    OPTION_CONTROLS_CHILD_KEY_BINDING = 3,
    OPTION_CONTROLS_CHILD_CAPTURE = 4,
    OPTION_CONTROLS_CHILD_BIND = 5,
    OPTION_CONTROLS_CHILD_BOUND_LABEL = 6,
    OPTION_CONTROLS_CHILD_BOUND = 7,
    OPTION_CONTROLS_CHILD_UNBIND = 8,
    OPTION_CONTROLS_CHILD_DEFAULTS = 9,
    OPTION_CONTROLS_CHILD_REVERT = 10,
};
// The capture box reports the captured key code (or -1) with this code.
constexpr uint32_t OPTION_CONTROLS_NOTIFY_KEY = 12;
// An entry asks its list to sort it again.
constexpr uint32_t ACTION_ENTRY_NOTIFY_RESORT = 7;
constexpr uint32_t ACTION_ENTRY_NOTIFY_CLICKED = 5;
// The action id of an entry without one.
constexpr uint32_t ACTION_ENTRY_NONE = 117;

// The key capture box: an edit in the game's edit box look that ignores typed
// text and reports the keys pressed in it.
int32_t OptionKeyCaptureProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The key the capture box shows; -1 when empty.
int32_t OptionKeyCaptureGetKey(FrameId box);
void OptionKeyCaptureClear(FrameId box);
// The controls page's list of actions, which scrolls in the page's child
// OPTION_CONTROLS_CHILD_ACTIONS.
FrameId OptionControlsActionList(FrameId page);

namespace Ui {
namespace Control {

class IActionEntry {
public:
    // SetAction with its own action again.
    virtual void Refresh() = 0;
    virtual void SetAction(uint32_t actionId) = 0;
    // Child 0's decoded text.
    virtual void GetName(TFArray<wchar>* name) = 0;

protected:
    ~IActionEntry() = default;
};

class CActionEntry final : public TFrame<CActionEntry, IActionEntry>, public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void Refresh() override;
    void SetAction(uint32_t actionId) override;
    void GetName(TFArray<wchar>* name) override;
    uint32_t GetAction() const { return m_action; }

    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t childCode, uint32_t userValue) override;

private:
    void Layout(const FrameLayoutRec& rec);

    uint32_t m_action = ACTION_ENTRY_NONE;
    bool m_highlight = false;
};

}  // namespace Control
}  // namespace Ui
