#pragma once
// The blocks module: the map rectangle cut into squares of 12288 units, each
// with a packfile of detail data loaded on demand. Users pin the blocks they
// read; a streaming module also keeps a window of blocks around the focus
// loaded and tells its listeners when each block arrives or goes.

#include "Engine/Map/MapModules.h"

namespace NPackFile {
class CPackFile;
}

namespace NMap {

// The edge of a block in world units (four terrain chunks).
constexpr float BLOCK_DIMS = 12288.0f;
// The streamed window reaches this far beyond the focus on each side.
constexpr float BLOCK_WINDOW_REACH = 24576.0f;

struct BlockCoord {
    uint32_t x;
    uint32_t y;
    bool operator==(const BlockCoord&) const = default;
};

// A range of blocks (x0, y0) to (x1, y1).
struct BlockRange {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
    bool operator==(const BlockRange&) const = default;
};

class IBlock {
public:
    virtual bool IsLoaded() const = 0;
    // The block's packfile, or null while not loaded; the block keeps it.
    virtual NPackFile::CPackFile* GetPackFile() const = 0;
    virtual void Unpin() = 0;

protected:
    ~IBlock() = default;
};

class IBlockNotify {
public:
    virtual void OnBlockLoaded(const BlockCoord& coord) = 0;
    virtual void OnBlockUnloaded(const BlockCoord& coord) = 0;

protected:
    ~IBlockNotify() = default;
};

class IBlockContextTool : public IBlockContext {
public:
    virtual bool IsStreaming() const = 0;
    // Whether the map keeps its detail data (terrain heights) in block files.
    virtual bool UsesBlockFiles() const = 0;
    virtual uint32_t GetPendingCount() const = 0;
    // Completes finished reads and tells the listeners.
    virtual void Poll() = 0;
    // Pins the block and returns it loaded (reading it now when needed).
    virtual IBlock* PinBlock(const BlockCoord& coord) = 0;
    virtual void UnpinBlock(const BlockCoord& coord) = 0;
    virtual const BlockCoord* GetBlockDims() const = 0;
    // Rectangles relative to the map's minimum corner.
    virtual void GetBlockRect(RectF* out, const BlockCoord& coord) const = 0;
    virtual void GetBlockRangeRect(RectF* out, const BlockRange& range) const = 0;
    // The block of a map position, which must lie in the map rectangle.
    virtual void GetBlockCoord(BlockCoord* out, const Vec2& position) const = 0;
    // The blocks a rectangle covers (end values rounded up).
    virtual void GetBlockRange(BlockRange* out, const RectF& rect) const = 0;
    virtual void AddListener(IBlockNotify* listener) = 0;
    virtual void RemoveListener(IBlockNotify* listener) = 0;
};

// Load, pin and unload lines in the log when on (off at start).
void BlockSetVerbose(bool verbose);

}  // namespace NMap
