// Banner and announcement texts from the server and the content: the link
// markup filter stays within the text's bounds and never makes it longer.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Ui/Widgets/Alert/AlLinkFilter.h"

#include <string>

void FuzzOne(const uint8_t* data, size_t size) {
    const std::u16string input = FuzzWideText(data, size);
    std::u16string text = input;
    const uint32_t count = static_cast<uint32_t>(text.size());
    // A guard unit after the text catches a write past its end.
    text.push_back(u'\xFEED');
    const uint32_t kept = Ui::Alert::AlertStripLinkMarkup(text.data(), count);
    FUZZ_CHECK(kept <= count && text[count] == u'\xFEED');

    // The array form, without a terminating 0.
    TFArray<wchar> array;
    for (char16_t c : input)
        array.Add(c);
    Ui::Alert::AlertStripLinkMarkup(&array);
    FUZZ_CHECK(array.Count() == kept);
    for (uint32_t i = 0; i < kept; ++i)
        FUZZ_CHECK(array[i] == text[i]);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"link", FuzzWideBytes(u"Go to <a=12>the vault</a> now", false)});
    seeds->push_back({"open-tag", FuzzWideBytes(u"open <a=never closed", false)});
    seeds->push_back({"plain", FuzzWideBytes(u"<b>kept</b> a < b > c <a", false)});
}
