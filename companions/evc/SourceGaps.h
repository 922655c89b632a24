#pragma once

#include <string>
#include <vector>

// Where a source could not be read: the stretches of time that none of the
// converted streams has a packet for, as a damaged or cut-out stretch of a
// file leaves them. A decoder conceals such a stretch (a frozen picture,
// silence), so only the packets' times tell it.
namespace evc {

struct TSpan {
    double From = 0, To = 0; // seconds of the source
    double Length() const { return To - From; }
};

// The times of one stream's packets, each with its length (0 when unknown).
struct TPacketTimes {
    std::vector<TSpan> Packets;
};

// The stretches of From..To that no stream covers. A stream covers the time
// from each packet to its next unless they are further apart than its own
// pace allows (half a second, or three of its usual steps, whichever is
// longer); before the first packet and after the last nothing is judged.
std::vector<TSpan> UncoveredSpans(const std::vector<TPacketTimes>& Streams, double From, double To);

// Reads (without decoding) the packets of the source's first sound stream
// and, unless SoundOnly, its first picture stream, up to To, and returns
// their uncovered stretches within From..To.
std::vector<TSpan> UnreadableSpans(const std::string& SourceFile, bool SoundOnly, double From,
                                   double To);

// Whether the source's first sound stream has any packet.
bool HoldsSoundPackets(const std::string& SourceFile);

// "incomplete: 00:00:12 of the source could not be read (from 00:00:24 to
// 00:00:36); the rest is in the output." when the stretches add up to more
// than max(1 s, 2 %) of Asked; empty otherwise.
std::string UnreadableReport(const std::vector<TSpan>& Spans, double Asked);

} // namespace evc
