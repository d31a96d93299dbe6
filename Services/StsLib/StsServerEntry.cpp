/*
 * Fills, compares, orders, prints and hashes the key that names a server. Parsing works on a
 * bounded copy of the text and touches the address alone. Equality and order both add the port to
 * the core's address comparison, and order moves on to a later field only while the earlier ones
 * tie.
 */
#include "Services/StsLib/StsServerEntry.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Str.h"

namespace {

// The default port of the parse; no server entry uses it, so it marks an
// address written without one.
constexpr uint16_t PARSE_DEFAULT_PORT = 9;

// The difference wraps at 32 bits and is read as signed, so 1 orders after 0xFFFFFFFF: 1 -
// 0xFFFFFFFF is 2, which is positive.
int CompareWords(uint32_t a, uint32_t b) {
    const int32_t diff = static_cast<int32_t>(a - b);
    return diff < 0 ? -1 : diff > 0 ? 1 : 0;
}

}  // namespace

int StsServerEntryParseAddress(StsServerEntry* entry, const wchar* text, int32_t length) {
    wchar buffer[STS_SERVER_ENTRY_ADDRESS_CHARS + 1];
    uint32_t chars = length < 0 ? StrLen(text) : static_cast<uint32_t>(length);
    if (chars > STS_SERVER_ENTRY_ADDRESS_CHARS)
        chars = STS_SERVER_ENTRY_ADDRESS_CHARS;
    // Stops at a zero even inside the given length, so a length beyond the text reads nothing past
    // its end; i reaches 54 at most, and the buffer's extra element takes the terminator.
    uint32_t i = 0;
    for (; i < chars && text[i]; ++i)
        buffer[i] = text[i];
    buffer[i] = 0;
    NetAddress address;
    if (!AddressParse(&address, buffer, PARSE_DEFAULT_PORT))
        return 0;
    if (AddressGetPort(&address) == PARSE_DEFAULT_PORT)
        AddressSetPort(0, &address);
    // Stored after the parse has succeeded, so a refused text leaves the entry as it was.
    entry->address = address;
    return 1;
}

int StsServerEntryEqual(const StsServerEntry* a, const StsServerEntry* b) {
    return AddressCompare(&a->address, &b->address) == 0 && a->address.port == b->address.port &&
                   a->productType == b->productType && a->appIndex == b->appIndex &&
                   a->deployment == b->deployment && a->epoch == b->epoch
               ? 1
               : 0;
}

int StsServerEntryGreater(const StsServerEntry* a, const StsServerEntry* b) {
    int order = AddressCompare(&a->address, &b->address);
    if (!order) {
        // The core's comparison leaves ports out; entries keep them apart.
        const uint16_t pa = AddressGetPort(&a->address);
        const uint16_t pb = AddressGetPort(&b->address);
        order = pa < pb ? -1 : pa > pb ? 1 : 0;
    }
    if (!order)
        order = CompareWords(a->productType, b->productType);
    if (!order)
        order = CompareWords(a->appIndex, b->appIndex);
    if (!order)
        order = CompareWords(a->deployment, b->deployment);
    if (!order)
        order = a->epoch < b->epoch ? -1 : a->epoch > b->epoch ? 1 : 0;
    return order > 0 ? 1 : 0;
}

uint32_t StsServerEntryToText(wchar* out, uint32_t outChars, const StsServerEntry* entry, uint32_t extra) {
    if (!outChars)
        return 0;
    wchar address[ADDRESS_V6_TEXT_CHARS + 8];
    AddressToString(&entry->address, ADDRESS_V6_TEXT_CHARS + 8, address,
                    AddressGetPort(&entry->address) ? ADDRESS_FORMAT_WITH_PORT : ADDRESS_FORMAT_ADDRESS);
    int n;
    if (extra)
        n = StrPrintf(out, outChars, u"%s %u %u %u %u %u", address, entry->productType, entry->appIndex,
                      entry->deployment, entry->epoch, extra);
    else
        n = StrPrintf(out, outChars, u"%s %u %u %u %u", address, entry->productType, entry->appIndex,
                      entry->deployment, entry->epoch);
    // A negative result gives no count, so the text that reached the buffer is measured instead.
    return n < 0 ? StrLen(out) : static_cast<uint32_t>(n);
}

uint32_t StsServerEntryHash(const StsServerEntry* entry) {
    // Takes in raw bytes, so entries should be built from zeroed memory: a differing byte anywhere
    // in the address counts.
    return HashBytes(entry, sizeof(*entry));
}
