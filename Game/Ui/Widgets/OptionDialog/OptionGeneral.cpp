/*
 * Builds and runs an options page made of three drop lists (text language, voice language, chat
 * filter level) followed by headed groups of check boxes. Creation, measuring and layout walk the
 * same two row tables, so a row's place in its table is also its place on the page. User input
 * arrives as child notifications and is applied at once to the language, chat, mouse or preference
 * services, with no separate apply step. The lists are set back from those services after
 * creation, on a text reload and when a language change is refused. Children are looked up by code
 * whenever they are needed, so the page keeps no handles or settings of its own.
 */
#include "Game/Ui/Widgets/OptionDialog/OptionDialog.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Lang/Lang.h"
#include "Game/Lang/LangTable.h"
#include "Game/Param/Param.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDropListSkin.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServiceLife.h"

#include <algorithm>

namespace {

constexpr uint32_t STYLES_LABEL = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t STYLES_HEADING = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t STYLES_CHECK_BOX = STYLES_LABEL | CTL_BTN_STYLE_CHECK_BOX;
constexpr int32_t HEADING_STYLE = 5;

// These codes share one number space with the child column of ROWS, since lookup and notification
// both go by code alone. A new child needs a code that neither this enum nor ROWS uses.
enum : int32_t {
    CHILD_HEADING_LANGUAGE = 0,
    CHILD_TEXT_LANGUAGE = 2,
    CHILD_TEXT_LANGUAGE_LABEL = 3,
    CHILD_VOICE_LANGUAGE = 4,
    CHILD_VOICE_LANGUAGE_LABEL = 5,
    CHILD_CHAT = 6,
    CHILD_CHAT_LABEL = 7,
    CHILD_MOUSE_SWAP = 13,
};

// Entry of the voice list that follows the text language.
constexpr int32_t VOICE_SAME_AS_TEXT = 0xFFFF;
constexpr uint32_t TEXT_VOICE_SAME = 48614;
constexpr uint32_t PREF_FLAG_VOICE_FOLLOWS_TEXT = 20;
constexpr uint32_t CHAT_SETTINGS = 3;
// The index is both the list entry code and the level passed to SetFilterLevel, so reordering the
// texts changes what a pick does.
constexpr uint32_t CHAT_TEXTS[CHAT_SETTINGS] = {46825, 46347, 47427};

struct ListRow {
    int32_t label;
    int32_t list;
    uint32_t text;
};
// The order here is the order from top to bottom. Each row is as tall as the taller of its label
// and its list.
constexpr ListRow LIST_ROWS[] = {
    {CHILD_TEXT_LANGUAGE_LABEL, CHILD_TEXT_LANGUAGE, 49330},
    {CHILD_VOICE_LANGUAGE_LABEL, CHILD_VOICE_LANGUAGE, 48939},
    {CHILD_CHAT_LABEL, CHILD_CHAT, 47719},
};

struct Row {
    int32_t child;
    uint32_t text;
    // Values from 0 up are preference flag indexes. The mouse swap row has -2, which keeps it
    // apart from headings and from preferences: its state is read and written through the Ui mouse
    // calls, so the value must not reach PrefGetFlag or PrefSetFlag.
    int32_t flag;  // -1 for a heading
};
// The full-width rows in order; a group ends with the next heading.
constexpr Row ROWS[] = {
    {8, 30403, -1},  {9, 46206, 7},    {10, 49277, 12},  {11, 48419, 22},  {12, 46785, 15},
    {CHILD_MOUSE_SWAP, 49164, -2},     {14, 30404, -1},  {15, 49645, 14},  {16, 49664, 8},
    {17, 177375, 4}, {18, 48770, 3},   {20, 200719, 32}, {19, 30400, 39},  {21, 30405, -1},
    {24, 47892, 37}, {23, 47705, 38},  {22, 46504, 36},  {25, 47453, 43},  {26, 171615, 29},
    {27, 48892, 31},
};
constexpr uint32_t TEXT_HEADING_LANGUAGE = 30401;

constexpr float LABEL_COLUMN = 150.0f;
constexpr float LIST_LEFT = 160.0f;
constexpr float LIST_RIGHT_MARGIN = 10.0f;
constexpr float GROUP_GAP = 10.0f;
constexpr float DEMO_ROW_EXTRA = 8.0f;
constexpr float BOTTOM = 10.0f;

bool IsHeading(const Row& row) {
    return row.flag == -1;
}

// Holds no data members; state lives in the child frames and in the services behind them.
class COptionGeneral final : public TCtlInstance<COptionGeneral> {
public:
    // Children are created first, then the lists are filled, and the current values are selected
    // last, because Select skips an entry that the list does not have yet.
    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        // The reload message registered here is what makes FrameMessage select the current values
        // again.
        FrameRegisterMsg(self, FRAME_MSG_TEXT_RELOAD);
        Heading(CHILD_HEADING_LANGUAGE, TEXT_HEADING_LANGUAGE);
        for (const ListRow& row : LIST_ROWS) {
            FrameCreate(self, STYLES_LABEL, row.label, CtlTextProc, TextEncodeId(row.text));
            FrameCreate(self, STYLES_LABEL, row.list, CtlDropListBasicProc, nullptr);
        }
        const bool demo = ParamGetFlag(PARAM_FLAG_DEMO) != 0;
        for (const Row& row : ROWS) {
            if (IsHeading(row)) {
                Heading(row.child, row.text);
                continue;
            }
            // Without the demo flag this child is never created, so code that walks ROWS later
            // must cope with a lookup that finds nothing.
            if (row.child == CHILD_MOUSE_SWAP && !demo)
                continue;
            const FrameId box = FrameCreate(self, STYLES_CHECK_BOX, row.child, CtlBtnStandardProc, TextEncodeId(row.text));
            // The mouse swap test has to come first, as its flag of -2 would turn into a huge
            // index in the cast.
            const uint32_t on = row.child == CHILD_MOUSE_SWAP ? UiIsMouseSwapped() : PrefGetFlag(static_cast<uint32_t>(row.flag));
            CtlSetMsg72(box, on ? 1 : 0);
        }

