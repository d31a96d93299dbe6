/*
 * Builds a name entry widget from two children, an edit with a mode list and a checklist of rules,
 * with CNameCreator as the notify target of both. When the text changes, the edit checks it and
 * stores the failed flags and vacant count; the creator then tells its host or parent and
 * refreshes the checklist, which reads those results back through the creator. A mode change goes
 * straight to the checklist instead. The creator type must be known before the children exist, and
 * the edit must exist before the first refresh. Each frame class measures and places its children
 * with one Place routine, so both answers agree.
 */
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDropListSkin.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"
#include "Services/GameLib/GmName.h"

#include <algorithm>

namespace {

using Ui::NAME_CREATOR_GUILD_TAG;
using Ui::NAME_CREATOR_TYPES;
using Ui::NAME_RULE_CHECKS;
using Ui::NAME_RULES_CHILD_FIRST_CHECK;
using Ui::NAME_RULES_NO_MODE;

constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t WIDGET_STYLES = FRAME_STYLE_NOTIFY_PARAM | CHILD_STYLES;

// CNameEdit children.
constexpr int32_t EDIT_CHILD_MODES = 0;
constexpr int32_t EDIT_CHILD_LABEL = 1;
constexpr int32_t EDIT_CHILD_EDIT = 2;
constexpr uint32_t TEXT_MODE_LABEL = 47201;
constexpr uint32_t EDIT_STYLES_PLAIN = 0x49130;
constexpr uint32_t EDIT_STYLES_WORDS = 0x49730;
// Indexed by creator type and counted without the terminator. The largest, 120, stays below the
// number of characters the name check reads.
constexpr uint32_t EDIT_LIMITS[NAME_CREATOR_TYPES] = {120, 20, 32, 5, 20};
// The name check reads this many characters.
constexpr uint32_t CHECK_CHARS = 121;
constexpr float EDIT_MAX_WIDTH = 250.0f;
// Turns a creator type into the list index that NameGetModeList is asked for.
constexpr uint32_t MODE_LIST_INDEX[NAME_CREATOR_TYPES] = {0, 1, 1, 2, 1};
constexpr uint32_t MODE_LIST_LANGUAGE = 1;
// Indexed by the mode value itself, not by its position in the drop list.
constexpr uint32_t MODE_LABELS[NAME_MODES] = {49494, 46664, 47233, 48509, 49107};

// CNameRules children.
constexpr int32_t RULES_CHILD_HEADER = 0;
constexpr int32_t RULES_CHILD_SUMMARY = 1;
// One past the last row's child code. A row's code is the first check code plus its check number.
constexpr int32_t RULES_CHILD_END = NAME_RULES_CHILD_FIRST_CHECK + static_cast<int32_t>(NAME_RULE_CHECKS);
constexpr uint32_t MODE_HEADERS[NAME_MODES] = {49789, 46590, 47588, 49306, 46636};
// Equal to the first entry of MODE_HEADERS, so mode 0 shows no header.
constexpr uint32_t MODE_HEADER_NONE = 49789;
constexpr uint32_t TEXT_SUMMARY_TOO_LONG = 47946;
constexpr uint32_t TEXT_SUMMARY_VACANT = 47404;
constexpr uint32_t TEXT_SUMMARY_OK = 46589;

// By CHECK_TABLE this gives checks 0, 1, 5 and 2, the last of them from the two bits 0x30. A set
// of 0x43 gives checks 0, 1 and 5, and 0x03 gives 0 and 1.
constexpr uint32_t RULES_GUILD_TAG = 0x73;
constexpr uint32_t RULES_BY_MODE[NAME_MODES] = {0x43, 0x43, 0x03, 0x43, 0x03};

struct CheckEntry {
    uint32_t flags;
    uint32_t check;
};
// The first entry that shares a bit with the rule set wins. The last entry covers two bits, so its
// one row stands for two rules. The order here is the order of visiting; on screen the rows stand
// by check number.
constexpr CheckEntry CHECK_TABLE[] = {{0x01, 0}, {0x02, 1}, {0x04, 3}, {0x08, 4}, {0x40, 5}, {0x30, 2}};

// Checklist rows.
enum : uint32_t {
    ROW_MSG_SET_MODE = FRAME_MSG_EX,
    ROW_MSG_SET_PASSED = FRAME_MSG_EX + 1,
};
constexpr int32_t ROW_CHILD_ICON = 0;
constexpr int32_t ROW_CHILD_TEXT = 1;
constexpr uint32_t ART_PASSED = 110167;
constexpr uint32_t ART_FAILED = 110170;
constexpr float ICON_SIZE = 32.0f;

// Passed by address when a row is created. The row copies both values, as the record is a local of
// the caller.
struct RowCreate {
    uint32_t check;
    uint32_t creatorType;
};

// The two text ids of one check. NameRulesRowTextId picks the side by the row's result.
struct TextPair {
    uint32_t failed;
    uint32_t passed;
};
constexpr TextPair TEXT_MAXIMUM = {48556, 48874};
constexpr TextPair TEXT_MINIMUM = {47565, 48382};
constexpr TextPair TEXT_CHARACTERS[NAME_MODES] = {{46729, 49159}, {49063, 49501}, {48983, 47958}, {46385, 48438},
                                                  {46740, 48260}};
constexpr TextPair TEXT_CHARACTERS_TAG_MODE_4 = {46687, 46632};
// The zero pair marks a mode without such a text; NameRulesRowTextId tests for it and falls back
// to TEXT_EXTRA.
constexpr TextPair TEXT_NATIVE[NAME_MODES] = {{47118, 48186}, {48552, 47736}, {0, 0}, {48738, 46435}, {47113, 48912}};
constexpr TextPair TEXT_EXTRA = {47690, 46326};
constexpr TextPair TEXT_SPACES = {46314, 47653};
constexpr uint32_t TEXT_NO_MODE = 49800;

float LineHeight() {
    return FrameTextStyleLineHeight(-1);
}

// The checks of a rule set in table order, each with the flags it consumes.
template <typename F>
void ForEachCheck(uint32_t flags, F&& visit) {
    // Each pass clears at least one bit, so the loop ends. For 0x73 the visits are (0, 0x01), (1,
    // 0x02), (5, 0x40) and (2, 0x30).
    while (flags) {
        const CheckEntry* entry = nullptr;
        for (const CheckEntry& e : CHECK_TABLE)
            if (e.flags & flags) {
                entry = &e;
                break;
            }
        ASSERTMSG(entry, "rulesCheck < RULE_CHECKS");
        // A bit that no entry covers, such as 0x80, could never be cleared, and the loop would not
        // end.
        if (!entry)
            return;
        // Only bits present in the set are passed on: for a set of 0x10 the last entry yields 0x10
        // and not 0x30.
        const uint32_t consumed = entry->flags & flags;
        visit(entry->check, consumed);
        flags &= ~consumed;
    }
}

// Stacks frames downward from the top edge, at `height` (top, left,
// consuming their height); a frame of 0 leaves `gap` free. Returns the size
// used.
struct StackItem {
    FrameId frame;
    float gap;
    // 0 means no limit beyond the width given to Stack.
    float maxWidth;
};
template <size_t N>
Vec2 Stack(const StackItem (&items)[N], float width, float height, bool place) {
    // y is the distance used so far from the top, while the rectangles count upward from the
    // bottom. With a height of 100, a frame 20 high, a gap of 10 and a frame 30 high, the frames
    // take 80 to 100 and 40 to 70, and the returned height is 60.
    float y = 0.0f;
    float used = 0.0f;
    for (const StackItem& item : items) {
        // A child that does not exist also has frame 0, so it lands here and adds only its gap,
        // which callers leave at 0 for frame items.
        if (!item.frame) {
            y += item.gap;
            continue;
        }
        // A hidden frame takes no room, but a gap item beside it still does. Callers that want the
        // gap to vanish as well must set it to 0 themselves.
        if (!FrameIsShown(item.frame))
            continue;
        const float w = item.maxWidth > 0.0f ? std::min(width, item.maxWidth) : width;
        // Measured at the width it will get, so that text which wraps reports its wrapped height.
        // With no width to give, the placed rectangle falls back to the measured one.
        const Vec2 size = FrameMeasureNativeSize(item.frame, {w, 0.0f});
        if (place)
            FrameSetRect(item.frame, {0.0f, height - y - size.y, w > 0.0f ? w : size.x, height - y});
        y += size.y;
        used = std::max(used, size.x);
    }
    return {used, y};
}

// Answers a native-size query with measure(available width, height).
template <typename F>
int32_t AnswerNativeSize(FrameParam p1, F&& measure) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize)
        *query->nativeSize = measure(query->availableWidth, query->availableHeight);
    return 0;
}

