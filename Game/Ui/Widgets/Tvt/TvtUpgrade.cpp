/*
 * Builds and runs the objective upgrade dialog as a tree of frames: a column for each distinct
 * line type, a line for each upgrade line, a tile for each level, and one details pane. Refresh
 * reads the current offer and pushes it down through SetLines, SetLine and SetTile, reusing the
 * child frames that already exist. A click runs the other way: the tile hands its stored record to
 * ShowUpgrade, which remembers the selection and fills the pane, whose buy button sends the line's
 * id to the TvT client. Columns, lines and tiles are found by child code, index plus one, so
 * creation, update and layout must agree on that numbering. The details pane has to exist before a
 * selection is shown, and destroying the dialog cancels the offer.
 */
#include "Game/Ui/Widgets/Tvt/TvtUpgrade.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Money/SupplyMeter.h"
#include "Game/Ui/Widgets/Tvt/TvtCommon.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::TvT {

namespace {

using Tvt::TvtBgra;
using Tvt::TvtCreateText;
using Tvt::TvtSetTextColor;

constexpr uint32_t PANE_STYLES = 48;
constexpr uint32_t TEXT_STYLES = 256;
constexpr uint32_t WHITE = TvtBgra(255, 255, 255, 255);
constexpr uint32_t GREY = TvtBgra(64, 64, 64, 255);
constexpr uint32_t CANNOT_PAY = TvtBgra(0, 0, 255, 255);
constexpr uint32_t TITLE_COLOUR = TvtBgra(220, 255, 255, 255);
constexpr uint32_t LINE_NAME_COLOUR = TvtBgra(220, 220, 220, 255);
constexpr float TILE_SIZE = 110.0f;
constexpr float LOCK_SIZE = 64.0f;
constexpr float LINE_WIDTH = 150.0f;
const float DIM_PARAMS[4] = {1.0f, 0.0f, 0.0f, 0.0f};

// Null when there is no client module or no current offer. Refresh and SetLine both ask again
// rather than keep the pointer in a member, and both leave their frames as they were when it is
// null.
const TvtClient::TvtUpgradeOffer* Offer() {
    const TvtClient::CContext* tvt = TvtClientModule();
    return tvt ? tvt->GetUpgradeOffer() : nullptr;
}

// A null result acts as a filter: Refresh and SetLines skip such an entry, and SetLine treats a
// prerequisite that yields null as no prerequisite.
const Content::CTvtObjectiveUpgradeLineDef* LineOf(const Content::IContentDef* def) {
    return Content::ContentDefCast<Content::CTvtObjectiveUpgradeLineDef>(def);
}

// The position of a line in the upgrade state's line list; -1 when missing.
int32_t LineIndex(const TvtClient::TvtUpgradeOffer& offer, uint32_t lineDataId) {
    for (uint32_t i = 0; i < offer.upgrades.Count(); ++i)
        if (offer.upgrades[i] == lineDataId)
            return static_cast<int32_t>(i);
    return -1;
}

// The index comes from LineIndex, so -1 is expected here and reads as level 0, as does an index
// past the end of states. The sign is tested first because the cast would turn -1 into a huge
// unsigned number.
uint32_t LevelAt(const TvtClient::TvtUpgradeOffer& offer, int32_t index) {
    return index >= 0 && static_cast<uint32_t>(index) < offer.states.Count() ? offer.states[index] : 0;
}

// Each line owns one bit of flagMask, at the same index as in the line list: index 3 tests the
// value 8. The limit of 32 is needed because shifting a 32-bit value by 32 or more is undefined;
// lines beyond it count as not under construction.
bool BuildingAt(const TvtClient::TvtUpgradeOffer& offer, int32_t index) {
    return index >= 0 && index < 32 && (offer.flagMask & (1u << index)) != 0;
}

const wchar* TextOf(uint32_t textId) {
    return ContentTextToString(textId);
}

// Works for both line definitions and upgrade infos, as both offer GetTextName. The id starts at
// 0, so it has a defined value even if the getter leaves it alone.
template <typename T>
const wchar* NameOf(const T* def) {
    uint32_t textId = 0;
    def->GetTextName(&textId);
    return TextOf(textId);
}

template <typename T>
const wchar* DescriptionOf(const T* def) {
    uint32_t textId = 0;
    def->GetTextDescription(&textId);
    return TextOf(textId);
}

// Callers test the result for null, because the child may not have been created.
SimpleImage::CSimpleImageFrame* ImageOf(FrameId parent, int32_t code) {
    return SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(parent, code));
}

// The child code doubles as the z order, so the numeric order of the codes decides how sibling
// images stack. A failed creation is passed back as an empty id for the caller to test.
FrameId CreateImage(FrameId parent, uint32_t styles, int32_t code, Vec2 size) {
    const FrameId image = FrameCreate(parent, styles, code, &SimpleImage::CSimpleImageFrame::Proc, nullptr);
    if (image) {
        FrameSetPlacement(image, {0.0f, 0.0f}, size);
        FrameSetZOrder(image, code);
    }
    return image;
}

