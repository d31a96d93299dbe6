// Text with chat links: how the text is cut into runs, tokens and quoted
// segments, and the links the control keeps.

#include "Game/Ui/Controls/CtlTextDataLink.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Ui::CTextDataLinks;

// Appends to the caller's link list, so a test can build several texts against one list. The
// result must also be valid coded text, whatever the input was.
std::u16string Build(const wchar* text, CTextDataLinks* links) {
    TextBuffer out;
    Ui::CtlTextDataLinkBuild(text, links, &out);
    EXPECT_TRUE(TextValidateCoded(out.Ptr()));
    return std::u16string(out.Ptr());
}

// The expected text, piece by piece.
class CExpected {
public:
    // The result starts with the base text even when no piece follows, which is what an empty
    // input has to produce.
    CExpected() { TextEncodeIdTo(&m_out, Ui::TEXT_DATA_LINK_BASE); }
    // Encodes one run as its own literal. Two calls give a different string from one call with the
    // joined text, so the expectations pin where the text is cut as well as what it says.
    CExpected& Lit(const wchar* text) {
        TextEncodeLiteralTo(&m_out, TextEncodeIdArgs(Ui::TEXT_DATA_LINK_LITERAL,
                                                     {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)}));
        return *this;
    }
    // A plain link carries a colour parameter too, #000000; leaving it out would change the
    // encoding and fail the exact comparison.
    CExpected& Plain(uint32_t index, const wchar* name) {
        TextEncodeIdArgsTo(&m_out, Ui::TEXT_DATA_LINK_PLAIN,
                           {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, index),
                            TextParamString(TEXT_PARAM_SEGMENT_FIRST, name),
                            TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, u"#000000")});
        return *this;
    }
    CExpected& Link(uint32_t index, const wchar* name, const wchar* color) {
        TextEncodeIdArgsTo(&m_out, Ui::TEXT_DATA_LINK_COLORED,
                           {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, index),
                            TextParamString(TEXT_PARAM_SEGMENT_FIRST, name),
                            TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, color)});
        return *this;
    }
    std::u16string Str() const { return std::u16string(m_out.Ptr()); }

private:
    TextBuffer m_out;
};

class TextDataLink : public testing::Test {
protected:
    void TearDown() override { TextBuffersRecycle(); }
    // Takes the name from a decoded link, so the expectations do not depend on its wording. It is
    // copied before the reference is released.
    std::u16string CoinsName() {
        DataLinkClient::IData* link = DataLinkDecode(u"ARAnAAA=");
        std::u16string name = link->GetText();
        link->Release();
        return name;
    }
    CTextDataLinks m_links;
};

TEST_F(TextDataLink, TokensThatDoNotDecodeStayLiteralBetweenTheirRuns) {
    EXPECT_EQ(CExpected().Str(), Build(u"", &m_links));
    EXPECT_EQ(CExpected().Lit(u"a ").Lit(u"[]").Lit(u" b").Str(), Build(u"a [] b", &m_links));
    // Brackets alone do not make a link: when the content does not decode, the token stays in the
    // text with its brackets.
    EXPECT_EQ(CExpected().Lit(u"[AAAA]").Str(), Build(u"[AAAA]", &m_links));
    EXPECT_EQ(CExpected().Lit(u"[not a link]").Str(), Build(u"[not a link]", &m_links));
    EXPECT_EQ(0u, m_links.Count());
}

TEST_F(TextDataLink, ABracketThatDoesNotCloseStartsAPlainRunBeforeTheLink) {
    const std::u16string name = CoinsName();
    // The second opening bracket comes before any closing one, so "[ab" becomes a run of its own
    // and the search for a token starts again at the later bracket.
    EXPECT_EQ(CExpected().Lit(u"x").Lit(u"[ab").Link(0, name.c_str(), u"#F2C20D").Lit(u"y").Str(),
              Build(u"x[ab[ARAnAAA=]y", &m_links));
    ASSERT_EQ(1u, m_links.Count());
    EXPECT_EQ(10000u, m_links.Get(0)->AsCoins()->GetCoins());
}

TEST_F(TextDataLink, QuotedSegmentsCarryTheirRunLengths) {
    // The open marker becomes one with a length for the run that follows: "b" gives 1, and "hi "
    // below gives 3, with the link after it not counted.
    EXPECT_EQ(CExpected().Lit(u"a").Lit(u"<quote=1>").Lit(u"b").Str(), Build(u"a<quote>b", &m_links));
    const std::u16string name = CoinsName();
    EXPECT_EQ(CExpected().Lit(u"<quote=3>").Lit(u"hi ").Link(0, name.c_str(), u"#F2C20D").Str(),
              Build(u"<quote>hi [ARAnAAA=]", &m_links));
}

