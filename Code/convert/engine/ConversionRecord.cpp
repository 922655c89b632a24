#include "ConversionRecord.h"

#include <nlohmann/json.hpp>

#include <string_view>

// Keys in the order written, so that a line reads from its start to its end.
using json = nlohmann::ordered_json;

namespace {

// A file name on a Linux disk may be any bytes; what is not UTF-8 is written
// with replacement characters rather than refused.
constexpr json::error_handler_t NonUtf8 = json::error_handler_t::replace;

json FileJson(const std::string& Path, const std::optional<TFileDigest>& Digest, double Seconds) {
    json File = {{"path", Path}};
    if (Digest) {
        File["size"] = Digest->Size;
        File["sha256"] = Digest->Sha256;
    }
    if (Seconds > 0)
        File["seconds"] = Seconds;
    return File;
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
    return nlohmann::json(Settings).dump(-1, ' ', false, NonUtf8);
}

// The source's path as a line of ours writes it, quoted and escaped; empty
// for a line of another form.
std::string_view QuotedSourcePath(std::string_view Line) {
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

// A path as a line of the record holds it: quoted and escaped. Keys are made
// of this form, so that a name that is not UTF-8 is found again too.
std::string QuotedText(const std::string& Text) {
    return json(Text).dump(-1, ' ', false, NonUtf8);
}

// A recorded SHA-256; all zeros, which no file has, for one of another form.
TRecordIndex::TSha256 ShaOf(const json& Recorded) {
    TRecordIndex::TSha256 Sha{};
    const std::string& Text = Recorded.get_ref<const std::string&>();
    if (Text.size() == Sha.size())
        std::copy(Text.begin(), Text.end(), Sha.begin());
    return Sha;
}

// Each source's key names its settings by number: the settings of a record's
// lines are mostly the same, and are kept once.
std::string KeyOf(const std::string& Source, size_t SettingsNumber) {
    return Source + '\n' + std::to_string(SettingsNumber);
}

json EntryJson(const TConversionEntry& Entry) {
    json Line = {{"started", Entry.Started},
                 {"ended", Entry.Ended},
                 {"host", Entry.Host},
                 {"source", FileJson(Entry.Source, Entry.SourceDigest, Entry.SourceSeconds)}};
    if (!Entry.SourceProperties.empty())
        Line["source"]["properties"] = Entry.SourceProperties;
    if (!Entry.SourceCodePage.empty())
        Line["source"]["code_page"] = Entry.SourceCodePage;
    Line.update(SettingsJson(Entry));
    Line["command"] = Entry.Command;
    Line["script"] = Entry.Script;
    Line["versions"] = {{"korvalin-convert", Entry.ConverterVersion},
                        {"evc.exe", Entry.EncoderVersion},
                        {"ffmpeg", Entry.FfmpegVersion}};
    const std::string& Output = Entry.Outcome.Output;
    Line["output"] =
        Output.empty() ? json() : FileJson(Output, Entry.OutputDigest, Entry.OutputSeconds);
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
    Line.erase("ended");
    Line["output"] = {{"path", Output}};
    Line["outcome"] = "started";
    Line["reason"] = "";
    return Line.dump(-1, ' ', false, NonUtf8);
}

std::string PassedOverLine(const std::string& Time, const std::string& Host,
                           const std::string& Path, const std::string& Reason) {
    const json Line = {{"ended", Time},
                       {"host", Host},
                       {"source", {{"path", Path}}},
                       {"outcome", PassedOverWord},
                       {"reason", Reason}};
    return Line.dump(-1, ' ', false, NonUtf8);
}

TRecordIndex::TRecordIndex(std::string RecordFile, const std::vector<std::string>& Sources)
    : RecordFile(std::move(RecordFile)) {
    for (const std::string& Source : Sources)
        Wanted.insert(std::hash<std::string_view>()(QuotedText(Source)));
    ReadNewLines();
}

void TRecordIndex::ReadNewLines() {
    const std::lock_guard Held(Lock);
    ReadUpTo = ReadRecordLines(RecordFile, ReadUpTo, [this](std::string_view Line) { Take(Line); });
}

void TRecordIndex::Take(std::string_view Line) {
    // Hashes, not the paths again: a line of another source whose hash matches
    // by chance is only kept under its own path, which no source looks up.
    const std::string_view Source = QuotedSourcePath(Line);
    if (!Wanted.contains(std::hash<std::string_view>()(Source)))
        return;
    try { // a line of another form or with values of other kinds is passed over
        const json Entry = json::parse(Line);
        const json Settings = {{"type", Entry.at("type")},
                               {"options", Entry.at("options")},
                               {"trim", Entry.at("trim")}};
        const auto Pooled =
            SettingsNumbers.emplace(CanonicalText(Settings), SettingsNumbers.size()).first;
        const std::string Key = KeyOf(std::string(Source), Pooled->second);
        const std::string Outcome = Entry.at("outcome");
        const bool Started = Outcome == "started";
        if (!Started && Outcome != "skipped")
            Intended.erase(Key); // whatever became of it was recorded
        if (!Started && Outcome != "converted" && Outcome != "incomplete")
            return;
        const json& From = Entry.at("source");
        const json& Output = Entry.at("output");
        (Started ? Intended : Made)[Key] = {
            Outcome == "converted", From.at("size").get<uint64_t>(), ShaOf(From.at("sha256")),
            Started ? TSha256{} : ShaOf(Output.at("sha256")), Output.at("path")};
    } catch (const nlohmann::json::exception&) {
    }
}

std::optional<TRecordIndex::TMade>
TRecordIndex::FindIn(const std::unordered_map<std::string, TMade>& Entries,
                     const std::string& Source, const std::string& Settings) const {
    const std::lock_guard Held(Lock);
    const auto Known = SettingsNumbers.find(Settings);
    if (Known == SettingsNumbers.end())
        return std::nullopt;
    const auto Found = Entries.find(KeyOf(QuotedText(Source), Known->second));
    return Found == Entries.end() ? std::nullopt : std::optional(Found->second);
}

std::optional<TRecordIndex::TMade> TRecordIndex::Find(const std::string& Source,
                                                      const std::string& Settings) const {
    return FindIn(Made, Source, Settings);
}

std::optional<TRecordIndex::TMade> TRecordIndex::FindIntended(const std::string& Source,
                                                              const std::string& Settings) const {
    return FindIn(Intended, Source, Settings);
}
