#pragma once

#include <optional>
#include <string>

namespace evc {

// What a finished output holds, stream by stream, as its container's index
// tells it, without decoding: how long its picture and its sound last.
struct TOutputStreams {
    bool Opened = false;
    // None when the output has no such stream or its index does not tell.
    std::optional<double> PictureSeconds, SoundSeconds;
};
TOutputStreams ReadOutputStreams(const std::string& File);

// "incomplete: the sound holds 00:00:00.07 of 00:00:05." for the first stream
// that falls short of what it should hold by more than a whole output may: the
// Got seconds converted, or less where the source's own stream (Source, its
// lengths from the chosen start) ends sooner; empty when each holds it.
std::string ShortStreamReport(const TOutputStreams& Made, const TOutputStreams& Source, double Got);

} // namespace evc
