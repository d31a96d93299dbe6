/*
 * Splits what the UI asks from what it is told: recorded calls go into vectors and counters, while
 * the answers come from plain public fields that no method here changes. A scene can therefore ask
 * to log out or to change the view and still read the same state until the test itself sets new
 * values. The methods with empty bodies or zero and null results only make the class concrete, so
 * a call to them leaves no trace.
 */
#pragma once
// For tests of the UI: a view context that records what it is asked
// ("play <name>", "delete <name>", "create", "accept", "log out"), counts
// and keeps the calls the scenes check, and answers the view, whether it
// may be left and whether the agreement is accepted as the test sets them.

#include "Game/View/View.h"

#include <string>
#include <utility>
#include <vector>

namespace ViewTest {

class CFakeContext : public View::IContext {
public:
    int StartRenderer(uint32_t) override { return 0; }
    int Initialize(const MainLogRecord*, const MainLoginData*) override { return 0; }
    void Shutdown() override {}
    // Null means no error to show. eulaAccepted stays as it was, so a test that follows the scene
    // past the agreement sets that field itself.
    const NetErrInfo* RequestAccountCommand() override {
        calls.push_back(u"accept");
        return nullptr;
    }
    void ShowFrontEnd() override {}
    void ShowCharacterSelect() override { ++characterSelects; }
    // Both texts are copied into strings, so neither pointer may be null and the caller may wipe
    // its buffers afterwards.
    void ChangePassword(const wchar* oldPassword, const wchar* newPassword) override {
        passwordChanges.emplace_back(oldPassword, newPassword);
    }
    void Login(const wchar*, const wchar*, uint32_t) override {}
    void PortalLogin(const wchar*, const wchar*, const wchar*, uint32_t) override {}
    void CancelPortalTransactions() override { ++loginCancels; }
    void LoginDemo() override { ++demoLogins; }
    void Unused12() override {}
    void SelectCreatedCharacter() override {}
    void RedirectGame() override { calls.push_back(u"create"); }
    void LeaveMission() override { ++leaveMissions; }
    // The name becomes a string first because two raw character pointers cannot be added; it must
    // not be null.
    void DeleteCharacter(const wchar* name) override { calls.push_back(u"delete " + std::u16string(name)); }
    void SelectCharacter(const wchar* name) override { calls.push_back(u"play " + std::u16string(name)); }
    void DisableWorldRender() override {}
    void EnableWorldRender() override {}
    void AddNotify(View::IViewContextNotify*) override {}
    void RemoveNotify(View::IViewContextNotify*) override {}
    void SetRenderCallback(ViewRenderCallback, uint32_t) override {}
    void TravelToMap(uint32_t) override {}
    void StartIdle() override {}
    void SetIdleTimeLeft(uint32_t) override {}
    // Only the request is kept: GetView goes on returning the view field.
    void SetView(uint32_t id) override { views.push_back(id); }
    // Recorded twice, so a test can check either the place among the other calls or just the
    // number.
    void LeaveGame() override {
        calls.push_back(u"log out");
        ++leaves;
    }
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
    int IsEulaAccepted() override { return eulaAccepted; }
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
    void OnGameLeave(const ClientErrInfo&, uint32_t, const wchar*) override {}
    void EnterMap(uint32_t) override {}
    void LoadMap(const wchar*, uint32_t, const float*, float, ViewMapLoadCallback) override {}
    void ArmConnectDeadline() override {}
    void EnterLoadingVariant(const float*, float) override {}
    void ReturnToGameplay() override {}
    void SetTimeScale(float) override {}
    uint32_t view = VIEW_LOGIN;
    int canLeave = 1;
    int eulaAccepted = 1;
    // One list for several methods, so their order can be checked: DeleteCharacter with "Ann" and
    // then LeaveGame leave "delete Ann", "log out". Calls that only raise a counter do not appear
    // here.
    std::vector<std::u16string> calls;
    int leaves = 0;
    int characterSelects = 0;
    int leaveMissions = 0;
    int loginCancels = 0;
    int demoLogins = 0;
    std::vector<uint32_t> views;
    // The old password is first, the new one second.
    std::vector<std::pair<std::u16string, std::u16string>> passwordChanges;
};

}  // namespace ViewTest
