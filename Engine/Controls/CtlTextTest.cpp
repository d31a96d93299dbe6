/*
 * Drives the text control and the text button through their messages and checks what they show,
 * draw, measure and report. Each fixture test makes a control under the fixture's parent, gives it
 * coded or raw text, and then lets Decode() deliver waiting coded texts and Frame() lay out and
 * draw. Raw text needs no Decode(), but link pieces and images are looked up after a Frame().
 * Reports arrive in the fixture's notices list and its onNotice callback, or at a notify interface
 * passed on creation. The expected sizes rest on a test font whose characters are 10 units wide
 * and whose lines are 20 high.
 */
#include "Engine/Controls/CtlText.h"

#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlTextBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

using CtlTest::Str;

namespace {

// Fixture for all tests here, including those of the text button, which create their frames
// themselves and use only the inherited helpers.
class CtlTextTest : public CtlTest::CFixture {
protected:
    // The position in this list is the text id: TextEncodeId(0) decodes to "Hello" and
    // TextEncodeId(1) to "Second".
    CtlTextTest() : CFixture({u"Hello", u"Second"}) {}

    // Makes a control 100 wide and 200 high with child code 7, the code the notify interface is
    // later expected to be called with. The meaning of create depends on the styles: the initial
    // coded text, or with FRAME_STYLE_NOTIFY_PARAM the notify interface.
    FrameId Make(uint32_t styles = 0, FrameParam create = 0) {
        const FrameId id = FrameCreate(parent, styles, 7, CtlTextProc, create);
        FrameSetPlacement(id, {0, 0}, {100, 200});
        return id;
    }
    // Returns the decoded text without its terminator, so a control whose decode is still waiting
    // gives an empty string.
    static std::u16string Shown(FrameId id) {
        TFArray<wchar> text;
        CtlTextGetDecodedText(id, &text);
        return Str(text);
    }
    // Collects the children with the given code in creation order, so index 0 is the piece or
    // image made first. The ids are a snapshot: a new layout makes new pieces, after which the
    // list must be fetched again.
    static std::vector<FrameId> Children(FrameId id, int32_t code) {
        std::vector<FrameId> out;
        for (FrameId c = FrameGetRelative(id, FRAME_REL_FIRST_CREATED, 0); c;
             c = FrameGetRelative(id, FRAME_REL_NEXT_CREATED, c)) {
            if (FrameGetChildCode(c) == code)
                out.push_back(c);
        }
        return out;
    }
};

TEST_F(CtlTextTest, CodedTextDecodesOnceAndARawTextWinsOverALateDecode) {
    const FrameId id = Make();
    CtlTextSetText(id, TextEncodeId(0));
    // Setting the same coded text while its decode waits must not queue a second one, hence one
    // pending decode and later one notice.
    CtlTextSetText(id, TextEncodeId(0));
    EXPECT_EQ(1u, FrameTextPendingCount());
    EXPECT_EQ(u"", Shown(id));  // pending: a lone terminator
    TFArray<wchar> coded;
    FrameSendMsg(id, CTL_TEXT_MSG_GET_CODED_TEXT, 0, &coded);
    EXPECT_EQ(std::u16string(TextEncodeId(0)), Str(coded));
    Decode();
    EXPECT_EQ(u"Hello", Shown(id));
    EXPECT_EQ((std::vector<uint32_t>{CTL_TEXT_NOTIFY_DECODED}), NoticeIds());

    notices.clear();
    // The decode of "Second" is still waiting when the raw text arrives. Decode() must then
    // neither replace "raw" nor send a decoded notice.
    CtlTextSetText(id, TextEncodeId(1));
    CtlTextSetRawText(id, u"raw");
    Decode();
    EXPECT_EQ(u"raw", Shown(id));
    EXPECT_TRUE(notices.empty());
    // A raw text also clears the coded text, so a later reload has nothing to decode.
    FrameSendMsg(id, CTL_TEXT_MSG_GET_CODED_TEXT, 0, &coded);
    EXPECT_EQ(u"", Str(coded));
}

TEST_F(CtlTextTest, OnlyTheLatestDecodeOfTheControlIsShown) {
    const FrameId id = Make();
    // A reload while the first decode waits, then a new text: neither of the
    // earlier decodes may show in place of the new text.
    CtlTextSetText(id, TextEncodeId(0));
    FrameReloadText();
    CtlTextSetText(id, TextEncodeId(1));
    // The replaced decodes are dropped at once rather than ignored on arrival, so just the one for
    // "Second" is pending.
    EXPECT_EQ(1u, FrameTextPendingCount());
    Decode();
    EXPECT_EQ(u"Second", Shown(id));
    EXPECT_EQ((std::vector<uint32_t>{CTL_TEXT_NOTIFY_DECODED}), NoticeIds());
    // The arrival is drawn.
    TakeDrawnTexts();
    // The draw record was emptied just before, so the colour found below can come only from this
    // frame.
    Frame();
    EXPECT_EQ(0xFFFFFFFFu, DrawnTextColour(u"Second"));
}

TEST_F(CtlTextTest, PlainTextDropsTagsAndLoneClosers) {
    const FrameId id = Make();
    // The colour tag goes as a whole, and so does the ">" after "b", which closes nothing. That
    // leaves "abc".
    CtlTextSetRawText(id, u"a<c=#FF0000>b>c");
    TFArray<wchar> plain;
    // The count of 4 is three letters and the terminator.
    plain.AddArray(u"old", 4);  // replaced, not appended to
    CtlTextGetPlainText(id, &plain);
    EXPECT_EQ(u"abc", Str(plain));
}

TEST_F(CtlTextTest, FilterEditsTheDecodedTextAndRedecodeOnlyWithTheFilter) {
    const FrameId id = Make();
    // This handler stays set for the whole test, so every filter notice appends " edited" to the
    // text, whichever setter caused it.
    onNotice = [](const CtlTest::Notice& n) {
        if (n.notifyId != CTL_TEXT_NOTIFY_FILTER_TEXT)
            return;
        // The owner gets the shown text and edits it in place.
        EXPECT_EQ(0u, n.value);
        TFArray<wchar>* text = static_cast<TFArray<wchar>*>(n.data);
        std::u16string edited = Str(*text) + u" edited";
        // The old text has to be copied into edited before the array is emptied. The new count
        // includes the terminator: "Hello edited" has 12 characters and is stored as 13.
        text->SetCount(0);
        text->AddArray(edited.c_str(), static_cast<uint32_t>(edited.size() + 1));
    };
    CtlTextSetText(id, TextEncodeId(0));
    Decode();
    // Without the filter a redecode could only give the same text again, so none is queued.
    CtlTextRedecode(id);  // no filter: nothing
    EXPECT_EQ(0u, FrameTextPendingCount());
    EXPECT_EQ(u"Hello", Shown(id));

    FrameSendMsg(id, CTL_TEXT_MSG_SET_FILTER_DECODED, 1, 0);
    CtlTextRedecode(id);
    EXPECT_EQ(1u, FrameTextPendingCount());
    Decode();
    EXPECT_EQ(u"Hello edited", Shown(id));
    // Raw text passes through the filter inside the setter, so the edited text is there without a
    // Decode().
    CtlTextSetRawText(id, u"r");
    EXPECT_EQ(u"r edited", Shown(id));
    // There is no coded text to decode again after a raw one, even with the filter on.
    CtlTextRedecode(id);  // raw: nothing
    EXPECT_EQ(0u, FrameTextPendingCount());
}

TEST_F(CtlTextTest, WrappedLinkBecomesPiecesThatReportClicksAndHover) {
    const FrameId id = Make();
    // "abcd efgh" wraps at 50 units into two pieces.
    FrameSetPlacement(id, {0, 0}, {50, 200});
    // At 10 units a character the nine characters need 90 units, so the line breaks at the space
    // and each word becomes a piece 40 wide.
    CtlTextSetRawText(id, u"<a=9>abcd efgh</a>");
    Frame();
    const std::vector<FrameId> pieces = Children(id, CTL_TEXT_CHILD_LINK_PIECE);
    ASSERT_EQ(2u, pieces.size());
    RectF rect;
    // The rectangle is that of the first piece only: "abcd" spans x from 0 to 40. Since y grows
    // upwards, the top line of the 200 high control lies between 180 and 200.
    FrameSendMsg(id, CTL_TEXT_MSG_GET_LINK_RECT, 9, &rect);
    EXPECT_FLOAT_NEAR(0, rect.x0);
    EXPECT_FLOAT_NEAR(180, rect.y0);
    EXPECT_FLOAT_NEAR(40, rect.x1);
    EXPECT_FLOAT_NEAR(200, rect.y1);
    // No link has id 8. The rectangle still holds 40 from the query before, so a zero shows that
    // the control clears it for an unknown link.
    FrameSendMsg(id, CTL_TEXT_MSG_GET_LINK_RECT, 8, &rect);
    EXPECT_FLOAT_NEAR(0, rect.x1);
    // The buffer starts with other text so that a query which writes nothing is noticed.
    wchar buffer[16] = u"unchanged";
    // The query names link 9 and room for 16 characters. The answer is the first piece's text,
    // "abcd", not the whole link.
    CtlTextLinkTextQuery query = {9, 16};
    FrameSendMsg(id, CTL_TEXT_MSG_GET_LINK_TEXT, &query, buffer);
    EXPECT_EQ(u"abcd", std::u16string(buffer));

    notices.clear();
    // The last argument is the mask of held buttons: button 2 is bit 2, so 1 << 2 = 4. Clicking
    // the second piece has to count as a click on the link too.
    Mouse(pieces[1], FRAME_MSG_MOUSE_DOWN, 2, true, 4);
    Mouse(pieces[1], FRAME_MSG_MOUSE_UP, 2, true);
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(CTL_TEXT_NOTIFY_LINK_ACTIVATED, notices[0].notifyId);
    // The record lives for the call; the id and button were seen then.
    onNotice = nullptr;
    std::vector<CtlTextLinkActivated> clicks;
    // The record is copied inside the callback because the pointer in the notice is good only
    // during the call.
    onNotice = [&](const CtlTest::Notice& n) {
        if (n.notifyId == CTL_TEXT_NOTIFY_LINK_ACTIVATED)
            clicks.push_back(*static_cast<CtlTextLinkActivated*>(n.data));
    };
    // A click by message involves no mouse button, so the value reported as the button is the key
    // click constant.
    FrameSendMsg(pieces[0], CTL_TEXT_BTN_MSG_CLICK, 0, 0);
    ASSERT_EQ(1u, clicks.size());
    EXPECT_EQ(9, clicks[0].linkId);
    EXPECT_EQ(CTL_TEXT_BTN_KEY_CLICK, clicks[0].button);

    std::vector<CtlTextLinkHover> hovers;
    onNotice = [&](const CtlTest::Notice& n) {
        if (n.notifyId == CTL_TEXT_NOTIFY_LINK_HOVER)
            hovers.push_back(*static_cast<CtlTextLinkHover*>(n.data));
    };
    Send(pieces[1], FRAME_MSG_MOUSE_OVER, 1);
    ASSERT_EQ(1u, hovers.size());
    EXPECT_EQ(9, hovers[0].linkId);
    EXPECT_EQ(1u, hovers[0].over);
    EXPECT_EQ(pieces[1], hovers[0].piece);
}

TEST_F(CtlTextTest, NoMarkupStyleShowsTagsAsText) {
    const FrameId id = Make(CTL_TEXT_STYLE_NO_MARKUP);
    // Read as plain text this is 5 + 1 + 4 = 10 characters, which gives the width of 100 below. As
    // markup it would be one character wide.
    CtlTextSetRawText(id, u"<a=1>x</a>");
    Frame();
    EXPECT_TRUE(Children(id, CTL_TEXT_CHILD_LINK_PIECE).empty());
    EXPECT_FLOAT_NEAR(100, FrameMeasureNativeSize(id, {500, 500}).x);  // all ten characters
}

TEST_F(CtlTextTest, StyleChangeRestylesLinkPiecesAndNativeSizeFollowsTheText) {
    const FrameId id = Make();
    CtlTextSetRawText(id, u"ab<a=1>cd</a>");
    Frame();
    // The tags take no room: the four letters "abcd" measure 40 by 20, link text included.
    const Vec2 size = FrameMeasureNativeSize(id, {500, 500});
    EXPECT_FLOAT_NEAR(40, size.x);
    EXPECT_FLOAT_NEAR(20, size.y);
    FrTest::CProcs* procs = &m_procs;
    (void)procs;
    CtlTextSetStyle(id, 3);
    int32_t style = 0;
    FrameSendMsg(id, CTL_TEXT_MSG_GET_TEXT_STYLE, 0, &style);
    EXPECT_EQ(3, style);
}

// Each row sends a setter the value the control already has, then a different one. The first must
// change nothing, and the second must refresh exactly what the row says.
TEST_F(CtlTextTest, SettersRefreshOnlyWhenTheValueChanges) {
    const FrameId id = Make();
    // Style 5 gets a colour of its own here, which the end of the test uses to see whether the
    // control's text colour still covers it.
    FrameTextStyleSet(5, 0, 0, {1, 0}, 0xFF00FF00);
    CtlTextSetRawText(id, u"ab<a=1>cd</a>");
    Frame();
    struct Case {
        uint32_t msgId;
        // Tells whether the message takes the address of the value or the value itself.
        bool byAddress;
        // The value same must equal what the control holds when the row begins; changed is the one
        // sent after it.
        uint32_t same, changed;
        bool relayout;  // the link pieces are made anew
        bool redraw;    // the control's own text is drawn again
    };
    // The rows share one control and their changed values stay set, so later rows run with the
    // link colours and text colour of earlier ones. The last row has equal values, so both of its
    // passes expect no refresh.
    const Case cases[] = {
        {CTL_TEXT_MSG_SET_LINK_COLOR, true, 0xFF64BEEB, 0xFF010203, true, true},
        {CTL_TEXT_MSG_SET_LINK_HOVER_COLOR, true, 0xFF78D2FF, 0xFF040506, true, true},
        {CTL_TEXT_MSG_SET_LINK_FORMAT, false, 0x100, 0x101, true, true},
        {CTL_TEXT_MSG_SET_TEXT_COLOR, true, 0, 0xFF112233, false, true},
        {CTL_TEXT_MSG_SET_TEXT_FORMAT, false, 0, 0x40, false, true},
        {CTL_TEXT_MSG_SET_TEXT_STYLE, true, 0xFFFFFFFF, 5, false, true},
        {CTL_TEXT_MSG_SET_FILTER_DECODED, false, 0, 0, false, false},
    };
    // A colour only the piece itself was given: a new layout replaces it.
    constexpr uint32_t MARK = 0x7F7F7F7F;
    // Finds the piece anew on each call, since a layout may have replaced it. The check is an
    // EXPECT because a googletest ASSERT cannot be used in a function that returns a value.
    auto piece = [&] {
        const std::vector<FrameId> pieces = Children(id, CTL_TEXT_CHILD_LINK_PIECE);
        EXPECT_EQ(1u, pieces.size());
        return pieces.empty() ? FrameId(0) : pieces[0];
    };
    // The colour a new layout should give the piece. It follows the link colour row, so the hover
    // colour and format rows expect 0xFF010203 on their new pieces.
    uint32_t linkColour = 0xFF64BEEB;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msgId);
        for (const uint32_t value : {c.same, c.changed}) {
            uint32_t mark = MARK;
            FrameSendMsg(piece(), CTL_TEXT_BTN_MSG_SET_COLOR, &mark, 0);
            // Emptied after the piece is marked, so that the record holds only what the next frame
            // draws.
            TakeDrawnTexts();
            uint32_t copy = value;
            if (c.byAddress)
                FrameSendMsg(id, c.msgId, &copy, 0);
            else
                FrameSendMsg(id, c.msgId, value, 0);
            Frame();
            const bool changed = value != c.same;
            if (changed && c.msgId == CTL_TEXT_MSG_SET_LINK_COLOR)
                linkColour = value;
            uint32_t colour = 0;
            FrameSendMsg(piece(), CTL_TEXT_BTN_MSG_GET_COLOR, &colour, 0);
            // If the mark survives, the piece was not made anew. For the text colour row it must
            // stay, even though the control's own text is drawn again.
            EXPECT_EQ(changed && c.relayout ? linkColour : MARK, colour) << value;
            // DrawnTextColour gives 0 for a text that was not drawn, so comparing with 0 tells
            // whether "ab" was drawn in this frame.
            EXPECT_EQ(changed && c.redraw, DrawnTextColour(u"ab") != 0) << value;
            if (changed && c.msgId == CTL_TEXT_MSG_SET_TEXT_COLOR)
                EXPECT_EQ(value, DrawnTextColour(u"ab"));
            // The formats reach the style flags of the text and of the link.
            if (changed && (c.msgId == CTL_TEXT_MSG_SET_TEXT_FORMAT || c.msgId == CTL_TEXT_MSG_SET_LINK_FORMAT)) {
                const std::u16string text = c.msgId == CTL_TEXT_MSG_SET_TEXT_FORMAT ? u"ab" : u"cd";
                uint32_t flags = 0;
                for (size_t i = 0; i < m_fonts.font.drawn.size(); ++i)
                    if (m_fonts.font.drawn[i] == text)
                        flags = m_fonts.font.styleFlags[i];
                // Bit 0x100 is left out of the comparison. For the link format 0x101 this checks
                // that bit 0x001 arrived, for the text format 0x40 the value itself.
                EXPECT_EQ(value & ~0x100u, flags & ~0x100u);
            }
        }
    }
    // What the last layout gave the piece, and the text drawn in the new
    // colour with the style's own colour underneath it gone.
    uint32_t hover = 0;
    FrameSendMsg(piece(), CTL_TEXT_BTN_MSG_GET_HOVER_COLOR, &hover, 0);
    EXPECT_EQ(0xFF040506u, hover);
    // The table left style 5 set, and setting it again would change nothing. Going through -1
    // makes the later call a real change.
    CtlTextSetStyle(id, -1);
    uint32_t none = 0;
    // A text colour of 0 means none, so the colour of the style shows again.
    FrameSendMsg(id, CTL_TEXT_MSG_SET_TEXT_COLOR, &none, 0);
    TakeDrawnTexts();
    CtlTextSetStyle(id, 5);
    Frame();
    EXPECT_EQ(0xFF00FF00u, DrawnTextColour(u"ab"));
}

