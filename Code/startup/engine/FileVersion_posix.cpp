// The version block of an ELF executable: the contents of its section
// ".korvalin_version".
#include "FileVersion.h"

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace {

// The section looked up by name among the executable's section headers.
constexpr const char* SectionName = ".korvalin_version";
// Larger blocks are not ours; nothing sensible is that big.
constexpr Elf64_Xword LargestBlock = 64 * 1024;

// clear() resets the fail state a failed read left, so each read starts afresh; false when fewer
// than Size bytes could be read.
bool ReadAt(std::ifstream& File, uint64_t Offset, void* Buffer, size_t Size) {
    File.clear();
    File.seekg(static_cast<std::streamoff>(Offset));
    return static_cast<bool>(
        File.read(static_cast<char*>(Buffer), static_cast<std::streamsize>(Size)));
}

} // namespace

std::optional<std::string> ReadVersionBlock(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    Elf64_Ehdr Header{};
    // Only 64-bit ELF files whose section headers have the expected size and whose name table
    // index lies within the count are searched.
    if (!File || !ReadAt(File, 0, &Header, sizeof Header) ||
        std::memcmp(Header.e_ident, ELFMAG, SELFMAG) != 0 ||
        Header.e_ident[EI_CLASS] != ELFCLASS64 || Header.e_shentsize != sizeof(Elf64_Shdr) ||
        Header.e_shstrndx >= Header.e_shnum)
        return std::nullopt;
    Elf64_Shdr Names{};
    // The header of the section name table tells where the names of all sections lie.
    if (!ReadAt(File, Header.e_shoff + uint64_t{Header.e_shstrndx} * sizeof(Elf64_Shdr), &Names,
                sizeof Names))
        return std::nullopt;
    for (uint16_t Index = 0; Index < Header.e_shnum; ++Index) {
        Elf64_Shdr Section{};
        char Name[32] = {};
        if (!ReadAt(File, Header.e_shoff + uint64_t{Index} * sizeof(Elf64_Shdr), &Section,
                    sizeof Section))
            return std::nullopt;
        // A name offset outside the table skips that section; otherwise at most 31 bytes are read
        // and never past the table, and the zeroed last byte keeps Name terminated, so longer
        // names never match.
        if (Section.sh_name >= Names.sh_size ||
            !ReadAt(File, Names.sh_offset + Section.sh_name, Name,
                    std::min<uint64_t>(sizeof Name - 1, Names.sh_size - Section.sh_name)))
            continue;
        if (std::strcmp(Name, SectionName) != 0 || Section.sh_size > LargestBlock)
            continue;
        std::string Block(Section.sh_size, '\0');
        if (!ReadAt(File, Section.sh_offset, Block.data(), Block.size()))
            return std::nullopt;
        // The first section of that name within the size limit is returned whole, as an empty text
        // when its size is zero.
        return Block;
    }
    return std::nullopt;
}
