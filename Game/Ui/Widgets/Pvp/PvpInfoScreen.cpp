/*
 * Builds the PvP information screen from the current map's content: a picture on the left and a
 * column of instructions filling the rest. The picture looks the map up whenever it is drawn,
 * while the list reads it once on creation and makes one row per instruction plus a closing row.
 * Rows are found again by child codes counted up from 0. Tearing the screen down sets a flag on
 * the PvP context.
 */
#include "Game/Ui/Widgets/Pvp/PvpInfoScreen.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

namespace Ui {

namespace {

constexpr uint32_t CHILD_STYLES = 0xB0;
constexpr uint32_t TEXT_STYLES = 0x30;
constexpr float SCREEN_TOP = 45.0f;
constexpr float PICTURE = 512.0f;
constexpr float INSTRUCTION_GAP = 15.0f;
constexpr uint32_t PLACE_FILL = FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT;
constexpr uint32_t PLACE_TOP_LEFT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;

// The map's PvP part, or null (logged without a map).
const Content::CMapPvp* MapPvp() {
    // The cast gives null both for no map and for a definition of another kind, and both are
    // logged. A map without a PvP part returns null without a log line, so callers must check the
    // result either way.
    const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    if (!map) {
        LogPrintf(LOG_ERROR, "Pvp: the information screen has no current map.");
        return nullptr;
    }
    return map->GetPvp();
}

}  // namespace

namespace Pvp {

//============================================================================
// Screen
//============================================================================

void CPvpInfoScreen::Create(const FrameParam* createParam) {
    (void)createParam;
    CreateChild<CPvpInfoImageFrame>(ThisFrame(), CHILD_STYLES, PVP_INFO_CHILD_IMAGE, FrameParam(), this);
    CreateChild<CPvpInfoInstructionList>(ThisFrame(), CHILD_STYLES, PVP_INFO_CHILD_INSTRUCTIONS, FrameParam(), this);
}

// The flag is set on teardown, so it is set however the screen came to be closed. The context is
// fetched here because it may be absent by now.
void CPvpInfoScreen::Teardown() {
    if (PvpClient::IContext* pvp = PvpClientContext())
        pvp->SetLocalFlag();
}

// Layout is the one message handled; for others the record stays null and the method returns.
void CPvpInfoScreen::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    if (!rec)
        return;
    RectF margins = rec->content;
    // Keeps a strip free at the top for both children, so it must be consumed before either is
    // placed.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, SCREEN_TOP);
    // The picture takes its width out of the margins, and the list then fills what is left.
    // Placing the list first would give it the whole area.
    if (const FrameId image = FrameGetChild(ThisFrame(), PVP_INFO_CHILD_IMAGE))
        FramePlaceInMargins(image, FRAME_MARGINS_PLACE_CONSUME_WIDTH | PLACE_TOP_LEFT, &margins, nullptr);
    if (const FrameId list = FrameGetChild(ThisFrame(), PVP_INFO_CHILD_INSTRUCTIONS))
        FramePlaceInMargins(list, PLACE_FILL, &margins, nullptr);
}

// The width is fixed and the height is the picture's plus the top strip, 512 + 45 = 557. The list
// is left out because it answers with whatever room it is offered and has no height of its own to
// add.
int32_t CPvpInfoScreen::NativeSize(FrameParam p1) {
    const FrameId image = FrameGetChild(ThisFrame(), PVP_INFO_CHILD_IMAGE);
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {PVP_INFO_WIDTH, (image ? FrameGetNativeSize(image).y : 0.0f) + SCREEN_TOP};
    return 0;
}

//============================================================================
// Picture
//============================================================================

void CPvpInfoImageFrame::BuildContent(const FrameBuildContentRec& content) {
    const Content::CMapPvp* pvp = MapPvp();
    const wchar* art = pvp ? pvp->GetFileInfoImage().str : nullptr;
    // An empty path is treated like a missing one. The solid fill then covers the same content
    // area, so the layout does not depend on the map having a picture.
    if (art && art[0])
        WidgetDrawPicture(ThisFrame(), art, UI_SHADER_TEXTURED, {PICTURE, PICTURE}, content.content);
    else
        WidgetDrawSolid(ThisFrame(), PVP_INFO_PLACEHOLDER, content.content);
}

void CPvpInfoImageFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            BuildContent(*content);
}

