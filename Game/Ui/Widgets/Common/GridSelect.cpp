#include "Game/Ui/Widgets/Common/GridSelect.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"

namespace Ui {
namespace GridSelect {
namespace {

constexpr float CELL = 48.0f;
constexpr float TITLE_HEIGHT = 20.0f;
constexpr uint32_t COLUMNS = 5;

}  // namespace

FrameId CGridSelect::GetEntryFrame(uint32_t entryCode) const {
    for (uint32_t i = 0; i < m_entryCodes.Count(); ++i)
        if (m_entryCodes[i] == entryCode)
            return FrameGetChild(ThisFrame(), static_cast<int32_t>(i + 1));
    ASSERTMSG(false, "entryFrameId");
    return 0;
}

bool CGridSelect::EntryCodeOf(FrameId entry, uint32_t* code) const {
    for (uint32_t i = 0; i < m_entryCodes.Count(); ++i)
        if (FrameGetChild(ThisFrame(), static_cast<int32_t>(i + 1)) == entry) {
            *code = m_entryCodes[i];
            return true;
        }
    return false;
}

FrameId CGridSelect::AddEntry(uint32_t styles, uint32_t entryCode, FrameProc proc, FrameParam param, bool current) {
    for (uint32_t i = 0; i < m_entryCodes.Count(); ++i)
        if (m_entryCodes[i] == entryCode) {
            ASSERTMSG(false, "m_entryCodes.IndexOf(entryCode) == MAX_UNSIGNED");
            return 0;
        }
    const int32_t childCode = static_cast<int32_t>(m_entryCodes.Count() + 1);
    ASSERTMSG(childCode < GRID_SELECT_CHILD_ENTRY_TERM, "childCode < CHILD_ENTRY_TERM");
    if (current) {
        ASSERTMSG(m_currentSelectionEntryIndex == 0xFFFFFFFFu, "m_currentSelectionEntryIndex == MAX_UNSIGNED");
        m_currentSelectionEntryIndex = m_entryCodes.Count();
    }
    m_entryCodes.Add(entryCode);
    const FrameId entry = FrameCreate(ThisFrame(), styles | 0x30, childCode, proc, param);
    FrameInvalidateLayout(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
    return entry;
}

void CGridSelect::SetGridStyle(uint32_t style) {
    ASSERTMSG(style < GRID_SELECT_STYLES, "style < GRID_SELECT_STYLES");
    if (style < GRID_SELECT_STYLES)
        m_gridStyle = style;
}

void CGridSelect::SetTitle(const wchar* codedText) {
    FrameId title = FrameGetChild(ThisFrame(), GRID_SELECT_CHILD_TITLE);
    if (!title)
        title = FrameCreate(ThisFrame(), 0x30, GRID_SELECT_CHILD_TITLE, CtlTextProc, nullptr);
    CtlTextSetText(title, codedText);
}

void CGridSelect::Layout(const FrameLayoutRec& rec) {
    const float top = rec.content.y1 - TITLE_HEIGHT;
    if (const FrameId title = FrameGetChild(ThisFrame(), GRID_SELECT_CHILD_TITLE))
        FrameSetPlacement(title, {rec.content.x0, top}, {rec.content.x1 - rec.content.x0, TITLE_HEIGHT});
    for (uint32_t i = 0; i < m_entryCodes.Count(); ++i)
        if (const FrameId entry = FrameGetChild(ThisFrame(), static_cast<int32_t>(i + 1)))
            FrameSetPlacement(entry, {rec.content.x0 + static_cast<float>(i % COLUMNS) * CELL,
                                      top - static_cast<float>(i / COLUMNS + 1) * CELL},
                              {CELL, CELL});
}

void CGridSelect::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
}

int32_t CGridSelect::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const uint32_t n = m_entryCodes.Count();
    const uint32_t columns = n < COLUMNS ? (n ? n : 1) : COLUMNS;
    const uint32_t rows = (n + COLUMNS - 1) / COLUMNS;
    *query->nativeSize = {static_cast<float>(columns) * CELL, static_cast<float>(rows) * CELL + TITLE_HEIGHT};
    return 0;
}

}  // namespace GridSelect

void GridSelectPickEntry(FrameId entry) {
    const FrameId gridId = entry ? FrameGetParent(entry) : 0;
    GridSelect::CGridSelect* grid = gridId ? GridSelect::CGridSelect::FromFrameId(gridId) : nullptr;
    uint32_t code = 0;
    if (!grid || !grid->EntryCodeOf(entry, &code))
        return;
    if (IGridSelectNotify* notify = grid->Notify())
        notify->OnGridItemSelected(gridId, code);
}

}  // namespace Ui
