#pragma once
// The demo servers' state: the account's characters and saved settings,
// which outlive each log-in, and the one world that the played character
// enters. Shared by the authentication and game servers' threads under its
// lock.

#include "Tests/Road/RoadPeersWire.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace Road {

struct DemoCharacter {
    std::u16string name;
    uint8_t id[16] = {};
    // The looks and profession creation gave it (the character list's and
    // the world's); all zeros are race 0's man.
    uint8_t appearance[Wire::CHARACTER_APPEARANCE_BYTES] = {};
    uint8_t profession = Wire::CHARACTER_DEFAULT_PROFESSION;
};

struct DemoState {
    std::mutex lock;
    std::vector<DemoCharacter> characters;
    // The account's settings as the client last saved them.
    std::vector<uint8_t> settings;
    // The character the last select named.
    DemoCharacter playing;
    uint8_t nextId = 1;
    // Where the servers' lines go (stderr unless set).
    FILE* log = nullptr;
};

// A line of the demo servers' log: what they served, and each request they
// refused and why.
void DemoLog(DemoState& state, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Whether a name may be given to a new character: 1 to 19 characters of
// letters and single spaces inside, as the character list shows them.
bool DemoNameValid(const std::u16string& name);

}  // namespace Road
