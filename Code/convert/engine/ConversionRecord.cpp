/*
 * Turns conversion entries into one-line JSON texts for an append-only record, and builds
 * TRecordIndex, which reads such lines back to find outputs already made. Every writer starts from
 * EventJson, so each line carries a fresh event identifier. The index first screens raw lines with
 * cheap text probes, the hash of the quoted source path or the source size. It parses only the
 * lines that pass, numbers each distinct settings text, and stores each output once in Made,
 * reached through hashed keys in ByContent and ByStamp. Lines with outcome "started" wait in
 * Intended until a later outcome for the same path and settings clears them. Lookups hold Lock,
 * and every hash hit is checked again against the entry itself.
 */
#include "ConversionRecord.h"

#include "Clock.h"
#include "TagText.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdio>
#include <random>

#include <string_view>

// Keys in the order written, so that a line reads from its start to its end.
using json = nlohmann::ordered_json;

namespace {

// A file name on a Linux disk may be any bytes; what is not UTF-8 is written
// with replacement characters beside its bytes in base64, which keep it.
constexpr json::error_handler_t NonUtf8 = json::error_handler_t::replace;
constexpr std::string_view Base64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three bytes become four digits. A short last group is zero-padded, and its missing digits
// are written as '='. For example, "ab" (0x61 0x62) gives Count 2 and Group 0x616200, so the
// digits are 24, 22 and 8 followed by one '=', which makes "YWI=".
std::string Base64(std::string_view Bytes) {
    std::string Text;
    for (size_t At = 0; At < Bytes.size(); At += 3) {
        const size_t Count = std::min<size_t>(3, Bytes.size() - At);
        uint32_t Group = 0;
        for (size_t Byte = 0; Byte < 3; ++Byte)
            Group = Group << 8 | (Byte < Count ? static_cast<uint8_t>(Bytes[At + Byte]) : 0u);
        for (size_t Digit = 0; Digit < 4; ++Digit)
            Text += Digit <= Count ? Base64Digits[Group >> (18 - 6 * Digit) & 63] : '=';
    }
    return Text;
}

// Bits build up six at a time, and a byte comes out whenever eight are held. The first character
// outside the alphabet, such as '=', stops decoding, and leftover bits under eight are dropped. So
// "YWI=" yields 18 bits, which gives two bytes with 2 bits left over.
std::string FromBase64(std::string_view Text) {
    std::string Bytes;
    uint32_t Group = 0;
    int Bits = 0;
    for (const char Digit : Text) {
        const size_t Value = Base64Digits.find(Digit);
        if (Value == std::string_view::npos)
            break;
        Group = Group << 6 | static_cast<uint32_t>(Value);
        if ((Bits += 6) >= 8)
            Bytes += static_cast<char>(Group >> (Bits -= 8) & 0xFF);
    }
    return Bytes;
}

// A recorded file's path with its very bytes.
std::string PathOf(const json& File) {
    // path_base64 is written only for a path that is not UTF-8, whose "path" then holds
    // replacement characters; when both keys are present, the base64 form is used.
    return File.contains("path_base64") ? FromBase64(File.at("path_base64").get<std::string>())
                                        : File.at("path").get<std::string>();
}

std::optional<TFileStamp> StampOf(const json& File) {
    // A line written without a digest has neither key. at() throws when a stamp lacks one of its
    // fields, and Take catches that.
    if (!File.contains("stamp") || !File.contains("size"))
        return std::nullopt;
    const json& Stamp = File.at("stamp");
    return TFileStamp{File.at("size"), Stamp.at("modified_ns"), Stamp.at("device"),
                      Stamp.at("inode")};
}

// The format is null when there is no Puid. bit_rate appears only when positive, and video or
// audio fields only for their own stream type.
json FactsJson(const TMediaFacts& Facts) {
    json Streams = json::array();
    for (const TStreamFacts& Stream : Facts.Streams) {
        json Item = {{"type", Stream.Type}, {"codec", Stream.Codec}, {"seconds", Stream.Seconds}};
        if (Stream.BitRate > 0)
            Item["bit_rate"] = Stream.BitRate;
        if (Stream.Type == "video")
            Item.update({{"width", Stream.Width},
                         {"height", Stream.Height},
                         {"frame_rate", Stream.FrameRate}});
        if (Stream.Type == "audio")
            Item.update({{"sample_rate", Stream.SampleRate}, {"channels", Stream.Channels}});
        Streams.push_back(std::move(Item));
    }
    json Format = Facts.Format.Puid.empty() ? json()
                                            : json{{"puid", Facts.Format.Puid},
                                                   {"mime", Facts.Format.Mime},
                                                   {"name", Facts.Format.Name}};
    return {{"format", Format}, {"streams", Streams}};
}

// Size, SHA-256 and facts are written only with a digest, and the stamp only with both a digest
// and a stamp. The lines that pass no digest, the intention and passed-over lines, therefore
// record just the path.
json FileJson(const std::string& Path, const std::optional<TFileDigest>& Digest,
              const std::optional<TFileStamp>& Stamp, double Seconds,
              const TMediaFacts* Facts = nullptr) {
    json File = {{"path", Path}};
    if (!IsUtf8(Path))
        File["path_base64"] = Base64(Path);
    if (Digest) {
        File["size"] = Digest->Size;
        File["sha256"] = Digest->Sha256;
    }
    if (Digest && Stamp)
        File["stamp"] = {
            {"modified_ns", Stamp->ModifiedNs}, {"device", Stamp->Device}, {"inode", Stamp->Inode}};
    if (Seconds > 0)
        File["seconds"] = Seconds;
    if (Facts && Digest)
        File.update(FactsJson(*Facts));
    return File;
}

json VersionsJson(const TConversionEntry& Of) {
    return {{"korvalin-convert", Of.ConverterVersion},
            {"evc.exe", Of.EncoderVersion},
            {"ffmpeg", Of.FfmpegVersion}};
}

// What every line tells first: the run and the line's own identifier, when,
// where and by whom.
json EventJson(const TConversionEntry& Of, const std::string& Started, const std::string& Ended) {
    // NewIdentifier is called on every call, so two lines for the same entry never share an event
    // identifier.
    return {{"run", Of.Run},  {"event", NewIdentifier()}, {"started", Started},
            {"ended", Ended}, {"host", Of.Host},          {"user", Of.User}};
}

json SettingsJson(const TConversionEntry& Entry) {
    json Options = json::object();
    for (const auto& [Name, Value] : Entry.Options)
        Options[Name] = Value;
    return {{"type", Entry.Type},
            {"options", Options},
            {"trim", {{"start", Entry.StartTime}, {"end", Entry.EndTime}}}};
}

// Settings compared as values, whatever order a line holds their keys in.
std::string CanonicalText(const json& Settings) {
    // Converting to nlohmann::json sorts object keys, so the same settings written with their keys
    // in a different order give the same text.
    return nlohmann::json(Settings).dump(-1, ' ', false, NonUtf8);
}

// The source's path as a line of ours writes it, quoted and escaped; empty
// for a line of another form.
std::string_view QuotedSourcePath(std::string_view Line) {
    // This scans raw text without parsing. It relies on the compact dump, with no spaces, and on
    // "path" being the first key of "source", as FileJson writes it. A backslash skips the
    // character after it, so in "a\"b" the escaped quote does not end the path. The result
    // includes both quotes.
    constexpr std::string_view Lead = "\"source\":{\"path\":";
    const size_t Start = Line.find(Lead);
    if (Start == std::string_view::npos)
        return {};
    const size_t Quote = Start + Lead.size();
    for (size_t At = Quote + 1; At < Line.size(); ++At) {
        if (Line[At] == '\\')
            ++At;
        else if (Line[At] == '"')
            return Line.substr(Quote, At + 1 - Quote);
    }
    return {};
}

// A path as a line of the record holds it: quoted and escaped.
std::string QuotedText(const std::string& Text) {
    // The dump uses the same settings as RecordLine, so its text matches what QuotedSourcePath
    // cuts from a line byte for byte; this is what lets the hashes in Wanted match.
    return json(Text).dump(-1, ' ', false, NonUtf8);
}

// A recorded SHA-256; all zeros, which no file has, for one of another form.
TRecordIndex::TSha256 ShaOf(const json& Recorded) {
    TRecordIndex::TSha256 Sha{};
    // get_ref throws when the value is not a string, and Take catches that. A text of any length
    // other than 64 leaves Sha as it was initialised.
    const std::string& Text = Recorded.get_ref<const std::string&>();
    if (Text.size() == Sha.size())
        std::copy(Text.begin(), Text.end(), Sha.begin());
    return Sha;
}

// The size a line of ours gives its source, which is written after its path.
std::optional<uint64_t> SourceSizeOf(std::string_view Line, std::string_view QuotedPath) {
    constexpr std::string_view Lead = "\"size\":";
    if (QuotedPath.empty())
        return std::nullopt;
    // The search starts after the path, so it finds the first "size" written after the source's
    // path (and path_base64, if present), which is where FileJson puts the source's size. A
    // digit-less value fails from_chars.
    const size_t At =
        Line.find(Lead, static_cast<size_t>(QuotedPath.data() - Line.data()) + QuotedPath.size());
    uint64_t Size = 0;
    if (At == std::string_view::npos ||
        std::from_chars(Line.data() + At + Lead.size(), Line.data() + Line.size(), Size).ec !=
            std::errc())
        return std::nullopt;
    return Size;
}

// Each key names its settings by number: the settings of a record's lines are
// mostly the same, and are kept once.
std::string KeyOf(const std::string& Of, size_t SettingsNumber) {
    // For example, "/a/b.mp3" with settings number 2 gives "/a/b.mp3\n2".
    return Of + '\n' + std::to_string(SettingsNumber);
}

// The hash of a key with the number of its settings.
size_t KeyHash(const std::string& Key, size_t SettingsNumber) {
    return std::hash<std::string>()(KeyOf(Key, SettingsNumber));
}

// A source's content, to be followed by its output's folder.
std::string ContentKey(uint64_t Size, std::string_view Sha256) {
    // For example, size 1000 gives "1000:" followed by the digest and a line feed; the caller
    // appends the folder after it.
    return std::to_string(Size) + ':' + std::string(Sha256) + '\n';
}

// The folder part of a path, with its trailing separator.
std::string FolderOf(const std::string& Path) {
    // "/x/y.mp3" gives "/x/". A path with no '/' gives npos + 1, which wraps to 0, so the result
    // is empty.
    return Path.substr(0, Path.rfind('/') + 1);
}

json EntryJson(const TConversionEntry& Entry) {
    // ordered_json keeps insertion order, so the source is written with its path first and its
    // size soon after, which is the order QuotedSourcePath and SourceSizeOf rely on.
    json Line = EventJson(Entry, Entry.Started, Entry.Ended);
    Line["source"] = FileJson(Entry.Source, Entry.SourceDigest, Entry.SourceStamp,
                              Entry.SourceSeconds, &Entry.SourceFacts);
    if (!Entry.SourceProperties.empty())
        Line["source"]["properties"] = Entry.SourceProperties;
    if (!Entry.SourceCodePage.empty())
        Line["source"]["code_page"] = Entry.SourceCodePage;
    Line.update(SettingsJson(Entry));
    Line["command"] = Entry.Command;
    Line["script"] = Entry.Script;
    Line["ffmpeg_arguments"] = Entry.FfmpegArguments;
    Line["versions"] = VersionsJson(Entry);
    if (!Entry.OutputFolder.empty())
        Line["output_folder"] = Entry.OutputFolder;
    const std::string& Output = Entry.Outcome.Output;
    // A run without an output path records null here.
    Line["output"] = Output.empty() ? json()
                                    : FileJson(Output, Entry.OutputDigest, Entry.OutputStamp,
                                               Entry.OutputSeconds, &Entry.OutputFacts);
    Line["outcome"] = OutcomeWord(Entry.Outcome.Kind);
    Line["reason"] = Entry.Outcome.Reason;
    return Line;
}

} // namespace

