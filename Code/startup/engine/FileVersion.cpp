/*
 * Reads the file version text out of a version block. NamedValues splits the block into its
 * NUL-terminated name and value pairs, FullFileVersionOfBlock builds the file version's key from
 * the translation value, and FileVersionOfBlock cuts that version to its first two numbers. The
 * Get functions only add reading the block from the executable first.
 */
#include "FileVersion.h"

#include "StrFunc.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <vector>

namespace {

std::map<std::string, std::string> NamedValues(const std::string& Block) {
    std::map<std::string, std::string> Values;
    size_t Position = 0;
    // Takes the text up to the next NUL; false when no NUL is left, so a trailing piece without
    // one is dropped.
    const auto Next = [&](std::string& Text) {
        const size_t End = Block.find('\0', Position);
        if (End == std::string::npos)
            return false;
        Text = Block.substr(Position, End - Position);
        Position = End + 1;
        return true;
    };
    // An empty name ends the pairs; of duplicate names, emplace keeps the first.
    for (std::string Name, Value; Next(Name) && !Name.empty() && Next(Value);)
        Values.emplace(Name, Value);
    return Values;
}

} // namespace

std::string GetFileVersionText(const std::string& Path) {
    const std::optional<std::string> Block = ReadVersionBlock(Path);
    return Block ? FileVersionOfBlock(*Block) : std::string();
}

std::string GetFullFileVersion(const std::string& Path) {
    const std::optional<std::string> Block = ReadVersionBlock(Path);
    return Block ? FullFileVersionOfBlock(*Block) : std::string();
}

std::string FullFileVersionOfBlock(const std::string& Block) {
    const std::map<std::string, std::string> Values = NamedValues(Block);
    const auto Translation = Values.find("\\VarFileInfo\\Translation");
    if (Translation == Values.end() || Translation->second.size() != 8)
        return {};
    const std::string& Hex = Translation->second;
    unsigned long Entry = 0;
    // All eight characters must be hex digits, or the parse stops short and nothing is found.
    if (std::from_chars(Hex.data(), Hex.data() + Hex.size(), Entry, 16).ptr != Hex.data() + 8)
        return {};
    char Name[64];
    // The low half comes first: a translation value "04B00409" has low 0x0409 and high 0x04B0,
    // giving the key \StringFileInfo\040904B0\FileVersion.
    std::snprintf(Name, sizeof Name, "\\StringFileInfo\\%.04lX%.04lX\\FileVersion", Entry & 0xFFFF,
                  (Entry >> 16) & 0xFFFF);
    const auto FileVersion = Values.find(Name);
    return FileVersion == Values.end() ? std::string() : FileVersion->second;
}

std::string FileVersionOfBlock(const std::string& Block) {
    const std::string FileVersion = FullFileVersionOfBlock(Block);
    std::vector<std::string> Pieces;
    SplitText(FileVersion, '.', Pieces);
    if (Pieces.size() < 2) // no minor number: the version as it stands
        return FileVersion;
    return Pieces[0] + "." + Pieces[1];
}
