/*
 * Supplies a reference-counted view script whose event hooks do nothing, and a headless context
 * creator that ends in a fatal error.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/View/ViewInternal.h"

namespace View {
namespace {

class CViewScript final : public IViewScript {
public:
    void Release() override {
        // The count is checked again after the assertion, so a zero count cannot wrap round if
        // execution continues.
        ASSERTMSG(m_refCount, "m_refCount.count");
        if (m_refCount && --m_refCount == 0)
            MemDelete(this);
    }
    void AddRef() override { ++m_refCount; }
    uint32_t GetRefCount() override { return m_refCount; }
    void OnConnect() override {}
    void OnDisconnect() override {}
    void Notify6() override {}
    void OnFrontEndReady() override {}
    void OnMapTravelled(const wchar* mapName) override { (void)mapName; }
    void OnAdvance(uint32_t elapsedMs) override { (void)elapsedMs; }

private:
    uint32_t m_refCount = 0;
};

}  // namespace

IViewScript* ViewScriptCreate() {
    CViewScript* script = MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, CViewScript)();
    // The count starts at 0, so this reference belongs to the caller, whose Release frees the
    // object.
    script->AddRef();
    return script;
}

IContext* ViewHeadlessCreate() {
    FATAL("Not supported in this configuration!");
    return nullptr;
}

}  // namespace View
