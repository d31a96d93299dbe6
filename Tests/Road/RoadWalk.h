#pragma once
// The steps a person takes on the road, as the road test and the frame
// benchmarks take them: each drives the client through its window (keys,
// clicks) and waits, bounded, for what the person would see next; each
// answers false when that never shows.

#include "Tests/Road/RoadClient.h"

#include <string>

namespace Road {

// The login page is up and its dialog has wiped in.
bool LoginPageShown(CClient& client);
// A child of the login page's dialog (its fields and buttons), on the
// client thread; 0 while there is none.
FrameId LoginField(int32_t code);
// The characters a field of the login page holds, on the client thread.
std::u16string LoginFieldText(int32_t code);
// Types the account into the page's fields and presses Enter; false when
// the fields do not show what was typed.
bool LogIn(CClient& client, const std::string& email, const std::string& password);
bool CharacterListShown(CClient& client);
// The one character is picked and Play, which takes the Enter key, is
// enabled within the limit.
bool PlayEnabled(CClient& client, std::chrono::milliseconds limit = std::chrono::seconds(30));
// The game's scene is up.
bool WorldShown(CClient& client);

}  // namespace Road
