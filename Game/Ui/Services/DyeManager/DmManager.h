/*
 * Declares the interfaces through which screens work with dyes, and the two classes behind them. A
 * caller gets the manager from UiGetDyeManager and reaches the favourites and the layout through
 * it; both are members of the manager and live as long as it does. They hold a pointer back to it
 * for the shared state: ownership of dyes for the favourites, and the brush, eraser, character and
 * composite for the layout. Init comes before Shutdown, and listeners must be gone from the three
 * lists once Shutdown has told them.
 */
#pragma once
// The dye manager: the brush (the selected dye) and its eraser mode, the
// sort of the dye list, the favourite dyes (kept in preference values 10,
// newest, to 13, oldest) and the preview during which a character model
// shows dyes before they are applied. It owns the dye layout.

#include "Game/Char/CharInventory.h"
#include "Game/Ui/Services/DyeManager/DmLayout.h"
#include "Game/Ui/Services/DyeManager/DyeManager.h"
#include "Services/TagList/TagList.h"

namespace Composite {
class IComposite;
}

namespace Ui {

constexpr uint32_t DYE_FAVORITES_MAX = 4;
// The favourites take the DYE_FAVORITES_MAX values starting here, so raising that count would run
// into value 14 and beyond.
constexpr uint32_t DYE_PREF_FAVORITE_FIRST = 10;
constexpr uint32_t DYE_SORT_BY_HUE = 0;
constexpr uint32_t DYE_SORT_BY_MATERIAL = 1;
constexpr uint32_t DYE_SORT_BY_SET = 2;

// The handlers have empty bodies, so a listener overrides just those it needs. The protected
// destructor keeps a listener from being deleted through this interface.
class IDyeFavoritesNotify {
public:
    virtual void OnFavoriteAdded(Dye dye) { (void)dye; }
    // Also sent when a new favourite pushes out the oldest one; at that moment the preference
    // values still hold the old list.
    virtual void OnFavoriteRemoved(Dye dye) { (void)dye; }
    virtual void OnFavoritesShutdown() {}

protected:
    ~IDyeFavoritesNotify() = default;
};

class IDyeFavorites {
public:
    // Ignores null and dyes that are not unlocked. Since ownership is asked of the preview's
    // character, nothing can be added outside a preview.
    virtual void Add(Dye dye) = 0;
    // Needs no preview and no ownership. With several copies stored, the newest goes.
    virtual void Remove(Dye dye) = 0;
    // True when the dye became a favourite.
    virtual bool Toggle(Dye dye) = 0;
    // Most recent first; the count written.
    virtual uint32_t GetDyes(Dye* out, uint32_t maxCount) const = 0;
    virtual bool IsFavorite(Dye dye) const = 0;
    virtual bool IsEmpty() const = 0;
    virtual void AddNotify(IDyeFavoritesNotify* notify) = 0;
    virtual void RemoveNotify(IDyeFavoritesNotify* notify) = 0;

protected:
    ~IDyeFavorites() = default;
};

class IDyeManagerNotify {
public:
    virtual void OnPreviewStarted() {}
    // By now GetCharacter and GetComposite return null, and any remaining edits have been applied.
    virtual void OnPreviewStopped() {}
    virtual void OnEraserActivated() {}
    virtual void OnEraserDeactivated() {}
    virtual void OnDyeSelected(Dye dye) { (void)dye; }
    // Sent on a real change of type, whereas OnDyeSelected also repeats for the same dye.
    virtual void OnSortTypeChanged(uint32_t type) { (void)type; }
    virtual void OnDyeManagerShutdown() {}

protected:
    ~IDyeManagerNotify() = default;
};

class IDyeManager {
public:
    virtual ~IDyeManager() = default;
    virtual const IDyeFavorites* GetFavorites() const = 0;
    virtual IDyeFavorites* GetFavorites() = 0;
    virtual const IDyeLayout* GetLayout() const = 0;
    virtual IDyeLayout* GetLayout() = 0;
    // Writes at most maxCount dyes and returns how many; the default dye is left out.
    virtual uint32_t GetUnlockedDyes(Dye* out, uint32_t maxCount) const = 0;
    virtual Dye GetSelectedDye() const = 0;
    // Null outside a preview, as is the composite, so callers have to check.
    virtual CharClient::ICharacter* GetCharacter() const = 0;
    virtual Composite::IComposite* GetComposite() const = 0;
    virtual uint32_t GetSortType() const = 0;
    virtual bool IsEraserActive() const = 0;
    virtual bool IsPreviewing() const = 0;
    virtual bool IsDyeUnlocked(Dye dye) const = 0;
    virtual void StartPreview(CharClient::ICharacter* character, Composite::IComposite* composite) = 0;
    virtual void StopPreview() = 0;
    virtual void ActivateEraser() = 0;
    virtual void DeactivateEraser() = 0;
    virtual void SelectDye(Dye dye) = 0;
    virtual void SetSortType(uint32_t type) = 0;
    virtual void Init() = 0;
    virtual void Shutdown() = 0;
    virtual void AddNotify(IDyeManagerNotify* notify) = 0;
    virtual void RemoveNotify(IDyeManagerNotify* notify) = 0;
};

// Holds no dyes of its own: each query reads the preferences again. The manager is used for the
// ownership check alone, which is why a const pointer is enough.
class CFavorites final : public IDyeFavorites {
public:
    explicit CFavorites(const IDyeManager* manager) : m_manager(manager) {}
    CFavorites(const CFavorites&) = delete;
    CFavorites& operator=(const CFavorites&) = delete;

