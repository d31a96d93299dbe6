#pragma once
// The packer tables of the portal events: modules register, per group type,
// what packs and unpacks their application data, and the game-client layer
// finds it there. Only group type 0 exists.

#include "Core/Basics/Types.h"

constexpr uint32_t GC_PORTAL_GROUP_TYPES = 1;

// The packers of one module. Each table keeps the pointer it is given.
class IGcGroupAppDataKeyPacker {
public:
    virtual ~IGcGroupAppDataKeyPacker() = default;
};
class IGcGroupEventListPacker {
public:
    virtual ~IGcGroupEventListPacker() = default;
};
class IGcGroupRoleAppDataKeyPacker {
public:
    virtual ~IGcGroupRoleAppDataKeyPacker() = default;
};
class IGcUserAppDataPacker {
public:
    virtual ~IGcUserAppDataPacker() = default;
};

// Each asserts a known group type and an empty entry; at start-up.
void GcRegisterGroupAppDataKeyPacker(uint32_t groupType, IGcGroupAppDataKeyPacker* packer);
void GcRegisterGroupEventListPacker(uint32_t groupType, IGcGroupEventListPacker* packer);
void GcRegisterGroupRoleAppDataKeyPacker(uint32_t groupType, IGcGroupRoleAppDataKeyPacker* packer);
// Asserts an empty entry.
void GcRegisterUserAppDataPacker(IGcUserAppDataPacker* packer);

// The registered packer, or null; for an unknown group type null as well.
IGcGroupAppDataKeyPacker* GcGetGroupAppDataKeyPacker(uint32_t groupType);
IGcGroupEventListPacker* GcGetGroupEventListPacker(uint32_t groupType);
IGcGroupRoleAppDataKeyPacker* GcGetGroupRoleAppDataKeyPacker(uint32_t groupType);
IGcUserAppDataPacker* GcGetUserAppDataPacker();
