#pragma once
// The hint panels: the attached panel, with an arrow towards an anchor
// point, and the floating panel, optionally with an overlay; their picture
// (with a key's name on it) and their close button.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Controls/CtlInstance.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;
struct FrameNativeSizeRec;

namespace Content {
struct CHintDef;
}

namespace Ui {

constexpr uint32_t HINT_ANCHOR_NONE_INDEX = 37;
constexpr uint32_t HINT_ANCHOR_POINT_NONE = 54;
constexpr uint32_t HINT_ORIENTATION_NONE = 4;
constexpr uint32_t HINT_CONTROL_NONE = 58;
constexpr uint32_t HINT_FLAG_KEY_ON_PICTURE = 0x1;
constexpr uint32_t HINT_FLAG_KEEP_WHILE_DOWNED = 0x2;
constexpr uint32_t HINT_TEXT_NO_KEY = 49789;
constexpr uint32_t HINT_KEY_COLOR = 0xFF2E0C04u;

// The hint definition of a hint id (its data id); null when none.
const Content::CHintDef* HintDefOf(uint32_t hint);
// The key id a hint names (0 for none) and the display name of the first key
// bound to it (coded text 49789 when none is bound).
uint32_t HintKeyOf(const Content::CHintDef* def);
const wchar* HintKeyName(uint32_t keyId);

class IHintFrameNotify {
public:
    virtual void OnHintFrameClose(uint32_t hint) = 0;

protected:
    ~IHintFrameNotify() = default;
};

class IHintCloseButtonFrameNotify {
public:
    virtual void OnCloseButtonPressed(int32_t childCode) = 0;

protected:
    ~IHintCloseButtonFrameNotify() = default;
};

class IHintAttachedFrame {
public:
    virtual uint32_t GetHint() const = 0;
    virtual void SetOrientation(uint32_t orientation) = 0;
    virtual void SetHint(uint32_t hint, uint32_t anchorPointId) = 0;

protected:
    ~IHintAttachedFrame() = default;
};

class IHintFloatingFrame {
public:
    virtual uint32_t GetHint() const = 0;
    virtual void SetHint(uint32_t hint) = 0;
    virtual void SetOverlay(FrameProc proc) = 0;
    virtual void SetText(const wchar* text) = 0;

protected:
    ~IHintFloatingFrame() = default;
};

class IHintImageFrame {
public:
    virtual void SetKey(uint32_t keyId) = 0;
    virtual void SetImage(const wchar* fileName) = 0;

protected:
    ~IHintImageFrame() = default;
};

class IHintCloseButtonFrame {
protected:
    ~IHintCloseButtonFrame() = default;
};

namespace Hint {

// The child codes of one panel kind.
struct HintPanelChildren {
    int32_t background, attention, text, close, picture;
};

// What both panels share: the held click, the content children and the
// content layout and size.
class CHintPanelBase : public IHintCloseButtonFrameNotify {
public:
    void OnCloseButtonPressed(int32_t childCode) override;

protected:
    CHintPanelBase() = default;
    ~CHintPanelBase() = default;

    void CreatePanel(FrameId self);
    // The held click (a press on the panel, then a release closes it);
    // answers message 51's record for the panel's own layout.
    const FrameLayoutRec* PanelMessage(FrameId self, uint32_t msgId, FrameParam p1);
    void PanelNativeSize(FrameId self, FrameParam p1, bool attached, const HintPanelChildren& codes) const;
    // Builds text, picture, close button, attention animation and
    // background for the hint; false (logged) without its definition.
    bool BuildContent(FrameId self, uint32_t hint, const HintPanelChildren& codes);
    void LayoutContent(FrameId self, RectF rect, const HintPanelChildren& codes) const;
    Vec2 MeasureContent(FrameId self, Vec2 available, bool attached, const HintPanelChildren& codes) const;
    void Close();
    // The panel's notify (the tray's IHintFrameNotify).
    virtual void* PanelNotify() const = 0;

    uint32_t m_hint = 0;
    bool m_held = false;
};

class CHintAttachedFrame final : public TFrame<CHintAttachedFrame, IHintAttachedFrame>, public CHintPanelBase {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetHint() const override { return m_hint; }
    void SetOrientation(uint32_t orientation) override;
    void SetHint(uint32_t hint, uint32_t anchorPointId) override;
    uint32_t GetOrientation() const { return m_orientation; }
    uint32_t GetAnchorPoint() const { return m_anchorPoint; }

private:
    void* PanelNotify() const override { return GetNotify(); }
    void Layout(const FrameLayoutRec& rec);

    uint32_t m_anchorPoint = HINT_ANCHOR_POINT_NONE;
    uint32_t m_orientation = HINT_ORIENTATION_NONE;
};

class CHintFloatingFrame final : public TFrame<CHintFloatingFrame, IHintFloatingFrame>, public CHintPanelBase {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    uint32_t GetHint() const override { return m_hint; }
    void SetHint(uint32_t hint) override;
    void SetOverlay(FrameProc proc) override;
    void SetText(const wchar* text) override;

private:
    void* PanelNotify() const override { return GetNotify(); }
    void Layout(const FrameLayoutRec& rec);
};

class CHintImageFrame final : public TFrame<CHintImageFrame, IHintImageFrame> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void SetKey(uint32_t keyId) override;
    void SetImage(const wchar* fileName) override;

private:
    TFArray<wchar> m_fileName;
};

class CHintCloseButtonFrame final : public TFrame<CHintCloseButtonFrame, IHintCloseButtonFrame> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    bool m_hover = false;
    bool m_pressed = false;
};

}  // namespace Hint
}  // namespace Ui
