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
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ChatTest {
class CScope;
}

namespace UiControlsTest {
ChatTest::CScope* ChatScopeCreate();
void ChatScopeDestroy(ChatTest::CScope* scope);
ChatClient::IContext* ChatScopeContext(ChatTest::CScope* scope);
}  // namespace UiControlsTest

namespace {

const Guid BOB = {0x11223344, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

const wchar* Literal(const wchar* text) {
    return TextEncodeIdArgs(Ui::TEXT_DATA_LINK_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
}

class TextDataLinkFrame : public testing::Test {
protected:
    TextDataLinkFrame() {
        std::vector<TextStringSource> strings(Ui::TEXT_DATA_LINK_BASE + 1, TextStringSource{u"-", 0, false});
        strings[Ui::TEXT_DATA_LINK_BASE] = {u"", 0, false};
        strings[Ui::TEXT_DATA_LINK_LITERAL] = {u"%str1%", 0, false};
        strings[Ui::TEXT_DATA_LINK_COLORED] = {u"{%num1%:%STR1%:%str2%}", 0, false};
        strings[Ui::TEXT_DATA_LINK_PLAIN] = {u"{%num1%:%STR1%}", 0, false};
        TextCacheReset();
        TextCacheSetFileSource(&m_texts);
        m_texts.files[u"texts"].bytes = TextTest::StringFile(strings);
        TextCacheAddLanguage(0, Ui::TEXT_DATA_LINK_BASE + 1, {u"texts"});
        TextSetLanguage(0);
        m_chat = UiControlsTest::ChatScopeContext(m_scope);
        ChatClientContextSet(m_chat);
    }
    ~TextDataLinkFrame() override {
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
        const FrameId child = FrameGetChild(frame, 0);
        std::u16string shown;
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
    std::u16string UserLink(const wchar* name) {
        TStrBuf<wchar> link;
        DataLinkEncodeUser(&link, name, BOB);
        return link.Str();
    }

    // Made before the frame harness and gone after it, in its own module table.
    struct ScopeDeleter {
        void operator()(ChatTest::CScope* scope) const { UiControlsTest::ChatScopeDestroy(scope); }
    };
    std::unique_ptr<ChatTest::CScope, ScopeDeleter> m_scopeHolder{UiControlsTest::ChatScopeCreate()};
    ChatTest::CScope* m_scope = m_scopeHolder.get();
    ChatClient::IContext* m_chat = nullptr;
    TextTest::CMemorySource m_texts;
    FrTest::CHarness m_ui;
};

TEST_F(TextDataLinkFrame, ShowsLinksAsInlineItemsAndKeepsTheirObjects) {
    const FrameId frame = Make(0);
    const std::u16string text = u"hi [" + UserLink(u"Bob") + u"] and [] there";
    CtlTextSetText(frame, Literal(text.c_str()));
    // A player's name is quoted inside its link.
    EXPECT_EQ(u"hi {0:<quote=3>Bob} and [] there", Shown(frame, u"hi {0:<quote=3>Bob} and [] there"));
    Ui::CCtlTextDataLink* control = Ui::CCtlTextDataLink::FromFrameId(frame);
    ASSERT_NE(nullptr, control);
    ASSERT_EQ(1u, control->Links().Count());
    EXPECT_EQ(u"Bob", std::u16string(control->Links().Get(0)->AsUser()->GetUserName()));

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
    m_chat->SetFilterLevel(0);
    EXPECT_EQ(u"What the fuck", Shown(frame, u"What the fuck"));
    FrameDestroy(frame);

    const FrameId plain = Make(0);
    m_chat->SetFilterLevel(1);
    CtlTextSetText(plain, Literal(u"What the fuck"));
    EXPECT_EQ(u"What the fuck", Shown(plain, u"What the fuck"));
    FrameDestroy(plain);
}

}  // namespace