FrameId MakeText(FrameId parent, int32_t code) {
    const FrameId text = FrameCreate(parent, CHILD_STYLES, code, CtlTextProc, nullptr);
    FrameMouseEnable(text, 0);
    return text;
}

// The caller owns the returned reference and must release it. The result is null when there is no
// cache or the path cannot be made.
CIGrMaterial* IconMaterial(bool passed) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar path[FILE_ID_PATH_CHARS];
    if (!cache || !FileMakeIdPath(passed ? ART_PASSED : ART_FAILED, path))
        return nullptr;
    return cache->GetMaterial(path, UI_SHADER_TEXTURED);
}

//============================================================================
// Checklist row
//============================================================================

class CNameRuleRow final : public TCtlInstance<CNameRuleRow> {
public:
    void Create(const FrameParam* createParam) {
        const RowCreate* rec = createParam ? createParam->As<const RowCreate>() : nullptr;
        ASSERTMSG(rec, "msg.createParam");
        // Without a record m_check keeps its initial NAME_RULE_CHECKS, one past the last check,
        // which the assertion below reports.
        if (rec) {
            m_creatorType = rec->creatorType;
            m_check = rec->check;
        }
        ASSERTMSG(m_creatorType < NAME_CREATOR_TYPES, "m_creatorType < NAME_CREATOR_TYPES");
        ASSERTMSG(m_check < NAME_RULE_CHECKS, "m_rulesCheck < RULE_CHECKS");
        const FrameId id = ThisFrame();
        const FrameId icon = FrameCreate(id, FRAME_STYLE_PARENT_LAYOUT, ROW_CHILD_ICON, CtlImgProc, nullptr);
        FrameMouseEnable(icon, 0);
        MakeText(id, ROW_CHILD_TEXT);
        // Both calls look the children up by code, so they must come after the children are
        // created.
        SetIcon();
        SetRowText();
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId == ROW_MSG_SET_MODE) {
            const uint32_t mode = p1.U32();
            // NAME_MODES itself is allowed: NameRulesRowTextId answers it with TEXT_NO_MODE.
            ASSERTMSG(mode <= NAME_MODES, "nameMode <= NAME_MODES");
            // The checklist sends the mode to its rows at each refresh. An unchanged one must not
            // rebuild the text and ask for a new layout.
            if (mode != m_nameMode) {
                m_nameMode = mode;
                SetRowText();
            }
        } else if (hdr.msgId == ROW_MSG_SET_PASSED) {
            const bool passed = p1.U32() != 0;
            if (passed != m_passed) {
                m_passed = passed;
                // The result chooses both the icon and which text of the pair is shown.
                SetIcon();
                SetRowText();
            }
        }
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId != FRAME_MSG_LAYOUT)
            return;
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Place(rec->width, rec->height, true);
    }

    int32_t NativeSize(FrameParam p1) {
        return AnswerNativeSize(p1, [this](float width, float height) { return Place(width, height, false); });
    }

