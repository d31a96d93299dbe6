#pragma once
// Cyclic redundancy checks of stored and transferred data: CRC-32 (the
// reflected polynomial 0xEDB88320 of zlib and IEEE 802.3) and CRC-32C
// (Castagnoli, reflected 0x82F63B78). They detect damage; neither is keyed.
//
// previousCrc is 0 for a whole buffer. Passing one call's result as the next
// call's previousCrc continues the check over the concatenated data:
//     CrcCompute(CrcCompute(0, a, na), b, nb) == CRC-32 of a followed by b.
// data may be null only when bytes is 0; 0 bytes return previousCrc.

#include "Core/Basics/Types.h"

uint32_t CrcCompute(uint32_t previousCrc, const void* data, uint32_t bytes);
uint32_t Crc32cCompute(uint32_t previousCrc, const void* data, uint32_t bytes);

// Crc32cCompute uses the processor's CRC32 instruction when it has SSE4.2
// (and folds 256 or more bytes with carry-less multiplication on 64-byte
// registers where the processor has AVX-512 VPCLMULQDQ), the table otherwise.
// CrcCompute folds with carry-less multiplication where it can. Every path
// gives the same results. The two below are the instruction and the table
// path alone; Crc32cComputeHw may be called only when Crc32cHasHardware().
bool Crc32cHasHardware();
uint32_t Crc32cComputeHw(uint32_t previousCrc, const void* data, uint32_t bytes);
uint32_t Crc32cComputeTable(uint32_t previousCrc, const void* data, uint32_t bytes);

// The paths the two checks can take. CrcForcePath makes both take one path
// (where it applies to the call's length) until it is called again with
// CRC_PATH_AUTO; it returns false, changing nothing, for a path the
// processor lacks. For tests, which check every path a machine has.
enum CrcPath {
    CRC_PATH_AUTO,   // the fastest the processor has
    CRC_PATH_TABLE,  // tables alone
    CRC_PATH_HW,     // 16-byte carry-less folding for CRC-32, the CRC32 instruction for CRC-32C
    CRC_PATH_WIDE,   // 64-byte folding (AVX-512 VPCLMULQDQ) from 256 bytes on, CRC_PATH_HW below
};
bool CrcPathAvailable(CrcPath path);
bool CrcForcePath(CrcPath path);
// The path the calling thread's last CrcCompute or Crc32cCompute took.
CrcPath CrcLastPath();
