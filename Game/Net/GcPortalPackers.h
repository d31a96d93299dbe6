#pragma once
// The packer tables of the portal events: modules register, per group type,
// what packs and unpacks their application data, and the game-client layer
// finds it there. Only group type 0 exists.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

constexpr uint32_t GC_PORTAL_GROUP_TYPES = 1;

namespace RapidXml {
class IXElem;
}
class ITempHeap;

// The packers of one module; each turns an application-data element of its
// group type (or of the user) into bytes for the client thread. False, or
// no bytes, when it has nothing to pack. The tables keep the pointers they
// are given.
class IGcGroupAppDataKeyPacker {
public:
    virtual ~IGcGroupAppDataKeyPacker() = default;
    virtual bool Pack(uint32_t changeId, const RapidXml::IXElem* elem, TFArray<uint8_t>* buffer,
                      const void** data, uint32_t* bytes) {
        (void)changeId, (void)elem, (void)buffer, (void)data, (void)bytes;
        return false;
    }
};
class IGcGroupEventListPacker {
public:
    virtual ~IGcGroupEventListPacker() = default;
    virtual bool Pack(const RapidXml::IXElem* events, TFArray<uint8_t>* buffer, const void** data,
                      uint32_t* bytes) {
        (void)events, (void)buffer, (void)data, (void)bytes;
        return false;
    }
};
class IGcGroupRoleAppDataKeyPacker {
public:
    virtual ~IGcGroupRoleAppDataKeyPacker() = default;
    virtual bool Pack(uint32_t changeId, const RapidXml::IXElem* elem, TFArray<uint8_t>* buffer,
                      const void** data, uint32_t* bytes) {
        (void)changeId, (void)elem, (void)buffer, (void)data, (void)bytes;
        return false;
    }
};
class IGcUserAppDataPacker {
public:
    virtual ~IGcUserAppDataPacker() = default;
    virtual bool Pack(uint32_t changeId, const RapidXml::IXElem* appData, TFArray<uint8_t>* buffer,
                      ITempHeap* heap, const void** data, uint32_t* bytes) {
        (void)changeId, (void)appData, (void)buffer, (void)heap, (void)data, (void)bytes;
        return false;
    }
};

// Each asserts a known group type and an empty entry; at start-up.
void GamePortalEventSetGroupAppDataKeyPacker(uint32_t groupType, IGcGroupAppDataKeyPacker* packer);
void GamePortalEventSetGroupEventListPacker(uint32_t groupType, IGcGroupEventListPacker* packer);
void GamePortalEventSetGroupRoleAppDataKeyPacker(uint32_t groupType, IGcGroupRoleAppDataKeyPacker* packer);
// Asserts an empty entry.
void GamePortalEventSetUserAppDataPacker(IGcUserAppDataPacker* packer);

// The registered packer, or null; for an unknown group type null as well.
IGcGroupAppDataKeyPacker* GcGetGroupAppDataKeyPacker(uint32_t groupType);
IGcGroupEventListPacker* GcGetGroupEventListPacker(uint32_t groupType);
IGcGroupRoleAppDataKeyPacker* GcGetGroupRoleAppDataKeyPacker(uint32_t groupType);
IGcUserAppDataPacker* GcGetUserAppDataPacker();
