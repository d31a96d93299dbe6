/*
 * Draws a turning copy of a character into a texture and shows that texture as the frame's
 * content. SetCharacter builds the copy, either a composite dressed with armour or the plain model
 * of a transformation, and then registers for the character's notices. Those notices change
 * armour, effects and weapons piece by piece, and a transformation that changes the look rebuilds
 * the copy. SetModel is where the body model is exchanged, and it carries the weapons and effects
 * over to the new one. Each advance applies a pending emblem and renders again; teardown releases
 * the copy before the registrations and the scene.
 */
#include "Game/Ui/Widgets/HeroDialog/HdPaperDoll.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Game/AgentView/AuContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EffectClient.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Item/ItemConst.h"
#include "Game/Ui/Services/DyeManager/DyeManager.h"
#include "Game/Ui/Widgets/CharSelect/CsPreview.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDoll.h"
#include "Game/Ui/Widgets/Inventory/InvDrag.h"
#include "Services/FileUtil/FileTable.h"

#include <cmath>
#include <cstring>

namespace Ui::HeroDialog {
namespace {

using ItemClient::IItem;

constexpr uint32_t MOUSE_BUTTONS = 0x1F;
constexpr uint32_t CURSOR_TURN = 2;
constexpr uint32_t COPY_FLAGS = 1;
constexpr uint32_t ARMOR_PIECES = 7;
constexpr uint32_t ARMOR_PIECE_CHEST = 1;
constexpr uint32_t ARMOR_PIECE_LEGS = 5;
// Lets ShowsSlot pass over the check that the slot belongs to the active outfit, for callers
// handling a change of outfit.
constexpr uint32_t EQUIP_SKIP_OUTFIT = 1;
// Lets ShowsSlot pass over the hidden check, for the caller that is handling a change of that very
// state.
constexpr uint32_t EQUIP_SKIP_HIDDEN = 2;
// In this weapon set the hands are looked up by the character's agent state group instead of taken
// from the active items.
constexpr uint32_t WEAPON_SET_LOCALE = 2;
constexpr uint32_t RENDER_FLAGS = 0x20;
constexpr uint32_t POSTPROC_FLAG_DOLL = 0x800;
// The parts' stereo depth is the device's stereo parameter less this.
constexpr float STEREO_DEPTH_OFFSET = 4.0f;
// Depth at which the doll's stage stands. The model and the camera are both offset by it, so it
// does not alter their distance from each other.
constexpr float BASE_DEPTH = -10000.0f;
// Share of the model's height by which its origin lies below the point the camera looks at.
constexpr float HEIGHT_SHARE = 0.85f;
constexpr uint32_t TEXTURE_STAGE_UNBOUND = 5;
constexpr CompositeColor NEUTRAL = COMPOSITE_COLOR_NEUTRAL;

// Both ranges include their ends. These slots are kept out of the armour code, as weapons are
// separate models handled by UpdateWeapons.
bool IsWeaponSlot(uint32_t slot) {
    return (slot >= 24 && slot <= 33) || (slot >= 48 && slot <= 53);
}

// Null counts as inactive, so callers can pass the content of an empty slot.
bool IsActive(const IItem* item) {
    return item && item->IsNotExpired();
}

// Zero means that the item has no armour to put on, and the callers then leave the composite
// alone.
uint64_t ArmorToken(IItem* item) {
    const Content::CItemArmor* armor = DyeGetItemArmor(item);
    return armor ? armor->GetCompositeToken() : 0;
}

CharClient::CCoreStats* StatsOf(CharClient::ICharacter* character) {
    return character ? character->GetCoreStats() : nullptr;
}

// The composite's colours of a part from its dye colours.
void ToCompositeColors(const Composite::DyeColor in[Composite::COMPOSITE_PART_DYES],
                       CompositeColor out[COMPOSITE_COLOR_CHANNELS]) {
    for (uint32_t c = 0; c < COMPOSITE_COLOR_CHANNELS; ++c)
        out[c] = {in[c].brightness, in[c].contrast, in[c].hue, in[c].saturation, in[c].lightness};
}

// The copy of the character's model that the character view makes, or,
// when the view makes none, a composite of the character's appearance
// with the shown armour of its active outfit.
Composite::IComposite* BuildComposite(CharClient::ICharacter* character, AgentView::IAvModel** viewModel,
                                      float* scale) {
    *viewModel = nullptr;
    AgentView::IAvBase* view = AvGetFromAgent(character->GetAgent());
    if (IAvCharacter* avCharacter = view ? view->AsCharacter() : nullptr) {
        Composite::IComposite* composite = nullptr;
        *viewModel = avCharacter->CreateModelCopy(COPY_FLAGS, 0, 0, 0, scale, &composite);
        // A composite, or a species model (a transformation) without one.
        if (composite || (*viewModel && (*viewModel)->GetEngineModel()))
            return composite;
        // The view gave neither a composite nor an engine model. Its object is released and the
        // pointer cleared, because BuildModelCopy takes a non-null view model to mean a copy that
        // is already dressed.
        if (*viewModel)
            (*viewModel)->Release();
        *viewModel = nullptr;
    }
    const CharClient::CCoreStats* stats = StatsOf(character);
    // The fallback is limited to players and their clones; for other characters without a view
    // copy there is no doll.
    if (!stats || !(character->IsPlayer() || character->IsMonsterPlayerClone()))
        return nullptr;
    Composite::CompositeAppearanceData appearance;
    ConstCharExpandAppearance(stats->GetAppearanceData(), &appearance);
    *scale = appearance.characterScale > 0.0f ? appearance.characterScale : 1.0f;
    // The reference passes to the caller, and ReleaseModelCopy gives it back.
    return CompositeContext()->CreateComposite(appearance, Composite::COMPOSITE_KIND_PREVIEW);
}

}  // namespace

//============================================================================
// Frame
//============================================================================

void CPaperDoll::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The advance message drives the doll: without it neither the picture nor a pending emblem
    // would be brought up to date between content builds.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    CharPreviewRigCreate(&m_scene, &m_camera, &m_lightSh);
    if (m_camera && GrGetActiveDevice())
        GrCameraSetCurrentFrustum(m_camera);
    FrameMouseEnable(self, MOUSE_BUTTONS);
    FrameSetCursor(self, CURSOR_TURN);
}

