/*
 * Measures how long a finished output's picture and sound last, and words the first one that falls
 * short. ReadOutputStreams tries ReadMp4Index first and falls back to libavformat. In that case it
 * takes the first video and first audio stream's duration in its own time base, or the container's
 * duration when the file holds that one stream alone. ShortStreamReport compares each measured
 * length with the seconds converted, capped by the source's own stream, through HoldsWhole.
 */
#include "OutputStreams.h"

#include "EvcContract.h"
#include "Mp4Index.h"
#include "RunReport.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace evc {

namespace {

// avformat_close_input needs a pointer to the pointer, so it is given the address of the by-value
// copy.
struct TInputCloser {
    void operator()(AVFormatContext* Context) const { avformat_close_input(&Context); }
};

// "00:00:00.07": a stream that lasts a fraction of a second says how little.
std::string HundredthsText(double Seconds) {
    // Negative input counts as 0; 4.567 s rounds to 457 hundredths, printed as "00:00:04.57".
    const long long Hundredths = std::llround(std::max(0.0, Seconds) * 100);
    char Text[40];
    std::snprintf(Text, sizeof Text, "%s.%02lld", ClockText(Hundredths / 100).c_str(),
                  Hundredths % 100);
    return Text;
}

} // namespace

// A file neither reader can open gives a default result whose Opened is false.
TOutputStreams ReadOutputStreams(const std::string& File) {
    // FFmpeg's reader parses every sample table of an MP4's index as it opens
    // it, which for an hour takes longer than the whole check may.
    if (const std::optional<TOutputStreams> Index = ReadMp4Index(File))
        return *Index;
    AVFormatContext* Opened = nullptr;
    if (avformat_open_input(&Opened, File.c_str(), nullptr, nullptr) < 0)
        return {};
    const std::unique_ptr<AVFormatContext, TInputCloser> Context(Opened);
    TOutputStreams Streams{true, {}, {}};
    for (unsigned Index = 0; Index < Context->nb_streams; ++Index) {
        const AVStream& Stream = *Context->streams[Index];
        const AVMediaType Type = Stream.codecpar->codec_type;
        // The reference is bound before the type test; other stream types are skipped on the next
        // line.
        std::optional<double>& Seconds =
            Type == AVMEDIA_TYPE_VIDEO ? Streams.PictureSeconds : Streams.SoundSeconds;
        // A set value means an earlier stream of this kind was measured, so only the first of each
        // kind counts.
        if ((Type != AVMEDIA_TYPE_VIDEO && Type != AVMEDIA_TYPE_AUDIO) || Seconds)
            continue;
        if (Stream.duration != AV_NOPTS_VALUE && Stream.duration > 0)
            Seconds = static_cast<double>(Stream.duration) * av_q2d(Stream.time_base);
        else if (Context->nb_streams == 1 && Context->duration > 0) // as an MP3 tells it
            Seconds = static_cast<double>(Context->duration) / AV_TIME_BASE;
    }
    return Streams;
}

std::string ShortStreamReport(const TOutputStreams& Made, const TOutputStreams& Source,
                              double Got) {
    for (const auto& [Name, Stream] : {std::pair{"picture", &TOutputStreams::PictureSeconds},
                                       std::pair{"sound", &TOutputStreams::SoundSeconds}}) {
        const std::optional<double>& Held = Made.*Stream;
        const std::optional<double>& Own = Source.*Stream;
        // Got 5 s against a source sound stream of 3 s asks for 3 s only.
        const double Asked = Own ? std::min(Got, *Own) : Got;
        // A stream the output lacks, or whose length is unknown, is never reported as short.
        if (Held && !HoldsWhole(Asked, *Held))
            return std::string(IncompleteWord) + "the " + Name + " holds " + HundredthsText(*Held) +
                   IncompleteOf + ClockText(std::round(Asked)) + ".";
    }
    return {};
}

} // namespace evc
