#pragma once

#include <cstdint>
#include <string>

namespace vornik {

// One installed device as the frame knows it: what its machine registry key
// says and whether it is attached. Text is UTF-8.
struct TAVREL_DEVICE_INFO {
    std::string key; // the registry subkey's name
    std::string dll;
    std::string path; // the folder with its page library and skin
    std::string name;
    std::int32_t plug = 0; // non-zero: attached
    std::string deviceType;
    std::string softwareVersion;
    std::string firmwareVersion;
};

} // namespace vornik