// The copy goes while the character is still followed, and the scene goes last because the copy
// was attached to it.
void CPaperDoll::Teardown() {
    ReleaseModelCopy();
    Unfollow();
    if (m_renderTarget)
        m_renderTarget->Release();
    m_renderTarget = nullptr;
    CharPreviewRigRelease(&m_scene, &m_camera, &m_lightSh);
}

void CPaperDoll::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                // Rendered first, so the content added next shows the doll's present state.
                Render();
                BuildContent(rec->content);
            }
            break;
        case FRAME_MSG_MOUSE_DOWN:
            // With the button captured, a drag that leaves the frame goes on turning the doll.
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>())
                EventCaptureMouse(static_cast<uint32_t>(mouse->button));
            break;
        case FRAME_MSG_MOUSE_RELATIVE:
            // Each turn starts from the last rotation, so a single non-finite movement could spoil
            // every later one; it is dropped here.
            if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && std::isfinite(mouse->x))
                m_rotation = PaperDollTurn(m_rotation, mouse->x);
            break;
        case FRAME_MSG_DRAG_QUERY:
            // The answer is written only when there is an effect, so a refused drag leaves the
            // receiver's value untouched.
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>(); msg && msg->acceptOut)
                if (const int32_t effect = DropEffect(msg->type, msg->data))
                    *msg->acceptOut = effect;
            break;
        case FRAME_MSG_DROP:
            if (const FrameDragMsg* msg = p1.As<const FrameDragMsg>())
                Drop(*msg);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                MakeRenderTarget(rec->width, rec->height);
            break;
        case FRAME_MSG_ADVANCE:
            // Changes only raise the flag, so several of them between two advances cost one
            // application, made before the picture is drawn.
            if (m_flags & FLAG_APPLY_EMBLEM)
                ApplyEmblem();
            Render();
            FrameInvalidateContent(ThisFrame());
            break;
        default:
            break;
    }
}

int32_t CPaperDoll::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    const CharClient::CCoreStats* stats = StatsOf(m_character);
    // The size depends on the race; without core stats the query keeps the value it came with.
    if (query && query->nativeSize && stats)
        *query->nativeSize = PaperDollNativeSize(stats->GetRace());
    return 0;
}

//============================================================================
// The character
//============================================================================

void CPaperDoll::SetCharacter(CharClient::ICharacter* character) {
    if (!character) {
        LogPrintf(LOG_ERROR, "Ui: the paper doll was given no character (character)");
        return;
    }
    // A second character replaces the first: its model copy goes first.
    ReleaseModelCopy();
    // Must come before the assignment below: it unregisters from the old character and clears
    // m_character.
    Unfollow();
    m_character = character;
    // Runs before Follow sets m_inventory, so the building code asks the character itself for its
    // inventory.
    BuildModelCopy();
    Follow(character);
    const CharClient::CCoreStats* stats = StatsOf(character);
    if (!stats)
        LogPrintf(LOG_ERROR, "Ui: the paper doll's character has no core statistics (coreStats != NULL)");
    // Without stats the camera of race 0 is used and the doll is still set up.
    const PaperDollCamera camera = PaperDollRaceCamera(stats ? stats->GetRace() : 0);
    m_cameraDistance = camera.distance;
    m_frustumTopFraction = camera.topFraction;
    m_modelHeight = camera.modelHeight;
    // Has to follow Follow, since UpdateWeapons does nothing while m_inventory is null.
    UpdateWeapons();
    Render();
    FrameInvalidateContent(ThisFrame());
}

// From here on the given item replaces whatever the character holds, through later weapon set
// changes too. A null item empties the main hand, and the off hand is empty in either case. The
// item is not owned.
void CPaperDoll::ShowWeapon(IItem* item) {
    m_flags |= FLAG_WEAPON_OVERRIDE;
    m_weaponOverride = item;
    UpdateWeapons();
}