private:
    // The icon, then the text, left to right and centred vertically.
    Vec2 Place(float width, float height, bool place) {
        const FrameId text = FrameGetChild(ThisFrame(), ROW_CHILD_TEXT);
        // The text wraps in what the icon leaves: a row 200 wide gives it 168, and a row of 32 or
        // less gives it 0.
        const float textWidth = width > ICON_SIZE ? width - ICON_SIZE : 0.0f;
        const Vec2 size = FrameMeasureNativeSize(text, {textWidth, 0.0f});
        const float rowHeight = std::max(ICON_SIZE, size.y);
        if (place) {
            // Both parts are centred on this line. Text 40 high in a row of 60 puts it at 30, with
            // the icon from 14 to 46 and the text from 10 to 50. If the row is lower than its
            // content, the content starts at 0 and runs over the top.
            const float mid = std::max(rowHeight, height) * 0.5f;
            FrameSetRect(FrameGetChild(ThisFrame(), ROW_CHILD_ICON),
                         {0.0f, mid - ICON_SIZE * 0.5f, ICON_SIZE, mid + ICON_SIZE * 0.5f});
            FrameSetRect(text, {ICON_SIZE, mid - size.y * 0.5f, ICON_SIZE + size.x, mid + size.y * 0.5f});
        }
        return {ICON_SIZE + size.x, rowHeight};
    }

    void SetIcon() {
        CIGrMaterial* material = IconMaterial(m_passed);
        const CtlImgImage image = {material, {1.0f, 1.0f}, {0.0f, 0.0f}, {ICON_SIZE, ICON_SIZE}};
        FrameSendMsg(FrameGetChild(ThisFrame(), ROW_CHILD_ICON), CTL_IMG_MSG_SET_IMAGE, &image, nullptr);
        // The image record carries a bare pointer, so the reference from IconMaterial is held
        // until the message has been handled.
        RefCountPtrRelease(material);
    }

    void SetRowText() {
        const uint32_t textId = Ui::NameRulesRowTextId(m_check, m_nameMode, m_creatorType, m_passed);
        ASSERTMSG(textId, "TEXTSTRS != ruleTextStr");
        const FrameId text = FrameGetChild(ThisFrame(), ROW_CHILD_TEXT);
        if (!textId) {
            CtlTextSetText(text, u"");
            return;
        }
        // Only the two length checks put a number in their text. The mode test keeps out
        // TEXT_NO_MODE, which is sent without arguments, and keeps NameGetLimits from being asked
        // about a mode that does not exist.
        if ((m_check == Ui::NAME_RULE_CHECK_MAXIMUM || m_check == Ui::NAME_RULE_CHECK_MINIMUM) &&
            m_nameMode < NAME_MODES) {
            uint32_t cchMin = 0;
            uint32_t cchMax = 0;
            NameGetLimits(m_creatorType, m_nameMode, &cchMin, &cchMax);
            const uint32_t bound = m_check == Ui::NAME_RULE_CHECK_MAXIMUM ? cchMax : cchMin;
            CtlTextSetText(text, TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, bound)}));
        } else {
            CtlTextSetText(text, TextEncodeId(textId));
        }
        // The new text may wrap to another height, so the row's place has to be worked out again.
        FrameInvalidateLayout(ThisFrame());
    }

    uint32_t m_creatorType = 0;
    uint32_t m_check = NAME_RULE_CHECKS;
    uint32_t m_nameMode = NAME_RULES_NO_MODE;
    bool m_passed = false;
};

}  // namespace

