#pragma once
// What the type records of the schema share.

#include "Game/Content/ContentTypes.h"

#include <iterator>

namespace Content {

// Instances are built on zeroed memory, in which every field already has its
// empty value; the loader stores the record pointer in the first word.
template <typename T>
void* ContentConstruct(void* instance) {
    return instance;
}

template <uint32_t N>
constexpr uint32_t ContentFieldCount(const FieldRecord (&)[N]) {
    return N;
}

inline constexpr ParamDesc PARAM_TYPE_DESC = {u"Type"};
inline constexpr UnstoredDesc UNSTORED_OPTIONAL_DESC = {1};
extern const ConditionsDesc CONDITIONS_DESC;

}  // namespace Content
