#include "SoundChain.h"

#include "RunReport.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <iterator>
#include <sstream>

namespace evc {
namespace {

// The loudness factor for a volume in percent: 100 keeps it, 200 doubles it.
std::string VolumeFactor(const std::string& Percent) {
    std::ostringstream Text;
    Text << std::stol(Percent) / 100.0;
    return Text.str();
}

// Lossy coders overshoot the peaks they are given, the more the fewer bits
// they have for a channel, and most of all where they cut away what they have
// no bits for, as the edges of a square wave. So the sound is held to a band
// the coder keeps whole, and its peaks to a ceiling below the overshoot of
// its bit rate, so that the decoded output never reaches full scale (the
// figures: bench/README.md). Below the ceiling the gain stays exact.
struct TSoundRoom {
    long UpToKbitsPerChannel;
    int CutoffHz;
    double Ceiling; // of the peaks, 1 being full scale
};
constexpr TSoundRoom SoundRooms[] = {{40, 8000, 0.596},  // -4.5 dBFS
                                     {48, 10000, 0.668}, // -3.5 dBFS
                                     {64, 11000, 0.708}, // -3 dBFS
                                     {96, 15000, 0.794}, // -2 dBFS
                                     {LONG_MAX, 16000, 0.841}};

// The room for the run's bit rate and channels (ffmpeg's 128 kb/s in stereo
// when the command names none); the band ends below the output's Nyquist.
TSoundRoom SoundRoomOf(const TEncodeOptions& Options) {
    const long Kbits = Options.AudioBitrate ? std::stol(*Options.AudioBitrate) : 128;
    const long Channels = Options.Channels ? std::max(1L, std::stol(*Options.Channels)) : 2;
    TSoundRoom Room = *std::find_if(std::begin(SoundRooms), std::end(SoundRooms), [&](auto& R) {
        return Kbits / Channels <= R.UpToKbitsPerChannel;
    });
    if (Options.SampleRate)
        Room.CutoffHz = std::min<long>(Room.CutoffHz, std::stol(*Options.SampleRate) * 45 / 100);
    return Room;
}

// The band, two second-order low passes, then the ceiling; the limiter's
// look-ahead is taken back out.
std::string Limiting(const TSoundRoom& Room) {
    const std::string Lowpass = "lowpass=f=" + std::to_string(Room.CutoffHz) + ":p=2,";
    char Limit[96];
    std::snprintf(Limit, sizeof Limit,
                  "alimiter=limit=%.3f:attack=5:release=50:level=false:latency=true", Room.Ceiling);
    return Lowpass + Lowpass + Limit;
}

// The sound's way to the encoder: the output's rate and channels first, so
// that no resampling or down-mix after the limiter can raise a peak again.
} // namespace

std::string AudioFilter(const TEncodeOptions& Options, bool Untimed) {
    std::string Format;
    if (Options.SampleRate)
        Format += ":sample_rates=" + *Options.SampleRate;
    if (Options.Channels == "1" || Options.Channels == "2")
        Format += std::string(":channel_layouts=") + (*Options.Channels == "1" ? "mono" : "stereo");
    // Sound whose packets carry no time is timed by its samples, and cut by
    // them too: a seek by time cannot find its place. Such sources are sound
    // alone (RealAudio 1 as FFmpeg writes it).
    std::string Chain;
    if (Untimed) {
        Chain = "asetpts=N/SR/TB,";
        if (Options.Start || Options.Duration)
            Chain += "atrim=start=" + std::to_string(StartSeconds(Options)) +
                     (Options.Duration ? ":duration=" + std::to_string(*Options.Duration) : "") +
                     ",asetpts=PTS-STARTPTS,";
    }
    if (!Format.empty())
        Chain += "aformat=" + Format.substr(1) + ",";
    if (Options.Volume)
        Chain += "volume=" + VolumeFactor(*Options.Volume) + ",";
    return Chain + Limiting(SoundRoomOf(Options));
}

int SoundCutoffHz(const TEncodeOptions& Options) {
    return SoundRoomOf(Options).CutoffHz;
}

} // namespace evc
