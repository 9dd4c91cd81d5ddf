/*
 * Builds an old binary Excel file in memory from rows of texts, for the import tests. workbook()
 * puts every cell text, then the padding, into one string table. It writes the globals records and
 * then a sheet whose cells each refer to a table index. compoundFile() then wraps that byte stream
 * as the only stream of a compound file: a header, one allocation-table sector, one directory
 * sector, then the stream's sectors. u16() and u32() write every number little-endian, and
 * record() frames each record's data with its type and length.
 */
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QtEndian>

#include <vector>

// The smallest old binary Excel workbook (BIFF8 in a compound file, version 3) that holds
// one sheet of texts, written by hand: no library on the machine writes XLS. Strings go
// to the shared string table; the table is padded so the workbook stream reaches the
// 4096 bytes below which a compound file would keep it in its mini stream.
class XlsFile
{
public:
    static QByteArray workbook(const std::vector<QStringList>& rows)
    {
        QStringList strings;
        // Cells are added row by row, in the same order the sheet loop below hands out indexes, so
        // cell k refers to table entry k. The padding goes last and no cell refers to it.
        for (const QStringList& row : rows)
            strings << row;
        strings << QString(2048, u'.');                               // the padding
        QByteArray globals = bof(0x0005) + record(0x0042, u16(1200)); // code page: UTF-16
        // The 5 is the character count of "Sheet". The flag byte 1 comes before UTF-16 text, as in
        // every table entry below.
        const QByteArray sheetName = u8(5) + u8(1) + utf16(QStringLiteral("Sheet"));
        // Both counts are the entry count: each cell gets its own entry, even when two texts are
        // the same.
        QByteArray table = u32(quint32(strings.size())) + u32(quint32(strings.size()));
        for (const QString& text : strings)
            table += u16(quint16(text.size())) + u8(1) + utf16(text);
        // The string table and the end record close the globals; their size goes into sheetAt.
        const QByteArray tail = record(0x00FC, table) + record(0x000A, {});
        // The sheet starts after the globals, whose size the sheet's offset does not change.
        const int sheetAt =
            int(globals.size()) + 4 + 4 + 2 + int(sheetName.size()) + int(tail.size());
        // For example: the start record is 20 bytes and the code page record 6, so globals is 26;
        // sheetName is 12; sheetAt is then 26 + 4 + 4 + 2 + 12 + tail.size().
        globals += record(0x0085, u32(quint32(sheetAt)) + u16(0) + sheetName) + tail;
        QByteArray sheet = bof(0x0010);
        quint16 columns = 0;
        for (const QStringList& row : rows)
            columns = std::max(columns, quint16(row.size()));
        sheet +=
            record(0x0200, u32(0) + u32(quint32(rows.size())) + u16(0) + u16(columns) + u16(0));
        // For rows {{"a","b"},{"c"}}, cells (0,0), (0,1) and (1,0) get indexes 0, 1 and 2, and the
        // padding is entry 3.
        quint32 index = 0;
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (qsizetype column = 0; column < rows[row].size(); ++column)
                sheet += record(0x00FD,
                                u16(quint16(row)) + u16(quint16(column)) + u16(0) + u32(index++));
        sheet += record(0x000A, {});
        return compoundFile(globals + sheet);
    }

private:
    static QByteArray u8(quint8 v) { return QByteArray(1, char(v)); }
    static QByteArray u16(quint16 v)
    {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    }
    static QByteArray u32(quint32 v)
    {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    }
    static QByteArray utf16(const QString& text)
    {
        QByteArray b;
        for (QChar c : text)
            b += u16(c.unicode());
        return b;
    }
    static QByteArray record(quint16 type, const QByteArray& data)
    {
        // Four header bytes (type, then length) come before the data; the length is cut to 16
        // bits.
        return u16(type) + u16(quint16(data.size())) + data;
    }
    static QByteArray bof(quint16 kind)
    {
        // Kind 0x0005 starts the globals and 0x0010 starts the sheet, as workbook() passes them.
        return record(0x0809, u16(0x0600) + u16(kind) + u16(0x0DBB) + u16(0x07CC) +
                                  u32(0x000100C1) + u32(0x00000206));
    }

    // Sector 0 the allocation table, sector 1 the directory, the stream from sector 2.
    static QByteArray compoundFile(QByteArray stream)
    {
        constexpr quint32 Free = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSector = 0xFFFFFFFD;
        // The unpadded size goes into the directory entry, so the zero fill after it is not part
        // of the stream.
        const quint32 streamSize = quint32(stream.size());
        // A stream of 4150 bytes gets 458 zero bytes, making 4608 bytes or 9 sectors. An exact
        // multiple of 512 gets nothing.
        stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
        const quint32 streamSectors = quint32(stream.size() / 512);
        QByteArray header = QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) +
                            QByteArray(16, '\0') + u16(0x003E) + u16(0x0003) + u16(0xFFFE) +
                            u16(9) + u16(6) + QByteArray(6, '\0') + u32(0) + u32(1) + u32(1) +
                            u32(0) + u32(4096) + u32(EndOfChain) + u32(0) + u32(EndOfChain) +
                            u32(0) + u32(0);
        // The header is one 512-byte block before sector 0; the rest of it is filled with Free.
        while (header.size() < 512)
            header += u32(Free);
        // Entry 0 marks sector 0 as the table itself. Entry 1 ends the directory's one-sector
        // chain.
        QByteArray fat = u32(FatSector) + u32(EndOfChain);
        for (quint32 i = 0; i < streamSectors; ++i)
            fat += u32(i + 1 == streamSectors ? EndOfChain : 3 + i);
        while (fat.size() < 512)
            fat += u32(Free);
        // Four 128-byte entries fill the directory sector. The root's child 1 is the Workbook
        // entry, which starts at sector 2.
        const QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0) +
                                     entry(QStringLiteral("Workbook"), 2, Free, 2, streamSize) +
                                     entry({}, 0, Free, 0, 0) + entry({}, 0, Free, 0, 0);
        return header + fat + directory + stream;
    }

    static QByteArray entry(const QString& name, quint8 type, quint32 child, quint32 start,
                            quint32 size)
    {
        QByteArray e = utf16(name);
        e += QByteArray(64 - e.size(), '\0');
        // The name length is in bytes and counts a terminator: "Workbook" gives 18, and an unnamed
        // entry gives 0.
        e += u16(quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2)) + u8(type) + u8(1);
        e += u32(0xFFFFFFFF) + u32(0xFFFFFFFF) + u32(child) + QByteArray(16, '\0') + u32(0) +
             QByteArray(16, '\0') + u32(start) + u32(size) + u32(0);
        return e;
    }
};
