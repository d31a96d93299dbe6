/*
 * Declares a tree of frames four levels deep: root, battle, row and slot. Each frame class gets
 * its messages through TFrame and battle news through IContextNotify, and the battle pointer
 * travels down the tree by SetBattle and SetSlot after each child is created. The slots hold the
 * play state, in flags that combine pointer input, recharge and a pending play. Battle pointers
 * are borrowed and set once per frame.
 */
#pragma once
// The minipet battle display of the gameplay scene: a root that lives with
// the scene and shows a battle frame while the controlled player takes
// part in a battle; the frame shows the state by name, both active minis,
// a forfeit button and the hands of minipets and orders, whose slots play
// what they hold when clicked.

#include "Engine/Controls/CtlInstance.h"
#include "Game/MinipetBattle/MinipetBattleContext.h"

struct FrameBuildContentRec;
struct FrameLayoutRec;
struct FrameMouseMsg;

namespace Ui {

class IBattleRootFrame {
protected:
    // Protected and not virtual, so a frame cannot be deleted through this interface from outside.
    // The other interfaces below do the same.
    ~IBattleRootFrame() = default;
};

namespace MiniBattle {

// Where the gameplay scene puts the root.
constexpr int32_t BATTLE_ROOT_CHILD_CODE = 17;
constexpr int32_t BATTLE_ROOT_ORDER = 300012;
// The camera mode of a running battle.
constexpr uint32_t BATTLE_CAMERA_MODE = 8;

enum : int32_t {
    CHILD_BATTLE = 0,
};
// Child codes within the battle frame. The two mini codes are occupied only while that side has a
// character; the other four are filled in Create.
enum : int32_t {
    BATTLE_CHILD_STATE = 0,
    CHILD_ACTIVE_MINI_ALLY = 1,
    CHILD_ACTIVE_MINI_ENEMY = 2,
    BATTLE_CHILD_FORFEIT = 3,
    BATTLE_CHILD_ORDERS = 4,
    BATTLE_CHILD_PETS = 5,
};

class CBattleRootFrame final : public TFrame<CBattleRootFrame, IBattleRootFrame>,
                               public MinipetBattleClient::IContextNotify {
public:
    CBattleRootFrame();
    ~CBattleRootFrame();
    // A copy would not be registered with the context, yet its destructor would unregister it.
    CBattleRootFrame(const CBattleRootFrame&) = delete;
    CBattleRootFrame& operator=(const CBattleRootFrame&) = delete;
    void Create(const FrameParam* createParam);

    void OnBattleDestroyed(MinipetBattleClient::IMinipetBattle* battle) override;
    void OnBattlePlayerAdded(MinipetBattleClient::IMinipetBattle* battle, uint32_t playerId) override;

private:
    void ShowBattle(MinipetBattleClient::IMinipetBattle* battle);
};

class IBattleFrame {
public:
    virtual void SetBattle(MinipetBattleClient::IMinipetBattle* battle) = 0;

protected:
    ~IBattleFrame() = default;
};

class CBattleFrame final : public TFrame<CBattleFrame, IBattleFrame>, public MinipetBattleClient::IContextNotify {
public:
    CBattleFrame() = default;
    ~CBattleFrame();
    CBattleFrame(const CBattleFrame&) = delete;
    CBattleFrame& operator=(const CBattleFrame&) = delete;

    void SetBattle(MinipetBattleClient::IMinipetBattle* battle) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    MinipetBattleClient::IMinipetBattle* GetBattle() const { return m_battle; }

    void OnBattleStateChanged(MinipetBattleClient::IMinipetBattle* battle, uint32_t newState,
                              uint32_t oldState) override;
    void OnBattlePlayerCharacterChanged(MinipetBattleClient::IMinipetBattle* battle, uint32_t playerId,
                                        CharClient::ICharacter* character) override;

private:
    // Gives 0 when no child has the code, which Layout and the character handler use to tell
    // whether a mini is shown.
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void ShowState(uint32_t state);
    void Layout(const FrameLayoutRec& rec);

    // Borrowed. Null until SetBattle, and the destructor takes non-null as the sign that this
    // frame registered for notifications.
    MinipetBattleClient::IMinipetBattle* m_battle = nullptr;
};

class IBattleOrdersFrame {
public:
    virtual void SetBattle(MinipetBattleClient::IMinipetBattle* battle) = 0;

protected:
    ~IBattleOrdersFrame() = default;
};
class IBattlePetsFrame {
public:
    virtual void SetBattle(MinipetBattleClient::IMinipetBattle* battle) = 0;

protected:
    ~IBattlePetsFrame() = default;
};

// A row of four hand slots of one slot type over a half-opaque green.
template <typename CX, typename ICX, uint32_t SLOT_TYPE>
class TBattleRowFrame : public TFrame<CX, ICX>, public MinipetBattleClient::IContextNotify {
public:
    TBattleRowFrame();
    ~TBattleRowFrame();
    TBattleRowFrame(const TBattleRowFrame&) = delete;
    TBattleRowFrame& operator=(const TBattleRowFrame&) = delete;

