#pragma once

// What Korvalin relies on in evc's last words and exit codes. Exit codes:
//   0  done: the output holds all that was asked for
//   1  refused or failed before or while converting (ffmpeg's own non-zero
//      code is passed on when ffmpeg failed)
//   3  incomplete: the output was kept, but holds less than was asked for
#include <algorithm>

namespace evc {

constexpr int IncompleteExitCode = 3;

// Whether an output of Got seconds holds all of the Expected: one that falls
// short by at most a second, or by 2 % of a long one, is whole.
constexpr bool HoldsWhole(double Expected, double Got) {
    return Expected - Got <= std::max(1.0, 0.02 * Expected);
}

// Every line of evc's own words begins so; the last such line is its last word.
constexpr const char* WordsLead = "evc: ";

// Every report of an incomplete output begins so.
constexpr const char* IncompleteWord = "incomplete: ";
// "evc: incomplete: the output holds 00:00:20 of 00:01:00; the source ends
// early or is damaged after 00:00:20."
constexpr const char* IncompleteLead = "incomplete: the output holds ";
constexpr const char* IncompleteOf = " of ";
// "evc: incomplete: 00:00:12 of the source could not be read (from 00:00:24
// to 00:00:36); the rest is in the output."
constexpr const char* UnreadableOf = " of the source could not be read ";
constexpr const char* UnreadableRest = "; the rest is in the output.";
// "evc: ffmpeg ran as: ["ffmpeg","-nostdin",...]", the arguments as a JSON
// array, once ffmpeg has ended.
constexpr const char* FfmpegArgumentsLead = "ffmpeg ran as: ";
// "evc: the name was taken meanwhile; the output is /out/clip_1.3gp"
constexpr const char* RenamedOutputLead = "the name was taken meanwhile; the output is ";

// Set to "1" in evc's environment by a starter that holds evc's standard
// input, a pipe, open without writing: evc then ends, its partial file
// removed, once that pipe closes, which is when the starter has ended.
constexpr const char* EndWithStarterVariable = "EVC_END_WITH_STARTER";

} // namespace evc
