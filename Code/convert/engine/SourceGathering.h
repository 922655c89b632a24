#pragma once

#include <istream>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

// A file to convert, and where its output goes: Within is the sub-folder of
// the output folder ("vol01/box9/", empty for the output folder itself) and
// OutputName the output's name without its extension.
struct TSource {
    std::string Path;
    std::string Within;
    std::string OutputName;
};

// Something a search of folders passed over though it may hold what was asked
// for: a folder that cannot be read, a link to a folder, a link to nothing.
struct TPassedOver {
    std::string Path;
    std::string Reason;
    bool Unread = true; // it could not be read; a link to a folder is left by choice
};

struct TFoundSources {
    std::vector<TSource> Sources;
    std::vector<TPassedOver> PassedOver;
};

// The RealMedia files a folder holds, its sub-folders' among them: names
// ending in .rm, .rmvb, .ra or .rv in any letter case, as full paths in sorted
// order, each Within the sub-folder it was found in. Links to folders are not
// followed, so that no link leads round in circles; they are passed over, as
// are sub-folders that cannot be read. Throws EUsageError when the folder
// itself cannot be read. A stop requested through Stop ends the search early,
// with what was found so far.
TFoundSources SearchFolder(const std::string& Folder, std::stop_token Stop = {});

// The paths SearchFolder finds, alone.
std::vector<std::string> RealMediaFilesIn(const std::string& Folder, std::stop_token Stop = {});

// Which paths of a list to take: all of them, the Index-th alone (from 1),
// or the Chunk-th of Chunks stripes: every Chunks-th path from the Chunk-th
// on, so that tasks of a job array of any size share a list of any length.
struct TListPick {
    std::optional<long long> Index;
    long long Chunk = 1, Chunks = 1;
};

// The paths of a list, one a line: blank lines are passed over and a
// carriage return before the line feed is dropped. With Separator '\0' the
// paths end with a NUL, as find -print0 writes them, and are taken as they are.
std::vector<std::string> PathsOfList(std::istream& List, char Separator = '\n');

// What Pick takes of a list's items; EUsageError when it holds fewer than
// Pick's Index.
template <typename TItem>
std::vector<TItem> Picked(std::vector<TItem> Items, const TListPick& Pick);

// The sources named on the command line, in order: a file as it is, a folder
// as its RealMedia files, mirrored under the output folder unless Flat. Paths
// are made absolute. Throws EUsageError for a path that does not exist.
TFoundSources SourcesOf(const std::vector<std::string>& Inputs, bool Flat);

// A name with what an encoder's command line cannot hold (a double quote, a
// line break) replaced by '_'.
std::string CommandSafe(std::string Name);

// Names each output: the source's base name, or base_1, base_2, ... when an
// earlier source takes that name in the same folder (letter case aside), so
// that a name never depends on which job ends first; named over a whole list,
// every task of a job array names alike. A double quote or a line break,
// which the encoder's command cannot hold, becomes '_' in the output's name.
void NameOutputs(std::vector<TSource>& Sources);

// Keeps each file once, however often it was reached: named twice, or by a
// link and its target, which is kept.
void DropRepeats(std::vector<TSource>& Sources);
