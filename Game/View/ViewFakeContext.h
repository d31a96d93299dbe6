#pragma once
// Test support: a view context that does nothing but answer its view and
// record the calls the UI makes of it.

#include "Game/View/View.h"

#include <string>
#include <utility>
#include <vector>

namespace ViewTest {

class CFakeView : public View::IContext {
public:
    int StartRenderer(uint32_t) override { return 0; }
    int Initialize(const MainLogRecord*, const MainLoginData*) override { return 0; }
    void Shutdown() override {}
    const NetErrInfo* RequestAccountCommand() override { return nullptr; }
    void ShowFrontEnd() override {}
    void ShowCharacterSelect() override { ++characterSelects; }
    void ChangePassword(const wchar* oldPassword, const wchar* newPassword) override {
        passwordChanges.emplace_back(oldPassword, newPassword);
    }
    void Login(const wchar*, const wchar*, uint32_t) override {}
    void PortalLogin(const wchar*, const wchar*, const wchar*, uint32_t) override {}
    void CancelPortalTransactions() override {}
    void LoginDemo() override {}
    void Unused12() override {}
    void SelectCreatedCharacter() override {}
    void RedirectGame() override {}
    void LeaveMission() override { ++leaveMissions; }
    void DeleteCharacter(const wchar*) override {}
    void SelectCharacter(const wchar*) override {}
    void DisableWorldRender() override {}
    void EnableWorldRender() override {}
    void AddNotify(View::IViewContextNotify*) override {}
    void RemoveNotify(View::IViewContextNotify*) override {}
    void SetRenderCallback(ViewRenderCallback, uint32_t) override {}
    void TravelToMap(uint32_t) override {}
    void StartIdle() override {}
    void SetIdleTimeLeft(uint32_t) override {}
    void SetView(uint32_t id) override { views.push_back(id); }
    void LeaveGame() override { ++leaves; }
    void OnAgentCommand(const ViewAgentCommand*) override {}
    void ReplayWorldStateCommand() override {}
    int CanLeave() override { return canLeave; }
    const MainLoginData* GetLoginData() override { return nullptr; }
    float GetStillSeconds() override { return 0; }
    uint32_t GetIdleTimeLeft() override { return 0; }
    const void* GetLoginSettings() override { return nullptr; }
    const MainLogRecord* GetLogRecord() override { return nullptr; }
    uint32_t GetFrameCount() override { return 0; }
    uint32_t GetView() override { return view; }
    int IsEulaAccepted() override { return 0; }
    uint32_t Unused39() override { return 0; }
    uint32_t GetType() override { return 0; }
    void SetReadyFirstHalf() override {}
    void ShowLoading() override {}
    void SetReadySecondHalf() override {}
    void BeginCinematic() override {}
    void EndCinematic() override {}
    void AfterCinematic() override {}
    void EnterWorld() override {}
    void OnGameJoin(uint32_t, const uint32_t*) override {}
    void OnGameLeave(uint32_t, uint32_t, const wchar*) override {}
    void EnterMap(uint32_t) override {}
    void LoadMap(const wchar*, uint32_t, const float*, float, ViewMapLoadCallback) override {}
    void ArmConnectDeadline() override {}
    void EnterLoadingVariant(const float*, float) override {}
    void ReturnToGameplay() override {}
    void SetTimeScale(float) override {}
    uint32_t view = VIEW_LOGIN;
    int canLeave = 1;
    int leaves = 0;
    int characterSelects = 0;
    int leaveMissions = 0;
    std::vector<uint32_t> views;
    std::vector<std::pair<std::u16string, std::u16string>> passwordChanges;
};

}  // namespace ViewTest