// The size is fixed, so it holds for the placeholder as well as for a picture.
int32_t CPvpInfoImageFrame::NativeSize(FrameParam p1) {
    if (Vec2* out = WidgetNativeSizeOut(p1))
        *out = {PICTURE, PICTURE};
    return 0;
}

//============================================================================
// Instructions
//============================================================================

void CPvpInfoInstructionList::Create(const FrameParam* createParam) {
    (void)createParam;
    // Without a map or a PvP part the loop is skipped, but the closing line below is still added.
    if (const Content::CMapPvp* pvp = MapPvp()) {
        for (uint32_t i = 0; i < pvp->GetInfoInstructionCount(); ++i) {
            const Content::CMapPvpInfoInstruction* instruction = pvp->GetInfoInstruction(i);
            // A null entry is skipped before Add, so it uses up no child code and leaves no gap in
            // the column.
            if (!instruction)
                continue;
            uint32_t textId = 0;
            instruction->GetTextInstruction(&textId);
            Add(TextEncodeId(textId));
        }
    }
    // Added after the loop because rows are laid out in the order in which they were added.
    Add(TextEncodeId(PVP_INFO_TEXT_CLOSING));
}

void CPvpInfoInstructionList::Add(const wchar* codedText) {
    // The code is the count before the increment, so the first row gets 0 and the codes run to
    // m_count - 1. Layout relies on this to find the rows.
    const int32_t code = static_cast<int32_t>(m_count++);
    const FrameId child =
        CreateChild<PvpScoreboard::CPvpInfoInstruction>(ThisFrame(), CHILD_STYLES, code, FrameParam(), this);
    // The text can be set only now, since the row's text control is made by its own Create.
    if (PvpScoreboard::CPvpInfoInstruction* instruction = PvpScoreboard::CPvpInfoInstruction::FromFrameId(child))
        instruction->SetText(codedText);
}

void CPvpInfoInstructionList::Layout(const FrameLayoutRec& rec) {
    RectF margins = rec.content;
    // Insets the column by 15 on the left, 5 on the right and bottom and 10 at the top before any
    // row is placed.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 15.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_BOTTOM, &margins, 5.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 10.0f);
    for (uint32_t code = 0; code < m_count; ++code) {
        // Each row consumes its own height, and the gap after it is taken separately. With rows of
        // 20 the tops lie at 10, 45 and 80 below the content's top. A row whose frame is missing
        // still takes its gap.
        if (const FrameId child = FrameGetChild(ThisFrame(), static_cast<int32_t>(code)))
            FramePlaceInMargins(child, FRAME_MARGINS_PLACE_CONSUME_HEIGHT | PLACE_TOP_LEFT, &margins, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, INSTRUCTION_GAP);
    }
}

void CPvpInfoInstructionList::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

// Claims all the room offered. The available size is read from the same record that receives the
// answer, so the whole query is needed here and not just the output pointer.
int32_t CPvpInfoInstructionList::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {query->availableWidth, query->availableHeight};
    return 0;
}

}  // namespace Pvp

//============================================================================
// One instruction
//============================================================================

namespace PvpScoreboard {

void CPvpInfoInstruction::Create(const FrameParam* createParam) {
    (void)createParam;
    // The text has child code 0, which SetText and FrameMessage use to find it again.
    if (const FrameId text = FrameCreate(ThisFrame(), TEXT_STYLES, 0, CtlTextProc, nullptr))
        CtlTextSetStyle(text, 18);
}

// A null text leaves the current one in place, and a row whose control was not created ignores the
// call.
void CPvpInfoInstruction::SetText(const wchar* codedText) {
    if (const FrameId text = FrameGetChild(ThisFrame(), 0); text && codedText)
        CtlTextSetText(text, codedText);
}

void CPvpInfoInstruction::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameLayoutRec* rec = msgId == FRAME_MSG_LAYOUT ? p1.As<const FrameLayoutRec>() : nullptr;
    const FrameId text = FrameGetChild(ThisFrame(), 0);
    if (!rec || !text)
        return;
    RectF margins = rec->content;
    // Leaves one unit free above and below the text.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_BOTTOM, &margins, 1.0f);
    FramePlaceInMargins(text, PLACE_TOP_LEFT, &margins, nullptr);
}

// The text is the row's single child, so its measured size serves as the row's size. The list
// depends on that height when it stacks the rows.
int32_t CPvpInfoInstruction::NativeSize(FrameParam p1) {
    WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
    return 0;
}

}  // namespace PvpScoreboard
}  // namespace Ui