TEST_F(TextDataLink, LinkIndicesContinueAcrossTexts) {
    const std::u16string name = CoinsName();
    // Takes index 0, so the two links of the next text get 1 and 2.
    Build(u"[ARAnAAA=]", &m_links);
    EXPECT_EQ(CExpected().Link(1, name.c_str(), u"#F2C20D").Lit(u" ").Link(2, name.c_str(), u"#F2C20D").Str(),
              Build(u"[ARAnAAA=] [ARAnAAA=]", &m_links));
    EXPECT_EQ(3u, m_links.Count());
    // A count of 1 means the list holds the sole reference and the build kept none for itself.
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(1u, m_links.Get(i)->GetRefCount());
}

TEST_F(TextDataLink, MarkersOfCodedTextInTheTextAreShownAsReplacements) {
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows,
    // and "b" is one. The control character must not reach the output, where it could be read as
    // coding.
    EXPECT_EQ(CExpected().Lit(u"a\uFFFDb").Str(), Build(u"a\x01" u"b", &m_links));
}

// Outside text in the game's text comes as a literal span of its length:
// inside it links still decode and every run is quoted; after it the game's
// text is read again.
TEST_F(TextDataLink, LiteralSpansQuoteTheOutsideTextTheyCover) {
    const std::u16string name = CoinsName();
    // The span covers two characters, "ab"; the <br> after it belongs to the game's text again and
    // gets no quote.
    EXPECT_EQ(CExpected().Lit(u"x").Lit(u"<quote=2>").Lit(u"ab").Lit(u"<br>").Str(),
              Build(u"x<quote=2>ab<br>", &m_links));
    // The span of 14 is "hi " with 3, the bracketed token with 10 and "!" with 1. The link splits
    // it into two quoted runs of 3 and 1, and </c> lies outside.
    EXPECT_EQ(CExpected()
                  .Lit(u"<quote=3>")
                  .Lit(u"hi ")
                  .Link(0, name.c_str(), u"#F2C20D")
                  .Lit(u"<quote=1>")
                  .Lit(u"!")
                  .Lit(u"</c>")
                  .Str(),
              Build(u"<quote=14>hi [ARAnAAA=]!</c>", &m_links));
    // A span inside quoted text is the player's own characters.
    EXPECT_EQ(CExpected().Lit(u"<quote=11>").Lit(u"a<quote=1>b").Str(), Build(u"<quote>a<quote=1>b", &m_links));
    // A length beyond the end is cut to what is left, here from 99 to 2. A length that is not a
    // number, as below, leaves the marker as ordinary text.
    EXPECT_EQ(CExpected().Lit(u"<quote=2>").Lit(u"ab").Str(), Build(u"<quote=99>ab", &m_links));
    EXPECT_EQ(CExpected().Lit(u"<quote=x>ab").Str(), Build(u"<quote=x>ab", &m_links));
}

TEST_F(TextDataLink, NpcLinksInOutsideTextCarryANameOnly) {
    const auto npc = [](const wchar* coded) {
        TStrBuf<wchar> link;
        DataLinkEncodeNpc(&link, coded);
        return u"[" + std::u16string(link.Str()) + u"]";
    };
    // This name carries a literal parameter, while the guard's below is a bare text id. In outside
    // text the first is refused and stays as characters; the second becomes a link.
    const wchar* notice = TextEncodeIdArgs(4711, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"suspended")});
    const std::u16string system = npc(notice);
    const std::u16string guard = npc(TextEncodeId(4712));
    const std::u16string quoted = u"<quote>" + system + guard;
    std::u16string marker = u"<quote=";
    // The refused link is quoted at its full encoded length, which is worked out here because it
    // depends on the encoder.
    for (char c : std::to_string(system.size()))
        marker += static_cast<wchar>(c);
    marker += u">";
    EXPECT_EQ(CExpected().Lit(marker.c_str()).Lit(system.c_str()).Plain(0, TextEncodeId(4712)).Str(),
              Build(quoted.c_str(), &m_links));
    ASSERT_EQ(1u, m_links.Count());
    EXPECT_NE(nullptr, m_links.Get(0)->AsNpc());

    // In the game's own text the name is kept, its literals quoted.
    const wchar* quotedNotice =
        TextEncodeIdArgs(4711, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"<quote=9>suspended")});
    // Index 1, since the guard's link already took 0 in the same list. The quote of 9 is the
    // length of "suspended".
    EXPECT_EQ(CExpected().Plain(1, quotedNotice).Str(), Build(system.c_str(), &m_links));
}

TEST_F(TextDataLink, PlayerNamesAreQuotedInsideTheirLinks) {
    TStrBuf<wchar> link;
    DataLinkEncodeUser(&link, u"<c=#F00>Bob", Guid{1, 2, 3, {4}});
    const std::u16string text = u"[" + std::u16string(link.Str()) + u"]";
    // The markup in the name counts as characters: 8 for the colour tag and 3 for Bob give 11, so
    // the tag is shown and not applied.
    const wchar* name = TextEncodeIdArgs(Ui::TEXT_DATA_LINK_LITERAL,
                                         {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"<quote=11><c=#F00>Bob")});
    EXPECT_EQ(CExpected().Plain(0, name).Str(), Build(text.c_str(), &m_links));
}

}  // namespace