// Accepts a null image, so callers can pass the result of ImageOf straight in. If no path can be
// made for the file id, the image keeps the art it had.
void SetFileArt(SimpleImage::CSimpleImageFrame* image, uint32_t fileId, Vec2 size) {
    wchar path[FILE_ID_PATH_CHARS] = {};
    if (image && FileMakeIdPath(fileId, path))
        image->SetImage(path, size);
}

// Makes the children codes first .. first + count - 1 of the proc, and
// destroys those above from the highest down.
template <typename CX>
void MakeChildren(FrameId parent, uint32_t styles, int32_t first, uint32_t count, uint32_t previous) {
    // Existing children are kept, so a repeated refresh neither recreates frames nor loses their
    // state; just the gaps are filled.
    for (uint32_t i = 0; i < count; ++i)
        if (!FrameGetChild(parent, first + static_cast<int32_t>(i)))
            FrameSetZOrder(CX::template CreateChild<CX>(parent, styles, first + static_cast<int32_t>(i), nullptr,
                                                        nullptr),
                           first + static_cast<int32_t>(i));
    // The count of the last call has to be passed in, as it tells how far the old codes reach.
    // With first 1, previous 5 and count 3, codes 5 and 4 are destroyed and 1 to 3 stay.
    for (uint32_t i = previous; i > count; --i)
        if (const FrameId surplus = FrameGetChild(parent, first + static_cast<int32_t>(i) - 1))
            FrameDestroy(surplus);
}

// Whether the character can pay coins and karma.
void CanPay(const Content::CTvtObjectiveUpgradeInfo& upgrade, bool* coins, bool* karma) {
    *coins = *karma = false;
    // Both answers were set to false above, so without a controlled character, inventory or stats
    // the matching cost counts as not payable and the buy button stays disabled.
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    if (!character)
        return;
    const CharClient::IInventory* inventory = character->GetInventory();
    const CharClient::ICoreStats* stats = character->GetCoreStats();
    *coins = inventory && static_cast<int64_t>(inventory->GetCoins()) >= upgrade.GetCoinsCost();
    *karma = stats && static_cast<int64_t>(stats->GetKarma()) >= upgrade.GetKarmaCost();
}

// The meters take unsigned values, so a negative cost is shown as 0 instead of wrapping round to a
// huge number.
uint32_t Cost(int32_t value) {
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}

}  // namespace

//============================================================================
// Tile
//============================================================================

void CUpgradeFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // Children are made once here; SetTile later changes just their image, shader, colour and
    // visibility. The frame takes mouse input itself because FrameMessage turns a mouse release
    // into a selection.
    const FrameId self = ThisFrame();
    FrameMouseEnable(self, 1);
    CreateImage(self, 0, CHILD_ICON, {TILE_SIZE, TILE_SIZE});
    if (SimpleImage::CSimpleImageFrame* icon = ImageOf(self, CHILD_ICON)) {
        icon->SetColor(GREY);
        icon->SetTextureRect({0.0f, 0.0f, TILE_SIZE, TILE_SIZE});
    }
    CreateImage(self, 0, CHILD_LOCK, {LOCK_SIZE, LOCK_SIZE});
    if (SimpleImage::CSimpleImageFrame* lock = ImageOf(self, CHILD_LOCK)) {
        SetFileArt(lock, TVT_ART_LOCK, {LOCK_SIZE, LOCK_SIZE});
        lock->SetTextureRect({0.0f, 0.0f, LOCK_SIZE, LOCK_SIZE});
    }
}

// Keeps the whole record, since Select later passes it on unchanged. What the details pane shows
// after a click is therefore the state of the last refresh, not a new reading of the offer.
void CUpgradeFrame::SetTile(const TvtUpgradeTile& tile) {
    m_tile = tile;
    const TvtUpgradeDetail& d = tile.detail;
    // Decides whether the lock is shown. A next level is locked while its prerequisite or supply
    // is lacking, unless it is already being built; levels after it are locked regardless. Coins
    // and karma play no part here and affect just the meters and buy button in the details pane.
    const bool dim = (d.status == TVT_UPGRADE_NEXT && (!d.prerequisiteMet || !d.supplyEnough) && !d.underConstruction) ||
                     d.status == TVT_UPGRADE_LOCKED;
    const FrameId self = ThisFrame();
    SimpleImage::CSimpleImageFrame* icon = ImageOf(self, CHILD_ICON);
    // Remembers the shader mode last applied, so that a refresh which leaves the mode unchanged
    // doesn't set the shader again. The mode is recorded only when there is an icon to apply it
    // to.
    const auto mode = [this, icon](uint32_t value) {
        if (icon && m_imageMode != static_cast<int32_t>(value)) {
            icon->SetShader(value);
            m_imageMode = static_cast<int32_t>(value);
        }
    };
    // A next level uses the dim shader even when it can be bought. The colour then tells the cases
    // apart: white while under construction, grey otherwise. For example, an available next level
    // is grey without a lock, while one short of supply is grey with a lock.
    if (dim || d.status == TVT_UPGRADE_NEXT) {
        mode(TVT_IMAGE_MODE_DIM);
        if (icon) {
            icon->SetParamVector(DIM_PARAMS);
            icon->SetColor(!dim && d.underConstruction ? WHITE : GREY);
        }
    } else {
        mode(TVT_IMAGE_MODE_PLAIN);
        if (icon)
            icon->SetColor(WHITE);
    }
    if (icon && d.upgrade)
        icon->SetImage(d.upgrade->GetFileIcon().str, {TILE_SIZE, TILE_SIZE});
    if (const FrameId lock = FrameGetChild(self, CHILD_LOCK))
        FrameShow(lock, dim);
    FrameInvalidateContent(self);
}

