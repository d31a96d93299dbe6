/*
 * Keeps two process-wide stores behind free functions: lists of fallback keys found by key, and
 * inverse-kinematics configurations in the order they were added. They share one object, made on
 * first use, and no lock guards changes to it.
 */
#include "Engine/Model/ModelAnimRegistry.h"

#include <map>
#include <new>
#include <vector>

namespace {

struct IkEntry {
    ModelIkConfig config;
    std::vector<ModelIkJointPair> pairs;
    std::vector<float> weights, limits, stiffness;
};

struct Registries {
    std::map<uint64_t, std::vector<uint64_t>> fallbacks;
    std::vector<IkEntry> ik;
};

// Lives for the whole process.
Registries& Get() {
    // Placement new into static storage means that no destructor runs at exit, so late callers
    // still find the registries.
    alignas(Registries) static unsigned char storage[sizeof(Registries)];
    static Registries* registries = ::new (storage) Registries();
    return *registries;
}

}  // namespace

void AnimFallbackRegistryClear() {
    Get().fallbacks.clear();
}

void AnimFallbackRegistryAdd(uint64_t key, const uint64_t* fallbacks, uint32_t count) {
    // Adding a key again replaces its list. A count of 0 stores an empty list, which the lookup
    // reports as none.
    Get().fallbacks[key].assign(fallbacks, fallbacks + count);
}

const uint64_t* AnimFallbackRegistryFind(uint64_t key, uint32_t* count) {
    const auto found = Get().fallbacks.find(key);
    if (found == Get().fallbacks.end() || found->second.empty()) {
        *count = 0;
        return nullptr;
    }
    *count = static_cast<uint32_t>(found->second.size());
    // The pointer holds only until this key is added again or the registry is cleared.
    return found->second.data();
}

void ModelIkRegistryClear() {
    Get().ik.clear();
}

void ModelIkRegistryAdd(const ModelIkConfig& config) {
    IkEntry& entry = Get().ik.emplace_back();
    entry.config = config;
    const uint32_t n = config.jointCount;
    entry.pairs.assign(config.pairs, config.pairs + n);
    entry.weights.assign(config.weights, config.weights + n);
    entry.limits.assign(config.limits, config.limits + n);
    entry.stiffness.assign(config.stiffness, config.stiffness + n);
}

uint32_t ModelIkRegistryCount() {
    return static_cast<uint32_t>(Get().ik.size());
}
