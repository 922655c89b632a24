/*
 * Turns how an encoder run ended into a file outcome: failed with a reason, incomplete with the
 * encoder's words reworded, or converted. It takes a renamed output from the encoder's notes and
 * uses a supplied check that the output exists.
 */
#include "RunOutcome.h"

#include "EvcContract.h"

#include <cstring>

namespace {

// The reason in words for an output that holds less than was asked for, from
// the encoder's "incomplete: the output holds 00:00:20 of 00:01:00; ...".
std::string IncompleteReason(const std::string& Words, const std::string& Output) {
    const size_t Held = std::strlen(evc::IncompleteLead);
    // The search starts after the lead, so the time held lies between the lead and IncompleteOf,
    // and the total lies between IncompleteOf and the next ';'. When Of is npos, End is npos as
    // well, and the raw words are kept.
    const size_t Of = Words.find(evc::IncompleteOf, Held);
    const size_t End = Words.find(';', Of);
    const std::string Kept = "; what could be read is kept in " + Output;
    if (!Words.starts_with(evc::IncompleteLead) || Of == std::string::npos ||
        End == std::string::npos)
        return Words + Kept;
    const size_t Total = Of + std::strlen(evc::IncompleteOf);
    return "only " + Words.substr(Held, Of - Held) + " of " + Words.substr(Total, End - Total) +
           " could be read: the source ends early or is damaged" + Kept;
}

} // namespace

TFileOutcome JudgeRun(const TRunEnd& Run, const std::string& OutputFile,
                      const std::function<bool(const std::string& Path)>& FileExists) {
    TFileOutcome Outcome{TFileOutcome::TKind::Failed, OutputFile};
    // The last note with the renamed lead wins, and its remainder replaces OutputFile.
    for (const std::string& Note : Run.EncoderNotes)
        if (Note.starts_with(evc::RenamedOutputLead))
            Outcome.Output = Note.substr(std::strlen(evc::RenamedOutputLead));
    if (!Run.Started) {
        Outcome.Reason = "the encoder could not be started";
    } else if (Run.ExitCode == evc::IncompleteExitCode) {
        Outcome.Kind = TFileOutcome::TKind::Incomplete;
        Outcome.Reason = IncompleteReason(Run.EncoderWords, Outcome.Output);
    } else if (Run.ExitCode != 0) {
        Outcome.Reason = !Run.EncoderWords.empty()
                             ? Run.EncoderWords
                             : "the encoder ended with exit code " + std::to_string(Run.ExitCode);
    } else if (Outcome.Output.empty() || !FileExists(Outcome.Output)) {
        Outcome.Reason = "the encoder left no output file";
    } else {
        Outcome.Kind = TFileOutcome::TKind::Converted;
    }
    // A failed run reports no output, even one the encoder renamed.
    if (Outcome.Kind == TFileOutcome::TKind::Failed)
        Outcome.Output.clear();
    return Outcome;
}
