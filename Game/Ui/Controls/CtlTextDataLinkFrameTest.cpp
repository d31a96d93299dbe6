// The text data link control in a frame tree: the text it is given is
// decoded, split into runs and links, and shown by its text child; with the
// filtered style the child shows the text through the chat filter.

#include "Game/Ui/Controls/CtlTextDataLink.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextTestSupport.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/MapLayout/MapLayoutTestSupport.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ChatTest {
class CScope;
}

namespace UiControlsTest {
// The scope type is only declared here, so the tests hold it by pointer and cannot delete it
// themselves; it has to be created and destroyed through these two functions.
ChatTest::CScope* ChatScopeCreate();
void ChatScopeDestroy(ChatTest::CScope* scope);
ChatClient::IContext* ChatScopeContext(ChatTest::CScope* scope);
}  // namespace UiControlsTest

namespace {

// An index into the fixture's string table, where it stands for "Falls". It has to lie within the
// table and differ from the data link text ids, or one entry would overwrite the other.
constexpr uint32_t POI_NAME = 5;
const Guid BOB = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

// The control takes coded text, so raw characters are wrapped as the first literal parameter of
// the literal text, whose pattern in the fixture is just that parameter.
const wchar* Literal(const wchar* text) {
    return TextEncodeIdArgs(Ui::TEXT_DATA_LINK_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
}

// Gives a test a one-file language, a chat context and a frame harness. Members are built before
// the constructor body and destroyed after the destructor body, so both bodies may use them.
class TextDataLinkFrame : public testing::Test {
protected:
    TextDataLinkFrame() {
        // The table covers ids 0 to TEXT_DATA_LINK_BASE, so an id set below must not lie above
        // that one. Entries left alone read as a dash, which makes a wrong id visible in a failed
        // comparison.
        std::vector<TextStringSource> strings(Ui::TEXT_DATA_LINK_BASE + 1, TextStringSource{u"-", 0, false});
        strings[Ui::TEXT_DATA_LINK_BASE] = {u"", 0, false};
        strings[Ui::TEXT_DATA_LINK_LITERAL] = {u"%str1%", 0, false};
        // The braces make links visible in plain decoded text: a coloured link decodes to index,
        // name and colour, a plain one to index and name, so link 0 named Bob reads
        // {0:<quote=3>Bob}.
        strings[Ui::TEXT_DATA_LINK_COLORED] = {u"{%num1%:%STR1%:%str2%}", 0, false};
        strings[Ui::TEXT_DATA_LINK_PLAIN] = {u"{%num1%:%STR1%}", 0, false};
        strings[POI_NAME] = {u"Falls", 0, false};
        TextCacheReset();
        // The source and the file's bytes are in place before a language that names the file is
        // added and selected.
        TextCacheSetFileSource(&m_texts);
        m_texts.files[u"texts"].bytes = TextTest::StringFile(strings);
        TextCacheAddLanguage(0, Ui::TEXT_DATA_LINK_BASE + 1, {u"texts"});
        TextSetLanguage(0);
        // A filtered text child looks up the global chat context when it is created, so the
        // context has to be set before a test makes its frame.
        m_chat = UiControlsTest::ChatScopeContext(m_scope);
        ChatClientContextSet(m_chat);
    }
    ~TextDataLinkFrame() override {
        // The global chat context and the file source point at members of this fixture, so they
        // are cleared here, while those members still exist.
        ChatClientContextSet(nullptr);
        TextBuffersRecycle();
        TextCacheReset();
        TextCacheSetFileSource(nullptr);
    }
    FrameId Make(uint32_t styles) {
        const FrameId frame = FrameCreate(0, styles, 1, CtlTextDataLinkProc, nullptr);
        FrameSetPlacement(frame, {0, 0}, {400, 100});
        return frame;
    }
    // The child's decoded text once it equals expected, or what it shows.
    std::u16string Shown(FrameId frame, const std::u16string& expected) {
        // Looked up once, before the wait, so this also relies on the control keeping the same
        // text child while its text changes.
        const FrameId child = FrameGetChild(frame, 0);
        std::u16string shown;
        // Decoding may take several passes, so a poll advances the texts, then the frames, and
        // only then reads. The last text seen is returned even after a timeout, so a failed
        // comparison prints what was really shown.
        TestSupport::WaitUntil([&] {
            TextAdvance(0);
            m_ui.Advance();
            TFArray<wchar> text;
            CtlTextGetDecodedText(child, &text);
            shown = text.Count() && text.Ptr() ? std::u16string(text.Ptr()) : std::u16string();
            return shown == expected;
        }, std::chrono::seconds(5));
        return shown;
    }
    // Gives the frame the literal text; true once it holds count links.
    bool ShowsLinks(FrameId frame, const std::u16string& text, uint32_t count) {
        // The control keeps the links of earlier texts too, so count is the total it holds: after
        // a text with one link, a second text with one link needs 2.
        CtlTextSetText(frame, Literal(text.c_str()));
        const Ui::CCtlTextDataLink* control = Ui::CCtlTextDataLink::FromFrameId(frame);
        return control && TestSupport::WaitUntil([&] {
            TextAdvance(0);
            m_ui.Advance();
            return control->Links().Count() == count;
        }, std::chrono::seconds(5));
    }
    std::u16string UserLink(const wchar* name) {
        // Returns the encoded link without brackets; callers add them, since the brackets are what
        // marks a token in the text. Whatever the name, the link carries the same id, BOB.
        TStrBuf<wchar> link;
        DataLinkEncodeUser(&link, name, BOB);
        return link.Str();
    }

    // Made before the frame harness and gone after it, in its own module table.
    struct ScopeDeleter {
        void operator()(ChatTest::CScope* scope) const { UiControlsTest::ChatScopeDestroy(scope); }
    };
    // Members are destroyed in reverse order, so being declared first makes the scope the last to
    // go. The raw pointer below is initialised from this holder and has to stay after it.
    std::unique_ptr<ChatTest::CScope, ScopeDeleter> m_scopeHolder{UiControlsTest::ChatScopeCreate()};
    ChatTest::CScope* m_scope = m_scopeHolder.get();
    ChatClient::IContext* m_chat = nullptr;
    TextTest::CMemorySource m_texts;
    FrTest::CHarness m_ui;
};

TEST_F(TextDataLinkFrame, ShowsLinksAsInlineItemsAndKeepsTheirObjects) {
    const FrameId frame = Make(0);
    // The text holds one token that decodes and an empty pair of brackets, which must stay as
    // ordinary characters and add no link.
    const std::u16string text = u"hi [" + UserLink(u"Bob") + u"] and [] there";
    CtlTextSetText(frame, Literal(text.c_str()));
    // A player's name is quoted inside its link.
    EXPECT_EQ(u"hi {0:<quote=3>Bob} and [] there", Shown(frame, u"hi {0:<quote=3>Bob} and [] there"));
    Ui::CCtlTextDataLink* control = Ui::CCtlTextDataLink::FromFrameId(frame);
    ASSERT_NE(nullptr, control);
    ASSERT_EQ(1u, control->Links().Count());
    EXPECT_EQ(u"Bob", std::u16string(control->Links().Get(0)->AsUser()->GetUserName()));

    // The second text does not restart the numbering: Ann gets index 1, and Bob's link stays in
    // the list, which makes two.
    CtlTextSetText(frame, Literal((u"[" + UserLink(u"Ann") + u"]").c_str()));
    EXPECT_EQ(u"{1:<quote=3>Ann}", Shown(frame, u"{1:<quote=3>Ann}"));
    EXPECT_EQ(2u, control->Links().Count());
    FrameDestroy(frame);
}

TEST_F(TextDataLinkFrame, FilteredStyleShowsTheTextAtTheChatFilterLevel) {
    m_chat->SetFilterLevel(1);
    const FrameId frame = Make(Ui::CTL_TEXT_DATA_LINK_STYLE_FILTERED);
    CtlTextSetText(frame, Literal(u"What the fuck"));
    EXPECT_EQ(u"What the ----", Shown(frame, u"What the ----"));
    // No new text is set here. The level change alone has to make the child decode again, and
    // since the filter works on the decoded copy, the original words come back.
    m_chat->SetFilterLevel(0);
    EXPECT_EQ(u"What the fuck", Shown(frame, u"What the fuck"));
    FrameDestroy(frame);

    const FrameId plain = Make(0);
    // The same level as in the first half, but without the filtered style it must leave the text
    // alone.
    m_chat->SetFilterLevel(1);
    CtlTextSetText(plain, Literal(u"What the fuck"));
    EXPECT_EQ(u"What the fuck", Shown(plain, u"What the fuck"));
    FrameDestroy(plain);
}

// Points of interest by data id and the first map layout.
class CPoiContent final : public Content::IContext {
public:
    // Installs itself as the global content context for its lifetime. The destructor sets the
    // context to null instead of restoring an earlier one, so two of these must not overlap.
    CPoiContent() { ContentContextSet(this); }
    ~CPoiContent() override { ContentContextSet(nullptr); }
    CPoiContent(const CPoiContent&) = delete;
    CPoiContent& operator=(const CPoiContent&) = delete;

    // Returns the stored record so that the caller can fill in more, such as the name text. The
    // map may be null, for a point that belongs to no map.
    Content::CPointOfInterestDef* Poi(uint32_t dataId, const Content::IContentDef* map) {
        Content::CPointOfInterestDef& def = pois.emplace_back();
        def = {};
        def.m_header.m_contentType = Content::CPointOfInterestDef::TYPE;
        def.m_DataId = dataId;
        def.m_Map = {map, 0};
        return &def;
    }
    // Yields the layout once: with the iterator at 0 it returns the layout and leaves 1, and the
    // next call returns null. For another type, or with no layout set, the iterator is not
    // touched.
    const Content::IContentDef* Iterate(uint32_t type, uint32_t* iterator) override {
        return type == Content::CMapLayoutDef::TYPE && layout && (*iterator)++ == 0 ? layout : nullptr;
    }
    Content::CItemDef* Item(uint32_t dataId) {
        Content::CItemDef& def = items.emplace_back();
        def = {};
        def.m_header.m_contentType = Content::CItemDef::TYPE;
        def.m_DataId = dataId;
        return &def;
    }
    // The type is compared along with the id, so a point and an item may share a number. An
    // unknown id gives null.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        for (Content::CPointOfInterestDef& def : pois)
            if (type == Content::CPointOfInterestDef::TYPE && def.m_DataId == dataId)
                return &def.m_header;
        for (Content::CItemDef& def : items)
            if (type == Content::CItemDef::TYPE && def.m_DataId == dataId)
                return &def.m_header;
        return nullptr;
    }
    const Content::IContentDef* FindByUid(uint32_t, uint32_t) override { return nullptr; }
    const Content::IContentDef* FindByName(uint32_t, const Content::NameKey&) override { return nullptr; }
    uint32_t GetMapContentType(uint32_t) override { return 13; }

    // Deques, because adding at the end leaves existing elements where they are; pointers handed
    // out by Poi and Item stay valid when more are added.
    std::deque<Content::CPointOfInterestDef> pois;
    std::deque<Content::CItemDef> items;
    const Content::IContentDef* layout = nullptr;
};

// What the world map hears: open requests and the points to show.
struct WorldMapHeard {
    std::vector<uint32_t> opens;
    std::vector<UiWorldMapFocusRec> focus;
};
// File-wide because a frame proc is a plain function and cannot carry the test's state; the test
// clears it before use.
WorldMapHeard s_heard;
// The world map's focus broadcast.
constexpr uint32_t WORLD_MAP_FOCUS = 0x1000005D;

// Copies the payloads, so the checks made after the broadcast do not depend on the sender's
// memory. It hears the two messages only once it has registered for them.
int32_t WorldMapListenerProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == UI_MSG_WORLD_MAP)
        s_heard.opens.push_back(*p1.As<const uint32_t>());
    else if (hdr.msgId == WORLD_MAP_FOCUS)
        s_heard.focus.push_back(*p1.As<const UiWorldMapFocusRec>());
    return FrameDefProc(hdr, p1, p2);
}