// Called both by a click and by Reselect after a refresh. The line is required because its data
// id, together with the level index, is how the dialog finds this tile again.
void CUpgradeFrame::Select() {
    if (m_tile.dialog && m_tile.detail.line)
        m_tile.dialog->ShowUpgrade(m_tile.detail, m_tile.detail.line->GetDataId(), m_tile.levelIndex);
}

void CUpgradeFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId self = ThisFrame();
    if (msgId == FRAME_MSG_LAYOUT) {
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        if (const FrameId icon = FrameGetChild(self, CHILD_ICON))
            FrameSetPlacement(icon, {0.0f, 0.0f}, {TILE_SIZE, TILE_SIZE});
        if (const FrameId lock = FrameGetChild(self, CHILD_LOCK))
            FrameSetPlacement(lock, {(rec->width - LOCK_SIZE) * 0.5f, (rec->height - LOCK_SIZE) * 0.5f},
                              {LOCK_SIZE, LOCK_SIZE});
    } else if (msgId == FRAME_MSG_MOUSE_UP) {
        const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
        // A press that is dragged off the tile and released elsewhere doesn't select it.
        if (mouse && mouse->inside)
            Select();
    }
}

int32_t CUpgradeFrame::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {TILE_SIZE, TILE_SIZE};
    return 0;
}

//============================================================================
// Line
//============================================================================

void CLineFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    TvtSetTextColor(TvtCreateText(ThisFrame(), TEXT_STYLES, CHILD_NAME, 11, nullptr, CHILD_NAME), LINE_NAME_COLOUR);
}

