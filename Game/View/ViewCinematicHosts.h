#pragma once
// The view's answers to the game audio, the agent view's developer commands
// and the cinematic client: chat for their developer texts, the view's
// cinematic views and world rendering.

#include "Game/AgentView/AuContext.h"
#include "Game/AgentView/AvTestCmd.h"
#include "Game/AgentView/CinematicClientContext.h"

namespace View {

class CAuHost final : public Au::IAuHost {
public:
    void PrintText(const wchar* text) override;
};

class CAvTestHost final : public AgentView::IAvTestHost {
public:
    void PrintText(const wchar* text) override;
};

class CCinematicHost final : public CinematicClient::ICinematicHost {
public:
    bool IsGameLoadView() override;
    void EnterCinematicView() override;
    void ShowCinematicPlaying() override;
    void LeaveCinematicView() override;
    void DisableWorldRendering() override;
    void EnableWorldRendering() override;
    void PrintText(const wchar* text) override;
    const wchar* GetPlayerName(uint32_t agentId) override;
    bool GetPlayerRaceSex(uint32_t agentId, uint32_t* race, uint32_t* sex) override;
    bool GetPlayerProfession(uint32_t agentId, uint32_t* profession) override;
    const wchar* GetBiographyAnswerByName(uint32_t agentId, const wchar* question) override;
    uint32_t PickPlayer(uint32_t picker, uint32_t starAgentId) override;
    bool GetProgressComplete(uint32_t agentId, const wchar* progressName, uint32_t lifetime,
                             bool* complete) override;
    // The members of the local player's party in the portal; 0 without one.
    uint32_t GetPartySize() override;
    void PostChatLine(const wchar* codedName, const wchar* codedText) override;
};

}  // namespace View

View::CAuHost* ViewAuHost();
View::CAvTestHost* ViewAvTestHost();
View::CCinematicHost* ViewCinematicHost();
