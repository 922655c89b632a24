/*
 * Opens a source with libavformat and reads, without decoding, what evc needs beforehand: the
 * overall length, whether its sound is untimed, the first sound and picture decoders' names,
 * stream lengths and text tags. OpenSource gives the other readers the same input as a handle that
 * closes itself and is null when opening fails.
 */
#include "SourceHeader.h"

#include "MediaLength.h"
#include "TagText.h"

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace evc {
namespace {

std::string DecoderName(const AVStream& Stream) {
    const AVCodec* Decoder = avcodec_find_decoder(Stream.codecpar->codec_id);
    // A codec id with no decoder gives an empty name.
    return Decoder ? Decoder->name : "";
}

} // namespace

std::string FfmpegVersion() {
    return std::string("ffmpeg version ") + av_version_info();
}

TSourceInput OpenSource(const std::string& SourceFile) {
    AVDictionary* Options = nullptr;
    // Only the file protocol may be used, and the "file:" prefix keeps any colon in the name from
    // being read as a protocol.
    av_dict_set(&Options, "protocol_whitelist", "file", 0);
    AVFormatContext* Opened = nullptr;
    if (avformat_open_input(&Opened, ("file:" + SourceFile).c_str(), nullptr, &Options) < 0)
        Opened = nullptr;
    // The dictionary is freed whether or not opening succeeded.
    av_dict_free(&Options);
    return TSourceInput(Opened, [](AVFormatContext* Closed) { avformat_close_input(&Closed); });
}

TSourceHeader ReadSourceHeader(const std::string& SourceFile) {
    TSourceHeader Header;
    // The log level is global, so this silences libav for the rest of the process.
    av_log_set_level(AV_LOG_QUIET); // what is wrong with the source, ffmpeg itself will say
    const TSourceInput Format = OpenSource(SourceFile);
    if (!Format)
        return Header;
    Header.Opened = true;
    TMediaLength Length;
    MeasureStreamsAndLength(*Format, Length);
    // A length of zero or less leaves DurationSeconds unset.
    if (Length.Microseconds > 0)
        Header.DurationSeconds = static_cast<double>(Length.Microseconds) / AV_TIME_BASE;
    Header.Untimed = Length.Untimed;
    double Sound = 0;
    for (unsigned I = 0; I < Format->nb_streams; ++I) {
        const AVStream& Stream = *Format->streams[I];
        const AVMediaType Type = Stream.codecpar->codec_type;
        Header.HasSound = Header.HasSound || Type == AVMEDIA_TYPE_AUDIO;
        if (Type == AVMEDIA_TYPE_AUDIO && Header.SoundDecoder.empty())
            Header.SoundDecoder = DecoderName(Stream);
        if (Type == AVMEDIA_TYPE_VIDEO && Header.PictureDecoder.empty())
            Header.PictureDecoder = DecoderName(Stream);
        const double Seconds = Stream.duration != AV_NOPTS_VALUE
                                   ? static_cast<double>(Stream.duration) * av_q2d(Stream.time_base)
                                   : 0;
        // Sound takes the longest audio stream; picture takes the first video stream with a
        // positive length.
        if (Type == AVMEDIA_TYPE_AUDIO)
            Sound = std::max(Sound, Seconds);
        if (Type == AVMEDIA_TYPE_VIDEO && Seconds > 0 && !Header.PictureSeconds)
            Header.PictureSeconds = Seconds;
    }
    // A recording's header tells no length of its sound either.
    if (Sound > 0)
        Header.SoundSeconds = Sound;
    else if (!Header.SoundDecoder.empty())
        Header.SoundSeconds = Header.DurationSeconds;
    // This runs on every opened source, including those whose streams yielded no length.
    Header.Tags = TextFieldsOf(*Format);
    return Header;
}

} // namespace evc
