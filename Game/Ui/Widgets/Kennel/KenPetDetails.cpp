/*
 * Shows the active pet's name, portrait, kind, level, attributes, skills and place of charming,
 * and offers the rename button. The details frame listens to the pet and its core stats, and its
 * handlers run a full Refresh that reads the data through the owner's kennel. Each attribute row
 * registers on the core stats by itself and updates only its own number. A skill display holds one
 * skill, shows its image and opens a tooltip while the mouse is over it. Frames holding core stats
 * unregister and destroy themselves when those stats are destroyed, so no pointer to them is kept.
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
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/ToolTip/SkillTip.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Kennel {

namespace {

using SimpleImage::CSimpleImageFrame;

constexpr Vec2 DETAILS_SIZE = {295.0f, 275.0f};
constexpr Vec2 STAT_SIZE = {160.0f, 17.0f};
constexpr uint32_t RENAME_FILES[4] = {110781, 110780, 110782, 110779};
constexpr uint32_t TEXT_RENAME = 47227;
constexpr uint32_t TEXT_HEADING = 46501;
constexpr uint32_t TEXT_LEVEL = 47325;
constexpr uint32_t TEXT_NUMBER = 49780;
constexpr float SKILL_SIZE = 60.0f;
constexpr int32_t SKILL_CHILD_IMAGE = 0;
constexpr int32_t SKILL_CHILD_TOOLTIP = 1;

using namespace KennelLayout;

// A notification about the shown pet.
bool DetailsAbout(CharClient::ICharacter* character, CharClient::ICharacter* mine) {
    // Returns the comparison as well as asserting it, so a handler can skip a notice about another
    // pet.
    ASSERTMSG(character == mine, "character == m_character");
    return character == mine;
}

}  // namespace

// CKennelPetDetailsFrame

void CKennelPetDetailsFrame::Create(const FrameParam* createParam) {
    m_character = createParam ? createParam->As<CharClient::ICharacter>() : nullptr;
    ASSERTMSG(m_character, "m_character");
    // Without a pet the frame stays empty: no registration and no children.
    if (!m_character)
        return;
    // The pet and its core stats are two separate registrations, and Teardown has to undo both.
    m_character->AddNotify(this);
    m_coreStats = m_character->GetCoreStats();
    // Core stats may be absent; the level and the attribute rows then show 0.
    if (m_coreStats)
        m_coreStats->RegisterNotify(this);
    const FrameId self = ThisFrame();
    KennelMakeText(self, PET_DETAILS_CHILD_NAME, nullptr, 4);
    KennelMakeImage(self, 0x30, PET_DETAILS_CHILD_DIVIDER, KENNEL_ART_DIVIDER, {1024.0f, 16.0f}, {0.0f, 5.0f, 1024.0f, 11.0f});
    // The icon entries point into these buffers, so the array is declared outside the loop and
    // lives until FrameCreate has been called with params.
    wchar paths[4][FILE_ID_PATH_CHARS] = {};
    CtlBtnIconParams params = {64.0f, 64.0f, {20.0f, 17.0f, 45.0f, 55.0f}, {}};
    for (uint32_t i = 0; i < 4; ++i)
        params.icons[i] = FileMakeIdPath(RENAME_FILES[i], paths[i]) ? paths[i] : nullptr;
    const FrameId rename = FrameCreate(self, 0x30, PET_DETAILS_CHILD_RENAME, CtlBtnIconProc, &params);
    FrameSendMsg(rename, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(TEXT_RENAME), nullptr);
    KennelMakeText(self, PET_DETAILS_CHILD_HEADING, TextEncodeId(TEXT_HEADING), 4);
    for (uint32_t i = 0; i < PET_DETAILS_ATTRIBUTES; ++i) {
        // Attributes are numbered from 1 while the child codes count from 0, so the row with i = 0
        // shows attribute 1. CKennelAttributeStat::Create copies both fields and keeps no pointer
        // to this local.
        const KennelAttributeStatParams stat = {m_coreStats, i + 1};
        FrameCreate(self, 0x30, PET_DETAILS_CHILD_FIRST_ATTRIBUTE + static_cast<int32_t>(i),
                    &CKennelAttributeStat::Proc, &stat);
    }
    for (uint32_t i = 0; i < PET_DETAILS_SKILLS; ++i) {
        const FrameId id =
            FrameCreate(self, 0x30, PET_DETAILS_CHILD_FIRST_SKILL + static_cast<int32_t>(i), &CSkillDisplayFrame::Proc,
                        nullptr);
        if (CSkillDisplayFrame* display = CSkillDisplayFrame::FromFrameId(id))
            display->SetSize(SKILL_SIZE);
    }
    // Starts with the empty portrait, which stays if Refresh gives up before it has a companion
    // and species.
    KennelMakeImage(self, 0x30, PET_DETAILS_CHILD_PORTRAIT, KENNEL_ART_EMPTY_PORTRAIT, {256.0f, 256.0f},
              {70.0f, 74.0f, 188.0f, 194.0f});
    for (int32_t code : {PET_DETAILS_CHILD_KIND, PET_DETAILS_CHILD_LEVEL, PET_DETAILS_CHILD_CHARM})
        KennelMakeText(self, code, TextEncodeId(KENNEL_TEXT_EMPTY), -1);
    // Comes last because it fills the children made above.
    Refresh();
}

void CKennelPetDetailsFrame::Teardown() {
    // Either pointer may already be null, after a Create without a pet or after
    // OnCoreStatsDestroyed, so each is tested before unregistering.
    if (m_character)
        m_character->RemoveNotify(this);
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_character = nullptr;
    m_coreStats = nullptr;
}

// Walks from the pet to its owner, on to the owner's kennel, and then checks that this kennel's
// active pet is still the shown one. The callers use the kennel's active slot, so without the last
// check they could show or rename a different pet.
CharClient::CKennel* CKennelPetDetailsFrame::MasterKennel() const {
    CharClient::ICharacter* master = m_character ? m_character->GetOwner() : nullptr;
    if (!KennelCheck(master != nullptr, "master"))
        return nullptr;
    CharClient::CKennel* kennel = master->GetKennel();
    if (!KennelCheck(kennel != nullptr, "kennel"))
        return nullptr;
    return KennelCheck(kennel->GetActiveDederaPetCharacter() == m_character,
                       "kennel->GetActiveDederaPetCharacter() == m_character")
               ? kennel
               : nullptr;
}

// Finds the kennel, companion and species before it writes to a child, so a failure leaves the
// previous contents whole instead of mixing two states. A missing sector is no failure; it only
// selects another sentence.
void CKennelPetDetailsFrame::Refresh() {
    ASSERTMSG(m_character, "m_character");
    CharClient::CKennel* kennel = MasterKennel();
    if (!kennel)
        return;
    const uint32_t slot = kennel->GetActiveSlot();
    const auto* place = Content::ContentDefCast<Content::CSectorDef>(kennel->GetSectorDef(slot));
    const Content::CCompanionDef* companion = kennel->GetCompanionDef(slot);
    if (!companion) {
        LogPrintf(LOG_ERROR, u"Kennel: the active pet slot %u has no companion (companionDef).", slot);
        return;
    }
    const Content::CSpeciesDef* species = KennelSpeciesOf(companion);
    if (!species)
        return;
    // The name comes from the living pet, as it can be renamed; portrait and kind come from the
    // content definitions.
    CtlTextSetText(Child(PET_DETAILS_CHILD_NAME), m_character->GetName());
    if (CSimpleImageFrame* portrait = CSimpleImageFrame::FromFrameId(Child(PET_DETAILS_CHILD_PORTRAIT)))
        portrait->SetFileName(companion->GetFilePortrait().str);
    CtlTextSetText(Child(PET_DETAILS_CHILD_KIND), TextEncodeId(KennelKindText(species->GetFlags())));
    CtlTextSetText(Child(PET_DETAILS_CHILD_LEVEL),
                   TextEncodeIdArgs(TEXT_LEVEL, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                 m_coreStats ? m_coreStats->GetEffectiveLevel() : 0)}));
    const FrameId charm = Child(PET_DETAILS_CHILD_CHARM);
    // Layout tests the same condition and gives this text no place on a PvP map, so the two have
    // to agree.
    FrameShow(charm, !MissionIsPvpMap());
    TextBuffer text;
    // A known place gives the label followed by its name. If the name is empty the label stands
    // alone, and without a place the fixed sentence is used.
    if (place) {
        TextEncodeIdArgsTo(&text, KENNEL_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Charmed at: ")});
        // The place's name is coded text: appended as it stands.
        if (const wchar* name = ContentTextToString(place->m_TextName); name[0])
            TextEncodeLiteralTo(&text, name);
    } else {
        TextEncodeIdArgsTo(&text, KENNEL_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST,
                                                                 u"He's been with you as long as you can remember.")});
    }
    CtlTextSetText(charm, text.Ptr());
    // Starts as nulls, so an entry that GetCompanionSkills does not fill reaches SetSkill as null,
    // and that display opens no tooltip.
    const Content::CSkillDef* skills[PET_DETAILS_SKILLS] = {};
    kennel->GetCompanionSkills(companion, &skills[0], &skills[1], &skills[2], &skills[3]);
    for (uint32_t i = 0; i < PET_DETAILS_SKILLS; ++i)
        if (auto* display =
                CSkillDisplayFrame::FromFrameId(Child(PET_DETAILS_CHILD_FIRST_SKILL + static_cast<int32_t>(i))))
            display->SetSkill(skills[i]);
}

void CKennelPetDetailsFrame::OnNameChanged(CharClient::ICharacter* character) {
    if (DetailsAbout(character, m_character))
        Refresh();
}

void CKennelPetDetailsFrame::OnEffectiveAttributeChanged(CharClient::ICharacter* character, uint32_t, uint32_t) {
    // Refresh reads the level and texts but does not touch the attribute rows; those hear of the
    // change through their own registration.
    if (DetailsAbout(character, m_character))
        Refresh();
}

void CKennelPetDetailsFrame::OnEffectiveLevelChanged(CharClient::ICharacter* character, uint32_t) {
    if (DetailsAbout(character, m_character))
        Refresh();
}

void CKennelPetDetailsFrame::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    if (!DetailsAbout(character, m_character))
        return;
    // The dying stats are released and cleared before the frame is destroyed, so Teardown does not
    // use them again. The pet stays set, because Teardown still has to remove that registration.
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
    FrameDestroy(ThisFrame());
}

// Works with one shrinking rectangle. A negative amount gives space back, so a positive and
// negative pair around a placement shifts that one child without moving those after it.
void CKennelPetDetailsFrame::Layout(const FrameLayoutRec& rec) {
    const RectF whole = rec.content;
    RectF r = whole;
    // Lifts the rename button 18 above the content's top. The matching +18 after it returns the
    // top edge for the name, which stands 5 to the right of the button.
    FrameMarginsConsume(TOP, &r, -18.0f);
    KennelPlace(Child(PET_DETAILS_CHILD_RENAME), PLACE_TOP_LEFT_CONSUME_WIDTH, &r);
    FrameMarginsConsume(TOP, &r, 18.0f);
    FrameMarginsConsume(LEFT, &r, 5.0f);
    KennelPlace(Child(PET_DETAILS_CHILD_NAME), PLACE_TOP_LEFT_CONSUME_HEIGHT, &r);
    // Returns the name's indent; the divider then starts at the button's right edge, as the width
    // consumed by the button is still taken off.
    FrameMarginsConsume(LEFT, &r, -5.0f);
    KennelPlace(Child(PET_DETAILS_CHILD_DIVIDER), PLACE_TOP_FILL_CONSUME_HEIGHT, &r);
    // Only the horizontal edges are reset, so what follows gets the full width but stays below the
    // divider.
    r.x0 = whole.x0;
    r.x1 = whole.x1;
    // Kind and level are both measured from the divider's lower edge, at 140 and 160, so the level
    // stands 20 below the kind. Each offset is taken back, leaving the portrait to start at 15.
    FrameMarginsConsume(TOP, &r, 140.0f);
    KennelPlace(Child(PET_DETAILS_CHILD_KIND), PLACE_TOP_LEFT, &r);
    FrameMarginsConsume(TOP, &r, -140.0f);
    FrameMarginsConsume(TOP, &r, 160.0f);
    KennelPlace(Child(PET_DETAILS_CHILD_LEVEL), PLACE_TOP_LEFT, &r);
    FrameMarginsConsume(TOP, &r, -160.0f);
    FrameMarginsConsume(TOP, &r, 15.0f);
    // Consuming width moves the heading and attribute rows into a column right of the portrait.
    KennelPlace(Child(PET_DETAILS_CHILD_PORTRAIT), PLACE_TOP_LEFT_CONSUME_WIDTH, &r);
    FrameMarginsConsume(TOP, &r, 10.0f);
    FrameMarginsConsume(LEFT, &r, 15.0f);
    KennelPlace(Child(PET_DETAILS_CHILD_HEADING), PLACE_TOP_LEFT_CONSUME_HEIGHT, &r);
    // Each row consumes its own height of 17, so the rows follow one another without a gap.
    for (uint32_t i = 0; i < PET_DETAILS_ATTRIBUTES; ++i)
        KennelPlace(Child(PET_DETAILS_CHILD_FIRST_ATTRIBUTE + static_cast<int32_t>(i)), PLACE_TOP_LEFT_CONSUME_HEIGHT, &r);
    r.x0 = whole.x0;
    r.x1 = whole.x1;
    // The 30 is given back after the charm text, so the skill row starts 80 below the attributes
    // whether or not the text is shown.
    if (!MissionIsPvpMap()) {
        FrameMarginsConsume(TOP, &r, 30.0f);
        KennelPlace(Child(PET_DETAILS_CHILD_CHARM), PLACE_TOP_LEFT, &r);
        FrameMarginsConsume(TOP, &r, -30.0f);
    }
    FrameMarginsConsume(TOP, &r, 80.0f);
    for (uint32_t i = 0; i < PET_DETAILS_SKILLS; ++i) {
        KennelPlace(Child(PET_DETAILS_CHILD_FIRST_SKILL + static_cast<int32_t>(i)), PLACE_TOP_LEFT_CONSUME_WIDTH, &r);
        // No gap follows the last display. Four displays of 60 with three gaps of 18 take 240 + 54
        // = 294 of the frame's 295.
        if (i + 1 < PET_DETAILS_SKILLS)
            FrameMarginsConsume(LEFT, &r, 18.0f);
    }
}

void CKennelPetDetailsFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == PET_DETAILS_CHILD_RENAME && rec->notifyId == 3) {
                // The slot is read when the notice arrives and only after MasterKennel has
                // confirmed the pet, so the rename dialog opens for the pet on display.
                if (CharClient::CKennel* kennel = MasterKennel())
                    UiGetDialogMgr()->OpenPetRename(kennel->GetActiveSlot());
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        default:
            break;
    }
}

int32_t CKennelPetDetailsFrame::NativeSize(FrameParam p1) {
    return KennelFixedSize(p1, DETAILS_SIZE);
}

// CSkillDisplayFrame

void CSkillDisplayFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameMouseEnable(ThisFrame(), 16);
    // The image is the first child, which the layout message below fits to the frame, and this
    // frame is passed as its notify target.
    CreateChild<SkillImage::CSkillImage>(ThisFrame(), 0xB0, SKILL_CHILD_IMAGE, FrameParam(),
                                         static_cast<ISkillImageNotify*>(this));
}

void CSkillDisplayFrame::SetSkill(const Content::CSkillDef* skill) {
    // Kept besides being passed to the image, because the mouse handler needs it later to fill the
    // tooltip.
    m_skill = skill;
    if (auto* image = SkillImage::CSkillImage::FromFrameId(FrameGetChild(ThisFrame(), SKILL_CHILD_IMAGE)))
        image->SetSkill(skill, 0);
}

void CSkillDisplayFrame::SetSize(float size) {
    // NativeSize reports this value for both width and height, so the owner has to set it to give
    // the display its room.
    m_size = size;
    FrameInvalidateLayout(ThisFrame());
}

void CSkillDisplayFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_MOUSE_OVER: {
            const FrameId self = ThisFrame();
            // A nonzero p1 with a skill opens the tooltip. A zero p1, or a display without a
            // skill, falls through to closing a tooltip that is open.
            if (p1.U32() && m_skill) {
                // A repeated message while the tooltip exists must not create a second child under
                // the same code.
                if (FrameGetChild(self, SKILL_CHILD_TOOLTIP))
                    break;
                const FrameId dialog =
                    CtlDialogCreateDefault(self, SKILL_CHILD_TOOLTIP, 0, &Tooltip::CSkillTipFrame::Proc, nullptr);
                // The tip is given the controlled player character, not the pet; that pointer can
                // be null.
                if (auto* tip = Tooltip::CSkillTipFrame::FromFrameId(CtlTooltipGetContent(dialog)))
                    tip->SetSkill(KennelControlledCharacter(), m_skill);
            } else if (const FrameId tip = FrameGetChild(self, SKILL_CHILD_TOOLTIP)) {
                FrameClose(tip);
            }
            break;
        }
        case FRAME_MSG_LAYOUT:
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
            break;
        default:
            break;
    }
}

int32_t CSkillDisplayFrame::NativeSize(FrameParam p1) {
    return KennelFixedSize(p1, {m_size, m_size});
}

// CKennelAttributeStat

void CKennelAttributeStat::Create(const FrameParam* createParam) {
    const auto* params = createParam ? createParam->As<const KennelAttributeStatParams>() : nullptr;
    ASSERTMSG(params, "createParams");
    if (!params)
        return;
    // The parameters are copied here because the caller's record is a local variable of its loop.
    m_coreStats = params->coreStats;
    m_attribute = static_cast<uint32_t>(params->attribute);
    if (m_coreStats)
        m_coreStats->RegisterNotify(this);
    // Child 0 holds the attribute's name and child 1 its value; Refresh and the layout message
    // rely on these codes.
    KennelMakeText(ThisFrame(), 0, nullptr, -1);
    KennelMakeText(ThisFrame(), 1, nullptr, -1);
    Refresh();
}

void CKennelAttributeStat::Teardown() {
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
}

void CKennelAttributeStat::Refresh() {
    const FrameId self = ThisFrame();
    CtlTextSetText(FrameGetChild(self, 0), ConstCharAttributeGetText(m_attribute));
    const uint32_t value = m_coreStats ? m_coreStats->GetEffectiveAttribute(m_attribute) : 0;
    CtlTextSetText(FrameGetChild(self, 1), TextEncodeIdArgs(TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)}));
}

void CKennelAttributeStat::OnEffectiveAttributeChanged(CharClient::ICharacter*, uint32_t attribute, uint32_t) {
    // The stats report changes for other attributes too, and each row reacts only to its own.
    if (attribute == m_attribute)
        Refresh();
}

void CKennelAttributeStat::OnCoreStatsDestroyed(CharClient::ICharacter*) {
    // Unregisters and clears before destroying the frame, so Teardown finds no stats left to
    // release.
    if (m_coreStats)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
    FrameDestroy(ThisFrame());
}

void CKennelAttributeStat::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    // Two copies of the same area let the name sit at the left and the value at the right of one
    // line, neither narrowing the other.
    RectF left = rec->content, right = rec->content;
    KennelPlace(FrameGetChild(ThisFrame(), 0), PLACE_TOP_LEFT, &left);
    KennelPlace(FrameGetChild(ThisFrame(), 1), PLACE_TOP_RIGHT, &right);
}

int32_t CKennelAttributeStat::NativeSize(FrameParam p1) {
    return KennelFixedSize(p1, STAT_SIZE);
}

}  // namespace Ui::Kennel
