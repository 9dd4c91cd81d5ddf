/*
 * Reads the first worksheet of an XLSX workbook held in memory into a BillTable of text cells.
 * readXlsxTable opens the zip over the given bytes, then streams four parts in order: the workbook
 * (for the 1904 flag and the first sheet's part, found through its relationships), the shared
 * strings, the styles and last the sheet. Each part passes token by token through streamPart into
 * a collector (TextCollector for strings, SheetRows for cells), so no part is held whole. Shared
 * strings and date styles must be read before the sheet, since SheetRows keeps references to them
 * and resolves each cell as it closes. Every failure throws BillReadError through refuseDamaged or
 * refuseOversized.
 */
#include "xlsxcontainer.h"

#include "bill.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both refusals are noreturn, so the code after a call may assume the checked condition held.
[[noreturn]] void refuseDamaged(const QString& detail)
{
    throw BillReadError(u"XLSX 文件已损坏，无法读取（%1）。"_s.arg(detail));
}

[[noreturn]] void refuseOversized(const QString& part)
{
    throw BillReadError(u"XLSX 表格展开后太大（%1），无法作为账单读取。"_s.arg(part));
}

struct ZipCloser
{
    // zip_discard closes without writing anything back, which is all a read-only archive needs.
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileCloser
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;

// The zip over the bytes already read (and checked against the file size limit), so the
// file is not opened a second time.
ZipArchive openArchive(const QByteArray& bytes)
{
    // One error record serves both the source creation and the open, so a single message covers
    // either failure.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    // A source that could not be created never reaches zip_open_from_source; the null archive then
    // leads straight to the refusal.
    ZipArchive archive(source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr);
    if (!archive) {
        if (source)
            zip_source_free(source); // an archive that opened owns its source
        const QString detail = QString::fromUtf8(zip_error_strerror(&error));
        zip_error_fini(&error);
        refuseDamaged(detail);
    }
    zip_error_fini(&error);
    return archive;
}

bool hasPart(zip_t* archive, const QString& name)
{
    // zip_name_locate gives -1 when no entry has that name, so only a present part is reported.
    return zip_name_locate(archive, name.toUtf8().constData(), 0) >= 0;
}

// Feeds one part of the workbook to `onToken` token by token, a chunk at a time, never
// holding more than a chunk of it. The size the zip claims is checked first; the bytes
// actually unpacked are counted too, as a damaged or hostile zip may claim less.
void streamPart(zip_t* archive, const QString& name, std::int64_t maxBytes,
                const std::function<void(const QXmlStreamReader&)>& onToken)
{
    const QByteArray zipName = name.toUtf8();
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat(archive, zipName.constData(), 0, &stat) != 0)
        refuseDamaged(u"缺少 %1"_s.arg(name));
    // Only a size the zip records is checked here; without ZIP_STAT_SIZE the running count below
    // is the only limit.
    if ((stat.valid & ZIP_STAT_SIZE) && stat.size > std::uint64_t(maxBytes))
        refuseOversized(name);
    const std::unique_ptr<zip_file_t, ZipFileCloser> file(
        zip_fopen(archive, zipName.constData(), 0));
    if (!file)
        refuseDamaged(QString::fromUtf8(zip_strerror(archive)));
    QXmlStreamReader reader;
    std::int64_t unpacked = 0;
    bool ended = false; // the root element closed: the part is whole
    // Element nesting: one up per start tag, one down per end tag; back at 0 means the root
    // element has closed.
    int depth = 0;
    // 64 KiB per read, the same buffer reused for every read of the part.
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    while (!ended) {
        const zip_int64_t read = zip_fread(file.get(), chunk.data(), zip_uint64_t(chunk.size()));
        if (read < 0)
            refuseDamaged(QString::fromUtf8(zip_file_strerror(file.get())));
        // The zip ran dry before the root closed, so the part is cut short and refused.
        if (read == 0)
            refuseDamaged(u"%1 不完整"_s.arg(name));
        unpacked += read;
        // Counted before parsing, so bytes past the limit never reach the reader; with a 1 MB
        // limit, the read that brings the total over it is refused whole.
        if (unpacked > maxBytes)
            refuseOversized(name);
        // The reader joins these bytes to any unfinished token left from the previous chunk.
        reader.addData(chunk.left(qsizetype(read)));
        // Tokens up to the end of what came; the reader asks for more with its "premature end".
        for (;;) {
            const auto token = reader.readNext();
            // This error only means the chunk ended mid-token; adding the next chunk lets readNext
            // resume from there.
            if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError)
                break;
            if (reader.hasError())
                refuseDamaged(u"%1：%2"_s.arg(name, reader.errorString()));
            // The callback sees every token, the root element's closing tag included.
            onToken(reader);
            depth += token == QXmlStreamReader::StartElement ? 1 : 0;
            depth -= token == QXmlStreamReader::EndElement ? 1 : 0;
            // Stops on the root's end, so trailing bytes are never read and no zero-length read is
            // awaited.
            if (token == QXmlStreamReader::EndElement && depth == 0) {
                ended = true;
                break;
            }
        }
    }
}

