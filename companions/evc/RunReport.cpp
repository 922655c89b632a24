/*
 * Builds what evc says about a run beside its progress: the expected output length from -ss, -t
 * and the header, the incomplete report, the reason ffmpeg failed, and the damaged places.
 * StartSeconds and ClockText serve the others. TDamageCounter is fed ffmpeg's error lines one by
 * one with their output time and is read through Places, whose count DamagedPlacesText words.
 */
#include "RunReport.h"

#include "EvcContract.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace evc {
namespace {

// The last non-empty line of Text after Lead, or nothing when Text has none.
std::string LastLineOf(const std::string& Text, const std::string& Lead) {
    // Trailing line breaks are skipped first: for "a\nb\r\n" End is at 'b'.
    const size_t End = Text.find_last_not_of("\r\n");
    if (End == std::string::npos)
        return {};
    // npos plus one wraps to 0, so a single line is taken whole.
    const size_t Start = Text.find_last_of("\r\n", End) + 1; // 0 when it is the first line
    return Lead + Text.substr(Start, End + 1 - Start);
}

} // namespace

// Fields sscanf cannot read stay 0, and anything after the seconds is ignored: "00:01:30.5" gives
// 90.
double StartSeconds(const TEncodeOptions& Options) {
    int Hours = 0, Minutes = 0, Seconds = 0;
    if (Options.Start)
        std::sscanf(Options.Start->c_str(), "%d:%d:%d", &Hours, &Minutes, &Seconds);
    return Hours * 3600.0 + Minutes * 60.0 + Seconds;
}

std::string ClockText(double Seconds) {
    // Truncates toward zero and clamps negatives: 3725.9 gives "01:02:05".
    const long long Whole = std::max(0LL, static_cast<long long>(Seconds));
    char Text[32];
    std::snprintf(Text, sizeof Text, "%02lld:%02lld:%02lld", Whole / 3600, Whole / 60 % 60,
                  Whole % 60);
    return Text;
}

std::optional<double> ExpectedSeconds(const TEncodeOptions& Options,
                                      std::optional<double> HeaderSeconds) {
    // With a header of 600 s and -ss 60 this is 540; a -t of 300 then lowers it to 300. With only
    // -t it is -t, and with neither it stays empty.
    std::optional<double> Expected;
    if (HeaderSeconds)
        Expected = std::max(0.0, *HeaderSeconds - StartSeconds(Options));
    if (Options.Duration)
        Expected =
            std::min(Expected.value_or(*Options.Duration), static_cast<double>(*Options.Duration));
    return Expected;
}

std::string IncompleteReport(const TEncodeOptions& Options, double Expected, double Got) {
    if (HoldsWhole(Expected, Got))
        return {};
    // The place named is in the source: start 60 s plus 100 s converted gives "00:02:40".
    return std::string(IncompleteLead) + ClockText(Got) + IncompleteOf + ClockText(Expected) +
           "; the source ends early or is damaged after " + ClockText(StartSeconds(Options) + Got) +
           ".";
}

std::string WriteFailure(const TFfmpegResult& Result, const std::string& OutputFile,
                         const std::string& WrittenFile) {
    // These only writing gives; the others also reading, so they count only
    // on a line about the file being written.
    const std::string_view Text = Result.ErrorText;
    // The errors are tried in this order and the first match wins.
    for (const int Error : {ENOSPC, EDQUOT, EFBIG, EROFS, EACCES, EPERM, EIO}) {
        const std::string Reason = std::strerror(Error);
        const bool OnlyWriting =
            Error == ENOSPC || Error == EDQUOT || Error == EFBIG || Error == EROFS;
        for (size_t At = Text.find(Reason); At != std::string_view::npos;
             At = Text.find(Reason, At + 1)) {
            // rfind's npos plus one gives 0, and a missing closing newline makes substr run to the
            // end.
            const size_t Start = Text.rfind('\n', At) + 1; // 0 on the first line
            const std::string_view Line = Text.substr(Start, Text.find('\n', At) - Start);
            // For example, EACCES on a line about the input is ignored, but ENOSPC counts wherever
            // it appears.
            if (OnlyWriting || Line.find(WrittenFile) != std::string_view::npos ||
                Line.find("writ") != std::string_view::npos)
                return "Cannot write '" + OutputFile + "': " + Reason + ".";
        }
    }
    return {};
}

std::string FailureReason(const TFfmpegResult& Result, const std::string& OutputFile,
                          const std::string& WrittenFile) {
    if (std::string Written = WriteFailure(Result, OutputFile, WrittenFile); !Written.empty())
        return Written;
    return "conversion failed (ffmpeg exit code " + std::to_string(Result.ExitCode) + ")" +
           LastLineOf(Result.ErrorText, ": ");
}

TDamageCounter::TDamageCounter(std::vector<std::string> Decoders) : Decoders(std::move(Decoders)) {}

void TDamageCounter::AddErrorLine(const std::string& Line, long long OutputMicroseconds) {
    // "[ac3 @ 0x55d0c8a1e2c0] error decoding the audio block"
    const bool FromDecoder = std::any_of(Decoders.begin(), Decoders.end(), [&](const auto& Name) {
        // An empty name is skipped so that it cannot match every "[ @ " prefix.
        return !Name.empty() && Line.starts_with("[" + Name + " @ ");
    });
    if (!FromDecoder)
        return;
    // Error lines at one output time count once; LastTime starts at -1, so the first line always
    // counts.
    if (OutputMicroseconds != LastTime) // the picture's and the sound's reports are one place
        ++Count;
    LastTime = OutputMicroseconds;
}

std::string DamagedPlacesText(int Places) {
    return std::to_string(Places) + (Places == 1 ? " damaged place in the source was skipped"
                                                 : " damaged places in the source were skipped");
}

} // namespace evc
