/*
 * Tells whether a folder can take output by creating and then removing a randomly named probe
 * folder in it, once IsReadOnly has ruled out a folder without write permission; MakeFolder
 * creates a folder together with its parents.
 */
#include "Folders.h"

#include "FileSystem.h"
#include "Paths.h"

#include <filesystem>
#include <random>

TFolderCheck CheckOutputFolder(const std::string& Folder) {
    namespace fs = std::filesystem;
    std::error_code Error;
    if (!fs::is_directory(Folder, Error))
        return TFolderCheck::Missing;
    if (IsReadOnly(Folder))
        return TFolderCheck::ReadOnly;
    std::string Base = Folder;
    if (Base.back() != PathDelim)
        Base += PathDelim;
    std::random_device Random;
    for (int Attempt = 0; Attempt < 16; ++Attempt) {
        const fs::path Probe = Base + ".korvalin-probe-" + std::to_string(Random());
        if (fs::create_directory(Probe, Error)) { // false also when it existed before
            fs::remove(Probe, Error);
            return TFolderCheck::Accepted;
        }
        // False with no error means the random name was already taken, so another name is drawn,
        // up to 16 tries; a real error means the folder refuses new entries.
        if (Error)
            return TFolderCheck::ReadOnly;
    }
    return TFolderCheck::ReadOnly;
}

bool MakeFolder(const std::string& Folder) {
    std::error_code Error; // told by what is there afterwards
    std::filesystem::create_directories(Folder, Error);
    return std::filesystem::is_directory(Folder, Error);
}
