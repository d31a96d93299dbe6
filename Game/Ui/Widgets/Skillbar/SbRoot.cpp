/*
 * Arranges the skill slots in coloured groups and draws a backing behind each group.
 * SkillbarRootGroups chooses the groups for the frame's range from m_first up to but not including
 * m_term, and Layout and BuildContent walk the same result so that slots and backings line up. A
 * character arrives by control message and goes to SetCharacter, which listens to its inventory
 * and passes it on to the child frames. Equipment notifications merely invalidate layout and
 * content, and the next pass asks IsTwoHanded again.
 */
#include "Game/Ui/Widgets/Skillbar/SbRoot.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Char/CharNotify.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServices.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"
#include "Game/Ui/Widgets/Skillbar/SbZivozaviSmite.h"
#include "Services/File3/FileArchive.h"

namespace Ui {
namespace Skillbar {
namespace {

constexpr uint32_t COLOR_WEAPON = 0xFFA50A0A;
constexpr uint32_t COLOR_OFF_HAND = 0xFFA77A22;
constexpr uint32_t COLOR_HEAL = 0xFF398E17;
constexpr uint32_t COLOR_UTILITY = 0xFFC0C0C0;
constexpr uint32_t COLOR_ELITE = 0xFFD0AB00;
constexpr uint32_t BROADCAST_PREF_CHANGED = 0x1000002d;
constexpr uint32_t BROADCAST_2E = 0x1000002e;
constexpr uint32_t SHADER_TEXTURED = 1;
// Registering and unregistering pass this same text, so both must keep using the one constant.
constexpr const wchar* INVENTORY_LISTENER = u"..\\..\\..\\Game\\Ui\\Widgets\\Skillbar\\SbRoot.cpp";

}  // namespace

// Copies the groups that lie wholly inside [first, term) to out in bar order and returns how many
// there are. For 5 to 10 that is heal, utility and elite, so 3; for 0 to 5 it is 2 groups, or 1
// when two-handed. A group cut by either bound is left out entirely. The array must have room for
// all five split groups.
uint32_t SkillbarRootGroups(uint32_t first, uint32_t term, bool twoHanded, SkillbarGroup out[SKILLBAR_GROUPS_MAX]) {
    // Both tables cover the same ten positions without holes: 3+2+1+3+1 and 5+1+3+1. A two-handed
    // weapon merges the first two groups into one of five.
    static constexpr SkillbarGroup SPLIT[] = {
        {0, 3, COLOR_WEAPON}, {3, 2, COLOR_OFF_HAND}, {5, 1, COLOR_HEAL}, {6, 3, COLOR_UTILITY}, {9, 1, COLOR_ELITE}};
    static constexpr SkillbarGroup JOINED[] = {
        {0, 5, COLOR_WEAPON}, {5, 1, COLOR_HEAL}, {6, 3, COLOR_UTILITY}, {9, 1, COLOR_ELITE}};
    const SkillbarGroup* groups = twoHanded ? JOINED : SPLIT;
    // These counts must match the lengths of the two tables above.
    const uint32_t count = twoHanded ? 4 : 5;
    uint32_t n = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (groups[i].first >= first && groups[i].first + groups[i].count <= term)
            out[n++] = groups[i];
    return n;
}

// Chooses the texture by number of slots. Only 1, 2, 3 and 5 are known; any other count returns
// false and leaves the outputs untouched, so a new group size in the tables needs a case here.
bool SkillbarGroupArt(uint32_t count, uint32_t* fileId, Vec2* artSize, RectF* inner) {
    switch (count) {
        case 1:
            *fileId = 111802, *artSize = {128, 64}, *inner = {8, 14, 60, 66};
            return true;
        case 2:
            *fileId = 111804, *artSize = {128, 64}, *inner = {8, 14, 114, 66};
            return true;
        case 3:
            *fileId = 111803, *artSize = {256, 64}, *inner = {8, 14, 166, 66};
            return true;
        case 5:
            *fileId = 111801, *artSize = {512, 64}, *inner = {8, 14, 272, 66};
            return true;
        default:
            return false;
    }
}

void CSkillbarRootFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    FrameMouseEnable(id, 0x17);
    const bool weapons = FrameTestStyles(id, SKILLBAR_ROOT_STYLE_WEAPONS) != 0;
    const bool utilities = FrameTestStyles(id, SKILLBAR_ROOT_STYLE_UTILITIES) != 0;
    // Exactly one of the two styles gives half a bar, 0 to 5 for weapons or 5 to 10 for utilities.
    // With both or neither, m_first and m_term keep their initial values.
    if (weapons != utilities) {
        m_first = weapons ? 0 : 5;
        m_term = weapons ? 5 : 10;
    }
    if (weapons && !utilities) {
        const FrameId smite = FrameCreate(id, 0x30, 0, &CSkillbarZivozaviSmite::Proc, nullptr);
        FrameSetZOrder(smite, 0);
    }
    // Child code 0 belongs to the smite frame, so slots use their bar index plus one: bar index 5
    // is child 6. Every later lookup must apply the same offset.
    for (uint32_t i = m_first; i < m_term; ++i) {
        const FrameId slot = FrameCreate(id, 0x10, static_cast<int32_t>(i + 1), &CSkillbarSlotFrame::Proc, nullptr);
        FrameSetZOrder(slot, 1);
        FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_SLOT, FrameParam(SkillbarSlotFromBarIndex(i)), nullptr);
    }
    FrameRegisterMsg(id, BROADCAST_PREF_CHANGED);
    FrameRegisterMsg(id, BROADCAST_2E);
}

