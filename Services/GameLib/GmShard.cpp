#include "Services/GameLib/GmShard.h"

namespace {

// Indexed by shard id: 1 for 0 to 63, 2 for 64 to 127, 0 for 128 to 192.
constexpr auto SHARD_TABLE = [] {
    struct Table {
        uint16_t entry[SHARD_TABLE_ENTRIES];
    } table = {};
    for (uint32_t id = 0; id < SHARD_TABLE_ENTRIES; ++id)
        table.entry[id] = id < 64 ? 1 : id < 128 ? 2 : 0;
    return table;
}();

}  // namespace

uint32_t ShardIsValid(uint32_t shardId) {
    return shardId < SHARD_TABLE_ENTRIES && SHARD_TABLE.entry[shardId] ? 1 : 0;
}