// A click on a point of interest that the map layout places opens the
// world map and shows the point on its map; one the layout lacks opens
// nothing, and the parent hears every click.
TEST_F(TextDataLinkFrame, AClickedPointOfInterestOpensTheWorldMapAtIt) {
    CPoiContent content;
    MapLayoutTest::CLayout layout;
    Content::CMapLayoutPointOfInterest placed = {};
    placed.m_WorldPosition[0] = 120.0f;
    placed.m_WorldPosition[1] = -45.0f;
    // The layout's array holds pointers to placements, here one, so both this pointer and the
    // record behind it must outlive the use of the layout.
    const Content::CMapLayoutPointOfInterest* placedPtr = &placed;
    layout.AddMap(0, 8).m_PointOfInterest = {&placedPtr, 1};
    layout.Link();
    content.layout = layout.Layout();
    // Ties the placement to point 31. This works after linking because the layout refers to the
    // record itself and not to a copy.
    placed.m_Name = {&content.Poi(31, layout.MapDef(8))->m_header, 0};
    // Point 32 is on the same map but has no placement, so there is no position to show for it.
    content.Poi(32, layout.MapDef(8));

    s_heard = {};
    const FrameId listener = FrameCreate(0, 0, 2, WorldMapListenerProc, nullptr);
    FrameRegisterMsg(listener, UI_MSG_WORLD_MAP);
    FrameRegisterMsg(listener, WORLD_MAP_FOCUS);
    const FrameId parent = FrameCreate(0, 0, 3, FrameDefProc, nullptr);
    const FrameId frame = FrameCreate(parent, 0, 1, CtlTextDataLinkProc, nullptr);
    TStrBuf<wchar> there, elsewhere;
    ASSERT_TRUE(DataLinkEncodePoi(&there, 31));
    ASSERT_TRUE(DataLinkEncodePoi(&elsewhere, 32));
    // The unplaced point comes first: link 0 is point 32 and link 1 is point 31.
    const std::u16string text = u"[" + std::u16string(elsewhere.Str()) + u"] [" + std::u16string(there.Str()) + u"]";
    ASSERT_TRUE(ShowsLinks(frame, text, 2));

    // Stands in for a mouse click: the text child notifies its parent, the control. The record is
    // a local, and the checks follow at once, so all handling has to happen within the call.
    const auto click = [&](int32_t link) {
        CtlTextLinkActivated activated = {link, 0};
        FrameNotifyParent(FrameGetChild(frame, 0), CTL_TEXT_NOTIFY_LINK_ACTIVATED, 0, &activated);
    };
    click(0);
    EXPECT_TRUE(s_heard.opens.empty());
    EXPECT_TRUE(s_heard.focus.empty());
    click(1);
    ASSERT_EQ(std::vector<uint32_t>{1}, s_heard.opens);
    ASSERT_EQ(1u, s_heard.focus.size());
    const UiWorldMapFocusRec& focus = s_heard.focus[0];
    EXPECT_EQ(1u, focus.coordMode);
    ASSERT_NE(nullptr, focus.map);
    EXPECT_EQ(8u, focus.map->m_DataId);
    // The placement's world coordinates arrive unchanged.
    EXPECT_NEAR(120.0f, focus.x, 1e-4f);
    EXPECT_NEAR(-45.0f, focus.y, 1e-4f);
    EXPECT_EQ(0u, focus.extra);
    EXPECT_EQ(1u, focus.zoom);
    FrameDestroy(parent);
    FrameDestroy(listener);
}

