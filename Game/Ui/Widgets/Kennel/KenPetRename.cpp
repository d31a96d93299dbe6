/*
 * Holds two dialogs that end in a request to the controlled character's kennel: one renames the
 * pet in an equip slot, the other announces an unlocked companion and offers to equip it. The
 * rename frame leaves typing and validity to a name creator child, and lets its send button follow
 * that child's answer. The unlock frame is created with empty texts and filled once a control
 * message delivers the companion. Both look the kennel up anew at each use instead of storing it,
 * so neither has a registration to undo.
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
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"
#include "Services/File3/FileArchive.h"

namespace Ui::Kennel {

namespace {

using SimpleImage::CSimpleImageFrame;

constexpr Vec2 RENAME_SIZE = {275.0f, 300.0f};
constexpr Vec2 UNLOCKED_SIZE = {400.0f, 350.0f};
constexpr uint32_t TEXT_SEND = 46659;
constexpr uint32_t TEXT_SPECIES = 142903;
constexpr uint32_t TEXT_EQUIP = 47921;
constexpr uint32_t TEXT_CLOSE = 49370;
constexpr uint32_t NAME_CREATOR_TYPE = 4;
constexpr float UNLOCKED_SKILL_SIZE = 48.0f;

using namespace KennelLayout;

}  // namespace

// CPetRenameFrame

void CPetRenameFrame::Create(const FrameParam* createParam) {
    const uint32_t* slot = createParam ? createParam->As<const uint32_t>() : nullptr;
    ASSERTMSG(slot, "msg.createParam");
    // A missing parameter gives the slot count, which is one past the last valid slot. The later
    // range checks refuse that value, so such a dialog neither reads a pet name nor sends a
    // request.
    m_equipSlot = slot ? *slot : CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS;
    ASSERTMSG(m_equipSlot < CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS,
              "m_equipSlot < CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS");
    const FrameId self = ThisFrame();
    if (const FrameId dialog = FrameGetParent(self)) {
        CtlDialogSetBackgroundBase(dialog, 3);
        CtlDialogSetBackgroundWipe(dialog, 0);
        CtlDialogSetBackgroundMask(dialog, 2);
        CtlDialogSetBackgroundMask2(dialog, 1);
    }
    FrameCreate(self, 0x230, RENAME_CHILD_SEND, CtlBtnStandardProc, TextEncodeId(TEXT_SEND));
    FrameCreate(self, 0x30, RENAME_CHILD_NAME, &CNameCreator::Proc, nullptr);
    // Without a kennel the dialog still opens, just with no current name filled in.
    CharClient::CKennel* kennel = KennelControlledKennel("character");
    if (kennel && m_equipSlot < CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS)
        if (const wchar* name = kennel->GetPetName(m_equipSlot); name && name[0])
            FrameSendMsg(Child(RENAME_CHILD_NAME), NAME_CREATOR_MSG_SET_TEXT, name, nullptr);
    FrameSetFocus(Child(RENAME_CHILD_NAME));
    // Has to follow the prefilled name, since the button's state depends on what the name child
    // holds at this moment.
    UpdateButton();
}

bool CPetRenameFrame::HasName() const {
    // Starts at 0, so if the message goes unanswered the name counts as invalid and the button
    // stays disabled.
    uint32_t valid = 0;
    FrameSendMsg(Child(RENAME_CHILD_NAME), NAME_CREATOR_MSG_IS_VALID, &valid, nullptr);
    return valid != 0;
}

void CPetRenameFrame::UpdateButton() {
    FrameEnable(Child(RENAME_CHILD_SEND), HasName());
}

void CPetRenameFrame::Send() {
    // Tested again because a submit notice from the name child reaches this method without passing
    // through the button.
    if (!HasName())
        return;
    // One character larger than the longest name, and the last element is set to 0 after the call,
    // so the text is terminated even when the child fills the whole buffer.
    wchar name[PET_RENAME_NAME_CHARS + 1] = {};
    FrameSendMsg(Child(RENAME_CHILD_NAME), NAME_CREATOR_MSG_GET_NAME, PET_RENAME_NAME_CHARS + 1, name);
    name[PET_RENAME_NAME_CHARS] = 0;
    CharClient::CKennel* kennel = KennelControlledKennel("character");
    // On a missing kennel, an invalid slot or an empty name the dialog stays open with the typed
    // text; only a request that was sent closes it.
    if (!kennel || m_equipSlot >= CharClient::CHAR_KENNEL_DEDERA_PET_EQUIP_SLOTS || !name[0])
        return;
    // This is only a request. The details frame shows a new name when its OnNameChanged arrives,
    // not as a result of this call.
    kennel->RequestPetRename(m_equipSlot, name);
    FrameClose(ThisFrame());
}

void CPetRenameFrame::ChildNotify(const FrameNotifyRec& rec) {
    // The name child sends three kinds of notice: a change updates the button, a submit sends the
    // name, and a type query is answered by writing through rec.data, which therefore must not be
    // null.
    if (rec.childCode == RENAME_CHILD_NAME) {
        if (rec.notifyId == NAME_CREATOR_NOTIFY_CHANGED)
            UpdateButton();
        else if (rec.notifyId == NAME_CREATOR_NOTIFY_SUBMITTED)
            Send();
        else if (rec.notifyId == NAME_CREATOR_NOTIFY_GET_TYPE && rec.data)
            *static_cast<uint32_t*>(rec.data) = NAME_CREATOR_TYPE;
    } else if (rec.childCode == RENAME_CHILD_SEND && rec.notifyId == 3) {
        Send();
    }
}

void CPetRenameFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                ChildNotify(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF r = rec->content;
                // The name takes its height off the top first, and the button goes into the bottom
                // right corner of what remains.
                KennelPlace(Child(RENAME_CHILD_NAME), PLACE_TOP_LEFT_CONSUME_HEIGHT, &r);
                KennelPlace(Child(RENAME_CHILD_SEND), PLACE_BOTTOM_RIGHT, &r);
            }
            break;
        default:
            break;
    }
}

int32_t CPetRenameFrame::NativeSize(FrameParam p1) {
    return KennelFixedSize(p1, RENAME_SIZE);
}

// CCompanionUnlockedFrame

void CCompanionUnlockedFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The texts begin empty and keep their places until Refresh has a companion to describe.
    KennelMakeText(self, UNLOCKED_CHILD_SPECIES, TextEncodeId(KENNEL_TEXT_EMPTY), 11);
    KennelMakeImage(self, 0x30, UNLOCKED_CHILD_DIVIDER, KENNEL_ART_DIVIDER, {1024.0f, 16.0f}, {0.0f, 5.0f, 1024.0f, 11.0f});
    // Created with the divider's file; Refresh puts the companion's own portrait in its place.
    KennelMakeImage(self, 0, UNLOCKED_CHILD_PORTRAIT, KENNEL_ART_DIVIDER, {256.0f, 256.0f}, {72.0f, 80.0f, 173.0f, 178.0f});
    for (int32_t i = 0; i < 4; ++i) {
        const FrameId id = FrameCreate(self, 0x30, UNLOCKED_CHILD_FIRST_SKILL + i, &CSkillDisplayFrame::Proc, nullptr);
        // The same display class as in the pet details, here at 48 instead of 60.
        if (CSkillDisplayFrame* display = CSkillDisplayFrame::FromFrameId(id))
            display->SetSize(UNLOCKED_SKILL_SIZE);
    }
    KennelMakeText(self, UNLOCKED_CHILD_KIND, TextEncodeId(KENNEL_TEXT_EMPTY), 4);
    KennelMakeText(self, UNLOCKED_CHILD_SPECIAL, TextEncodeId(KENNEL_TEXT_EMPTY), 4);
    KennelMakeText(self, UNLOCKED_CHILD_DESCRIPTION, TextEncodeId(KENNEL_TEXT_EMPTY), 5);
    const FrameId question = KennelMakeText(
        self, UNLOCKED_CHILD_QUESTION,
        TextEncodeIdArgs(KENNEL_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Would you like to equip now?")}),
        -1);
    FrameSendMsg(question, CTL_TEXT_MSG_SET_TEXT_FORMAT, 2, nullptr);
    FrameCreate(self, 0x230, UNLOCKED_CHILD_EQUIP, CtlBtnStandardProc, TextEncodeId(TEXT_EQUIP));
    FrameCreate(self, 0x30, UNLOCKED_CHILD_CLOSE, CtlBtnStandardProc, TextEncodeId(TEXT_CLOSE));
}

void CCompanionUnlockedFrame::SetCompanion(const Content::CCompanionDef* companion) {
    // Stored before Refresh, which reads the member. A null companion is logged there and leaves
    // the earlier contents on screen.
    m_companionDef = companion;
    Refresh();
}

void CCompanionUnlockedFrame::Refresh() {
    if (!m_companionDef) {
        LogPrintf(LOG_ERROR, u"Kennel: the unlock notice has no companion (m_companionDef).");
        return;
    }
    // Species and kennel are both resolved before the first child is written, so a failed lookup
    // does not leave a half updated notice.
    const Content::CSpeciesDef* species = KennelSpeciesOf(m_companionDef);
    if (!species)
        return;
    // The skills are asked of the controlled character's kennel, so the notice cannot be filled
    // without one.
    CharClient::CKennel* kennel = KennelControlledKennel("controlledCharacter");
    if (!kennel)
        return;
    // Nulled first, so a skill that is not filled in clears its display and the test of skills[0]
    // below is well defined.
    const Content::CSkillDef* skills[4] = {};
    kennel->GetCompanionSkills(m_companionDef, &skills[0], &skills[1], &skills[2], &skills[3]);
    for (int32_t i = 0; i < 4; ++i)
        if (CSkillDisplayFrame* display = CSkillDisplayFrame::FromFrameId(Child(UNLOCKED_CHILD_FIRST_SKILL + i)))
            display->SetSkill(skills[i]);
    // Content texts are coded texts of their own: shown localised, never as
    // literals.
    CtlTextSetText(Child(UNLOCKED_CHILD_SPECIES),
                   TextEncodeIdArgs(TEXT_SPECIES, {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                                   ContentTextToString(species->m_TextName))}));
    if (CSimpleImageFrame* portrait = CSimpleImageFrame::FromFrameId(Child(UNLOCKED_CHILD_PORTRAIT)))
        portrait->SetFileName(m_companionDef->GetFilePortrait().str);
    CtlTextSetText(Child(UNLOCKED_CHILD_KIND), TextEncodeId(KennelKindText(species->GetFlags())));
    // Only the first skill is named in this line. The other branch resets the text, as the line
    // could otherwise still name the skill of a companion shown before.
    if (skills[0]) {
        CtlTextSetText(Child(UNLOCKED_CHILD_SPECIAL),
                       TextEncodeIdArgs(KENNEL_TEXT_SPECIAL_SKILL, {TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                                                    ContentTextToString(skills[0]->m_TextName))}));
    } else {
        CtlTextSetText(Child(UNLOCKED_CHILD_SPECIAL), TextEncodeId(KENNEL_TEXT_EMPTY));
    }
    CtlTextSetText(Child(UNLOCKED_CHILD_DESCRIPTION), ContentTextToString(m_companionDef->m_TextDescription));
    // The new texts can differ in height, and Layout stacks the children by the height they
    // consume.
    FrameInvalidateLayout(ThisFrame());
}

// Keeps two rectangles: p runs down the whole dialog, while its copy q serves the block with the
// portrait and the column beside it. What is placed in q does not move p.
void CCompanionUnlockedFrame::Layout(const FrameLayoutRec& rec) {
    RectF p = rec.content;
    KennelPlace(Child(UNLOCKED_CHILD_SPECIES), PLACE_TOP_LEFT_CONSUME_HEIGHT, &p);
    KennelPlace(Child(UNLOCKED_CHILD_DIVIDER), PLACE_TOP_FILL_CONSUME_HEIGHT, &p);
    FrameMarginsConsume(TOP, &p, 20.0f);
    RectF q = p;
    // The portrait takes its width off q, so kind, special skill and skill row all start 22 to the
    // right of it.
    KennelPlace(Child(UNLOCKED_CHILD_PORTRAIT), PLACE_TOP_LEFT_CONSUME_WIDTH, &q);
    FrameMarginsConsume(LEFT, &q, 22.0f);
    KennelPlace(Child(UNLOCKED_CHILD_KIND), PLACE_TOP_LEFT_CONSUME_HEIGHT, &q);
    FrameMarginsConsume(TOP, &q, 4.0f);
    KennelPlace(Child(UNLOCKED_CHILD_SPECIAL), PLACE_TOP_LEFT_CONSUME_HEIGHT, &q);
    FrameMarginsConsume(TOP, &q, 10.0f);
    for (int32_t i = 0; i < 4; ++i) {
        KennelPlace(Child(UNLOCKED_CHILD_FIRST_SKILL + i), PLACE_TOP_LEFT_CONSUME_WIDTH, &q);
        // The gap goes only between displays: four of 48 with three gaps of 10 take 192 + 30 =
        // 222.
        if (i < 3)
            FrameMarginsConsume(LEFT, &q, 10.0f);
    }
    // Because p still stands at the top of the portrait block, this amount steps over the whole
    // block. The description therefore starts 112 below the portrait's top, however tall the
    // column beside it is.
    FrameMarginsConsume(TOP, &p, 112.0f);
    KennelPlace(Child(UNLOCKED_CHILD_DESCRIPTION), PLACE_TOP_LEFT_CONSUME_HEIGHT, &p);
    FrameMarginsConsume(TOP, &p, 35.0f);
    // Close is placed first and takes the right corner; its width is consumed, so Equip lands to
    // its left. Swapping the two calls would swap the buttons.
    KennelPlace(Child(UNLOCKED_CHILD_CLOSE), PLACE_BOTTOM_RIGHT_CONSUME_WIDTH, &p);
    KennelPlace(Child(UNLOCKED_CHILD_EQUIP), PLACE_BOTTOM_RIGHT_CONSUME_WIDTH, &p);
    // Raises the bottom edge only for the question, which then sits 10 higher than the buttons at
    // the left side.
    FrameMarginsConsume(BOTTOM, &p, 10.0f);
    KennelPlace(Child(UNLOCKED_CHILD_QUESTION), PLACE_BOTTOM_LEFT_CONSUME_WIDTH, &p);
}

void CCompanionUnlockedFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>(); rec && rec->notifyId == 3) {
                // Equip closes the notice even when no kennel is found; the request is then left
                // out and the failed check logged. Close sends nothing.
                if (rec->childCode == UNLOCKED_CHILD_EQUIP) {
                    if (CharClient::CKennel* kennel = KennelControlledKennel("character"))
                        kennel->RequestPetSwapUnchecked();
                    FrameClose(ThisFrame());
                } else if (rec->childCode == UNLOCKED_CHILD_CLOSE) {
                    FrameClose(ThisFrame());
                }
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

void CCompanionUnlockedFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    // The message carries the companion definition itself, and this is the only way the frame is
    // given one, as Create ignores its parameter.
    if (hdr.msgId == COMPANION_UNLOCKED_MSG_SET)
        SetCompanion(p1.As<const Content::CCompanionDef>());
}

int32_t CCompanionUnlockedFrame::NativeSize(FrameParam p1) {
    return KennelFixedSize(p1, UNLOCKED_SIZE);
}

}  // namespace Ui::Kennel
