#pragma once
// Service-type helpers shared by the vendor window's pages.

#include "Core/Basics/Types.h"

namespace VendorClient {
class IVendorInstance;
}

// 1 for the buy-side services (0, 1, 3, 4), 0 for the sell side and none
// (2, 5, 6). A type past 6 comes from the server: logged, taken as none.
uint32_t VndIsBuyService(uint32_t serviceType);
// The coded caption above a price for the instance's current service.
const wchar* VndGetPriceCaption(const VendorClient::IVendorInstance* vendorInstance);