namespace Ui {

uint32_t NameCreatorEditLimit(uint32_t creatorType) {
    // An unknown type gets a limit of 0. CNameEdit::Create adds one for the terminator, so a limit
    // of 20 reaches the control as 21.
    return creatorType < NAME_CREATOR_TYPES ? EDIT_LIMITS[creatorType] : 0;
}

uint32_t NameCreatorRuleFlags(uint32_t creatorType, uint32_t nameMode) {
    // Guild tags have one fixed set, so the mode is not even looked at. For other types a mode out
    // of range gives 0, and the checklist then shows no rows.
    if (creatorType == NAME_CREATOR_GUILD_TAG)
        return RULES_GUILD_TAG;
    return nameMode < NAME_MODES ? RULES_BY_MODE[nameMode] : 0;
}

uint32_t NameRulesRowTextId(uint32_t check, uint32_t nameMode, uint32_t creatorType, bool passed) {
    // Must come first, as the tables below are indexed by the mode.
    if (nameMode >= NAME_MODES)
        return TEXT_NO_MODE;
    TextPair pair = {0, 0};
    switch (check) {
        case NAME_RULE_CHECK_MAXIMUM:
            pair = TEXT_MAXIMUM;
            break;
        case NAME_RULE_CHECK_MINIMUM:
            pair = TEXT_MINIMUM;
            break;
        case NAME_RULE_CHECK_CHARACTERS:
            // Guild tags differ from other names in this one mode only.
            pair = nameMode == NAME_MODE_KOR && creatorType == NAME_CREATOR_GUILD_TAG ? TEXT_CHARACTERS_TAG_MODE_4
                                                                                      : TEXT_CHARACTERS[nameMode];
            break;
        case NAME_RULE_CHECK_NATIVE:
            pair = TEXT_NATIVE[nameMode];
            if (!pair.failed) {
                // No such text for Latin names: the next check's texts stand in.
                LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'm_nameMode'");
                pair = TEXT_EXTRA;
            }
            break;
        case NAME_RULE_CHECK_EXTRA:
            pair = TEXT_EXTRA;
            break;
        case NAME_RULE_CHECK_SPACES:
            pair = TEXT_SPACES;
            break;
        default:
            // The only path that returns 0; SetRowText then leaves the row's text empty.
            FATAL("No valid case for switch variable 'm_rulesCheck'");
            return 0;
    }
    return passed ? pair.passed : pair.failed;
}

//============================================================================
// Name edit
//============================================================================

uint32_t CNameEdit::CreatorType() {
    INameEditNotify* notify = Notify();
    // The owner is asked each time and nothing is kept here. Without an owner the type is 0, and
    // an answer out of range becomes 0 too, because the result indexes the limit and mode list
    // tables.
    const uint32_t type = notify ? notify->GetCreatorType(FrameGetChildCode(ThisFrame()), this) : 0;
    ASSERTMSG(type < NAME_CREATOR_TYPES, "creatorType < NAME_CREATOR_TYPES");
    return type < NAME_CREATOR_TYPES ? type : 0;
}

uint32_t CNameEdit::NameMode() const {
    // Entries are added with their mode value as code, so the selected code is the mode. Any code
    // outside the range falls back to NAME_MODE_ENGLISH.
    const int32_t mode = CtlDropListGetSelectedCode(FrameGetChild(ThisFrame(), EDIT_CHILD_MODES));
    ASSERTMSG(mode >= 0 && mode < static_cast<int32_t>(NAME_MODES), "nameMode < NAME_MODES");
    return mode >= 0 && mode < static_cast<int32_t>(NAME_MODES) ? static_cast<uint32_t>(mode) : NAME_MODE_ENGLISH;
}

void CNameEdit::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    const uint32_t type = CreatorType();
    const FrameId modes = FrameCreate(id, CHILD_STYLES, EDIT_CHILD_MODES, CtlDropListBasicProc, nullptr);
    const uint32_t styles =
        type == NAME_CREATOR_OTHER || type == NAME_CREATOR_GUILD_TAG ? EDIT_STYLES_PLAIN : EDIT_STYLES_WORDS;
    const FrameId edit = FrameCreate(id, styles, EDIT_CHILD_EDIT, CtlEditBoxProc, nullptr);
    // The control counts its terminator.
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, NameCreatorEditLimit(type) + 1, nullptr);
    const FrameId label = MakeText(id, EDIT_CHILD_LABEL);
    CtlTextSetText(label, TextEncodeId(TEXT_MODE_LABEL));

    uint32_t count = 0;
    const uint32_t* list = NameGetModeList(MODE_LIST_INDEX[type], MODE_LIST_LANGUAGE, &count);
    ASSERTMSG(list, "nameModes");
    ASSERTMSG(count, "nameModeCount");
    for (uint32_t i = 0; list && i < count; ++i) {
        ASSERTMSG(list[i] < NAME_MODES, "TEXTSTRS != nameModeTextStr");
        if (list[i] < NAME_MODES)
            CtlDropListAddEntry(modes, static_cast<int32_t>(list[i]), TextEncodeId(MODE_LABELS[list[i]]));
    }
    // The first mode of the list is the starting one. It has to be selected before the Check
    // below, which reads the mode from the list.
    if (list && count)
        FrameSendMsg(modes, CTL_DROP_LIST_MSG_SELECT, static_cast<int32_t>(list[0]), nullptr);
    if (count >= 1) {
        FrameShow(modes, false);
        FrameShow(label, false);
    }
    Check();
}

