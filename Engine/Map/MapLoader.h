#pragma once
// The map loader: turns a map file into a finished map in small steps, each
// within the caller's time budget: it reads the file, parses it as a
// packfile, converts its chunks, creates the map object, then creates the
// modules one per step in the registry's order.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"

class CIGrScene;
class IAssetHandle;

namespace NPackFile {
class CPackFile;
}

namespace NMap {

class CMap;
class CModuleRegistry;

enum EMapLoaderState : uint32_t {
    MAP_LOADER_CONSTRUCTED = 0,
    MAP_LOADER_READING = 1,
    MAP_LOADER_PARSED = 2,
    MAP_LOADER_CREATING = 3,
    MAP_LOADER_DONE = 4,
    MAP_LOADER_FAILED = 5,
};

class IMapLoader : public IRefCount {
public:
    // 1 when the loader has nothing more to do, else 0.
    virtual uint32_t Update(uint32_t milliseconds) = 0;
    virtual uint32_t GetState() = 0;
    // Modules created so far over the modules of the map type.
    virtual float GetProgress() = 0;
    // The finished map, handed over once.
    virtual CMap* TakeMap() = 0;
};

constexpr uint32_t MAP_LOADER_NAME_CHARS = 260;
constexpr float MAP_CREATE_DIMS = 6144.0f;

}  // namespace NMap

// A loader holding one reference for the caller. registry: whose modules it
// creates (null: the process's).
NMap::IMapLoader* MapLoaderCreate(const wchar* fileName, uint32_t mapType, CIGrScene* scene, const RectF& rect,
                                  const NMap::CModuleRegistry* registry = nullptr);
