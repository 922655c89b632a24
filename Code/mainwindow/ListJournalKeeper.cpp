#include "ListJournalKeeper.h"

#include "AppFunc.h"
#include "Clock.h"
#include "EventHandlers.h"
#include "FileSystem.h"
#include "QtText.h"
#include "SourceListView.h"
#include "Unit_CommonLib.h"

#include <QScopeGuard>
#include <QThreadPool>
#include <algorithm>
#include <filesystem>
#include <unordered_map>

namespace {

// At most one journal a second: a batch or a long drop changes the list far
// more often.
constexpr qint64 WriteInterval = 1000;

QString RestoreQuestion(const TListJournal& Journal) {
    const qsizetype Count = static_cast<qsizetype>(Journal.Rows.size());
    const QString Ended = Journal.Converting ? "while converting"
                          : Count == 1       ? "with 1 file in the list"
                                             : QString("with %1 files in the list").arg(Count);
    // The time tells a list saved before the journal could no longer be written.
    const QString Saved =
        Journal.Saved.empty() ? "" : " as saved at " + FromEngineText(Journal.Saved);
    return QString(Journal.Closed ? "Korvalin was closed " : "Korvalin ended unexpectedly ") +
           Ended + ". Restore the list" + Saved + "?";
}

// What the journal keeps of the file a batch converts.
std::optional<TJournalIntent> IntentOf(const TPreparedFile* File) {
    if (!File)
        return std::nullopt;
    try {
        return TJournalIntent{File->Source, static_cast<uint64_t>(FileSizeOf(File->Source)),
                              File->Command.OutputFile};
    } catch (const std::exception&) { // gone: nothing to find again
        return std::nullopt;
    }
}

} // namespace

TListJournalKeeper::TListJournalKeeper(TSourceListView& List, TCommonLib& Lib, const TAppFunc& Log,
                                       std::function<bool()> Converting,
                                       std::function<const TPreparedFile*()> Underway,
                                       bool TellFailures)
    : List(List), Lib(Lib), Log(Log), Converting(std::move(Converting)),
      Underway(std::move(Underway)),
      Writer(Lib.Folders.ListJournalFile(),
             [this, &Lib, &Log](const std::string& Reason) {
                 Log.TryWriteLog("List journal " + Lib.Folders.ListJournalFile() +
                                 " not written: " + Reason);
                 QMetaObject::invokeMethod(
                     this, [this, Text = FromEngineText(Reason)] { TellNotSaved(Text); },
                     Qt::QueuedConnection);
             }),
      TellFailures(TellFailures) {
    Due.setSingleShot(true);
    connect(&Due, &QTimer::timeout, this, Handler(this, &TListJournalKeeper::Write));
    const QAbstractItemModel* Model = List.model();
    connect(Model, &QAbstractItemModel::rowsInserted, this, &TListJournalKeeper::Changed);
    connect(Model, &QAbstractItemModel::rowsRemoved, this, &TListJournalKeeper::Changed);
    connect(Model, &QAbstractItemModel::dataChanged, this, &TListJournalKeeper::Changed);
    connect(Model, &QAbstractItemModel::modelReset, this, &TListJournalKeeper::Changed);
    SinceWrite.start();
}

void TListJournalKeeper::Offer() {
    // Read on a thread of its own: a journal of a long list would hold the window.
    Reader = std::jthread([this, File = Lib.Folders.ListJournalFile(),
                           Aside = Lib.Folders.SetAsideListJournalFile()] {
        TFoundJournal Found = FindJournal(File, Aside);
        QMetaObject::invokeMethod(
            this, [this, Found = std::move(Found)]() mutable { OfferFound(std::move(Found)); },
            Qt::QueuedConnection);
    });
}

