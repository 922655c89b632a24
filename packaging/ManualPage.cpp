// Writes a manual page from its template, with the output types where the
// template says @TYPES@, so that the page names the types the program knows.
#include "ConvertRequest.h"

#include <fstream>
#include <iostream>

int main(int argc, char* argv[]) {
    if (argc != 3) {
        std::cerr << "usage: manual_page TEMPLATE PAGE\n";
        return 2;
    }
    std::ifstream Template(argv[1]);
    std::ofstream Page(argv[2]);
    for (std::string Line; std::getline(Template, Line);) {
        if (Line != "@TYPES@") {
            Page << Line << "\n";
            continue;
        }
        Page << TypeWords() << ".\n";
        for (const std::string& Purpose : TypePurposes())
            Page << ".br\n" << Purpose << ".\n";
    }
    return Template.eof() && Page ? 0 : 1;
}
