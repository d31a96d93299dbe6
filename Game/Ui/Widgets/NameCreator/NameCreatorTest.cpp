/*
 * Drives the name widget through real frames and checks its verdict, its checklist texts, its
 * layout and what it reports. A test makes a CNameCreator with the fixture's host as its notify,
 * then feeds it text by SetText, by control message or by single character messages. Results are
 * read back from the child frames as coded text ids, so the frame tree and its child codes matter
 * to the helpers here. The host's record gathers calls from creation on, so a test that wants only
 * its own calls clears it first.
 */
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"

#include "Game/Ui/Controls/CtlEditBox.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Services/GameLib/GmName.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Ui::CNameCreator;

// Records what the creator reports, in order of arrival, for the tests to compare whole lists.
class CHost final : public Ui::INameEditNotify {
public:
    uint32_t GetCreatorType(int32_t childCode, Ui::INameEdit* edit) override {
        (void)childCode, (void)edit;
        return type;
    }
    void OnNameChanged(int32_t childCode, Ui::INameEdit* edit) override {
        (void)childCode;
        // Asks for the verdict inside the call, so the list shows whether the name was already
        // judged when the host was told. A null edit counts as not valid.
        changes.push_back(edit && edit->IsValid());
    }
    void OnNameSubmitted(int32_t childCode, Ui::INameEdit* edit) override {
        (void)edit;
        submits.push_back(childCode);
    }
    void OnNameTab(int32_t childCode, Ui::INameEdit* edit) override { (void)childCode, (void)edit; }
    void OnNameModeChanged(int32_t childCode, Ui::INameEdit* edit, uint32_t nameMode) override {
        (void)childCode, (void)edit;
        modes.push_back(nameMode);
    }

    // Read back by GetCreatorType, so it has to hold the wanted type before a creator is made.
    uint32_t type = Ui::NAME_CREATOR_CHARACTER;
    std::vector<bool> changes;
    std::vector<int32_t> submits;
    std::vector<uint32_t> modes;
};

class NameCreatorTest : public CtlTest::CFixture {
protected:
    // Sets the type first because the creator asks for it while it is being created. The new frame
    // gets child code 6, the code the host should see in its calls.
    FrameId Make(uint32_t type) {
        host.type = type;
        // The cast comes before the wrap in FrameParam: the creator casts the untyped pointer
        // straight back to INameEditNotify, so the address passed must be that of this base.
        return FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT, 6, CNameCreator::Proc,
                           FrameParam(static_cast<Ui::INameEditNotify*>(&host)));
    }
    static CNameCreator* Creator(FrameId id) { return CNameCreator::FromFrameId(id); }
    static FrameId Rules(FrameId id) { return FrameGetChild(id, 1); }
    // Returns the encoded form, not the displayed words, so it compares directly with TextEncodeId
    // results. An array without elements gives an empty string, and its pointer is then not read.
    static std::u16string Coded(FrameId text) {
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // The coded text of the row of a check, or "" when the row is not shown.
    static std::u16string Row(FrameId id, uint32_t check) {
        // The row's child code is the check plus 2, so the minimum check (1) is child 3 of the
        // checklist. The text is child 1 inside the row.
        const FrameId row = FrameGetChild(Rules(id), Ui::NAME_RULES_CHILD_FIRST_CHECK + static_cast<int32_t>(check));
        return row && FrameIsShown(row) ? Coded(FrameGetChild(row, 1)) : std::u16string();
    }
    // Builds the coded text of a length row: Bound(47565, 3) is the failed minimum text with 3 as
    // its number.
    static std::u16string Bound(uint32_t textId, uint32_t bound) {
        return TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, bound)});
    }

    // Walks down three levels: the creator's child 0 is the CNameEdit, that one's child 2 is the
    // edit box, and the box holds the control that takes the keys.
    static FrameId EditControl(FrameId id) {
        return FrameGetChild(FrameGetChild(FrameGetChild(id, 0), 2), CTL_EDIT_BOX_CHILD_EDIT);
    }
    // Sends one message per character, so each accepted character is checked and reported
    // separately, while SetText reports once for the whole text.
    static void Type(FrameId id, const std::u16string& text) {
        for (char16_t c : text) {
            FrameKeyMsg msg = {c, 0, 0, 0};
            Send(EditControl(id), FRAME_MSG_CHAR, &msg, 0);
        }
    }
    static std::u16string Text(FrameId id) {
        // Larger than the longest edit limit, 120, with room left for the terminator.
        wchar text[160] = {};
        Creator(id)->GetName(160, text);
        return text;
    }

    McTest::CRecordingMaterialCache materials;
    CHost host;
};

