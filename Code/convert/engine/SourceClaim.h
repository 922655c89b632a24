#pragma once

#include <string>

// A run's claim on converting a source into an output folder, held while it
// converts and records it, so that runs side by side, on one machine or on
// several sharing the folder, convert each source once. The claim is a
// locked file in the folder; however its holder ends, the lock goes with it,
// and a claim left by a killed run is taken over.
class TSourceClaim {
public:
    enum class TState {
        Held,          // this run converts the source
        HeldByAnother, // another run still converts it
        Unavailable    // the folder takes no claim; the run converts without one
    };
    // Key tells the source and its settings apart from every other.
    TSourceClaim(const std::string& OutputFolder, const std::string& Key);
    ~TSourceClaim();
    TSourceClaim(const TSourceClaim&) = delete;
    TSourceClaim& operator=(const TSourceClaim&) = delete;

    TState State() const { return Claimed; }

    // The claim's file in OutputFolder, which ends with the separator: hidden,
    // and named by a digest of the key.
    static std::string FileOf(const std::string& OutputFolder, const std::string& Key);

private:
    std::string File;
    int Handle = -1;
    TState Claimed = TState::Unavailable;
};
