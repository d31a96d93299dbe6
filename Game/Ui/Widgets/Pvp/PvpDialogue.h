/*
 * Declares a dialog frame that also listens to a player object, and a small frame that pairs a
 * label with a 64-bit value. The dialog's constructor passes its id to CDialogBase and leaves the
 * player pointer null. Callers reach the value frame through its own interface, so they can set
 * both parts without knowing the concrete class.
 */
#pragma once
// The PvP dialogue (dialog 40): the player's two glory counters and two
// actions, the tournament request and the lobby request.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

struct FrameLayoutRec;

namespace Ui {

class IPvpDialogue {
protected:
    // Protected and non-virtual, so nothing can delete the dialogue through this interface.
    ~IPvpDialogue() = default;
};

class IPvpDialogueGloryDisplay {
public:
    virtual void SetLabel(const wchar* codedText) = 0;
    virtual void SetValue(uint64_t value) = 0;

protected:
    ~IPvpDialogueGloryDisplay() = default;
};

namespace PvpDialogue {

constexpr uint32_t PVP_DIALOGUE_DIALOG = 40;

enum EPvpDialogueChild : int32_t {
    PVP_DIALOGUE_CHILD_TEXT = 0,
    PVP_DIALOGUE_CHILD_GLORY_FIRST = 1,
    PVP_DIALOGUE_CHILD_GLORY_SECOND = 2,
    PVP_DIALOGUE_CHILD_TOURNAMENT = 3,
    PVP_DIALOGUE_CHILD_LOBBY = 4,
};
// Numbered separately from the dialog's own children: code 1 is the value here but the first glory
// display there.
enum EPvpGloryChild : int32_t {
    PVP_GLORY_CHILD_LABEL = 0,
    PVP_GLORY_CHILD_VALUE = 1,
};
constexpr uint32_t PVP_DIALOGUE_TEXT = 123526;
constexpr uint32_t PVP_DIALOGUE_TEXT_GLORY_FIRST = 177637;
constexpr uint32_t PVP_DIALOGUE_TEXT_GLORY_SECOND = 177638;
constexpr uint32_t PVP_DIALOGUE_TEXT_TOURNAMENT = 177634;
constexpr uint32_t PVP_DIALOGUE_HINT_TOURNAMENT = 123529;
// The lobby button's texts; in the lobby map the next id of each.
constexpr uint32_t PVP_DIALOGUE_TEXT_LOBBY = 177635;
// The lobby map's variants follow by adding 1: text 177635 becomes 177636 and hint 123527 becomes
// 123528.
constexpr uint32_t PVP_DIALOGUE_HINT_LOBBY = 123527;

// A label with a number beside it.
class CPvpDialogueGloryDisplay final : public TFrame<CPvpDialogueGloryDisplay, IPvpDialogueGloryDisplay> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // IPvpDialogueGloryDisplay
    void SetLabel(const wchar* codedText) override;
    void SetValue(uint64_t value) override;

private:
    void Layout(const FrameLayoutRec& rec);
};

class CPvpDialogue final : public TFrame<CPvpDialogue, IPvpDialogue>,
                           public CDialogBase,
                           public CharClient::IPlayerNotify {
public:
    CPvpDialogue() : CDialogBase(PVP_DIALOGUE_DIALOG) {}

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    // CharClient::IPlayerNotify
    void OnAccountCountersChanged(CharClient::CPlayer* player) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;

private:
    void ShowCounters(const CharClient::CPlayer* player);
    void Layout(const FrameLayoutRec& rec);
    void OnClicked(int32_t childCode);

    // Carries no ownership in its type. It starts null, so code that reads it must allow for
    // having no player.
    CharClient::CPlayer* m_player = nullptr;
};

}  // namespace PvpDialogue
}  // namespace Ui
