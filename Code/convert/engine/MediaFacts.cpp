/*
 * Gathers what a record tells of a media file: a PRONOM format judged from its first 12 bytes and
 * its extension, and facts on each stream read through FFmpeg. IdentifyFormat needs no FFmpeg, so
 * a file FFmpeg cannot open still gets its format, with no streams. ReadMediaFacts opens the file
 * and lets avformat_find_stream_info fill in the streams. It turns each stream into TStreamFacts,
 * and a stream without its own duration takes the whole file's.
 */
#include "MediaFacts.h"

#include "FileFunc.h"
#include "FileSystem.h"
#include "LocalMedia.h"
#include "StrFunc.h"

extern "C" {
#include <libavutil/avutil.h>
}

namespace {

// An unknown time (AV_NOPTS_VALUE) or one not above zero counts as 0, which lets the caller fall
// back. Example: 180000 in base 1/90000 gives 2.0 seconds.
double SecondsOf(int64_t Time, AVRational Base) {
    return Time == AV_NOPTS_VALUE || Time <= 0 ? 0 : static_cast<double>(Time) * av_q2d(Base);
}

TStreamFacts FactsOf(const AVStream& Stream, double FileSeconds) {
    const AVCodecParameters& Codec = *Stream.codecpar;
    TStreamFacts Facts;
    Facts.Type = Codec.codec_type == AVMEDIA_TYPE_VIDEO   ? "video"
                 : Codec.codec_type == AVMEDIA_TYPE_AUDIO ? "audio"
                                                          : "data";
    Facts.Codec = avcodec_get_name(Codec.codec_id);
    Facts.Seconds = SecondsOf(Stream.duration, Stream.time_base);
    if (Facts.Seconds <= 0)
        Facts.Seconds = FileSeconds;
    Facts.BitRate = Codec.bit_rate;
    if (Codec.codec_type == AVMEDIA_TYPE_VIDEO) {
        Facts.Width = Codec.width;
        Facts.Height = Codec.height;
        // A zero denominator means no average rate is known, and av_q2d would divide by it.
        Facts.FrameRate = Stream.avg_frame_rate.den ? av_q2d(Stream.avg_frame_rate) : 0;
    } else if (Codec.codec_type == AVMEDIA_TYPE_AUDIO) {
        Facts.SampleRate = Codec.sample_rate;
        Facts.Channels = Codec.ch_layout.nb_channels;
    }
    return Facts;
}

} // namespace

TFormatFacts IdentifyFormat(const std::string& Path) {
    const std::string Start = ReadFileStart(Path, 12);
    const std::string Extension = TFileFunc().FileExtension(Path);
    // All three RealMedia kinds share the ".RMF" start, so the extension tells them apart: ".rv",
    // ".rmvb", or anything else for plain RealMedia.
    if (Start.starts_with(".RMF"))
        return SameAsciiText(Extension, ".rv")
                   ? TFormatFacts{"fmt/204", "video/vnd.rn-realvideo", "RealVideo Clip"}
               : SameAsciiText(Extension, ".rmvb")
                   ? TFormatFacts{"x-fmt/190", "application/vnd.rn-realmedia-vbr", "RealMedia"}
                   : TFormatFacts{"x-fmt/190", "application/vnd.rn-realmedia", "RealMedia"};
    if (Start.starts_with(".ra\xfd"))
        return {"x-fmt/278", "audio/vnd.rn-realaudio", "RealAudio"};
    // In an ISO media file, bytes 4 to 7 read "ftyp" and the brand follows at 8. A brand starting
    // "3gp" is 3GPP and any other is MP4. Asking for 11 bytes keeps the brand compare in range.
    if (Start.size() >= 11 && Start.compare(4, 4, "ftyp") == 0)
        return Start.compare(8, 3, "3gp") == 0
                   ? TFormatFacts{"fmt/357", "video/3gpp", "3GPP Audio/Video File"}
                   : TFormatFacts{"fmt/199", "video/mp4", "MPEG-4 Media File"};
    // An MPEG audio frame starts with 11 set bits: 0xFF, then the top three bits of the next byte.
    const bool FrameSync = Start.size() >= 2 && static_cast<unsigned char>(Start[0]) == 0xFF &&
                           (static_cast<unsigned char>(Start[1]) & 0xE0) == 0xE0;
    if (Start.starts_with("ID3") || FrameSync)
        return {"fmt/134", "audio/mpeg", "MPEG 1/2 Audio Layer 3"};
    return {};
}

TMediaFacts ReadMediaFacts(const std::string& Path) {
    TMediaFacts Facts{IdentifyFormat(Path), {}};
    const std::function<bool()> Never = [] { return false; }; // asked while reading: outlives it
    const TMediaInput Input = OpenLocalMedia(Path, Never);
    // When the file cannot be opened or its streams read, Facts keeps the format found above and
    // an empty stream list.
    if (!Input || avformat_find_stream_info(Input.get(), nullptr) < 0)
        return Facts;
    // The container's duration is in AV_TIME_BASE units. It is the fallback for streams that carry
    // none.
    const double FileSeconds = SecondsOf(Input->duration, AV_TIME_BASE_Q);
    for (unsigned Index = 0; Index < Input->nb_streams; ++Index)
        Facts.Streams.push_back(FactsOf(*Input->streams[Index], FileSeconds));
    return Facts;
}