// Brings the line in step with the current offer: it adjusts the number of tiles and connectors
// first, then gives each tile its record. The caller must have created this frame already, and the
// dialog pointer is handed on to the tiles for their clicks.
void CLineFrame::SetLine(uint32_t lineType, IObjectiveUpgradeDialog* dialog,
                         const Content::CTvtObjectiveUpgradeLineDef* line) {
    const FrameId self = ThisFrame();
    m_line = line;
    const TvtClient::TvtUpgradeOffer* offer = Offer();
    // Leaves the existing tiles and counts untouched, so m_tiles still matches the child frames.
    if (!line || !offer)
        return;
    // A missing line is logged but still drawn. Index -1 gives level 0 and no construction, so its
    // first tile becomes the next level and the others are locked.
    m_lineIndex = LineIndex(*offer, line->GetDataId());
    if (m_lineIndex < 0)
        LogPrintf(LOG_ERROR, "Tvt: upgrade line %u is not in the objective's upgrade state; shown at level 0.",
                  line->GetDataId());
    const uint32_t upgrades = line->GetTvtObjectiveUpgradeInfoCount();
    const uint32_t previousTiles = m_tiles;
    MakeChildren<CUpgradeFrame>(self, PANE_STYLES, 1, upgrades, previousTiles);
    m_tiles = upgrades;
    // Connectors sit between tiles, so there is one fewer than tiles. The test for zero keeps the
    // unsigned subtraction from wrapping when a line has no upgrades.
    const uint32_t connectors = upgrades ? upgrades - 1 : 0;
    for (uint32_t j = 0; j < connectors; ++j) {
        const int32_t code = CONNECTOR_FIRST + static_cast<int32_t>(j);
        if (!FrameGetChild(self, code))
            if (SimpleImage::CSimpleImageFrame* image = SimpleImage::CSimpleImageFrame::FromFrameId(
                    CreateImage(self, 0, code, {32.0f, 16.0f}))) {
                image->SetTextureRect({0.0f, 0.0f, 32.0f, 16.0f});
                image->SetShader(TVT_IMAGE_MODE_PLAIN);
            }
    }
    // Same scheme as MakeChildren, written out because the connectors are plain images made by
    // CreateImage. The old count must be read here before it is replaced below.
    for (uint32_t j = m_connectors; j > connectors; --j)
        if (const FrameId surplus = FrameGetChild(self, CONNECTOR_FIRST + static_cast<int32_t>(j) - 1))
            FrameDestroy(surplus);
    m_connectors = connectors;

    m_level = LevelAt(*offer, m_lineIndex);
    if (const FrameId name = FrameGetChild(self, CHILD_NAME))
        CtlTextSetText(name, NameOf(line));
    // Connector j joins level indices j and j + 1 and is lit once level j is built. At level 2
    // with four upgrades, connectors 0 and 1 are lit, leading up to the next level, and connector
    // 2 is unlit.
    for (uint32_t j = 0; j < connectors; ++j)
        SetFileArt(ImageOf(self, CONNECTOR_FIRST + static_cast<int32_t>(j)),
                   j < m_level ? TVT_ART_CONNECTOR_LIT : TVT_ART_CONNECTOR_UNLIT, {32.0f, 16.0f});
    for (uint32_t g = 0; g < upgrades; ++g) {
        const Content::CTvtObjectiveUpgradeInfo* upgrade = line->GetTvtObjectiveUpgradeInfo(g);
        CUpgradeFrame* tile = CUpgradeFrame::FromFrameId(FrameGetChild(self, static_cast<int32_t>(g) + 1));
        if (!tile || !upgrade)
            continue;
        TvtUpgradeTile record;
        record.dialog = dialog;
        record.levelIndex = g;
        TvtUpgradeDetail& d = record.detail;
        d.line = line;
        d.upgrade = upgrade;
        // Lines of type 1 skip the supply check altogether. For the others the comparison is made
        // in 64 bits, so that a signed cost isn't converted to unsigned.
        d.supplyEnough = lineType == 1 || static_cast<int64_t>(offer->second) >= upgrade->GetSupplyCost();
        // The level is the number of upgrades already built, which is also the zero-based index of
        // the next one. At level 2, indices 0 and 1 are built, 2 is next and 3 onward are locked;
        // at the full count no tile is next.
        d.status = g < m_level ? TVT_UPGRADE_BUILT : g == m_level ? TVT_UPGRADE_NEXT : TVT_UPGRADE_LOCKED;
        // The flag belongs to the line as a whole, so it is applied just to the next level's tile.
        d.underConstruction = BuildingAt(*offer, m_lineIndex) && d.status == TVT_UPGRADE_NEXT;
        // The required line is looked up in the same offer. If a level of 2 is needed, a line at
        // level 1 fails and one at 2 passes; a line absent from the offer fails even when the
        // needed level is 0.
        if (const Content::CTvtObjectiveUpgradeLineDef* required = LineOf(upgrade->GetPrerequisiteLine())) {
            const int32_t index = LineIndex(*offer, required->GetDataId());
            d.prerequisiteMet = index >= 0 && static_cast<int64_t>(LevelAt(*offer, index)) >= upgrade->GetPrerequisiteLevel();
        } else {
            d.prerequisiteMet = true;
        }
        tile->SetTile(record);
    }
    // The number of tiles sets the height, so the native size has to be measured again as well as
    // the children placed.
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

// Tells the caller whether this line has such a level. The result is true even if the tile frame
// itself can't be found, which ends the dialog's search all the same.
bool CLineFrame::Reselect(uint32_t level) {
    if (level >= m_tiles)
        return false;
    if (CUpgradeFrame* tile = CUpgradeFrame::FromFrameId(FrameGetChild(ThisFrame(), static_cast<int32_t>(level) + 1)))
        tile->Select();
    return true;
}

// Places tiles from the highest child code down, so the first level gets the largest y, next to
// the name. For three tiles, tile 3 is at y 5, tile 2 at 141 and tile 1 at 277, with connectors
// between them at 125 and 261.
void CLineFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    if (const FrameId name = FrameGetChild(self, CHILD_NAME))
        FrameSetPlacement(name, {0.0f, rec.height - 35.0f}, {rec.width, 30.0f});
    float y = 5.0f;
    const int32_t m = static_cast<int32_t>(m_tiles);
    for (int32_t i = 0; i < m; ++i) {
        if (const FrameId tile = FrameGetChild(self, m - i))
            FrameSetPlacement(tile, {20.0f, y}, FrameGetNativeSize(tile));
        y += TILE_SIZE;
        if (i < m - 1) {
            // With three tiles this looks up codes 102 and then 101. The number is written out
            // here, so it has to be kept in step with CONNECTOR_FIRST, which SetLine uses to
            // create the connectors.
            if (const FrameId connector = FrameGetChild(self, m - i + 99))
                FrameSetPlacement(connector, {(rec.width - 32.0f) * 0.5f, y + 10.0f}, {32.0f, 16.0f});
            // The gap of 26 is the 10 units before the connector plus its height of 16, so the
            // connector ends where the next tile begins.
            y += 26.0f;
        }
    }
}

void CLineFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

int32_t CLineFrame::NativeSize(FrameParam p1) {
    // Depends on m_tiles, which SetLine sets; the column computes its tallest line with the same
    // TvtLineHeight, so the two must use the same tile count.
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {LINE_WIDTH, TvtLineHeight(m_tiles)};
    return 0;
}

//============================================================================
// Column
//============================================================================

void CCategoryFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    TvtSetTextColor(TvtCreateText(ThisFrame(), TEXT_STYLES, CHILD_TITLE, 7, nullptr, CHILD_TITLE), TITLE_COLOUR);
}

