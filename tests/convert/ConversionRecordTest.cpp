/*
 * Checks the conversion record, a file of JSON lines that AppendRecordLine fills from RecordLine
 * or IntentionLine. A TRecordIndex, built over that file for a list of source paths, answers
 * lookups: by size and content digest, by file stamp, and of outputs a run intends but has not yet
 * finished. ReadNewLines lets an index already built see lines appended after it. The file also
 * checks that whole lines from threads writing at once never mix, and that DigestFile gives a
 * file's size and SHA-256.
 */
#include "ConversionRecord.h"
#include "TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <thread>

namespace {

// Every entry made here has a 10-byte source with digest 64 'a's and a 5-byte output with digest
// 64 'b's. Only the path and the volume vary, and the volume is part of the settings key: 511
// finds the volume-100 entry through an entry with an empty source.
TConversionEntry Converted(const std::string& Source, const std::string& Volume) {
    TConversionEntry Entry;
    Entry.Source = Source;
    Entry.SourceDigest = TFileDigest{10, std::string(64, 'a')};
    Entry.Type = "mp4";
    Entry.Options = {{"size", "320x240"}, {"volume", Volume}};
    Entry.StartTime = "00:00:00";
    Entry.EndTime = "00:01:00";
    Entry.Outcome = {TFileOutcome::TKind::Converted, Source + ".mp4"};
    Entry.OutputDigest = TFileDigest{5, std::string(64, 'b')};
    return Entry;
}

// Outputs are found by their source's content and settings, wherever the
// source is now; quickly by its stamp while it is unchanged.
TEST(ConversionRecord, TheLatestOutputOfAContentAndItsSettingsIsFoundAgain) {
    TTempFolder Temp;
    const std::string Record = Temp.Path("record.jsonl");
    TConversionEntry Incomplete = Converted("/in/a.rm", "200");
    Incomplete.Outcome.Kind = TFileOutcome::TKind::Incomplete;
    // Only this entry carries a stamp, so FindUnchanged can reach no other.
    Incomplete.SourceStamp = TFileStamp{10, 5, 1, 2};
    TConversionEntry Failed = Converted("/in/a.rm", "200");
    Failed.Outcome.Kind = TFileOutcome::TKind::Failed;
    const TConversionEntry Odd = Converted("/in/say \"hi\"\xff.rm", "300"); // not UTF-8
    for (const TConversionEntry& Entry :
         {Converted("/in/a.rm", "200"), Incomplete, Failed, Converted("/in/a.rm", "100"), Odd})
        AppendRecordLine(Record, RecordLine(Entry));
    // A last line cut off before its closing brace must be passed over, not stop the lines before
    // it from being found.
    std::ofstream(Record, std::ios::app) << "{\"cut short\n";

    const std::string Content(64, 'a');
    const TRecordIndex Index(Record, {"/in/a.rm"});
    // Of the volume-200 lines for this content, the failure is the latest but does not count as an
    // output, so the incomplete one just before it is returned.
    const std::optional<TRecordIndex::TMade> Made =
        Index.Find(10, Content, {"/in/"}, SettingsKey(Failed));
    ASSERT_TRUE(Made);
    EXPECT_FALSE(Made->Complete) << "the later incomplete output, not the failure after it";
    EXPECT_EQ(Made->Output, "/in/a.rm.mp4");
    EXPECT_TRUE(TRecordIndex::SameSha256(Made->OutputSha256, std::string(64, 'b')));
    EXPECT_TRUE(Index.Find(10, Content, {"/in/"}, SettingsKey(Converted("", "100")))->Complete);
    // The same size with another content digest finds nothing.
    EXPECT_FALSE(Index.Find(10, std::string(64, 'c'), {"/in/"}, SettingsKey(Failed)));
    // The stamp must match in all four of its fields to count as unchanged.
    EXPECT_TRUE(Index.FindUnchanged({10, 5, 1, 2}, SettingsKey(Failed)));
    EXPECT_FALSE(Index.FindUnchanged({10, 6, 1, 2}, SettingsKey(Failed))) << "modified since";
    // Lines of other paths and sizes are passed over unread; a file of the
    // recorded size elsewhere, as after a move, is found by its content.
    EXPECT_FALSE(
        TRecordIndex(Record, {"/in/b.rm"}).Find(10, Content, {"/in/"}, SettingsKey(Failed)));
    // Temp.Write makes a 10-byte file at a path the record never saw; its size matches, so Find
    // goes by the given digest and Odd's settings (volume 300) and returns Odd's output.
    EXPECT_EQ(TRecordIndex(Record, {Temp.Write("moved.rm", "0123456789")})
                  .Find(10, Content, {"/in/"}, SettingsKey(Odd))
                  ->Output,
              Odd.Outcome.Output)
        << "its bytes kept, though they are not UTF-8";
    // A record file that does not exist gives an index that finds nothing.
    EXPECT_FALSE(TRecordIndex(Temp.Path("none"), {"/in/a.rm"})
                     .Find(10, Content, {"/in/"}, SettingsKey(Failed)));
}

// What a run set out to make stays intended until any outcome but another
// run's skip follows it; lines runs side by side append are read as they come.
TEST(ConversionRecord, AnIntentionLastsUntilItsOutcomeIsRecorded) {
    TTempFolder Temp;
    const std::string Record = Temp.Path("record.jsonl");
    const TConversionEntry Entry = Converted("/in/a.rm", "200");
    TConversionEntry LeftToOther = Entry, Stopped = Entry;
    LeftToOther.Outcome = {TFileOutcome::TKind::Skipped, {}, "being converted by another run"};
    Stopped.Outcome = {TFileOutcome::TKind::Stopped};
    // The index is built before the record has any line; the lambda calls ReadNewLines each time,
    // so it sees every line appended since.
    TRecordIndex Index(Record, {"/in/a.rm"});
    const auto Intended = [&] {
        Index.ReadNewLines();
        const auto Found = Index.FindIntended("/in/a.rm", SettingsKey(Entry));
        return Found ? Found->Output : "";
    };
    AppendRecordLine(Record, IntentionLine(Entry, "/out/a.mp4"));
    EXPECT_EQ(Intended(), "/out/a.mp4");
    AppendRecordLine(Record, std::string(3 << 20, 'x')); // far too long: passed over
    // Another run's skip leaves the intention standing.
    AppendRecordLine(Record, RecordLine(LeftToOther));
    EXPECT_EQ(Intended(), "/out/a.mp4");
    // Neither an intention nor a skip counts as a made output.
    EXPECT_FALSE(Index.Find(10, std::string(64, 'a'), {"/in/"}, SettingsKey(Entry)));
    // A stopped outcome ends the intention, with nothing made.
    AppendRecordLine(Record, RecordLine(Stopped));
    EXPECT_EQ(Intended(), "");
    AppendRecordLine(Record, IntentionLine(Entry, "/out/a.mp4"));
    AppendRecordLine(Record, RecordLine(Entry));
    // A new intention, then its converted outcome: the intention is over, and Find returns the
    // recorded output, not the intended path.
    EXPECT_EQ(Intended(), "");
    EXPECT_EQ(Index.Find(10, std::string(64, 'a'), {"/in/"}, SettingsKey(Entry))->Output,
              "/in/a.rm.mp4");
}

TEST(ConversionRecord, LinesWrittenAtOnceNeverInterleave) {
    TTempFolder Temp;
    const std::string Record = Temp.Path("record.jsonl");
    const std::string Long(20000, 'x'); // past what one write of a pipe keeps whole
    // 4 writers of 50 lines each give the 200 lines counted at the end.
    std::vector<std::thread> Writers;
    for (int Writer = 0; Writer < 4; ++Writer)
        Writers.emplace_back([&] {
            for (int Line = 0; Line < 50; ++Line)
                AppendRecordLine(Record, RecordLine(Converted("/in/" + Long, "200")));
        });
    for (std::thread& Writer : Writers)
        Writer.join();
    // The "event" field is dropped before comparing; a line without it becomes null and fails the
    // comparison, and a mixed line fails to parse.
    const auto Unique = [](const std::string& Line) { // each line's own identifier aside
        nlohmann::json Entry = nlohmann::json::parse(Line);
        return Entry.erase("event") == 1 ? Entry : nlohmann::json();
    };
    std::ifstream File(Record);
    int Lines = 0;
    for (std::string Line; std::getline(File, Line); ++Lines)
        ASSERT_EQ(Unique(Line), Unique(RecordLine(Converted("/in/" + Long, "200"))));
    EXPECT_EQ(Lines, 200);
}

TEST(FileDigest, GivesTheSizeAndSha256OfTheWholeFile) {
    TTempFolder Temp;
    const std::optional<TFileDigest> Digest = DigestFile(Temp.Write("abc", "abc"));
    ASSERT_TRUE(Digest);
    // 3 bytes written, so Size is 3; the digest is compared in full in lower-case hex.
    EXPECT_EQ(Digest->Size, 3u);
    EXPECT_EQ(Digest->Sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_FALSE(DigestFile(Temp.Path("missing")));
}

} // namespace