TEST_F(NameCreatorTest, ACharacterNameIsCheckedForLengthOnEveryChange) {
    const FrameId id = Make(Ui::NAME_CREATOR_CHARACTER);
    // Checked at creation: an empty name is too short, and not too long.
    EXPECT_FALSE(Creator(id)->IsValid());
    // 47565 is the minimum row's failed text and 48382 its passed one; for the maximum row, 48556
    // is failed and 48874 passed.
    EXPECT_EQ(Bound(47565, 3), Row(id, 1));
    EXPECT_EQ(Bound(48874, 19), Row(id, 0));

    // The cases sit on both sides of each bound: 2 and 3 characters around the minimum of 3, 19
    // and 20 around the maximum of 19. The 20 character case must stay last, because the summary
    // check after the loop reads the state it leaves.
    const struct {
        std::u16string name;
        bool valid;
        uint32_t maxText;
        uint32_t minText;
    } CASES[] = {
        {u"ab", false, 48874, 47565},
        {u"abc", true, 48874, 48382},
        {std::u16string(19, u'a'), true, 48874, 48382},
        {std::u16string(20, u'a'), false, 48556, 48382},
    };
    for (const auto& c : CASES) {
        // Drops the calls of the round before, so the comparison below also proves that one
        // SetText gives exactly one report.
        host.changes.clear();
        Creator(id)->SetText(c.name.c_str());
        EXPECT_EQ(c.valid, Creator(id)->IsValid()) << c.name.size();
        EXPECT_EQ(std::vector<bool>{c.valid}, host.changes) << c.name.size();
        EXPECT_EQ(Bound(c.maxText, 19), Row(id, 0)) << c.name.size();
        EXPECT_EQ(Bound(c.minText, 3), Row(id, 1)) << c.name.size();
        // Latin names show only the two length rows (and the space rule).
        EXPECT_EQ(u"", Row(id, 2));
        uint32_t length = 0;
        Creator(id)->GetLength(&length);
        EXPECT_EQ(c.name.size(), length);
    }
    // Too long: the summary says so, whatever else.
    EXPECT_EQ(std::u16string(TextEncodeId(47946)), Coded(FrameGetChild(Rules(id), 1)));
    // The edit takes 20 characters and no more.
    Creator(id)->SetText(std::u16string(25, u'b').c_str());
    uint32_t length = 0;
    Creator(id)->GetLength(&length);
    EXPECT_EQ(20u, length);
}

TEST_F(NameCreatorTest, TypingInTheEditRechecksAndRefreshesTheRows) {
    const FrameId id = Make(Ui::NAME_CREATOR_CHARACTER);
    const FrameId edit = FrameGetChild(FrameGetChild(FrameGetChild(id, 0), 2), CTL_EDIT_BOX_CHILD_EDIT);
    for (char16_t c : std::u16string(u"Abc")) {
        FrameKeyMsg msg = {c, 0, 0, 0};
        Send(edit, FRAME_MSG_CHAR, &msg, 0);
    }
    // Lengths 1 and 2 are under the minimum of 3, and the third character makes the name valid.
    // The record was not cleared after creation, so this also shows that the check made at
    // creation is not reported.
    EXPECT_EQ((std::vector<bool>{false, false, true}), host.changes);
    EXPECT_TRUE(Creator(id)->IsValid());
    EXPECT_EQ(Bound(48382, 3), Row(id, 1));
    wchar name[8] = {};
    FrameSendMsg(id, Ui::NAME_CREATOR_MSG_GET_NAME, 8u, name);
    EXPECT_EQ(std::u16string(u"Abc"), name);
}