void CSkillbarRootFrame::Teardown() {
    // The inventory must not keep a pointer to a frame that is going away.
    Unregister();
}

// Repeated calls do nothing more, since m_registered is cleared the first time. m_character is
// left as it is.
void CSkillbarRootFrame::Unregister() {
    if (m_character && m_registered)
        if (CharClient::CInventory* inventory = m_character->GetInventory())
            inventory->UnregisterNotify(this, INVENTORY_LISTENER);
    m_registered = false;
}

void CSkillbarRootFrame::SetCharacter(CharClient::ICharacter* character) {
    // Has to come before m_character is replaced, because Unregister finds the old inventory
    // through the old character.
    Unregister();
    m_character = character;
    if (character)
        if (CharClient::CInventory* inventory = character->GetInventory()) {
            inventory->RegisterNotify(this, INVENTORY_LISTENER);
            m_registered = true;
        }
    if (CSkillbarZivozaviSmite* smite = CSkillbarZivozaviSmite::FromFrameId(FrameGetChild(ThisFrame(), 0)))
        smite->SetCharacter(character);
    // A null character is sent on as well, so the slots let go of the previous one.
    for (uint32_t i = m_first; i < m_term; ++i)
        if (const FrameId slot = FrameGetChild(ThisFrame(), static_cast<int32_t>(i + 1)))
            FrameSendMsg(slot, SKILLBAR_SLOT_MSG_SET_CHARACTER, character, nullptr);
    FrameInvalidateNativeSize(ThisFrame());
    Invalidate();
}

bool CSkillbarRootFrame::IsTwoHanded() const {
    const CharClient::CInventory* inventory = m_character ? m_character->GetInventory() : nullptr;
    if (!inventory)
        return false;
    const ItemClient::IItem* mainHand = inventory->GetActiveMainHandItem();
    // A two-handed weapon is recognised by the same item being active in both hands. The null
    // check on the main hand keeps two empty hands from counting as a match.
    return mainHand && mainHand == inventory->GetActiveOffHandItem();
}

float CSkillbarRootFrame::Gap() const {
    return ParamGetFlag(PARAM_FLAG_DEMO) ? SKILLBAR_GROUP_GAP_DEMO : SKILLBAR_GROUP_GAP;
}

float CSkillbarRootFrame::Width() const {
    SkillbarGroup groups[SKILLBAR_GROUPS_MAX];
    // The main-hand and off-hand gap always counts.
    const uint32_t n = SkillbarRootGroups(m_first, m_term, false, groups);
    // There is a gap after every group, the last one included: the range 0 to 5 is five slots and
    // two gaps wide. Always using the split groups keeps the width constant when the weapon
    // changes.
    return static_cast<float>(m_term - m_first) * SKILLBAR_SLOT_WIDTH + static_cast<float>(n) * Gap();
}

void CSkillbarRootFrame::Invalidate() {
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateContent(ThisFrame());
}

