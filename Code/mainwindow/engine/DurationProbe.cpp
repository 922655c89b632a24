#include "DurationProbe.h"

#include "EvcContract.h"
#include "FileSystem.h"
#include "LocalMedia.h"
#include "MediaLength.h"

#include <algorithm>
#include <memory>

namespace {

bool IsPlayable(const AVStream& Stream) {
    const AVCodecParameters& Codec = *Stream.codecpar;
    return (Codec.codec_type == AVMEDIA_TYPE_AUDIO || Codec.codec_type == AVMEDIA_TYPE_VIDEO) &&
           avcodec_find_decoder(Codec.codec_id) != nullptr;
}

// RealMedia HD's picture, RealVideo 11, which the FFmpeg Korvalin reads with
// may not decode: its sound alone is no conversion of the file.
bool HoldsUndecodableRealVideo11(const AVFormatContext& Context) {
    for (unsigned I = 0; I < Context.nb_streams; ++I) {
        const AVCodecParameters& Codec = *Context.streams[I]->codecpar;
        if (Codec.codec_tag == MKTAG('R', 'V', '6', '0') && !avcodec_find_decoder(Codec.codec_id))
            return true;
    }
    return false;
}

// A header alone tells a length but plays nothing: the file must hold media
// of a stream that can be decoded. The packets read while probing the streams
// are kept, so this reads little more.
bool HoldsPlayableMedia(AVFormatContext& Context) {
    const std::unique_ptr<AVPacket, TPacketFreer> Packet(av_packet_alloc());
    while (Packet && av_read_frame(&Context, Packet.get()) >= 0) {
        const bool Playable = IsPlayable(*Context.streams[Packet->stream_index]);
        av_packet_unref(Packet.get());
        if (Playable)
            return true;
    }
    return false;
}

} // namespace

TMediaDurationProber::TMediaDurationProber(std::chrono::milliseconds TimeLimit)
    : TimeLimit(TimeLimit) {
    av_log_set_level(AV_LOG_QUIET); // a file that does not play is an answer, not a message
}

int32_t TMediaDurationProber::ProbeDuration(const std::string& Path) const {
    return static_cast<int32_t>(std::min<int64_t>(ProbeMilliseconds(Path) / 1000, INT32_MAX));
}

int64_t TMediaDurationProber::ProbeMilliseconds(const std::string& Path) const {
    const auto Deadline = std::chrono::steady_clock::now() + TimeLimit;
    const std::function<bool()> PastDeadline = [&] {
        return std::chrono::steady_clock::now() > Deadline;
    };
    const TMediaInput Context = OpenLocalMedia(Path, PastDeadline);
    if (!Context)
        return 0;
    TMediaLength Length;
    if (!MeasureStreamsAndLength(*Context, Length) || Length.Microseconds <= 0 ||
        HoldsUndecodableRealVideo11(*Context) || !HoldsPlayableMedia(*Context))
        return 0;
    return Length.Microseconds / (AV_TIME_BASE / 1000);
}

std::optional<double> WholeOutputSeconds(const IDurationProber& Prober, const std::string& Output,
                                         double CutSeconds) {
    if (CutSeconds <= 0 || !IsRegularFile(Output))
        return std::nullopt;
    const double Seconds = static_cast<double>(Prober.ProbeMilliseconds(Output)) / 1000;
    return evc::HoldsWhole(CutSeconds, Seconds) ? std::optional(Seconds) : std::nullopt;
}