// A parent that destroys the text when one of its links is clicked.
int32_t DestroyOnActivationProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY)
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            rec && rec->notifyId == CTL_TEXT_NOTIFY_LINK_ACTIVATED && FrameIsValid(rec->childId))
            FrameDestroy(rec->childId);
    return FrameDefProc(hdr, p1, p2);
}

// The text destroyed by its parent on a click looks no further at the link.
TEST_F(TextDataLinkFrame, AParentMayDestroyTheTextWhenALinkIsClicked) {
    CPoiContent content;
    // With no map and no layout there is nowhere to open; what matters is that the link decodes
    // and can be clicked.
    content.Poi(31, nullptr);
    const FrameId parent = FrameCreate(0, 0, 3, DestroyOnActivationProc, nullptr);
    const FrameId frame = FrameCreate(parent, 0, 1, CtlTextDataLinkProc, nullptr);
    TStrBuf<wchar> poi;
    ASSERT_TRUE(DataLinkEncodePoi(&poi, 31));
    ASSERT_TRUE(ShowsLinks(frame, u"[" + std::u16string(poi.Str()) + u"]", 1));

    CtlTextLinkActivated activated = {0, 0};
    // The control is destroyed while it is still handling this notification, so it must not touch
    // its members once its parent has answered.
    FrameNotifyParent(FrameGetChild(frame, 0), CTL_TEXT_NOTIFY_LINK_ACTIVATED, 0, &activated);
    EXPECT_FALSE(FrameIsValid(frame));
    FrameDestroy(parent);
}