// Registers with everything whose changes the doll shows. Each pointer kept here is borrowed, and
// a non-null one tells Unfollow that there is a registration to undo.
void CPaperDoll::Follow(CharClient::ICharacter* character) {
    character->AddNotify(this);
    m_inventory = character->GetInventory();
    if (m_inventory)
        m_inventory->RegisterNotify(this, PAPER_DOLL_LISTENER);
    m_transformationMgr = character->GetTransformationMgr();
    if (m_transformationMgr)
        m_transformationMgr->RegisterNotify(this);
    if (character->IsPlayer()) {
        GuildClient::IContext* guilds = GuildClientContext();
        m_guild = guilds ? guilds->GetGuildOfPlayer(character->GetPlayer()) : nullptr;
        if (m_guild)
            m_guild->AddNotify(this);
    }
    m_flags |= FLAG_APPLY_EMBLEM;
}

// Undoes Follow in reverse order. Each pointer is cleared after its registration, so a second call
// finds nothing left to do.
void CPaperDoll::Unfollow() {
    if (m_guild)
        m_guild->RemoveNotify(this);
    m_guild = nullptr;
    if (m_transformationMgr)
        m_transformationMgr->UnregisterNotify(this);
    m_transformationMgr = nullptr;
    if (m_inventory)
        m_inventory->UnregisterNotify(this, PAPER_DOLL_LISTENER);
    m_inventory = nullptr;
    if (m_character)
        m_character->RemoveNotify(this);
    m_character = nullptr;
}

bool CPaperDoll::IsTransformed() const {
    const CharClient::CTransformationMgr* transformations =
        m_character ? m_character->GetTransformationMgr() : nullptr;
    const Content::CTransformationDef* active =
        transformations ? transformations->GetActiveTransformation(nullptr) : nullptr;
    // A transformation without a model of its own does not count, as the character keeps its
    // normal look and outfit.
    return active && active->m_Model;
}

// Expects the previous copy to be released already, because it overwrites m_composite and
// m_viewModel without looking at them.
void CPaperDoll::BuildModelCopy() {
    if (!m_character)
        return;
    m_modelScale = 1.0f;
    m_composite = BuildComposite(m_character, &m_viewModel, &m_modelScale);
    // A view model without a composite is a species model and takes the short path; with neither,
    // the doll stays empty.
    if (!m_composite) {
        if (m_viewModel) {
            ShowSpeciesCopy(static_cast<NModel::CModel*>(m_viewModel->GetEngineModel()));
            return;
        }
        LogPrintf(LOG_ERROR, "Ui: the paper doll could not copy the character's model");
        return;
    }
    // The composite may replace its model later on; the new one then arrives in
    // OnCompositeModelChanged.
    m_composite->AddNotify(this);
    const bool transformed = IsTransformed();
    CharClient::CInventory* inventory = m_character->GetInventory();
    if (!transformed && inventory && !m_viewModel) {
        // The view's copy comes dressed; one of our own is dressed here.
        for (uint32_t piece = 0; piece < ARMOR_PIECES; ++piece) {
            const uint32_t slot = inventory->GetOutfitEquipSlot(piece);
            IItem* item = inventory->GetOutfitItem(piece);
            if (item && IsActive(item) && !inventory->IsEquipSlotHidden(slot))
                ApplyArmor(item);
        }
    }
    if (!transformed && inventory)
        for (uint32_t piece = 0; piece < ARMOR_PIECES; ++piece)
            if (IItem* item = inventory->GetOutfitItem(piece); item && IsActive(item))
                AddEffects(item);
    // Comes after the armour, because the garments depend on which pieces are active.
    if (!transformed)
        ApplyDefaultGarments();
    if (m_scene)
        m_composite->AttachToScene(m_scene);
    m_composite->PlayAnimation(PAPER_DOLL_IDLE_ANIMATION, 1, CHAR_PREVIEW_DEFAULT_START);
    // The effects added above were created while m_model was null; SetModel moves them to the new
    // model and links the weapons.
    SetModel(m_composite->GetModel());
}

// The view's copy of a transformed character: its species' model, which
// wears nothing of the outfit.
void CPaperDoll::ShowSpeciesCopy(NModel::CModel* model) {
    if (m_scene)
        model->SetSharedRenderObject(m_scene);
    NModel::CModelAnimRequest request;
    // The animation id is 64 bits wide and is passed as its low half, then its high half:
    // 0x0000000200000001 would go in as 1 and 2.
    request.Set(static_cast<uint32_t>(PAPER_DOLL_IDLE_ANIMATION),
                static_cast<uint32_t>(PAPER_DOLL_IDLE_ANIMATION >> 32));
    request.replace = 1;
    request.offset = CHAR_PREVIEW_DEFAULT_START;
    model->PlayAnimation(0, &request);
    // SetModel takes a reference of its own beside the one held through m_viewModel.
    SetModel(model);
}

// Effects and weapons are taken down while the body model still exists, then the doll's own
// reference to the model goes, and the composite and the view's copy go last. The listener is
// removed before the composite is released, so that the release cannot call back into the doll.
void CPaperDoll::ReleaseModelCopy() {
    EndAllEffects();
    for (Weapon& weapon : m_weapons)
        DropWeapon(&weapon);
    SetModel(nullptr);
    if (m_composite) {
        m_composite->RemoveNotify(this);
        m_composite->Release();
    }
    m_composite = nullptr;
    if (m_viewModel)
        m_viewModel->Release();
    m_viewModel = nullptr;
}

