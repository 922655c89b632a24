/*
 * Checks the progress rules of a conversion: the overall bar's range and position, the file bar's
 * maximum read from a cut-length text, and the seconds read from encoder status lines under a
 * given codec parameter and output extension. TFileJob::ReportedSecondsOf takes a raw piece of
 * output and picks its latest status line before reading it. The spinning text gets its own check.
 */
#include "ProgressRules.h"
#include "FileJob.h"

#include <gtest/gtest.h>

namespace {

// The maximum grows by 100 per file, so three files give 300.
TEST(ProgressRules, TotalBarCountsDoneFilesAndTheCurrentShare) {
    const auto Total = TotalBar({120, 60}, 1, 3);
    ASSERT_TRUE(Total);
    EXPECT_EQ(Total->Maximum, 300);
    EXPECT_EQ(Total->Position, 149);       // 60 × 100 div 121 + 100
    EXPECT_FALSE(TotalBar({-1, 0}, 0, 1)); // no division by zero
    // CounterText shows the zero-based index plus one, so index 1 of 3 reads "Current: 2".
    EXPECT_EQ(CounterText(1, 3), "Current: 2 , Total: 3.");
}

// Empty, zero, negative, non-digit and fractional texts all give no value; only a whole number
// above zero sets the range.
TEST(ProgressRules, FileBarRangeNeedsAWholePositiveCut) {
    EXPECT_EQ(FileBarMaximum("120"), 120);
    for (const char* Unusable : {"", "0", "-30", "abc", "1.5"})
        EXPECT_FALSE(FileBarMaximum(Unusable)) << Unusable;
}

struct TStatusCase {
    const char* Text;
    const char* Codec;
    const char* Ext;
    // The -1 works with the value_or(-1) below, so a case that expects nothing compares equal to a
    // missing result.
    int Seconds; // -1: no change
    friend void PrintTo(const TStatusCase& Case, std::ostream* Out) {
        *Out << '"' << Case.Text << "\" for" << Case.Codec << " " << Case.Ext;
    }
};

class StatusSeconds : public testing::TestWithParam<TStatusCase> {};

TEST_P(StatusSeconds, ComeFromTheFieldOfTheCommandForm) {
    const std::optional<int> Seconds =
        ReportedSeconds(GetParam().Text, GetParam().Codec, GetParam().Ext);
    EXPECT_EQ(Seconds.value_or(-1), GetParam().Seconds);
}

// Both the short t= form and the longer time= form give whole seconds, so 40.96 gives 40. The same
// text gives nothing under amr_nb into .3gp, though it does under aac. A time too large and an
// empty text also give nothing.
INSTANTIATE_TEST_SUITE_P(
    Texts, StatusSeconds,
    testing::Values(
        TStatusCase{"a= 250 b= 2.0 c= 512 t= 10.00 r= 419.4", " -vcodec mpeg4", ".mp4", 10},
        TStatusCase{"c= 640 t= 40.96 r= 128.0", " -acodec mp3", ".mp3", 40},
        TStatusCase{"a= 250 b= 2.0 c= 512 t= 10.00 r= 419.4", " -acodec aac", ".3gp", 10},
        TStatusCase{"c= 640 t= 40.96 r= 128.0", " -acodec amr_nb", ".3gp", -1},
        TStatusCase{"a= 1 b= 2 c= 3 t= 10000000000.00 r= 4", " -vcodec mpeg4", ".mp4", -1},
        TStatusCase{"frame=  250 q=2.0 size=     512kB time=10.00 bitrate= 419.4kbits/s",
                    " -vcodec mpeg4", ".3gp", 10},
        TStatusCase{"", " -vcodec mpeg4", ".mp4", -1}));

// Output comes in pieces that may hold several lines: the latest status line
// tells, never the encoder's own words with their "=".
TEST(ProgressRules, APieceOfOutputReportsItsLatestStatusLine) {
    TPreparedFile File;
    File.Command.Pieces.CodecParam = " -vcodec mpeg4";
    File.Command.Pieces.OutputExt = ".mp4";
    const std::string Status = "frame=  250 q=2.0 size=     512kB time=0";
    const std::string Words = "evc: ffmpeg ran as: [\"-filter:v\",\"fps=30,scale=w=9:h=9\"]\n";
    // A carriage return splits two status lines. The result is 6 from the second, not 3 from the
    // first, and nothing comes from the encoder words' "=" signs that follow.
    EXPECT_EQ(TFileJob::ReportedSecondsOf(File, Status + "3.00 b\r" + Status + "6.00 b\n" + Words +
                                                    "evc: done\n"),
              6);
    EXPECT_FALSE(TFileJob::ReportedSecondsOf(File, Words));
}

TEST(ProgressRules, AnimationRunsThroughFiveMarks) {
    int Step = 0;
    std::string Seen;
    // Each tick advances the step before its last character is read, so six ticks show the whole
    // cycle and its return to "|".
    for (int Tick = 0; Tick < 6; ++Tick) {
        Step = NextAnimationStep(Step);
        Seen += AnimationText(Step, 0).back();
    }
    EXPECT_EQ(Seen, "|/-\\||");
    // The second argument picks the leading words: 3 gives "Converting" and 2 gives "Installing
    // convert information", with the mark after two spaces.
    EXPECT_EQ(AnimationText(2, 3), "Converting  /");
    EXPECT_EQ(AnimationText(1, 2), "Installing convert information  |");
}

} // namespace
