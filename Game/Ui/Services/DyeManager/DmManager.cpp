/*
 * Implements the favourites and the manager that ties the dye services together. Favourites live
 * in four preference values as colour ids and are looked up in the content at each read, so no
 * copy has to be kept in step. StartPreview hands the character to the layout first and then
 * records it with the composite; StopPreview undoes this in an order that still lets the layout
 * apply pending edits. State changes are told to listeners after the state has been set, except
 * that a dropped oldest favourite is announced before the values move.
 */
#include "Game/Ui/Services/DyeManager/DmManager.h"

#include "Core/Platform/Common/Error.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Pref/Pref.h"

namespace {

constexpr const wchar* LISTENER_NAME = u"DmManager.cpp";

Ui::CManager s_manager;
Ui::CManager* s_managerForTest = nullptr;

// The index must be below DYE_FAVORITES_MAX. Index 4 would give value 14, which is not one of the
// favourites.
uint32_t FavoritePref(uint32_t index) {
    return Ui::DYE_PREF_FAVORITE_FIRST + index;
}

// A listener added twice is stored once, so one event reaches it once and one RemoveNotify is
// enough.
template <typename T>
void AddOnce(TTagList<T>* list, T* notify) {
    if (notify && !list->Find(notify).IsValid())
        list->InsertAfter(notify, nullptr);
}

}  // namespace

Ui::CManager* UiGetDyeManager() {
    return s_managerForTest ? s_managerForTest : &s_manager;
}

void UiSetDyeManager(Ui::CManager* service) {
    // Does not take ownership. Passing null makes UiGetDyeManager return the built-in manager
    // again.
    s_managerForTest = service;
}

