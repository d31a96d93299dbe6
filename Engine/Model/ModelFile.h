#pragma once
// The model file cache: model files requested by name and counted per use.

#include "Core/Basics/Types.h"

// Requests the model file (its data in arena 2 under the category) and counts
// a use; a file already requested only gains a use.
void ModelFileRequest(const wchar* fileName, uint32_t memCategory);
// Gives back one use of a model file requested earlier.
void ModelFileRelease(const wchar* fileName);
// The uses the file has; 0 for one never requested or given back.
uint32_t ModelFileGetUseCount(const wchar* fileName);
