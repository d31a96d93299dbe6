/*
 * Shows one kennel slot as a portrait with a choose button and runs the grid in which another
 * companion is picked for that slot. A notification from the button opens the picker, which is
 * filled by walking the companion definitions; a click on an entry travels through the grid select
 * to the button frame, which closes the picker and sends the kennel a request. That request leaves
 * the portrait as it is, because the shown companion is replaced by SetPet. The equip slot has to
 * be set before a picker can open. The kennel is not stored: it is looked up again through the
 * controlled character whenever it is needed.
 */
#include "Game/Ui/Widgets/Kennel/Kennel.h"
#include "Game/Ui/Widgets/Kennel/KenCommon.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Kennel {

namespace {

using SimpleImage::CSimpleImageFrame;

constexpr Vec2 PORTRAIT_ART = {256.0f, 256.0f};
// CPetCompanionEntry::NativeSize derives its size from this rectangle, 188 - 70 = 118 wide and 194
// - 74 = 120 high, so moving an edge also resizes the entries of the picker.
constexpr RectF PORTRAIT_RECT = {70.0f, 74.0f, 188.0f, 194.0f};
constexpr float PORTRAIT_SCALE = 0.54f;
constexpr Vec2 CHOOSE_SIZE = {64.0f, 16.0f};
constexpr uint32_t CHOOSE_FILES[4] = {111783, 111785, 111785, 111784};
constexpr uint32_t CHOOSE_CURSOR = 110964;
constexpr uint32_t TEXT_SEPARATOR = 49801;
constexpr uint32_t TEXT_NONE = 49789;
constexpr uint32_t LOCKED_SHADER = 13;
constexpr uint32_t LOCKED_COLOR = 0xFF464646;
constexpr uint32_t PLAIN_SHADER = 1;
constexpr uint32_t PLAIN_COLOR = 0xFFFFFFFF;
constexpr uint32_t GRID_LOOK = 1;

// The portrait of a companion: the empty one without, the highlight art
// when highlighted.
void ShowPortrait(CSimpleImageFrame* image, const Content::CCompanionDef* companion, bool highlighted) {
    // Callers pass the result of FromFrameId straight in, so a missing image child ends here.
    if (!image)
        return;
    if (!companion) {
        wchar path[FILE_ID_PATH_CHARS];
        // When no path can be made, null goes in instead of the buffer, which would then hold
        // nothing usable.
        image->SetFileName(FileMakeIdPath(KENNEL_ART_EMPTY_PORTRAIT, path) ? path : nullptr);
        return;
    }
    image->SetFileName(highlighted ? companion->GetFilePortraitHighlight().str : companion->GetFilePortrait().str);
}

void MakePortraitImage(FrameId parent, uint32_t styles, int32_t code, uint32_t fileId, int32_t order) {
    // The order keeps apart images that share one rectangle: the entry's portrait gets 0 and its
    // hover overlay 1.
    FrameSetZOrder(KennelMakeImage(parent, styles, code, fileId, PORTRAIT_ART, PORTRAIT_RECT), order);
}

}  // namespace

// CKennelPetPortraitButtonFrame

void CKennelPetPortraitButtonFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId choose = FrameCreate(self, 0x830, PORTRAIT_CHILD_CHOOSE, CtlBtnIconProc, nullptr);
    CtlBtnIconSetFiles(choose, CHOOSE_FILES);
    // The tooltip message is given coded text, so the plain wording travels as the literal
    // argument of KENNEL_TEXT_LITERAL.
    FrameSendMsg(choose, CTL_BTN_ICON_MSG_SET_TOOLTIP,
                 TextEncodeIdArgs(KENNEL_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Choose a new pet")}),
                 nullptr);
    wchar cursor[FILE_ID_PATH_CHARS];
    if (FileMakeIdPath(CHOOSE_CURSOR, cursor))
        FrameSetCursorFile(choose, cursor, 0, 0);
    const FrameId image = FrameCreate(self, 0x30, PORTRAIT_CHILD_IMAGE, &CSimpleImageFrame::Proc, nullptr);
    // The class has several bases, so the cast picks which base's address is handed over; whoever
    // reads it back has to use the same interface type.
    FrameSetNotify(image, static_cast<IKennelPetPortraitButtonFrame*>(this));
    if (CSimpleImageFrame* portrait = CSimpleImageFrame::FromFrameId(image)) {
        wchar path[FILE_ID_PATH_CHARS];
        // Art size and rectangle are set once here; ShowPortrait later swaps just the file name
        // and relies on both staying in place.
        portrait->SetImage(FileMakeIdPath(KENNEL_ART_EMPTY_PORTRAIT, path) ? path : nullptr, PORTRAIT_ART,
                           PORTRAIT_RECT);
    }
}