TEST_F(NameCreatorTest, AGuildTagShowsItsFourRowsAndNoHeader) {
    const FrameId id = Make(Ui::NAME_CREATOR_GUILD_TAG);
    Creator(id)->SetText(u"AB");
    for (uint32_t check = 0; check < Ui::NAME_RULE_CHECKS; ++check) {
        // The maximum, minimum, character and space checks; the native and extra checks have no
        // row for a tag.
        const bool shown = check == 0 || check == 1 || check == 2 || check == 5;
        EXPECT_EQ(shown, !Row(id, check).empty()) << check;
    }
    // The tag's upper bound is 4 although its edit takes 5 characters, so a tag that is one too
    // long can be typed and shown as failed.
    EXPECT_EQ(Bound(48874, 4), Row(id, 0));
    EXPECT_EQ(Bound(48382, 2), Row(id, 1));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(Rules(id), 0)));
    EXPECT_TRUE(Creator(id)->IsValid());

    Creator(id)->SetText(u"A");
    EXPECT_FALSE(Creator(id)->IsValid());
    EXPECT_EQ(Bound(47565, 2), Row(id, 1));
}

TEST_F(NameCreatorTest, TheSummaryCountsWhatStillFits) {
    const FrameId id = Make(Ui::NAME_CREATOR_CHARACTER);
    Creator(id)->SetText(u"Abcd");
    uint32_t failed = 0;
    uint32_t vacant = 0;
    wchar marks[32];
    // Asks the name rules directly with the same text and mode, so the expected count follows the
    // rules and is not fixed here.
    NameCheck(Ui::NAME_CREATOR_CHARACTER, marks, u"Abcd", 32, NAME_MODE_ENGLISH, &failed, &vacant);
    ASSERT_EQ(0u, failed);
    // With room left the summary carries the count as its number; at zero it is a different text
    // without one.
    const std::u16string expected =
        vacant ? TextEncodeIdArgs(47404, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, vacant)}) : TextEncodeId(46589);
    EXPECT_EQ(expected, Coded(FrameGetChild(Rules(id), 1)));
}

// The creator stacks the edit and then the checklist down from its top
// edge, and the checklist its summary, its header and its rows (y grows
// upwards: each item lies below the one before it).
TEST_F(NameCreatorTest, TheEditAndTheChecklistStackDownFromTheTop) {
    constexpr float WIDTH = 300.0f, HEIGHT = 400.0f;
    const FrameId id = Make(Ui::NAME_CREATOR_CHARACTER);
    FrameSetRect(id, {0.0f, 0.0f, WIDTH, HEIGHT});
    Frame();
    const FrameId rules = Rules(id);
    const RectF edit = FrameGetRect(FrameGetChild(id, 0)), list = FrameGetRect(rules);
    EXPECT_FLOAT_NEAR(HEIGHT, edit.y1);
    EXPECT_LE(list.y1, edit.y0);
    EXPECT_GT(list.y1, list.y0);
    // Rects are the root's: the summary at the checklist's top, then the
    // header and the two rows of a character name, each below the last with
    // room between them, all at the left edge.
    const int32_t order[] = {1, 0, Ui::NAME_RULES_CHILD_FIRST_CHECK, Ui::NAME_RULES_CHILD_FIRST_CHECK + 1};
    EXPECT_FLOAT_NEAR(list.y1, FrameGetRect(FrameGetChild(rules, 1)).y1);
    float above = list.y1;
    for (const int32_t code : order) {
        SCOPED_TRACE(code);
        const FrameId item = FrameGetChild(rules, code);
        ASSERT_TRUE(item && FrameIsShown(item));
        const RectF r = FrameGetRect(item);
        // The summary may touch the top edge, but each later item must leave a gap of at least 1.
        // If the item above ends at 300, the next top may be no higher than 299, give or take the
        // 0.01 for rounding.
        EXPECT_LE(r.y1, above - (code == 1 ? 0.0f : 1.0f) + 0.01f);
        EXPECT_GE(r.y0, list.y0 - 0.01f);
        EXPECT_FLOAT_NEAR(list.x0, r.x0);
        above = r.y0;
    }
    // The rows show their icons: the last one ends at the checklist's bottom.
    EXPECT_FLOAT_NEAR(list.y0, above);
    // The native size is what the stack takes.
    const Vec2 native = FrameMeasureNativeSize(id, {WIDTH, 0.0f});
    EXPECT_GT(native.x, 0.0f);
    // The height from the edit's top to the checklist's bottom must equal the measured one.
    // Measuring uses the same width as the layout, so the two can be compared.
    EXPECT_FLOAT_NEAR(edit.y1 - list.y0, native.y);
}

