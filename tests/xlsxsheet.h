/*
 * Reads an xlsx file back for tests by having the external unzip tool print single XML parts to
 * stdout and parsing them with QXmlStreamReader. The constructor works in a fixed order: it loads
 * the shared strings and the per-style number formats first, then walks the first worksheet and
 * stores each cell under its reference such as "B3". A shared-string cell's index is replaced by
 * its text, and each cell's style index is replaced by its format code. It also counts the
 * workbook's sheets. After construction the object only answers lookups.
 */
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <map>
#include <vector>

// An xlsx file read back without the library that wrote it: the zip opened by `unzip`,
// the sheet, its strings and its number formats parsed as XML.
class XlsxSheet
{
public:
    struct Cell
    {
        QString text;   // the string, or the number as written
        QString format; // the number format code, empty for none
    };

    explicit XlsxSheet(const QString& file)
    {
        const QStringList shared =
            sharedStrings(part(file, QStringLiteral("xl/sharedStrings.xml")));
        const std::vector<QString> styles =
            cellFormats(part(file, QStringLiteral("xl/styles.xml")));
        readSheet(part(file, QStringLiteral("xl/worksheets/sheet1.xml")), shared, styles);
        // Counts raw occurrences of "<sheet " in the workbook XML; the surrounding "<sheets>"
        // element is not matched because it has no space after "sheet".
        m_sheets = part(file, QStringLiteral("xl/workbook.xml")).count("<sheet ");
    }

    int sheets() const { return m_sheets; }
    int rows() const { return m_rows; }
    Cell cell(const QString& ref) const
    {
        const auto found = m_cells.find(ref);
        // A reference that is absent from the sheet yields a default Cell, so an empty cell and a
        // missing one both read as empty text and empty format.
        return found == m_cells.end() ? Cell{} : found->second;
    }
    // One "a|b|c" text per row over the columns A to F.
    QString row(int number) const
    {
        QStringList cells;
        // Only columns A to F are read. Missing cells become empty fields, so a row whose only
        // cell is A2 = "x" gives "x|||||".
        for (char column = 'A'; column <= 'F'; ++column)
            cells << cell(QChar::fromLatin1(column) + QString::number(number)).text;
        return cells.join(u'|');
    }

private:
    static QByteArray part(const QString& file, const QString& name)
    {
        QProcess unzip;
        // unzip -p writes the named member to stdout. If the member or the file is missing, the
        // output is empty and the parsers find no elements. waitForFinished() uses Qt's default
        // timeout of 30 seconds.
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
        unzip.waitForFinished();
        return unzip.readAllStandardOutput();
    }

    static QStringList sharedStrings(const QByteArray& xml)
    {
        QStringList strings;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            // Each <si> becomes one entry in document order, so a cell's numeric value indexes
            // this list directly. Rich text split over several <t> runs is concatenated by textOf.
            if (reader.isStartElement() && reader.name() == u"si")
                strings << textOf(reader, QStringLiteral("si"));
        }
        return strings;
    }

    // The text of the <t> (string) and <v> (value) elements inside the element the reader
    // stands on.
    static QString textOf(QXmlStreamReader& reader, const QString& element)
    {
        QString text;
        // Reads until the end element with the given name or the end of the document, collecting
        // the text of every <t> or <v> element on the way.
        while (!(reader.isEndElement() && reader.name() == element) && !reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && (reader.name() == u"t" || reader.name() == u"v"))
                text += reader.readElementText();
        }
        return text;
    }

    // The number format code of each cell style, by its index.
    static std::vector<QString> cellFormats(const QByteArray& xml)
    {
        // The built-in ids 0 (general) and 14 (date) are seeded here because styles.xml does not
        // declare them. Any other undeclared id is inserted by operator[] with an empty code.
        std::map<QString, QString> codes{{QStringLiteral("0"), QString()},
                                         {QStringLiteral("14"), QStringLiteral("m/d/yyyy")}};
        std::vector<QString> formats;
        bool inCellXfs = false;
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == u"numFmt")
                codes[reader.attributes().value(QStringLiteral("numFmtId")).toString()] =
                    reader.attributes().value(QStringLiteral("formatCode")).toString();
            // Checked on both start and end tokens, so the flag is true only between <cellXfs> and
            // </cellXfs>. That keeps the <xf> entries of cellStyleXfs out of the index list.
            if (reader.name() == u"cellXfs")
                inCellXfs = reader.isStartElement();
            if (inCellXfs && reader.isStartElement() && reader.name() == u"xf")
                formats.push_back(
                    codes[reader.attributes().value(QStringLiteral("numFmtId")).toString()]);
        }
        return formats;
    }

    void readSheet(const QByteArray& xml, const QStringList& shared,
                   const std::vector<QString>& styles)
    {
        QXmlStreamReader reader(xml);
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartElement() && reader.name() == u"row")
                ++m_rows;
            if (!reader.isStartElement() || reader.name() != u"c")
                continue;
            const QString ref = reader.attributes().value(QStringLiteral("r")).toString();
            const QString type = reader.attributes().value(QStringLiteral("t")).toString();
            // A cell without an s attribute gives 0 here, which is the default style.
            const int style = reader.attributes().value(QStringLiteral("s")).toInt();
            QString text = textOf(reader, QStringLiteral("c"));
            // Type "s" marks the value as a shared-string index. QStringList::value returns an
            // empty string for an index out of range.
            if (type == u"s")
                text = shared.value(text.toInt());
            // A style index beyond the parsed list gets an empty format instead of reading past
            // the vector.
            m_cells[ref] = {text, style < int(styles.size()) ? styles[style] : QString()};
        }
    }

    std::map<QString, Cell> m_cells;
    int m_rows = 0;
    int m_sheets = 0;
};