    // Meant to be called once: it creates the slots, giving each its index and SLOT_TYPE.
    void SetBattle(MinipetBattleClient::IMinipetBattle* battle) override;
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
};

// The last argument is the slot type, written as a number because the enumerators are declared
// only further down.
class CBattleOrdersFrame final : public TBattleRowFrame<CBattleOrdersFrame, IBattleOrdersFrame, 0> {};
class CBattlePetsFrame final : public TBattleRowFrame<CBattlePetsFrame, IBattlePetsFrame, 1> {};

class IBattleSlotFrame {
public:
    virtual void SetSlot(MinipetBattleClient::IMinipetBattle* battle, uint32_t handSlot, uint32_t slotType) = 0;

protected:
    ~IBattleSlotFrame() = default;
};

// Single bits, since states overlap: a slot pressed under the pointer holds 1 | 2 = 3.
enum : uint32_t {
    FLAG_INPUT_IS_HOVERING = 1,
    FLAG_INPUT_IS_PRESSED = 2,
    FLAG_RECHARGE_IS_ACTIVE = 4,
    FLAG_IS_ACTIVATING = 8,
};
enum : uint32_t {
    BATTLE_SLOT_TYPE_ORDER = 0,
    BATTLE_SLOT_TYPE_MINIPET = 1,
    // The number of types, which doubles as the mark of a slot that has not been given one.
    BATTLE_SLOT_TYPES = 2,
};
// File ids, turned into paths each time a slot is drawn.
enum : uint32_t {
    BATTLE_SLOT_ART_MASK = 111792,
    BATTLE_SLOT_ART_RECHARGE = 111794,
    BATTLE_SLOT_ART_RECHARGE_MASK = 111795,
    BATTLE_SLOT_ART_FRAME = 111788,
    BATTLE_SLOT_ART_HOVER = 111791,
    BATTLE_SLOT_ART_PRESSED = 111798,
    BATTLE_SLOT_ART_ACTIVATION = 111796,
};

// The activation atlas cell of an activation time: ten cells a second over
// eight cells.
uint32_t BattleSlotActivationCell(float activationTime);
// The atlas rectangle of a cell, in art units with y growing upwards.
RectF BattleSlotCellRect(uint32_t cell);

class CBattleSlotFrame final : public TFrame<CBattleSlotFrame, IBattleSlotFrame>,
                               public MinipetBattleClient::IContextNotify {
public:
    CBattleSlotFrame();
    ~CBattleSlotFrame();
    CBattleSlotFrame(const CBattleSlotFrame&) = delete;
    CBattleSlotFrame& operator=(const CBattleSlotFrame&) = delete;

    void SetSlot(MinipetBattleClient::IMinipetBattle* battle, uint32_t handSlot, uint32_t slotType) override;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // Depends on the battle's current state as well as the slot's own fields, so the result should
    // not be kept.
    bool CanPlay() const;
    uint32_t GetFlags() const { return m_flags; }
    float GetActivationTime() const { return m_activationTime; }
    // The share already recharged, 1 when full. It is updated on advance messages for order slots;
    // a minipet slot keeps the initial 0.
    float GetRechargeFraction() const { return m_rechargeFraction; }
    const Content::CMinipetDef* GetMinipet() const { return m_minipetDef; }
    const Content::CMinipetBattleOrderDef* GetOrder() const { return m_orderDef; }

    void OnBattleStateChanged(MinipetBattleClient::IMinipetBattle* battle, uint32_t newState,
                              uint32_t oldState) override;
    void OnBattleHandMinipetChanged(MinipetBattleClient::IMinipetBattle* battle, uint32_t slot,
                                    const Content::CMinipetDef* def) override;
    void OnBattleHandOrderChanged(MinipetBattleClient::IMinipetBattle* battle, uint32_t slot,
                                  const Content::CMinipetBattleOrderDef* def) override;

private:
    void SetFlag(uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    bool Has(uint32_t flag) const { return (m_flags & flag) != 0; }
    void HandChanged();
    void Tooltip();
    void Advance(float dt);
    void MouseUp(const FrameMouseMsg& msg);
    void BuildContent(const FrameBuildContentRec& content) const;
    const wchar* IconFile() const;

    uint32_t m_flags = 0;
    // At most one of the two definitions is set, as each hand handler stores its own and clears
    // the other.
    const Content::CMinipetDef* m_minipetDef = nullptr;
    const Content::CMinipetBattleOrderDef* m_orderDef = nullptr;
    MinipetBattleClient::IMinipetBattle* m_battle = nullptr;
    // Out of range for a hand, so an unset slot matches no hand slot number.
    uint32_t m_handSlot = 0xFFFFFFFFu;
    uint32_t m_slotType = BATTLE_SLOT_TYPES;
    // Grows only while FLAG_IS_ACTIVATING is set and selects the atlas cell to draw.
    float m_activationTime = 0.0f;
    float m_rechargeFraction = 0.0f;
    // Follows the pointer even over a slot that cannot be played, unlike FLAG_INPUT_IS_HOVERING,
    // and decides whether a hand change rebuilds the tooltip.
    bool m_mouseOver = false;
};

}  // namespace MiniBattle
}  // namespace Ui