    void Add(Dye dye) override;
    void Remove(Dye dye) override;
    bool Toggle(Dye dye) override;
    uint32_t GetDyes(Dye* out, uint32_t maxCount) const override;
    bool IsFavorite(Dye dye) const override;
    bool IsEmpty() const override;
    void AddNotify(IDyeFavoritesNotify* notify) override;
    void RemoveNotify(IDyeFavoritesNotify* notify) override;

    // Tells the listeners of the shutdown; they must all be gone after it.
    void Shutdown();

private:
    const IDyeManager* m_manager;
    TTagList<IDyeFavoritesNotify> m_notifyList;
};

// Listens to the previewed character's inventory as well, so that the preview ends when that
// inventory is destroyed.
class CManager : public IDyeManager, public CharClient::IInventoryNotify {
public:
    static constexpr uint32_t FLAG_INITIALIZED = 1u << 0;
    static constexpr uint32_t FLAG_PREVIEW = 1u << 1;
    static constexpr uint32_t FLAG_ERASER = 1u << 2;

    CManager() = default;
    CManager(const CManager&) = delete;
    CManager& operator=(const CManager&) = delete;

    const IDyeFavorites* GetFavorites() const override { return &m_favorites; }
    IDyeFavorites* GetFavorites() override { return &m_favorites; }
    const IDyeLayout* GetLayout() const override { return &m_layout; }
    IDyeLayout* GetLayout() override { return &m_layout; }
    uint32_t GetUnlockedDyes(Dye* out, uint32_t maxCount) const override;
    Dye GetSelectedDye() const override { return m_selectedDye; }
    CharClient::ICharacter* GetCharacter() const override { return m_character; }
    Composite::IComposite* GetComposite() const override { return m_composite; }
    uint32_t GetSortType() const override { return m_sortType; }
    bool IsEraserActive() const override { return (m_flags & FLAG_ERASER) != 0; }
    bool IsPreviewing() const override { return (m_flags & FLAG_PREVIEW) != 0; }
    bool IsDyeUnlocked(Dye dye) const override;
    void StartPreview(CharClient::ICharacter* character, Composite::IComposite* composite) override;
    void StopPreview() override;
    void ActivateEraser() override;
    void DeactivateEraser() override;
    void SelectDye(Dye dye) override;
    void SetSortType(uint32_t type) override;
    void Init() override;
    void Shutdown() override;
    void AddNotify(IDyeManagerNotify* notify) override;
    void RemoveNotify(IDyeManagerNotify* notify) override;

    bool IsInitialized() const { return (m_flags & FLAG_INITIALIZED) != 0; }
    // Gives access to the concrete layout, for calls that IDyeLayout does not offer, such as
    // GetWaitingCount.
    CLayout* GetLayoutImpl() { return &m_layout; }

    // IInventoryNotify
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;

private:
    // Both members receive the manager while it is still being constructed. That works because
    // their constructors just store the pointer.
    CFavorites m_favorites{this};
    CLayout m_layout{this};
    TTagList<IDyeManagerNotify> m_notifyList;
    uint32_t m_flags = 0;
    // Null until Init or SelectDye sets it.
    Dye m_selectedDye = nullptr;
    uint32_t m_sortType = DYE_SORT_BY_SET;
    // Neither pointer is owned. Both are set by StartPreview and have to stay valid until
    // StopPreview clears them.
    CharClient::ICharacter* m_character = nullptr;
    Composite::IComposite* m_composite = nullptr;
};

}  // namespace Ui

// The process's dye manager (a test may install its own).
Ui::CManager* UiGetDyeManager();
void UiSetDyeManager(Ui::CManager* service);
