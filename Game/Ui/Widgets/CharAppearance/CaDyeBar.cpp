/*
 * Shows the armour pieces that can be dyed as a row of buttons on an arc, led by a main button
 * that stands for no single piece. Rebuild asks the bar's notify for the equipment tokens and
 * makes one button for each piece with a dye channel. A click travels from the button to the bar,
 * which updates the selection and then passes the token on to its own notify, with 0 for the main
 * button. Expand and Collapse only set the target of a spring; advance messages move it, and
 * PlaceOnArc reads its current value.
 */
#include "Game/Ui/Widgets/CharAppearance/CaDyeBar.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Composite/Data/CpsData.h"
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpSlot.h"
#include "Services/File3/FileArchive.h"

namespace {

using Ui::CharAppearance::AppearancePiece;

// Button codes run without gaps from CHILD_MAIN up to m_endCode, which is one past the last.
// CHILD_LABEL is a child of a button and not of the bar.
constexpr int32_t CHILD_MAIN = 1;
constexpr int32_t CHILD_FIRST_PIECE = 2;
constexpr int32_t CHILD_LABEL = 0;
constexpr uint32_t SOUND_DYE = 12;

struct PieceRow {
    uint32_t type;
    AppearancePiece piece;
};
// Keyed by the composite type. Types 11 and 13 differ only in their middle field, so the other two
// can't tell them apart.
constexpr PieceRow PIECES[] = {
    {8, {3, 47650, 0}},  {9, {2, 48815, 1}},  {10, {4, 49479, 2}}, {11, {5, 48906, 3}},
    {12, {6, 47304, 4}}, {13, {5, 46923, 3}}, {14, {7, 46195, 5}},
};

}  // namespace

namespace Ui::CharAppearance {

// Leaves *out untouched when the type has no row, so callers must check the result before they use
// the piece.
bool AppearancePieceOfType(uint32_t compositeType, AppearancePiece* out) {
    for (const PieceRow& row : PIECES) {
        if (row.type == compositeType) {
            *out = row.piece;
            return true;
        }
    }
    LogPrintf(LOG_ERROR, "CharAppearance: No valid case for switch variable 'compositeData->type' (%u)", compositeType);
    return false;
}

// Null means either that the token has no entry for this race or that its type is not in the
// table. A non-null result therefore also promises that *out is filled.
const CpsEntry* AppearanceFindPiece(uint64_t raceToken, uint64_t token, AppearancePiece* out) {
    const CpsEntry* entry = CompositeGetEntry(false, raceToken, token);
    if (!entry) {
        LogPrintf(LOG_ERROR, "CharAppearance: no composite data for the piece %016llx (compositeData)",
                  static_cast<unsigned long long>(token));
        return nullptr;
    }
    return AppearancePieceOfType(entry->type, out) ? entry : nullptr;
}

// Bit c is set when the entry's mask for channel c is not 0: with only channels 0 and 1 in use the
// result is 1 + 2 = 3. A null entry gives 0, which lets Rebuild pass a failed lookup straight in.
uint32_t AppearanceDyeChannels(const CpsEntry* entry) {
    uint32_t mask = 0;
    for (uint32_t c = 0; entry && c < APPEARANCE_DYE_CHANNELS; ++c)
        if (entry->channelMasks[c])
            mask |= 1u << c;
    return mask;
}

//============================================================================
// Dye button
//============================================================================

void CCharAppearanceDyeButton::Create(const FrameParam* createParam) {
    (void)createParam;
    ArcButtonMakeLabel(ThisFrame());
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

void CCharAppearanceDyeButton::SetSelected(bool selected) {
    m_selected = selected;
    m_look.SetSelected(selected);
}

// Token 0 makes this the main button, with the dyes icon and a visible label. For a piece the text
// and icon start at 0 and stay so if the lookup fails, leaving a button with rings but no picture
// or hover text. The race comes from the notify, so that must be set by now.
void CCharAppearanceDyeButton::SetToken(uint64_t token) {
    m_token = token;
    m_labelText = 0;
    m_iconArt = token ? 0 : APPEARANCE_DYES_ICON;
    auto* notify = static_cast<ICharAppearanceDyeButtonNotify*>(GetNotify());
    AppearancePiece piece = {};
    if (token && notify && AppearanceFindPiece(notify->GetRaceToken(), token, &piece)) {
        m_labelText = piece.labelText;
        // A piece shows the picture of its empty equipment slot, the
        // same armour piece the hero sheet shows there.
        m_iconArt = EqpSlotEmptyArt(piece.equipSlot);
    }
    const FrameId label = FrameGetChild(ThisFrame(), CHILD_LABEL);
    if (token) {
        FrameShow(label, false);
    } else {
        CtlTextSetText(label, TextEncodeId(APPEARANCE_DYES_LABEL));
        FrameShow(label, true);
    }
}

void CCharAppearanceDyeButton::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    if (msgId == FRAME_MSG_MOUSE_OVER) {
        const bool over = p1.Value() != 0;
        m_look.OnMouseOver(id, over, over && m_labelText ? TextEncodeId(m_labelText) : nullptr);
    } else if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* times = p1.As<const float>())
            m_look.Advance(id, times[1]);
    } else if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
            // The icon is drawn before the rings, so the rings lie on top. Without art or a path
            // the rings are still drawn.
            wchar icon[FILE_ID_PATH_CHARS] = {};
            if (m_iconArt && FileMakeIdPath(m_iconArt, icon))
                m_look.DrawIcon(id, rec->content, IsMainButton(), icon);
            m_look.DrawRings(id, rec->content, IsMainButton());
        }
    }
    // Every message comes through here, including those handled above. Only a true result is
    // reported to the bar as a click.
    if (!ArcButtonMessage(id, msgId, p1, SOUND_DYE))
        return;
    if (auto* notify = static_cast<ICharAppearanceDyeButtonNotify*>(GetNotify()))
        notify->OnDyeButtonClicked(FrameGetChildCode(ThisFrame()));
}

