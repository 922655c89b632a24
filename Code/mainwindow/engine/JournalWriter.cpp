/*
 * Post and PostRemoval drop the newest request into the single Waiting slot under Lock and wake
 * the worker thread, which Run drives. Run empties the slot, marks Busy, and writes or removes the
 * file with the lock released, then clears Busy and notifies. Flush waits on the same condition
 * until the slot is empty and the worker is idle. The destructor flushes first; then Worker, the
 * last member, is destroyed first, so its stop request and join come before anything it uses is
 * torn down.
 */
#include "JournalWriter.h"

#include "Errors.h"
#include "FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <utility>

TJournalWriter::TJournalWriter(std::string FileName, std::function<void(const std::string&)> Failed)
    : FileName(std::move(FileName)), Failed(std::move(Failed)),
      Worker([this](std::stop_token Stop) { Run(Stop); }) {}

TJournalWriter::~TJournalWriter() {
    Flush();
}

void TJournalWriter::Post(TListJournal Journal) {
    Replace(std::move(Journal));
}

void TJournalWriter::PostRemoval() {
    Replace(std::nullopt);
}

void TJournalWriter::Replace(std::optional<TListJournal> Next) {
    {
        const std::lock_guard Held(Lock);
        Waiting = std::move(Next);
    }
    Changed.notify_all();
}

void TJournalWriter::Flush() {
    std::unique_lock Held(Lock);
    Changed.wait(Held, [this] { return !Waiting && !Busy; });
}

void TJournalWriter::Run(std::stop_token Stop) {
    std::unique_lock Held(Lock);
    // The stop-aware wait returns true whenever something waits, even after a stop is requested,
    // so a pending journal is still written before the loop ends.
    while (Changed.wait(Held, Stop, [this] { return Waiting.has_value(); })) {
        // Emptying the slot before unlocking lets a newer Post arrive during the write; Busy keeps
        // Flush waiting until that write ends.
        const std::optional<TListJournal> Next = std::move(*Waiting);
        Waiting.reset();
        Busy = true;
        Held.unlock();
        try {
            if (Next)
                ReplaceFileContent(FileName, JournalText(*Next));
            else if (std::remove(FileName.c_str()) != 0 && errno != ENOENT)
                ReplaceFileContent(FileName, JournalText({}));
            // Clearing the last reason after a success means a later failure with the same reason
            // is reported again.
            LastFailure.clear();
        } catch (const EFCreateError& Error) {
            // std::exchange stores the new reason and returns the old one, so Failed is called
            // only when the reason changes: two "No space left on device" failures in a row give
            // one call.
            if (Error.Reason() != std::exchange(LastFailure, Error.Reason()))
                Failed(LastFailure);
        } catch (const std::exception& Error) {
            if (Error.what() != std::exchange(LastFailure, Error.what()))
                Failed(LastFailure);
        }
        Held.lock();
        Busy = false;
        Changed.notify_all();
    }
}
