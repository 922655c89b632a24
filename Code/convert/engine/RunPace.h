#pragma once

#include <deque>
#include <optional>
#include <utility>

// How long a run of many files still takes, from its throughput over the
// recent past: the seconds of media converted per second of the clock, by all
// its jobs together, so that it follows a run that speeds up or slows down.
// Times are seconds on a steady clock.
class TRunPace {
public:
    // At Now, Converted seconds of media are done in all.
    void Note(double Now, double Converted);
    // The seconds Remaining seconds of media take at the recent throughput;
    // nothing before two seconds of it were seen, or while nothing moves.
    std::optional<double> SecondsLeft(double Remaining) const;

private:
    static constexpr double Recent = 60;
    std::deque<std::pair<double, double>> Notes; // when, and how much was done by then
};
