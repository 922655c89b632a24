#pragma once

#include <string>
#include <string_view>

// How one file of a conversion ended, in words a user reads. The row marks,
// the list's journal, the record and the end-of-batch warning tell it from
// this.
struct TFileOutcome {
    enum class TKind { None, Converted, Incomplete, Failed, Skipped, Stopped };
    TKind Kind = TKind::None;
    // The output as it was finally named, when one was made or kept.
    std::string Output = {};
    // Why the file did not come out whole, and the encoder's notes on a file
    // that did; empty when there is nothing to tell.
    std::string Reason = {};

    // Whether the file's output is there, whole.
    bool Made() const { return Kind == TKind::Converted || Kind == TKind::Skipped; }
};

// The kind's word in the record: "converted", "incomplete", "failed",
// "skipped" or "stopped"; "none" for no outcome yet.
std::string_view OutcomeWord(TFileOutcome::TKind Kind);