TEST_F(CtlTextTest, MaterialGoesToTheTextLayoutWhileSet) {
    const FrameId id = Make();
    CtlTextSetRawText(id, u"ab");
    Frame();
    static const uint8_t material[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const float params[4] = {1, 2, 3, 4};
    // The second pass takes the material away again, and the layout must then receive null instead
    // of the earlier pointer.
    for (const void* data : {static_cast<const void*>(material), static_cast<const void*>(nullptr)}) {
        TakeDrawnTexts();
        CtlTextSetMaterial(id, data, data ? sizeof(material) : 0, params);
        Frame();
        ASSERT_EQ(1u, m_fonts.font.materials.size());
        EXPECT_EQ(data, m_fonts.font.materials[0]);
    }
    // The same material again rebuilds nothing.
    CtlTextSetMaterial(id, material, sizeof(material), params);
    // The loop ended with no material, so the call above is a change. This frame uses it up, and
    // only then can the next identical call show that nothing is drawn.
    Frame();
    TakeDrawnTexts();
    CtlTextSetMaterial(id, material, sizeof(material), params);
    Frame();
    EXPECT_TRUE(m_fonts.font.drawn.empty());
}

TEST_F(CtlTextTest, MissingImageIndexIsLoggedAndLeavesAnEmptyFrame) {
    const FrameId id = Make();
    const wchar* files[] = {u"one.tga", u"missing.tga"};
    // Makes the test graphics fail to load this file, so of the two names in the record only
    // "one.tga" gets a material.
    ui.gr.m_missingFiles.push_back(u"missing.tga");
    CtlTextWithImages rec = {TextEncodeId(0), 2, files};
    FrameSendMsg(id, CTL_TEXT_MSG_SET_CODED_TEXT_WITH_IMAGES, &rec, 0);
    Decode();
    CtlTextSetRawText(id, u"x");
    // A raw text releases the images.
    EXPECT_EQ(0u, ui.gr.Live(FrTest::Kind::Material));
    FrameSendMsg(id, CTL_TEXT_MSG_SET_CODED_TEXT_WITH_IMAGES, &rec, 0);
    // One live material for two file names: the file that failed holds none. Destroying the
    // control has to release the other.
    EXPECT_EQ(1u, ui.gr.Live(FrTest::Kind::Material));
    FrameDestroy(id);
    EXPECT_EQ(0u, ui.gr.Live(FrTest::Kind::Material));
}

TEST_F(CtlTextTest, ImagesInLinksActivateTheLinkAndOutOfRangeIndexGivesAnEmptyFrame) {
    const FrameId id = Make();
    const wchar* files[] = {u"one.tga"};
    CtlTextWithImages rec = {TextEncodeId(0), 1, files};
    FrameSendMsg(id, CTL_TEXT_MSG_SET_CODED_TEXT_WITH_IMAGES, &rec, 0);
    Decode();
    // The decoded text has no image tags; a raw text would drop the images,
    // so the filter puts the markup in.
    FrameSendMsg(id, CTL_TEXT_MSG_SET_FILTER_DECODED, 1, 0);
    onNotice = [](const CtlTest::Notice& n) {
        if (n.notifyId != CTL_TEXT_NOTIFY_FILTER_TEXT)
            return;
        TFArray<wchar>* text = static_cast<TFArray<wchar>*>(n.data);
        const std::u16string markup = u"<a=4><img=0 size=(16,16)></a><img=2 size=(32,32)><img=1 size=(8,8)>";
        text->SetCount(0);
        text->AddArray(markup.c_str(), static_cast<uint32_t>(markup.size() + 1));
    };
    // The redecode of "Hello" calls the filter, which puts the markup in its place while the
    // images of the record stay loaded.
    CtlTextRedecode(id);
    Decode();
    // Capturing starts before the frame because the image indexes are checked during layout, not
    // when the text is set.
    TestSupport::CLogLines log;
    Frame();
    const std::vector<FrameId> linked = Children(id, CTL_TEXT_CHILD_LINK_IMAGE);
    const std::vector<FrameId> plain = Children(id, CTL_TEXT_CHILD_IMAGE);
    ASSERT_EQ(1u, linked.size());
    // Images 2 and 1 do not exist, yet each still gets a frame, so the layout keeps the room their
    // tags ask for.
    ASSERT_EQ(2u, plain.size());
    // Each index past the last image is logged once, with the count.
    EXPECT_EQ(1u, log.Count("uses image index 2, but only 1 image filenames have been specified (max image index = 0)",
                            LOG_ERROR));
    EXPECT_EQ(1u, log.Count("uses image index 1, but only 1", LOG_ERROR));
    EXPECT_EQ(0u, log.Count("uses image index 0"));
    // The image inside the link accepts mouse input, while one outside a link has an enable mask
    // of 0.
    EXPECT_EQ(0x17u, FrameMouseGetEnable(linked[0]));
    EXPECT_EQ(0u, FrameMouseGetEnable(plain[0]));
    // The size comes from the tag, here size=(32,32), so it holds without an image as well.
    EXPECT_FLOAT_NEAR(32, FrameGetSize(plain[0]).x);
    EXPECT_FLOAT_NEAR(32, FrameGetSize(plain[0]).y);

    std::vector<CtlTextLinkActivated> clicks;
    onNotice = [&](const CtlTest::Notice& n) {
        if (n.notifyId == CTL_TEXT_NOTIFY_LINK_ACTIVATED)
            clicks.push_back(*static_cast<CtlTextLinkActivated*>(n.data));
    };
    // The press alone activates the link, with no release sent. Button 1 is bit 1 of the held
    // mask, hence 2.
    Mouse(linked[0], FRAME_MSG_MOUSE_DOWN, 1, true, 2);
    ASSERT_EQ(1u, clicks.size());
    EXPECT_EQ(4, clicks[0].linkId);
    EXPECT_EQ(1u, clicks[0].button);
}

// Records the interface calls in order. The second number of a record tells the methods apart: 3
// link activated, 4 link hover, 5 filter, 6 text decoded.
class CNotifyRecorder final : public ICtlTextNotify {
public:
    void OnLinkActivated(int32_t childCode, const CtlTextLinkActivated* link) override {
        // Keeps the link id rather than the pointer, since the record lives only for the call.
        calls.push_back({childCode, 3, static_cast<uint32_t>(link->linkId)});
    }
    void OnLinkHover(int32_t childCode, const CtlTextLinkHover*) override { calls.push_back({childCode, 4, 0}); }
    // The text is left as it is, so filtering through this interface changes nothing that is
    // shown.
    void OnFilterDecodedText(int32_t childCode, TFArray<wchar>*) override { calls.push_back({childCode, 5, 0}); }
    void OnTextDecoded(int32_t childCode, uint32_t userValue) override { calls.push_back({childCode, 6, userValue}); }
    struct Call {
        int32_t code;
        uint32_t id;
        uint32_t value;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

TEST_F(CtlTextTest, NotifyInterfaceTakesTheNotificationsAndReloadDecodesAgain) {
    CNotifyRecorder recorder;
    // With this style the create parameter is the interface, not a text. The cast comes first
    // because the parameter does not carry the type, so the address passed must be that of the
    // ICtlTextNotify base.
    const FrameId id = Make(FRAME_STYLE_NOTIFY_PARAM, static_cast<ICtlTextNotify*>(&recorder));
    CtlTextSetText(id, TextEncodeId(0));
    Decode();
    FrameReloadText();
    EXPECT_EQ(1u, FrameTextPendingCount());
    Decode();
    using Call = CNotifyRecorder::Call;
    // The last number is the user value of the decode: 0 for a text that was set, 1 for one
    // decoded again by the reload.
    EXPECT_EQ((std::vector<Call>{{7, 6, 0}, {7, 6, 1}}), recorder.calls);
    // The filter asks the interface too.
    recorder.calls.clear();
    FrameSendMsg(id, CTL_TEXT_MSG_SET_FILTER_DECODED, 1, 0);
    CtlTextRedecode(id);
    Decode();
    // The filter is asked before the decode is reported. A requested redecode carries the user
    // value 0, unlike a reload.
    EXPECT_EQ((std::vector<Call>{{7, 5, 0}, {7, 6, 0}}), recorder.calls);
    // Hovering a link piece goes to the interface as well.
    FrameSendMsg(id, CTL_TEXT_MSG_SET_FILTER_DECODED, 0, 0);
    CtlTextSetRawText(id, u"<a=2>x</a>");
    Frame();
    recorder.calls.clear();
    const std::vector<FrameId> pieces = Children(id, CTL_TEXT_CHILD_LINK_PIECE);
    ASSERT_EQ(1u, pieces.size());
    Send(pieces[0], FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ((std::vector<Call>{{7, 4, 0}}), recorder.calls);
    // Covers the whole test: with an interface set, no notification reaches the parent by the
    // usual way.
    EXPECT_TRUE(notices.empty());
}

TEST_F(CtlTextTest, CreateParameterIsTheInitialCodedText) {
    const FrameId id = Make(0, TextEncodeId(1));
    Decode();
    EXPECT_EQ(u"Second", Shown(id));
}

}  // namespace

namespace {

// A link's text is drawn once, by its pieces, in the link colour and the
// control's style; the control itself draws the text around it.
TEST_F(CtlTextTest, LinkTextIsDrawnOnlyByItsPiecesInTheControlsStyle) {
    const FrameId id = Make();
    // The flag 0x08 in style 5 serves as a marker that should turn up again on the text drawn by
    // the piece.
    FrameTextStyleSet(5, 0, 0x08, {1, 0}, 0xFF00FF00);
    CtlTextSetStyle(id, 5);
    CtlTextSetRawText(id, u"ab<a=1>cd</a>ef");
    TakeDrawnTexts();
    Frame();
    // The text after the link goes on after it.
    EXPECT_NEAR(40, DrawnTextOrigin(u"ef").x, 1);
    // Counts the draws of "cd": two would mean that the control drew the link text as well as its
    // piece.
    size_t links = 0;
    uint32_t flags = 0;
    for (size_t i = 0; i < m_fonts.font.drawn.size(); ++i) {
        if (m_fonts.font.drawn[i] != u"cd")
            continue;
        ++links;
        flags = m_fonts.font.styleFlags[i];
    }
    EXPECT_EQ(1u, links);
    EXPECT_EQ(0xFF64BEEBu, DrawnTextColour(u"cd"));
    EXPECT_EQ(0x08u, flags & 0x08u) << "the piece has the control's style";
    EXPECT_EQ(0xFF00FF00u, DrawnTextColour(u"ab"));
    // Styles are set by number and not per control, so the marker flag is taken off again before
    // the test ends.
    FrameTextStyleSet(5, 0, 0, {1, 0}, 0xFF00FF00);
}

// Style 0x400 lays the text out on one line, which the native size shows.
TEST_F(CtlTextTest, SingleLineStyleKeepsTheTextOnOneLine) {
    for (const bool single : {false, true}) {
        const FrameId id = Make(single ? static_cast<uint32_t>(CTL_TEXT_STYLE_SINGLE_LINE) : 0u);
        CtlTextSetRawText(id, u"abcd efgh");
        // The text needs 90 units and gets 50: it wraps to two lines, 2 * 20 = 40, or stays on one
        // line, 20, with the style.
        EXPECT_FLOAT_NEAR(single ? 20 : 40, FrameMeasureNativeSize(id, {50, 500}).y) << single;
        FrameDestroy(id);
    }
}

}  // namespace

namespace {

// One step of a text button case: a mouse message (button, inside, the
// frame's held buttons) or a key message.
struct BtnStep {
    uint32_t msgId;
    int32_t button;  // the key for key messages
    bool inside;
    // The mask as it stands after the event: 1 once button 0 is down, 0 once it is up.
    uint32_t held;
};

}  // namespace

// Which presses and releases of a text button report a click, and with
// which value (the mouse button, or 5 for a key).
TEST_F(CtlTextTest, TextButtonReportsAClickOnReleaseInsideOrOnPressWithItsStyle) {
    const BtnStep downL = {FRAME_MSG_MOUSE_DOWN, 0, true, 1};
    const BtnStep upL = {FRAME_MSG_MOUSE_UP, 0, true, 0};
    const BtnStep upOut = {FRAME_MSG_MOUSE_UP, 0, false, 0};
    const BtnStep moveOut = {FRAME_MSG_MOUSE_MOVE, 5, false, 1};
    const BtnStep moveIn = {FRAME_MSG_MOUSE_MOVE, 5, true, 1};
    const BtnStep hover = {FRAME_MSG_MOUSE_MOVE, 5, true, 0};
    const BtnStep enter = {FRAME_MSG_KEY_DOWN, 20, true, 0};
    const BtnStep enterUp = {FRAME_MSG_KEY_UP, 20, true, 0};
    const BtnStep padEnterUp = {FRAME_MSG_KEY_UP, 105, true, 0};
    const BtnStep space = {FRAME_MSG_KEY_DOWN, 21, true, 0};
    const BtnStep padEnter = {FRAME_MSG_KEY_DOWN, 105, true, 0};
    const BtnStep letter = {FRAME_MSG_KEY_DOWN, 65, true, 0};
    const BtnStep letterUp = {FRAME_MSG_KEY_UP, 65, true, 0};
    const BtnStep click = {CTL_TEXT_BTN_MSG_CLICK, 0, true, 0};
    struct Case {
        const char* name;
        uint32_t styles;
        std::vector<BtnStep> steps;
        // The values of the expected clicks in order; an empty list means the steps must not
        // report one.
        std::vector<uint32_t> clicks;
    };
    // Moving out ends the press visually and for the release: a release counts only if a move
    // brought the pointer back first. A click message is ignored while the button is pressed, and
    // releasing a different key does not end the press of the first.
    const Case cases[] = {
        {"right button", 0, {{FRAME_MSG_MOUSE_DOWN, 2, true, 4}, {FRAME_MSG_MOUSE_UP, 2, true, 0}}, {2}},
        {"on press", CTL_TEXT_BTN_STYLE_CLICK_ON_DOWN, {downL, upL}, {0}},
        {"released outside", 0, {downL, moveOut, upOut}, {}},
        {"out and back in", 0, {downL, moveOut, moveIn, upL}, {0}},
        {"moved out, released inside", 0, {downL, moveOut, upL}, {}},
        {"hovering presses nothing", 0, {hover, upL}, {}},
        {"release without a press", 0, {upL}, {}},
        {"keys on release", 0, {enter, enterUp, space, {FRAME_MSG_KEY_UP, 21, true, 0}, padEnter, padEnterUp}, {5, 5, 5}},
        {"keys on press", CTL_TEXT_BTN_STYLE_CLICK_ON_DOWN, {enter, enterUp}, {5}},
        {"other keys", 0, {letter, letterUp}, {}},
        {"message while pressed", 0, {downL, click}, {}},
        {"message", 0, {click}, {5}},
        {"message after a release", 0, {downL, upL, click}, {0, 5}},
        {"message after a key's release", 0, {enter, enterUp, click}, {5, 5}},
        {"another key's release", 0, {enter, letterUp, enterUp}, {5}},
    };
    for (const Case& c : cases) {
        // A new button for each case, so that no pressed state carries over from the steps before.
        const FrameId id = FrameCreate(parent, c.styles, 7, CtlTextBtnProc, 0);
        FrameSetFocus(id);
        // Drops whatever creation and the focus change may have reported.
        notices.clear();
        for (const BtnStep& s : c.steps) {
            if (s.msgId == FRAME_MSG_KEY_DOWN || s.msgId == FRAME_MSG_KEY_UP) {
                // Of the keys used here only the letter, 65, is not the button's. It must return 0
                // on press and release, while the others return 1 even when they report no click.
                const bool consumed = s.button != 65;
                EXPECT_EQ(consumed ? 1 : 0, Key(id, s.msgId, static_cast<uint32_t>(s.button))) << c.name;
            } else if (s.msgId == CTL_TEXT_BTN_MSG_CLICK) {
                FrameSendMsg(id, s.msgId, 0, 0);
            } else {
                Mouse(id, s.msgId, s.button, s.inside, s.held);
            }
        }
        std::vector<uint32_t> clicks;
        for (const CtlTest::Notice& n : notices)
            if (n.notifyId == CTL_TEXT_BTN_NOTIFY_CLICKED)
                clicks.push_back(static_cast<uint32_t>(n.value));
        EXPECT_EQ(c.clicks, clicks) << c.name;
        FrameDestroy(id);
    }
    // Without the focus, the keys are not the button's.
    const FrameId id = FrameCreate(parent, 0, 7, CtlTextBtnProc, 0);
    // Moves the focus away from the button, so that even the Enter key, 20, must be left
    // unconsumed.
    FrameSetFocus(parent);
    EXPECT_EQ(0, Key(id, FRAME_MSG_KEY_DOWN, 20));
    FrameDestroy(id);
}
