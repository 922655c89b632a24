#include "RunPace.h"

void TRunPace::Note(double Now, double Converted) {
    Notes.emplace_back(Now, Converted);
    // One note at or before the recent past's start stays, to measure from.
    while (Notes.size() > 2 && Notes[1].first <= Now - Recent)
        Notes.pop_front();
}

std::optional<double> TRunPace::SecondsLeft(double Remaining) const {
    if (Notes.size() < 2)
        return std::nullopt;
    const double Elapsed = Notes.back().first - Notes.front().first;
    const double Done = Notes.back().second - Notes.front().second;
    if (Elapsed < 2 || Done <= 0)
        return std::nullopt;
    return Remaining / (Done / Elapsed);
}
