/*
 * Defines GUID-keyed records and the traits that let hash tables use a GUID as key. CPvpGame and
 * CUtConfig both take their identity from CNetGuid and expose their data through read-only
 * interfaces, so readers get const pointers while the owner keeps the concrete type. A CUtConfig
 * additionally owns the CUtMapRotationData records added to it.
 */
#pragma once
// Shared PvP records: the games the server lists, the tournament
// configurations with their map rotations, and the hash of the GUID keys
// that the PvP, portal and chat tables use.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

// The byte hash of the 16 bytes of a GUID, in memory order.
uint32_t GuidHash(const Guid& guid);

// A 16-byte GUID compared as four 32-bit words.
class CNetGuid {
public:
    CNetGuid() = default;
    // Explicit, so a plain Guid does not turn into a CNetGuid unnoticed in a comparison.
    explicit CNetGuid(const Guid& guid) : m_guid(guid) {}
    const Guid& Get() const { return m_guid; }
    bool operator==(const CNetGuid& other) const;

protected:
    // Zeroed by default, so two default-constructed objects compare equal.
    Guid m_guid{};
};

// Hash and Equal must agree: equal keys have to give equal hashes. Both cover all 16 bytes, so
// changing one to skip a part of the GUID means changing the other.
struct NetGuidTraits {
    static uint32_t Hash(const Guid& key) { return GuidHash(key); }
    static bool Equal(const Guid& a, const Guid& b) { return CNetGuid(a) == CNetGuid(b); }
};

namespace PvpCommon {

// Size of the name array, one more than the copy limit below. A 70-character name is cut to 62
// characters plus the terminator, and the last element keeps its initial zero.
constexpr uint32_t PVP_CONFIG_NAME_CHARS = 64;
// The name is copied into this many characters, terminator included.
constexpr uint32_t PVP_CONFIG_NAME_COPY_CHARS = 63;

// Read-only view of a listed game. The protected destructor keeps holders of this pointer from
// deleting the record.
class IPvpGame {
public:
    virtual uint32_t GetBuildId() const = 0;
    virtual uint32_t GetConstantOne() const = 0;
    virtual uint32_t GetTypeByte() const = 0;
    virtual uint32_t GetServerValue() const = 0;
    virtual uint32_t GetCapacity() const = 0;
    virtual uint32_t GetCount() const = 0;
    // Writes through the pointer without a check, so it must not be null.
    virtual void GetGuid(Guid* out) const = 0;
    virtual uint32_t GetZeroValue() const = 0;
    virtual uint32_t GetRotationIndex() const = 0;
    virtual uint32_t GetZeroValue2() const = 0;
    virtual bool IsFull() const = 0;

protected:
    ~IPvpGame() = default;
};

// Everything but the player count is fixed at construction; a change to another value needs a new
// record.
class CPvpGame final : public CNetGuid, public IPvpGame {
public:
    CPvpGame(const Guid& guid, uint32_t typeByte, uint32_t capacity, uint32_t count, uint32_t serverValue,
             uint32_t rotationIndex);
    // Takes the count as it is, even above the capacity; IsFull allows for that.
    void SetCount(uint32_t count) { m_count = count; }

