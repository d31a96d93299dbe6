#include "Game/Ui/Widgets/Vendor/VndInt.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Vendor/VendorClientContext.h"

namespace {
constexpr uint32_t TEXT_PRICE_SELL = 47769;
constexpr uint32_t TEXT_PRICE_BUY = 48055;
}  // namespace

uint32_t VndIsBuyService(uint32_t serviceType) {
    switch (serviceType) {
        case 0:
        case 1:
        case 3:
        case 4:
            return 1;
        case 2:
        case 5:
        case 6:
            return 0;
        default:
            LogPrintf(LOG_ERROR, "Vendor: no valid case for service type %u", serviceType);
            return 0;
    }
}

const wchar* VndGetPriceCaption(const VendorClient::IVendorInstance* vendorInstance) {
    const uint32_t serviceType =
        vendorInstance ? vendorInstance->GetCurrentServiceType() : VendorClient::VENDOR_SERVICE_TYPES;
    return TextEncodeId(VndIsBuyService(serviceType) ? TEXT_PRICE_BUY : TEXT_PRICE_SELL);
}
