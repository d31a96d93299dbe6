/*
 * Builds the list of answers a player can pick in a conversation, with a frame for the list, one
 * per answer, and smaller ones for the icon, vote count and hover tooltip. The owner drives the
 * list with control messages; the list checks each record, creates an entry whose child code
 * encodes the response id, and hands it the record. An entry works out whether it is locked or too
 * dear, then turns mouse input into a hover look or a choice. Choices and positions travel back as
 * notifications, from entry to list to the list's parent. The child code is the only key between a
 * response id and its frame, so ids must be range-checked before a code is made from them.
 */
#include "Game/Ui/Widgets/Conversation/ConvResponse.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/ListBackground.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Common/ServerText.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Conversation/ConvArt.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <vector>

namespace {

// Response ids can be negative but child codes here are positive, so ids are split over two code
// ranges. Codes 1 to 10000 stand for ids 0 to 9999, and codes 10002 to 20001 for ids -10000 to -1.
// Codes 0 and 10001 belong to no response; 0 is used by the list's background.
constexpr int32_t CODE_POSITIVE_FIRST = 1;
constexpr int32_t CODE_POSITIVE_LAST = 10000;
constexpr int32_t CODE_NEGATIVE_FIRST = 10002;
constexpr int32_t CODE_NEGATIVE_LAST = 20001;
constexpr int32_t CODE_NEGATIVE_OFFSET = 20002;

constexpr uint32_t WHITE = CONV_WHITE;
constexpr uint32_t GREY = 0xFFAAAAAAu;
constexpr uint32_t LIGHT_YELLOW = 0xFFFFE696u;
// Tints the icon of a disabled entry, while the entry's text goes grey.
constexpr uint32_t BLACK = 0xFF000000u;

constexpr uint32_t SOUND_CHOSEN = 25;
constexpr uint32_t SOUND_HOVERED = 26;

constexpr uint32_t TEXT_PERSONALITY_FORMAT = 49341;
constexpr uint32_t TEXT_LOCKED = 46921;
constexpr uint32_t TEXT_AMOUNT_LABEL = 46797;
constexpr uint32_t TEXT_VOTES = 49780;
constexpr uint32_t TEXT_NO_VOTES = 49789;
// Indexed by the result of ConvPersonalityAspect, which stays within 0 to 2; a new aspect needs a
// new item here.
constexpr uint32_t TEXT_ASPECTS[3] = {48231, 47131, 47787};
constexpr uint32_t TEXT_ASPECT_AMOUNT = 48310;

constexpr uint32_t TEXT_PARAM_NUMBER = 1;
constexpr uint32_t TEXT_PARAM_STRING = 13;
constexpr uint32_t TEXT_PARAM_STRING2 = 14;

constexpr int32_t ENTRY_TEXT_STYLE = 4;
constexpr int32_t TOOLTIP_TEXT_STYLE = 22;

constexpr uint32_t PREF_FLAG_HINT_FIRST = 19;

// Each of these message sets starts again at 71, because a number has meaning only for the kind of
// frame that receives it. 72 is a hover for an entry, an icon index for the icon and a new count
// for the vote frame, so sending to the wrong child is not caught by the number.
enum : uint32_t {
    ENTRY_MSG_FIND = 71,
    ENTRY_MSG_HOVER = 72,
    ENTRY_MSG_RESET = 73,
    ENTRY_MSG_CHOOSE = 74,
    ENTRY_MSG_TAKE = 75,
    ENTRY_MSG_VOTES = 76,
    ENTRY_MSG_MARK_CHOSEN = 77,
};
enum : uint32_t {
    ICON_MSG_ENABLED = 71,
    ICON_MSG_ICON = 72,
    ICON_MSG_REQUIREMENT = 73,
};
enum : uint32_t {
    VOTE_MSG_GET = 71,
    VOTE_MSG_SET = 72,
};
// Child codes within one entry. They are looked up again on use instead of keeping frame ids, so a
// child that does not exist is simply skipped.
enum : int32_t {
    ENTRY_CHILD_ICON = 0,
    ENTRY_CHILD_VOTE = 1,
    ENTRY_CHILD_TEXT = 2,
    ENTRY_CHILD_TOOLTIP = 3,
    ENTRY_CHILD_ATTENTION = 4,
};
// Must stay outside the codes that ConvResponseIdFromCode accepts, or the list would treat its
// background as a response.
constexpr int32_t LIST_CHILD_BACKGROUND = 0;

constexpr float ENTRY_WIDTH = 512.0f;
constexpr float ICON_SIZE = 48.0f;
// Room kept free above the first entry and to the left of all entries. NativeSize and Layout of
// the list must both use these values, or the entries would not fit the size that was asked for.
constexpr float LIST_TOP = 30.0f;
constexpr float LIST_LEFT = 15.0f;

// The controlled character has at least the amount of the cost's kind.
bool CanAfford(uint32_t costType, uint32_t amount) {
    // Without a controlled character, or without its inventory or stats, the answer is no. A cost
    // type other than coins is compared with karma, so the caller has to rule out CONV_COST_NONE
    // first, as Take does.
    const CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    if (!character)
        return false;
    if (costType == CONV_COST_COINS) {
        const CharClient::CInventory* inventory = character->GetInventory();
        return inventory && inventory->GetCoins() >= amount;
    }
    const CharClient::ICoreStats* stats = character->GetCoreStats();
    return stats && stats->GetKarma() >= amount;
}

}  // namespace

