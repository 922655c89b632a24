/*
 * Checks the row helpers of the source list: NewSourceRow's cells, duplicate removal, the
 * RealMedia name test, size and duration texts, CorrectEditedRow's keeping of a trim inside the
 * file, and TSourceRowStore. Cells are a vector indexed by column constants. The store keeps an
 * outcome mark beside each row, finds rows by exact path or by file without letter case, and cuts
 * a row by the times of its file's last row.
 */
#include "SourceRows.h"
#include "ConvertParameter.h"
#include "Errors.h"
#include "FileFunc.h"
#include "SourceRowStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;

namespace {

TEST(SourceRows, NewRowIsCheckedAndCoversTheWholeFile) {
    // The cells are check, path, size and duration, then a start of 00:00:00, and an end and cut
    // equal to the duration.
    EXPECT_THAT(NewSourceRow("/films/a.rm", "12.5 MB", "01:30:00"),
                ElementsAre("True", "/films/a.rm", "12.5 MB", "01:30:00", "00:00:00", "01:30:00",
                            "01:30:00"));
}

TEST(SourceRows, DuplicatesGoFirstOccurrenceKeptLetterCaseCounts) {
    // Comparison is exact, so "/A.rm" stays as a separate entry.
    EXPECT_THAT(RemoveDuplicates({"/a.rm", "/b.rm", "/a.rm", "/A.rm", "/b.rm"}),
                ElementsAre("/a.rm", "/b.rm", "/A.rm"));
}

TEST(SourceRows, OnlyRealMediaExtensionsInAnyCase) {
    // A name without a folder is accepted, and a dot in a folder does not count. A bare "rm" and a
    // trailing dot are rejected.
    for (const char* Accepted : {"/x/MOVIE.RMVB", "/x/a.rm", "/x/a.Rm", "/x.y/b.rmvb", "c.rm"})
        EXPECT_TRUE(IsRealMediaName(Accepted)) << Accepted;
    for (const char* Skipped :
         {"/x/movie.rm.avi", "/x/movie.rmx", "/x/rm", "/x.rm/movie", "/x/movie.", "/x/movie"})
        EXPECT_FALSE(IsRealMediaName(Skipped)) << Skipped;
}

struct TSizeCase {
    int64_t Bytes;
    const char* Text;
    friend void PrintTo(const TSizeCase& Case, std::ostream* Out) { *Out << Case.Bytes; }
};

class FileSize : public testing::TestWithParam<TSizeCase> {};

TEST_P(FileSize, ShortestFormWithTwoDecimalsCut) {
    // The second argument is the decimal separator.
    EXPECT_EQ(FormatFileSize(GetParam().Bytes, ','), GetParam().Text);
}

// Traced: 1536 / 1024 is 1.5, written "1,5 KB". 1535 / 1024 is 1.499…, which is cut to "1,49", not
// rounded. 1073741823 bytes stay below 1 GB and show as 1023,99 MB. GB is the largest unit, so 5
// TB shows as 5120 GB, and a negative size gives 0 B.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FileSize,
    testing::Values(TSizeCase{0, "0 B"}, TSizeCase{-5, "0 B"}, TSizeCase{1023, "1023 B"},
                    TSizeCase{1024, "1 KB"}, TSizeCase{1536, "1,5 KB"}, TSizeCase{1535, "1,49 KB"},
                    TSizeCase{1048576, "1 MB"}, TSizeCase{1073741823, "1023,99 MB"},
                    TSizeCase{1073741824, "1 GB"}, TSizeCase{3221225472, "3 GB"},
                    TSizeCase{int64_t{5} << 40, "5120 GB"}));

struct TDurationCase {
    int64_t Seconds;
    const char* Text;
    friend void PrintTo(const TDurationCase& Case, std::ostream* Out) { *Out << Case.Seconds; }
};

class Duration : public testing::TestWithParam<TDurationCase> {};

TEST_P(Duration, HoursGrowPastTwoDigits) {
    EXPECT_EQ(FormatDuration(GetParam().Seconds), GetParam().Text);
}

