/*
 * Finds the stretches of a source's timeline that no converted stream has readable packets for.
 * UnreadableSpans opens the source through OpenSource and reads packets without decoding. It
 * records each undamaged packet's start and end per stream and stops once past To. UncoveredSpans
 * merges each stream's packets into covered stretches (CoveredBy, with PaceOf's tolerance), pools
 * every stream's stretches, and returns the holes between them clipped to From..To.
 * UnreadableReport sums those holes into a message.
 */
#include "SourceGaps.h"

#include "EvcContract.h"
#include "RunReport.h"
#include "SourceHeader.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

extern "C" {
#include <libavformat/avformat.h>
}

namespace evc {
namespace {

// No gap shorter than this is ever judged, whatever a stream's pace.
constexpr double LeastGapSeconds = 0.5;

// The longest step between packets that still counts as the stream's pace.
double PaceOf(const std::vector<TSpan>& Sorted) {
    // Fewer than two packets give no step to measure.
    if (Sorted.size() < 2)
        return LeastGapSeconds;
    std::vector<double> Steps;
    for (size_t I = 1; I < Sorted.size(); ++I)
        Steps.push_back(Sorted[I].From - Sorted[I - 1].From);
    // nth_element places the median step: steps 0.02, 0.02, 0.04 give 0.02, whose triple 0.06
    // yields to 0.5; steps 1, 1, 2 give a pace of 3.
    std::nth_element(Steps.begin(), Steps.begin() + static_cast<long>(Steps.size() / 2),
                     Steps.end());
    return std::max(LeastGapSeconds, 3 * Steps[Steps.size() / 2]);
}

// The stretches a stream covers, in order.
std::vector<TSpan> CoveredBy(std::vector<TSpan> Packets) {
    std::sort(Packets.begin(), Packets.end(),
              [](const TSpan& A, const TSpan& B) { return A.From < B.From; });
    const double Pace = PaceOf(Packets);
    std::vector<TSpan> Covered;
    for (const TSpan& Packet : Packets) {
        // With a pace of 0.5, packets at 0 and 0.02 join one stretch; a packet at 2.0 after an end
        // of 0.04 starts a new one. An end before the start (no duration) is raised to the start.
        if (!Covered.empty() && Packet.From - Covered.back().To <= Pace)
            Covered.back().To = std::max(Covered.back().To, std::max(Packet.From, Packet.To));
        else
            Covered.push_back({Packet.From, std::max(Packet.From, Packet.To)});
    }
    return Covered;
}

using TPacket = std::unique_ptr<AVPacket, void (*)(AVPacket*)>;

TPacket NewPacket() {
    return TPacket(av_packet_alloc(), [](AVPacket* Freed) { av_packet_free(&Freed); });
}

} // namespace

std::vector<TSpan> UncoveredSpans(const std::vector<TPacketTimes>& Streams, double From,
                                  double To) {
    std::vector<TSpan> Covered;
    for (const TPacketTimes& Stream : Streams) {
        const std::vector<TSpan> Own = CoveredBy(Stream.Packets);
        Covered.insert(Covered.end(), Own.begin(), Own.end());
    }
    std::sort(Covered.begin(), Covered.end(),
              [](const TSpan& A, const TSpan& B) { return A.From < B.From; });
    std::vector<TSpan> Gaps;
    // Starting at the first stretch's end means time before any packet is never a gap.
    double Reached = Covered.empty() ? To : Covered.front().To;
    for (const TSpan& Span : Covered) {
        if (Span.From > Reached) {
            // Clipped to From..To; a hole wholly outside that range has no positive length and is
            // dropped.
            const TSpan Gap{std::max(Reached, From), std::min(Span.From, To)};
            if (Gap.Length() > 0)
                Gaps.push_back(Gap);
        }
        Reached = std::max(Reached, Span.To);
    }
    return Gaps;
}

std::vector<TSpan> UnreadableSpans(const std::string& SourceFile, bool SoundOnly, double From,
                                   double To) {
    const TSourceInput Format = OpenSource(SourceFile);
    if (!Format)
        return {};
    // Maps a stream index to its slot in Times.
    std::vector<int> Stream(Format->nb_streams, -1); // into Times, or -1 when not converted
    std::vector<TPacketTimes> Times;
    for (const AVMediaType Type : {AVMEDIA_TYPE_AUDIO, AVMEDIA_TYPE_VIDEO}) {
        // Sound gets slot 0 and picture slot 1 when both exist.
        const int Found = av_find_best_stream(Format.get(), Type, -1, -1, nullptr, 0);
        if (Found >= 0 && !(SoundOnly && Type == AVMEDIA_TYPE_VIDEO)) {
            Stream[static_cast<size_t>(Found)] = static_cast<int>(Times.size());
            Times.emplace_back();
        }
    }
    const TPacket Packet = NewPacket();
    while (Packet && av_read_frame(Format.get(), Packet.get()) >= 0) {
        const size_t Index = static_cast<size_t>(Packet->stream_index);
        // Streams that appear after opening have indexes past the vector and are ignored.
        const int Into = Index < Stream.size() ? Stream[Index] : -1; // a stream found late
        // pts first, then dts; a packet with neither is not recorded.
        const int64_t Time = Packet->pts != AV_NOPTS_VALUE ? Packet->pts : Packet->dts;
        const AVRational Base = Format->streams[Packet->stream_index]->time_base;
        // Corrupt packets are left out, so the time they hold counts as uncovered.
        const bool Damaged = Packet->flags & AV_PKT_FLAG_CORRUPT; // concealed: not read
        if (Into >= 0 && Time != AV_NOPTS_VALUE && !Damaged) {
            const double Start = static_cast<double>(Time) * av_q2d(Base);
            Times[static_cast<size_t>(Into)].Packets.push_back(
                {Start, Start + static_cast<double>(std::max<int64_t>(Packet->duration, 0)) *
                                    av_q2d(Base)});
        }
        av_packet_unref(Packet.get());
        // Reading ends after the first recorded packet starting past To; Time and Base were taken
        // before the unref.
        if (Into >= 0 && Time != AV_NOPTS_VALUE && static_cast<double>(Time) * av_q2d(Base) > To)
            break;
    }
    return UncoveredSpans(Times, From, To);
}

bool HoldsSoundPackets(const std::string& SourceFile) {
    const TSourceInput Format = OpenSource(SourceFile);
    // Without a source or a sound stream Sound is -1 and the loop never runs.
    const int Sound =
        Format ? av_find_best_stream(Format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) : -1;
    const TPacket Packet = NewPacket();
    while (Sound >= 0 && Packet && av_read_frame(Format.get(), Packet.get()) >= 0) {
        const bool IsSound = Packet->stream_index == Sound;
        av_packet_unref(Packet.get());
        if (IsSound)
            return true;
    }
    return false;
}

std::string UnreadableReport(const std::vector<TSpan>& Spans, double Asked) {
    const double Lost =
        std::accumulate(Spans.begin(), Spans.end(), 0.0,
                        [](double Sum, const TSpan& S) { return Sum + S.Length(); });
    // For Asked of 300 s the limit is 6 s, so 5 s lost gives an empty report.
    if (Spans.empty() || Lost <= std::max(1.0, 0.02 * Asked))
        return {};
    // Whole seconds that hold the stretches: the start down, the rest up.
    return std::string(IncompleteWord) + ClockText(std::round(Lost)) + UnreadableOf + "(from " +
           ClockText(Spans.front().From) + " to " + ClockText(std::ceil(Spans.back().To)) + ")" +
           UnreadableRest;
}

} // namespace evc