// Fills the column with the lines of one type, in the order of the type info. A null type info
// gives an empty list, which removes all the line frames.
void CCategoryFrame::SetLines(uint32_t lineType, IObjectiveUpgradeDialog* dialog, uint32_t objectiveDataId,
                              const Content::CTvtObjectiveTypeInfo* typeInfo) {
    (void)objectiveDataId;
    const FrameId self = ThisFrame();
    m_lineType = lineType;
    // The old count must be taken before the list is emptied, as MakeChildren needs it to find
    // surplus frames.
    const uint32_t previous = m_lines.Count();
    m_lines.SetCount(0);
    for (uint32_t i = 0; typeInfo && i < typeInfo->GetUpgradeLineCount(); ++i)
        if (const Content::CTvtObjectiveUpgradeLineDef* line = LineOf(typeInfo->GetUpgradeLine(i)))
            if (line->GetLineType() == lineType)
                m_lines.Add(line);
    // The position in m_lines fixes the child code: entry 0 is child 1. Reselect and the layout
    // rely on this, so the list may not be reordered without refreshing the children.
    MakeChildren<CLineFrame>(self, PANE_STYLES, 1, m_lines.Count(), previous);
    if (const FrameId title = FrameGetChild(self, CHILD_TITLE)) {
        if (lineType <= 1) {
            CtlTextSetText(title, TextEncodeId(lineType == 0 ? TVT_TEXT_LINE_TYPE_0 : TVT_TEXT_LINE_TYPE_1));
        } else {
            LogPrintf(LOG_ERROR, "Tvt: upgrade line type %u has no column title.", lineType);
            CtlTextSetText(title, nullptr);
        }
    }
    // Measured from the definitions, not the frames, so a line whose frame is missing still counts
    // towards the height. Starting at zero lets the column shrink when a tall line goes away.
    m_tallest = 0.0f;
    for (uint32_t i = 0; i < m_lines.Count(); ++i) {
        if (CLineFrame* line = CLineFrame::FromFrameId(FrameGetChild(self, static_cast<int32_t>(i) + 1)))
            line->SetLine(lineType, dialog, m_lines[i]);
        m_tallest = std::max(m_tallest, TvtLineHeight(m_lines[i]->GetTvtObjectiveUpgradeInfoCount()));
    }
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

// Finds the line by data id instead of by position, because a refresh may have changed the order.
// False lets the dialog go on to the next column.
bool CCategoryFrame::Reselect(uint32_t lineDataId, uint32_t level) {
    for (uint32_t i = 0; i < m_lines.Count(); ++i) {
        if (m_lines[i]->GetDataId() != lineDataId)
            continue;
        CLineFrame* line = CLineFrame::FromFrameId(FrameGetChild(ThisFrame(), static_cast<int32_t>(i) + 1));
        return line && line->Reselect(level);
    }
    return false;
}

void CCategoryFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    const FrameId self = ThisFrame();
    // The title starts 10 units before the lines end and is 50 high, so it reaches m_tallest + 40
    // and stays inside the native height of m_tallest + 50.
    if (const FrameId title = FrameGetChild(self, CHILD_TITLE))
        FrameSetPlacement(title, {0.0f, m_tallest - 10.0f}, {rec->width, 50.0f});
    float x = 0.0f;
    for (uint32_t i = 0; i < m_lines.Count(); ++i) {
        const FrameId line = FrameGetChild(self, static_cast<int32_t>(i) + 1);
        if (!line)
            continue;
        const Vec2 size = FrameGetNativeSize(line);
        FrameSetPlacement(line, {x, m_tallest - size.y}, size);
        x += size.x;
    }
}

int32_t CCategoryFrame::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {LINE_WIDTH * static_cast<float>(m_lines.Count()), m_tallest + 50.0f};
    return 0;
}

//============================================================================
// Details pane
//============================================================================

void CDetailsFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    TvtSetTextColor(TvtCreateText(self, TEXT_STYLES, CHILD_NAME, 11, nullptr, CHILD_NAME), TITLE_COLOUR);
    for (int32_t code : {CHILD_DESCRIPTION, CHILD_PREREQUISITE, CHILD_STATUS})
        TvtSetTextColor(TvtCreateText(self, TEXT_STYLES, code, 5, nullptr, code), WHITE);
    // The icon starts with placeholder art and hidden; Show gives it the upgrade's own icon and
    // makes it visible.
    if (const FrameId icon = CreateImage(self, 0, CHILD_ICON, {TILE_SIZE, TILE_SIZE})) {
        SetFileArt(ImageOf(self, CHILD_ICON), TVT_ART_DETAILS_PLACEHOLDER, {TILE_SIZE, TILE_SIZE});
        FrameShow(icon, false);
    }
    FrameSetZOrder(FrameCreate(self, 0x10, CHILD_KARMA, KarmaMeter::Proc, nullptr), CHILD_KARMA);
    FrameSetZOrder(FrameCreate(self, 0x10, CHILD_COINS, MoneyMeter::Proc, nullptr), CHILD_COINS);
    FrameSetZOrder(FrameCreate(self, 0x10, CHILD_SUPPLY, &CSupplyMeter::Proc, nullptr), CHILD_SUPPLY);
    if (const FrameId buy = FrameCreate(self, 0x10, CHILD_BUY, CtlBtnStandardProc, TextEncodeId(TVT_TEXT_BUY))) {
        FrameSetZOrder(buy, CHILD_BUY);
        // Disabled until Show has an upgrade that meets all the conditions for buying.
        FrameEnable(buy, false);
    }
}

