#include "Services/PortalCli/PortalGroupConverters.h"

void PortalGroupRegisterHistoryListConverter(uint32_t groupType, IPortalGroupHistoryListConverter* converter) {
    PhRegisterGroupHistoryListConverter(groupType, converter);
}

IPortalGroupHistoryListConverter* PortalGroupGetHistoryListConverter(uint32_t groupType) {
    return PhGetGroupHistoryListConverter(groupType);
}
