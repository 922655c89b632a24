/*
 * Checks the list journal. JournalOf takes a TSourceRowStore and a flag for a running batch,
 * JournalText writes the result as text, and ReadJournalText reads it back or throws
 * EUnreadableJournal with a reason. RestoredRow rebuilds a row's cells and mark from a kept
 * journal row and a newly probed row. TJournalWriter takes posted journals and removal requests,
 * writes them on Flush and before it goes, and reports failures through a callback. FindJournal
 * sets aside anything at the journal's name that is not a regular file.
 */
#include "ListJournal.h"
#include "JournalWriter.h"
#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using TKind = TFileOutcome::TKind;

// A list as a batch leaves it: rows of any bytes, checked or not, with marks;
// the batch's next start clears only the marks of the rows it takes.
TSourceRowStore MarkedList() {
    // The paths hold a tab, a newline, a backslash and bytes that are not UTF-8, so a round trip
    // shows that any bytes are kept.
    TSourceRowStore Store;
    for (const char* Path : {"/a.rm", "/tab\there/new\nline\\.rm", "/\xff\xfe latin.RMVB"})
        Store.Append(NewSourceRow(Path, "1 B", "00:10:00"));
    // Only row 1 is unchecked, and only it has its own start time.
    TRowCells Unchecked = Store.Row(1);
    Unchecked[CheckStatusColumn] = "False";
    Unchecked[StartTimeColumn] = "00:01:00";
    Store.Set(1, Unchecked);
    Store.SetOutcome(0, {TKind::Converted, "/out/a.3gp"});
    // The failure reason carries a tab and a newline of its own.
    Store.SetOutcome(1, {TKind::Failed, {}, "cut\toff\nearly"});
    return Store;
}

TEST(ListJournal, KeepsEveryRowExactlyAndANewBatchClearsOnlyTheMarksOfItsRows) {
    TSourceRowStore Store = MarkedList();
    // The true flag marks the batch as converting, and it must read back as such.
    const TListJournal Read = ReadJournalText(JournalText(JournalOf(Store, true)));
    EXPECT_TRUE(Read.Converting);
    ASSERT_EQ(Read.Rows.size(), 3u);
    for (size_t Row = 0; Row < 3; ++Row) {
        EXPECT_EQ(Read.Rows[Row].Path, Store.Row(Row)[FileNameColumn]);
        EXPECT_EQ(Read.Rows[Row].Checked, Row != 1);
        // Row 1 keeps its 00:01:00 start, the others keep 00:00:00, and every end is the 00:10:00
        // the rows were made with.
        EXPECT_EQ(Read.Rows[Row].StartTime, Row == 1 ? "00:01:00" : "00:00:00");
        EXPECT_EQ(Read.Rows[Row].EndTime, "00:10:00");
        EXPECT_EQ(Read.Rows[Row].Outcome.Kind, Store.Outcome(Row).Kind);
        EXPECT_EQ(Read.Rows[Row].Outcome.Output, Store.Outcome(Row).Output);
        EXPECT_EQ(Read.Rows[Row].Outcome.Reason, Store.Outcome(Row).Reason);
    }
    // Only checked rows lose their marks, so row 0 drops Converted while the unchecked row 1 keeps
    // Failed.
    Store.ClearCheckedOutcomes();
    EXPECT_EQ(Store.Outcome(0).Kind, TKind::None);
    EXPECT_EQ(Store.Outcome(1).Kind, TKind::Failed) << "an unchecked row keeps its mark";
}

