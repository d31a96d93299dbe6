#include "Game/View/ViewCinematicHosts.h"

#include "Game/Chat/ChatClientContext.h"
#include "Game/Chat/ChatConst.h"
#include "Game/View/View.h"
#include "Game/WorldView/WorldViewContext.h"

namespace View {

namespace {

constexpr uint32_t DEVELOPER_CHANNEL = 2;

void PrintToChat(const wchar* text) {
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelText(DEVELOPER_CHANNEL, ConstChatLiteral(text));
}

uint32_t CurrentView() {
    IContext* view = ViewGetContext();
    return view ? view->GetView() : VIEW_NONE;
}

}  // namespace

void CAuHost::PrintText(const wchar* text) {
    PrintToChat(text);
}

void CAvTestHost::PrintText(const wchar* text) {
    PrintToChat(text);
}

bool CCinematicHost::IsGameLoadView() {
    return CurrentView() == VIEW_GAME_LOAD;
}

void CCinematicHost::EnterCinematicView() {
    if (IContext* view = ViewGetContext())
        view->BeginCinematic();
}

void CCinematicHost::ShowCinematicPlaying() {
    if (IContext* view = ViewGetContext())
        view->BeginCinematic();
}

void CCinematicHost::LeaveCinematicView() {
    // The load view is left by the load itself.
    IContext* view = ViewGetContext();
    if (view && view->GetView() != VIEW_GAME_LOAD)
        view->EndCinematic();
}

void CCinematicHost::DisableWorldRendering() {
    WorldViewContext()->DisableWorldRender();
}

void CCinematicHost::EnableWorldRendering() {
    WorldViewContext()->EnableWorldRender();
}

void CCinematicHost::PrintText(const wchar* text) {
    PrintToChat(text);
}

}  // namespace View

View::CAuHost* ViewAuHost() {
    static View::CAuHost s_host;
    return &s_host;
}

View::CAvTestHost* ViewAvTestHost() {
    static View::CAvTestHost s_host;
    return &s_host;
}

View::CCinematicHost* ViewCinematicHost() {
    static View::CCinematicHost s_host;
    return &s_host;
}
