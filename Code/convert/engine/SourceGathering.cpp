/*
 * Gathers the media sources of a run. It searches folder trees without following folder links,
 * reads path lists, picks a share of a list, gives outputs names that do not clash, and drops
 * files reached twice. TFolderSearch walks folders depth first, using a vector as its stack, and
 * splits the entries into found and passed over, sorting both by path. The free functions build on
 * its result.
 */
#include "SourceGathering.h"

#include "ConvertRequest.h"
#include "FileFunc.h"
#include "FileSystem.h"
#include "StrFunc.h"

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

// A folder path without the trailing separator, so that it compares and
// relates to others as a folder.
fs::path FolderPath(const std::string& Folder) {
    // Example: "a/b/" becomes ".../a/b/", whose empty file name sends it on to the parent path
    // ".../a/b".
    fs::path Path = fs::absolute(Folder).lexically_normal();
    return Path.has_filename() ? Path : Path.parent_path();
}

// Whether a link to Target, found in Here, leads back into a folder above it.
bool LeadsRoundInCircles(const fs::path& Target, const fs::path& Here) {
    std::error_code TargetError, HereError;
    const std::string Above = fs::canonical(Target, TargetError).string();
    const std::string Inside = fs::canonical(Here, HereError).string();
    // The link counts as a circle when Inside equals Above or lies below it; the prefix is tested
    // with "/" added, so "/a/bc" is not taken as inside "/a/b". A path that cannot be resolved
    // counts as no circle.
    return !TargetError && !HereError && (Inside == Above || Inside.starts_with(Above + "/"));
}

class TFolderSearch {
public:
    TFolderSearch(const std::string& Folder, std::stop_token Stop)
        : Top(FolderPath(Folder)), Stop(std::move(Stop)) {}

    TFoundSources Run() {
        std::vector<fs::path> Folders = {Top};
        while (!Folders.empty() && !Stop.stop_requested()) {
            const fs::path Here = std::move(Folders.back());
            Folders.pop_back();
            std::error_code Error;
            // A folder that fails to open or to advance ends its listing. An error at the top
            // throws, and deeper errors only pass that folder over.
            fs::directory_iterator Entry(Here, Error);
            for (; !Error && !Stop.stop_requested() && Entry != fs::directory_iterator();
                 Entry.increment(Error))
                Take(*Entry, Here, Folders);
            if (Error && Here == Top)
                throw EUsageError("cannot read the folder '" + Here.string() +
                                  "': " + Error.message());
            if (Error)
                PassOver(Here, "the folder cannot be read: " + Error.message());
        }
        // Sorting makes the result independent of directory order and of the stack's order.
        const auto ByPath = [](const auto& A, const auto& B) { return A.Path < B.Path; };
        std::sort(Found.Sources.begin(), Found.Sources.end(), ByPath);
        std::sort(Found.PassedOver.begin(), Found.PassedOver.end(), ByPath);
        return std::move(Found);
    }

private:
    void Take(const fs::directory_entry& Entry, const fs::path& Here,
              std::vector<fs::path>& Folders) {
        std::error_code Error;
        // symlink_status looks at the entry itself, so a link to a folder is not pushed and no
        // tree is searched through links.
        const fs::file_status Own = Entry.symlink_status(Error);
        if (fs::is_directory(Own)) {
            Folders.push_back(Entry.path());
            return;
        }
        std::error_code Unreached;
        const fs::file_status Target = fs::status(Entry.path(), Unreached);
        const bool Media = IsRealMediaName(Entry.path().string());
        // Links to folders are passed over whatever their name, with Unread false. Other troubles
        // are reported only for media names, and a link to nothing is tested before Unreached;
        // non-media files are left out silently.
        if (fs::is_symlink(Own) && fs::is_directory(Target))
            PassOver(Entry.path(),
                     LeadsRoundInCircles(Entry.path(), Here)
                         ? "a link to a folder it is in, which would lead round in circles"
                         : "a link to a folder, which is not followed",
                     false);
        else if (Media && Target.type() == fs::file_type::not_found)
            PassOver(Entry.path(), "a link to nothing");
        else if (Media && Unreached)
            PassOver(Entry.path(), "it cannot be reached: " + Unreached.message());
        else if (Media && !fs::is_regular_file(Target))
            PassOver(Entry.path(), "not a regular file");
        else if (Media)
            Found.Sources.push_back({Entry.path().string(), WithinOf(Here), {}});
    }
    // The sub-folder the output of a file found Here goes to. A name its
    // encoder's command cannot hold has those characters replaced.
    std::string WithinOf(const fs::path& Here) const {
        // Example: Top /m and Here /m/a/b give "a/b/"; Here equal to Top gives an empty string.
        const fs::path Relative = Here.lexically_relative(Top);
        return Relative == "." ? std::string() : CommandSafe((Relative / "").string());
    }
    void PassOver(const fs::path& Path, std::string Reason, bool Unread = true) {
        Found.PassedOver.push_back({Path.string(), std::move(Reason), Unread});
    }

    const fs::path Top;
    const std::stop_token Stop;
    TFoundSources Found;
};

} // namespace

