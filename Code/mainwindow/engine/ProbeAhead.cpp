/*
 * Runs the workers of TProbeAhead: each takes the next index from a shared atomic counter, probes
 * that path's duration and then its size or the reason it is unreadable, and posts the result with
 * its index.
 */
#include "ProbeAhead.h"

#include "FileSystem.h"
#include "UnreadableFile.h"

TProbeAhead::TProbeAhead(std::vector<std::string> Paths, const IDurationProber& Prober,
                         IOutputDispatcher& Dispatcher, TProbedProc OnProbed)
    : Paths(std::move(Paths)), Prober(Prober), Dispatcher(Dispatcher),
      OnProbed(std::move(OnProbed)) {}

TProbeAhead::~TProbeAhead() {
    // Workers read Stopping only between files, so a probe in progress finishes and its result is
    // still posted.
    Stopping = true;
    for (std::thread& Thread : Threads)
        Thread.join();
}

void TProbeAhead::Start(unsigned Workers) {
    if (!Threads.empty())
        return;
    for (unsigned Worker = 0; Worker < std::max(Workers, 1u); ++Worker)
        Threads.emplace_back([this] { Work(); });
}

void TProbeAhead::Work() {
    // The atomic increment gives each index to exactly one worker; a worker ends at its first
    // index past the end.
    for (size_t Index = NextPath++; Index < Paths.size() && !Stopping; Index = NextPath++) {
        const std::string& Path = Paths[Index];
        if (Path.empty())
            continue;
        TProbedFile Probed;
        Probed.Seconds = Prober.ProbeDuration(Path);
        // A duration of 0 or less counts as not playable.
        if (Probed.Seconds > 0) {
            try {
                Probed.Size = FileSizeOf(Path);
            } catch (...) { // told when the file's turn comes
                Probed.SizeError = std::current_exception();
            }
        } else {
            Probed.Unreadable = UnreadableReason(Path);
        }
        // The callback and result are captured by value, as they must outlive this pass of the
        // loop.
        Dispatcher.Post([Callback = OnProbed, Index, Probed] { Callback(Index, Probed); });
    }
}