std::string SettingsKey(const TConversionEntry& Entry) {
    return CanonicalText(SettingsJson(Entry));
}

std::string RecordLine(const TConversionEntry& Entry) {
    return EntryJson(Entry).dump(-1, ' ', false, NonUtf8);
}

std::string IntentionLine(const TConversionEntry& Entry, const std::string& Output) {
    json Line = EntryJson(Entry);
    // The output keeps only its path, with no sha256. Take reads no output SHA-256 for a "started"
    // line.
    Line.erase("ended");
    Line["output"] = FileJson(Output, {}, {}, 0);
    Line["outcome"] = "started";
    Line["reason"] = "";
    return Line.dump(-1, ' ', false, NonUtf8);
}

std::string NewIdentifier() {
    std::random_device Random;
    std::array<uint32_t, 4> Words{};
    for (uint32_t& Word : Words)
        Word = Random();
    Words[1] = (Words[1] & 0xFFFF0FFF) | 0x00004000; // version 4
    Words[2] = (Words[2] & 0x3FFFFFFF) | 0x80000000; // the variant of RFC 4122
    char Text[37];
    // Four 32-bit words make the 128 bits. The 37-byte buffer holds the 36 characters and the
    // terminator.
    std::snprintf(Text, sizeof Text, "%08x-%04x-%04x-%04x-%04x%08x", Words[0], Words[1] >> 16,
                  Words[1] & 0xFFFF, Words[2] >> 16, Words[2] & 0xFFFF, Words[3]);
    return Text;
}