// The tooltips the widgets were asked for: child code and link kind.
std::vector<std::pair<int32_t, uint32_t>> s_asked;
// Creates no tooltip, so a frame found under the piece cannot have come from here.
void RecordTooltip(FrameId, int32_t childCode, DataLinkClient::IData* link) {
    s_asked.emplace_back(childCode, link->GetType());
}

// A hovered point of interest shows its name in a tooltip under the piece
// that asks; an item is left to the widgets; a user link, a hover that
// ends and a link the control does not hold show nothing.
TEST_F(TextDataLinkFrame, AHoveredLinkShowsItsTooltipUnderThePieceThatAsks) {
    CPoiContent content;
    content.Poi(31, nullptr)->m_TextName = POI_NAME;
    content.Item(7);
    s_asked.clear();
    // The source is global, so it is taken out again at the end of the test; otherwise later
    // hovers would still reach the recorder.
    Ui::CtlTextDataLinkSetTooltipSource(RecordTooltip);
    const FrameId frame = Make(0);
    TStrBuf<wchar> poi, item;
    ASSERT_TRUE(DataLinkEncodePoi(&poi, 31));
    ASSERT_TRUE(DataLinkEncodeItem(&item, 7));
    const std::u16string text = u"[" + std::u16string(poi.Str()) + u"] [" + std::u16string(item.Str()) + u"] [" +
                                UserLink(u"Bob") + u"]";
    // The indices follow the text: 0 is the point of interest, 1 the item and 2 the user.
    ASSERT_TRUE(ShowsLinks(frame, text, 3));

    const FrameId piece = FrameCreate(0, 0, 4, FrameDefProc, nullptr);
    // The tooltip is to appear under piece with the given child code. The hovers that should show
    // different things use different codes, so their results can be checked apart.
    const auto hover = [&](int32_t link, uint32_t over, uint32_t code) {
        CtlTextLinkHover rec = {link, over, piece, code};
        FrameNotifyParent(FrameGetChild(frame, 0), CTL_TEXT_NOTIFY_LINK_HOVER, 0, &rec);
    };
    // A hover record with over at 0 means the hover has ended, so nothing may be created.
    hover(0, 0, 9);
    EXPECT_EQ(0u, FrameGetChild(piece, 9));
    hover(0, 1, 9);
    // A content frame is found only if the child is a dialog with the tooltip host as its page, so
    // this checks the structure as well as the presence.
    const FrameId name = CtlTooltipGetContent(FrameGetChild(piece, 9));
    ASSERT_NE(0u, name);
    std::u16string shown;
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        TextAdvance(0);
        m_ui.Advance();
        TFArray<wchar> decoded;
        CtlTextGetDecodedText(name, &decoded);
        shown = decoded.Count() && decoded.Ptr() ? std::u16string(decoded.Ptr()) : std::u16string();
        return shown == u"Falls";
    }, std::chrono::seconds(5))) << std::string(shown.begin(), shown.end());
    hover(1, 1, 10);
    hover(2, 1, 11);
    // The control holds links 0 to 2, so index 3 is one past the end.
    hover(3, 1, 12);
    // The single entry also shows that the point of interest, hovered earlier, was handled by the
    // control and not passed to the source.
    EXPECT_EQ((std::vector<std::pair<int32_t, uint32_t>>{{10, DATA_LINK_ITEM}}), s_asked);
    for (uint32_t code : {10u, 11u, 12u})
        EXPECT_EQ(0u, FrameGetChild(piece, static_cast<int32_t>(code))) << code;
    Ui::CtlTextDataLinkSetTooltipSource(nullptr);
    FrameDestroy(piece);
    FrameDestroy(frame);
}

}  // namespace
