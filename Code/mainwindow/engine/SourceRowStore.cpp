/*
 * Keeps the rows' cells and their batch outcomes in two vectors of the same length, and indexes
 * the rows by path with ASCII letters folded to lower case. Index adds one row to the map and to
 * FileOfRow, which points at that row's map entry; Reindex rebuilds both whenever rows move or a
 * path changes, so FileOfRow[i] keeps matching Rows[i].
 */
#include "SourceRowStore.h"

#include <algorithm>

namespace {

// Only A to Z change; other bytes, including those of non-ASCII letters, stay, so "Clip.MP4" and
// "clip.mp4" share an entry.
std::string FoldedAscii(std::string Text) {
    for (char& Letter : Text)
        if (Letter >= 'A' && Letter <= 'Z')
            Letter = static_cast<char>(Letter - 'A' + 'a');
    return Text;
}

} // namespace

void TSourceRowStore::Set(size_t Index, TRowCells Cells) {
    // Compared before the new cells are moved in.
    const bool PathChanged = Cells[FileNameColumn] != Rows[Index][FileNameColumn];
    if (Cells[StartTimeColumn] != Rows[Index][StartTimeColumn] ||
        Cells[EndTimeColumn] != Rows[Index][EndTimeColumn])
        Outcomes[Index] = {};
    Rows[Index] = std::move(Cells);
    if (PathChanged)
        Reindex();
}

void TSourceRowStore::SetTime(size_t Index, size_t Column, const std::string& Text) {
    TRowCells& Cells = Rows[Index];
    if (Cells[Column] != Text)
        Outcomes[Index] = {};
    Cells[Column] = Text;
    // The cut comes from the last row of the same file, found through FileOfRow; it is this row
    // itself when this row is its file's last.
    Cells[CutDurationColumn] =
        FormatDuration(CutSecondsOf(SourceRowOf(Rows[FileOfRow[Index]->back()])));
}

void TSourceRowStore::Append(TRowCells Cells) {
    Rows.push_back(std::move(Cells));
    Outcomes.emplace_back();
    // Indexed after the push, since Index reads the row's path from Rows.
    Index(Rows.size() - 1);
}

void TSourceRowStore::ClearCheckedOutcomes() {
    for (size_t Row = 0; Row < Rows.size(); ++Row)
        if (Rows[Row][CheckStatusColumn] == "True")
            Outcomes[Row] = {};
}

bool TSourceRowStore::HasPath(const std::string& Path) const {
    const std::vector<size_t>& Found = RowsOfFile(Path);
    return std::any_of(Found.begin(), Found.end(),
                       [&](size_t Row) { return Rows[Row][FileNameColumn] == Path; });
}

const std::vector<size_t>& TSourceRowStore::RowsOfFile(const std::string& Path) const {
    // A static empty list, so that a path not listed can still be returned by reference.
    static const std::vector<size_t> None;
    const auto Found = ByFoldedPath.find(FoldedAscii(Path));
    return Found == ByFoldedPath.end() ? None : Found->second;
}

void TSourceRowStore::Remove(const std::vector<size_t>& Ascending) {
    if (Ascending.empty())
        return;
    auto Next = Ascending.begin();
    size_t Kept = 0;
    // One pass: removing rows 1 and 3 of five moves rows 2 and 4 to places 1 and 2, leaving three.
    for (size_t Row = 0; Row < Rows.size(); ++Row) {
        if (Next != Ascending.end() && *Next == Row) {
            ++Next;
            continue;
        }
        if (Kept != Row) {
            Rows[Kept] = std::move(Rows[Row]);
            Outcomes[Kept] = std::move(Outcomes[Row]);
        }
        ++Kept;
    }
    Rows.resize(Kept);
    Outcomes.resize(Kept);
    // Row numbers changed, so the index is rebuilt.
    Reindex();
}

void TSourceRowStore::Clear() {
    Rows.clear();
    Outcomes.clear();
    ByFoldedPath.clear();
    FileOfRow.clear();
}

void TSourceRowStore::Index(size_t Row) {
    std::vector<size_t>& FileRows = ByFoldedPath[FoldedAscii(Rows[Row][FileNameColumn])];
    FileRows.push_back(Row);
    // The pointer stays valid as the map grows, since an unordered_map never moves its elements on
    // rehash; Reindex clears FileOfRow whenever it clears the map.
    FileOfRow.push_back(&FileRows);
}

void TSourceRowStore::Reindex() {
    ByFoldedPath.clear();
    FileOfRow.clear();
    for (size_t Row = 0; Row < Rows.size(); ++Row)
        Index(Row);
}

TSourceRow TSourceRowStore::RowToConvert(size_t Index) const {
    // The last row of the same folded path.
    TSourceRow Converted = SourceRowOf(Row(RowsOfFile(Rows[Index][FileNameColumn]).back()));
    Converted.SourceFileName = Rows[Index][FileNameColumn];
    return Converted;
}