std::string PassedOverLine(const TConversionEntry& Run, const std::string& Path,
                           const std::string& Reason) {
    // A passed-over line starts and ends at the same moment.
    const std::string Now = UtcTimeText();
    json Line = EventJson(Run, Now, Now);
    Line.update(
        {{"source", FileJson(Path, {}, {}, 0)}, {"outcome", PassedOverWord}, {"reason", Reason}});
    return Line.dump(-1, ' ', false, NonUtf8);
}

std::string RunSummaryLine(const TConversionEntry& Run,
                           const std::vector<std::pair<std::string, int>>& Counts) {
    // Each count becomes a top-level key beside the event fields.
    json Line = EventJson(Run, Run.Started, UtcTimeText());
    Line["versions"] = VersionsJson(Run);
    Line["outcome"] = "summary";
    for (const auto& [Name, Count] : Counts)
        Line[Name] = Count;
    return Line.dump(-1, ' ', false, NonUtf8);
}

// Sources are hashed exactly as record lines quote them. Sizes come from the sources' current
// stamps, so a source recorded under another path still passes the screen by size. A source whose
// stamp cannot be read adds only its path. The first read starts from byte 0.
TRecordIndex::TRecordIndex(std::string RecordFile, const std::vector<std::string>& Sources)
    : RecordFile(std::move(RecordFile)) {
    for (const std::string& Source : Sources) {
        Wanted.insert(std::hash<std::string_view>()(QuotedText(Source)));
        if (const std::optional<TFileStamp> Stamp = FileStampOf(Source))
            Sizes.insert(Stamp->Size);
    }
    ReadNewLines();
}