// Checks the current text in the current mode and stores the failed flags, the vacant count and
// the validity. It tells nobody, so callers that change the text or the mode run it first and
// notify afterwards.
void CNameEdit::Check() {
    const uint32_t mode = NameMode();
    // Zero-filled and one longer than the count passed on, so the text still ends in a zero when
    // all 121 places are filled. The marks below are built the same way.
    wchar text[CHECK_CHARS + 1] = {};
    CtlEditGetText(FrameGetChild(ThisFrame(), EDIT_CHILD_EDIT), CHECK_CHARS, text);
    m_vacantCount = 0;
    const uint32_t type = CreatorType();
    wchar marks[CHECK_CHARS + 1] = {};
    uint32_t failed = 0;
    NameCheck(type, marks, text, CHECK_CHARS, mode, &failed, &m_vacantCount);
    m_failedRuleFlags = failed;

    uint32_t length = 0;
    while (length < CHECK_CHARS && text[length])
        ++length;
    uint32_t offending[CHECK_CHARS];
    // One mark belongs to each character, and # means it offends. Where the marks end before the
    // text does, the rest offends as well: four characters with marks of two dots and a # give 0,
    // 0, 1, 1.
    bool markEnded = false;
    for (uint32_t i = 0; i < length; ++i) {
        markEnded = markEnded || !marks[i];
        offending[i] = markEnded || marks[i] == u'#' ? 1 : 0;
    }
    // Only the first length entries of offending have been written, so the count must travel with
    // the pointer.
    const CtlEditCharClasses classes = {length, offending};
    FrameSendMsg(FrameGetChild(ThisFrame(), EDIT_CHILD_EDIT), CTL_EDIT_MSG_SET_CHAR_CLASSES, &classes, nullptr);
    // The vacant count does not enter into this: a name with vacant places but no failed flag is
    // valid here.
    m_valid = failed == 0;
}

uint32_t CNameEdit::GetText(uint32_t destChars, wchar* dest) {
    return static_cast<uint32_t>(CtlEditGetText(FrameGetChild(ThisFrame(), EDIT_CHILD_EDIT), destChars, dest));
}

uint32_t CNameEdit::GetLength() {
    // Set beforehand, so the answer is 0 if the control writes nothing.
    uint32_t length = 0;
    FrameSendMsg(FrameGetChild(ThisFrame(), EDIT_CHILD_EDIT), CTL_EDIT_MSG_GET_TEXT_LENGTH, nullptr, &length);
    return length;
}

void CNameEdit::AddEditProc(FrameProc proc, uint32_t flags) {
    // The edit box is a frame around an inner edit, and the class is added to that inner child.
    FrameAddClass(FrameGetChild(FrameGetChild(ThisFrame(), EDIT_CHILD_EDIT), CTL_EDIT_BOX_CHILD_EDIT), proc, flags);
}

void CNameEdit::SetFocus() {
    FrameSetFocus(FrameGetChild(ThisFrame(), EDIT_CHILD_EDIT));
}

void CNameEdit::SetText(const wchar* text) {
    CtlEditSetText(FrameGetChild(ThisFrame(), EDIT_CHILD_EDIT), text ? text : u"");
    // The control does not report a set text: check it here so that the
    // validity never describes the earlier text.
    Check();
}

void CNameEdit::SetHint(const wchar* text) {
    FrameSendMsg(FrameGetChild(ThisFrame(), EDIT_CHILD_EDIT), CTL_EDIT_MSG_SET_HINT, text, nullptr);
}

void CNameEdit::ChildNotify(const FrameNotifyRec& notice) {
    INameEditNotify* notify = Notify();
    const int32_t code = FrameGetChildCode(ThisFrame());
    if (notice.childCode == EDIT_CHILD_MODES) {
        if (notice.notifyId != CTL_DROP_LIST_NOTIFY_SELECTION)
            return;
        // The results must be fresh before the owner hears of the change, because CNameCreator
        // responds by refreshing the checklist from them. The same order holds for a changed text
        // below.
        Check();
        if (notify)
            notify->OnNameModeChanged(code, this, NameMode());
    } else if (notice.childCode == EDIT_CHILD_EDIT) {
        if (notice.notifyId == CTL_EDIT_NOTIFY_CHANGED) {
            Check();
            // Enter and Tab do not alter the text, so those two branches pass the notice on
            // without a new check.
            if (notify)
                notify->OnNameChanged(code, this);
        } else if (notice.notifyId == CTL_EDIT_NOTIFY_ENTER) {
            if (notify)
                notify->OnNameSubmitted(code, this);
        } else if (notice.notifyId == CTL_EDIT_NOTIFY_TAB) {
            if (notify)
                notify->OnNameTab(code, this);
        }
    }
}

