#pragma once
// The HUD remote: the small panel that hosts the quick-launch tray. It keeps
// the tray dimmed while nothing calls for it and brings it up while the
// mouse is over it, the game menu, hero or inventory window is open or a
// quick-launch widget raises a flag; while the controlled character is
// downed it stays dimmed. A label shows under the tray while the player's
// first server flag is set.

#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"

namespace Ui::Hud {

constexpr int32_t HUD_REMOTE_CHILD_TRAY = 0;
constexpr int32_t HUD_REMOTE_CHILD_LABEL = 1;
constexpr uint32_t HUD_REMOTE_DIALOGS = 0x04040001;
constexpr float HUD_REMOTE_DIM = 0.3f;

class IHudRemote {
protected:
    ~IHudRemote() = default;
};

class CHudRemote final : public TFrame<CHudRemote, IHudRemote>,
                         public Ui::IDialogMgrNotify,
                         public Ui::IAnimControllerNotify,
                         public CharClient::IPlayerNotify {
public:
    CHudRemote();
    ~CHudRemote();
    CHudRemote(const CHudRemote&) = delete;
    CHudRemote& operator=(const CHudRemote&) = delete;

    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    bool IsActive() const;

    // Ui::IDialogMgrNotify
    void OnDialogOpened(uint32_t dialog) override;
    void OnDialogClosed(uint32_t dialog) override;
    // Ui::IAnimControllerNotify
    void OnMiscFlagChanged(bool on) override;
    void OnAnnouncementChanged(bool on) override;
    void OnLaunchButtonChanged(bool on) override;
    void OnAlertChanged(bool on) override;
    // CharClient::IPlayerNotify
    void OnServerFlag0Changed(CharClient::CPlayer* player, bool value) override;
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;

private:
    void Recompute(bool instantly);
    void UpdateLabel();
    void DialogChanged(uint32_t dialog);

    uint32_t m_flags = 0;
    CharClient::CPlayer* m_player = nullptr;
};

}  // namespace Ui::Hud

// The HUD remote's procedure (the gameplay scene's child 16).
int32_t UiHudRemoteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