// Needs no fixture, as the lookup is a plain function. Neighbouring cases change one input at a
// time: the first two differ only in type, the first and third only in mode. The last has the same
// text whether passed or failed.
TEST(NameRulesTextTest, RowTextsFollowTheCheckModeAndType) {
    const struct {
        uint32_t check, mode, type;
        uint32_t failed, passed;
    } CASES[] = {
        {2, 4, Ui::NAME_CREATOR_GUILD_TAG, 46687, 46632},
        {2, 4, Ui::NAME_CREATOR_GUILD, 46740, 48260},
        {2, 2, Ui::NAME_CREATOR_GUILD_TAG, 48983, 47958},
        {3, 2, Ui::NAME_CREATOR_CHARACTER, 47690, 46326},  // no Latin text: the next check's
        {3, 0, Ui::NAME_CREATOR_CHARACTER, 47118, 48186},
        {5, 5, Ui::NAME_CREATOR_CHARACTER, 49800, 49800},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(c.failed, Ui::NameRulesRowTextId(c.check, c.mode, c.type, false)) << c.check << " " << c.mode;
        EXPECT_EQ(c.passed, Ui::NameRulesRowTextId(c.check, c.mode, c.type, true)) << c.check << " " << c.mode;
    }
}

// The typed text is 5 characters long, which fits even the tag's limit, so the casing is judged
// without any cut. Where casing applies it works both ways: "cD" becomes "Cd", so the later letter
// is lowered too.
TEST_F(NameCreatorTest, EachCreatorTypeLimitsAndCasesItsEdit) {
    const struct {
        uint32_t type;
        uint32_t limit;
        const char16_t* typed;
        const char16_t* kept;
    } CASES[] = {
        {Ui::NAME_CREATOR_OTHER, 120, u"ab cD", u"ab cD"},
        {Ui::NAME_CREATOR_CHARACTER, 20, u"ab cD", u"Ab Cd"},
        {Ui::NAME_CREATOR_GUILD, 32, u"ab cD", u"Ab Cd"},
        {Ui::NAME_CREATOR_GUILD_TAG, 5, u"ab cD", u"ab cD"},
        {Ui::NAME_CREATOR_OTHER_SHORT, 20, u"ab cD", u"Ab Cd"},
    };
    for (const auto& c : CASES) {
        const FrameId id = Make(c.type);
        Type(id, c.typed);
        EXPECT_EQ(std::u16string(c.kept), Text(id)) << c.type;
        // 130 characters exceed every limit in the table, so the length read back is the limit
        // itself.
        Creator(id)->SetText(std::u16string(130, u'x').c_str());
        uint32_t length = 0;
        FrameSendMsg(id, Ui::NAME_CREATOR_MSG_GET_LENGTH, &length, nullptr);
        EXPECT_EQ(c.limit, length) << c.type;
        // One mode only: the mode list and its label stay hidden.
        const FrameId edit = FrameGetChild(id, 0);
        EXPECT_FALSE(FrameIsShown(FrameGetChild(edit, 0))) << c.type;
        EXPECT_FALSE(FrameIsShown(FrameGetChild(edit, 1))) << c.type;
        EXPECT_EQ(std::u16string(TextEncodeId(47201)), Coded(FrameGetChild(edit, 1))) << c.type;
        for (int32_t mode = 0; mode < static_cast<int32_t>(NAME_MODES); ++mode)
            EXPECT_EQ(mode == NAME_MODE_ENGLISH, CtlDropListHasEntry(FrameGetChild(edit, 0), mode) != 0) << c.type;
        EXPECT_EQ(NAME_MODE_ENGLISH, CtlDropListGetSelectedCode(FrameGetChild(edit, 0))) << c.type;
        // The next round makes its creator under the same parent with the same child code.
        FrameDestroy(id);
    }
}

