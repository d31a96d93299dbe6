#pragma once
// Link markup in banner texts: every "<a>", "<a=..." and "</a>" tag is
// dropped up to and including its ">"; a tag without a ">" is dropped to
// the end of the text. Other characters stay in order.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace Ui {
namespace Alert {

// Filters the first count units of text in place (stopping at a 0) and
// returns the units kept.
uint32_t AlertStripLinkMarkup(wchar* text, uint32_t count);
// The decoded text a text control hands over (0-terminated or not).
void AlertStripLinkMarkup(TFArray<wchar>* text);

}  // namespace Alert
}  // namespace Ui