// Both values are stored before Refresh, which may return early without a kennel. OpenPicker reads
// m_companion later for its last entry, so the stored value matters even when nothing was redrawn.
void CKennelPetPortraitButtonFrame::SetPet(const Content::CCompanionDef* companion, bool highlighted) {
    m_companion = companion;
    m_highlighted = highlighted;
    Refresh();
}

void CKennelPetPortraitButtonFrame::Refresh() {
    CharClient::CCharacter* controlled = KennelControlledCharacter();
    if (!controlled)
        return;
    // Having no controlled character ends quietly above, while a character without a kennel goes
    // through KennelCheck.
    if (!KennelCheck(controlled->GetKennel() != nullptr, "kennel"))
        return;
    ShowPortrait(CSimpleImageFrame::FromFrameId(Child(PORTRAIT_CHILD_IMAGE)), m_companion, m_highlighted);
}

void CKennelPetPortraitButtonFrame::OpenPicker() {
    // An open picker is closed before the guards below, so a repeated click rebuilds the list from
    // the kennel's present state, and a button that lost its character still drops its old picker.
    if (const FrameId open = Child(PORTRAIT_CHILD_PICKER))
        FrameClose(open);
    CharClient::CCharacter* controlled = KennelControlledCharacter();
    // m_equipSlot starts at the slot count, so a button that was not told its slot stops here and
    // does not reach the kennel with an index out of range.
    if (m_equipSlot >= CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS || !controlled)
        return;
    CharClient::CKennel* kennel = controlled->GetKennel();
    if (!KennelCheck(kennel != nullptr, "kennel"))
        return;
    // OnGridItemSelected casts the notify pointer back to IPetCompanionSelectNotify, so it has to
    // go in as exactly that base.
    const FrameId id = CreateChild<CPetCompanionSelect>(ThisFrame(), 0x95, PORTRAIT_CHILD_PICKER, FrameParam(),
                                                        static_cast<IPetCompanionSelectNotify*>(this));
    CPetCompanionSelect* picker = CPetCompanionSelect::FromFrameId(id);
    if (!picker)
        return;
    const uint32_t partner = CharDederaPetPartnerSlot(m_equipSlot);
    const Content::CCompanionDef* mine = kennel->GetCompanionDef(m_equipSlot);
    const Content::CCompanionDef* partners = kennel->GetCompanionDef(partner);
    uint32_t iterator = 0;
    // The iterator starts at 0 and Iterate moves it on; a null definition ends the walk.
    while (const Content::IContentDef* def = ContentContext()->Iterate(Content::CCompanionDef::TYPE, &iterator)) {
        const auto* companion = Content::ContentDefCast<Content::CCompanionDef>(def);
        if (!companion || companion->GetType() != CharClient::CHAR_KENNEL_COMPANION_KIND_PET)
            continue;
        const Content::CSpeciesDef* species = KennelSpeciesOf(companion);
        // A species with both habitat flags passes for land and water slots alike; a companion
        // without a species is left out.
        if (!species || !KennelSpeciesFitsSlot(species->GetFlags(), m_equipSlot))
            continue;
        // The companions of this slot and of its partner slot are both highlighted. Locked ones
        // are listed too, and the entry itself refuses their clicks. None of these is the selected
        // entry.
        picker->AddCompanion(companion, companion == mine || companion == partners,
                             !kennel->IsCompanionUnlocked(companion), false);
    }
    // The slot's own companion is added once more at the end as the selected entry, so it can
    // appear twice in the grid. Here the highlight means that this slot's pet is out. For an empty
    // slot m_companion is null and the entry shows the empty portrait.
    picker->AddCompanion(m_companion, kennel->GetActiveSlot() == m_equipSlot, false, true);
    // The picker gets its place in the layout message, so a new layout is needed after it was
    // created.
    FrameInvalidateLayout(ThisFrame());
}