void CPaperDoll::SetModel(NModel::CModel* model) {
    // Nothing happens for the same model, which also avoids releasing the last reference to a
    // model that is about to be kept.
    if (model == m_model)
        return;
    // Weapons linked to the old model come off it while it still lives.
    for (Weapon& weapon : m_weapons)
        if (weapon.linked && weapon.model && m_model) {
            m_model->UnlinkModel(weapon.attach, weapon.model);
            // Marks the weapon as free, so LinkWeapons below attaches it to the new model.
            weapon.linked = false;
        }
    if (m_model)
        m_model->Release();
    m_model = model;
    if (m_model)
        m_model->AddRef();
    // Effects live on across a change of model; they are pointed at the new one, which may be null
    // while the copy is being released.
    if (!m_effects.empty())
        if (EffectClient::IContext* effects = EffectClientContext())
            effects->RetargetEffectsOfHost(this, m_model);
    LinkWeapons();
    m_flags |= FLAG_APPLY_EMBLEM;
}

void CPaperDoll::ApplyDefaultGarments() {
    // The inventory is the character's own, followed or not yet.
    CharClient::CInventory* inventory = m_character ? m_character->GetInventory() : nullptr;
    if (!m_composite || !inventory)
        return;
    const CharClient::CCoreStats* stats = StatsOf(m_character);
    if (!stats)
        return;
    ConstItem::ColorMaterial defaults[ConstItem::DEFAULT_COLORS] = {};
    ConstItem::GetDefaultColors(stats->GetRace(), stats->GetSex(), defaults);
    CompositeColor colors[COMPOSITE_COLOR_CHANNELS];
    for (uint32_t i = 0; i < COMPOSITE_COLOR_CHANNELS; ++i)
        colors[i] = {defaults[i].brightness, defaults[i].contrast, defaults[i].hue, defaults[i].saturation,
                     defaults[i].lightness};
    IItem* chest = inventory->GetOutfitItem(ARMOR_PIECE_CHEST);
    IItem* legs = inventory->GetOutfitItem(ARMOR_PIECE_LEGS);
    // The upper garment is for sex 1 with no active chest piece, while the lower one goes by the
    // legs piece alone.
    if (stats->GetSex() == 1 && !IsActive(chest))
        m_composite->SetComponent(PAPER_DOLL_GARMENT_SEX1, colors);
    if (!IsActive(legs))
        m_composite->SetComponent(PAPER_DOLL_GARMENT, colors);
}

// Puts one piece of armour on the composite in its dyed colours. The token identifies the
// component, and RemoveArmor uses the same token to take it off.
void CPaperDoll::ApplyArmor(IItem* item) {
    const uint64_t token = ArmorToken(item);
    if (!m_composite || !token)
        return;
    // The ids stay zero when the item has no armour interface or the character has no stats, and
    // the colours are then worked out from those zeros.
    uint32_t ids[Composite::COMPOSITE_PART_DYES] = {};
    const CharClient::CCoreStats* stats = StatsOf(m_character);
    if (ItemClient::IItemArmor* armor = item->GetItemArmor(); armor && stats)
        armor->GetColorIds(stats->GetRace(), stats->GetSex(), ids, Composite::COMPOSITE_PART_DYES);
    Composite::DyeColor dyes[Composite::COMPOSITE_PART_DYES];
    CharPreviewPartColors(m_composite->GetRaceToken(), token, ids, dyes);
    CompositeColor colors[COMPOSITE_COLOR_CHANNELS];
    ToCompositeColors(dyes, colors);
    m_composite->SetComponent(token, colors);
    // The set of worn pieces has changed, so the garments are looked at again.
    ApplyDefaultGarments();
}

void CPaperDoll::RemoveArmor(IItem* item) {
    const uint64_t token = ArmorToken(item);
    if (!m_composite || !token)
        return;
    m_composite->ClearComponent(token);
    ApplyDefaultGarments();
}

// Decides whether armour in a slot is visible on the doll. The slot must be the one the active
// outfit uses for that piece, must not be hidden, and must hold an item that has not expired. The
// flags leave out a test for callers that run when the answer has just changed.
bool CPaperDoll::ShowsSlot(uint32_t equipSlot, IItem* item, uint32_t flags) const {
    if (!m_inventory || IsWeaponSlot(equipSlot) || IsTransformed())
        return false;
    if (!(flags & EQUIP_SKIP_OUTFIT)) {
        const uint32_t piece = ConstCharSlotArmorPiece(equipSlot);
        if (piece >= ARMOR_PIECES || m_inventory->GetOutfitEquipSlot(piece) != equipSlot)
            return false;
    }
    if (!(flags & EQUIP_SKIP_HIDDEN) && m_inventory->IsEquipSlotHidden(equipSlot))
        return false;
    return IsActive(item);
}

void CPaperDoll::EquipInDoll(uint32_t equipSlot, uint32_t flags) {
    if (!m_inventory || !m_composite)
        return;
    IItem* item = m_inventory->GetEquipmentSlotItem(equipSlot);
    if (!item) {
        LogPrintf(LOG_ERROR, "Ui: the paper doll found nothing in equipment slot %u (newlyEquippedItem)",
                  equipSlot);
        return;
    }
    if (ShowsSlot(equipSlot, item, flags)) {
        ApplyArmor(item);
        AddEffects(item);
    }
    // Done even when no armour was put on, because weapon slots fail ShowsSlot and rely on this
    // call.
    UpdateWeapons();
}

