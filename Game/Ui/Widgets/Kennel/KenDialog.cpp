/*
 * Shows the kennel page, a column of portrait buttons with one per equip slot beside a details
 * child for the active pet, and defines the helpers the other kennel widgets call. The page gets
 * its character by control message and registers on that character's kennel for notices. A notice
 * that a pet was activated, deactivated or moved to another slot ends in Update, which refills the
 * portraits and rebuilds the details child. The registration has to be undone before the character
 * pointer is dropped, which happens on teardown, on a change of character and when the kennel goes
 * away.
 */
#include "Game/Ui/Widgets/Kennel/Kennel.h"
#include "Game/Ui/Widgets/Kennel/KenCommon.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Kennel {

namespace {

constexpr Vec2 PAGE_SIZE = {410.0f, 400.0f};
constexpr RectF BACKGROUND_RECT = {72.0f, 0.0f, 409.0f, 386.0f};
constexpr float BACKGROUND_ART_SIZE = 512.0f;
constexpr float PORTRAIT_GAP = 10.0f;
constexpr float DETAILS_TOP = 15.0f;
// In a content area of the page's size, the 295 by 275 details frame ends at 105 + 295 = 400 of
// 410 across and at 15 + 275 = 290 of 400 down.
constexpr float DETAILS_LEFT = 105.0f;
constexpr uint32_t TEXT_TITLE = 47992;
constexpr uint32_t TITLE_VALUE = 117;
// Equal to the KennelLayout value of the same name, which this file does not import, so a change
// to one has to be made in both.
constexpr uint32_t PLACE_TOP_LEFT_CONSUME_HEIGHT = 0x114;

}  // namespace

FrameId KennelMakeText(FrameId parent, int32_t code, const wchar* text, int32_t style) {
    const FrameId id = FrameCreate(parent, 0x30, code, CtlTextProc, text);
    // Style 0 is a real style and is set; only negative values skip the call.
    if (style >= 0)
        CtlTextSetStyle(id, style);
    return id;
}

FrameId KennelMakeImage(FrameId parent, uint32_t styles, int32_t code, uint32_t fileId, Vec2 art, const RectF& rect) {
    const FrameId id = FrameCreate(parent, styles, code, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    // If the file id yields no path, the image still gets its art size and rectangle, with a null
    // name.
    if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(id)) {
        wchar path[FILE_ID_PATH_CHARS];
        image->SetImage(FileMakeIdPath(fileId, path) ? path : nullptr, art, rect);
    }
    return id;
}

void KennelPlace(FrameId child, uint32_t flags, RectF* margins) {
    // A child id of 0 leaves the margins untouched, so the siblings placed afterwards take up its
    // room.
    if (child)
        FramePlaceInMargins(child, flags, margins, nullptr);
}

int32_t KennelFixedSize(FrameParam p1, Vec2 size) {
    // A missing query or a query without a target is left unanswered; the result is 0 either way.
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = size;
    return 0;
}

CharClient::CCharacter* KennelControlledCharacter() {
    CharClient::CContext* chars = CharClientContext();
    return chars ? chars->GetControlledCharacter() : nullptr;
}

// The two checks run in order and the first failure returns, so one call logs at most one Error
// line.
CharClient::CKennel* KennelControlledKennel(const char* characterCheck) {
    CharClient::CCharacter* character = KennelControlledCharacter();
    if (!KennelCheck(character != nullptr, characterCheck))
        return nullptr;
    CharClient::CKennel* kennel = character->GetKennel();
    return KennelCheck(kennel != nullptr, "kennel") ? kennel : nullptr;
}

bool KennelCheck(bool ok, const char* check) {
    if (!ok)
        LogPrintf(LOG_ERROR, "Kennel: %s does not hold; the step is left out.", check);
    return ok;
}

// A species with neither flag reads as a land one here, although KennelSpeciesFitsSlot accepts it
// in no slot.
uint32_t KennelKindText(uint32_t speciesFlags) {
    const bool aquatic = (speciesFlags & KENNEL_SPECIES_AQUATIC) != 0;
    if (!aquatic)
        return KENNEL_TEXT_KIND_LAND;
    return (speciesFlags & KENNEL_SPECIES_TERRESTRIAL) ? KENNEL_TEXT_KIND_BOTH : KENNEL_TEXT_KIND_AQUATIC;
}

// Slots 0 and 1 take terrestrial species and the slots from 2 up to the count take aquatic ones. A
// species with both flags fits all of them; a slot at or past the count fits none.
bool KennelSpeciesFitsSlot(uint32_t speciesFlags, uint32_t equipSlot) {
    if (equipSlot < 2)
        return (speciesFlags & KENNEL_SPECIES_TERRESTRIAL) != 0;
    if (equipSlot < CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS)
        return (speciesFlags & KENNEL_SPECIES_AQUATIC) != 0;
    return false;
}

// A null companion gives null quietly, as an empty slot is normal; only a companion whose species
// cannot be resolved is logged.
const Content::CSpeciesDef* KennelSpeciesOf(const Content::CCompanionDef* companion) {
    const auto* species =
        companion ? Content::ContentDefCast<Content::CSpeciesDef>(companion->GetSpecies()) : nullptr;
    if (companion && !species)
        LogPrintf(LOG_ERROR, u"Kennel: companion %u has no species (speciesDef).", companion->GetDataId());
    return species;
}

void CDialogFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The dressing belongs to the parent dialog, because this frame is only its content.
    if (const FrameId dialog = FrameGetParent(self)) {
        CtlDialogSetBackgroundBase(dialog, 24);
        CtlDialogSetBackgroundMask(dialog, 0);
        CtlDialogSetBackgroundMask2(dialog, 0);
        CtlDialogSetCornerIcon(dialog, 15);
        CtlDialogSetTitle(dialog, TextEncodeId(TEXT_TITLE), TITLE_VALUE);
        CtlDialogSetMargins(dialog, 15, 15, 15, 30);
    }
    // The child code is the slot number. Update and Layout find the buttons by that code, so the
    // two numberings must stay the same.
    for (uint32_t i = 0; i < CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS; ++i) {
        const FrameId button = FrameCreate(self, 0x30, static_cast<int32_t>(i),
                                           &CKennelPetPortraitButtonFrame::Proc, nullptr);
        if (auto* portrait = CKennelPetPortraitButtonFrame::FromFrameId(button))
            portrait->SetEquipSlot(i);
    }
    Update();
}

// The kennel is reached through the character, so unregistering has to come before the pointer is
// cleared.
void CDialogFrame::Teardown() {
    if (m_character)
        if (CharClient::CKennel* kennel = m_character->GetKennel())
            kennel->UnregisterNotify(this);
    m_character = nullptr;
}

void CDialogFrame::SetCharacter(CharClient::ICharacter* character) {
    // Setting the same character again must not drop and repeat the registration.
    if (character == m_character)
        return;
    if (m_character)
        if (CharClient::CKennel* kennel = m_character->GetKennel())
            kennel->UnregisterNotify(this);
    m_character = character;
    // Null is accepted: the page then listens to nothing and Update empties the portraits. A
    // character without a kennel is kept, but the failed check is logged.
    if (m_character) {
        if (CharClient::CKennel* kennel = m_character->GetKennel(); KennelCheck(kennel != nullptr, "kennel"))
            kennel->RegisterNotify(this);
    }
    Update();
}

bool CDialogFrame::Ours(CharClient::IKennel* kennel) const {
    // Notices are acted on only when they come from the kennel of the shown character; the result
    // is returned as well as asserted, so callers can branch on it.
    const bool ours = kennel && m_character && kennel->GetOwner() == m_character;
    ASSERTMSG(ours, "kennel->GetOwner() == m_character");
    return ours;
}

void CDialogFrame::OnPetActivated(CharClient::IKennel* kennel, uint32_t) {
    if (Ours(kennel))
        Update();
}

void CDialogFrame::OnPetSlotChanged(CharClient::IKennel* kennel, uint32_t) {
    if (Ours(kennel))
        Update();
}

void CDialogFrame::OnPetDeactivated(CharClient::IKennel* kennel, uint32_t) {
    if (Ours(kennel))
        Update();
}

void CDialogFrame::OnKennelDestroyed(CharClient::IKennel* kennel) {
    if (!Ours(kennel))
        return;
    // Unregistering and clearing come before FrameDestroy, so a Teardown that follows finds no
    // character and does not touch the dying kennel.
    kennel->UnregisterNotify(this);
    m_character = nullptr;
    FrameDestroy(ThisFrame());
}

void CDialogFrame::Update() {
    const FrameId self = ThisFrame();
    CharClient::CKennel* kennel = m_character ? m_character->GetKennel() : nullptr;
    // Without a kennel the active slot becomes the slot count, a value the loop below never
    // reaches, so no portrait is marked active.
    const uint32_t active = kennel ? kennel->GetActiveSlot() : CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS;
    for (uint32_t i = 0; i < CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS; ++i) {
        const FrameId button = FrameGetChild(self, static_cast<int32_t>(i));
        if (auto* portrait = CKennelPetPortraitButtonFrame::FromFrameId(button))
            portrait->SetPet(kennel ? kennel->GetCompanionDef(i) : nullptr, kennel && i == active);
        FrameInvalidateNativeSize(button);
    }
    // The details frame takes its pet only in Create, so a change of pet means destroying the
    // child and making a new one. The old one goes first because both use the same child code.
    if (const FrameId details = FrameGetChild(self, KENNEL_CHILD_DETAILS))
        FrameDestroy(details);
    // With no active pet character, the page stays without a details child and Layout skips it.
    if (CharClient::ICharacter* pet = kennel ? kennel->GetActiveDederaPetCharacter() : nullptr)
        FrameCreate(self, 0x30, KENNEL_CHILD_DETAILS, &CKennelPetDetailsFrame::Proc, pet);
    FrameInvalidateLayout(self);
}

void CDialogFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF margins = rec.content;
    for (int32_t i = 0; i < static_cast<int32_t>(CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS); ++i) {
        FramePlaceInMargins(FrameGetChild(self, i), PLACE_TOP_LEFT_CONSUME_HEIGHT, &margins, nullptr);
        // Each portrait takes its own height off the top and then this gap, so the next one starts
        // 10 below it.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, PORTRAIT_GAP);
    }
    if (const FrameId details = FrameGetChild(self, KENNEL_CHILD_DETAILS)) {
        // Starts again from the full content area, since the portraits have used up the top of
        // margins and the details stand beside them, not below.
        RectF area = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &area, DETAILS_TOP);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &area, DETAILS_LEFT);
        FramePlaceInMargins(details, PLACE_TOP_LEFT_CONSUME_HEIGHT, &area, nullptr);
    }
}

void CDialogFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            WidgetDrawFilePicture(ThisFrame(), KENNEL_ART_BACKGROUND, 1, {BACKGROUND_ART_SIZE, BACKGROUND_ART_SIZE},
                                  BACKGROUND_RECT, 0);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

void CDialogFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    // The message carries the character pointer itself; a null one detaches the page from its
    // kennel.
    if (hdr.msgId == KENNEL_MSG_SET_CHARACTER)
        SetCharacter(p1.As<CharClient::ICharacter>());
}

int32_t CDialogFrame::NativeSize(FrameParam p1) {
    return KennelFixedSize(p1, PAGE_SIZE);
}

}  // namespace Ui::Kennel
