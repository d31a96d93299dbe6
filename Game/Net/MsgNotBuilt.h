#pragma once
// The receive handler of message tables whose module is not built yet. A 0
// from a handler is a dispatch failure that closes the connection, so such a
// message is taken as handled; the first one of each message id is logged,
// so that what is missing shows.

#include "Core/Basics/Types.h"

class CMsgNotBuilt {
public:
    // module: the table's owner, as the log line names it.
    explicit constexpr CMsgNotBuilt(const char* module) : m_module(module) {}
    // msg: the unpacked structure, its message id first. Returns 1.
    int32_t Handle(const void* msg);

private:
    const char* m_module;
    // One bit per message id already logged.
    uint64_t m_logged[65536 / 64] = {};
};
