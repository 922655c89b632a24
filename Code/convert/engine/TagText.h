#pragma once

#include <map>
#include <string>
#include <vector>

// RealMedia text fields carry no encoding: they are in the 8-bit code page of
// the Windows machine that wrote them. Text that is valid UTF-8 stays as it
// is; the rest is decoded from the code page that the user named, or else
// from the one found in all the file's fields together, or else Windows-1252.

struct AVFormatContext;

// The text fields of an opened source by lower-case name ("title", "author",
// "creation date", ...), as the file holds them; empty ones are left out.
std::map<std::string, std::string> TextFieldsOf(const AVFormatContext& Source);

// A code page the user can name: its words in the Options dialog and its
// name as iconv and --tag-encoding know it; "Automatic" has an empty name.
struct TCodePage {
    const char* Label;
    const char* Name;
};
const std::vector<TCodePage>& CodePages();

// The code page that all the fields' bytes together most likely are in:
// the Windows code page of the language the detector finds, Windows-1252
// when it finds none.
std::string DetectCodePage(const std::map<std::string, std::string>& Fields);

// The fields in UTF-8, and the code page that the fields which were not
// UTF-8 were read in (empty when all were).
struct TDecodedFields {
    std::map<std::string, std::string> Fields;
    std::string CodePage;
};

// Decodes the fields from CodePage, or from the detected one when CodePage is
// empty. A byte that the code page leaves undefined becomes U+FFFD.
TDecodedFields DecodeFields(const std::map<std::string, std::string>& Fields,
                            const std::string& CodePage);

// True when the name is a plain code page name (letters, digits, "-", "_",
// "." and ":") that iconv can read text in.
bool IsKnownCodePage(const std::string& Name);

// True when the text is valid UTF-8.
bool IsUtf8(const std::string& Text);
