#pragma once
// CmpCompress: encodes a buffer in the compressed format (CmpFormat.h) that
// CmpDecompress reads back.
//
// outputData must hold sourceBytes bytes. On return *outputBytes is the size
// of the result, at most sourceBytes; when it equals sourceBytes the output
// holds the source unchanged (the stored form), which is used whenever
// compression does not save at least 4 bytes.
//
// oldSourceData, when given, is an older version of the same data: when the
// two sizes are within a factor of 2 of each other the delta method is used
// and *usedOld (when usedOld is not null) is set to 1, else 0. Decoding delta
// output needs the same old source. flags must be 0. The output must overlap
// neither the source nor the old source.
//
// The result depends only on the inputs: the same bytes in give the same
// bytes out, on every machine.

#include "Core/Basics/Types.h"

void CmpCompress(void* outputData, uint32_t* outputBytes, const void* sourceData, uint32_t sourceBytes,
                 const void* oldSourceData, uint32_t oldSourceBytes, uint32_t flags, uint32_t* usedOld);
