/*
 * Plain arithmetic and text for the progress window: bar ranges and positions, the counter line,
 * seconds read from encoder status text, and the spinner's steps. Each function works from its
 * arguments alone.
 */
#include "ProgressRules.h"

#include "StrFunc.h"

#include <cmath>
#include <limits>

std::optional<TBarState> TotalBar(const TBarState& FileBar, int DoneCount, int TotalCount) {
    // Maximum + 1 is widened to long long, so INT_MAX cannot overflow, and a Maximum of -1 gives
    // zero, which returns nothing instead of dividing.
    const long long Divisor = static_cast<long long>(FileBar.Maximum) + 1;
    if (Divisor == 0)
        return std::nullopt;
    // Example: a file bar of 0..59 at 30 with 1 of 3 files done gives 30 × 100 / 60 = 50, plus
    // 100, so position 150 of 300.
    const long long Position = static_cast<long long>(FileBar.Position) * 100 / Divisor +
                               static_cast<long long>(DoneCount) * 100;
    const long long Maximum = static_cast<long long>(TotalCount) * 100;
    constexpr long long Largest = std::numeric_limits<int>::max();
    if (Position > Largest || Maximum > Largest || Position < 0 || Maximum < 0)
        return std::nullopt;
    return TBarState{static_cast<int>(Maximum), static_cast<int>(Position)};
}

std::string CounterText(int DoneCount, int TotalCount) {
    return "Current: " + std::to_string(DoneCount + 1) + " , Total: " + std::to_string(TotalCount) +
           ".";
}

std::optional<int> FileBarMaximum(const std::string& CutDuration) {
    int32_t Seconds = 0;
    if (!TryDecimalToInt(CutDuration, Seconds) || Seconds <= 0)
        return std::nullopt;
    return Seconds;
}

std::optional<int> ReportedSeconds(const std::string& StatusText, const std::string& CodecParam,
                                   const std::string& OutputExt) {
    if (StatusText.empty())
        return std::nullopt;
    const std::vector<std::string> Fields = SplitString(StatusText, '=');
    // A .3gp output is read at index 4 even when the codec arguments begin with -acodec.
    const bool AudioOnly = Trim(CodecParam).starts_with("-acodec") && OutputExt != ".3gp";
    const size_t Index = AudioOnly ? 2 : 4;
    if (Fields.size() < (AudioOnly ? 4u : 5u) || Fields[Index].empty())
        return std::nullopt;
    const std::string Whole = Fields[Index].substr(0, Fields[Index].find('.'));
    if (Whole == "10000000000")
        return std::nullopt;
    const double Seconds = std::trunc(ExtractNumber(Whole));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well.
    if (!(Seconds >= std::numeric_limits<int>::min() && Seconds <= std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(Seconds);
}

int NextAnimationStep(int Step) {
    return Step >= 5 ? 1 : Step + 1;
}

std::string AnimationText(int Step, int FileBarPosition) {
    static const char* const Marks[] = {"|", "/", "-", "\\", "|"};
    // A Step outside 1..5 shows the first mark instead of reading past the array.
    const char* Mark = Marks[(Step >= 1 && Step <= 5 ? Step : 1) - 1];
    return (FileBarPosition < 3 ? "Installing convert information  " : "Converting  ") +
           std::string(Mark);
}