// The rows, the header and the icons of each name mode; the rows keep the
// verdict of the last check.
TEST_F(NameCreatorTest, TheChecklistShowsTheRulesAndHeaderOfItsNameMode) {
    const struct {
        uint32_t mode;
        uint32_t header;  // 0: hidden
        bool spaces;      // the space rule's row
    } CASES[] = {
        {NAME_MODE_CHS, 0, true},     {NAME_MODE_CHT, 46590, true}, {NAME_MODE_ENGLISH, 47588, false},
        {NAME_MODE_JPN, 49306, true}, {NAME_MODE_KOR, 46636, false},
    };
    const FrameId id = Make(Ui::NAME_CREATOR_CHARACTER);
    // Two characters fail the English minimum of 3. SetNameMode does not check the name again, so
    // the loop expects the minimum row to stay failed and the maximum row passed in every mode,
    // with only the bounds changing.
    Creator(id)->SetText(u"Ab");
    Ui::CNameRules* rules = Ui::CNameRules::FromFrameId(Rules(id));
    ASSERT_NE(nullptr, rules);
    for (const auto& c : CASES) {
        rules->SetNameMode(c.mode);
        const FrameId header = FrameGetChild(Rules(id), 0);
        EXPECT_EQ(c.header != 0, FrameIsShown(header)) << c.mode;
        if (c.header) {
            EXPECT_EQ(std::u16string(TextEncodeId(c.header)), Coded(header)) << c.mode;
        }
        // The bounds are asked for per mode, since the rows must show those of the mode just set.
        uint32_t cchMin = 0, cchMax = 0;
        NameGetLimits(Ui::NAME_CREATOR_CHARACTER, c.mode, &cchMin, &cchMax);
        EXPECT_EQ(Bound(48874, cchMax), Row(id, 0)) << c.mode;
        EXPECT_EQ(Bound(47565, cchMin), Row(id, 1)) << c.mode;
        EXPECT_EQ(c.spaces ? std::u16string(TextEncodeId(47653)) : std::u16string(), Row(id, 5)) << c.mode;
        for (uint32_t check : {2u, 3u, 4u})
            EXPECT_EQ(u"", Row(id, check)) << c.mode << " " << check;
    }
    // Passed rows show the tick, the failed one the cross.
    materials.requests.clear();
    // The name is still the failing "Ab" here, yet no cross may be requested after the log was
    // emptied. "Abc" then turns the minimum row to passed, and "A" turns it back.
    rules->SetNameMode(NAME_MODE_ENGLISH);
    Creator(id)->SetText(u"Abc");
    EXPECT_EQ(1u, materials.Count(110167, UI_SHADER_TEXTURED));
    EXPECT_EQ(0u, materials.Count(110170, UI_SHADER_TEXTURED));
    Creator(id)->SetText(u"A");
    EXPECT_EQ(1u, materials.Count(110170, UI_SHADER_TEXTURED));
}

TEST_F(NameCreatorTest, TheSummarySaysTooLongBeforeItCountsWhatIsLeft) {
    const FrameId id = Make(Ui::NAME_CREATOR_GUILD);
    const FrameId summary = FrameGetChild(Rules(id), 1);
    const std::u16string name(33, u'a');
    Creator(id)->SetText(name.c_str());
    // The edit takes 32 of the 33; 32 is one more than guild names allow.
    EXPECT_EQ(std::u16string(TextEncodeId(47946)), Coded(summary));
    // The row names the rule's bound, 31, not the edit's limit of 32.
    EXPECT_EQ(Bound(48556, 31), Row(id, 0));
}

