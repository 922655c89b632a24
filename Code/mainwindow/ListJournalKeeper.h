#pragma once

#include "FileJob.h"
#include "JournalWriter.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <thread>

class TAppFunc;
class TCommonLib;
class TSourceListView;

// Keeps the source list's journal while the program runs, so that a list is
// not lost when the program ends without closing: about once a second after
// the list changed, and at once when the batch or its file changed, the rows
// are copied and written on a thread of its own; a journal that cannot be
// written is told to the user once. At start-up it offers back the list of a
// journal it finds. A close with no batch running removes the journal: only
// an end that left work undone brings the list back.
class TListJournalKeeper : public QObject {
public:
    // Converting tells whether a batch runs, Underway the file it converts.
    // Without TellFailures, as when the start told the data folder cannot be
    // written, a journal not written is only logged.
    TListJournalKeeper(TSourceListView& List, TCommonLib& Lib, const TAppFunc& Log,
                       std::function<bool()> Converting,
                       std::function<const TPreparedFile*()> Underway, bool TellFailures);

    // Reads a journal found at start-up on a thread of its own, then asks
    // whether its list comes back, and brings it back on Yes; then the journal
    // follows the list. A journal that cannot be read is set aside with a line
    // in the log.
    void Offer();
    // True until Offer is done: files handed in from outside wait till then.
    bool Offering() const { return !Keeping && !Closed; }
    // The batch began or ended, or its file changed: written at the loop's
    // next turn, once for all that changed in this one.
    void BatchChanged() {
        if (Keeping && !Closed)
            Due.start(0);
    }
    // The program closes: with a batch running the journal is kept for the
    // next start, otherwise removed. Later changes are not written.
    void Close();

private:
    void Changed();
    void Write();
    void OfferFound(TFoundJournal Found);
    void Restore(TListJournal Journal);
    void WriteJournal(bool Closing);
    void TellNotSaved(const QString& Reason) const;

    TSourceListView& List;
    TCommonLib& Lib;
    const TAppFunc& Log;
    const std::function<bool()> Converting;
    const std::function<const TPreparedFile*()> Underway;
    TJournalWriter Writer;
    QTimer Due;
    QElapsedTimer SinceWrite;
    bool Keeping = false;
    bool Closed = false;
    const bool TellFailures;
    std::jthread Reader; // last: joined before the rest goes
};
