// The chat filter over text that players wrote: the first byte picks the
// level, the rest is 16-bit text. The text keeps its length, and a unit
// either stays or becomes '-' where its folded form is not a space.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Content/ConstFilterChat.h"
#include "Services/GameLib/GmChatText.h"

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const uint32_t level = data[0] % 5;
    const std::u16string original = FuzzWideText(data + 1, size - 1);
    std::u16string text = original;
    ChatFilterApply(text.data(), level);
    FUZZ_CHECK(text.size() == original.size());
    std::u16string folded(original.size() + 1, u'\0');
    ChatFilterFoldText(folded.data(), original.c_str(), static_cast<uint32_t>(folded.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != original[i])
            FUZZ_CHECK(text[i] == u'-' && folded[i] != u' ' && level);
    }
}

namespace {

FuzzBytes Seed(uint8_t level, const std::u16string& text) {
    FuzzBytes bytes = {level};
    const FuzzBytes wide = FuzzWideBytes(text, false);
    bytes.insert(bytes.end(), wide.begin(), wide.end());
    return bytes;
}

}  // namespace

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"plain", Seed(1, u"What the fuck, the class assignment")});
    seeds->push_back({"spaced", Seed(2, u"f.u.c.k and s h i t")});
    seeds->push_back({"full-width", Seed(1, u"\uFF26\uFF35\uFF23\uFF2B \uFF71\uFF8E")});
    seeds->push_back({"off", Seed(0, u"fuck")});
}
