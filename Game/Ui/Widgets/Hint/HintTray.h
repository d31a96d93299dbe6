#pragma once
// The hint tray: listens to the hint module and shows one hint at a time,
// as a panel attached to the anchor point of the HUD element it names or
// floating at a fixed place; fades the panel in and out.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Vector.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharNotify.h"
#include "Game/Hint/HintContext.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Hint/HintPanels.h"

struct FrameLayoutRec;

namespace Ui {

class IHintTrayFrame {
protected:
    ~IHintTrayFrame() = default;
};

namespace Hint {

constexpr int32_t HINT_TRAY_CHILD_CODE = 14;
constexpr uint32_t HINT_TRAY_STYLE = 8;
constexpr int32_t HINT_TRAY_ORDER = 500022;
constexpr float HINT_TIMEOUT_SECONDS = 60.0f;
constexpr uint32_t HINT_DIALOG_WORLD_MAP = 50;
constexpr uint32_t HINT_DIALOG_DEMO = 8;
constexpr uint32_t HINT_SOUND_SHOWN = 65;
constexpr uint32_t HINT_MOVEMENT_CONFIG = 68;
constexpr Vec2 HINT_FIXED_PLACE = {450.0f, 215.0f};
constexpr Vec2 HINT_MEASURE = {450.0f, 1000.0f};

enum EHintFadeState : uint32_t {
    HINT_FADE_IDLE = 0,
    HINT_FADE_IN = 1,
    HINT_FADE_OUT = 2,
};

// Where an anchored panel of w x h goes for anchor a inside r: its position,
// the orientation of its arrow, or false when no try fits.
bool HintPlaceAnchored(const RectF& r, Vec2 a, Vec2 size, Vec2* position, uint32_t* orientation);

class CHintTrayFrame final : public TFrame<CHintTrayFrame, IHintTrayFrame>,
                             public CharClient::ICharacterNotify,
                             public HintClient::IHintContextNotify,
                             public IAnchorPointNotify,
                             public IHintFrameNotify,
                             public IDialogMgrNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);

    uint32_t GetCurrentHint() const { return m_hint; }
    uint32_t GetFadeState() const { return m_fadeState; }
    float GetOpacity() const { return m_fade.m_value; }

    // IHintContextNotify
    void OnHintShow(uint32_t hint) override;
    void OnHintClose(uint32_t hint) override;
    void OnHintContextDestroy() override;
    // IHintFrameNotify
    void OnHintFrameClose(uint32_t hint) override;
    // IAnchorPointNotify
    void OnAnchorPointsChanged(const AnchorPoint& point, uint32_t id) override;
    // IDialogMgrNotify
    void OnDialogOpened(uint32_t dialog) override;
    void OnDialogClosed(uint32_t dialog) override { (void)dialog; }
    // ICharacterNotify
    void OnDestroy(CharClient::ICharacter* character) override;
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;

private:
    void FadeOut();
    void Advance(float seconds);
    void Layout(const FrameLayoutRec& rec);
    uint32_t AnchorIndex() const;

    CharClient::ICharacter* m_character = nullptr;
    uint32_t m_hint = 0;
    CSpringDamper m_fade = {1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t m_fadeState = HINT_FADE_IDLE;
    bool m_dismissed = false;
    HintClient::IContext* m_hints = nullptr;
    bool m_observing = false;
};

}  // namespace Hint
}  // namespace Ui