// Fills the pane from a tile's record. Prerequisite, supply and construction state come from the
// record, while coins and karma are read afresh from the character on each call.
void CDetailsFrame::Show(const TvtUpgradeDetail& detail) {
    const FrameId self = ThisFrame();
    const Content::CTvtObjectiveUpgradeInfo* upgrade = detail.upgrade;
    // The pane keeps its earlier content and m_detail, so the buy button goes on matching what is
    // displayed.
    if (!upgrade)
        return;
    if (const FrameId icon = FrameGetChild(self, CHILD_ICON)) {
        if (SimpleImage::CSimpleImageFrame* image = ImageOf(self, CHILD_ICON))
            image->SetImage(upgrade->GetFileIcon().str, {TILE_SIZE, TILE_SIZE});
        FrameShow(icon, true);
    }
    if (const FrameId name = FrameGetChild(self, CHILD_NAME))
        CtlTextSetText(name, NameOf(upgrade));
    if (const FrameId description = FrameGetChild(self, CHILD_DESCRIPTION))
        CtlTextSetText(description, DescriptionOf(upgrade));
    if (const FrameId prerequisite = FrameGetChild(self, CHILD_PREREQUISITE)) {
        const Content::IContentDef* requiredLine = upgrade->GetPrerequisiteLine();
        // The text names the upgrade at the required level of the other line, not the line itself.
        // A level of 0 or less has no such upgrade and isn't looked up.
        const Content::CTvtObjectiveUpgradeInfo* required =
            requiredLine && upgrade->GetPrerequisiteLevel() > 0
                ? TvtUpgradeAtLevel(requiredLine, static_cast<uint32_t>(upgrade->GetPrerequisiteLevel()))
                : nullptr;
        if (requiredLine) {
            const wchar* requiredName =
                required ? NameOf(required)
                         : TextEncodeIdArgs(Tvt::TVT_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"")});
            CtlTextSetText(prerequisite,
                           TextEncodeIdArgs(TVT_TEXT_PREREQUISITE,
                                            {TextParamString(TEXT_PARAM_SEGMENT_FIRST, requiredName),
                                             TextParamString(TEXT_PARAM_LITERAL_FIRST + 1,
                                                             detail.prerequisiteMet ? u"#00FF00" : u"#FF0000")}));
        }
        // Hidden when the upgrade has no prerequisite, so that the text of the upgrade shown
        // before doesn't remain.
        FrameShow(prerequisite, requiredLine != nullptr);
    }
    if (const FrameId status = FrameGetChild(self, CHILD_STATUS)) {
        static const uint32_t STATUS_TEXTS[3] = {TVT_TEXT_STATUS_BUILT, TVT_TEXT_STATUS_NEXT, TVT_TEXT_STATUS_LOCKED};
        // Construction overrides the plain status. The array is indexed by the status value, so
        // its order must follow the TVT_UPGRADE values; a status above 2 is clamped and reads as
        // locked.
        const uint32_t statusText =
            detail.underConstruction ? TVT_TEXT_UNDER_CONSTRUCTION : STATUS_TEXTS[std::min(detail.status, 2u)];
        CtlTextSetText(status, TextEncodeIdArgs(TVT_TEXT_STATUS, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 1),
                                                                  TextParamString(TEXT_PARAM_SEGMENT_FIRST,
                                                                                  TextEncodeId(statusText))}));
    }
    bool coins = false, karma = false;
    CanPay(*upgrade, &coins, &karma);
    const struct {
        int32_t code;
        uint32_t value;
        bool enough;
    } meters[3] = {{CHILD_KARMA, Cost(upgrade->GetKarmaCost()), karma},
                   {CHILD_COINS, Cost(upgrade->GetCoinsCost()), coins},
                   {CHILD_SUPPLY, Cost(upgrade->GetSupplyCost()), detail.supplyEnough}};
    for (const auto& meter : meters) {
        const FrameId frame = FrameGetChild(self, meter.code);
        if (!frame)
            continue;
        // Each meter is coloured by its own test, so a player short of karma alone sees just the
        // karma cost in the other colour.
        const uint32_t colour = meter.enough ? WHITE : CANNOT_PAY;
        // The supply meter takes no control messages: it is set through its interface.
        if (ISupplyMeter* supply = meter.code == CHILD_SUPPLY ? CSupplyMeter::FromFrameId(frame) : nullptr) {
            supply->SetValue(meter.value);
            supply->SetColor(colour);
        } else {
            FrameSendMsg(frame, METER_MSG_SET_VALUE, meter.value, nullptr);
            FrameSendMsg(frame, METER_MSG_SET_COLOR, &colour, nullptr);
        }
        FrameShow(frame, true);
    }
    // All conditions must hold together: the level is next in its line, not already being built,
    // its prerequisite is met, and supply, coins and karma each cover the cost.
    if (const FrameId buy = FrameGetChild(self, CHILD_BUY))
        FrameEnable(buy, detail.prerequisiteMet && detail.status == TVT_UPGRADE_NEXT && !detail.underConstruction &&
                             detail.supplyEnough && coins && karma);
    // Stored for ChildNotify, which needs the line when the button is used. The flag tells it that
    // an upgrade has been shown at least once.
    m_detail = detail;
    m_hasContent = true;
}