std::string CommandSafe(std::string Name) {
    // Quotes and line breaks become "_": a"b.avi becomes a_b.avi.
    std::replace_if(
        Name.begin(), Name.end(), [](char C) { return C == '"' || C == '\n' || C == '\r'; }, '_');
    return Name;
}

TFoundSources SearchFolder(const std::string& Folder, std::stop_token Stop) {
    return TFolderSearch(Folder, std::move(Stop)).Run();
}

std::vector<std::string> RealMediaFilesIn(const std::string& Folder, std::stop_token Stop) {
    std::vector<std::string> Paths;
    for (TSource& Source : SearchFolder(Folder, std::move(Stop)).Sources)
        Paths.push_back(std::move(Source.Path));
    return Paths;
}

std::vector<std::string> PathsOfList(std::istream& List, char Separator) {
    std::vector<std::string> Paths;
    // getline splits at Separator. With '\n', the trailing '\r' of a CRLF list is dropped, and
    // empty entries are skipped.
    for (std::string Line; std::getline(List, Line, Separator);) {
        if (Separator == '\n' && Line.ends_with('\r'))
            Line.pop_back();
        if (!Line.empty())
            Paths.push_back(std::move(Line));
    }
    return Paths;
}

template <typename TItem>
std::vector<TItem> Picked(std::vector<TItem> Items, const TListPick& Pick) {
    const auto Count = static_cast<long long>(Items.size());
    // Index counts from 1, and a value past Count throws, naming the list's size.
    if (Pick.Index && *Pick.Index > Count)
        throw EUsageError("--index " + std::to_string(*Pick.Index) +
                          " is past the list's end: it holds " + std::to_string(Count) + " paths");
    if (Pick.Index)
        return {std::move(Items[static_cast<size_t>(*Pick.Index - 1)])};
    // Example of a stripe: Chunk 2 of 3 Chunks over 7 items takes indexes 1 and 4, which are the
    // 2nd and 5th items.
    std::vector<TItem> Stripe;
    for (auto At = static_cast<size_t>(Pick.Chunk - 1); At < Items.size();
         At += static_cast<size_t>(Pick.Chunks))
        Stripe.push_back(std::move(Items[At]));
    return Stripe;
}
// Explicit instantiations for the two item types, since the template is defined only here.
template std::vector<std::string> Picked(std::vector<std::string>, const TListPick&);
template std::vector<TSource> Picked(std::vector<TSource>, const TListPick&);

TFoundSources SourcesOf(const std::vector<std::string>& Inputs, bool Flat) {
    TFoundSources All;
    for (const std::string& Input : Inputs) {
        std::error_code Error;
        const fs::file_status Status = fs::status(Input, Error);
        // A folder's sources keep their sub-folder unless Flat is set. A single file is made
        // absolute with no sub-folder, and an input that does not exist throws.
        if (fs::is_directory(Status)) {
            TFoundSources Found = SearchFolder(Input);
            for (TSource& Source : Found.Sources)
                All.Sources.push_back({std::move(Source.Path), Flat ? "" : Source.Within, {}});
            All.PassedOver.insert(All.PassedOver.end(), Found.PassedOver.begin(),
                                  Found.PassedOver.end());
        } else if (fs::exists(Status)) {
            All.Sources.push_back({fs::absolute(Input).lexically_normal().string(), {}, {}});
        } else {
            throw EUsageError("'" + Input + "' does not exist");
        }
    }
    return All;
}

void NameOutputs(std::vector<TSource>& Sources) {
    std::unordered_set<std::u32string> Taken;
    std::unordered_map<std::u32string, int> LastNumbers; // of each name, so that names stay linear
    for (TSource& Source : Sources) {
        const std::string Base = CommandSafe(TFileFunc().FileBaseName(Source.Path));
        int& Number = LastNumbers[FoldedText(Source.Within + Base)];
        Source.OutputName = Base;
        // A clash appends _N, counting on from the last number used for that base: three sources
        // named clip in one folder get clip, clip_1 and clip_2.
        while (!Taken.insert(FoldedText(Source.Within + Source.OutputName)).second)
            Source.OutputName = Base + "_" + std::to_string(++Number);
    }
}

void DropRepeats(std::vector<TSource>& Sources) {
    std::unordered_set<std::string> Reached;
    const auto FirstTime = [&](const TSource& Source) {
        const std::optional<TFileStamp> Stamp = FileStampOf(Source.Path);
        // Keyed by the identity of the file stamp when one is found, and by the path otherwise.
        return Reached.insert(Stamp ? IdentityOf(*Stamp) : Source.Path).second;
    };
    const auto IsLink = [](const TSource& Source) {
        std::error_code Error;
        return fs::is_symlink(Source.Path, Error);
    };
    // Files first: a link to a file that is converted anyway is passed for it.
    std::erase_if(Sources,
                  [&](const TSource& Source) { return !IsLink(Source) && !FirstTime(Source); });
    // Each pass keeps list order, so of two links to one file the first stays.
    std::erase_if(Sources,
                  [&](const TSource& Source) { return IsLink(Source) && !FirstTime(Source); });
}
