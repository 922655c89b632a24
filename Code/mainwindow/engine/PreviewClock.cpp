/*
 * Works out, from the positions of two ticks in a row, the time to show and whether the preview
 * reached the end marker's time or the file's end.
 */
#include "PreviewClock.h"

#include "TimeTexts.h"

TPreviewTick PreviewTick(int64_t Position, int64_t PreviousPosition, int64_t DurationMs,
                         const std::string& EndStopText) {
    constexpr int64_t PerSecond = 10000000;
    TPreviewTick Tick;
    Tick.TimeText = ClockText(Position / PerSecond);
    const std::optional<int64_t> EndStop = LenientSeconds(EndStopText);
    // With an end stop of 90 s, a late tick going from second 89 to second 91 shows neither text,
    // but it lies on both sides of 90 and so pauses.
    Tick.PauseAtStart =
        Tick.TimeText == EndStopText ||
        (EndStop && PreviousPosition / PerSecond < *EndStop && Position / PerSecond > *EndStop);
    // Position / 10000 turns 100 ns units into milliseconds.
    Tick.StopAtStart = DurationMs > 0 && Position / 10000 >= DurationMs; // 0: not known yet
    return Tick;
}
