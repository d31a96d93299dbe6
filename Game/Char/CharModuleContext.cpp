#include "Game/Char/CharModuleContext.h"

#include "Core/Common/ContextSlot.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharItemRequests.h"
#include "Game/Item/ItemCharRequests.h"

namespace {

// The view's calls, carried to the calling thread's character context:
// starting registers its character factory with the agent world and gives
// the item module the controlled character's answers, which stopping takes
// back; entering the world tells the server the client is ready, and every
// character and player goes with the connection or the module.
class CBridge final : public CharModule::IContext {
public:
    void Start() override {
        CharClientContext()->AttachAgentWorld();
        ItemClient::ItemSetCharRequests(CharClient::CharItemRequests());
    }
    void Stop() override {
        if (ItemClient::ItemCharRequests() == CharClient::CharItemRequests())
            ItemClient::ItemSetCharRequests(nullptr);
        CharClientContext()->DestroyAll();
    }
    void OnDisconnect() override { CharClientContext()->DestroyAll(); }
    void OnEnterWorld() override { CharClientContext()->SendClientReady(); }
    void SendClientReady() override { CharClientContext()->SendClientReady(); }
    bool HasControlledCharacter() override { return CharClientContext()->GetControlledCharacter() != nullptr; }
};

TContextSlot<CharModule::IContext, CBridge> s_slot;

}  // namespace

CharModule::IContext* CharModuleContext() {
    return s_slot.Get();
}

void CharModuleContextSet(CharModule::IContext* context) {
    s_slot.Set(context);
}
