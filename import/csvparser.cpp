#include "csvparser.h"

#include "bill.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Tab-separated exports have no comma in their first lines; everything else is CSV (a
// 支付宝 number ends in a tab inside its comma-separated field).
QChar separatorOf(const QString& text)
{
    const QStringView head = QStringView(text).left(4096);
    return !head.contains(u',') && head.contains(u'\t') ? u'\t' : u',';
}

// Walks the text once, field by field, counting lines for the messages.
class CsvScanner
{
public:
    CsvScanner(const QString& text, QChar separator) : m_text(text), m_separator(separator) {}

    BillTable rows()
    {
        BillTable table;
        while (m_at < m_text.size()) {
            BillTableRow row{m_line, readRow()};
            if (!isBlank(row.cells))
                table.push_back(std::move(row));
        }
        return table;
    }

private:
    static bool isBlank(const QStringList& cells)
    {
        return cells.size() == 1 && cells.front().trimmed().isEmpty();
    }

    QStringList readRow()
    {
        QStringList cells;
        for (;;) {
            refuseTableOverLimit(++m_cells);
            cells << readField();
            if (m_at >= m_text.size())
                return cells;
            const QChar ended = m_text[m_at++];
            if (ended != m_separator) {
                endLine(ended);
                return cells;
            }
        }
    }

    // A line break: CR LF counts once.
    void endLine(QChar first)
    {
        if (first == u'\r' && m_at < m_text.size() && m_text[m_at] == u'\n')
            ++m_at;
        ++m_line;
    }

    static bool isLineBreak(QChar c) { return c == u'\n' || c == u'\r'; }

    // One field up to (not including) the separator or line break that ends it.
    QString readField()
    {
        if (m_at < m_text.size() && m_text[m_at] == u'"')
            return readQuotedField();
        const qsizetype start = m_at;
        while (m_at < m_text.size() && m_text[m_at] != m_separator && !isLineBreak(m_text[m_at]))
            ++m_at;
        return m_text.sliced(start, m_at - start);
    }

    QString readQuotedField()
    {
        const int openedOn = m_line;
        QString field;
        ++m_at;
        for (;;) {
            if (m_at >= m_text.size())
                throw BillReadError(u"第 %1 行的引号没有闭合，文件不完整。"_s.arg(openedOn));
            const QChar c = m_text[m_at++];
            if (c == u'"') {
                if (m_at < m_text.size() && m_text[m_at] == u'"') {
                    field += u'"';
                    ++m_at;
                    continue;
                }
                break;
            }
            if (c == u'\r' && m_at < m_text.size() && m_text[m_at] == u'\n') {
                field += u"\r\n"_s;
                ++m_at;
                ++m_line;
                continue;
            }
            if (isLineBreak(c))
                ++m_line;
            field += c;
        }
        // Text after the closing quote belongs to the field, as spreadsheets read it.
        const qsizetype start = m_at;
        while (m_at < m_text.size() && m_text[m_at] != m_separator && !isLineBreak(m_text[m_at]))
            ++m_at;
        return field + m_text.sliced(start, m_at - start);
    }

    const QString& m_text;
    const QChar m_separator;
    qsizetype m_at = 0;
    int m_line = 1;
    std::int64_t m_cells = 0;
};

} // namespace

BillTable parseCsv(const QString& text)
{
    return CsvScanner(text, separatorOf(text)).rows();
}
