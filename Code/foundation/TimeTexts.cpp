/*
 * Turns whole seconds into hh:mm:ss texts and reads such texts back into seconds. Each reader has
 * its own tolerance: fixed character places that throw, a colon split that gives 0 on any failure,
 * a lenient split that gives nothing for too few parts, and a pattern check for list times.
 */
#include "TimeTexts.h"

#include "Errors.h"
#include "StrFunc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// At least two digits, with leading zeros.
std::string TwoDigits(int64_t Number) {
    // 7 gives "07", and 123 stays "123", since only numbers below 10 are padded.
    return (Number < 10 ? "0" : "") + std::to_string(Number);
}

// The whole part of a leniently read number, kept within a range that the
// seconds of three such parts cannot overflow.
int64_t WholePart(double Number) {
    // 1e15 hours plus 1e15 minutes and seconds make at most 1e15 * 3661, about 3.7e18 seconds,
    // which is below the int64 limit of about 9.2e18.
    constexpr double Largest = 1e15;
    // NaN is taken as 0 before clamping, since clamp passes NaN through and turning NaN into an
    // integer is undefined.
    return std::isnan(Number)
               ? 0
               : static_cast<int64_t>(std::trunc(std::clamp(Number, -Largest, Largest)));
}

bool IsDigit(char Letter) {
    return Letter >= '0' && Letter <= '9';
}

} // namespace

std::string FormatDuration(int64_t Seconds) {
    int64_t Milliseconds = Seconds * 1000;
    if (Milliseconds < 0)
        return "00:00:00";
    std::string Text;
    // 3725 s is 3725000 ms, giving 1 hour with 125000 left, then 2 minutes with 5000 left, then 5
    // seconds: "01:02:05".
    for (const int64_t Part : {int64_t{3600000}, int64_t{60000}}) {
        Text += TwoDigits(Milliseconds / Part) + ":";
        Milliseconds %= Part;
    }
    return Text + TwoDigits(Milliseconds / 1000);
}

int64_t SecondsAtFixedPlaces(const std::string& TimeText) {
    int64_t Seconds = 0;
    for (const size_t Place : {0, 3, 6}) {
        const std::string Digits = Place < TimeText.size() ? TimeText.substr(Place, 2) : "";
        int32_t Value = 0;
        if (!TryDecimalToInt(Digits, Value))
            throw EConvertError("'" + Digits + "' is not a valid integer value");
        // Each place scales what came before by 60, so 01:02:03 gives (1*60+2)*60+3 = 3723.
        Seconds = Seconds * 60 + Value;
    }
    return Seconds;
}

std::string ClockText(int64_t Seconds) {
    char Text[64];
    // The precision .2 pads each part with zeros to two digits, and hours past 99 print in full,
    // so 3723 gives "01:02:03".
    std::snprintf(
        Text, sizeof Text, "%2.2lld:%2.2lld:%2.2lld", static_cast<long long>(Seconds / 3600),
        static_cast<long long>(Seconds % 3600 / 60), static_cast<long long>(Seconds % 3600 % 60));
    return Text;
}

long long SecondsOfTimeText(const std::string& Text) {
    // A 0 result means either a zero time or a text that did not read, and callers cannot tell the
    // two apart.
    const std::vector<std::string> Parts = SplitString(Text, ':');
    if (Parts.size() != 3)
        return 0;
    long long Seconds = 0;
    for (const std::string& Part : Parts) {
        int32_t Value = 0;
        if (!TryDecimalToInt(Part, Value))
            return 0;
        Seconds = Seconds * 60 + Value;
    }
    return Seconds;
}

std::optional<int64_t> LenientSeconds(const std::string& TimeText) {
    const std::vector<std::string> Parts = SplitString(TimeText, ':');
    // Parts past the third are ignored, so "1:2:3:4" gives 3723.
    if (Parts.size() <= 2)
        return std::nullopt;
    int64_t Seconds = 0;
    for (size_t Index = 0; Index < 3; ++Index)
        Seconds = Seconds * 60 + WholePart(ExtractNumber(Parts[Index]));
    return Seconds;
}

bool IsListTime(std::string_view Text) {
    // Hours is the count of leading hour digits, since the last six characters must be ":mm:ss".
    // "123:45:06" has 9 characters, which gives 3. Texts under 8 characters give 0 and fail.
    const size_t Hours = Text.size() < 8 ? 0 : Text.size() - 6;
    return Hours > 0 && std::all_of(Text.begin(), Text.begin() + Hours, IsDigit) &&
           Text[Hours] == ':' && Text[Hours + 1] >= '0' && Text[Hours + 1] <= '5' &&
           IsDigit(Text[Hours + 2]) && Text[Hours + 3] == ':' && Text[Hours + 4] >= '0' &&
           Text[Hours + 4] <= '5' && IsDigit(Text[Hours + 5]);
}
