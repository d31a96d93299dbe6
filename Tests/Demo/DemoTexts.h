#pragma once
// The demo's texts: the English words of every text id the road's screens,
// windows and dialogs show, by text id.

#include <cstdint>
#include <map>
#include <string>

namespace Demo {

const std::map<uint32_t, std::u16string>& DemoTexts();

}  // namespace Demo