TEST_F(NameCreatorTest, EnterAndChangesReachTheHostOrTheParent) {
    // With a host: Enter goes to the host with the creator's child code.
    const FrameId id = Make(Ui::NAME_CREATOR_CHARACTER);
    // The name is still empty and so not valid, yet the submit is reported. A host that cares has
    // to ask the edit for its verdict.
    Key(EditControl(id), FRAME_MSG_KEY_DOWN, 105);
    EXPECT_EQ(std::vector<int32_t>{6}, host.submits);
    EXPECT_TRUE(notices.empty());

    // Without one, the creator asks its parent for the type and reports to it.
    uint32_t* asked = nullptr;
    // Must be set before the creator is made, because the question comes during creation. The
    // answer is written through the notice's data pointer.
    onNotice = [&](const CtlTest::Notice& n) {
        if (n.notifyId == Ui::NAME_CREATOR_NOTIFY_GET_TYPE && n.data) {
            asked = static_cast<uint32_t*>(n.data);
            *asked = Ui::NAME_CREATOR_GUILD_TAG;
        }
    };
    const FrameId bare = FrameCreate(parent, FRAME_STYLE_PARENT_LAYOUT, 7, CNameCreator::Proc, nullptr);
    // The pointer is kept only to show that the creator passed a place for the answer.
    EXPECT_NE(nullptr, asked);
    EXPECT_EQ((std::vector<uint32_t>{Ui::NAME_CREATOR_NOTIFY_GET_TYPE}), NoticeIds());
    // Removes the type question. It does not appear again in the list below, so the creator keeps
    // the answer it got.
    notices.clear();
    Type(bare, u"abcdefg");
    EXPECT_EQ(u"abcde", Text(bare));  // a guild tag's edit
    Key(EditControl(bare), FRAME_MSG_KEY_DOWN, 105);
    FrameSendMsg(bare, Ui::NAME_CREATOR_MSG_SET_TEXT, u"AB", nullptr);
    // A uint32_t and not a bool, because the message writes its result through a uint32_t pointer.
    uint32_t valid = 0;
    FrameSendMsg(bare, Ui::NAME_CREATOR_MSG_IS_VALID, &valid, nullptr);
    EXPECT_EQ(1u, valid);
    // Seven characters were typed but only five fit, and the two refused ones report nothing. Then
    // come the submit for Enter and one change for the text set by message.
    std::vector<uint32_t> expected(5, Ui::NAME_CREATOR_NOTIFY_CHANGED);
    expected.push_back(Ui::NAME_CREATOR_NOTIFY_SUBMITTED);
    expected.push_back(Ui::NAME_CREATOR_NOTIFY_CHANGED);
    EXPECT_EQ(expected, NoticeIds());
    for (const CtlTest::Notice& n : notices)
        EXPECT_EQ(7, n.childCode);
    EXPECT_TRUE(host.submits.size() == 1 && host.changes.empty());
}

TEST_F(NameCreatorTest, FocusOnTheEditChecksAndTellsTheHost) {
    const FrameId id = Make(Ui::NAME_CREATOR_CHARACTER);
    FrameSetFocus(id);
    EXPECT_TRUE(FrameHasFocus(EditControl(id)));
    // Takes the focus away and empties the record, so the next step starts afresh and its report
    // stands alone. Focus set on the creator or on its CNameEdit ends up in the inner control both
    // times.
    FrameKillFocus(EditControl(id));
    host.changes.clear();
    FrameSetFocus(FrameGetChild(id, 0));
    EXPECT_TRUE(FrameHasFocus(EditControl(id)));
    EXPECT_EQ(std::vector<bool>{false}, host.changes);
}

TEST_F(NameCreatorTest, TheOffendingCharactersAreMarkedInTheEdit) {
    const FrameId id = Make(Ui::NAME_CREATOR_CHARACTER);
    FrameSetRect(id, {0.0f, 0.0f, 400.0f, 300.0f});
    Creator(id)->SetText(std::u16string(20, u'a').c_str());
    Frame();
    const std::vector<uint32_t> marked = DrawnColours();
    // 20 characters are one over the maximum of 19, so exactly one mark is drawn; with 19 the
    // colour must be gone from the next frame.
    EXPECT_EQ(1, std::count(marked.begin(), marked.end(), 0x80FA3232u));
    Creator(id)->SetText(std::u16string(19, u'a').c_str());
    Frame();
    const std::vector<uint32_t> clear = DrawnColours();
    EXPECT_EQ(0, std::count(clear.begin(), clear.end(), 0x80FA3232u));
}

}  // namespace
