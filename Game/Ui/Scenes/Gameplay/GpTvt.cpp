/*
 * Turns the state and events of three client modules into child frames of the gameplay scene. Each
 * part fetches its module's context in the constructor and registers with it if there is one, then
 * unregisters in the destructor. Init supplies the scene frame and the child codes and layers, and
 * until then no frame is created. Windows and widgets are looked up by child code each time, so
 * one that was destroyed elsewhere is simply not found.
 */
#include "Game/Ui/Scenes/Gameplay/GpTvt.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Scenes/Gameplay/GpChildren.h"
#include "Game/Ui/Widgets/Conversation/Conversation.h"
#include "Game/Ui/Widgets/Tvt/TvtHud.h"

namespace Ui::Gameplay {

namespace {

constexpr uint32_t KEY_INFO_SCREEN = 161;
constexpr FrameProc SCORE_TIMER_PROC = &Ui::Tvt::CTvtScoreTimer::Proc;
constexpr FrameProc SUPPLY_COUNTER_PROC = &Ui::Tvt::CTvtPlayerSupplyCounter::Proc;

}  // namespace

// The context is fetched once, so the module must be in place before the part is constructed. With
// a null context Refresh behaves as it does off a large-scale PvP map.
CTvt::CTvt() : m_context(TvtClientModule()) {
    if (m_context)
        m_context->AddObserver(this);
}

// Without this the module would go on holding a pointer to a destroyed part.
CTvt::~CTvt() {
    if (m_context)
        m_context->RemoveObserver(this);
}

// Meant to run once per part. Both ranges are half-open: the term is one past the last usable
// value.
void CPartRanges::InitRanges(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst,
                             uint32_t layerTerm) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    m_sceneFrameId = sceneFrameId;
    m_controlCodeFirst = childFirst;
    m_controlCodeTerm = childTerm;
    m_layerFirst = layerFirst;
    m_layerTerm = layerTerm;
}

void CTvt::Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst,
                uint32_t layerTerm) {
    InitRanges(sceneFrameId, childFirst, childTerm, layerFirst, layerTerm);
    RegisterKeys();
    // Comes last because it needs the ranges, and it creates or clears children at once.
    Refresh();
}

void CTvt::RegisterKeys() {
    FrameKeyRegister(m_sceneFrameId, KEY_INFO_SCREEN, 0);
}

int32_t CTvt::OnKeyDown(uint32_t key) {
    (void)key;
    return 0;
}

// The enum values are offsets from the first code, and they start at 1: with a first code of
// 1000037 the timer is 1000038 and the counter 1000039. Returns 0 before Init.
FrameId CTvt::Child(EChild child) const {
    return m_sceneFrameId ? FrameGetChild(m_sceneFrameId, static_cast<int32_t>(m_controlCodeFirst + child)) : 0;
}

// Can be called again at any time after Init. On a large-scale PvP map it adds whichever widgets
// are missing; otherwise it destroys every child in the code range, including ones this part did
// not create.
void CTvt::Refresh() {
    if (m_context && m_context->IsTvtMap()) {
        const struct {
            EChild child;
            FrameProc proc;
        } widgets[] = {{SCORE_TIMER, SCORE_TIMER_PROC}, {SUPPLY_COUNTER, SUPPLY_COUNTER_PROC}};
        for (const auto& widget : widgets) {
            // One enum value serves as the offset for both the child code and the layer, so both
            // ranges have to reach past it.
            ASSERTMSG(m_controlCodeFirst + widget.child < m_controlCodeTerm,
                      "m_controlCodeFirst + rawChildCode < m_controlCodeTerm");
            ASSERTMSG(m_layerFirst + widget.child < m_layerTerm, "m_layerFirst + rawLayer < m_layerTerm");
            // Keeps a repeated Refresh from creating a second widget under the same code.
            if (Child(widget.child))
                continue;
            if (const FrameId frame = FrameCreate(m_sceneFrameId, 0x30,
                                                  static_cast<int32_t>(m_controlCodeFirst + widget.child), widget.proc,
                                                  nullptr))
                FrameSetZOrder(frame, static_cast<int32_t>(m_layerFirst + widget.child));
        }
        return;
    }
    GpDestroyChildrenInRange(m_sceneFrameId, m_controlCodeFirst, m_controlCodeTerm);
}

