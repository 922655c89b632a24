#include "MediaLength.h"

#include <algorithm>
#include <memory>

namespace {

// The tail read for the last time stamps: enough for the last packets of
// every stream of a RealMedia file at any bit rate it was made for.
constexpr int64_t FirstTailBytes = 64 * 1024;
constexpr int64_t LongestTailBytes = 1024 * 1024;

int64_t Microseconds(int64_t Time, AVRational TimeBase) {
    return av_rescale_q(Time, TimeBase, AV_TIME_BASE_Q);
}

int64_t HeaderLength(const AVFormatContext& Context) {
    int64_t Length = Context.duration != AV_NOPTS_VALUE ? Context.duration : 0;
    for (unsigned I = 0; I < Context.nb_streams; ++I) {
        const AVStream& Stream = *Context.streams[I];
        if (Stream.duration != AV_NOPTS_VALUE)
            Length = std::max(Length, Microseconds(Stream.duration, Stream.time_base));
    }
    return std::max<int64_t>(Length, 0);
}

// What the packets from a place near the end to the end of the file show.
struct TTail {
    int64_t LatestEnd = 0;        // of a packet with a time, in microseconds
    int64_t Payload = 0;          // bytes of media in the packets read
    int64_t First = -1, Last = 0; // where the packets read start and end in the file
};

TTail ReadTail(AVFormatContext& Context, int64_t Offset) {
    TTail Tail;
    if (av_seek_frame(&Context, -1, Offset, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_ANY) < 0)
        return Tail;
    const std::unique_ptr<AVPacket, void (*)(AVPacket*)> Packet(
        av_packet_alloc(), [](AVPacket* Freed) { av_packet_free(&Freed); });
    while (Packet && av_read_frame(&Context, Packet.get()) >= 0) {
        const AVStream& Stream = *Context.streams[Packet->stream_index];
        if (Packet->pts != AV_NOPTS_VALUE && Packet->pts > 0) // some muxers stamp all with 0
            Tail.LatestEnd = std::max(
                Tail.LatestEnd, Microseconds(Packet->pts + std::max<int64_t>(Packet->duration, 0),
                                             Stream.time_base));
        if (Packet->pos >= 0) {
            Tail.First = Tail.First < 0 ? Packet->pos : std::min(Tail.First, Packet->pos);
            Tail.Last = std::max(Tail.Last, Packet->pos + Packet->size);
            Tail.Payload += Packet->size;
        }
        av_packet_unref(Packet.get());
    }
    return Tail;
}

// The data's size less what the packets' own headers take, as in the tail,
// over the streams' bit rates.
int64_t RateLength(const AVFormatContext& Context, const TTail& Tail, int64_t DataBytes) {
    int64_t BitsPerSecond = 0;
    for (unsigned I = 0; I < Context.nb_streams; ++I)
        BitsPerSecond += std::max<int64_t>(Context.streams[I]->codecpar->bit_rate, 0);
    if (BitsPerSecond <= 0 || Tail.Last <= Tail.First)
        return 0;
    const int64_t MediaBytes = av_rescale(DataBytes, Tail.Payload, Tail.Last - Tail.First);
    return av_rescale(MediaBytes, 8 * AV_TIME_BASE, BitsPerSecond);
}

} // namespace

TMediaLength MeasureMediaLength(AVFormatContext& Context) {
    if (const int64_t Length = HeaderLength(Context); Length > 0)
        return {Length, false};
    const int64_t DataStart = avio_tell(Context.pb);
    const int64_t Size = avio_size(Context.pb);
    if (DataStart < 0 || Size <= DataStart)
        return {};
    TMediaLength Length;
    for (int64_t Bytes = FirstTailBytes; Bytes <= LongestTailBytes; Bytes *= 4) {
        const int64_t Offset = std::max(DataStart, Size - Bytes);
        const TTail Tail = ReadTail(Context, Offset);
        if (Tail.LatestEnd > 0) {
            Length = {Tail.LatestEnd, false};
            break;
        }
        if (Tail.Payload > 0 || Offset == DataStart) {
            Length = {RateLength(Context, Tail, Size - DataStart), true};
            break;
        }
    }
    av_seek_frame(&Context, -1, DataStart, AVSEEK_FLAG_BYTE | AVSEEK_FLAG_ANY);
    return Length;
}