// A negative length gives 00:00:00, and 360000 s is 100 h, so hours are not wrapped.
INSTANTIATE_TEST_SUITE_P(
    Durations, Duration,
    testing::Values(TDurationCase{-1, "00:00:00"}, TDurationCase{0, "00:00:00"},
                    TDurationCase{59, "00:00:59"}, TDurationCase{3599, "00:59:59"},
                    TDurationCase{5400, "01:30:00"}, TDurationCase{360000, "100:00:00"}));

// The name becomes the case's test name. The last field is the position in milliseconds the seek
// callback must receive.
struct TEditCase {
    const char* Name;
    const char* Duration;
    const char* Start;
    const char* End;
    const char* CorrectedStart;
    const char* CorrectedEnd;
    const char* Cut;
    int64_t SeekMilliseconds;
};

class EditCorrection : public testing::TestWithParam<TEditCase> {};

TEST_P(EditCorrection, KeepsTheSegmentInsideTheFile) {
    const TEditCase& Case = GetParam();
    TRowCells Row = NewSourceRow("/a.rm", "1 MB", Case.Duration);
    Row[StartTimeColumn] = Case.Start;
    Row[EndTimeColumn] = Case.End;
    // The -1 stays when the callback is never called.
    int64_t Seek = -1;
    CorrectEditedRow(Row, [&](int64_t Milliseconds) { Seek = Milliseconds; });
    EXPECT_EQ(Row[StartTimeColumn], Case.CorrectedStart);
    EXPECT_EQ(Row[EndTimeColumn], Case.CorrectedEnd);
    EXPECT_EQ(Row[CutDurationColumn], Case.Cut);
    EXPECT_EQ(Seek, Case.SeekMilliseconds);
}

// Traced: a start of 12:00 in a 10:00 file is pulled to 10:00 with a cut of 0. An end of 15:00 is
// pulled to 10:00, giving a cut of 08:00 from a 02:00 start. An end before the start is raised to
// the start, and empty cells cover the whole file. In every case the seek goes to the corrected
// start, so 00:00:30 gives 30000.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditCorrection,
    testing::Values(TEditCase{"StartPastTheEnd", "00:10:00", "00:12:00", "00:10:00", "00:10:00",
                              "00:10:00", "00:00:00", 600000},
                    TEditCase{"EndPastTheFile", "00:10:00", "00:02:00", "00:15:00", "00:02:00",
                              "00:10:00", "00:08:00", 120000},
                    TEditCase{"StartAfterTheEnd", "00:10:00", "00:06:00", "00:05:00", "00:06:00",
                              "00:06:00", "00:00:00", 360000},
                    TEditCase{"StartPastTheFileWithAnEarlierEnd", "00:01:40", "00:02:00",
                              "00:01:30", "00:01:40", "00:01:40", "00:00:00", 100000},
                    TEditCase{"EmptyCellsFilled", "00:10:00", "", "", "00:00:00", "00:10:00",
                              "00:10:00", 0},
                    TEditCase{"SegmentInside", "01:00:00", "00:00:30", "00:20:00", "00:00:30",
                              "00:20:00", "00:19:30", 30000}),
    [](const testing::TestParamInfo<TEditCase>& Info) { return Info.param.Name; });

// The empty start is filled before the unreadable end throws EConvertError. The cut keeps the
// file's whole length, and no seek happens.
TEST(EditCorrection, UnreadableTimeStopsAfterTheFilledCells) {
    TRowCells Row = NewSourceRow("/a.rm", "1 MB", "00:10:00");
    Row[StartTimeColumn] = "";
    Row[EndTimeColumn] = "00:x5:00";
    bool Seeked = false;
    EXPECT_THROW(CorrectEditedRow(Row, [&](int64_t) { Seeked = true; }), EConvertError);
    EXPECT_EQ(Row[StartTimeColumn], "00:00:00");
    EXPECT_EQ(Row[CutDurationColumn], "00:10:00");
    EXPECT_FALSE(Seeked);
}