void CKennelPetPortraitButtonFrame::OnCompanionChosen(FrameId picker, const Content::CCompanionDef* companion) {
    // Closing comes before the checks, so choosing the entry of an empty slot, whose companion is
    // null, just dismisses the picker.
    if (picker)
        FrameClose(picker);
    CharClient::CCharacter* controlled = KennelControlledCharacter();
    if (!companion || !controlled)
        return;
    CharClient::CKennel* kennel = controlled->GetKennel();
    // m_companion is deliberately left out of this step: the portrait keeps the old pet until
    // SetPet brings the new one.
    if (KennelCheck(kennel != nullptr, "kennel") && m_equipSlot < CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS)
        kennel->RequestCompanionInSlot(m_equipSlot, companion);
}

void CKennelPetPortraitButtonFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            // Notification 3 of the choose button opens the picker; its other notifications are
            // ignored.
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == PORTRAIT_CHILD_CHOOSE && rec->notifyId == 3)
                OpenPicker();
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                const float w = rec->width;
                // The width serves for both sides, so the portrait is square, the picker covers
                // the same square and the button starts where the square ends. With a width of 100
                // the button sits at y 100 and takes 16 more.
                FrameSetPlacement(Child(PORTRAIT_CHILD_IMAGE), {0.0f, 0.0f}, {w, w});
                if (const FrameId picker = Child(PORTRAIT_CHILD_PICKER))
                    FrameSetPlacement(picker, {0.0f, 0.0f}, {w, w});
                FrameSetPlacement(Child(PORTRAIT_CHILD_CHOOSE), {0.0f, w}, CHOOSE_SIZE);
            }
            break;
        default:
            break;
    }
}

int32_t CKennelPetPortraitButtonFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The measured image is scaled and the button's height added unscaled. An image of 118 by 120
    // gives 63.72 by 64.8 + 16 = 80.8. The size goes back through the record, so the return value
    // is 0 in either case.
    const Vec2 image = FrameMeasureNativeSize(Child(PORTRAIT_CHILD_IMAGE), {query->availableWidth, query->availableHeight});
    *query->nativeSize = {image.x * PORTRAIT_SCALE, image.y * PORTRAIT_SCALE + CHOOSE_SIZE.y};
    return 0;
}

// CPetCompanionSelect

void CPetCompanionSelect::Create(const FrameParam* createParam) {
    // The base has to run before Grid() is asked for the grid whose style is set here.
    TGridSelectOwner::Create(createParam);
    if (GridSelect::CGridSelect* grid = Grid())
        grid->SetGridStyle(GRID_LOOK);
}

void CPetCompanionSelect::AddCompanion(const Content::CCompanionDef* companion, bool highlighted, bool locked,
                                       bool selected) {
    // The selected flag goes to the grid, while highlight and lock belong to the entry. If the
    // grid gives no entry, the companion is dropped.
    if (CPetCompanionEntry* entry = AddGridEntry(selected))
        entry->Set(companion, highlighted, locked);
}

void CPetCompanionSelect::OnGridItemSelected(FrameId gridFrame, uint32_t entryCode) {
    const CPetCompanionEntry* entry = EntryOf(gridFrame, entryCode);
    auto* notify = static_cast<IPetCompanionSelectNotify*>(GetNotify());
    // The picker passes its own frame along so that the receiver can close it.
    if (entry && notify)
        notify->OnCompanionChosen(ThisFrame(), entry->GetCompanion());
}

// CPetCompanionEntry

void CPetCompanionEntry::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameMouseEnable(self, 0x17);
    MakePortraitImage(self, 0xB0, COMPANION_ENTRY_CHILD_PORTRAIT, KENNEL_ART_EMPTY_PORTRAIT, 0);
    MakePortraitImage(self, 0xB0, COMPANION_ENTRY_CHILD_OVERLAY, KENNEL_ART_ENTRY_HOVER, 1);
    FrameShow(Child(COMPANION_ENTRY_CHILD_PORTRAIT), true);
    FrameShow(Child(COMPANION_ENTRY_CHILD_OVERLAY), false);
}

