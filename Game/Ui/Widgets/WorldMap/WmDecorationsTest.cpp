/*
 * Checks the close button's tooltip from key binding to readable text. The fixture builds a string
 * file in memory with the few texts the tooltip needs and makes it the text cache's only language.
 * Each case then sets the key table, asks for the coded tooltip and decodes it, which may take
 * several text updates.
 */
#include "Game/Ui/Widgets/WorldMap/WmDecorations.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Text/TextCache.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextTestSupport.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::WorldMap;

// The close button's texts in a string file; keys bound as each case says.
class WmCloseTooltipTest : public testing::Test {
protected:
    void SetUp() override {
        // The vector is indexed by text id, so STRINGS must stay above the largest id used here,
        // 49787.
        std::vector<TextStringSource> strings(STRINGS, TextStringSource{u"", 0, false});
        strings[WM_CLOSE_BUTTON_TEXT_KEYED] = {u"%str1% (%str2%)", 0, false};
        strings[WM_CLOSE_BUTTON_TEXT_UNKEYED] = {u"%str1%", 0, false};
        strings[WM_CLOSE_BUTTON_TEXT_NAME] = {u"World Map", 0, false};
        // A key's name is a literal in this text.
        strings[TEXT_LITERAL_ID] = {u"%str1%", 0, false};
        TextCacheReset();
        TextCacheSetFileSource(&m_files);
        m_files.files[u"texts"].bytes = TextTest::StringFile(strings);
        TextCacheAddLanguage(0, STRINGS, {u"texts"});
        TextSetLanguage(0);
    }
    void TearDown() override {
        // The key table and the text cache are shared beyond the fixture, so both are put back;
        // the file source is cleared because m_files dies with the fixture.
        Bind(FRAME_KEY_BINDINGS);
        TextBuffersRecycle();
        TextCacheReset();
        TextCacheSetFileSource(nullptr);
    }
    // Every key bound to itself, and the given one to the map's control.
    static void Bind(uint32_t key) {
        uint32_t table[FRAME_KEY_BINDINGS];
        // Passing FRAME_KEY_BINDINGS matches no k, which leaves the plain table without the extra
        // binding.
        for (uint32_t k = 0; k < FRAME_KEY_BINDINGS; ++k)
            table[k] = k == key ? WM_CLOSE_BUTTON_KEY : k;
        FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
    }
    static std::u16string Decoded(const wchar* coded) {
        struct Result {
            std::u16string text;
            // A flag of its own marks the end, as an empty text is also a possible result.
            bool done = false;
        } result;
        TextDecodeCoded(
            coded,
            [](void* user, const wchar* text) {
                auto* out = static_cast<Result*>(user);
                out->text = text ? text : u"";
                out->done = true;
            },
            &result);
        // Decoding may finish later, so the text system is advanced until the callback has run,
        // for five seconds at most; after that the text is still empty and the comparison fails.
        TestSupport::WaitUntil([&] {
            TextAdvance(0);
            return result.done;
        }, std::chrono::seconds(5));
        return result.text;
    }

    static constexpr uint32_t STRINGS = 50000;
    static constexpr uint32_t KEY_M = 77;
    static constexpr uint32_t TEXT_LITERAL_ID = 49787;
    TextTest::CMemorySource m_files;
};

TEST_F(WmCloseTooltipTest, TheTooltipNamesTheMapsKeyOrTheMapAlone) {
    Bind(KEY_M);
    EXPECT_EQ(u"World Map (M)", Decoded(WmCloseButtonTooltip()));
    Bind(FRAME_KEY_BINDINGS);
    EXPECT_EQ(u"World Map", Decoded(WmCloseButtonTooltip()));
}

}  // namespace