namespace Ui {

//============================================================================
// Favourites
//============================================================================

uint32_t CFavorites::GetDyes(Dye* out, uint32_t maxCount) const {
    uint32_t count = 0;
    for (uint32_t i = 0; i < DYE_FAVORITES_MAX && count < maxCount; ++i) {
        const uint32_t id = PrefGetValue(FavoritePref(i));
        // The values are kept packed from the newest, so the first zero marks the end.
        if (!id)
            break;
        // An id whose colour is no longer in the content is skipped without ending the walk. With
        // values 15, 13, 12, 0 and colour 15 gone, the result is 13, 12 and a count of 2.
        if (const auto* dye = Content::ContentDefCast<Content::CColorDef>(ContentContext()->GetColor(id)))
            out[count++] = dye;
    }
    return count;
}

// Compares resolved colours, so an id that is stored but has no colour in the content does not
// count as a favourite.
bool CFavorites::IsFavorite(Dye dye) const {
    Dye dyes[DYE_FAVORITES_MAX];
    const uint32_t count = GetDyes(dyes, DYE_FAVORITES_MAX);
    for (uint32_t i = 0; i < count; ++i)
        if (dyes[i] == dye)
            return true;
    return false;
}

bool CFavorites::IsEmpty() const {
    Dye dye;
    return GetDyes(&dye, 1) == 0;
}

// Puts the dye at the newest place and pushes the others back by one. It does not look for the dye
// among the stored ones, so adding it again stores a second copy; Toggle checks first.
void CFavorites::Add(Dye dye) {
    if (!dye || !m_manager->IsDyeUnlocked(dye))
        return;
    // A used last value means all four places are taken and this dye is about to fall out. It has
    // to be read before the shift overwrites it.
    const uint32_t oldestId = PrefGetValue(FavoritePref(DYE_FAVORITES_MAX - 1));
    if (oldestId)
        if (const auto* oldest = Content::ContentDefCast<Content::CColorDef>(ContentContext()->GetColor(oldestId)))
            m_notifyList.Notify(&IDyeFavoritesNotify::OnFavoriteRemoved, oldest);
    // Runs from the oldest place down so that each value is read before it is replaced: 14, 13,
    // 12, 11 becomes 14, 14, 13, 12, and then the new id goes in front.
    for (uint32_t i = DYE_FAVORITES_MAX - 1; i > 0; --i)
        PrefSetValue(FavoritePref(i), PrefGetValue(FavoritePref(i - 1)));
    PrefSetValue(FavoritePref(0), dye->GetDataId());
    m_notifyList.Notify(&IDyeFavoritesNotify::OnFavoriteAdded, dye);
}

void CFavorites::Remove(Dye dye) {
    if (!dye)
        return;
    uint32_t found = DYE_FAVORITES_MAX;
    // Compares ids in the preferences, not resolved colours, and stops at the first match, which
    // is the newest copy.
    for (uint32_t i = 0; i < DYE_FAVORITES_MAX && found == DYE_FAVORITES_MAX; ++i)
        if (PrefGetValue(FavoritePref(i)) == dye->GetDataId())
            found = i;
    if (found == DYE_FAVORITES_MAX)
        return;
    for (uint32_t i = found; i + 1 < DYE_FAVORITES_MAX; ++i)
        PrefSetValue(FavoritePref(i), PrefGetValue(FavoritePref(i + 1)));
    // The shift leaves the last value doubled, so it is emptied: 15, 14, 13, 12 without 14 becomes
    // 15, 13, 12, 0.
    PrefSetValue(FavoritePref(DYE_FAVORITES_MAX - 1), 0);
    m_notifyList.Notify(&IDyeFavoritesNotify::OnFavoriteRemoved, dye);
}

bool CFavorites::Toggle(Dye dye) {
    // The ownership check also guards removal, so false can mean refused as well as removed.
    if (!dye || !m_manager->IsDyeUnlocked(dye))
        return false;
    if (IsFavorite(dye)) {
        Remove(dye);
        return false;
    }
    Add(dye);
    return true;
}

void CFavorites::AddNotify(IDyeFavoritesNotify* notify) {
    AddOnce(&m_notifyList, notify);
}

void CFavorites::RemoveNotify(IDyeFavoritesNotify* notify) {
    m_notifyList.Remove(notify);
}

void CFavorites::Shutdown() {
    m_notifyList.ForEach(&IDyeFavoritesNotify::OnFavoritesShutdown);
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
}

//============================================================================
// The manager
//============================================================================

uint32_t CManager::GetUnlockedDyes(Dye* out, uint32_t maxCount) const {
    IDyeWorld* world = DyeWorld();
    uint32_t count = 0;
    // The default dye is passed over without using up maxCount, so asking for one dye yields the
    // first that is not the default.
    for (Dye dye = world->GetFirstUnlockedDye(); dye && count < maxCount; dye = world->GetNextUnlockedDye(dye))
        if (dye->GetDataId() != DYE_DEFAULT_DATA_ID)
            out[count++] = dye;
    return count;
}

bool CManager::IsDyeUnlocked(Dye dye) const {
    // Outside a preview there is no character whose player could own it.
    return m_character && dye && DyeWorld()->IsDyeUnlocked(m_character, dye);
}

void CManager::StartPreview(CharClient::ICharacter* character, Composite::IComposite* composite) {
    ASSERTMSG(character, "character");
    ASSERTMSG(composite, "composite");
    // A running preview keeps its character; a second start is ignored until StopPreview.
    if (IsPreviewing())
        return;
    m_layout.BeginPreview(character);
    m_flags |= FLAG_PREVIEW;
    m_composite = composite;
    m_character = character;
    DyeWorld()->AddInventoryNotify(character, this, LISTENER_NAME);
    m_notifyList.ForEach(&IDyeManagerNotify::OnPreviewStarted);
}

void CManager::StopPreview() {
    if (!IsPreviewing())
        return;
    DeactivateEraser();
    m_layout.EndPreview();
    // Apply gets the character from this manager, so m_character must still be set here and is
    // cleared further down.
    if (m_layout.IsChanged())
        m_layout.Apply();
    m_flags &= ~FLAG_PREVIEW;
    DyeWorld()->RemoveInventoryNotify(m_character, this, LISTENER_NAME);
    m_character = nullptr;
    m_composite = nullptr;
    m_notifyList.ForEach(&IDyeManagerNotify::OnPreviewStopped);
}

void CManager::OnInventoryDestroyed(CharClient::ICharacter* character) {
    ASSERTMSG(character == m_character, "character == m_character");
    // StopPreview unregisters this object, and it also copes with a layout that has already
    // released the inventory.
    if (IsPreviewing())
        StopPreview();
}

void CManager::ActivateEraser() {
    if (m_flags & FLAG_ERASER)
        return;
    m_flags |= FLAG_ERASER;
    m_notifyList.ForEach(&IDyeManagerNotify::OnEraserActivated);
}

void CManager::DeactivateEraser() {
    if (!(m_flags & FLAG_ERASER))
        return;
    m_flags &= ~FLAG_ERASER;
    m_notifyList.ForEach(&IDyeManagerNotify::OnEraserDeactivated);
}

void CManager::SelectDye(Dye dye) {
    // Picking a dye means painting with it, so the eraser goes off first and its notification
    // comes before OnDyeSelected. The selection is announced even when the dye is the same as
    // before.
    DeactivateEraser();
    m_selectedDye = dye;
    m_notifyList.Notify(&IDyeManagerNotify::OnDyeSelected, dye);
}

void CManager::SetSortType(uint32_t type) {
    if (type == m_sortType)
        return;
    m_sortType = type;
    m_notifyList.Notify(&IDyeManagerNotify::OnSortTypeChanged, type);
}

void CManager::Init() {
    ASSERTMSG(!(m_flags & FLAG_INITIALIZED), "!m_flags.TestBit(FLAG_INITIALIZED)");
    m_layout.Init();
    Dye first = nullptr;
    // The brush starts with the first unlocked dye that is not the default, and with the default
    // when there is none.
    m_selectedDye = GetUnlockedDyes(&first, 1) ? first : DyeGetDefault();
    m_flags |= FLAG_INITIALIZED;
}

void CManager::Shutdown() {
    ASSERTMSG(m_flags & FLAG_INITIALIZED, "m_flags.TestBit(FLAG_INITIALIZED)");
    m_favorites.Shutdown();
    m_layout.Shutdown();
    m_notifyList.ForEach(&IDyeManagerNotify::OnDyeManagerShutdown);
    ASSERTMSG(m_notifyList.IsEmpty(), "m_notifyList.IsEmpty()");
    m_flags &= ~FLAG_INITIALIZED;
}

void CManager::AddNotify(IDyeManagerNotify* notify) {
    AddOnce(&m_notifyList, notify);
}

void CManager::RemoveNotify(IDyeManagerNotify* notify) {
    m_notifyList.Remove(notify);
}

}  // namespace Ui
