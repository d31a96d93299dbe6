#pragma once
// Preloading: the composites and model files the server says will soon be
// shown are kept loaded while it asks for them. Each item counts its
// requests; after the last one is withdrawn it stays loaded 2000 ms longer.
// Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Engine/Agent/AgentTimer.h"

namespace Composite {
class IComposite;
}
namespace NModel {
class CModel;
}

constexpr uint32_t PRELOAD_UNLOAD_DELAY_MS = 2000;
// The load flags of species models.
constexpr uint32_t PRELOAD_SPECIES_MODEL_FLAGS = 0x8D;

class IPreloadContext {
public:
    virtual ~IPreloadContext() = default;
    virtual void PreloadClear() = 0;
    virtual void PreloadCompositeAdd(uint64_t modelToken, uint64_t raceToken, uint64_t variantToken) = 0;
    virtual void PreloadCompositeRemove(uint64_t modelToken, uint64_t raceToken, uint64_t variantToken) = 0;
    virtual void PreloadModelAdd(const wchar* path, uint32_t flags) = 0;
    virtual void PreloadModelRemove(const wchar* path) = 0;
};

namespace Preload {

// What loading an entry does; tests count it.
class ILoader {
public:
    virtual ~ILoader() = default;
    virtual Composite::IComposite* CreateComposite(uint32_t flags, NModel::CModel** outModel, uint64_t raceToken,
                                                   uint64_t variantToken, uint64_t modelToken) = 0;
    virtual void ReleaseComposite(Composite::IComposite* composite, NModel::CModel* model) = 0;
    virtual void PreloadModel(const wchar* path, uint32_t flags) = 0;
    virtual void ReleaseModel(const wchar* path) = 0;
};

class CContext;

class CPreloadEntry : public Agent::CAgentTimer {
public:
    explicit CPreloadEntry(CContext* context) : m_context(context) {}
    ~CPreloadEntry() override;
    void OnTimer() override;
    virtual void Load() = 0;
    virtual void Unload() = 0;

    uint32_t m_preloadCount = 0;

protected:
    CContext* m_context;
};

struct PreloadCompositeKey {
    uint64_t modelToken;
    uint64_t raceToken;
    uint64_t variantToken;
};

class PreloadCompositeHashKey {
public:
    using KeyArg = const PreloadCompositeKey&;
    static uint32_t KeyHash(const PreloadCompositeKey& key);
    bool KeyEquals(const PreloadCompositeKey& key) const;
    PreloadCompositeKey m_key = {};
};

class CPreloadComposite final : public CPreloadEntry, public PreloadCompositeHashKey {
public:
    CPreloadComposite(CContext* context, const PreloadCompositeKey& key);
    void Load() override;
    void Unload() override;

    Composite::IComposite* m_composite = nullptr;
    NModel::CModel* m_model = nullptr;
    THashNode<CPreloadComposite> m_hashNode;
};

class CPreloadModel final : public CPreloadEntry, public THashKeyStrPtr<wchar, THashKeyStrCmpI> {
public:
    CPreloadModel(CContext* context, const wchar* path, uint32_t flags);
    void Load() override;
    void Unload() override;

    TFArray<wchar> m_path;
    uint32_t m_flags;
    THashNode<CPreloadModel> m_hashNode;
};

class CContext final : public IPreloadContext {
public:
    // Without a loader, entries load through the composite and model layers.
    explicit CContext(ILoader* loader = nullptr);
    ~CContext() override;
    void PreloadClear() override;
    void PreloadCompositeAdd(uint64_t modelToken, uint64_t raceToken, uint64_t variantToken) override;
    void PreloadCompositeRemove(uint64_t modelToken, uint64_t raceToken, uint64_t variantToken) override;
    void PreloadModelAdd(const wchar* path, uint32_t flags) override;
    void PreloadModelRemove(const wchar* path) override;

    ILoader* GetLoader() const { return m_loader; }

private:
    static void AddRequest(CPreloadEntry* entry);
    static bool RemoveRequest(CPreloadEntry* entry);
    template <typename T>
    static void ClearTable(THash<T>* table);

    ILoader* m_loader;
    THash<CPreloadComposite> m_preloadCompositeTable;
    THash<CPreloadModel> m_preloadModelTable;
};

}  // namespace Preload

IPreloadContext* PreloadContext();
// Installs a context in place of the global one (null: the global one again).
void PreloadContextSet(IPreloadContext* context);