Vec2 CNameEdit::Place(float width, float height, bool place) {
    const FrameId id = ThisFrame();
    const float line = LineHeight();
    // The quarter line under the mode list is there only while the label is shown; the half line
    // under the edit always is. The edit stops growing at its maximum, so a frame 400 wide gives
    // it 250 and one 200 wide gives it 200.
    const StackItem items[] = {
        {FrameGetChild(id, EDIT_CHILD_LABEL), 0.0f, 0.0f},
        {FrameGetChild(id, EDIT_CHILD_MODES), 0.0f, 0.0f},
        {0, FrameIsShown(FrameGetChild(id, EDIT_CHILD_LABEL)) ? line * 0.25f : 0.0f, 0.0f},
        {FrameGetChild(id, EDIT_CHILD_EDIT), 0.0f, EDIT_MAX_WIDTH},
        {0, line * 0.5f, 0.0f},
    };
    return Stack(items, width, height, place);
}

void CNameEdit::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_FOCUS:
            // Gaining focus is reported as a change even if the text is the same, so an owner must
            // expect OnNameChanged without an edit having happened.
            if (p1.U32()) {
                SetFocus();
                Check();
                if (INameEditNotify* notify = Notify())
                    notify->OnNameChanged(FrameGetChildCode(id), this);
            }
            break;
        case FRAME_MSG_ENABLED: {
            // The state is read from the frame and copied to all three children, so they follow it
            // in both directions.
            const bool enabled = FrameIsEnabled(id);
            for (int32_t code : {EDIT_CHILD_MODES, EDIT_CHILD_LABEL, EDIT_CHILD_EDIT})
                FrameEnable(FrameGetChild(id, code), enabled);
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY:
            if (const FrameNotifyRec* notice = p1.As<const FrameNotifyRec>())
                ChildNotify(*notice);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Place(rec->width, rec->height, true);
            break;
        default:
            break;
    }
}

int32_t CNameEdit::NativeSize(FrameParam p1) {
    // The height matters only when frames are placed, so measuring can pass 0.
    return AnswerNativeSize(p1, [this](float width, float) { return Place(width, 0.0f, false); });
}

//============================================================================
// Rule checklist
//============================================================================

void CNameRules::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    MakeText(id, RULES_CHILD_HEADER);
    MakeText(id, RULES_CHILD_SUMMARY);
    // The header stays hidden until Refresh finds a text for the mode. The check rows are not made
    // here: RefreshRows creates them when a rule set first needs them.
    FrameShow(FrameGetChild(id, RULES_CHILD_HEADER), false);
}

void CNameRules::SetNameMode(uint32_t nameMode) {
    ASSERTMSG(nameMode < NAME_MODES, "nameMode < NAME_MODES");
    // Refresh uses this value as an index into MODE_HEADERS without testing it, so it must be in
    // range from here on.
    m_nameMode = nameMode < NAME_MODES ? nameMode : NAME_MODE_ENGLISH;
    Refresh();
}

// Brings the rows and the summary in line with the current type, mode and check results. All rows
// are hidden first and those in the rule set shown again, so a row left over from another mode
// disappears but is kept for reuse.
void CNameRules::RefreshRows() {
    const FrameId id = ThisFrame();
    for (int32_t code = NAME_RULES_CHILD_FIRST_CHECK; code < RULES_CHILD_END; ++code)
        if (const FrameId row = FrameGetChild(id, code))
            FrameShow(row, false);
    INameRulesNotify* notify = Notify();
    const uint32_t type = notify ? notify->GetCreatorType() : 0;
    // Leaving here keeps all rows hidden and the summary as it was.
    if (type >= NAME_CREATOR_TYPES) {
        FATAL("No valid case for switch variable 'creatorType'");
        return;
    }
    const uint32_t flags = NameCreatorRuleFlags(type, m_nameMode);
    ForEachCheck(flags, [&](uint32_t check, uint32_t consumed) {
        ASSERTMSG(consumed, "consumedNameRuleFlags");
        const int32_t code = NAME_RULES_CHILD_FIRST_CHECK + static_cast<int32_t>(check);
        ASSERTMSG(code < RULES_CHILD_END, "childCode < CHILD_RULES_CHECK_TERM");
        FrameId row = FrameGetChild(id, code);
        // A row is created once per check and keeps the creator type it was given then; only its
        // mode and result are updated later.
        if (!row) {
            const RowCreate create = {check, type};
            row = FrameCreate(id, CHILD_STYLES, code, CNameRuleRow::Proc, &create);
        }
        FrameShow(row, true);
        FrameSendMsg(row, ROW_MSG_SET_MODE, m_nameMode, nullptr);
    });

    const uint32_t failed = notify ? notify->GetFailedRuleFlags() : 0;
    const uint32_t vacant = notify ? notify->GetVacantCount() : 0;
    const wchar* summary = nullptr;
    // The excess length comes first, then the vacant count. Other failed flags do not change the
    // summary and show only in their rows.
    if (failed & NAME_RULE_FLAG_MAXIMUM_CHARS)
        summary = TextEncodeId(TEXT_SUMMARY_TOO_LONG);
    else if (vacant)
        summary = TextEncodeIdArgs(TEXT_SUMMARY_VACANT, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, vacant)});
    else
        summary = TextEncodeId(TEXT_SUMMARY_OK);
    CtlTextSetText(FrameGetChild(id, RULES_CHILD_SUMMARY), summary);

    // The same flags give the same visits as above, so each row asked for has been created by now.
    // A row passes only if none of its bits failed: with 0x30 consumed and 0x20 failed, it shows
    // as failed.
    ForEachCheck(flags, [&](uint32_t check, uint32_t consumed) {
        const FrameId row = FrameGetChild(id, NAME_RULES_CHILD_FIRST_CHECK + static_cast<int32_t>(check));
        ASSERTMSG(row, "childFrameId");
        FrameSendMsg(row, ROW_MSG_SET_PASSED, (failed & consumed) == 0 ? 1u : 0u, nullptr);
    });
    FrameInvalidateLayout(id);
}

