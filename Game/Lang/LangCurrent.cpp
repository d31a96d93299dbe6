/*
 * Holds one atomic number that any thread may set or read; relaxed order suffices because it
 * publishes no other data.
 */
#include "Game/Lang/LangCurrent.h"

#include <atomic>

namespace {

constexpr uint32_t TEXT_LANGUAGES = 4;
std::atomic<uint32_t> s_language;

}  // namespace

void LanguageSet(uint32_t language) {
    s_language.store(language < TEXT_LANGUAGES ? language : 0, std::memory_order_relaxed);
}

uint32_t LanguageGet() {
    return s_language.load(std::memory_order_relaxed);
}
