/*
 * Keeps composites and models loaded while someone requests them and for a delay after the last
 * request ends. An add finds or creates a table entry and counts the request, loading on the
 * first; a remove counts down and at zero schedules the unload. An unloaded entry stays in its
 * table, so a later add uses it again and loads anew. PreloadClear unloads and deletes all the
 * entries, and has to run before a context is destroyed.
 */
#include "Game/Preload/PreloadContext.h"

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Pref/Pref.h"
#include "Services/FileUtil/FileTable.h"
#include "Services/Token/Token.h"

#include <new>

namespace Preload {

namespace {

constexpr uint32_t PRELOAD_MEM_CATEGORY = 1;
constexpr uint32_t PRELOAD_PATH_GROWTH = 128;
constexpr uint32_t PRELOAD_TOKEN_CHARS = 16;
// The composite's half-resolution flag.
constexpr uint32_t PRELOAD_COMPOSITE_HALF_RES = 0x08;

// Loads through the composite and model layers.
class CLoader final : public ILoader {
public:
    Composite::IComposite* CreateComposite(uint32_t flags, NModel::CModel** outModel, uint64_t raceToken,
                                           uint64_t variantToken, uint64_t modelToken) override {
        // Pushes and pops must balance, which is why the result is held until after the pop.
        ModelFileTracePush(__FILE__, __LINE__);
        Composite::IComposite* composite = CompositeCreate(flags, outModel, raceToken, variantToken, modelToken);
        ModelFileTracePop();
        return composite;
    }
    void ReleaseComposite(Composite::IComposite* composite, NModel::CModel* model) override {
        // Either pointer may be null, since a creation can fail, so each is checked on its own.
        if (composite)
            composite->Release();
        if (model)
            model->Release();
    }
    void PreloadModel(const wchar* path, uint32_t flags) override {
        ModelFileTracePush(__FILE__, __LINE__);
        ModelFilePreload(path, flags);
        ModelFileTracePop();
    }
    void ReleaseModel(const wchar* path) override { ModelFilePreloadRelease(path); }
};

CLoader s_loader;

}  // namespace

//----------------------------------------------------------------------------
// Entries
//----------------------------------------------------------------------------

CPreloadEntry::~CPreloadEntry() {
    // The destructor does not unload, because a virtual call from here would no longer reach the
    // derived class. ClearTable therefore unloads first. A pending timer is cancelled so that it
    // cannot fire on a deleted entry.
    ASSERTMSG(!m_preloadCount, "!m_preloadCount");
    if (IsLinked())
        Cancel();
}

void CPreloadEntry::OnTimer() {
    // Holds because AddRequest cancels the timer when a request comes back during the delay.
    ASSERTMSG(!m_preloadCount, "!m_preloadCount");
    Unload();
}

uint32_t PreloadCompositeHashKey::KeyHash(const PreloadCompositeKey& key) {
    // The sum ignores order: tokens 1, 2, 3 and 3, 2, 1 both give 6 and share a hash. KeyEquals
    // tells them apart by comparing each field.
    const uint64_t sum = key.modelToken + key.raceToken + key.variantToken;
    return HashU64(&sum);
}

bool PreloadCompositeHashKey::KeyEquals(const PreloadCompositeKey& key) const {
    return m_key.modelToken == key.modelToken && m_key.raceToken == key.raceToken &&
           m_key.variantToken == key.variantToken;
}

CPreloadComposite::CPreloadComposite(CContext* context, const PreloadCompositeKey& key) : CPreloadEntry(context) {
    m_key = key;
}

void CPreloadComposite::Load() {
    ASSERTMSG(!m_composite, "!m_composite");
    // Read on each load, so a changed preference reaches a composite only when it is next loaded.
    const uint32_t flags = PrefGetFlag(PREF_FLAG_COMPOSITE_HIGH_RES) ? 0 : PRELOAD_COMPOSITE_HALF_RES;
    m_composite = m_context->GetLoader()->CreateComposite(flags, &m_model, m_key.raceToken, m_key.variantToken,
                                                          m_key.modelToken);
}

// A composite that could not be made leaves nothing to release.
void CPreloadComposite::Unload() {
    m_context->GetLoader()->ReleaseComposite(m_composite, m_model);
    // Load asserts that this is null, so loading the entry again depends on the reset.
    m_composite = nullptr;
    m_model = nullptr;
}

CPreloadModel::CPreloadModel(CContext* context, const wchar* path, uint32_t flags)
    : CPreloadEntry(context), m_flags(flags) {
    m_path.SetGrowStep(PRELOAD_PATH_GROWTH);
    // The extra element copies the terminator, so Ptr() can be used as a string.
    m_path.AddArray(path, StrLen(path) + 1);
    // The key is taken from the entry's own copy, so it does not depend on the caller's buffer.
    SetString(m_path.Ptr());
}

void CPreloadModel::Load() {
    m_context->GetLoader()->PreloadModel(m_path.Ptr(), m_flags);
}

void CPreloadModel::Unload() {
    m_context->GetLoader()->ReleaseModel(m_path.Ptr());
}

//----------------------------------------------------------------------------
// The context
//----------------------------------------------------------------------------

CContext::CContext(ILoader* loader) : m_loader(loader ? loader : &s_loader) {
    // Entries are chained through their own m_hashNode member, so one must leave the table before
    // it is deleted.
    m_preloadCompositeTable.Init(ListLinkOffset(&CPreloadComposite::m_hashNode), nullptr, 64);
    m_preloadModelTable.Init(ListLinkOffset(&CPreloadModel::m_hashNode), nullptr, 64);
}

CContext::~CContext() {
    ASSERTMSG(!m_preloadCompositeTable.Head(), "!m_preloadCompositeTable.Head()");
    ASSERTMSG(!m_preloadModelTable.Head(), "!m_preloadModelTable.Head()");
}

void CContext::AddRequest(CPreloadEntry* entry) {
    // The old count is tested: only a step from 0 to 1 goes on to the timer or the load.
    if (entry->m_preloadCount++)
        return;
    // A pending removal is called off; the entry is still loaded.
    if (entry->IsLinked())
        entry->Cancel();
    else
        entry->Load();
}

bool CContext::RemoveRequest(CPreloadEntry* entry) {
    // An entry can exist with a count of 0, waiting for its timer or already unloaded. Removing it
    // again is refused and does not wrap the count.
    if (!entry || !entry->m_preloadCount)
        return false;
    if (!--entry->m_preloadCount) {
        // A requested entry has no timer running, because AddRequest cancelled it.
        ASSERTMSG(!entry->IsLinked(), "!TimerIsLinked()");
        entry->Schedule(PRELOAD_UNLOAD_DELAY_MS);
    }
    return true;
}

// Each pass removes the head, so the loop ends with an empty table.
template <typename T>
void CContext::ClearTable(THash<T>* table) {
    while (T* entry = table->Head()) {
        // An entry with no requests and no timer was already unloaded by OnTimer, and must not be
        // released twice. The test reads IsLinked, so Cancel has to come after it.
        if (entry->m_preloadCount || entry->IsLinked())
            entry->Unload();
        if (entry->IsLinked())
            entry->Cancel();
        // Outstanding requests are dropped here, as the destructor asserts a count of 0.
        entry->m_preloadCount = 0;
        table->Remove(entry);
        MemDelete(entry);
    }
}

void CContext::PreloadClear() {
    ClearTable(&m_preloadCompositeTable);
    ClearTable(&m_preloadModelTable);
}

void CContext::PreloadCompositeAdd(uint64_t modelToken, uint64_t raceToken, uint64_t variantToken) {
    const PreloadCompositeKey key = {modelToken, raceToken, variantToken};
    CPreloadComposite* entry = m_preloadCompositeTable.Find(key);
    if (!entry) {
        entry = MEM_NEW(MEM_ARENA_DEFAULT, PRELOAD_MEM_CATEGORY, CPreloadComposite)(this, key);
        m_preloadCompositeTable.Add(entry, PreloadCompositeHashKey::KeyHash(key));
    }
    AddRequest(entry);
}

void CContext::PreloadCompositeRemove(uint64_t modelToken, uint64_t raceToken, uint64_t variantToken) {
    const PreloadCompositeKey key = {modelToken, raceToken, variantToken};
    if (RemoveRequest(m_preloadCompositeTable.Find(key)))
        return;
    // Only the variant starts out as an empty string, because a variant token of 0 is not
    // converted below.
    char model[PRELOAD_TOKEN_CHARS], race[PRELOAD_TOKEN_CHARS], variant[PRELOAD_TOKEN_CHARS] = "";
    TokenToString(modelToken, model, PRELOAD_TOKEN_CHARS);
    TokenToString(raceToken, race, PRELOAD_TOKEN_CHARS);
    if (variantToken)
        TokenToString(variantToken, variant, PRELOAD_TOKEN_CHARS);
    LogPrintf(LOG_DEBUG, "PreloadCompositeRemove called for (%s, %s, %s), but the file is not preloaded", model, race,
              variant);
}

void CContext::PreloadModelAdd(const wchar* path, uint32_t flags) {
    // Add and remove resolve the path in the same way, so spellings that resolve alike share one
    // entry and one count.
    const wchar* resolved = FileTableResolvePath(path);
    CPreloadModel* entry = m_preloadModelTable.Find(resolved);
    if (!entry) {
        // The flags are fixed when the entry is made; a later add for the same path with other
        // flags keeps the first ones.
        entry = MEM_NEW(MEM_ARENA_DEFAULT, PRELOAD_MEM_CATEGORY, CPreloadModel)(this, resolved, flags);
        m_preloadModelTable.Add(entry, CPreloadModel::KeyHash(entry->m_path.Ptr()));
    }
    AddRequest(entry);
}

void CContext::PreloadModelRemove(const wchar* path) {
    const wchar* resolved = FileTableResolvePath(path);
    if (RemoveRequest(m_preloadModelTable.Find(resolved)))
        return;
    LogPrintf(LOG_DEBUG, u"PreloadModelRemove called for %s, but the file is not preloaded", resolved);
}

}  // namespace Preload

namespace {

IPreloadContext* s_installed = nullptr;

// The global context, made before the client starts and kept for the
// process's life.
Preload::CContext& Global() {
    // Built in raw storage on the first call, so no destructor runs at exit and its checks for
    // empty tables cannot fire there.
    alignas(Preload::CContext) static unsigned char storage[sizeof(Preload::CContext)];
    static Preload::CContext* context = ::new (storage) Preload::CContext();
    return *context;
}

}  // namespace

IPreloadContext* PreloadContext() {
    return s_installed ? s_installed : &Global();
}

// Only the pointer is stored, so the caller must keep the context alive while it is installed.
// Null brings back the global one.
void PreloadContextSet(IPreloadContext* context) {
    s_installed = context;
}
