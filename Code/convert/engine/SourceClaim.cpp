/*
 * The claim file's name is the output folder plus a dot-led name taken from the key's digest.
 */
#include "SourceClaim.h"

#include "StrFunc.h"

std::string TSourceClaim::FileOf(const std::string& OutputFolder, const std::string& Key) {
    return OutputFolder + ".korvalin-claim-" + StableDigest(Key);
}
