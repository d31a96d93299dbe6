/*
 * Gives tests a complete set of inert overrides of the view context interface, so a test class can
 * derive from it and replace just the calls it cares about. No method reads its arguments, keeps
 * state or calls another, so calls can come in any order and setters have no effect on what
 * getters answer. Code under test that waits for a state change or a callback gets neither from
 * here unless the test overrides the method concerned.
 */
#pragma once
// Test support: a view context that does nothing and answers 0 or null,
// for tests that override the operations they look at and install it with
// ViewSetContextForTest.

#include "Game/View/View.h"

namespace View {

class CContextStub : public IContext {
public:
    int StartRenderer(uint32_t) override { return 0; }
    // The result is 0 whatever is passed, and neither pointer is read, so a test may hand in null
    // for both.
    int Initialize(const MainLogRecord*, const MainLoginData*) override { return 0; }
    void Shutdown() override {}
    const NetErrInfo* RequestAccountCommand() override { return nullptr; }
    void ShowFrontEnd() override {}
    void ShowCharacterSelect() override {}
    void ChangePassword(const wchar*, const wchar*) override {}
    void Login(const wchar*, const wchar*, uint32_t) override {}
    void PortalLogin(const wchar*, const wchar*, const wchar*, uint32_t) override {}
    void CancelPortalTransactions() override {}
    void LoginDemo() override {}
    void Unused12() override {}
    void SelectCreatedCharacter() override {}
    void RedirectGame() override {}
    void LeaveMission() override {}
    void DeleteCharacter(const wchar*) override {}
    void SelectCharacter(const wchar*) override {}
    void DisableWorldRender() override {}
    void EnableWorldRender() override {}
    // The pointer is not stored, so a registered listener is never called from here and its
    // lifetime does not matter to the stub.
    void AddNotify(IViewContextNotify*) override {}
    void RemoveNotify(IViewContextNotify*) override {}
    void SetRenderCallback(ViewRenderCallback, uint32_t) override {}
    void TravelToMap(uint32_t) override {}
    void StartIdle() override {}
    void SetIdleTimeLeft(uint32_t) override {}
    void SetView(uint32_t) override {}
    void LeaveGame() override {}
    void OnAgentCommand(const ViewAgentCommand*) override {}
    void ReplayWorldStateCommand() override {}
    int CanLeave() override { return 0; }
    const MainLoginData* GetLoginData() override { return nullptr; }
    float GetStillSeconds() override { return 0.0f; }
    uint32_t GetIdleTimeLeft() override { return 0; }
    const void* GetLoginSettings() override { return nullptr; }
    const MainLogRecord* GetLogRecord() override { return nullptr; }
    uint32_t GetFrameCount() override { return 0; }
    // Stays 0 even after SetView: SetView(3) followed by GetView() still gives 0. A test that
    // needs the value back must override both.
    uint32_t GetView() override { return 0; }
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
    // The callback is dropped without being called, so a test whose code continues on map load
    // must override this and invoke it itself.
    void LoadMap(const wchar*, uint32_t, const float*, float, ViewMapLoadCallback) override {}
    void ArmConnectDeadline() override {}
    void EnterLoadingVariant(const float*, float) override {}
    void ReturnToGameplay() override {}
    void SetTimeScale(float) override {}
};

}  // namespace View