        const FrameId text = Child(CHILD_TEXT_LANGUAGE);
        const FrameId voice = Child(CHILD_VOICE_LANGUAGE);
        // Added before the loop so that it heads the voice list, ahead of the languages.
        CtlDropListAddEntry(voice, VOICE_SAME_AS_TEXT, TextEncodeId(TEXT_VOICE_SAME));
        for (uint32_t index = 0; index < LANGUAGES; ++index) {
            // The index only gives the display order. The language number itself becomes the entry
            // code, which lets the pick handlers cast a code straight back to a language.
            const uint32_t language = LangGetOrderedLanguage(index);
            const wchar* name = TextEncodeId(LangGetNameTextId(language));
            // Text and voice availability are tested separately, so a language can appear in one
            // list and not in the other.
            if (LanguageIsAvailable(language, LANGUAGE_USE_TEXT, nullptr))
                CtlDropListAddEntry(text, static_cast<int32_t>(language), name);
            if (LangIsValidLanguage(language) && LanguageIsAvailable(language, LANGUAGE_USE_VOICE, nullptr))
                CtlDropListAddEntry(voice, static_cast<int32_t>(language), name);
        }
        for (uint32_t i = 0; i < CHAT_SETTINGS; ++i)
            CtlDropListAddEntry(Child(CHILD_CHAT), static_cast<int32_t>(i), TextEncodeId(CHAT_TEXTS[i]));
        SelectCurrent();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_TEXT_RELOAD:
                SelectCurrent();
                break;
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                    ChildNotify(*rec);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(*rec);
                break;
            default:
                break;
        }
    }

    // The size is returned through the record that p1 points to; the return value is 0 in all
    // cases. The sum has to mirror Layout: a height added in one place and not in the other leaves
    // the page too short or too tall.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        float width = 0.0f, height = 0.0f;
        height += FrameGetNativeSize(Child(CHILD_HEADING_LANGUAGE)).y;
        width = std::max(width, FrameGetNativeSize(Child(CHILD_HEADING_LANGUAGE)).x);
        for (const ListRow& row : LIST_ROWS) {
            const Vec2 label = FrameGetNativeSize(Child(row.label));
            const Vec2 list = FrameGetNativeSize(Child(row.list));
            // The list starts at a fixed offset, so the label's own width does not count. A list
            // 120 wide asks for 160 + 120 + 10 = 290.
            width = std::max(width, LIST_LEFT + list.x + LIST_RIGHT_MARGIN);
            height += std::max(label.y, list.y);
        }
        const float extra = ParamGetFlag(PARAM_FLAG_DEMO) ? DEMO_ROW_EXTRA : 0.0f;
        for (const Row& row : ROWS) {
            if (IsHeading(row))
                height += GROUP_GAP;
            // A row whose child was not created adds neither its height nor the extra spacing.
            if (const FrameId child = Child(row.child)) {
                const Vec2 size = FrameGetNativeSize(child);
                width = std::max(width, size.x);
                height += size.y + extra;
            }
        }
        *query->nativeSize = {width, height + BOTTOM};
        return 0;
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    void Heading(int32_t code, uint32_t textId) {
        const FrameId heading = FrameCreate(ThisFrame(), STYLES_HEADING, code, CtlTextProc, TextEncodeId(textId));
        CtlTextSetStyle(heading, HEADING_STYLE);
    }

    static bool VoiceFollowsText() { return PrefGetFlag(PREF_FLAG_VOICE_FOLLOWS_TEXT) != 0; }

    // An entry missing from the list, such as a language that is not available, leaves the
    // selection as it was.
    void Select(int32_t code, int32_t entry) {
        const FrameId list = Child(code);
        if (CtlDropListHasEntry(list, entry))
            FrameSendMsg(list, CTL_DROP_LIST_MSG_SELECT, entry, nullptr);
    }

    void SelectVoice() {
        Select(CHILD_VOICE_LANGUAGE,
               VoiceFollowsText() ? VOICE_SAME_AS_TEXT : static_cast<int32_t>(LanguageGet(LANGUAGE_USE_VOICE)));
    }

    void SelectCurrent() {
        Select(CHILD_TEXT_LANGUAGE, static_cast<int32_t>(LanguageGet(LANGUAGE_USE_TEXT)));
        SelectVoice();
        // The chat context may be null, in which case the chat list keeps its selection. Levels
        // above the last entry are clamped, so a level of 5 selects entry 2.
        if (ChatClient::IContext* chat = ChatClientContext())
            Select(CHILD_CHAT, static_cast<int32_t>(std::min<uint32_t>(chat->GetFilterLevel(), CHAT_SETTINGS - 1)));
    }

    // The three lists are handled by code and return early; whatever remains is treated as a check
    // box and must carry a checked or unchecked notification to have any effect.
    void ChildNotify(const FrameNotifyRec& rec) {
        int32_t code = 0;
        switch (rec.childCode) {
            case CHILD_TEXT_LANGUAGE:
                if (OptionListPicked(rec, &code))
                    TextLanguageChosen(static_cast<uint32_t>(code));
                return;
            case CHILD_VOICE_LANGUAGE:
                if (OptionListPicked(rec, &code))
                    VoiceLanguageChosen(code);
                return;
            case CHILD_CHAT:
                if (OptionListPicked(rec, &code))
                    if (ChatClient::IContext* chat = ChatClientContext())
                        chat->SetFilterLevel(static_cast<uint32_t>(code));
                return;
            default:
                break;
        }
        if (rec.notifyId != CTL_BTN_NOTIFY_CHECKED && rec.notifyId != CTL_BTN_NOTIFY_UNCHECKED)
            return;
        const uint32_t on = rec.notifyId == CTL_BTN_NOTIFY_CHECKED ? 1 : 0;
        if (rec.childCode == CHILD_MOUSE_SWAP) {
            UiSwapMouseButton(on);
            return;
        }
        // Finds the preference behind the box. The flag >= 0 test keeps the negative markers out
        // of the unsigned cast.
        for (const Row& row : ROWS)
            if (row.child == rec.childCode && row.flag >= 0)
                PrefSetFlag(static_cast<uint32_t>(row.flag), on);
    }

    void TextLanguageChosen(uint32_t language) {
        const uint32_t previous = LanguageGet(LANGUAGE_USE_TEXT);
        if (language == previous)
            return;
        // On refusal the list already shows the new pick, so the previous language is selected
        // again to match what is in force.
        if (!LanguageTrySet(language, LANGUAGE_USE_TEXT, nullptr)) {
            Select(CHILD_TEXT_LANGUAGE, static_cast<int32_t>(previous));
            return;
        }
        // Runs only once the text language has been accepted, so a refused change leaves the voice
        // language alone.
        if (VoiceFollowsText())
            LanguageTrySet(language, LANGUAGE_USE_VOICE, nullptr);
    }

    void VoiceLanguageChosen(int32_t entry) {
        const bool same = entry == VOICE_SAME_AS_TEXT;
        const uint32_t language = same ? LanguageGet(LANGUAGE_USE_TEXT) : static_cast<uint32_t>(entry);
        const bool wasSame = VoiceFollowsText();
        // Both the language and the follow flag must match before the pick counts as no change.
        // With text and voice both 2 and the flag off, picking the "same as text" entry resolves
        // to 2 again, yet it must go on to turn the flag on.
        if (language == LanguageGet(LANGUAGE_USE_VOICE) && same == wasSame)
            return;
        PrefSetFlag(PREF_FLAG_VOICE_FOLLOWS_TEXT, same ? 1 : 0);
        if (!LanguageTrySet(language, LANGUAGE_USE_VOICE, nullptr)) {
            // The flag is restored before SelectVoice, which reads it to decide between the "same
            // as text" entry and a plain language.
            PrefSetFlag(PREF_FLAG_VOICE_FOLLOWS_TEXT, wasSame ? 1 : 0);
            SelectVoice();
        }
    }

    // Works down from the top of the content area, with m holding the space still free. The y axis
    // points up: y1 is the top edge, and a row's origin is its lower left corner at top - height.
    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        constexpr uint32_t ROW_PLACE = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT |
                                       FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
        FramePlaceInMargins(Child(CHILD_HEADING_LANGUAGE), ROW_PLACE, &m, nullptr);
        for (const ListRow& row : LIST_ROWS) {
            const FrameId label = Child(row.label);
            const FrameId list = Child(row.list);
            const float height = std::max(FrameGetNativeSize(label).y, FrameGetNativeSize(list).y);
            const float top = m.y1;
            FrameSetPlacement(label, {m.x0, top - height}, {LABEL_COLUMN, height});
            // The list stretches to the right margin. With x0 = 0 and x1 = 400 it starts at 160
            // and is 230 wide; in content narrower than 170 the width stops at 0 instead of going
            // negative.
            FrameSetPlacement(list, {m.x0 + LIST_LEFT, top - height},
                              {std::max(0.0f, m.x1 - LIST_RIGHT_MARGIN - (m.x0 + LIST_LEFT)), height});
            // These two frames are placed by hand, so their height must be taken from m here;
            // FramePlaceInMargins does that itself through the consume flag in ROW_PLACE.
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, height);
        }
        const float extra = ParamGetFlag(PARAM_FLAG_DEMO) ? DEMO_ROW_EXTRA : 0.0f;
        for (const Row& row : ROWS) {
            // The gap goes in before the heading is placed, which sets it apart from the group
            // above.
            if (IsHeading(row))
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, GROUP_GAP);
            const FrameId child = Child(row.child);
            if (!child)
                continue;
            FramePlaceInMargins(child, ROW_PLACE, &m, nullptr);
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, extra);
        }
    }
};

}  // namespace

int32_t OptionGeneralPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return COptionGeneral::Proc(hdr, p1, p2);
}