void TRecordIndex::ReadNewLines() {
    const std::lock_guard Held(Lock);
    // ReadUpTo is the start of the first line not yet whole, so a line still being appended is
    // read again in full next time.
    ReadUpTo = ReadRecordLines(RecordFile, ReadUpTo, [this](std::string_view Line) { Take(Line); });
}

void TRecordIndex::Take(std::string_view Line) {
    // Hashes, not the paths again: a line of another source whose hash or size
    // matches by chance is only kept under its own path and content.
    const std::string_view Source = QuotedSourcePath(Line);
    const std::optional<uint64_t> Size = SourceSizeOf(Line, Source);
    // A line is parsed only when its path hash or its source size matches one of the constructor's
    // sources.
    if (!Wanted.contains(std::hash<std::string_view>()(Source)) && !(Size && Sizes.contains(*Size)))
        return;
    try { // a line of another form or with values of other kinds is passed over
        const json Entry = json::parse(Line);
        const json Settings = {{"type", Entry.at("type")},
                               {"options", Entry.at("options")},
                               {"trim", Entry.at("trim")}};
        // emplace keeps the number of settings seen before. New settings get the current count, so
        // numbers run 0, 1, 2 in order of first appearance.
        const size_t Number =
            SettingsNumbers.emplace(CanonicalText(Settings), SettingsNumbers.size()).first->second;
        const json& From = Entry.at("source");
        const std::string PathKey = KeyOf(PathOf(From), Number);
        const std::string Outcome = Entry.at("outcome");
        const bool Started = Outcome == "started";
        // A "skipped" line leaves an earlier intention standing; any other final outcome clears
        // it.
        if (!Started && Outcome != "skipped")
            Intended.erase(PathKey); // whatever became of it was recorded
        if (!Started && Outcome != "converted" && Outcome != "incomplete")
            return;
        const json& Output = Entry.at("output");
        const std::string OutputPath = PathOf(Output);
        const std::string Folder = Entry.value("output_folder", "");
        // WithinAt is the output folder's length when the output lies under it. For example,
        // folder "/out/" and output "/out/vol01/a.mp3" give 5, so OutputWithin is "vol01/a.mp3".
        TMade Made = {Outcome == "converted",
                      Number,
                      From.at("size").get<uint64_t>(),
                      ShaOf(From.at("sha256")),
                      Started ? TSha256{} : ShaOf(Output.at("sha256")),
                      StampOf(From),
                      StampOf(Output),
                      PathOf(From),
                      OutputPath,
                      !Folder.empty() && OutputPath.starts_with(Folder) ? Folder.size() : 0};
        if (Started)
            Intended[PathKey] = std::move(Made);
        else
            Keep(std::move(Made), From.at("sha256").get<std::string>());
    } catch (const nlohmann::json::exception&) {
    }
}