void TListJournalKeeper::OfferFound(TFoundJournal Found) {
    // The rows of a long list take a while to free, which a worker does.
    const auto Free = qScopeGuard(
        [&Found] { QThreadPool::globalInstance()->start([Rows = std::move(Found.Journal)] {}); });
    // Whatever comes back, the journal follows the list from here on; after a
    // restore that stopped with an error, from the list's next change.
    const auto Keep = qScopeGuard([this] { Keeping = true; });
    if (!Found.Note.empty())
        Log.TryWriteLog(Found.Note);
    if (Found.Journal && Converting()) { // begun while a long journal was read: kept aside
        std::error_code Failed;
        std::filesystem::rename(Lib.Folders.ListJournalFile(),
                                Lib.Folders.SetAsideListJournalFile(), Failed);
        Log.TryWriteLog(
            "List journal not offered, since a batch had begun; " +
            (Failed ? "it is replaced" : "set aside as " + Lib.Folders.SetAsideListJournalFile()));
    } else if (!Closed && Found.Journal && !Found.Journal->Rows.empty() &&
               Lib.Dialogs.Confirm(RestoreQuestion(*Found.Journal))) {
        Restore(std::move(*Found.Journal));
    }
    Write();
}

void TListJournalKeeper::Restore(TListJournal Journal) {
    QStringList Files;
    std::unordered_map<std::string, const TJournalRow*> Kept;
    for (TJournalRow& Row : Journal.Rows) {
        std::error_code Unknown;
        const auto Kind = std::filesystem::status(Row.Path, Unknown).type();
        if (Kind == std::filesystem::file_type::not_found) {
            Log.TryWriteLog("File of the restored list no longer exists: " + Row.Path);
            continue;
        }
        if (Kind == std::filesystem::file_type::directory) {
            Log.TryWriteLog("Folder named by the restored list left out: " + Row.Path);
            continue;
        }
        if (Journal.Intent) // the file converting when the program ended may be done
            Row = WithIntendedOutput(std::move(Row), *Journal.Intent, Lib.Prober);
        if (Kept.emplace(Row.Path, &Row).second)
            Files << FromEngineText(Row.Path);
    }
    // The rows that came in take what was kept, also when a file stopped the adding.
    const auto PutBack = [&] {
        for (int Index = 0; Index < List.RowCount() && !Kept.empty(); ++Index) {
            const auto Found = Kept.find(List.Row(Index)[FileNameColumn]);
            if (Found == Kept.end())
                continue;
            auto [Cells, Outcome] =
                RestoredRow(List.Row(Index), *Found->second, Journal.Converting);
            List.SetRow(Index, Cells);
            List.SetOutcome(Index, std::move(Outcome));
            Kept.erase(Found);
        }
        List.SelectFirstRow(); // the markers take the first row's trim as it came back
    };
    try {
        Lib.AddSourceFiles(List, Files);
    } catch (...) {
        PutBack();
        throw;
    }
    PutBack();
}

void TListJournalKeeper::Changed() {
    if (Keeping && !Closed && !Due.isActive())
        Due.start(static_cast<int>(std::max<qint64>(0, WriteInterval - SinceWrite.elapsed())));
}

void TListJournalKeeper::Write() {
    WriteJournal(false);
}

void TListJournalKeeper::WriteJournal(bool Closing) {
    Due.stop();
    if (Closed)
        return;
    SinceWrite.restart();
    if (List.RowCount() == 0) {
        Writer.PostRemoval();
        return;
    }
    TListJournal Journal = JournalOf(List.Rows(), Converting());
    Journal.Intent = IntentOf(Underway());
    Journal.Saved = LocalTimeText("%Y-%m-%d %H:%M:%S");
    Journal.Closed = Closing;
    Writer.Post(std::move(Journal));
}

void TListJournalKeeper::TellNotSaved(const QString& Reason) const {
    if (TellFailures && !Closed)
        Lib.ShowMessageBox("The list cannot be saved: " + Reason, 1);
}

void TListJournalKeeper::Close() {
    if (Closed)
        return;
    if (Keeping && Converting())
        WriteJournal(true); // the rows the batch has done so far, for the next start to leave out
    else if (Keeping)
        Writer.PostRemoval();
    // A journal still waiting for its answer stays for the next start.
    Closed = true;
    Writer.Flush();
}