void CPetCompanionEntry::Set(const Content::CCompanionDef* companion, bool highlighted, bool locked) {
    // The state is stored before the image is looked up, because clicks, hover and tooltip depend
    // on it even without an image.
    m_companion = companion;
    m_highlighted = highlighted;
    m_locked = locked;
    CSimpleImageFrame* image = CSimpleImageFrame::FromFrameId(Child(COMPANION_ENTRY_CHILD_PORTRAIT));
    if (!image)
        return;
    ShowPortrait(image, companion, highlighted);
    const float lockedParams[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    const float plainParams[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Shader, parameters and colour are set in both cases, so an entry that is set again as
    // unlocked loses the whole locked look.
    image->SetShader(locked ? LOCKED_SHADER : PLAIN_SHADER);
    image->SetParamVector(locked ? lockedParams : plainParams);
    image->SetColor(locked ? LOCKED_COLOR : PLAIN_COLOR);
}

void CPetCompanionEntry::ShowTooltip() {
    const Content::CSpeciesDef* species = KennelSpeciesOf(m_companion);
    if (!species)
        return;
    TextBuffer buffer;
    // Names are coded texts of their own: the species' name goes in as it
    // stands, the skill's as the coded string of 143103.
    if (const wchar* name = ContentTextToString(species->m_TextName); name[0])
        TextEncodeLiteralTo(&buffer, name);
    // A locked companion reveals its name and nothing else; kind and special skill follow for
    // unlocked ones.
    if (!m_locked) {
        CharClient::CKennel* kennel = KennelControlledKennel("character");
        const Content::CSkillDef* special = nullptr;
        // Of the companion's skills just the special one is asked for. Without a kennel it stays
        // null and the text of TEXT_NONE is shown.
        if (kennel)
            kennel->GetCompanionSkills(m_companion, &special, nullptr, nullptr, nullptr);
        TextEncodeIdTo(&buffer, TEXT_SEPARATOR);
        TextEncodeIdTo(&buffer, TEXT_SEPARATOR);
        TextEncodeIdTo(&buffer, KennelKindText(species->GetFlags()));
        TextEncodeIdTo(&buffer, TEXT_SEPARATOR);
        const wchar* skillName = special ? ContentTextToString(special->m_TextName) : u"";
        if (!skillName[0])
            skillName = TextEncodeId(TEXT_NONE);
        TextEncodeIdArgsTo(&buffer, KENNEL_TEXT_SPECIAL_SKILL, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, skillName)});
    }
    // The new tooltip takes the same child code, so the old one has to go first.
    if (const FrameId open = Child(COMPANION_ENTRY_CHILD_TOOLTIP))
        FrameDestroy(open);
    CtlDialogCreateDefault(ThisFrame(), COMPANION_ENTRY_CHILD_TOOLTIP, 0, CtlTextProc, buffer.Ptr());
}

void CPetCompanionEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_MOUSE_DOWN:
            // The grid learns of the choice through GridSelectEntryChosen; a locked entry or
            // another button stops before that.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->button == 0 && !m_locked)
                GridSelectEntryChosen(ThisFrame());
            break;
        case FRAME_MSG_MOUSE_OVER: {
            const bool over = p1.U32() != 0;
            FrameShow(Child(COMPANION_ENTRY_CHILD_OVERLAY), over && !m_locked);
            // The else branch covers leaving as well as hovering over an entry without a
            // companion, so neither keeps a tooltip open.
            if (over && m_companion)
                ShowTooltip();
            else if (const FrameId open = Child(COMPANION_ENTRY_CHILD_TOOLTIP))
                FrameDestroy(open);
            break;
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                const RectF rect = {0.0f, 0.0f, rec->width, rec->height};
                FrameSetRect(Child(COMPANION_ENTRY_CHILD_PORTRAIT), rect);
                FrameSetRect(Child(COMPANION_ENTRY_CHILD_OVERLAY), rect);
            }
            break;
        default:
            break;
    }
}

int32_t CPetCompanionEntry::NativeSize(FrameParam p1) {
    return KennelFixedSize(p1, {PORTRAIT_RECT.x1 - PORTRAIT_RECT.x0, PORTRAIT_RECT.y1 - PORTRAIT_RECT.y0});
}

}  // namespace Ui::Kennel