// Maps a response id to its child code: 0 gives 1, 5 gives 6, -1 gives 20001 and -10000 gives
// 10002. An id out of range gives 0, which is no response's code.
int32_t ConvResponseChildCode(int32_t responseId) {
    if (responseId >= 0 && responseId <= CONV_RESPONSE_ID_MAX)
        return responseId + 1;
    if (responseId >= CONV_RESPONSE_ID_MIN && responseId < 0)
        return responseId + CODE_NEGATIVE_OFFSET;
    return 0;
}

// Reverses ConvResponseChildCode: 6 gives 5 and 20001 gives -1. On false the output is left
// untouched; the list relies on that result to tell entries from its other children.
bool ConvResponseIdFromCode(int32_t childCode, int32_t* responseId) {
    if (childCode >= CODE_POSITIVE_FIRST && childCode <= CODE_POSITIVE_LAST) {
        *responseId = childCode - 1;
        return true;
    }
    if (childCode >= CODE_NEGATIVE_FIRST && childCode <= CODE_NEGATIVE_LAST) {
        *responseId = childCode - CODE_NEGATIVE_OFFSET;
        return true;
    }
    return false;
}

// Corrects a record in place before an entry sees it. Only a bad id rejects the response, since
// without a valid id there is no child code to file it under. Other bad values fall back to their
// "none" value, so the player can still pick the answer.
bool ConvResponseInfoSanitize(ConvResponseInfo* info) {
    if (info->id < CONV_RESPONSE_ID_MIN || info->id > CONV_RESPONSE_ID_MAX) {
        LogPrintf(LOG_ERROR,
                  "Conversation: response id %d is out of range; the response is "
                  "left out",
                  info->id);
        return false;
    }
    if (info->icon > CONV_ICON_NONE) {
        LogPrintf(LOG_ERROR, "Conversation: response %d has icon %u; shown without an icon", info->id, info->icon);
        info->icon = CONV_ICON_NONE;
    }
    if (info->costType > CONV_COST_NONE) {
        LogPrintf(LOG_ERROR, "Conversation: response %d has cost type %u; shown without a cost", info->id,
                  info->costType);
        info->costType = CONV_COST_NONE;
    }
    if (info->requirementPersonality > CONV_REQUIREMENT_NONE) {
        LogPrintf(LOG_ERROR, "Conversation: response %d requires personality %u; shown without it", info->id,
                  info->requirementPersonality);
        info->requirementPersonality = CONV_REQUIREMENT_NONE;
    }
    // Unlike the fields above, this one is reset without a log line.
    if (info->personality > CONV_PERSONALITY_NONE)
        info->personality = CONV_PERSONALITY_NONE;
    return true;
}

// Folds a personality into an index for TEXT_ASPECTS. Values without a case of their own,
// including unknown ones, give 0, so the result can index the table unchecked.
uint32_t ConvPersonalityAspect(uint32_t personality) {
    switch (personality) {
        case 1:
        case 5:
        case 6:
            return 2;
        case 4:
        case 7:
        case 8:
            return 1;
        default:
            return 0;
    }
}

namespace Ui::Conversation {

//============================================================================
// Icon
//============================================================================

class CConvResponseIcon final : public TCtlInstance<CConvResponseIcon> {
public:
    // The entry around the icon does the mouse handling, so the icon itself takes no mouse input.
    void Create(const FrameParam*) { FrameMouseEnable(ThisFrame(), 0); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_BUILD_CONTENT)
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Build(*rec);
    }
    // The fixed size matters beyond the icon: the entry derives its text width, its minimum height
    // and its highlight bar from it.
    int32_t NativeSize(FrameParam p1) {
        ConvAnswerSize(p1, {ICON_SIZE, ICON_SIZE});
        return 0;
    }
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        // A null payload counts as 0, which means disabled, icon 0 or no requirement, depending on
        // the message.
        const uint32_t* value = p1.As<const uint32_t>();
        const uint32_t v = value ? *value : 0;
        switch (hdr.msgId) {
            case ICON_MSG_ENABLED:
                m_enabled = v != 0;
                break;
            case ICON_MSG_ICON:
                // Clamped so that an index that is too large ends up as no icon; Build tests the
                // index again before it reads the art table.
                m_icon = std::min(v, CONV_ICON_NONE);
                break;
            case ICON_MSG_REQUIREMENT:
                m_requirement = v != 0;
                break;
            default:
                // Unknown messages leave here, so that only a real change causes a redraw.
                return;
        }
        FrameInvalidateContent(ThisFrame());
    }

private:
    void Build(const FrameBuildContentRec& rec) const {
        const uint32_t color = m_enabled ? WHITE : BLACK;
        if (m_icon < CONV_ICONS)
            ConvAddMaterial(ThisFrame(), ConvArtMaterial(ConvArt::RESPONSE_ICONS[m_icon]), {64.0f, 64.0f}, rec.content,
                            color, 0);
        if (m_requirement) {
            // The requirement mark covers the top left 20 by 20 units of the icon. It is added
            // after the icon art and shares its tint, so it darkens with a disabled entry.
            const RectF corner = {rec.content.x0, rec.content.y0, rec.content.x0 + 20.0f, rec.content.y0 + 20.0f};
            ConvAddMaterial(ThisFrame(), ConvArtMaterial(ConvArt::REQUIREMENT_OVERLAY), {20.0f, 20.0f}, corner, color,
                            0);
        }
    }

    bool m_enabled = true;
    bool m_requirement = false;
    uint32_t m_icon = CONV_ICON_NONE;
};

