/*
 * Formats the current local or UTC time with strftime on POSIX, breaking it down into a struct of
 * its own.
 */
#include "Clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

// BreakDown fills Parts; strftime returns 0 when the text does not fit 128 bytes, which yields an
// empty string.
std::string TimeText(const char* Format, std::tm* (*BreakDown)(const std::time_t*, std::tm*)) {
    const std::time_t Now = std::time(nullptr);
    std::tm Parts{};
    BreakDown(&Now, &Parts);
    char Buffer[128];
    return std::string(Buffer, std::strftime(Buffer, sizeof Buffer, Format, &Parts));
}

} // namespace

std::string LocalTimeText(const char* Format) {
    return TimeText(Format, &localtime_r);
}

std::string UtcTimeText() {
    const auto Now = std::chrono::system_clock::now();
    const std::time_t Seconds = std::chrono::system_clock::to_time_t(Now);
    std::tm Parts{};
    gmtime_r(&Seconds, &Parts);
    char Buffer[40];
    const size_t Length = std::strftime(Buffer, sizeof Buffer, "%Y-%m-%dT%H:%M:%S", &Parts);
    // Taken from the same Now as the seconds, so both parts match.
    const auto Milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(Now.time_since_epoch()).count() %
        1000;
    std::snprintf(Buffer + Length, sizeof Buffer - Length, ".%03dZ",
                  static_cast<int>(Milliseconds));
    // "2026-12-11T13:45:07" is 19 characters, plus ".123Z" makes 24, within 40.
    return Buffer;
}
