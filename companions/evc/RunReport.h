#pragma once

#include "EncoderCommand.h"
#include "FfmpegProcess.h"

#include <optional>
#include <string>
#include <vector>

// What evc tells about a conversion beside its progress: whether the output
// holds all that was asked for, and how much of the source was damaged.
namespace evc {

// Whole seconds as hh:mm:ss.
std::string ClockText(double Seconds);

// Where the conversion starts in the source: -ss, or 0.
double StartSeconds(const TEncodeOptions& Options);

// The length the output should have: -t, or the header's length less the
// start, whichever is shorter; none when neither is known.
std::optional<double> ExpectedSeconds(const TEncodeOptions& Options,
                                      std::optional<double> HeaderSeconds);

// The incomplete report without "evc: " when the output falls short of
// Expected by more than max(1 s, 2 %); empty when it holds enough.
std::string IncompleteReport(const TEncodeOptions& Options, double Expected, double Got);

// What the system said when WrittenFile, which becomes OutputFile, could take
// no more ("Cannot write '...': No space left on device."); empty when ffmpeg
// told of no such error. ffmpeg may end with 0 all the same, as when only its
// trailer could not be written.
std::string WriteFailure(const TFfmpegResult& Result, const std::string& OutputFile,
                         const std::string& WrittenFile);

// Why ffmpeg failed: what the system said when WrittenFile, which becomes
// OutputFile, could take no more ("Cannot write '...': No space left on
// device."), else ffmpeg's exit code and last line.
std::string FailureReason(const TFfmpegResult& Result, const std::string& OutputFile,
                          const std::string& WrittenFile);

// Counts the places where the decoders of the converted streams reported
// damage while converting: all their error lines at one output time are one
// place. Notes of the demuxer (an index entry that names a stream without
// media, say), the muxer or the encoders are no damage to the media.
class TDamageCounter {
public:
    // Decoders by the names ffmpeg gives them in its messages ("cook").
    explicit TDamageCounter(std::vector<std::string> Decoders);
    void AddErrorLine(const std::string& Line, long long OutputMicroseconds);
    int Places() const { return Count; }

private:
    std::vector<std::string> Decoders;
    int Count = 0;
    long long LastTime = -1;
};

// "1 damaged place in the source was skipped", "3 damaged places ... were".
std::string DamagedPlacesText(int Places);

} // namespace evc