//============================================================================
// Vote count
//============================================================================

class CConvResponseVote final : public TCtlInstance<CConvResponseVote> {
public:
    void Create(const FrameParam*) {
        FrameMouseEnable(ThisFrame(), 0);
        // The text is child 0, the code that Show looks up, so it has to exist before the first
        // Show call below.
        ConvCreateText(ThisFrame(), 0x430, 0, ENTRY_TEXT_STYLE, 0);
        Show();
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) {
        ConvAnswerSize(p1, {ICON_SIZE, ICON_SIZE});
        return 0;
    }
    // The count lives in this frame only. The entry reads it with GET, adds one and writes it back
    // with SET when the player chooses, and counts from the owner arrive through the same SET.
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        if (hdr.msgId == VOTE_MSG_GET) {
            uint32_t* out = p1.As<uint32_t>();
            ASSERTMSG(out, "votes");
            if (out)
                *out = m_votes;
        } else if (hdr.msgId == VOTE_MSG_SET) {
            if (const uint32_t* votes = p1.As<const uint32_t>()) {
                m_votes = *votes;
                Show();
            }
        }
    }

private:
    void Show() const {
        // Zero votes has a text of its own instead of the counting text with a 0 in it.
        if (const FrameId text = FrameGetChild(ThisFrame(), 0))
            CtlTextSetText(text, m_votes ? TextEncodeIdArgs(TEXT_VOTES, {TextParamNumber(TEXT_PARAM_NUMBER, m_votes)})
                                         : TextEncodeId(TEXT_NO_VOTES));
    }

    uint32_t m_votes = 0;
};

//============================================================================
// Hover tooltip page
//============================================================================

struct ConvTooltipParams {
    // Null leaves out the text child, which is how the entry uses it.
    const wchar* text;
    // Zero leaves out the meter and selects the plain aspect label.
    uint32_t amount;
    // CONV_REQUIREMENT_NONE leaves out the label.
    uint32_t personality;
};

// Shows up to three children in a row: text with code 0, meter with code 1 and aspect label with
// code 2. Each is created only if its parameter asks for it. Layout and NativeSize visit the same
// codes and must agree on padding and gaps.
class CConvResponseTooltip final : public TCtlInstance<CConvResponseTooltip> {
public:
    void Create(const FrameParam* createParam) {
        const ConvTooltipParams* params = createParam ? createParam->As<const ConvTooltipParams>() : nullptr;
        ASSERTMSG(params, "createParams != NULL");
        if (!params)
            return;
        const FrameId self = ThisFrame();
        if (params->text)
            if (const FrameId text = ConvCreateText(self, 0x10, 0, TOOLTIP_TEXT_STYLE, 0))
                UiSetServerText(text, params->text);
        if (params->amount) {
            const FrameId meter = FrameCreate(self, 0x10, 1, KarmaMeter::Proc, nullptr);
            FrameSetZOrder(meter, 1);
            const uint32_t amount = params->amount;
            FrameSendMsg(meter, METER_MSG_SET_VALUE, amount, nullptr);
            const uint32_t color = WHITE;
            FrameSendMsg(meter, METER_MSG_SET_COLOR, &color, nullptr);
            FrameSendMsg(meter, METER_MSG_SET_TOOLTIP, TextEncodeId(TEXT_AMOUNT_LABEL), nullptr);
        }
        if (params->personality != CONV_REQUIREMENT_NONE) {
            const uint32_t aspect = ConvPersonalityAspect(params->personality);
            const wchar* label = TextEncodeId(TEXT_ASPECTS[aspect]);
            // With an amount the aspect name becomes a parameter inside a second text. The encoded
            // name is passed on as it is, so the nesting is resolved when the text is decoded.
            if (params->amount)
                label = TextEncodeIdArgs(TEXT_ASPECT_AMOUNT, {TextParamString(TEXT_PARAM_STRING, label)});
            if (const FrameId text = ConvCreateText(self, 0x10, 2, TOOLTIP_TEXT_STYLE, 2))
                CtlTextSetText(text, label);
        }
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (!rec)
            return;
        RectF margins = {rec->content.x0 + 5.0f, rec->content.y0 + 5.0f, rec->content.x1 - 5.0f,
                         rec->content.y1 - 5.0f};
        // Runs from the highest code down, so the label stands leftmost, then the meter, then the
        // text. Each placed child uses up its width, which moves the next one to the right.
        for (int32_t code : {2, 1, 0}) {
            if (const FrameId child = FrameGetChild(ThisFrame(), code))
                FramePlaceInMargins(
                    child, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                    &margins, nullptr);
            // The gap is taken after codes 2 and 1 even if that child is missing, and NativeSize
            // counts both gaps in the same way.
            if (code)
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 2.0f);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        // 10 is the padding of 5 on both sides and 4 is the two gaps of 2. A label 60 wide and a
        // meter 40 wide thus ask for 114. The height starts at 0 because it is the tallest child,
        // with the padding added after the loop.
        Vec2 size = {10.0f + 4.0f, 0.0f};
        for (int32_t code : {2, 1, 0}) {
            if (const FrameId child = FrameGetChild(ThisFrame(), code)) {
                const Vec2 s = FrameMeasureNativeSize(child, {0.0f, 0.0f});
                size.x += s.x;
                size.y = std::max(size.y, s.y);
            }
        }
        size.y += 10.0f;
        ConvAnswerSize(p1, size);
        return 0;
    }
};