// The text of the elements named `textElement` inside each `item` element, skipping
// the parts inside `skipped` (the phonetic runs of shared strings).
class TextCollector
{
public:
    explicit TextCollector(QString textElement) : m_textElement(std::move(textElement)) {}

    // Whether the token started or ended a text element; text is gathered in between.
    void take(const QXmlStreamReader& reader)
    {
        // A counter, not a flag, tracks the open rPh elements; the text element is opened only
        // when none is open.
        if (reader.isStartElement() && reader.name() == u"rPh")
            ++m_skipping;
        else if (reader.isEndElement() && reader.name() == u"rPh")
            --m_skipping;
        else if (reader.isStartElement() && reader.name() == m_textElement && m_skipping == 0)
            m_inText = true;
        else if (reader.isEndElement() && reader.name() == m_textElement)
            m_inText = false;
        else if (m_inText && reader.isCharacters())
            m_text += reader.text();
    }
    // Returns what was gathered and leaves the collector empty for the next item.
    QString takeText() { return std::exchange(m_text, QString()); }

private:
    QString m_textElement;
    QString m_text;
    bool m_inText = false;
    int m_skipping = 0;
};

QStringList readSharedStrings(zip_t* archive, std::int64_t maxBytes)
{
    QStringList strings;
    const QString part = u"xl/sharedStrings.xml"_s;
    if (!hasPart(archive, part))
        return strings;
    // An si with rich runs holds several t elements; their texts are joined in order into one
    // string.
    TextCollector text(u"t"_s);
    streamPart(archive, part, maxBytes, [&](const QXmlStreamReader& reader) {
        // Clearing at each si drops any text gathered outside an item.
        if (reader.isStartElement() && reader.name() == u"si")
            text.takeText();
        text.take(reader);
        if (reader.isEndElement() && reader.name() == u"si")
            strings << text.takeText();
    });
    return strings;
}

// Whether a number format shows a date: the built-in date formats (with those of Chinese
// Excel) and any format code with a year or day outside quotes and brackets.
bool isDateFormat(int id, const QString& code)
{
    // Ids in this set count as dates whatever format code the styles give them.
    static const std::set<int> builtInDates{14, 15, 16, 17, 22, 27, 28, 29, 30, 31,
                                            34, 35, 36, 50, 51, 52, 53, 54, 57, 58};
    if (builtInDates.contains(id))
        return true;
    QString bare = code;
    // Quoted literals, bracketed parts and backslash-escaped characters are removed first:
    // "0.00\"d\"" becomes "0.00", not a date, while "yyyy/m/d" keeps its y and d; a time-only code
    // such as "h:mm" has neither and stays a number.
    bare.remove(QRegularExpression(u"\"[^\"]*\"|\\[[^\\]]*\\]|\\\\."_s));
    return bare.contains(u'y', Qt::CaseInsensitive) || bare.contains(u'd', Qt::CaseInsensitive);
}

// Which cell styles (by index) show dates.
std::vector<bool> readDateStyles(zip_t* archive, std::int64_t maxBytes)
{
    std::vector<bool> dateStyles;
    const QString part = u"xl/styles.xml"_s;
    if (!hasPart(archive, part))
        return dateStyles;
    // Custom codes by id; an xf naming an id with no custom code reads an empty code, which only
    // the built-in set can make a date.
    std::map<int, QString> codes;
    bool inCellXfs = false;
    streamPart(archive, part, maxBytes, [&](const QXmlStreamReader& reader) {
        const auto attributes = reader.attributes();
        if (reader.isStartElement() && reader.name() == u"numFmt")
            codes[attributes.value(u"numFmtId"_s).toInt()] =
                attributes.value(u"formatCode"_s).toString();
        // xf elements also appear outside cellXfs; only those inside it are the styles a cell's
        // "s" attribute indexes.
        if ((reader.isStartElement() || reader.isEndElement()) && reader.name() == u"cellXfs")
            inCellXfs = reader.isStartElement();
        if (inCellXfs && reader.isStartElement() && reader.name() == u"xf") {
            const int id = attributes.value(u"numFmtId"_s).toInt();
            // The position in this vector is the style index, so every xf is pushed, date or not.
            dateStyles.push_back(isDateFormat(id, codes[id]));
        }
    });
    return dateStyles;
}

