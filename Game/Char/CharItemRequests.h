#pragma once
// The character module's answers to the item module's questions about the
// controlled character (Game/Item/ItemCharRequests.h): the module context
// installs them when it starts and removes them when it stops.

namespace ItemClient {
class ICharRequests;
}

namespace CharClient {

// Answers from the calling thread's character context.
ItemClient::ICharRequests* CharItemRequests();

}  // namespace CharClient
