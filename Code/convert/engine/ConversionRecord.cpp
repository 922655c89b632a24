#include "ConversionRecord.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <string_view>
#include <unordered_set>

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

// One line of the record, at most a megabyte: a line of JSON that a file
// of this program names is far shorter; a longer one, or a record that is
// no such file at all, is passed over line by line without holding it whole.
bool ReadBoundedLine(std::istream& In, std::string& Line) {
    constexpr size_t LongestLine = 1 << 20;
    Line.clear();
    std::streambuf& Buffer = *In.rdbuf();
    bool Read = false, TooLong = false;
    for (int C = Buffer.sbumpc(); C != std::char_traits<char>::eof(); C = Buffer.sbumpc()) {
        Read = true;
        if (C == '\n')
            break;
        if (Line.size() < LongestLine)
            Line += static_cast<char>(C);
        else
            TooLong = true;
    }
    if (TooLong)
        Line.clear();
    return Read;
}

} // namespace

std::string SettingsKey(const TConversionEntry& Entry) {
    return CanonicalText(SettingsJson(Entry));
}

std::string RecordLine(const TConversionEntry& Entry) {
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
    return Line.dump(-1, ' ', false, NonUtf8);
}

TRecordIndex TRecordIndex::Load(const std::string& RecordFile,
                                const std::vector<std::string>& Sources) {
    // Hashes, not the paths again: a line of another source whose hash matches
    // by chance is only kept under its own path, which no source looks up.
    const std::hash<std::string_view> Hash;
    std::unordered_set<size_t> Wanted;
    for (const std::string& Source : Sources)
        Wanted.insert(Hash(QuotedText(Source)));
    TRecordIndex Index;
    std::ifstream Record(RecordFile);
    for (std::string Line; ReadBoundedLine(Record, Line);) {
        const std::string_view Source = QuotedSourcePath(Line);
        if (!Wanted.contains(Hash(Source)))
            continue;
        try { // a line of another form or with values of other kinds is passed over
            const json Entry = json::parse(Line);
            const std::string Outcome = Entry.at("outcome");
            if (Outcome != "converted" && Outcome != "incomplete")
                continue;
            const json Settings = {{"type", Entry.at("type")},
                                   {"options", Entry.at("options")},
                                   {"trim", Entry.at("trim")}};
            const auto Pooled =
                Index.SettingsNumbers.emplace(CanonicalText(Settings), Index.SettingsNumbers.size())
                    .first;
            const json& Made = Entry.at("source");
            const json& Output = Entry.at("output");
            Index.Made[KeyOf(std::string(Source), Pooled->second)] = {
                Outcome == "converted", Made.at("size").get<uint64_t>(), ShaOf(Made.at("sha256")),
                ShaOf(Output.at("sha256")), Output.at("path")};
        } catch (const nlohmann::json::exception&) {
        }
    }
    return Index;
}

const TRecordIndex::TMade* TRecordIndex::Find(const std::string& Source,
                                              const std::string& Settings) const {
    const auto Known = SettingsNumbers.find(Settings);
    if (Known == SettingsNumbers.end())
        return nullptr;
    const auto Found = Made.find(KeyOf(QuotedText(Source), Known->second));
    return Found == Made.end() ? nullptr : &Found->second;
}