TEST(RowStore, FindsPathsAndFilesAfterEveryChange) {
    TSourceRowStore Store;
    for (const char* Path : {"/a.rm", "/b.rm", "/A.RM", "/c.rm", "/a.rm", "/d.rm"})
        Store.Append(NewSourceRow(Path, "1 B", "00:10:00"));
    Store.SetOutcome(4, {TFileOutcome::TKind::Converted, "/out/a.3gp"});
    // HasPath compares letter case and RowsOfFile does not, so /a.RM finds rows 0, 2 and 4.
    EXPECT_TRUE(Store.HasPath("/A.RM"));
    EXPECT_FALSE(Store.HasPath("/B.rm"));                         // letter case counts here
    EXPECT_THAT(Store.RowsOfFile("/a.RM"), ElementsAre(0, 2, 4)); // and not here

    // Removing rows 0, 3 and 5 leaves old rows 1, 2 and 4 in order, and the mark set on old row 4
    // is now on row 2.
    Store.Remove({0, 3, 5}); // scattered: the others stay, in order
    std::vector<std::string> Paths;
    for (size_t Row = 0; Row < Store.Count(); ++Row)
        Paths.push_back(Store.Row(Row)[FileNameColumn]);
    EXPECT_THAT(Paths, ElementsAre("/b.rm", "/A.RM", "/a.rm"));
    EXPECT_EQ(Store.Outcome(2).Output, "/out/a.3gp") << "a row's mark goes with it";
    EXPECT_THAT(Store.RowsOfFile("/a.rm"), ElementsAre(1, 2));
    EXPECT_FALSE(Store.HasPath("/c.rm"));
    // A row converts its own file, with the times of its file's last row.
    Store.SetTime(2, StartTimeColumn, "00:00:30");
    // Row 1 gives its own path, but its start comes from row 2, the last row of the same file.
    const TSourceRow Converted = Store.RowToConvert(1);
    EXPECT_EQ(Converted.SourceFileName, "/A.RM");
    EXPECT_EQ(Converted.StartTime, "00:00:30");

    TRowCells Renamed = Store.Row(0);
    Renamed[FileNameColumn] = "/e.rm";
    // Set updates the path lookup, so /e.rm is found and /b.rm is gone.
    Store.Set(0, Renamed);
    EXPECT_TRUE(Store.HasPath("/e.rm"));
    EXPECT_FALSE(Store.HasPath("/b.rm"));
    // Clear empties both the path and the file lookups.
    Store.Clear();
    EXPECT_FALSE(Store.HasPath("/e.rm"));
    EXPECT_TRUE(Store.RowsOfFile("/a.rm").empty());
}

TEST(RowStore, AMarkersTimeCutsEachRowByTheLastRowOfItsFile) {
    TSourceRowStore Store;
    for (const char* Path : {"/a.rm", "/b.rm", "/A.rm"})
        Store.Append(NewSourceRow(Path, "1 B", "00:10:00"));
    TRowCells Last = Store.Row(2);
    Last[EndTimeColumn] = "00:05:00";
    Store.Set(2, Last);
    // Row 0 shows its new start, but its cut is read from row 2, whose start is still 00:00 and
    // end 05:00, so it reads 05:00, not 04:00. Row 1 is its file's only row, so 10:00 − 01:00
    // gives 09:00.
    Store.SetTime(0, StartTimeColumn, "00:01:00");
    Store.SetTime(1, StartTimeColumn, "00:01:00");
    EXPECT_EQ(Store.Row(0)[StartTimeColumn], "00:01:00");
    EXPECT_EQ(Store.Row(0)[CutDurationColumn], "00:05:00"); // /A.rm's, as it reads now
    EXPECT_EQ(Store.Row(1)[CutDurationColumn], "00:09:00");
    Store.SetOutcome(2, {TFileOutcome::TKind::Failed, {}, "cut off"});
    // On row 2 itself, 05:00 − 01:00 gives 04:00, and the new start clears the Failed mark.
    Store.SetTime(2, StartTimeColumn, "00:01:00");
    EXPECT_EQ(Store.Row(2)[CutDurationColumn], "00:04:00");
    EXPECT_EQ(Store.Outcome(2).Kind, TFileOutcome::TKind::None) << "a new trim clears the mark";
}

} // namespace