TEST(ListJournal, RefusesAnythingButAWholeJournalOfThisVersion) {
    // Whole is a written journal of the three marked rows, and Head and Row build small journals
    // by hand.
    const std::string Whole = JournalText(JournalOf(MarkedList(), false));
    const std::string Row = "row\t1\t00:00:00\t00:00:05\tnone\t\t/a.rm\n";
    const std::string Head = "Korvalin list journal\t1\nconverting\tno\n";
    // Each text is paired with a piece its refusal must contain. Version 3 is named in its
    // message, and version 2 without a check line is refused over when it was saved. A changed
    // last character breaks the check, and cutting before the check line or the last row counts as
    // cut short. A row count that differs from the rows, or a blank line after it, does not add
    // up. Times need two digits per field within range, and a NUL, an unknown mark or a missing
    // field breaks the form.
    const std::pair<std::string, const char*> Cases[] = {
        {"", "cut short"},
        {"[Settings]\nA=1\n", "not a list journal"},
        {"Korvalin list journal\t3\nconverting\tno\nrows\t0\n", "another version of Korvalin (3)"},
        {Whole.substr(0, Whole.size() - 2) + "0\n", "check does not match"},
        {Whole.substr(0, Whole.rfind("check\t")), "cut short"},
        {"Korvalin list journal\t2\nconverting\tno\nrows\t0\n", "when it was saved"},
        {Whole.substr(0, Whole.rfind("row\t")), "cut short"},
        {Head + Row + "rows\t2\n", "do not add up"},
        {Head + "rows\t0\n\n", "do not add up"},
        {"Korvalin list journal\t1\nconverting\tmaybe\nrows\t0\n", "whether a batch"},
        {Head + "row\t1\t00:00:00\t00:00:05\tnone\t\t/a\\q.rm\nrows\t1\n", "broken escape"},
        {Head + "row\t1\t0:0:0\t00:00:05\tnone\t\t/a.rm\nrows\t1\n", "the time '0:0:0'"},
        {Head + "row\t1\t00:00:00\t-1:00:00\tnone\t\t/a.rm\nrows\t1\n", "the time '-1:00:00'"},
        {Head + "row\t1\t00:60:00\t00:00:05\tnone\t\t/a.rm\nrows\t1\n", "the time '00:60:00'"},
        {Head + "row\t1\t00:00:00\t00:00:05\tnone\t\t/a" + '\0' + ".rm\nrows\t1\n",
         "journal's form"},
        {Head + "row\t1\t00:00:00\t00:00:05\tdone\t\t/a.rm\nrows\t1\n", "journal's form"},
        {Head + "row\t1\t00:00:00\t00:00:05\tnone\t/a.rm\nrows\t1\n", "journal's form"},
    };
    for (const auto& [Text, Reason] : Cases) {
        try {
            ReadJournalText(Text);
            // Reaching this line means the text was accepted when it should not have been.
            ADD_FAILURE() << "read: " << Text;
        } catch (const EUnreadableJournal& Error) {
            EXPECT_THAT(Error.what(), HasSubstr(Reason)) << Text;
        }
    }
    // A version 1 head with no rows and no check line is still read.
    EXPECT_TRUE(ReadJournalText(Head + "rows\t0\n").Rows.empty()) << "the version before";
    std::string Copied; // through a tool that ends lines CR LF
    // Every LF becomes CR LF, and the text must still read as three rows.
    for (const char Letter : Whole)
        Copied += Letter == '\n' ? "\r\n" : std::string(1, Letter);
    EXPECT_EQ(ReadJournalText(Copied).Rows.size(), 3u);
}

// A file probed again comes back with its kept check, trim and mark; a row an
// interrupted batch had converted comes back unchecked, and a trim the file's
// new length moves loses its mark.
TEST(ListJournal, RestoredRowsKeepTheirChoicesWithinTheFilesLengthNow) {
    const TJournalRow Converted{"/a.rm", true, "00:00:10", "00:01:00", {TKind::Converted, "/out"}};
    const TJournalRow Failed{"/a.rm", true, "00:00:10", "00:01:00", {TKind::Failed, {}, "cut"}};
    const TJournalRow Unchecked{"/a.rm", false, "00:00:00", "00:02:00", {}};
    // The case holds the kept row, whether the batch was interrupted, the duration probed now, the
    // expected check, start, end and cut, and the expected mark. Traced: a converted row comes
    // back unchecked only after an interrupted batch, and a failed row stays checked. When the
    // file now lasts 00:00:30, the kept end of 00:01:00 becomes 00:00:30 and the cut 00:00:20. The
    // Converted mark is then dropped and the row stays checked.
    struct TCase {
        const TJournalRow& Kept;
        bool Interrupted;
        const char* Duration;           // as probed now
        std::vector<std::string> Cells; // check, start, end, cut
        TKind Mark;
    } const Cases[] = {
        {Converted,
         true,
         "00:02:00",
         {"False", "00:00:10", "00:01:00", "00:00:50"},
         TKind::Converted},
        {Converted,
         false,
         "00:02:00",
         {"True", "00:00:10", "00:01:00", "00:00:50"},
         TKind::Converted},
        {Failed, true, "00:02:00", {"True", "00:00:10", "00:01:00", "00:00:50"}, TKind::Failed},
        {Unchecked, true, "00:02:00", {"False", "00:00:00", "00:02:00", "00:02:00"}, TKind::None},
        {Converted, true, "00:00:30", {"True", "00:00:10", "00:00:30", "00:00:20"}, TKind::None},
    };
    for (const TCase& Case : Cases) {
        // The new row supplies the size cell, which the kept row does not change.
        const auto [Cells, Outcome] =
            RestoredRow(NewSourceRow("/a.rm", "5 MB", Case.Duration), Case.Kept, Case.Interrupted);
        EXPECT_THAT(Case.Cells, ElementsAre(Cells[CheckStatusColumn], Cells[StartTimeColumn],
                                            Cells[EndTimeColumn], Cells[CutDurationColumn]));
        EXPECT_EQ(Cells[FileSizeColumn], "5 MB");
        EXPECT_EQ(Outcome.Kind, Case.Mark);
    }
}

