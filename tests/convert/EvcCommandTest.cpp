/*
 * Tests the command-line front end of an encoder wrapper, from argument parsing to the final
 * report. Arguments are parsed into TEncodeOptions and the one-line source script is read. Both
 * are turned into an ffmpeg argument vector, and ffmpeg progress lines are turned into status
 * text. Outputs that come up short or fail are reported. Inputs are literal strings split by
 * Words, and RefusalOf turns an ECommandError into its message so that refusals can be checked by
 * substring.
 */
#include "EncoderCommand.h"
#include "OutputTags.h"
#include "RunReport.h"
#include "StatusText.h"
#include "TagText.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace evc;
using testing::HasSubstr;
using testing::IsSupersetOf;

namespace {

// Splits on runs of whitespace by stream extraction, so no single argument can hold a space; empty
// or all-blank text gives an empty vector.
std::vector<std::string> Words(const std::string& Text) {
    std::vector<std::string> Result;
    std::istringstream Stream(Text);
    for (std::string Word; Stream >> Word;)
        Result.push_back(Word);
    return Result;
}

// The message of the error ParseArguments raises, or "" when it accepts.
std::string RefusalOf(const std::string& Arguments) {
    // Only ECommandError is caught, so any other exception escapes and fails the test instead of
    // reading as a refusal.
    try {
        ParseArguments(Words(Arguments));
        return "";
    } catch (const ECommandError& Error) {
        return Error.what();
    }
}

// Rate and Start stay the strings given, while Duration becomes an integer. The two shorter lines
// check an audio-only run with -vn and a -target preset, both of which must be accepted.
TEST(EvcArguments, AcceptsEveryOptionKorvalinWrites) {
    const TEncodeOptions Options = ParseArguments(Words(
        "-y -i /app/VideoFile.avs -vcodec mpeg4 -acodec aac -b 256 -s 176x144 -r 14.985 "
        "-aspect 16:9 -ab 128 -vol 200 -ac 2 -ar 44100 -f 3gp -ss 00:01:30 -t 95 /out/a.3gp"));
    EXPECT_TRUE(Options.Overwrite);
    EXPECT_EQ(Options.ScriptFile, "/app/VideoFile.avs");
    EXPECT_EQ(Options.Rate, "14.985");
    EXPECT_EQ(Options.Start, "00:01:30");
    EXPECT_EQ(Options.Duration, 95);
    EXPECT_EQ(Options.OutputFile, "/out/a.3gp");
    EXPECT_EQ(RefusalOf("-y -i s.avs -acodec mp3 -vn -ab 64 -ac 2 -ar 22050 /o/a.mp3"), "");
    EXPECT_EQ(RefusalOf("-y -i s.avs -target vcd -ss 00:00:05 -t 10 /o/a.mpg"), "");
}

// Each case matches only part of the message, so the wording around it may change without breaking
// the test.
TEST(EvcArguments, RefusesWhatItCannotCarryOut) {
    EXPECT_THAT(RefusalOf("-y -i s.avs -fast /o/a.mp4"), HasSubstr("Unknown option -fast"));
    EXPECT_THAT(RefusalOf("-y -i s.avs -b"), HasSubstr("Missing value for option -b"));
    EXPECT_THAT(RefusalOf("-y -i s.avs -t 0 /o/a.mp4"), HasSubstr("at least 1"));
    EXPECT_THAT(RefusalOf("-y -i s.avs -t -30 /o/a.mp4"), HasSubstr("at least 1"));
    EXPECT_THAT(RefusalOf("-y -i s.avs -t 2.5 /o/a.mp4"), HasSubstr("whole seconds"));
    EXPECT_THAT(RefusalOf("-y -i s.avs -ss 1:30 /o/a.mp4"), HasSubstr("hh:mm:ss"));
    EXPECT_THAT(RefusalOf("-y -i s.avs -r fast /o/a.mp4"), HasSubstr("frames per second"));
    EXPECT_THAT(RefusalOf("-y -i s.avs -vol loud /o/a.mp4"), HasSubstr("whole number"));
    EXPECT_THAT(RefusalOf("-y -i s.avs -vol 99999999999999999999 /o/a.mp4"),
                HasSubstr("whole number"));
    EXPECT_THAT(RefusalOf("-y -i s.avs -r 0.000 /o/a.mp4"), HasSubstr("frames per second"));
    // This rate's digits amount to 25, yet with 30000 leading zeros it must still be refused.
    EXPECT_THAT(RefusalOf("-y -i s.avs -r " + std::string(30000, '0') + "25 /o/a.mp4"),
                HasSubstr("frames per second"));
    EXPECT_THAT(RefusalOf("-y -i s.avs -s 176 /o/a.mp4"), HasSubstr("width x height"));
    EXPECT_THAT(RefusalOf("-y -vcodec mpeg4 /o/a.mp4"), HasSubstr("No input script"));
    EXPECT_THAT(RefusalOf("-y -i s.avs"), HasSubstr("No output file"));
    // The refusal names a.mp4, the first of the two paths, not b.mp4.
    EXPECT_THAT(RefusalOf("-y -i s.avs a.mp4 b.mp4"), HasSubstr("Unexpected argument 'a.mp4'"));
}

// The script line must be DirectShowSource("path", fps=N, convertfps=true); a trailing CRLF is
// allowed, and the path may hold spaces and parentheses. The fps is kept as its full text. The Bad
// list checks that a missing fps, another function, an empty path, trailing text, a newline in the
// path and an fps ending in a dot are each refused.
TEST(EvcScript, ReadsSourceAndFrameRateOfTheOneLine) {
    const TScriptSource Script = ParseScript(
        "DirectShowSource(\"/films/my clip (1).rmvb\", fps=29.9700898503294, convertfps=true)\r\n");
    EXPECT_EQ(Script.SourceFile, "/films/my clip (1).rmvb");
    EXPECT_EQ(Script.FrameRate, "29.9700898503294");
    for (const char* Bad :
         {"", "DirectShowSource(\"/a.rm\")", "AviSource(\"/a.rm\", fps=25, convertfps=true)",
          "DirectShowSource(\"\", fps=25, convertfps=true)",
          "DirectShowSource(\"/a.rm\", fps=25, convertfps=true) extra",
          "DirectShowSource(\"/a\nb.rm\", fps=25, convertfps=true)",
          "DirectShowSource(\"/a.rm\", fps=25., convertfps=true)"})
        EXPECT_THROW(ParseScript(Bad), ECommandError) << Bad;
    const std::string LongName(50000, 'a'); // read without running deep
    // An unterminated 50000-character quote must end in ECommandError rather than a crash; when
    // terminated, every character is kept, even with no spaces after the commas.
    EXPECT_THROW(ParseScript("DirectShowSource(\"" + LongName), ECommandError);
    EXPECT_EQ(ParseScript("DirectShowSource(\"" + LongName + "\",fps=25,convertfps=true)")
                  .SourceFile.size(),
              LongName.size());
    // A script file that cannot be opened is refused with the same error type.
    EXPECT_THROW(ReadScript("/nonexistent/VideoFile.avs"), ECommandError);
}

TEST(EvcFfmpeg, MapsOptionsToFfmpegArguments) {
    const TEncodeOptions Options = ParseArguments(
        Words("-y -i s.avs -vcodec xvid -acodec mp3 -b 256 -s 176x144 -r 15 -aspect 4:3 -ab 128 "
              "-vol 250 -ac 2 -ar 44100 -f 3gp -ss 00:00:05 -t 10 /o/a.3gp"));
    const std::vector<std::string> Args = FfmpegArguments(Options, {"/films/a.rm", "29.97"});
    const std::string Line = testing::PrintToString(Args);
    // -ss comes before -i, so it seeks in the input, while -t follows it. The input carries a
    // file: prefix, and the protocol whitelist allows only file.
    EXPECT_THAT(Line, HasSubstr("\"-ss\", \"00:00:05\", \"-protocol_whitelist\", \"file\", \"-i\", "
                                "\"file:/films/a.rm\", \"-t\", \"10\""));
    // Codec names map to library encoders (xvid to libxvid, mp3 to libmp3lame), and bitrates gain
    // a k suffix.
    EXPECT_THAT(Args,
                IsSupersetOf({"-y", "libxvid", "libmp3lame", "256k", "128k", "3gp", "-nostdin"}));
    // The picture fits inside the frame; the frame is what -s and -aspect say.
    EXPECT_THAT(Args, testing::Contains(testing::MatchesRegex(
                          "fps=29.97,scale=.*,pad=176:144:.*,setsar=\\(4/3\\)\\*144/176")));
    // The frame size reaches ffmpeg only through the filter; setsar of (4/3)*144/176 makes the
    // 176x144 frame display at 4:3.
    EXPECT_THAT(Args, testing::Not(testing::Contains("-s")));
    // Rate and channels before the gain, and nothing after the limiter.
    EXPECT_THAT(Args, testing::Contains(testing::MatchesRegex(
                          "aformat=sample_rates=44100:channel_layouts=stereo,volume=2.5,"
                          "lowpass=f=11000:p=2,lowpass=f=11000:p=2,alimiter=limit=0.708:.*")));
    // -vol 250 becomes volume=2.5, which is the value divided by 100.
    EXPECT_THAT(Args, IsSupersetOf({"-cutoff:a", "11000"}));
    // The vector starts with the program name, so it can be run as is, and it ends with the output
    // path, which also gets the file: prefix.
    EXPECT_EQ(Args.front(), "ffmpeg");
    EXPECT_EQ(Args.back(), "file:/o/a.3gp");
    const std::vector<std::string> Audio = FfmpegArguments(
        ParseArguments(Words("-i s.avs -acodec mp3 -vn -ab 64 /o/a.mp3")), {"/a.rm", "25"});
    // Without -y, the audio-only run gets -n, so an existing file is not overwritten, and it has
    // no fps filter because there is no video.
    EXPECT_THAT(Audio, IsSupersetOf({"-vn", "-n"}));
    EXPECT_THAT(testing::PrintToString(Audio), testing::Not(HasSubstr("fps=")));
    // Each word is followed by a space, so a substring check can end exactly at a word's end.
    const auto Joined = [](const std::vector<std::string>& Words) {
        std::string Text;
        for (const std::string& Word : Words)
            Text += Word + " ";
        return Text;
    };
    // The 3gp output gets no faststart, while the h264 mp4 output below gets libx264 settings and
    // +faststart just before its path.
    EXPECT_THAT(Joined(Args), testing::Not(HasSubstr("faststart")));
    const std::string H264 = Joined(FfmpegArguments(
        ParseArguments(Words("-i s.avs -vcodec h264 -acodec aac /o/a.mp4")), {"/a.rm", "25"}));
    EXPECT_THAT(H264, HasSubstr("-c:v libx264 -pix_fmt yuv420p -profile:v main -level:v 3.1 "));
    EXPECT_THAT(H264, HasSubstr("-movflags +faststart file:/o/a.mp4"));
}

// Of the source's text only what players show reaches the output, with the
// date in ISO form; a sound timed by nothing but its samples is cut by them.
TEST(EvcFfmpeg, CarriesWhatPlayersShowAndTimesUntimedSoundBySamples) {
    // The second member of TSourceFacts is set here, and the asetpts/atrim checks below depend on
    // it.
    const TSourceFacts Source{{{"title", "T"},
                               {"author", "A"},
                               {"generated by", "Helix Producer SDK 11.0"},
                               {"creation date", "6/1/2006 16:13:37"}},
                              true};
    const std::string Mp3 = testing::PrintToString(FfmpegArguments(
        ParseArguments(Words("-i s.avs -acodec mp3 -vn -ss 00:00:02 -t 3 /o/a.mp3")),
        {"/a.rm", "25"}, Source));
    // -map_metadata -1 drops every source field; then only the title, the author as artist and the
    // converted date are written back.
    EXPECT_THAT(Mp3, HasSubstr("\"-map_metadata\", \"-1\", \"-metadata\", \"title=T\", "
                               "\"-metadata\", \"artist=A\", \"-metadata\", "
                               "\"date=2006-06-01T16:13:37\""));
    EXPECT_THAT(Mp3, testing::Not(HasSubstr("Helix")));
    // Here the 2 s start and 3 s length are cut from the audio by filter, counting time from
    // samples, instead of with an input -ss.
    EXPECT_THAT(Mp3, HasSubstr("asetpts=N/SR/TB,atrim=start=2.000000:duration=3,"));
    EXPECT_THAT(Mp3, testing::Not(HasSubstr("\"-ss\"")));

    // Dates are read as month/day/year with an optional time. Surrounding blanks are trimmed and
    // parts are padded to two digits. A month of 13, an hour of 24, a text already in ISO form and
    // an empty text all give "".
    const std::pair<const char*, const char*> Dates[] = {
        {"12/31/1999", "1999-12-31"},
        {" 1/2/2003 7:05:09 ", "2003-01-02T07:05:09"},
        {"13/1/2006", ""},
        {"6/1/2006 24:00:00", ""},
        {"2006-06-01", ""},
        {"", ""}};
    for (const auto& [Text, Iso] : Dates)
        EXPECT_EQ(IsoDate(Text), Iso) << Text;
    // A code page the user names goes before what the text seems to be in.
    EXPECT_EQ(DecodeFields({{"title", "\xE9t\xE9"}}, "WINDOWS-1251").Fields.at("title"), "йtй");
    // A value already written in UTF-8 is kept unchanged even though a code page is named.
    EXPECT_EQ(DecodeFields({{"title", "été"}}, "WINDOWS-1251").Fields.at("title"), "été");
}

TEST(EvcStatus, FieldsSplitAtEqualsCarryTheSeconds) {
    // Progress lines are key=value pairs; unknown keys such as speed must not disturb the fields.
    TProgress Progress;
    for (const char* Line : {"frame=250", "stream_0_0_q=2.0", "total_size=524288",
                             "out_time_us=10000000", "out_time=00:00:10.000000", "speed=N/A"})
        ApplyProgressLine(Line, Progress);
    // The size is 524288 bytes, which is 512 kB at 1024 bytes each. The bitrate is 524288*8/10 s,
    // or 419430 bits/s, shown as 419.4 kbits/s at 1000 bits each. Passing true adds the frame and
    // q fields.
    EXPECT_EQ(StatusLine(Progress, true),
              "frame=  250 q=2.0 size=     512kB time=10.00 bitrate= 419.4kbits/s");
    Progress.TimeMicroseconds = 40960000;
    Progress.SizeBytes = 655360;
    // 655360 bytes are 640 kB, and 655360*8/40.96 gives 128.0 kbits/s.
    EXPECT_EQ(StatusLine(Progress, false), "size=     640kB time=40.96 bitrate= 128.0kbits/s");
    ApplyProgressLine("out_time_us=N/A", Progress);
    ApplyProgressLine("out_time_us=-23000", Progress);
    // Both N/A and a negative time leave zero rather than keeping the earlier 40.96 s.
    EXPECT_EQ(Progress.TimeMicroseconds, 0);
}

TEST(EvcReport, AnOutputShortOfWhatWasAskedIsToldWithItsTimes) {
    struct TCase {
        const char* Command;
        std::optional<double> Header, Expected;
        double Got;
        const char* Report; // "" when the output holds enough
    } const Cases[] = {
        {"-t 10", 60, 10, 9.1, ""}, // short by less than a second
        {"-t 10", 60, 10, 8.9,
         "00:00:08 of 00:00:10; the source ends early or is damaged after "
         "00:00:08."},
        {"-ss 00:00:30", 120, 90, 88.3, ""}, // short by less than 2 %
        {"-ss 00:00:30", 120, 90, 20.5,
         "00:00:20 of 00:01:30; the source ends early or is "
         "damaged after 00:00:50."},
        {"-ss 00:00:30 -t 100", 60, 30, 30, ""}, // the header's end comes first
        {"-t 10", std::nullopt, 10, 5,
         "00:00:05 of 00:00:10; the source ends early or is "
         "damaged after 00:00:05."},
        {"", std::nullopt, std::nullopt, 0, ""}, // nothing to compare with
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Command);
        const TEncodeOptions Options =
            ParseArguments(Words("-i s.avs " + std::string(Case.Command) + " /o/a.mp4"));
        // The expected length is the header's length less the start, capped by -t. With -ss 30 and
        // -t 100 on a 60 s header, the header's end wins and gives 30. With no header, -t alone
        // decides, and with neither there is nothing to compare.
        const std::optional<double> Expected = ExpectedSeconds(Options, Case.Header);
        EXPECT_EQ(Expected, Case.Expected);
        // A report is made only when an expected length exists. A shortfall under 1 s (9.1 of 10)
        // or under 2 % (88.3 of 90, short by 1.9 %) is not reported. Times are cut to whole
        // seconds, and the damage point is the start plus what was written, so 30 + 20.5 shows as
        // 00:00:50.
        const std::string Report = Expected ? IncompleteReport(Options, *Expected, Case.Got) : "";
        EXPECT_EQ(Report,
                  *Case.Report ? "incomplete: the output holds " + std::string(Case.Report) : "");
    }
}

