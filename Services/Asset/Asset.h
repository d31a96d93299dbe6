#pragma once
// The asset front end: the door through which the client's modules ask for
// game data files.

// Delivers the finished loads' notifications; on the client thread, once per
// frame and while a reader waits for a load.
void AssetPumpNotifications();
