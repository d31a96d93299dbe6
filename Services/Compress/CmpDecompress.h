#pragma once
// CmpDecompress: decodes a whole buffer of the compressed format
// (CmpFormat.h), window method 0 and delta method 1.
//
// outputBytes is the exact decompressed size and compressedBytes the size of
// the compressed data; when they are equal the data is stored as it stands
// and is copied. The delta method copies spans out of oldSourceData, the
// older version of the same data (null and 0 for method 0 data).
//
// False on corrupt data (logged with the method); the output is then partly
// written and must be discarded. Missing input bits read as 0, so truncated
// data is caught by the checks on what it decodes to. The output may overlap
// neither the compressed data nor the old source.

#include "Core/Basics/Types.h"

bool CmpDecompress(void* outputData, uint32_t outputBytes, const void* compressedData, uint32_t compressedBytes,
                   const void* oldSourceData, uint32_t oldSourceBytes);
// The same decoder taking every symbol one at a time, without its decoding
// loop: the same results and outputs. It is there to check that loop against.
bool CmpDecompressOneStepAtATime(void* outputData, uint32_t outputBytes, const void* compressedData,
                                 uint32_t compressedBytes, const void* oldSourceData, uint32_t oldSourceBytes);
