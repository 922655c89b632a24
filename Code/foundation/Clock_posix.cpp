#include "Clock.h"

#include <ctime>

namespace {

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
    return TimeText("%Y-%m-%dT%H:%M:%SZ", &gmtime_r);
}
