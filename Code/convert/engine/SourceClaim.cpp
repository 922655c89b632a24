#include "SourceClaim.h"

#include <cstdint>
#include <cstdio>

std::string TSourceClaim::FileOf(const std::string& OutputFolder, const std::string& Key) {
    // FNV-1a: the same on every machine and build, as a shared folder needs.
    uint64_t Hash = 14695981039346656037ull;
    for (const unsigned char Byte : Key)
        Hash = (Hash ^ Byte) * 1099511628211ull;
    char Name[40];
    std::snprintf(Name, sizeof Name, ".korvalin-claim-%016llx",
                  static_cast<unsigned long long>(Hash));
    return OutputFolder + Name;
}