int32_t CCharAppearanceDyeButton::NativeSize(FrameParam p1) {
    return ArcButtonNativeSize(p1, IsMainButton());
}

//============================================================================
// Dye bar
//============================================================================

void CCharAppearanceDyeBar::Create(const FrameParam* createParam) {
    (void)createParam;
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
}

CCharAppearanceDyeButton* CCharAppearanceDyeBar::Button(int32_t code) const {
    return CCharAppearanceDyeButton::FromFrameId(FrameGetChild(ThisFrame(), code));
}

// Answers the buttons by asking the bar's own notify, so a race is never stored here.
uint64_t CCharAppearanceDyeBar::GetRaceToken() {
    auto* notify = static_cast<ICharAppearanceDyeBarNotify*>(GetNotify());
    return notify ? notify->GetRaceToken() : 0;
}

// Marks the first piece without clearing the other buttons. With no pieces it does nothing, and
// m_selectedToken keeps its value.
void CCharAppearanceDyeBar::SelectFirstPiece() {
    if (CCharAppearanceDyeButton* first = Button(CHILD_FIRST_PIECE)) {
        first->SetSelected(true);
        m_selectedToken = first->GetToken();
    }
}

void CCharAppearanceDyeBar::Rebuild() {
    const FrameId id = ThisFrame();
    for (int32_t code = CHILD_MAIN; code < m_endCode; ++code)
        if (const FrameId old = FrameGetChild(id, code))
            FrameDestroy(old);
    // The codes restart only after the old buttons are destroyed, because the loop above needs the
    // old end to find them.
    m_endCode = CHILD_MAIN;
    m_selectedToken = 0;
    auto* notify = static_cast<ICharAppearanceDyeBarNotify*>(GetNotify());
    TFArray<uint64_t> tokens;
    if (notify)
        notify->GetEquipTokens(&tokens);
    const uint64_t race = notify ? notify->GetRaceToken() : 0;
    // The buttons cast GetNotify() back to this interface, so the pointer is converted to that
    // type before it is handed over.
    auto* buttonNotify = static_cast<ICharAppearanceDyeButtonNotify*>(this);
    auto make = [&](uint64_t token) {
        const FrameId button = CreateChild<CCharAppearanceDyeButton>(id, FRAME_STYLE_NOTIFY_PARAM, m_endCode++,
                                                                     FrameParam(buttonNotify), buttonNotify);
        if (CCharAppearanceDyeButton* b = CCharAppearanceDyeButton::FromFrameId(button))
            b->SetToken(token);
    };
    // Must come first, so that the main button gets code 1 and the first piece code 2, as the
    // constants expect. Skipped tokens use up no code: with A, 0, B, C and no dye channel in B, A
    // gets 2, C gets 3 and m_endCode ends at 4.
    make(0);
    for (uint32_t i = 0; i < tokens.Count(); ++i) {
        const uint64_t token = tokens[i];
        if (!token)
            continue;
        AppearancePiece piece = {};
        if (AppearanceDyeChannels(AppearanceFindPiece(race, token, &piece)))
            make(token);
    }
    SelectFirstPiece();
}

void CCharAppearanceDyeBar::OnDyeButtonClicked(int32_t childCode) {
    for (int32_t code = CHILD_MAIN; code < m_endCode; ++code)
        if (CCharAppearanceDyeButton* b = Button(code))
            b->SetSelected(code == childCode);
    const CCharAppearanceDyeButton* clicked = Button(childCode);
    const uint64_t token = clicked ? clicked->GetToken() : 0;
    // A click on the main button brings token 0. The first piece is then selected beside it and
    // becomes m_selectedToken, while the notify below still receives 0.
    if (token)
        m_selectedToken = token;
    else
        SelectFirstPiece();
    if (auto* notify = static_cast<ICharAppearanceDyeBarNotify*>(GetNotify()))
        notify->OnDyeSelected(token);
}

void CCharAppearanceDyeBar::Expand(bool flag) {
    (void)flag;
    SelectFirstPiece();
    m_expansion.m_target = 1.0f;
    if (CCharAppearanceDyeButton* main = Button(CHILD_MAIN))
        main->SetSelected(true);
}

// Touches only the main button and the spring; m_selectedToken and the piece buttons stay as they
// are.
void CCharAppearanceDyeBar::Collapse(bool flag) {
    (void)flag;
    m_expansion.m_target = 0.0f;
    if (CCharAppearanceDyeButton* main = Button(CHILD_MAIN))
        main->SetSelected(false);
}

// Uses the spring's moving value and not its target, so the buttons slide to their places over
// several frames.
double CCharAppearanceDyeBar::PlaceOnArc(double a) {
    // The dye bar is a group bar's extra height shorter.
    return ArcPlaceButtons(ThisFrame(), CHILD_MAIN, m_endCode, a, m_expansion.m_value, ARC_GROUP_EXTRA);
}

void CCharAppearanceDyeBar::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_ADVANCE) {
        if (const float* times = p1.As<const float>()) {
            m_expansion.Update(times[1]);
            m_second.Update(times[1]);
        }
    }
}

// The size is the same however many buttons there are and whether or not the bar is expanded.
int32_t CCharAppearanceDyeBar::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = {AppearanceBarWidth(), AppearanceBarHeight()};
    return 0;
}

}  // namespace Ui::CharAppearance