TEST(EvcReport, AFailureNamesTheSystemsReasonBeforeFfmpegsLastLine) {
    struct TCase {
        const char* ErrorText;
        const char* Reason;
    } const Cases[] = {
        {"[mp4 @ 0x1] av_interleaved_write_frame(): No space left on device\n"
         "Error initializing output stream 0:1 --\n",
         "Cannot write '/o/a.mp4': No space left on device."},
        {"file:/o/.a.evc-partial-1-0.mp4: Permission denied\n", // opening the output
         "Cannot write '/o/a.mp4': Permission denied."},
        {"file:/in/x.rm: Input/output error\nError while decoding\n", // reading the source
         "conversion failed (ffmpeg exit code 1): Error while decoding"},
        {"file:x.rm: Invalid data found when processing input\n",
         "conversion failed (ffmpeg exit code 1): file:x.rm: Invalid data found when processing "
         "input"},
    };
    // The reason is given the exit status and error text, the final path and the partial path. A
    // write error on the partial name is told against the final path with the system's reason.
    // Other failures give ffmpeg's last line with the exit code.
    for (const TCase& Case : Cases)
        EXPECT_EQ(FailureReason({1, Case.ErrorText}, "/o/a.mp4", "/o/.a.evc-partial-1-0.mp4"),
                  Case.Reason);
    // ffmpeg ends with 0 when only its trailer could not be written.
    EXPECT_EQ(WriteFailure({0, "Error writing trailer of /o/.a.evc-partial-1-0.mp4: No space left "
                               "on device\n"},
                           "/o/a.mp4", "/o/.a.evc-partial-1-0.mp4"),
              "Cannot write '/o/a.mp4': No space left on device.");
    EXPECT_EQ(WriteFailure({0, Cases[2].ErrorText}, "/o/a.mp4", "/o/.a.evc-partial-1-0.mp4"), "");
}

} // namespace
