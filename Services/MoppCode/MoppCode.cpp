/*
 * Converts the header of a collision code block to the target's byte order, in place. The routine
 * checks a copy of the header first and writes to the block only after the last check has passed.
 * The type table names this routine in its closing entry, beside the type's name.
 */
#include "Services/MoppCode/MoppCode.h"

#include "Core/Platform/Common/Log.h"

namespace {

bool OffsetInRange(float value) {
    // A NaN fails both comparisons.
    return value > -MOPP_MAX_OFFSET && value < MOPP_MAX_OFFSET;
}

uint32_t Reject(const char* check) {
    LogPrintf(LOG_ERROR, "MoppCode: bad block: %s", check);
    return 0;
}

}  // namespace

uint32_t MoppCodeSwapBytes(uint32_t moppCodeBytes, void* moppData, uint32_t target, const void*) {
    if (!PackFileTargetIsSwapped(target) || !moppData || !moppCodeBytes)
        return 1;
    // The minimum is 20 + 1 = 21 bytes. This has to come before the copy below, which reads 20
    // bytes.
    if (moppCodeBytes < sizeof(MoppHeader) + 1)
        return Reject("mopp->moppCodeBytes >= sizeof(MoppHeader) + 1");

    MoppHeader header;
    // Copying puts no alignment demand on moppData.
    __builtin_memcpy(&header, moppData, sizeof(header));
    if (!OffsetInRange(header.offset[0]))
        return Reject("(header->offset[0] > -1e9f) && (header->offset[0] < 1e9f)");
    if (!OffsetInRange(header.offset[1]))
        return Reject("(header->offset[1] > -1e9f) && (header->offset[1] < 1e9f)");
    if (!OffsetInRange(header.offset[2]))
        return Reject("(header->offset[2] > -1e9f) && (header->offset[2] < 1e9f)");
    if (!(header.byteCodeSize < MOPP_MAX_BYTE_CODE_SIZE))
        return Reject("header->byteCodeSize < 10000000");
    if (header.byteCodeSize < 0)
        return Reject("header->byteCodeSize >= 0");
    // A size of 100 needs exactly 20 + 100 + 1 = 121 bytes. In 64 bits the signed size and the
    // unsigned length compare by value.
    if (int64_t{sizeof(MoppHeader)} + header.byteCodeSize + 1 != int64_t{moppCodeBytes})
        return Reject("(sizeof(MoppHeader) + header->byteCodeSize + 1) == mopp->moppCodeBytes");

    uint8_t* words = static_cast<uint8_t*>(moppData);
    for (uint32_t i = 0; i < sizeof(MoppHeader) / 4; ++i, words += 4) {
        uint32_t word;
        __builtin_memcpy(&word, words, 4);
        word = __builtin_bswap32(word);
        __builtin_memcpy(words, &word, 4);
    }
    return 1;
}

const PackTypeDef MOPP_CODE_PACK_TYPE[] = {
    {PACK_DEF_ARRAY, "moppData", PACK_TYPE_BYTE, 0, nullptr},
    {PACK_DEF_END, "PackMoppType", nullptr, 8, MoppCodeSwapBytes},
};