TEST(ListJournal, TheWriterLeavesTheNewestWholeAndRemovesItOnRequest) {
    TTempFolder Temp;
    std::vector<std::string> Failures;
    const std::string FileName = Temp.Path("list-journal.txt");
    {
        TJournalWriter Writer(FileName, [&](const std::string& Why) { Failures.push_back(Why); });
        // Fifty journals are posted in turn, and after Flush the file must hold the newest, with
        // 50 rows.
        for (int Rows = 1; Rows <= 50; ++Rows) {
            TListJournal Journal;
            Journal.Rows.resize(static_cast<size_t>(Rows), {"/a.rm"});
            Writer.Post(Journal);
        }
        Writer.Flush();
        EXPECT_EQ(ReadJournalText(Temp.Read("list-journal.txt")).Rows.size(), 50u);
        // A removal followed by Flush deletes the file.
        Writer.PostRemoval();
        Writer.Flush();
        EXPECT_FALSE(Temp.Exists("list-journal.txt"));
        // This journal gets no Flush, yet it must be on disk once the writer's scope ends.
        Writer.Post({true, {{"/b.rm"}}});
    } // the last one is written before the writer goes
    EXPECT_TRUE(ReadJournalText(Temp.Read("list-journal.txt")).Converting);
    EXPECT_TRUE(Failures.empty());

    // A writer aimed at a missing folder reports the system's reason through the callback exactly
    // once.
    TJournalWriter Failing(Temp.Path("no-folder/list-journal.txt"),
                           [&](const std::string& Why) { Failures.push_back(Why); });
    Failing.Post({false, {{"/b.rm"}}});
    Failing.Flush();
    EXPECT_THAT(Failures, ElementsAre("No such file or directory"));
}

// Anything but a regular file at the journal's name is set aside at the start
// and refused by the writer, at once, and what it leads to stays untouched.
TEST(ListJournal, ALinkPipeDeviceOrFolderAtItsNameIsSetAsideAndNeverWritten) {
    TTempFolder Temp;
    const std::string Elsewhere = Temp.Write("elsewhere.txt", "someone's");
    const std::string Journal = Temp.Path("list-journal.txt");
    // Five kinds of entry that are not regular files are made at the journal's name, one per pass.
    const std::function<void()> Make[] = {
        [&] { mkfifo(Journal.c_str(), 0600); },
        [&] { std::filesystem::create_symlink("/dev/zero", Journal); },
        [&] { std::filesystem::create_symlink(Elsewhere, Journal); },
        [&] { std::filesystem::create_symlink(Temp.Path("nowhere"), Journal); },
        [&] { std::filesystem::create_directory(Journal); },
    };
    for (const auto& MakeOne : Make) {
        MakeOne();
        std::vector<std::string> Failures;
        {
            TJournalWriter Writer(Journal,
                                  [&](const std::string& Why) { Failures.push_back(Why); });
            // One post, then the writer's end, must give exactly one failure starting "It is ".
            Writer.Post({true, {{"/a.rm"}}});
        }
        EXPECT_THAT(Failures, ElementsAre(testing::StartsWith("It is ")));
        // FindJournal moves the entry to the second path, finds no journal, and leaves a note
        // naming where it went.
        const TFoundJournal Found = FindJournal(Journal, Temp.Path("set-aside"));
        EXPECT_FALSE(Found.Journal);
        EXPECT_THAT(Found.Note, HasSubstr("set aside as " + Temp.Path("set-aside") + ", since"));
        // Clearing the set-aside path frees both names for the next pass.
        std::filesystem::remove_all(Temp.Path("set-aside"));
    }
    // The linked file is unchanged, and the dangling link's target was never created.
    EXPECT_EQ(Temp.Read("elsewhere.txt"), "someone's");
    EXPECT_FALSE(Temp.Exists("nowhere"));
}

} // namespace
