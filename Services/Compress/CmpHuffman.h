#pragma once
// Length-limited canonical Huffman codes for the compressor's blocks.
//
// HuffBuildCodes turns the counts of an alphabet's symbols into code lengths
// of at most 31 bits, gives each symbol its canonical code (CmpFormat.h) and,
// with a writer, writes the code table as the decoders read it. The same
// counts always give the same codes and the same table bits.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/Compress/CmpBitWriter.h"

// A symbol's code: the low bitCount bits of value, sent most significant
// first. bitCount 0 is the zero-bit code of a block's only used symbol.
struct HuffCode {
    uint32_t bitCount;
    uint32_t value;
};

// Builds the codes of symbols 0..symbolCount - 1 (symbolCount below 65,536)
// from their counts. codes is resized to the transmitted symbol count: one
// past the last symbol with a nonzero count (0 when none is used); symbols
// without a code get {0, 0} and must not be written. With a writer, the
// table (the count in 16 bits, then runs of code lengths from the top
// symbol down) is written to it.
void HuffBuildCodes(TFArray<HuffCode>* codes, uint32_t symbolCount, const uint32_t* counts, CCmpBitWriter* writer);

// Writes one symbol's code.
inline void HuffWriteCode(CCmpBitWriter* writer, const HuffCode& code) {
    ASSERTMSG(code.bitCount < 8 * sizeof(code.value), "code.bitCount < 8 * sizeof(code.value)");
    writer->Write(code.value, code.bitCount);
}