void CNameRules::Refresh() {
    RefreshRows();
    const FrameId header = FrameGetChild(ThisFrame(), RULES_CHILD_HEADER);
    // Read before the header is changed, so that the layout is asked for again only when its
    // visibility really flips.
    const bool wasShown = FrameIsShown(header);
    bool show = false;
    INameRulesNotify* notify = Notify();
    // A guild tag gets no header in any mode, and its old text is left alone since the header is
    // hidden.
    if (!notify || notify->GetCreatorType() != NAME_CREATOR_GUILD_TAG) {
        const uint32_t textId = MODE_HEADERS[m_nameMode];
        CtlTextSetText(header, TextEncodeId(textId));
        show = textId != MODE_HEADER_NONE;
    }
    FrameShow(header, show);
    if (show != wasShown)
        FrameInvalidateLayout(ThisFrame());
}

Vec2 CNameRules::Place(float width, float height, bool place) {
    const FrameId id = ThisFrame();
    const float line = LineHeight();
    const bool header = FrameIsShown(FrameGetChild(id, RULES_CHILD_HEADER));
    // Three entries for the summary and header plus two for each check. An entry left over stays
    // zero, which Stack reads as a gap of nothing.
    StackItem items[2 + 2 + 2 * NAME_RULE_CHECKS] = {};
    uint32_t n = 0;
    items[n++] = {FrameGetChild(id, RULES_CHILD_SUMMARY), 0.0f, 0.0f};
    items[n++] = {0, header ? line : 0.0f, 0.0f};
    items[n++] = {FrameGetChild(id, RULES_CHILD_HEADER), 0.0f, 0.0f};
    for (int32_t code = NAME_RULES_CHILD_FIRST_CHECK; code < RULES_CHILD_END; ++code) {
        const FrameId row = FrameGetChild(id, code);
        // An absent or hidden row loses its half-line gap too, so the visible rows close up. They
        // stand in order of check number: a guild tag shows 0, 1, 2, 5.
        const bool shown = row && FrameIsShown(row);
        items[n++] = {0, shown ? line * 0.5f : 0.0f, 0.0f};
        items[n++] = {shown ? row : 0, 0.0f, 0.0f};
    }
    return Stack(items, width, height, place);
}

void CNameRules::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
        Place(rec->width, rec->height, true);
}

int32_t CNameRules::NativeSize(FrameParam p1) {
    return AnswerNativeSize(p1, [this](float width, float) { return Place(width, 0.0f, false); });
}

//============================================================================
// Name creator
//============================================================================

CNameEdit* CNameCreator::Edit() const {
    // The children are looked up by code on each call, 0 for the edit and 1 for the checklist, and
    // no pointer is stored. Callers test the result, since a child may not exist yet.
    return CNameEdit::FromFrameId(FrameGetChild(ThisFrame(), 0));
}

CNameRules* CNameCreator::Rules() const {
    return CNameRules::FromFrameId(FrameGetChild(ThisFrame(), 1));
}

void CNameCreator::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    // Stays 0 if there is no host and the parent does not write an answer through the pointer.
    uint32_t type = 0;
    if (INameEditNotify* host = Host())
        type = host->GetCreatorType(FrameGetChildCode(id), nullptr);
    else
        FrameNotifyParent(id, NAME_CREATOR_NOTIFY_GET_TYPE, 0, &type);
    ASSERTMSG(type < NAME_CREATOR_TYPES, "m_creatorType < NAME_CREATOR_TYPES");
    // Must be set before the edit is created, because CNameEdit::Create asks for the type through
    // GetCreatorType.
    m_creatorType = type < NAME_CREATOR_TYPES ? type : 0;
    // A frame parameter does not keep the pointer's type, so the cast has to choose the right base
    // here. The two notify interfaces are separate bases of this object and their addresses can
    // differ.
    FrameCreate(id, WIDGET_STYLES, 0, CNameEdit::Proc, FrameParam(static_cast<INameEditNotify*>(this)));
    FrameCreate(id, WIDGET_STYLES, 1, CNameRules::Proc, FrameParam(static_cast<INameRulesNotify*>(this)));
    // This runs the first refresh, which creates the rows and reads the edit's results, so both
    // children have to be there already.
    if (CNameRules* rules = Rules())
        rules->SetNameMode(NAME_MODE_ENGLISH);
}

uint32_t CNameCreator::GetName(uint32_t destChars, wchar* dest) {
    ASSERTMSG(dest, "dest");
    CNameEdit* edit = Edit();
    if (!dest || !destChars)
        return 0;
    // The caller gets an empty string even if there is no edit. With a destChars of 0 the buffer
    // is not touched at all.
    dest[0] = 0;
    return edit ? edit->GetText(destChars, dest) : 0;
}

