#include "MediaLength.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

// The tail read for the last time stamps: enough for the last packets of
// every stream of a RealMedia file at any bit rate it was made for.
constexpr int64_t FirstTailBytes = 64 * 1024;
constexpr int64_t LongestTailBytes = 1024 * 1024;

// Packets that follow one another without a gap before a place counts as the
// start of one: bytes of media pass for a packet's header now and then, a
// run of them hardly ever.
constexpr int LeastRun = 4;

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

// A RealMedia data packet's header: version 0 or 1, its whole length, the
// number of one of the file's streams and its time in milliseconds.
struct TPacketHeader {
    size_t Length = 0;
    unsigned Stream = 0;
    uint32_t Milliseconds = 0;
};
using TRun = std::vector<std::pair<size_t, TPacketHeader>>; // with where each starts

class TTailBytes {
public:
    TTailBytes(std::vector<uint8_t> Bytes, const AVFormatContext& Context)
        : Bytes(std::move(Bytes)), Context(Context) {}

    std::optional<TPacketHeader> HeaderAt(size_t At) const {
        if (At + 12 > Bytes.size())
            return std::nullopt;
        const unsigned Version = Big16(At);
        const size_t Length = Big16(At + 2);
        if (Version > 1 || Length < 12u + Version || !IsStream(Big16(At + 4)))
            return std::nullopt;
        return TPacketHeader{Length, Big16(At + 4), Big32(At + 6)};
    }
    // The packets from the first place where a run of them starts, each
    // ending where the next begins; none when no run is found.
    TRun Packets() const {
        for (size_t Start = 0; Start < Bytes.size(); ++Start) {
            TRun Run;
            size_t At = Start;
            while (const auto Header = HeaderAt(At)) {
                Run.emplace_back(At, *Header);
                At += Header->Length;
            }
            if (Run.size() >= LeastRun)
                return Run;
        }
        return {};
    }

private:
    unsigned Big16(size_t At) const { return unsigned(Bytes[At]) << 8 | Bytes[At + 1]; }
    uint32_t Big32(size_t At) const { return uint32_t(Big16(At)) << 16 | Big16(At + 2); }
    bool IsStream(unsigned Number) const {
        for (unsigned I = 0; I < Context.nb_streams; ++I)
            if (Context.streams[I]->id == static_cast<int>(Number))
                return true;
        return false;
    }
    std::vector<uint8_t> Bytes;
    const AVFormatContext& Context;
};

// The end of the run's latest packet in microseconds: its time, and as long
// as the step from its stream's packet before; 0 when no packet has a time.
int64_t LatestEnd(const TRun& Run) {
    const TPacketHeader* Latest = nullptr;
    for (const auto& [At, Header] : Run)
        if (!Latest || Header.Milliseconds >= Latest->Milliseconds)
            Latest = &Header;
    if (!Latest || Latest->Milliseconds == 0)
        return 0;
    uint32_t Step = 0;
    for (const auto& [At, Header] : Run)
        if (Header.Stream == Latest->Stream && Header.Milliseconds < Latest->Milliseconds)
            Step = Latest->Milliseconds - Header.Milliseconds; // the last before it
    return (int64_t{Latest->Milliseconds} + Step) * 1000;
}

std::vector<uint8_t> ReadBytes(AVIOContext& Input, int64_t Offset, int64_t Count) {
    std::vector<uint8_t> Bytes(static_cast<size_t>(Count));
    if (avio_seek(&Input, Offset, SEEK_SET) < 0)
        return {};
    const int Read = avio_read(&Input, Bytes.data(), static_cast<int>(Count));
    Bytes.resize(static_cast<size_t>(std::max(Read, 0)));
    return Bytes;
}

// The data's size less what the packets' own headers take, as in the run,
// over the streams' bit rates.
int64_t RateLength(const AVFormatContext& Context, const TRun& Run, int64_t DataBytes) {
    int64_t BitsPerSecond = 0, Payload = 0;
    for (unsigned I = 0; I < Context.nb_streams; ++I)
        BitsPerSecond += std::max<int64_t>(Context.streams[I]->codecpar->bit_rate, 0);
    for (const auto& [At, Header] : Run)
        Payload += static_cast<int64_t>(Header.Length) - 12;
    const int64_t Spanned =
        static_cast<int64_t>(Run.back().first + Run.back().second.Length - Run.front().first);
    if (BitsPerSecond <= 0)
        return 0;
    return av_rescale(av_rescale(DataBytes, Payload, Spanned), 8 * AV_TIME_BASE, BitsPerSecond);
}

} // namespace

TMediaLength MeasureMediaLength(AVFormatContext& Context) {
    if (const int64_t Length = HeaderLength(Context); Length > 0)
        return {Length, false};
    return MeasureLastPacketsLength(Context);
}

TMediaLength MeasureLastPacketsLength(AVFormatContext& Context) {
    const int64_t DataStart = avio_tell(Context.pb);
    const int64_t Size = avio_size(Context.pb);
    if (DataStart < 0 || Size <= DataStart)
        return {};
    TMediaLength Length;
    for (int64_t Tail = FirstTailBytes;; Tail *= 4) {
        const int64_t Offset = std::max(DataStart, Size - std::min(Tail, LongestTailBytes));
        const TRun Run =
            TTailBytes(ReadBytes(*Context.pb, Offset, Size - Offset), Context).Packets();
        if (const int64_t End = LatestEnd(Run); End > 0) {
            Length = {End, false};
            break;
        }
        if (!Run.empty()) {
            Length = {RateLength(Context, Run, Size - DataStart), true};
            break;
        }
        if (Offset == DataStart || Tail >= LongestTailBytes)
            break;
    }
    avio_seek(Context.pb, DataStart, SEEK_SET);
    return Length;
}

bool MeasureStreamsAndLength(AVFormatContext& Context, TMediaLength& Length) {
    Length = MeasureMediaLength(Context);
    if (avformat_find_stream_info(&Context, nullptr) < 0)
        return false;
    if (Length.Microseconds <= 0 && Context.duration != AV_NOPTS_VALUE && Context.duration > 0)
        Length = {Context.duration, true}; // and no place to seek to by time
    return true;
}