// Takes the item as an argument instead of reading it from the slot, since an unequipped item may
// have left the slot by now.
void CPaperDoll::RemoveFromDoll(IItem* item, uint32_t equipSlot, uint32_t flags) {
    if (!m_inventory || !m_composite)
        return;
    if (item && ShowsSlot(equipSlot, item, flags)) {
        RemoveArmor(item);
        RemoveEffects(item);
    }
    UpdateWeapons();
}

void CPaperDoll::OnDestroy(CharClient::ICharacter* character) {
    if (character != m_character)
        return;
    ReleaseModelCopy();
    Unfollow();
    // Kept last: destroying the frame ends this object's use, so nothing after it may touch a
    // member.
    FrameDestroy(ThisFrame());
}

void CPaperDoll::OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) {
    (void)character;
    EquipInDoll(equipSlot, 0);
}

void CPaperDoll::OnItemUnequipped(CharClient::ICharacter* character, IItem* item, uint32_t equipSlot) {
    (void)character;
    RemoveFromDoll(item, equipSlot, 0);
}

void CPaperDoll::OnEquipmentHiddenChanged(CharClient::ICharacter* character, uint32_t equipSlot, bool hidden) {
    (void)character;
    if (!m_inventory)
        return;
    IItem* item = m_inventory->GetEquipmentSlotItem(equipSlot);
    if (!item)
        return;
    // The hidden test is left out because a slot already marked as hidden would fail ShowsSlot,
    // and the armour would stay on the doll.
    if (hidden)
        RemoveFromDoll(item, equipSlot, EQUIP_SKIP_HIDDEN);
    else
        EquipInDoll(equipSlot, EQUIP_SKIP_HIDDEN);
}

void CPaperDoll::OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                          uint32_t oldOffHandSlot) {
    (void)character, (void)oldMainHandSlot, (void)oldOffHandSlot;
    // The old slots are not needed, as the present weapons are read afresh and compared with the
    // ones shown.
    UpdateWeapons();
}

void CPaperDoll::OnInventoryDestroyed(CharClient::ICharacter* character) {
    (void)character;
    ReleaseModelCopy();
    Unfollow();
    FrameDestroy(ThisFrame());
}

void CPaperDoll::OnItemFlagChanged(CharClient::ICharacter* character, IItem* item) {
    (void)character;
    if (!item || item->GetLocationType() != ConstItem::LOCATION_EQUIPMENT || !m_composite)
        return;
    // Only a piece the doll wears (its outfit's, not hidden) comes and goes.
    const uint32_t slot = item->GetLocationEquipment().slot;
    if (IsActive(item) && ShowsSlot(slot, item, 0)) {
        ApplyArmor(item);
        // Removing first keeps an item that already has its effects from getting them twice.
        RemoveEffects(item);
        AddEffects(item);
    } else if (!IsActive(item) && m_inventory && !IsWeaponSlot(slot) && !IsTransformed()) {
        // ShowsSlot answers false for an inactive item, so this branch makes its own tests before
        // taking the piece off.
        RemoveArmor(item);
        RemoveEffects(item);
    }
    m_flags |= FLAG_APPLY_EMBLEM;
}

void CPaperDoll::OnOutfitChanged(CharClient::ICharacter* character, uint32_t oldOutfit) {
    if (!m_inventory || !m_composite)
        return;
    const uint32_t locale = character ? character->GetAgentStateGroup() : 0;
    // Compares, piece by piece, the slot of the old outfit with the slot in use now. A piece whose
    // slot is the same in both is left alone.
    for (uint32_t piece = 0; piece < ARMOR_PIECES; ++piece) {
        const uint32_t before = ConstCharArmorPieceSlot(oldOutfit, piece, locale);
        const uint32_t now = m_inventory->GetOutfitEquipSlot(piece);
        if (before == now)
            continue;
        // A piece may have no valid slot in the old outfit, so the number is checked before the
        // inventory is asked. The outfit test is skipped because the old slot no longer belongs to
        // the active outfit, and its armour would otherwise stay on.
        if (IItem* old = before < CHAR_EQUIP_SLOTS ? m_inventory->GetEquipmentSlotItem(before) : nullptr)
            RemoveFromDoll(old, before, EQUIP_SKIP_OUTFIT);
        if (now < CHAR_EQUIP_SLOTS && m_inventory->GetEquipmentSlotItem(now))
            EquipInDoll(now, EQUIP_SKIP_OUTFIT);
    }
}

void CPaperDoll::OnTransformationChanged(CharClient::CTransformationMgr* transformationMgr,
                                         const Content::CTransformationDef* previous) {
    if (transformationMgr != m_transformationMgr) {
        LogPrintf(LOG_ERROR, "Ui: the paper doll heard of another transformation manager "
                             "(m_transformationMgr == transformationMgr)");
        return;
    }
    const bool hadVisual = previous && previous->m_Model;
    // A rebuild is needed only when the old or the new form has a model of its own; changes
    // between forms without one leave the look as it is.
    if (!hadVisual && !IsTransformed())
        return;
    ReleaseModelCopy();
    BuildModelCopy();
    // ReleaseModelCopy dropped the weapons too, so they are loaded again for the new copy.
    UpdateWeapons();
}