int32_t ConvResponseTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CConvResponseTooltip::Proc(hdr, p1, p2);
}

//============================================================================
// Entry
//============================================================================

class CConvResponse final : public TCtlInstance<CConvResponse> {
public:
    void Create(const FrameParam*) {
        const FrameId self = ThisFrame();
        // The entry is the frame that takes the mouse. The list switches this off again once a
        // choice is made or the list is locked.
        FrameMouseEnable(self, 0x11);
        const FrameId icon = FrameCreate(self, 0x10, ENTRY_CHILD_ICON, ConvResponseIconProc, nullptr);
        FrameSetZOrder(icon, 1);
        ConvCreateText(self, 0x10, ENTRY_CHILD_TEXT, ENTRY_TEXT_STYLE, 2);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        switch (msgId) {
            case FRAME_MSG_ENABLED:
                if (const uint32_t* enabled = p1.As<const uint32_t>())
                    OnEnabled(*enabled != 0);
                break;
            case FRAME_MSG_MOUSE_DOWN:
                // A press only arms the entry; the choice follows on release. A locked entry is
                // never armed, so a click on it does nothing, while one that is merely too dear
                // still reacts.
                if (!m_locked) {
                    m_armed = true;
                    FrameInvalidateContent(ThisFrame());
                }
                break;
            case FRAME_MSG_MOUSE_OVER:
                if (const FrameMouseMsg* mouse = FrameMouseOverRecord(p1)) {
                    // Leaving disarms, so a press can be cancelled by dragging off the entry
                    // before release. Coming back does not arm it again.
                    if (!mouse->inside)
                        m_armed = false;
                    Hover(mouse->inside != 0);
                }
                break;
            case FRAME_MSG_MOUSE_UP:
                if (m_armed) {
                    // Cleared before Choose, because Choose notifies the parent and everything
                    // that runs from there should already see the press as finished.
                    m_armed = false;
                    Choose();
                }
                FrameInvalidateContent(ThisFrame());
                break;
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Build(*rec);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(*rec);
                break;
            default:
                break;
        }
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const float available = query ? query->availableWidth : ENTRY_WIDTH;
        const Vec2 icon = Measure(ENTRY_CHILD_ICON, {0.0f, 0.0f});
        // The text is measured in the width the icon leaves, since wrapping decides its height.
        // With 497 available and an icon of 48 the text gets 449. The lower limit of 1 keeps the
        // width positive in a very narrow frame.
        const Vec2 text = Measure(ENTRY_CHILD_TEXT, {std::max(1.0f, available - icon.x), 0.0f});
        ConvAnswerSize(p1, {ENTRY_WIDTH, std::max(icon.y, text.y)});
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        switch (hdr.msgId) {
            case ENTRY_MSG_FIND:
                // The list sends this to all its entries, and only the one with the asked id
                // answers. It replies with a copy that carries its own frame id, because the
                // incoming record is const and belongs to the sender.
                if (const ConvResponseInfo* info = p1.As<const ConvResponseInfo>(); info && info->id == m_info.id) {
                    ConvResponseInfo copy = *info;
                    copy.frameId = ThisFrame();
                    FrameNotifyParent(ThisFrame(), CONV_ENTRY_NOTIFY_POSITION, 0, &copy);
                }
                break;
            case ENTRY_MSG_HOVER:
                if (const uint32_t* on = p1.As<const uint32_t>())
                    Hover(*on != 0);
                break;
            case ENTRY_MSG_RESET:
                // Clears the interaction state only. m_locked, m_affordable and the stored record
                // stay as Take left them, and the text turns white even on a dimmed entry.
                m_chosen = m_armed = m_hovered = false;
                ConvSetTextColor(Child(ENTRY_CHILD_TEXT), WHITE);
                m_textColor = WHITE;
                FrameInvalidateContent(ThisFrame());
                break;
            case ENTRY_MSG_CHOOSE:
                Choose();
                break;
            case ENTRY_MSG_TAKE:
                if (const ConvResponseInfo* info = p1.As<const ConvResponseInfo>())
                    Take(*info);
                break;
            case ENTRY_MSG_VOTES:
                // Entries without a vote child ignore the count; Take decides whether there is
                // one.
                if (const uint32_t* votes = p1.As<const uint32_t>())
                    if (const FrameId vote = Child(ENTRY_CHILD_VOTE))
                        FrameSendMsg(vote, VOTE_MSG_SET, votes, nullptr);
                break;
            case ENTRY_MSG_MARK_CHOSEN:
                m_chosen = true;
                AttentionAnimationCreate(ThisFrame(), ENTRY_CHILD_ATTENTION, 0x2100, 3);
                // A new layout pass is needed because Layout is what centres the attention
                // animation on the icon.
                FrameInvalidateLayout(ThisFrame());
                FrameInvalidateContent(ThisFrame());
                break;
            default:
                break;
        }
    }

