#include "Services/Asset/Asset.h"

void AssetPumpNotifications() {
    // No backend loads anything yet, so no load ever finishes.
}
