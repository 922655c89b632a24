#pragma once

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstdint>

// How long an opened source plays. Recordings of a live stream carry no
// length in their header: their length is then read off the time stamps of
// the last packets, from a seek near the end, so that it costs the same for
// any size of file; or else, for sources whose packets carry no time, off
// their data's size and bit rate.
struct TMediaLength {
    int64_t Microseconds = 0; // 0 when nothing tells
    // The packets carry no time, or none to seek by (RealAudio's own files):
    // only their order and sizes place them.
    bool Untimed = false;
};

// Call it right after opening, before any packet is read; it leaves the
// input at the start of its media data.
TMediaLength MeasureMediaLength(AVFormatContext& Context);

// The length the time stamps of the last packets tell, whatever the header
// says: a file cut off holds less than its header claims. The same call rules.
TMediaLength MeasureLastPacketsLength(AVFormatContext& Context);

// The same as MeasureMediaLength, or else, for RealAudio's own files, which hold no packet headers,
// the length FFmpeg estimates from the bit rate as it reads the streams
// (untimed, since such a file cannot be sought by time).
// Reads the streams, as avformat_find_stream_info does; false when it cannot.
bool MeasureStreamsAndLength(AVFormatContext& Context, TMediaLength& Length);