void CPaperDoll::OnTransformationMgrDestroyed(CharClient::CTransformationMgr* transformationMgr) {
    if (transformationMgr != m_transformationMgr)
        return;
    m_transformationMgr->UnregisterNotify(this);
    // The rest of the doll stays in place; clearing the pointer keeps Unfollow from unregistering
    // a second time.
    m_transformationMgr = nullptr;
}

void CPaperDoll::OnGuildEmblemChanged(GuildClient::IGuild* guild) {
    if (guild && guild == m_guild)
        m_flags |= FLAG_APPLY_EMBLEM;
}

void CPaperDoll::OnGuildDestroyed(GuildClient::IGuild* guild) {
    if (!m_guild || guild != m_guild)
        return;
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
    m_flags |= FLAG_APPLY_EMBLEM;
}

void CPaperDoll::OnCompositeModelChanged(Composite::IComposite* composite, NModel::CModel* model) {
    // A notice from a composite other than the current one is ignored, so it cannot replace the
    // shown model.
    if (composite == m_composite)
        SetModel(model);
}

//============================================================================
// Armour effects
//============================================================================

void CPaperDoll::AddEffects(IItem* item) {
    const Content::CItemArmor* armor = DyeGetItemArmor(item);
    EffectClient::IContext* effects = EffectClientContext();
    if (!armor || !effects)
        return;
    for (uint32_t i = 0; i < armor->m_Effect.count; ++i) {
        const Content::CItemEffect* visual = armor->m_Effect.Get(i);
        const auto* def = visual ? Content::ContentDefCast<Content::CEffectDef>(visual->GetName()) : nullptr;
        // Entries that do not name an effect definition are passed over, and the remaining ones
        // are still created.
        if (!def)
            continue;
        auto entry = std::make_unique<EffectEntry>();
        // The item is kept as the key by which RemoveEffects finds all the effects of one piece.
        entry->item = item;
        EffectClient::IEffect* effect = effects->CreateEffect(def, -1, true, false, nullptr);
        if (!effect)
            continue;
        entry->effect.Set(effect);
        // The doll is the host, which is how SetModel can later retarget all its effects at once.
        // m_model may still be null here.
        effect->SetHost(this, m_model, nullptr, 0, true, true);
        m_effects.push_back(std::move(entry));
    }
}

