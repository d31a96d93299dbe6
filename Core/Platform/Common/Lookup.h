#pragma once
// Host-name lookup: turns an address text (a host name with an optional
// ":port", or a numeric address) into NetAddress values without blocking the
// caller. Numeric texts are answered at once on the calling thread; names are
// resolved on the "AddressLookup" thread and answered on a Compute pool
// thread. A failed, cancelled or shut-down lookup is answered with no
// addresses; every lookup is answered exactly once.

#include "Core/Basics/Types.h"

struct NetAddress;

class IAddressNotify {
public:
    // name is the caller's text; addresses are valid only during the call.
    virtual void OnLookup(const wchar* name, uint32_t addressCount, const NetAddress* addresses) = 0;
    virtual ~IAddressNotify() = default;
};

// Errors recorded on a request (never passed on).
constexpr uint32_t ADDRESS_LOOKUP_ERROR_CANCELLED = 1223;
constexpr uint32_t ADDRESS_LOOKUP_ERROR_SHUTDOWN = 1115;
constexpr uint32_t ADDRESS_LOOKUP_ERROR_INVALID = 10022;

// Names of up to this many characters, terminator included, are resolved;
// longer ones fail.
constexpr uint32_t ADDRESS_LOOKUP_NAME_CHARS = 256;
// The most addresses one lookup reports.
constexpr uint32_t ADDRESS_LOOKUP_MAX_ADDRESSES = 64;

constexpr uint32_t PERF_ADDRESS_LOOKUPS_PENDING = 24;
constexpr uint32_t PERF_ADDRESS_LOOKUPS_STARTED = 25;

// A numeric text calls OnLookup (text, 1, address) before returning and
// writes no id. Otherwise the text is a host name, optionally followed by
// ":" and a port (base 0; 0 or none keeps defaultPort; above 65535 the
// lookup fails); lookupId (may be null) receives a nonzero id for
// AddressLookupCancel.
void AddressLookupAsync(uint32_t* lookupId, const wchar* text, uint16_t defaultPort, IAddressNotify* notify);
// A pending lookup with that id is answered with no addresses; any other id
// is ignored.
void AddressLookupCancel(uint32_t lookupId);
// Starts the "AddressLookup" thread once.
void AddressLookupStart();
// Part of the platform's shutdown: pending lookups are answered with no
// addresses and the thread ends.
void AddressLookupShutdown();

// Test seam: while held (nonzero), the thread takes no new request, so
// requests stay pending.
void AddressLookupHoldForTest(int hold);
