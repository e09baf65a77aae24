#pragma once

#include <cctype>
#include <cstring>
#include <string>

namespace engine {

// Whether `name` ends in `lowerSuffix` ("…/a.PNG" ends in ".png"): the loaders tell a file's
// format by its name, and the shipped names mix cases.
inline bool endsWithNoCase(const std::string& name, const char* lowerSuffix) {
    const std::size_t k = std::strlen(lowerSuffix);
    if (name.size() < k) return false;
    for (std::size_t i = 0; i < k; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - k + i])) != lowerSuffix[i])
            return false;
    return true;
}

}  // namespace engine