void CNameCreator::GetLength(uint32_t* length) {
    ASSERTMSG(length, "textLen");
    if (length)
        *length = Edit() ? Edit()->GetLength() : 0;
}

bool CNameCreator::IsValid() {
    return Edit() && Edit()->IsValid();
}

// The edit checks the new text but sends no change notice for it, so the refresh and the notice
// that OnNameChanged would give are done here. The checklist is refreshed after the edit has its
// text, or it would show the earlier results.
void CNameCreator::SetText(const wchar* text) {
    ASSERTMSG(text, "text");
    if (CNameEdit* edit = Edit())
        edit->SetText(text ? text : u"");
    if (CNameRules* rules = Rules())
        rules->Refresh();
    if (INameEditNotify* host = Host())
        host->OnNameChanged(FrameGetChildCode(ThisFrame()), Edit());
    else
        FrameNotifyParent(ThisFrame(), NAME_CREATOR_NOTIFY_CHANGED, 0, nullptr);
}

uint32_t CNameCreator::GetCreatorType(int32_t childCode, INameEdit* edit) {
    (void)childCode, (void)edit;
    return m_creatorType;
}

void CNameCreator::OnNameChanged(int32_t childCode, INameEdit* edit) {
    (void)childCode;
    // The host is given the creator's own child code in place of the edit's, which means nothing
    // outside this widget. A parent without the interface gets a plain notice.
    if (INameEditNotify* host = Host())
        host->OnNameChanged(FrameGetChildCode(ThisFrame()), edit);
    else
        FrameNotifyParent(ThisFrame(), NAME_CREATOR_NOTIFY_CHANGED, 0, nullptr);
    // The checklist is refreshed with or without a host. The edit has stored its new results
    // before calling here.
    if (CNameRules* rules = Rules())
        rules->Refresh();
}

void CNameCreator::OnNameSubmitted(int32_t childCode, INameEdit* edit) {
    (void)childCode;
    if (INameEditNotify* host = Host())
        host->OnNameSubmitted(FrameGetChildCode(ThisFrame()), edit);
    else
        FrameNotifyParent(ThisFrame(), NAME_CREATOR_NOTIFY_SUBMITTED, 0, nullptr);
}

// Tab ends here: neither the host nor the parent is told.
void CNameCreator::OnNameTab(int32_t childCode, INameEdit* edit) {
    (void)childCode, (void)edit;
}

void CNameCreator::OnNameModeChanged(int32_t childCode, INameEdit* edit, uint32_t nameMode) {
    (void)childCode, (void)edit;
    // The host is not told of a mode change. SetNameMode refreshes the checklist, and the edit has
    // already checked the text again in the new mode.
    if (CNameRules* rules = Rules())
        rules->SetNameMode(nameMode);
}

uint32_t CNameCreator::GetFailedRuleFlags() {
    // With no edit all flags count as failed, so all the rows shown are marked as failed.
    return Edit() ? Edit()->GetFailedRuleFlags() : 0xFFFFFFFF;
}

uint32_t CNameCreator::GetVacantCount() {
    return Edit() ? Edit()->GetVacantCount() : 0;
}

Vec2 CNameCreator::Place(float width, float height, bool place) {
    const FrameId id = ThisFrame();
    const StackItem items[] = {
        {FrameGetChild(id, 0), 0.0f, 0.0f},
        {0, LineHeight() * 0.5f, 0.0f},
        {FrameGetChild(id, 1), 0.0f, 0.0f},
    };
    return Stack(items, width, height, place);
}

void CNameCreator::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    switch (msgId) {
        case FRAME_MSG_FOCUS:
            // Only a gain of focus is passed on to the edit; the edit then checks its text and
            // reports a change.
            if (p1.U32())
                if (CNameEdit* edit = Edit())
                    edit->SetFocus();
            break;
        case FRAME_MSG_ENABLED:
            FrameEnable(FrameGetChild(id, 0), FrameIsEnabled(id));
            FrameEnable(FrameGetChild(id, 1), FrameIsEnabled(id));
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Place(rec->width, rec->height, true);
            break;
        default:
            break;
    }
}

void CNameCreator::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case NAME_CREATOR_MSG_GET_NAME:
            // The first parameter is the buffer's size in characters and the second the buffer.
            // The count GetName returns is dropped, so a sender that needs the length asks for it
            // separately.
            GetName(p1.U32(), p2.As<wchar>());
            break;
        case NAME_CREATOR_MSG_GET_LENGTH:
            GetLength(p1.As<uint32_t>());
            break;
        case NAME_CREATOR_MSG_IS_VALID:
            // The answer is written through the pointer as 1 or 0; a null pointer gets none.
            if (uint32_t* valid = p1.As<uint32_t>())
                *valid = IsValid() ? 1 : 0;
            break;
        case NAME_CREATOR_MSG_SET_TEXT:
            SetText(p1.As<const wchar>());
            break;
        default:
            break;
    }
}

int32_t CNameCreator::NativeSize(FrameParam p1) {
    return AnswerNativeSize(p1, [this](float width, float) { return Place(width, 0.0f, false); });
}

}  // namespace Ui
