#pragma once

#include "config/ProfileData.h"

#include <cstddef>

namespace vornik {

// Which program's copy of the records an operation works on: the two clear a
// profile differently before loading it.
enum class ConfigSide { Service, Pages };

// Makes a profile valid, or with clear sets it to the factory defaults of the
// slot (lighting, colour sets "DEFAULT" and "NEW", the slot's colour pattern
// in set 0; no key assignments, no links). Slots outside 0 to 5 get slot 0's.
void DefaultProfileData(PROFILE_DATA& data, bool clear, std::size_t slot);

// Used before a profile file is read: zeroes the record, brightness 5, the set
// names. The pages also put the slot's colour pattern into set 0, so a file
// without colour set 0 shows that pattern in the pages.
void ClearProfileData(PROFILE_DATA& data, std::size_t slot, ConfigSide side);

// Repairs the lighting of a profile just read from a file, whatever its slot:
// values out of range become slot 0's defaults, nameless colour sets are renewed.
void RepairProfileLighting(PROFILE_DATA& data);

} // namespace vornik
