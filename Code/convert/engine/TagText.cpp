#include "TagText.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <memory>
#include <uchardet/uchardet.h>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

constexpr const char* Western = "WINDOWS-1252";

// What the detector names, by the Windows code page that holds it whole: the
// files were written on Windows. Its other answers for scripts of their own
// (KOI8-R, EUC-JP, ...) are taken as they are; its guesses among the Latin
// scripts' pages are not sure on text as short as tags (it takes French for
// Central European), so they, and no answer, are Western.
const std::map<std::string, std::string>& WindowsPageOf() {
    static const std::map<std::string, std::string> Pages = {
        {"GB18030", "GB18030"},
        {"GB2312", "GB18030"},
        {"GBK", "GB18030"},
        {"BIG5", "BIG5"},
        {"SHIFT_JIS", "CP932"},
        {"EUC-KR", "CP949"},
        {"UHC", "CP949"},
        {"WINDOWS-1251", "WINDOWS-1251"},
        {"ISO-8859-7", "WINDOWS-1253"},
        {"WINDOWS-1253", "WINDOWS-1253"},
        {"WINDOWS-1255", "WINDOWS-1255"},
        {"WINDOWS-1256", "WINDOWS-1256"},
        {"TIS-620", "CP874"},
        {"KOI8-R", "KOI8-R"},
        {"IBM866", "IBM866"},
        {"IBM855", "IBM855"},
        {"ISO-8859-5", "ISO-8859-5"},
        {"MAC-CYRILLIC", "MAC-CYRILLIC"},
        {"EUC-JP", "EUC-JP"},
        {"EUC-TW", "EUC-TW"},
        {"ISO-8859-6", "ISO-8859-6"},
        {"ISO-8859-8", "ISO-8859-8"},
    };
    return Pages;
}

// One undefined byte is replaced and the rest decoded on.
std::string Decode(const std::string& Text, const std::string& CodePage) {
    const iconv_t Converter = iconv_open("UTF-8", CodePage.c_str());
    if (Converter == reinterpret_cast<iconv_t>(-1))
        return CodePage == Western ? Text : Decode(Text, Western);
    std::string Decoded;
    char* In = const_cast<char*>(Text.data());
    size_t InLeft = Text.size();
    while (InLeft > 0) {
        char Buffer[256];
        char* Out = Buffer;
        size_t OutLeft = sizeof Buffer;
        const size_t Result = iconv(Converter, &In, &InLeft, &Out, &OutLeft);
        Decoded.append(Buffer, static_cast<size_t>(Out - Buffer));
        if (Result == static_cast<size_t>(-1) && errno != E2BIG) {
            Decoded += "\xEF\xBF\xBD";
            ++In;
            --InLeft;
        }
    }
    iconv_close(Converter);
    return Decoded;
}

} // namespace

std::map<std::string, std::string> TextFieldsOf(const AVFormatContext& Source) {
    std::map<std::string, std::string> Fields;
    for (const AVDictionaryEntry* Field = nullptr;
         (Field = av_dict_get(Source.metadata, "", Field, AV_DICT_IGNORE_SUFFIX));) {
        std::string Name = Field->key;
        std::transform(Name.begin(), Name.end(), Name.begin(),
                       [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
        if (*Field->value)
            Fields.emplace(Name, Field->value);
    }
    return Fields;
}

const std::vector<TCodePage>& CodePages() {
    static const std::vector<TCodePage> Pages = {
        {"Automatic", ""},
        {"Western (Windows-1252)", Western},
        {"Central European (Windows-1250)", "WINDOWS-1250"},
        {"Cyrillic (Windows-1251)", "WINDOWS-1251"},
        {"Greek (Windows-1253)", "WINDOWS-1253"},
        {"Turkish (Windows-1254)", "WINDOWS-1254"},
        {"Hebrew (Windows-1255)", "WINDOWS-1255"},
        {"Arabic (Windows-1256)", "WINDOWS-1256"},
        {"Baltic (Windows-1257)", "WINDOWS-1257"},
        {"Vietnamese (Windows-1258)", "WINDOWS-1258"},
        {"Thai (Windows-874)", "CP874"},
        {"Japanese (Shift-JIS)", "CP932"},
        {"Chinese Simplified (GBK)", "GB18030"},
        {"Korean (Windows-949)", "CP949"},
        {"Chinese Traditional (Big5)", "BIG5"},
    };
    return Pages;
}

bool IsKnownCodePage(const std::string& Name) {
    // A plain name, as a command line carries it: iconv itself also takes
    // blanks and suffixes such as "//IGNORE".
    const auto Plain = [](unsigned char C) {
        return std::isalnum(C) || C == '-' || C == '_' || C == '.' || C == ':';
    };
    if (Name.empty() || !std::isalnum(static_cast<unsigned char>(Name[0])) ||
        !std::all_of(Name.begin(), Name.end(), Plain))
        return false;
    const iconv_t Converter = iconv_open("UTF-8", Name.c_str());
    if (Converter == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(Converter);
    return true;
}

bool IsUtf8(const std::string& Text) {
    const iconv_t Checker = iconv_open("UTF-8", "UTF-8");
    char* In = const_cast<char*>(Text.data());
    size_t InLeft = Text.size();
    bool Valid = true;
    while (Valid && InLeft > 0) {
        char Buffer[256];
        char* Out = Buffer;
        size_t OutLeft = sizeof Buffer;
        Valid = iconv(Checker, &In, &InLeft, &Out, &OutLeft) != static_cast<size_t>(-1) ||
                errno == E2BIG;
    }
    iconv_close(Checker);
    return Valid;
}

std::string DetectCodePage(const std::map<std::string, std::string>& Fields) {
    const std::unique_ptr<uchardet, void (*)(uchardet_t)> Detector(uchardet_new(),
                                                                   &uchardet_delete);
    // The detector answers only once it has seen enough text; tags are short,
    // so it sees them several times over, which leaves what it weighs, the
    // characters' frequencies, as they are.
    constexpr int Readings = 4;
    for (int Reading = 0; Reading < Readings; ++Reading)
        for (const auto& [Name, Text] : Fields) {
            uchardet_handle_data(Detector.get(), Text.data(), Text.size());
            uchardet_handle_data(Detector.get(), "\n", 1);
        }
    uchardet_data_end(Detector.get());
    const auto Page = WindowsPageOf().find(uchardet_get_charset(Detector.get()));
    return Page == WindowsPageOf().end() ? Western : Page->second;
}

TDecodedFields DecodeFields(const std::map<std::string, std::string>& Fields,
                            const std::string& CodePage) {
    std::map<std::string, std::string> Foreign;
    for (const auto& [Name, Text] : Fields)
        if (!IsUtf8(Text))
            Foreign.emplace(Name, Text);
    TDecodedFields Decoded{Fields, {}};
    if (Foreign.empty())
        return Decoded;
    Decoded.CodePage = CodePage.empty() ? DetectCodePage(Foreign) : CodePage;
    for (const auto& [Name, Text] : Foreign)
        Decoded.Fields[Name] = Decode(Text, Decoded.CodePage);
    return Decoded;
}
