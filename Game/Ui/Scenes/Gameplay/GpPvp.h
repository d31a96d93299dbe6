#pragma once
// The PvP overlay: while a PvP match runs, the match's widgets (status bar,
// kill feed, respawn timer, banners, info screen, game browser) and dialogs,
// as the PvP module reports changes; key 161 toggles the info screen and
// key 162 shows the scoreboard while held.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Scenes/Gameplay/GpTvt.h"

namespace Ui::Gameplay {

class CPvp final : public PvpClient::IPvpContextNotify, private CPartRanges {
public:
    enum EChild : uint32_t {
        ANNOUNCEMENT = 0,
        KILL_FEED = 1,
        AUTOBALANCE = 2,
        DEMO_BLACK_SCREEN = 4,
        GAME_STATUS = 7,
        GAME_STATE = 9,
        INFO_SCREEN = 10,
        RESPAWN_TIMER = 12,
        GAME_BROWSER = 14,
    };

    CPvp();
    ~CPvp();
    CPvp(const CPvp&) = delete;
    CPvp& operator=(const CPvp&) = delete;

    void Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst, uint32_t layerTerm);
    void RegisterKeys();
    int32_t OnKeyDown(uint32_t key);
    int32_t OnKeyUp(uint32_t key);
    void Layout(Vec2 size);
    void Refresh();
    FrameId Child(EChild child) const;

    // PvpClient::IPvpContextNotify
    void OnAnnouncementStarted() override;
    void OnAnnouncementEnded() override;
    void OnEvent3() override;
    void OnEvent4() override;
    void OnEvent5() override;
    void OnGamesCleared() override;
    void OnMatchPhaseStarted() override;
    void OnMatchPhaseEnded() override;
    void OnGameStarted() override;
    void OnFlag2Set() override;
    void OnGameTypeChanged() override;
    void OnTeamChanged(uint32_t teamId) override;
    void OnLeaveOffered() override;

private:
    bool InMatch() const;
    // In the lobby of the PvP demo a black screen stands in place of every
    // other PvP widget.
    bool DemoBlackout() const;
    void Show(EChild child);
    void Destroy(EChild child);
    void DestroyBanner(EChild child);
    void ShowGameStateBanner();
    void ShowRunningWidgets(bool running);

    PvpClient::IContext* m_context = nullptr;
};

}  // namespace Ui::Gameplay