// Ignores notifications from other children, other notification ids, and a button used before a
// line has been shown.
void CDetailsFrame::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.childCode != CHILD_BUY || rec.notifyId != 3 || !m_hasContent || !m_detail.line)
        return;
    if (TvtClient::CContext* tvt = TvtClientModule())
        tvt->ChooseUpgrade(m_detail.line->GetDataId());
}

// At the native height of 140 the name starts at y 100 and the description fills 55 to 100. The
// text column begins at x 140 and is 155 narrower than the pane, which leaves 15 at the right: at
// width 600 it is 445 wide and ends at 585, as does the buy button.
void CDetailsFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    const float w = rec.width, h = rec.height, column = w - 155.0f;
    const struct {
        int32_t code;
        Vec2 at;
        Vec2 size;
    } places[] = {
        {CHILD_ICON, {15.0f, 15.0f}, {TILE_SIZE, TILE_SIZE}},
        {CHILD_NAME, {140.0f, h - 40.0f}, {250.0f, 25.0f}},
        {CHILD_STATUS, {390.0f, h - 45.0f}, {w - 390.0f, 25.0f}},
        {CHILD_DESCRIPTION, {140.0f, 55.0f}, {column, h - 95.0f}},
        {CHILD_PREREQUISITE, {140.0f, 40.0f}, {column, 15.0f}},
        {CHILD_COINS, {140.0f, 10.0f}, {110.0f, 25.0f}},
        {CHILD_KARMA, {265.0f, 10.0f}, {60.0f, 25.0f}},
        {CHILD_SUPPLY, {340.0f, 10.0f}, {60.0f, 25.0f}},
        {CHILD_BUY, {w - 140.0f, 5.0f}, {125.0f, 35.0f}},
    };
    // A small pane would give negative sizes, for example a status width of -90 at a pane width of
    // 300, so both dimensions are held at zero or above.
    for (const auto& place : places)
        if (const FrameId child = FrameGetChild(self, place.code))
            FrameSetPlacement(child, place.at, {std::max(0.0f, place.size.x), std::max(0.0f, place.size.y)});
}

void CDetailsFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
            ChildNotify(*rec);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            WidgetDrawSolid(ThisFrame(), TvtBgra(150, 0, 0, 40), rec->content, 0);
}

int32_t CDetailsFrame::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {100.0f, 140.0f};
    return 0;
}

//============================================================================
// Dialog
//============================================================================

CTvtObjectiveUpgradeDlg::~CTvtObjectiveUpgradeDlg() {
    // Runs however the dialog is closed, so the offer doesn't outlive it. The module is tested
    // because it may already be gone by then.
    if (TvtClient::CContext* tvt = TvtClientModule())
        tvt->CancelUpgradeOffer();
}

void CTvtObjectiveUpgradeDlg::Create(const FrameParam* createParam) {
    (void)createParam;
    // Created before Refresh, which can select a tile again and so reach ShowUpgrade, where this
    // child is looked up.
    FrameSetZOrder(CreateChild<CDetailsFrame>(ThisFrame(), PANE_STYLES, CHILD_DETAILS, nullptr, nullptr), CHILD_DETAILS);
    Refresh();
}