struct WorkbookFacts
{
    QString firstSheet; // the part of the first sheet, "xl/worksheets/sheet1.xml"
    // When set, serial 0 stands for 1904-01-01 instead of the 1900 system's base.
    bool dates1904 = false;
};

QString partOfTarget(const QString& target)
{
    // Targets are relative to xl/ unless they start with a slash: "worksheets/sheet2.xml" gives
    // "xl/worksheets/sheet2.xml", "/xl/ws.xml" gives "xl/ws.xml".
    return target.startsWith(u'/') ? target.mid(1) : u"xl/"_s + target;
}

WorkbookFacts readWorkbook(zip_t* archive, std::int64_t maxBytes)
{
    WorkbookFacts facts;
    QString firstSheetId;
    // The workbook part is required: streamPart refuses the workbook as damaged when it is
    // missing.
    streamPart(archive, u"xl/workbook.xml"_s, maxBytes, [&](const QXmlStreamReader& reader) {
        if (!reader.isStartElement())
            return;
        if (reader.name() == u"workbookPr") {
            const auto flag = reader.attributes().value(u"date1904"_s);
            facts.dates1904 = flag == u"1" || flag == u"true";
        }
        // Only the first sheet's relationship id is kept; the attribute is matched by its local
        // name, so its prefix does not matter.
        if (reader.name() == u"sheet" && firstSheetId.isEmpty())
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                if (attribute.name() == u"id")
                    firstSheetId = attribute.value().toString();
    });
    // This default stands when there is no id, no relationships part, or no Relationship with that
    // id.
    facts.firstSheet = u"xl/worksheets/sheet1.xml"_s;
    const QString relations = u"xl/_rels/workbook.xml.rels"_s;
    if (firstSheetId.isEmpty() || !hasPart(archive, relations))
        return facts;
    streamPart(archive, relations, maxBytes, [&](const QXmlStreamReader& reader) {
        if (reader.isStartElement() && reader.name() == u"Relationship" &&
            reader.attributes().value(u"Id"_s) == firstSheetId)
            facts.firstSheet = partOfTarget(reader.attributes().value(u"Target"_s).toString());
    });
    return facts;
}

// "C12" → 2: the 0-based column of a cell reference; -1 without one.
int columnOf(QStringView reference)
{
    int column = 0;
    qsizetype letters = 0;
    // Letters only; the row digits end the loop: "AB7" gives A=1, then 1*26+2=28, so column 27.
    for (; letters < reference.size() && reference[letters].isLetter(); ++letters)
        column = column * 26 + (reference[letters].toUpper().unicode() - u'A' + 1);
    // Past 16384 columns the reference counts as absent, and the cell falls back to the next free
    // position.
    return letters == 0 || column > 16384 ? -1 : column - 1;
}