void CPaperDoll::RemoveEffects(IItem* item) {
    EffectClient::IContext* effects = EffectClientContext();
    // Runs from the back so that erasing skips nothing: with entry 2 of 4 erased, entry 3 moves
    // into its place, and that one has already been looked at.
    for (size_t i = m_effects.size(); i-- > 0;) {
        if (m_effects[i]->item != item)
            continue;
        if (EffectClient::IEffect* effect = m_effects[i]->effect.Get(); effect && effects)
            effects->DestroyEffect(effect, false);
        m_effects.erase(m_effects.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void CPaperDoll::EndAllEffects() {
    EffectClient::IContext* effects = EffectClientContext();
    for (const auto& entry : m_effects)
        if (EffectClient::IEffect* effect = entry->effect.Get(); effect && effects)
            effects->DestroyEffect(effect, true);
    m_effects.clear();
}

//============================================================================
// Weapons
//============================================================================

void CPaperDoll::UpdateWeapons() {
    // Without a followed inventory the weapons stay as they are, even with an override set.
    if (!m_inventory)
        return;
    IItem* main = nullptr;
    IItem* off = nullptr;
    if (m_flags & FLAG_WEAPON_OVERRIDE) {
        main = m_weaponOverride;
    } else if (m_inventory->GetActiveWeaponSet() == WEAPON_SET_LOCALE) {
        const uint32_t locale = m_character ? m_character->GetAgentStateGroup() : 0;
        main = m_inventory->GetSelectedMainHandItem(locale);
        off = m_inventory->GetSelectedOffHandItem(locale);
    } else {
        main = m_inventory->GetActiveMainHandItem();
        off = m_inventory->GetActiveOffHandItem();
    }
    // The off hand is judged together with the main hand, as some pairs show only the main weapon.
    if (!PaperDollShowsOffHand(main, off))
        off = nullptr;
    // Compared by item, so a weapon that has not changed keeps its loaded model and its link.
    if (m_weapons[0].item != main) {
        DropWeapon(&m_weapons[0]);
        LoadWeapon(&m_weapons[0], main, true);
    }
    if (m_weapons[1].item != off) {
        DropWeapon(&m_weapons[1]);
        LoadWeapon(&m_weapons[1], off, false);
    }
    LinkWeapons();
    ScaleWeapons();
    m_flags |= FLAG_APPLY_EMBLEM;
}

void CPaperDoll::DropWeapon(Weapon* weapon) {
    if (weapon->model) {
        if (weapon->linked && m_model)
            m_model->UnlinkModel(weapon->attach, weapon->model);
        // Unregistered before the release, so the model cannot report its own end to a slot that
        // is being cleared.
        weapon->model->UnregisterNotifier(this);
        weapon->model->Release();
    }
    *weapon = {};
}

void CPaperDoll::LoadWeapon(Weapon* weapon, IItem* item, bool mainHand) {
    (void)mainHand;
    // Recorded before any early return: an item without a usable model still counts as handled,
    // and UpdateWeapons does not try it again on each call.
    weapon->item = item;
    const Content::CItemDef* def = item ? item->GetDef() : nullptr;
    if (!def)
        return;
    const Content::CItemWeapon* weaponDef = def->GetItemWeapon();
    const Content::CItemGathering* tool = def->GetItemGathering();
    // Stands for a missing weapon or tool definition when the attachment tokens are chosen.
    constexpr uint32_t NO_WEAPON = 0xFFFFFFFFu;
    const PaperDollWeaponTokens tokens =
        PaperDollAttachTokens(def->m_Type, weaponDef ? weaponDef->m_Type : NO_WEAPON, tool ? tool->m_Type : NO_WEAPON,
                              item->GetLocationEquipment().slot);
    weapon->attach = tokens.attach;
    weapon->link = tokens.link;
    const Content::NameKey file = item->GetModelFile();
    if (!file.str || !file.str[0])
        return;
    const wchar* path = FileTableResolvePath(file.str);
    if (!PaperDollIsSafeModelPath(file.str)) {
        LogPrintf(LOG_ERROR, u"Ui: the paper doll refuses the weapon model path \"%s\"", file.str);
        return;
    }
    // The path from the file table is preferred, and the item's own file name serves when the
    // table gives none.
    weapon->model = ModelCreate(path ? path : file.str, PAPER_DOLL_WEAPON_LOAD_FLAGS, 0, nullptr,
                                NModel::MODEL_MEM_CATEGORY, 2);
    if (weapon->model)
        weapon->model->RegisterNotifier(this);
}

void CPaperDoll::LinkWeapons() {
    // With no body model the weapons stay unlinked, and SetModel calls this again once there is
    // one.
    if (!m_model)
        return;
    for (Weapon& weapon : m_weapons)
        if (weapon.model && !weapon.linked) {
            m_model->LinkModel(weapon.attach, weapon.model, weapon.link, PAPER_DOLL_LINK_FLAGS, nullptr);
            weapon.linked = true;
        }
}

void CPaperDoll::ScaleWeapons() {
    if (!m_model || !m_model->IsReady())
        return;
    // The weapons take over the body's scale, or 1 if the body does not set the property. The
    // property is not read until the body model is ready.
    const float scale = m_model->GetPropertyFloat(PAPER_DOLL_SCALE_PROPERTY, 1.0f);
    Mat34 transform;
    MathMat34FromScale(&transform, {scale, scale, scale});
    for (Weapon& weapon : m_weapons)
        if (weapon.model) {
            // Each weapon is handed a matrix of its own, so nothing done to one could reach the
            // next.
            Mat34 copy = transform;
            weapon.model->SetTransform(&copy);
        }
}

void CPaperDoll::OnModelLoaded(NModel::IModel* model) {
    (void)model;
    ScaleWeapons();
    m_flags |= FLAG_APPLY_EMBLEM;
}

// The model is already on its way out, so the slot is cleared without unlinking or releasing it.
// The item is cleared as well, which makes the next UpdateWeapons load the weapon again.
void CPaperDoll::OnModelDestroyed(NModel::IModel* model) {
    for (Weapon& weapon : m_weapons)
        if (weapon.model == model)
            weapon = {};
}

//============================================================================
// Drawing
//============================================================================

void CPaperDoll::ApplyEmblem() {
    // Cleared even when there is no model, because SetModel raises the flag again when one
    // arrives.
    m_flags &= ~FLAG_APPLY_EMBLEM;
    if (!m_model)
        return;
    uint8_t id[16] = {};
    if (m_guild)
        memcpy(id, &m_guild->GetGroupId(), sizeof(id));
    EmblemApplyToModel(id, m_model);
}

void CPaperDoll::MakeRenderTarget(float width, float height) {
    // An unchanged size keeps the texture. If the last attempt left no texture, for example
    // without a device, the same size is tried again.
    if (m_renderTarget && width == m_targetWidth && height == m_targetHeight)
        return;
    if (m_renderTarget)
        m_renderTarget->Release();
    m_renderTarget = nullptr;
    m_targetWidth = width;
    m_targetHeight = height;
    if (!GrGetActiveDevice())
        return;
    uint32_t w = 0, h = 0;
    // The texture's size is worked out from the frame's size and the device's width and height.
    PaperDollTargetSize(width, height, GrGetMetric(GR_METRIC_WIDTH), GrGetMetric(GR_METRIC_HEIGHT), &w, &h);
    m_renderTarget = GrTex2dCreateColorTarget({w, h}, true);
}

void CPaperDoll::Render() {
    if ((!m_composite && !m_model) || !m_renderTarget || !m_camera)
        return;
    // A frame without area has no projection; the camera would see through
    // an empty one.
    PaperDollProjection projection = {};
    // This return stands before any state is pushed, so leaving here needs no restoring.
    if (!PaperDollProject(m_targetWidth, m_targetHeight, m_frustumTopFraction, &projection))
        return;
    // The parts keep the render flags their materials gave them: here they
    // choose the shaders, and more bits would leave the parts undrawn.
    const bool postProc = PostProcTestFlag(POSTPROC_FLAG_DOLL);
    // The flag is off only while the doll is drawn and is put back at the end if it was set
    // before.
    PostProcDisableFlags(POSTPROC_FLAG_DOLL);
    GrSetRenderTarget(m_renderTarget, 1);
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransPush(t);

    GrTransIdentity(GR_TRANSFORM_WORLD);
    // Up is negative z here, so adding to z lowers the model. A height of 80 puts its origin at
    // -9932, which is 68 below the camera's aim at -10000.
    GrTransTranslate(GR_TRANSFORM_WORLD, {0.0f, 0.0f, m_modelHeight * HEIGHT_SHARE + BASE_DEPTH});
    GrTransRotate(GR_TRANSFORM_WORLD, {0.0f, 0.0f, -1.0f}, m_rotation);
    // The scene's models are placed by their own transforms, not by the
    // world matrix: the copy stands and turns on the stage the camera sees.
    if (m_model)
        m_model->SetTransformFromWorld();
    if (m_lightSh) {
        // The lights are added up anew for every picture; without the clearing they would grow
        // with each one.
        m_lightSh->Clear();
        for (const CharPreviewLight& row : CHAR_PREVIEW_LIGHT_TABLE)
            if (row.enabled)
                m_lightSh->AddDirectional(CharPreviewLightDirection(row), {row.red, row.green, row.blue},
                                          row.intensity);
    }
    GrTransIdentity(GR_TRANSFORM_VIEW);
    // The camera stands m_cameraDistance away along negative y, at the same depth as the point it
    // looks at, so its view is level.
    GrTransLookAt(GR_TRANSFORM_VIEW, {0.0f, -m_cameraDistance, BASE_DEPTH}, {0.0f, 0.0f, BASE_DEPTH},
                  {0.0f, 0.0f, -1.0f});
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransPerspective(GR_TRANSFORM_PROJECTION, projection.rect, projection.nearDistance, projection.farDistance);
    if (m_composite)
        m_composite->Update();
    // The list is a member that is used again, so last time's parts are dropped before new ones
    // are collected.
    m_drawModels.SetCount(0);
    if (m_model && GrGetMetric(GR_METRIC_STEREO)) {
        m_model->CollectDrawModels(&m_drawModels);
        const float depth = GrGetStereoParam() - STEREO_DEPTH_OFFSET;
        for (CIGrModel* part : m_drawModels)
            GrModelSetStereoDepth(part, depth);
    }

    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0);
    GrSetTexture(nullptr, TEXTURE_STAGE_UNBOUND);
    // Has to come after the view and projection are set above and before they are popped below.
    GrCameraSetCurrentFrustum(m_camera);
    GrRenderCamera(m_camera, RENDER_FLAGS);
    // Balances the pushes at the top, so the transforms of whoever draws next are as they were.
    for (uint32_t t = 0; t < GR_TRANSFORMS; ++t)
        GrTransPop(t, 1);
    GrSetRenderTarget(nullptr, 1);
    if (postProc)
        PostProcEnableFlags(POSTPROC_FLAG_DOLL);
}

void CPaperDoll::BuildContent(const RectF& rect) {
    // A transformed character's copy is its species' model, without a
    // composite: it is shown all the same.
    if (!m_renderTarget || (!m_composite && !m_model))
        return;
    // The picture's material is made by the layer the frames draw through.
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    CIGrMaterial* material = gr->GrMaterialCreateTextured(m_renderTarget, 1, 0, 0);
    if (!material)
        return;
    FrameContentParams content;
    content.Init();
    content.SetLayer(0);
    // The frame's own size is given here, not the pixel size that was chosen for the texture.
    content.SetMaterial(material, {m_targetWidth, m_targetHeight});
    content.SetModelRect(rect);
    FrameAddContent(ThisFrame(), content);
    // Gives up the handle made above, after the content has been added with it.
    gr->HandleRelease(material);
}

//============================================================================
// Drops
//============================================================================

int32_t CPaperDoll::DropEffect(uint32_t type, const void* data) const {
    // An item is accepted when it is being moved, lies in the inventory and not already in the
    // equipment, and has a slot it fits.
    if (type != Ui::Inventory::MOUSE_OP_CODE_MOVE_ITEM || !data || !m_inventory)
        return Ui::Inventory::MOUSE_OP_EFFECT_NONE;
    IItem* item = static_cast<const Ui::Inventory::MouseOpMoveItem*>(data)->item;
    if (!item || item->GetLocationType() != ConstItem::LOCATION_INVENTORY)
        return Ui::Inventory::MOUSE_OP_EFFECT_NONE;
    if (m_inventory->FindEquipSlotFor(item) == CHAR_EQUIP_SLOT_NONE)
        return Ui::Inventory::MOUSE_OP_EFFECT_NONE;
    return Ui::Inventory::MOUSE_OP_EFFECT_MOVE;
}

void CPaperDoll::Drop(const FrameDragMsg& msg) {
    // The drop is checked again: the inventory may have changed since the query.
    if (DropEffect(msg.type, msg.data) != Ui::Inventory::MOUSE_OP_EFFECT_MOVE)
        return;
    IItem* item = static_cast<const Ui::Inventory::MouseOpMoveItem*>(msg.data)->item;
    const uint32_t slot = m_inventory->FindEquipSlotFor(item);
    AuPlayUiSound(PAPER_DOLL_SOUND_DROP);
    // Only a request: the doll itself changes when the notice of the equipped item arrives.
    m_inventory->RequestEquipItem(item, slot);
}

}  // namespace Ui::HeroDialog
