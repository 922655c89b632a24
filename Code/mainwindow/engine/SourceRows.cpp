/*
 * Builds new rows, removes repeated paths, writes file sizes and corrects edited start and end
 * times, all on plain cell arrays.
 */
#include "SourceRows.h"

#include "Errors.h"
#include "FileFunc.h"
#include "StrFunc.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <unordered_set>

TRowCells NewSourceRow(const std::string& Path, const std::string& SizeText,
                       const std::string& DurationText) {
    // The end and the cut both start as the whole duration.
    return {"True", Path, SizeText, DurationText, "00:00:00", DurationText, DurationText};
}

std::vector<std::string> RemoveDuplicates(const std::vector<std::string>& Paths) {
    std::vector<std::string> Unique;
    // The set only records which paths came before; Unique keeps the first order.
    std::unordered_set<std::string> Seen;
    for (const std::string& Path : Paths)
        if (Seen.insert(Path).second)
            Unique.push_back(Path);
    return Unique;
}

std::string FormatFileSize(int64_t Bytes, char DecimalSeparator) {
    constexpr int64_t OneGiB = 1073741824;
    static const char* const Units[] = {" B", " KB", " MB", " GB"};
    Bytes = std::max<int64_t>(Bytes, 0);
    double Value = static_cast<double>(Bytes);
    size_t Unit = 0;
    // From 1 GiB up the size is always given in GB, however large; below that, the loop divides by
    // 1024 until the value is under 1024.
    if (Bytes >= OneGiB) {
        Value = Value / 1024 / 1024 / 1024;
        Unit = 3;
    } else {
        for (; Value >= 1024 && Unit < 3; ++Unit)
            Value /= 1024;
    }
    // 1525 bytes is 1.4892 KB, times 100 is 148.92, truncated to 148, written as "1.48 KB".
    Value = std::trunc(Value * 100) / 100;
    char Text[64];
    // Without a format, to_chars writes the shortest text and uses a point, which is then
    // replaced.
    const auto Written = std::to_chars(Text, Text + sizeof Text, Value).ptr;
    std::string Number(Text, Written);
    std::replace(Number.begin(), Number.end(), '.', DecimalSeparator);
    return Number + Units[Unit];
}

std::string FormatFileSize(int64_t Bytes) {
    const char* Separator = std::localeconv()->decimal_point;
    // An empty separator from the locale falls back to a point.
    return FormatFileSize(Bytes, Separator && *Separator ? *Separator : '.');
}

void CorrectEditedRow(TRowCells& Row, const std::function<void(int64_t)>& SeekPreview) {
    const std::string Duration = Row[DurationColumn];
    if (Row[StartTimeColumn].empty())
        Row[StartTimeColumn] = "00:00:00";
    if (Row[EndTimeColumn].empty())
        Row[EndTimeColumn] = Duration;
    const int64_t D = SecondsAtFixedPlaces(Duration);
    const int64_t S = SecondsAtFixedPlaces(Row[StartTimeColumn]);
    const int64_t E = SecondsAtFixedPlaces(Row[EndTimeColumn]);
    if (S >= D)
        Row[StartTimeColumn] = Duration.substr(0, 8);
    if (S >= E) // the start as corrected, so that the end never passes the file's end
        Row[EndTimeColumn] = Row[StartTimeColumn].substr(0, 8);
    if (SeekPreview)
        SeekPreview(SecondsAtFixedPlaces(Row[StartTimeColumn]) * 1000);
    // With a duration of 600 s, a start of 100 and an end of 700, only this step applies: the end
    // becomes the duration text and the cut is 500 s.
    if (E >= D)
        Row[EndTimeColumn] = Duration;
    // min(D, E) matches an end just held to the duration.
    Row[CutDurationColumn] = FormatDuration(std::min(D, E) - S);
}