// Can be run repeatedly: frames are reused and the selection is restored at the end. Without an
// offer or a known objective it returns before changing anything, so the last state stays on
// display.
void CTvtObjectiveUpgradeDlg::Refresh() {
    const TvtClient::TvtUpgradeOffer* offer = Offer();
    if (!offer)
        return;
    Content::IContext* content = ContentContext();
    const auto* objective =
        Content::ContentDefCast<Content::CTvtObjectiveDef>(content ? content->GetTvtObjectiveDef(offer->objective) : nullptr);
    if (!objective)
        return;
    m_objective = objective;
    // Cleared first so that an objective whose type isn't found doesn't keep the previous one's
    // lines. The loop doesn't stop at a match, so if two entries share a type, the later one is
    // used.
    m_typeInfo = nullptr;
    const Content::CTvtDef* tvt = Tvt::TvtScoreModel::TvtDef();
    for (uint32_t i = 0; tvt && i < tvt->GetTvtObjectiveTypeInfoCount(); ++i)
        if (tvt->GetTvtObjectiveTypeInfo(i) && tvt->GetTvtObjectiveTypeInfo(i)->GetType() == objective->GetType())
            m_typeInfo = tvt->GetTvtObjectiveTypeInfo(i);
    if (!m_typeInfo)
        LogPrintf(LOG_ERROR, "Tvt: objective type %u has no upgrade information; the dialog stays empty.",
                  objective->GetType());

    // Collects each line type once, in order of first appearance, and that order becomes the
    // column order. Lines of types 1, 0, 1 give two columns, type 1 and then type 0. Without type
    // info the list stays empty and the existing columns are destroyed.
    TFArray<uint32_t> lineTypes;
    for (uint32_t i = 0; m_typeInfo && i < m_typeInfo->GetUpgradeLineCount(); ++i)
        if (const Content::CTvtObjectiveUpgradeLineDef* line = LineOf(m_typeInfo->GetUpgradeLine(i)))
            if (std::find(lineTypes.Ptr(), lineTypes.Ptr() + lineTypes.Count(), line->GetLineType()) ==
                lineTypes.Ptr() + lineTypes.Count())
                lineTypes.Add(line->GetLineType());

    const FrameId self = ThisFrame();
    // m_columns still holds the old count here, which is what MakeChildren needs; it is updated
    // just after.
    MakeChildren<CCategoryFrame>(self, PANE_STYLES, 1, lineTypes.Count(), m_columns);
    m_columns = lineTypes.Count();
    for (uint32_t i = 0; i < m_columns; ++i)
        if (CCategoryFrame* column = CCategoryFrame::FromFrameId(FrameGetChild(self, static_cast<int32_t>(i) + 1)))
            column->SetLines(lineTypes[i], this, objective->GetDataId(), m_typeInfo);
    // A selected line id of 0 means nothing is selected. This step comes after the columns are
    // updated, so that the tile passes its new record to the details pane. If no column has the
    // selected line and level, the pane keeps what it showed before.
    if (m_selectedLine) {
        for (uint32_t i = 0; i < m_columns; ++i) {
            CCategoryFrame* column = CCategoryFrame::FromFrameId(FrameGetChild(self, static_cast<int32_t>(i) + 1));
            if (column && column->Reselect(m_selectedLine, m_selectedLevel))
                break;
        }
    }
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
}

void CTvtObjectiveUpgradeDlg::ShowUpgrade(const TvtUpgradeDetail& detail, uint32_t lineDataId, uint32_t level) {
    // The pair is remembered by id and level, not as a tile pointer, because a refresh may destroy
    // the tile. Reselect passes the same values back in, so restoring a selection leaves it
    // unchanged.
    m_selectedLine = lineDataId;
    m_selectedLevel = level;
    if (CDetailsFrame* details = CDetailsFrame::FromFrameId(FrameGetChild(ThisFrame(), CHILD_DETAILS)))
        details->Show(detail);
}

// The details pane takes the full width at y 0, with the columns aligned to the opposite edge. The
// widths are summed first because the starting x depends on the total.
void CTvtObjectiveUpgradeDlg::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    if (const FrameId details = FrameGetChild(self, CHILD_DETAILS))
        FrameSetPlacement(details, {0.0f, 0.0f}, {rec.width, FrameGetNativeSize(details).y});
    float sum = 0.0f;
    for (uint32_t i = 0; i < m_columns; ++i)
        if (const FrameId column = FrameGetChild(self, static_cast<int32_t>(i) + 1))
            sum += FrameGetNativeSize(column).x;
    // Centres the columns: 450 units of columns in a width of 600 start at x 75. If they are wider
    // than the dialog they start at 0 and run over on the far side only.
    float x = std::max(rec.width - sum, 0.0f) * 0.5f;
    for (uint32_t i = 0; i < m_columns; ++i) {
        const FrameId column = FrameGetChild(self, static_cast<int32_t>(i) + 1);
        if (!column)
            continue;
        const Vec2 size = FrameGetNativeSize(column);
        FrameSetPlacement(column, {x, rec.height - size.y}, size);
        x += size.x;
    }
}

void CTvtObjectiveUpgradeDlg::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

// Adds up the column widths but takes only the tallest height, since columns stand side by side
// with the details pane stacked against them. The minimum is 600 by 607: a tallest column of 450
// and a pane of 140 make 590, which is raised to 607.
int32_t CTvtObjectiveUpgradeDlg::NativeSize(FrameParam p1) {
    Vec2* out = WidgetNativeSizeOut(p1);
    if (!out)
        return 0;
    const FrameId self = ThisFrame();
    float sum = 0.0f, tallest = 0.0f;
    for (uint32_t i = 0; i < m_columns; ++i) {
        if (const FrameId column = FrameGetChild(self, static_cast<int32_t>(i) + 1)) {
            const Vec2 size = FrameGetNativeSize(column);
            sum += size.x;
            tallest = std::max(tallest, size.y);
        }
    }
    const FrameId details = FrameGetChild(self, CHILD_DETAILS);
    const float detailsHeight = details ? FrameGetNativeSize(details).y : 0.0f;
    *out = {std::max(sum, 600.0f), std::max(detailsHeight + tallest, 607.0f)};
    return 0;
}

}  // namespace Ui::TvT