void CSkillbarRootFrame::Layout(const FrameLayoutRec& rec) {
    const bool twoHanded = IsTwoHanded();
    SkillbarGroup groups[SKILLBAR_GROUPS_MAX];
    const uint32_t n = SkillbarRootGroups(m_first, m_term, twoHanded, groups);
    float x = rec.content.x0;
    // The weapon half keeps its right edge: it moves by the gap it lost.
    if (twoHanded && m_first == 0 && m_term == 5)
        x += Gap();
    const float y = rec.content.y0 + SKILLBAR_ROOT_FREE_BOTTOM;
    // Can be negative when the content is shorter than the free strip above the slots, so the
    // placement below clamps it to zero.
    const float height = rec.content.y1 - y;
    for (uint32_t g = 0; g < n; ++g) {
        for (uint32_t i = groups[g].first; i < groups[g].first + groups[g].count; ++i) {
            if (const FrameId slot = FrameGetChild(ThisFrame(), static_cast<int32_t>(i + 1)))
                FrameSetPlacement(slot, {x, y}, {SKILLBAR_SLOT_WIDTH, height > 0.0f ? height : 0.0f});
            // Advances even when the slot frame is missing, so the remaining slots keep their
            // positions.
            x += SKILLBAR_SLOT_WIDTH;
        }
        x += Gap();
    }
    if (const FrameId smite = FrameGetChild(ThisFrame(), 0))
        FrameSetPlacement(smite, {rec.content.x0, rec.content.y0}, {rec.width, rec.height});
}

void CSkillbarRootFrame::BuildContent(const FrameBuildContentRec& content) const {
    const bool twoHanded = IsTwoHanded();
    SkillbarGroup groups[SKILLBAR_GROUPS_MAX];
    const uint32_t n = SkillbarRootGroups(m_first, m_term, twoHanded, groups);
    // Must apply the same shift as Layout, or the backings would sit one gap away from their
    // slots.
    float x = content.content.x0 + (twoHanded && m_first == 0 && m_term == 5 ? Gap() : 0.0f);
    for (uint32_t g = 0; g < n; ++g) {
        const float width = static_cast<float>(groups[g].count) * SKILLBAR_SLOT_WIDTH;
        uint32_t fileId = 0;
        Vec2 artSize;
        RectF inner;
        const bool hasArt = SkillbarGroupArt(groups[g].count, &fileId, &artSize, &inner);
        // Every count in the two group tables has art, so this fires only if a table gains a size
        // that SkillbarGroupArt doesn't know.
        ASSERTMSG(hasArt, "No valid case for switch variable 'size'");
        wchar path[FILE_ID_PATH_CHARS] = {};
        CIGrMaterial* material =
            hasArt && FileMakeIdPath(fileId, path) ? UiGetMaterialCache()->GetMaterial(path, SHADER_TEXTURED) : nullptr;
        if (material) {
            RectF model;
            MathRectMapExtent(&model, {x, content.content.y0 + SKILLBAR_ROOT_FREE_BOTTOM, x + width,
                                       content.content.y0 + SKILLBAR_ROOT_HEIGHT},
                              artSize, inner);
            FrameContentParams params;
            params.Init();
            params.SetLayer(0);
            params.SetMaterial(material, artSize);
            // Textures are shared by groups of equal size, heal with elite and the split weapon
            // group with utility, so the colour is what tells them apart.
            params.SetColor(groups[g].color);
            params.SetModelRect(model);
            FrameAddContent(ThisFrame(), params);
            // Gives back the reference obtained from the cache once the content has been added.
            RefCountPtrRelease(material);
        }
        // Stands outside the material check, so a group without a backing still takes up its
        // width.
        x += width + Gap();
    }
}

void CSkillbarRootFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            BuildContent(*content);
    }
}

int32_t CSkillbarRootFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    // The size is returned through the pointer inside the query; the return value is 0 either way.
    if (query && query->nativeSize)
        *query->nativeSize = {Width(), SKILLBAR_ROOT_HEIGHT};
    return 0;
}

void CSkillbarRootFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == SKILLBAR_ROOT_MSG_SET_CHARACTER)
        SetCharacter(p1.As<CharClient::ICharacter>());
}

void CSkillbarRootFrame::OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) {
    (void)character, (void)equipSlot;
    // The slot doesn't matter here, because both passes read the active hands afresh.
    Invalidate();
}

void CSkillbarRootFrame::OnItemUnequipped(CharClient::ICharacter* character, ItemClient::IItem* item,
                                          uint32_t equipSlot) {
    (void)character, (void)item, (void)equipSlot;
    Invalidate();
}

void CSkillbarRootFrame::OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                                  uint32_t oldOffHandSlot) {
    (void)character, (void)oldMainHandSlot, (void)oldOffHandSlot;
    Invalidate();
}

void CSkillbarRootFrame::OnInventoryDestroyed(CharClient::ICharacter* character) {
    // Notices about another character's inventory are ignored. For the current one m_registered is
    // cleared, so a later Teardown or SetCharacter won't try to unregister again.
    if (character == m_character)
        Unregister();
}

}  // namespace Skillbar
}  // namespace Ui