    // Returned by value, so the caller gets a snapshot that does not follow later changes.
    ConvResponseState State() const { return {m_locked, m_affordable, m_armed, m_hovered, m_chosen, m_textColor}; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    Vec2 Measure(int32_t code, Vec2 available) const {
        const FrameId child = Child(code);
        // A missing child counts as zero size, so callers can take sums and maxima without testing
        // for it.
        return child ? FrameMeasureNativeSize(child, available) : Vec2{0.0f, 0.0f};
    }

    // m_textColor is kept in step with the text control so that State can report the colour.
    void SetColor(uint32_t color) {
        m_textColor = color;
        ConvSetTextColor(Child(ENTRY_CHILD_TEXT), color);
    }

    // Stores the record and derives the looks from it. The list sends it once, straight after
    // creating the entry, and has already passed the record through ConvResponseInfoSanitize.
    void Take(const ConvResponseInfo& info) {
        m_info = info;
        // The frame id in a record is for outgoing notifications, which fill in this entry's own
        // id.
        m_info.frameId = 0;
        // Both parts are needed: a personality must be required and the current amount must fall
        // short. Needing 50 with 30 locks the entry; exactly 50 does not.
        m_locked = info.requirementPersonality != CONV_REQUIREMENT_NONE && info.currentAmount < info.requiredAmount;
        // The cost type is tested first, so CanAfford never sees CONV_COST_NONE. A cost of 0
        // counts as affordable even when there is no controlled character.
        m_affordable =
            info.costType == CONV_COST_NONE || info.costAmount == 0 || CanAfford(info.costType, info.costAmount);
        const bool dim = m_locked || !m_affordable;
        if (const FrameId icon = Child(ENTRY_CHILD_ICON)) {
            FrameSendMsg(icon, ICON_MSG_ICON, &info.icon, nullptr);
            // Only "off" has to be sent, because a new icon starts out enabled.
            if (dim) {
                const uint32_t off = 0;
                FrameSendMsg(icon, ICON_MSG_ENABLED, &off, nullptr);
            }
            const uint32_t requirement = info.requiredAmount != 0;
            FrameSendMsg(icon, ICON_MSG_REQUIREMENT, &requirement, nullptr);
        }
        if (const FrameId text = Child(ENTRY_CHILD_TEXT)) {
            // The personality format needs the response text in coded form as a parameter. If
            // there is no coded form, the plain text is shown without the personality.
            const wchar* coded = UiServerTextCoded(info.text);
            if (info.personality != CONV_PERSONALITY_NONE && coded)
                CtlTextSetText(text, TextEncodeIdArgs(TEXT_PERSONALITY_FORMAT,
                                                      {TextParamString(TEXT_PARAM_STRING, coded),
                                                       TextParamString(TEXT_PARAM_STRING2,
                                                                       ConstCharPersonalityGetText(info.personality))}));
            else
                UiSetServerText(text, info.text);
        }
        SetColor(dim ? GREY : WHITE);
        // A vote count is added only for a vote, and only in group roles 1 and 2. The test for an
        // existing child keeps the code unique within the entry.
        if (info.voteFlag == 1 && (info.groupRole == 1 || info.groupRole == 2) && !Child(ENTRY_CHILD_VOTE)) {
            const FrameId vote = FrameCreate(ThisFrame(), 0x20, ENTRY_CHILD_VOTE, ConvResponseVoteProc, nullptr);
            FrameSetZOrder(vote, 1);
        }
    }

    // Serves both the real mouse and the list's hint, so a hinted entry looks just like a hovered
    // one.
    void Hover(bool on) {
        const FrameId self = ThisFrame();
        if (m_locked) {
            if (on && !Child(ENTRY_CHILD_TOOLTIP)) {
                // Cannot wrap below zero, since m_locked implies that the current amount is
                // smaller. Needing 50 with 30 shows 20.
                const uint32_t missing = m_info.requiredAmount - m_info.currentAmount;
                CtlDialogCreateDefault(self, ENTRY_CHILD_TOOLTIP, 0, CtlTextProc,
                                       TextEncodeIdArgs(TEXT_LOCKED, {TextParamNumber(TEXT_PARAM_NUMBER, missing)}));
            }
        } else {
            // An unlocked entry gets a tooltip only if it had some requirement to show. The child
            // test avoids a second tooltip when hover is reported repeatedly.
            if (on && (m_info.requiredAmount || m_info.requirementPersonality != CONV_REQUIREMENT_NONE) &&
                !Child(ENTRY_CHILD_TOOLTIP)) {
                const ConvTooltipParams params = {nullptr, m_info.requiredAmount, m_info.requirementPersonality};
                CtlDialogCreateDefault(self, ENTRY_CHILD_TOOLTIP, 0, ConvResponseTooltipProc, &params);
            }
            if (on)
                AuPlayUiSound(SOUND_HOVERED);
            // Not set for a locked entry, which therefore changes its text colour under the mouse
            // but gets no highlight bar.
            m_hovered = on;
            FrameInvalidateContent(self);
        }
        // When the hover ends, the colour is worked out afresh from the same two flags Take used,
        // so a dimmed entry returns to grey and not to white.
        SetColor(on ? LIGHT_YELLOW : (m_locked || !m_affordable ? GREY : WHITE));
    }

    // Reached from a mouse release or from the list's owner through ENTRY_MSG_CHOOSE. The record
    // goes out last, once the sound, the flag and the vote count are up to date.
    void Choose() {
        m_chosen = true;
        AuPlayUiSound(SOUND_CHOSEN);
        // Carries what identifies the choice, its cost and its vote data; text, icon and amounts
        // are left empty. It lives on the stack, so a receiver has to copy whatever it keeps
        // beyond the notification.
        ConvResponseInfo info = {nullptr,
                                 m_info.id,
                                 m_info.itemDef,
                                 ThisFrame(),
                                 CONV_ICON_NONE,
                                 0,
                                 0,
                                 m_info.requirementPersonality,
                                 CONV_PERSONALITY_NONE,
                                 m_info.costAmount,
                                 m_info.costType,
                                 m_info.voteFlag,
                                 m_info.groupRole};
        if (const FrameId vote = Child(ENTRY_CHILD_VOTE)) {
            uint32_t votes = 0;
            FrameSendMsg(vote, VOTE_MSG_GET, &votes, nullptr);
            // Counts the player's own vote at once. A later ENTRY_MSG_VOTES replaces the number
            // instead of adding to it.
            ++votes;
            FrameSendMsg(vote, VOTE_MSG_SET, &votes, nullptr);
        }
        FrameNotifyParent(ThisFrame(), CONV_ENTRY_NOTIFY_CHOSEN, 0, &info);
    }

    void OnEnabled(bool enabled) {
        SetColor(enabled ? WHITE : GREY);
        const uint32_t on = enabled;
        if (const FrameId icon = Child(ENTRY_CHILD_ICON))
            FrameSendMsg(icon, ICON_MSG_ENABLED, &on, nullptr);
        // Any change of the enabled state ends the attention animation. This is why Select enables
        // an entry before marking it as chosen.
        if (const FrameId attention = Child(ENTRY_CHILD_ATTENTION))
            FrameDestroy(attention);
    }

    void Build(const FrameBuildContentRec& rec) const {
        uint32_t art = 0;
        // Pressed wins over hovered or chosen; with none of the three no bar is drawn.
        if (m_armed)
            art = ConvArt::RESPONSE_PRESSED;
        else if (m_hovered || m_chosen)
            art = ConvArt::RESPONSE_HOVER;
        if (!art)
            return;
        // The bar is as tall as the icon and centred, however many lines the text has. In an entry
        // from 0 to 80 with an icon of 48 it covers 16 to 64.
        const float height = Measure(ENTRY_CHILD_ICON, {0.0f, 0.0f}).y;
        const float middle = (rec.content.y0 + rec.content.y1) * 0.5f;
        const RectF bar = {rec.content.x0, middle - height * 0.5f, rec.content.x0 + ENTRY_WIDTH,
                           middle + height * 0.5f};
        ConvAddMaterial(ThisFrame(), ConvArtMaterial(art), {512.0f, 64.0f}, bar, WHITE, 0);
    }

    void Layout(const FrameLayoutRec& rec) const {
        RectF margins = rec.content;
        const FrameId icon = Child(ENTRY_CHILD_ICON);
        // The icon goes first and uses up its width, which leaves the rest of the row to the text.
        if (icon)
            FramePlaceInMargins(
                icon, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                &margins, nullptr);
        if (const FrameId text = Child(ENTRY_CHILD_TEXT))
            FramePlaceInMargins(text, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
        if (icon) {
            // Read after the icon has been placed. Subtracting the entry's own corner turns the
            // icon's centre into a position relative to the entry.
            const RectF r = FrameGetRect(icon);
            const RectF self = FrameGetRect(ThisFrame());
            AttentionAnimationSetCenter(ThisFrame(), ENTRY_CHILD_ATTENTION,
                                        {(r.x0 + r.x1) * 0.5f - self.x0, (r.y0 + r.y1) * 0.5f - self.y0});
        }
    }

    // Until Take runs, this describes a response with id 0 and no icon, cost or requirement.
    ConvResponseInfo m_info = {nullptr,
                               0,
                               nullptr,
                               0,
                               CONV_ICON_NONE,
                               0,
                               0,
                               CONV_REQUIREMENT_NONE,
                               CONV_PERSONALITY_NONE,
                               0,
                               CONV_COST_NONE,
                               0,
                               CONV_GROUP_ROLE_NONE};
    // Set by Take only; it blocks arming and switches Hover to the tooltip with the missing
    // amount.
    bool m_locked = false;
    // Affects only the looks: the text is grey and the icon dark, but the entry can still be
    // pressed and chosen.
    bool m_affordable = true;
    bool m_armed = false;
    bool m_hovered = false;
    bool m_chosen = false;
    uint32_t m_textColor = WHITE;
};

//============================================================================
// List
//============================================================================

class CConvResponseList final : public TCtlInstance<CConvResponseList> {
public:
    void Create(const FrameParam*) {
        const FrameId self = ThisFrame();
        // Lets the hint follow a change of the preference while the list is open; ControlMessage
        // handles the message.
        FrameRegisterMsg(self, PREF_MSG_FLAG_CHANGED);
        m_hinted = PrefGetFlag(PREF_FLAG_HINT_FIRST) ? 0 : -1;
        wchar paths[3][FILE_ID_PATH_CHARS] = {};
        for (uint32_t i = 0; i < 3; ++i)
            if (!FileMakeIdPath(ConvArt::LIST_BACKGROUND[i], paths[i]))
                paths[i][0] = 0;
        const ListBackgroundConfig config = {{paths[0], paths[1], paths[2]}, 1024.0f, 1024.0f, 0.05f};
        const FrameId background = FrameCreate(self, 0x10, LIST_CHILD_BACKGROUND, ListBackground, &config);
        // Puts the background behind the entries, which get 0 in Add.
        FrameSetZOrder(background, -1);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                OnEntryNotify(*rec);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
        }
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        const float available = query && query->availableWidth > 0.0f ? query->availableWidth : ENTRY_WIDTH;
        // Never wider than one entry is drawn. With 512 or more available, each entry is measured
        // at 497 and the list asks for 527; two entries of height 48 make it 126 tall.
        const float width = std::min(available, ENTRY_WIDTH);
        float height = LIST_TOP;
        ForEachEntry([&](FrameId entry) { height += FrameMeasureNativeSize(entry, {width - LIST_LEFT, 0.0f}).y; });
        ConvAnswerSize(p1, {width + LIST_LEFT, height});
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        switch (hdr.msgId) {
            // The record is only read here; Add corrects a copy.
            case CONV_LIST_MSG_ADD:
                if (const ConvResponseInfo* info = p1.As<const ConvResponseInfo>())
                    Add(*info);
                break;
            case CONV_LIST_MSG_LOCK:
                ForEachEntry([](FrameId entry) {
                    FrameMouseEnable(entry, 0);
                    FrameEnable(entry, false);
                });
                break;
            case CONV_LIST_MSG_FIND:
                if (const ConvResponseInfo* info = p1.As<const ConvResponseInfo>())
                    ForEachEntry([info](FrameId entry) { FrameSendMsg(entry, ENTRY_MSG_FIND, info, nullptr); });
                break;
            case CONV_LIST_MSG_FADE:
                // The payload is two floats, fade-in first and fade-out second.
                if (const float* fade = p1.As<const float>())
                    Fade(fade[0], fade[1]);
                break;
            case CONV_LIST_MSG_SELECTED:
                if (const int32_t* id = p1.As<const int32_t>())
                    Select(*id);
                break;
            // The payload is two numbers, the response id and its vote count. The id travels
            // unsigned and is cast back, so 0xFFFFFFFF is id -1 and finds child code 20001.
            case CONV_LIST_MSG_VOTES:
                if (const uint32_t* votes = p1.As<const uint32_t>())
                    if (const FrameId entry = FrameGetChild(ThisFrame(), ConvResponseChildCode(int32_t(votes[0]))))
                        FrameSendMsg(entry, ENTRY_MSG_VOTES, &votes[1], nullptr);
                break;
            case PREF_MSG_FLAG_CHANGED:
                if (const PrefMsgValue* flag = p1.As<const PrefMsgValue>();
                    flag && flag->pref == PREF_FLAG_HINT_FIRST) {
                    m_hinted = flag->value ? 0 : -1;
                    Rehint();
                }
                break;
            default:
                break;
        }
    }

    float Opacity() const { return m_opacity; }

private:
    template <typename F>
    void ForEachEntry(F&& f) const {
        // Visits the responses in the order they were created, which is also their order on
        // screen, and skips children whose code is no response. The next child is fetched before
        // the callback runs, so the callback may destroy the one it is given.
        const FrameId self = ThisFrame();
        for (FrameId child = FrameGetRelative(self, FRAME_REL_FIRST_CREATED, 0); child;) {
            const FrameId next = FrameGetRelative(self, FRAME_REL_NEXT_CREATED, child);
            int32_t id = 0;
            if (ConvResponseIdFromCode(FrameGetChildCode(child), &id))
                f(child);
            child = next;
        }
    }

    void Add(const ConvResponseInfo& record) {
        // Works on a copy because the sanitizer changes the record.
        ConvResponseInfo info = record;
        if (!ConvResponseInfoSanitize(&info))
            return;
        const int32_t code = ConvResponseChildCode(info.id);
        // The child code doubles as the duplicate test: one id can have only one frame, and the
        // first one listed stays.
        if (FrameGetChild(ThisFrame(), code)) {
            LogPrintf(LOG_ERROR, "Conversation: response %d is listed twice; the second is left out", info.id);
            return;
        }
        const FrameId entry = FrameCreate(ThisFrame(), 0x30, code, ConvResponseProc, nullptr);
        if (!entry)
            return;
        FrameSendMsg(entry, ENTRY_MSG_TAKE, &info, nullptr);
        // A new entry takes the list's current opacity, so it matches the others during a fade.
        // Before the first fade message this is 0, and entries start out invisible.
        FrameSetOpacity(entry, m_opacity);
        FrameSetZOrder(entry, 0);
        Rehint();
    }

    // Entries appear only in the second half of a fade-in and are gone by the middle of a
    // fade-out. In 0.75 with out 0 gives 0.5; in 1 with out 0.5 gives 0. The background stays
    // fully opaque here.
    void Fade(float in, float out) {
        m_in = std::clamp(in, 0.0f, 1.0f);
        m_out = std::clamp(out, 0.0f, 1.0f);
        if (const FrameId background = FrameGetChild(ThisFrame(), LIST_CHILD_BACKGROUND))
            FrameSetOpacity(background, 1.0f);
        m_opacity = 2.0f * std::clamp(std::min(m_in, 1.0f - m_out) - 0.5f, 0.0f, 1.0f);
        const float opacity = m_opacity;
        ForEachEntry([opacity](FrameId entry) { FrameSetOpacity(entry, opacity); });
        FrameInvalidateContent(ThisFrame());
    }

    // Shows which response was selected, leaving that one enabled and marked. An id that is out of
    // range gives code 0, which matches no entry, so all of them end up disabled.
    void Select(int32_t responseId) {
        const int32_t code = ConvResponseChildCode(responseId);
        ForEachEntry([code](FrameId entry) {
            FrameMouseEnable(entry, 0);
            // Reset turns the text white, so it has to come before FrameEnable, whose handler
            // greys the entries that were not selected.
            FrameSendMsg(entry, ENTRY_MSG_RESET, nullptr, nullptr);
            const bool selected = FrameGetChildCode(entry) == code;
            FrameEnable(entry, selected);
            if (selected)
                FrameSendMsg(entry, ENTRY_MSG_MARK_CHOSEN, nullptr, nullptr);
        });
    }

    void OnEntryNotify(const FrameNotifyRec& rec) {
        // The record belongs to the entry that sent it and is passed on as it is, valid only while
        // the notification runs.
        ConvResponseInfo* info = static_cast<ConvResponseInfo*>(rec.data);
        if (!info)
            return;
        if (rec.notifyId == CONV_ENTRY_NOTIFY_CHOSEN) {
            const FrameId chosen = rec.childId;
            // Mouse input is cut for all entries before the choice is reported, so a second click
            // cannot send another one. The chosen entry stays enabled to keep its normal look,
            // while the others turn grey.
            ForEachEntry([chosen](FrameId entry) {
                FrameMouseEnable(entry, 0);
                if (entry != chosen)
                    FrameEnable(entry, false);
            });
            FrameNotifyParent(ThisFrame(), CONV_NOTIFY_LIST_CHOICE, 0, info);
        } else if (rec.notifyId == CONV_ENTRY_NOTIFY_POSITION) {
            FrameNotifyParent(ThisFrame(), CONV_NOTIFY_LIST_FLIGHT, 0, info);
        }
    }

    // Runs after each added entry and when the preference changes. It sends every entry an
    // explicit on or off, so an earlier hint is cleared as well.
    void Rehint() {
        std::vector<FrameId> entries;
        ForEachEntry([&](FrameId entry) { entries.push_back(entry); });
        // The empty test keeps a hint of 0 from being lowered to -1 while the list has no entries
        // yet.
        if (!entries.empty() && m_hinted > int32_t(entries.size()) - 1)
            m_hinted = int32_t(entries.size()) - 1;
        for (size_t i = 0; i < entries.size(); ++i) {
            const uint32_t on = m_hinted == int32_t(i);
            FrameSendMsg(entries[i], ENTRY_MSG_HOVER, &on, nullptr);
        }
    }

    void Layout(const FrameLayoutRec& rec) const {
        const float w = rec.content.x1 - rec.content.x0;
        const float h = rec.content.y1 - rec.content.y0;
        if (const FrameId background = FrameGetChild(ThisFrame(), LIST_CHILD_BACKGROUND)) {
            // The background reaches past the content: 68 to the left, 100 above, 150 to the right
            // and 48 below. Content from (0, 0) to (500, 300) gives an area from (-68, -100) to
            // (650, 348).
            RectF area = {rec.content.x0 - 68.0f, rec.content.y0 - 100.0f, rec.content.x0 - 68.0f + w + 68.0f + 150.0f,
                          rec.content.y0 - 100.0f + h + 48.0f + 100.0f};
            FramePlaceInMargins(background, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &area,
                                nullptr);
        }
        RectF margins = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, LIST_TOP);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, LIST_LEFT);
        // Each entry uses up its height, so the next one lands below it.
        ForEachEntry([&margins](FrameId entry) {
            FramePlaceInMargins(entry,
                                FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                                &margins, nullptr);
        });
    }

    float m_in = 0.0f;
    float m_out = 0.0f;
    // Derived from m_in and m_out by Fade, and kept for entries that are added later.
    float m_opacity = 0.0f;
    // Index in creation order of the entry shown as hovered without the mouse; -1 means none.
    int32_t m_hinted = -1;
};

}  // namespace Ui::Conversation

using namespace Ui::Conversation;

int32_t ConvResponseListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CConvResponseList>(hdr, p1, p2);
}

int32_t ConvResponseProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CConvResponse>(hdr, p1, p2);
}

int32_t ConvResponseIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CConvResponseIcon::Proc(hdr, p1, p2);
}

int32_t ConvResponseVoteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CConvResponseVote::Proc(hdr, p1, p2);
}

bool ConvResponseGetState(FrameId entry, ConvResponseState* state) {
    // The class test comes first because FromFrameId is only meaningful for a frame of this class.
    // On false the caller's state is left unchanged.
    if (!FrameHasClass(entry, ConvResponseProc))
        return false;
    const CConvResponse* object = CConvResponse::FromFrameId(entry);
    if (!object)
        return false;
    *state = object->State();
    return true;
}

float ConvResponseListGetOpacity(FrameId list) {
    // A frame of another class gives 0, the same value as a list whose entries are fully faded
    // out.
    if (!FrameHasClass(list, ConvResponseListProc))
        return 0.0f;
    const CConvResponseList* object = CConvResponseList::FromFrameId(list);
    return object ? object->Opacity() : 0.0f;
}