// A serial day number of Excel as the text a bill writes ("2026-12-01 08:30:00").
QString dateOfSerial(double serial, bool dates1904)
{
    // Midnight UTC of the base day, so the time zone of the machine never shifts a date; 45292.5
    // gives "2024-01-01 12:00:00".
    const QDateTime base(dates1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // Adding 0.5 before truncating rounds a positive serial to the nearest millisecond, so a
    // stored fraction a hair under a second does not show one second short.
    const QDateTime when = base.addMSecs(qint64(serial * 86400.0 * 1000.0 + 0.5));
    // A serial with no time of day shows the date alone.
    return when.time() == QTime(0, 0) ? when.toString(u"yyyy-MM-dd"_s)
                                      : when.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// Builds the rows of the sheet from its tokens.
class SheetRows
{
public:
    // Holds references to the shared strings and date styles, which must outlive this object.
    SheetRows(const QStringList& shared, const std::vector<bool>& dateStyles, bool dates1904)
        : m_shared(shared), m_dateStyles(dateStyles), m_dates1904(dates1904)
    {
    }

    void take(const QXmlStreamReader& reader)
    {
        if (reader.isStartElement())
            start(reader);
        else if (reader.isEndElement())
            end(reader.name());
        else if (m_inValue && reader.isCharacters())
            m_value += reader.text();
    }
    // Moves the table out; meant to be called once, after the whole sheet has been streamed.
    BillTable takeTable() { return std::move(m_table); }

private:
    void start(const QXmlStreamReader& reader)
    {
        const auto attributes = reader.attributes();
        if (reader.name() == u"row") {
            // A row without a positive r follows the last row; the number becomes the row's line
            // number.
            const int number = attributes.value(u"r"_s).toInt();
            m_row = BillTableRow{number > 0 ? number : m_lastRow + 1, {}};
        } else if (reader.name() == u"c") {
            const int column = columnOf(attributes.value(u"r"_s));
            // A cell without a usable reference goes right after the cells the row already has.
            m_column = column >= 0 ? column : int(m_row.cells.size());
            m_type = attributes.value(u"t"_s).toString();
            m_style = attributes.value(u"s"_s).toInt();
            m_value.clear();
        } else if (reader.name() == u"v" || reader.name() == u"t") {
            // Both the value of a v and the text of an inline string's t collect into m_value.
            m_inValue = true;
        }
    }

    void end(QStringView name)
    {
        if (name == u"v" || name == u"t") {
            m_inValue = false;
        } else if (name == u"c") {
            // The padding cells count toward the limit with this one, before any are added: a cell
            // at column 5 after two cells counts 3 empty plus 1. A column at or before the row's
            // end counts 1 and is appended at the end.
            m_cells += std::max<qsizetype>(m_column - m_row.cells.size(), 0) + 1;
            refuseTableOverLimit(m_cells);
            while (m_row.cells.size() < m_column)
                m_row.cells << QString();
            m_row.cells << cellText();
        } else if (name == u"row") {
            m_lastRow = m_row.lineNumber;
            // A row with no cells is dropped, but its number still decides the number of a
            // following row without r.
            if (!m_row.cells.isEmpty())
                m_table.push_back(std::move(m_row));
            m_row = {};
        }
    }

    QString cellText() const
    {
        // An index outside the list gives an empty text.
        if (m_type == u"s")
            return m_shared.value(m_value.toInt());
        if (!m_type.isEmpty() && m_type != u"n")
            return m_value; // inlineStr, str, b, e: the text as written
        bool number = false;
        const double value = m_value.toDouble(&number);
        // Only a parseable number whose style index lies within the styles read and marks a date
        // becomes a date; any other style leaves it a number.
        if (number && std::size_t(m_style) < m_dateStyles.size() &&
            m_dateStyles[std::size_t(m_style)])
            return dateOfSerial(value, m_dates1904);
        // Exponents are not read as amounts; write such a number out.
        if (number && m_value.contains(u'E', Qt::CaseInsensitive))
            return QString::number(value, 'f', 4);
        // Otherwise the value exactly as stored in the sheet.
        return m_value;
    }

    const QStringList& m_shared;
    const std::vector<bool>& m_dateStyles;
    const bool m_dates1904;
    BillTable m_table;
    BillTableRow m_row;
    // Line number of the last row closed, for rows that give none.
    int m_lastRow = 0;
    // Cells across the whole sheet, padding included, checked against the table limit.
    std::int64_t m_cells = 0;
    int m_column = 0;
    QString m_type;
    int m_style = 0;
    QString m_value;
    bool m_inValue = false;
};

} // namespace

BillTable readXlsxTable(const QByteArray& bytes, std::int64_t maxPartBytes)
{
    const ZipArchive archive = openArchive(bytes);
    const WorkbookFacts workbook = readWorkbook(archive.get(), maxPartBytes);
    const QStringList shared = readSharedStrings(archive.get(), maxPartBytes);
    const std::vector<bool> dateStyles = readDateStyles(archive.get(), maxPartBytes);
    SheetRows rows(shared, dateStyles, workbook.dates1904);
    // The sheet part the workbook names must exist; streamPart refuses the workbook as damaged
    // otherwise.
    streamPart(archive.get(), workbook.firstSheet, maxPartBytes,
               [&](const QXmlStreamReader& reader) { rows.take(reader); });
    return rows.takeTable();
}