// Keeps the latest output of a content, settings and output folder in the
// place of an earlier one.
void TRecordIndex::Keep(TMade Latest, std::string_view Sha256) {
    const std::string Content = ContentKey(Latest.SourceSize, Sha256);
    // The key joins content, output folder and settings number, so a later line for the same three
    // replaces the earlier entry in its slot.
    const size_t Whole = KeyHash(Content + FolderOf(Latest.Output), Latest.Settings);
    const auto Earlier = ByContent.find(Whole);
    const size_t Entry = Earlier != ByContent.end() ? Earlier->second : Made.size();
    if (Entry == Made.size())
        Made.push_back(std::move(Latest));
    else
        Made[Entry] = std::move(Latest);
    const TMade& Kept = Made[Entry];
    ByContent[Whole] = Entry;
    // A second key uses the folder under the run's output folder ("vol01/"), so Find matches a
    // folder given relatively. Keys left by a replaced entry still point to this slot; the checks
    // in FindIn reject them once they no longer fit.
    if (Kept.WithinAt)
        ByContent[KeyHash(Content + FolderOf(Kept.OutputWithin()), Kept.Settings)] = Entry;
    if (Kept.SourceStamp)
        ByStamp[KeyHash(IdentityOf(*Kept.SourceStamp), Kept.Settings)] = Entry;
}

std::optional<size_t> TRecordIndex::SettingsNumberOf(const std::string& Settings) const {
    const auto Known = SettingsNumbers.find(Settings);
    return Known == SettingsNumbers.end() ? std::nullopt : std::optional(Known->second);
}

std::optional<TRecordIndex::TMade>
TRecordIndex::FindIn(const TKeys& Keys, const std::string& Key, const std::string& Settings,
                     const std::function<bool(const TMade&)>& Matches) const {
    const std::lock_guard Held(Lock);
    // Settings that no line of the record used give no number, and so nothing is found.
    const std::optional<size_t> Number = SettingsNumberOf(Settings);
    const auto Found = Number ? Keys.find(KeyHash(Key, *Number)) : Keys.end();
    // A hash can collide, so the settings number and the caller's test are checked on the entry
    // itself.
    if (Found == Keys.end() || Made[Found->second].Settings != *Number ||
        !Matches(Made[Found->second]))
        return std::nullopt;
    return Made[Found->second];
}

std::optional<TRecordIndex::TMade> TRecordIndex::Find(uint64_t Size, std::string_view Sha256,
                                                      const std::vector<std::string>& Folders,
                                                      const std::string& Settings) const {
    // Folders are tried in the order given, and the first match wins.
    for (const std::string& Folder : Folders) {
        const auto Matches = [&](const TMade& Made) {
            return Made.SourceSize == Size && SameSha256(Made.SourceSha256, Sha256) &&
                   (FolderOf(Made.Output) == Folder || FolderOf(Made.OutputWithin()) == Folder);
        };
        if (std::optional<TMade> Made =
                FindIn(ByContent, ContentKey(Size, Sha256) + Folder, Settings, Matches))
            return Made;
    }
    return std::nullopt;
}

std::optional<TRecordIndex::TMade> TRecordIndex::FindUnchanged(const TFileStamp& Stamp,
                                                               const std::string& Settings) const {
    // The whole stamp must be equal (size, modified time, device and inode), not only the identity
    // the key was hashed from.
    return FindIn(ByStamp, IdentityOf(Stamp), Settings,
                  [&](const TMade& Made) { return Made.SourceStamp == Stamp; });
}

std::optional<TRecordIndex::TMade> TRecordIndex::FindIntended(const std::string& Source,
                                                              const std::string& Settings) const {
    const std::lock_guard Held(Lock);
    const std::optional<size_t> Number = SettingsNumberOf(Settings);
    // Source is compared as raw bytes, matching PathOf, which decodes path_base64.
    const auto Found = Number ? Intended.find(KeyOf(Source, *Number)) : Intended.end();
    return Found == Intended.end() ? std::nullopt : std::optional(Found->second);
}
