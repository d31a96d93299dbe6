/*
 * Removes link tags from text in a single pass, compacting it in place; the array overload wraps
 * the raw one and keeps the array's count and terminator in step.
 */
#include "Game/Ui/Widgets/Alert/AlLinkFilter.h"

namespace Ui {
namespace Alert {
namespace {

bool StartsLinkTag(const wchar* text, uint32_t at, uint32_t count) {
    // Counting from the "<" keeps the lookahead inside the text; "<abc>" fails both tests and
    // stays.
    const uint32_t left = count - at;
    if (left >= 3 && text[at + 1] == u'a' && (text[at + 2] == u'>' || text[at + 2] == u'='))
        return true;
    return left >= 4 && text[at + 1] == u'/' && text[at + 2] == u'a' && text[at + 3] == u'>';
}

}  // namespace

uint32_t AlertStripLinkMarkup(wchar* text, uint32_t count) {
    if (!text)
        return 0;
    uint32_t end = 0;
    while (end < count && text[end])
        ++end;
    uint32_t kept = 0;
    for (uint32_t i = 0; i < end;) {
        if (text[i] == u'<' && StartsLinkTag(text, i, end)) {
            while (i < end && text[i] != u'>')
                ++i;
            if (i < end)
                ++i;
            continue;
        }
        text[kept++] = text[i++];
    }
    // Without a 0 and without tags, kept equals count and there is no slot for a terminator.
    if (kept < count)
        text[kept] = 0;
    return kept;
}

void AlertStripLinkMarkup(TFArray<wchar>* text) {
    if (!text || !text->Count())
        return;
    const bool terminated = (*text)[text->Count() - 1] == 0;
    const uint32_t kept = AlertStripLinkMarkup(text->Ptr(), text->Count());
    text->SetCount(kept);
    if (terminated)
        text->Add(0);
}

}  // namespace Alert
}  // namespace Ui