    uint32_t GetBuildId() const override { return m_buildId; }
    uint32_t GetConstantOne() const override { return m_constantOne; }
    uint32_t GetTypeByte() const override { return m_typeByte; }
    uint32_t GetServerValue() const override { return m_serverValue; }
    uint32_t GetCapacity() const override { return m_capacity; }
    uint32_t GetCount() const override { return m_count; }
    void GetGuid(Guid* out) const override { *out = m_guid; }
    uint32_t GetZeroValue() const override { return m_zeroValue; }
    uint32_t GetRotationIndex() const override { return m_rotationIndex; }
    uint32_t GetZeroValue2() const override { return m_zeroValue2; }
    // A game with 10 of 10 or 11 of 10 players is full, and so is one with capacity 0 and no
    // players.
    bool IsFull() const override { return m_count >= m_capacity; }

private:
    uint32_t m_buildId;
    uint32_t m_typeByte;
    // Not a constructor argument and without a setter, so it stays 1 for every game; the two zero
    // values below stay 0 in the same way.
    uint32_t m_constantOne = 1;
    uint32_t m_capacity;
    uint32_t m_count;
    uint32_t m_serverValue;
    uint32_t m_zeroValue = 0;
    uint32_t m_rotationIndex;
    uint32_t m_zeroValue2 = 0;
};

class IPvpUtMapRotationData {
public:
    virtual uint32_t GetRotationValue() const = 0;
    virtual uint32_t GetExtraValue() const = 0;
    virtual uint32_t GetExtraFlag() const = 0;
    virtual uint32_t GetRotationByte() const = 0;
    virtual uint32_t GetMaxPlayers() const = 0;
    virtual uint32_t GetMapId() const = 0;

protected:
    ~IPvpUtMapRotationData() = default;
};

// One map entry of a configuration, unchanged after construction. The constructor sets four of the
// values; the extra value and extra flag keep their defaults of 0 and 1.
class CUtMapRotationData final : public IPvpUtMapRotationData {
public:
    CUtMapRotationData(uint32_t mapId, uint32_t rotationByte, uint32_t maxPlayers, uint32_t rotationValue)
        : m_mapId(mapId), m_rotationByte(rotationByte), m_maxPlayers(maxPlayers), m_rotationValue(rotationValue) {}
    uint32_t GetRotationValue() const override { return m_rotationValue; }
    uint32_t GetExtraValue() const override { return m_extraValue; }
    uint32_t GetExtraFlag() const override { return m_extraFlag; }
    uint32_t GetRotationByte() const override { return m_rotationByte; }
    uint32_t GetMaxPlayers() const override { return m_maxPlayers; }
    uint32_t GetMapId() const override { return m_mapId; }

private:
    uint32_t m_mapId;
    uint32_t m_rotationByte;
    uint32_t m_maxPlayers;
    uint32_t m_rotationValue;
    uint32_t m_extraValue = 0;
    uint32_t m_extraFlag = 1;
};

// Read-only view of a configuration. Readers walk the rotations with indexes from 0 to
// GetRotationCount() - 1.
class IPvpUtConfig {
public:
    virtual void GetGuid(Guid* out) const = 0;
    virtual uint32_t GetReservedValue() const = 0;
    // Null beyond the count.
    virtual const IPvpUtMapRotationData* GetRotation(uint32_t index) const = 0;
    virtual uint32_t GetRotationCount() const = 0;
    virtual uint32_t GetExtraValue() const = 0;
    virtual void GetSecondGuid(Guid* out) const = 0;
    virtual uint32_t GetConfigValue() const = 0;
    virtual const wchar* GetName() const = 0;

protected:
    ~IPvpUtConfig() = default;
};

// Owns its rotation records. Copying is deleted because two copies would hold the same pointers
// and free them twice.
class CUtConfig final : public CNetGuid, public IPvpUtConfig {
public:
    CUtConfig(const Guid& guid, const wchar* name, uint32_t configValue);
    // Not virtual, which is enough because the class is final and neither base offers a way to
    // delete the object through the interface.
    ~CUtConfig();
    CUtConfig(const CUtConfig&) = delete;
    CUtConfig& operator=(const CUtConfig&) = delete;
    void AddRotation(uint32_t mapId, uint32_t rotationByte, uint32_t maxPlayers, uint32_t rotationValue);

    void GetGuid(Guid* out) const override { *out = m_guid; }
    uint32_t GetReservedValue() const override { return m_reservedValue; }
    // The returned pointer belongs to the configuration and is valid until that is destroyed.
    const IPvpUtMapRotationData* GetRotation(uint32_t index) const override;
    uint32_t GetRotationCount() const override { return m_rotations.Count(); }
    uint32_t GetExtraValue() const override { return m_extraValue; }
    void GetSecondGuid(Guid* out) const override { *out = m_secondGuid; }
    uint32_t GetConfigValue() const override { return m_configValue; }
    const wchar* GetName() const override { return m_name; }

private:
    uint32_t m_reservedValue = 0;
    // Stays all zero: neither the constructor nor a setter changes it.
    Guid m_secondGuid{};
    TFArray<CUtMapRotationData*> m_rotations;
    uint32_t m_configValue;
    uint32_t m_extraValue = 0;
    // An array inside the object, so the pointer from GetName lives as long as the configuration.
    wchar m_name[PVP_CONFIG_NAME_CHARS]{};
};

}  // namespace PvpCommon
