#pragma once

#include <cstdint>

// How large a bill may be. A month or a year of a family's bills is far below these; a file
// beyond them is refused before it is read, so a wrong or hostile file never exhausts memory.
namespace BillLimits {
// The file itself, whatever its kind.
inline constexpr std::int64_t MaxFileBytes = 50LL * 1024 * 1024;
// One part of an XLSX (the sheet's XML, its shared strings) once unpacked: a zip of a few
// megabytes may unpack to gigabytes.
inline constexpr std::int64_t MaxXlsxPartBytes = 64LL * 1024 * 1024;
// Cells of a table (CSV, XLSX, XLS), counting the empty ones a row is padded with: a
// file of nothing but separators, or a sheet with one cell in its last column per row,
// would otherwise make millions of them. Ten years of a busy family's bills are a few
// hundred thousand; two million empty cells hold 48 MB.
inline constexpr std::int64_t MaxTableCells = 2'000'000;
// Rows shown and offered to the column mapping for a table of unknown layout.
inline constexpr int RowsForMapping = 30;
} // namespace BillLimits