// Places only the widgets that exist now, so it has to run again after Refresh creates one. Each
// widget is given the full size, so neither takes room from the other.
void CTvt::Layout(Vec2 size) {
    if (const FrameId timer = Child(SCORE_TIMER)) {
        RectF rect = {0.0f, 0.0f, size.x, size.y};
        FramePlaceInMargins(timer, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
    }
    if (const FrameId counter = Child(SUPPLY_COUNTER)) {
        RectF rect = {0.0f, 0.0f, size.x, size.y};
        FramePlaceInMargins(counter, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
    }
}

const wchar* TournamentErrorText(uint32_t code) {
    switch (code) {
        case 42:
            return TextEncodeId(70935);
        case 1025:
            return TextEncodeId(70936);
        case 1026:
            return TextEncodeId(70937);
        case 1027:
            return TextEncodeId(70938);
        default:
            // A code without a text of its own is shown as a number: 7 gives text 49780 with 7 as
            // its parameter.
            return TextEncodeIdArgs(49780, {TextParamNumber(1, code)});
    }
}

void CTournament::Init(FrameId sceneFrameId, uint32_t childFirst, uint32_t childTerm, uint32_t layerFirst,
                       uint32_t layerTerm) {
    InitRanges(sceneFrameId, childFirst, childTerm, layerFirst, layerTerm);
}

CTournament::CTournament() : m_context(TournamentClientContext()) {
    if (m_context)
        m_context->AddNotify(this);
}

CTournament::~CTournament() {
    if (m_context)
        m_context->RemoveNotify(this);
}

// Each box uses the same child code and an earlier one is not closed, so two errors leave two
// boxes.
FrameId CTournament::ShowError(uint32_t code) {
    ASSERTMSG(m_controlCodeFirst < m_controlCodeTerm, "m_controlCodeFirst + rawChildCode < m_controlCodeTerm");
    // The constructor already registers for results, so one can arrive before Init has set the
    // scene.
    if (!m_sceneFrameId)
        return 0;
    return CtlMessageBoxCreate1(m_sceneFrameId, 0x8000, static_cast<int32_t>(m_controlCodeFirst),
                                TournamentErrorText(code), TextEncodeId(48058));
}

CConversation::CConversation() : m_context(ConversationClientContext()) {
    if (m_context)
        m_context->AddListener(this);
}

CConversation::~CConversation() {
    if (m_context)
        m_context->RemoveListener(this);
}

void CConversation::Init(FrameId sceneFrameId, int32_t childCode, int32_t layer) {
    ASSERTMSG(!m_sceneFrameId, "!m_sceneFrameId");
    ASSERTMSG(sceneFrameId, "sceneFrameId");
    m_sceneFrameId = sceneFrameId;
    m_childCode = childCode;
    m_layer = layer;
    // A conversation that was already active before this part existed was not announced to it, so
    // its window is opened here.
    if (ConversationClient::IConversationInstance* current = m_context ? m_context->GetActive() : nullptr) {
        Show(current);
        // Must follow Show, so that the new window exists when a line that was already complete is
        // reported again.
        current->NotifyLineCompleteIfSet();
    }
}

FrameId CConversation::Window() const {
    return m_sceneFrameId ? FrameGetChild(m_sceneFrameId, m_childCode) : 0;
}

void CConversation::Show(ConversationClient::IConversationInstance* conversation) {
    if (!conversation || !m_sceneFrameId)
        return;
    // The old window goes first because the new one takes its child code. If creation then fails,
    // no window is left.
    if (const FrameId old = Window())
        FrameDestroy(old);
    const FrameId window = FrameCreate(m_sceneFrameId, 0x10, m_childCode, ConversationFrameProc, nullptr);
    if (!window)
        return;
    FrameSetZOrder(window, m_layer);
    // The window learns its conversation only from this message, after it has been created.
    FrameSendMsg(window, FRAME_MSG_EX, conversation, nullptr);
}

void CConversation::Layout(Vec2 size) {
    if (const FrameId window = Window()) {
        RectF rect = {0.0f, 0.0f, size.x, size.y};
        FramePlaceInMargins(window, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
    }
}

}  // namespace Ui::Gameplay
