// Jet's functions in a statement: renamed to the SQLite functions that give them their
// meaning, and DSum turned into a sub-select where its criteria allows.

#include "jetsyntax.h"

#include <QHash>

namespace jet {

namespace {

// A DSum criteria can become part of a sub-select when every value spliced into it
// means the same inside the sub-select: literals, parameters, and columns named with
// a table other than the summed one. An unqualified name would bind to the summed
// table instead, so such a criteria is built as text while the statement runs.
bool criteriaCanBeInlined(View criteria, const QString& domain)
{
    const QString domainTable = domain.trimmed().section(u' ', 0, 0);
    size_t start = 0;
    for (size_t i = 0; i <= criteria.size(); ++i) {
        if (i < criteria.size() && !criteria[i].isOp(u"&") && !criteria[i].isOp(u"+"))
            continue;
        View piece = criteria.subspan(start, i - start);
        start = i + 1;
        if (piece.size() == 1 && (piece[0].type == Tok::String || piece[0].type == Tok::Number ||
                                  piece[0].type == Tok::Param || piece[0].type == Tok::Date))
            continue;
        const bool qualifiedElsewhere =
            piece.size() == 3 && piece[1].type == Tok::Dot &&
            (piece[0].type == Tok::Word || piece[0].type == Tok::Quoted) &&
            piece[0].text.compare(domainTable, Qt::CaseInsensitive) != 0;
        if (!qualifiedElsewhere)
            return false;
    }
    return true;
}

QString translateDSum(const std::vector<View>& args)
{
    const bool literalNames = args.size() >= 2 && args[0].size() == 1 &&
                              args[0][0].type == Tok::String && args[1].size() == 1 &&
                              args[1][0].type == Tok::String;
    if (!literalNames || args.size() > 3 ||
        (args.size() == 3 && !criteriaCanBeInlined(args[2], args[1][0].text))) {
        QStringList emitted;
        for (View a : args)
            emitted << emitSeq(a);
        return QStringLiteral("jet_dsum(") + emitted.join(QStringLiteral(", ")) + u')';
    }
    // The criteria is text joined with & from literals and values; in Jet the values
    // are spliced in as text. Here each value goes in as a bracketed expression, and a
    // value between two quotes ("name='" & x & "'") is compared as a value.
    QString criteria;
    if (args.size() == 3) {
        View crit = args[2];
        size_t start = 0;
        std::vector<View> pieces;
        for (size_t i = 0; i <= crit.size(); ++i) {
            if (i == crit.size() || crit[i].isOp(u"&") || crit[i].isOp(u"+")) {
                pieces.push_back(crit.subspan(start, i - start));
                start = i + 1;
            }
        }
        bool openQuote = false;
        for (View piece : pieces) {
            if (piece.size() == 1 && piece[0].type == Tok::String) {
                QString text = piece[0].text;
                if (openQuote && text.startsWith(u'\''))
                    text.remove(0, 1);
                openQuote = false;
                criteria += text;
            } else {
                if (criteria.endsWith(u'\'')) {
                    criteria.chop(1);
                    openQuote = true;
                }
                criteria += u'(' + jetText(piece) + u')';
            }
        }
    }
    QString jet = QStringLiteral("select sum(%1) from %2").arg(args[0][0].text, args[1][0].text);
    if (!criteria.trimmed().isEmpty())
        jet += QStringLiteral(" where ") + criteria;
    return u'(' + QString::fromUtf8(translateJetUncached(jet).sql) + u')';
}

} // namespace

QString emitCall(const QString& name, View inside)
{
    const QString lower = name.toLower();
    const std::vector<View> args = splitOnCommas(inside);
    if (lower == u"dsum")
        return translateDSum(args);
    static const QHash<QString, QString> renamed = {
        {QStringLiteral("sum"), QStringLiteral("jet_sum")},
        {QStringLiteral("now"), QStringLiteral("jet_now")},
        {QStringLiteral("year"), QStringLiteral("jet_year")},
        {QStringLiteral("month"), QStringLiteral("jet_month")},
        {QStringLiteral("day"), QStringLiteral("jet_day")},
        {QStringLiteral("dateadd"), QStringLiteral("jet_dateadd")},
        {QStringLiteral("format"), QStringLiteral("jet_format")},
        {QStringLiteral("isnull"), QStringLiteral("jet_isnull")},
        {QStringLiteral("nz"), QStringLiteral("ifnull")},
        {QStringLiteral("len"), QStringLiteral("length")},
        {QStringLiteral("mid"), QStringLiteral("substr")},
        {QStringLiteral("ucase"), QStringLiteral("upper")},
        {QStringLiteral("lcase"), QStringLiteral("lower")},
    };
    QString target = renamed.value(lower, name);
    if (forServer() && lower == u"nz")
        target = QStringLiteral("coalesce");
    if (lower == u"date") {
        if (!inside.empty())
            fail(QStringLiteral("date() 不带参数"));
        target = QStringLiteral("jet_date");
    }
    // The server has no access to the program's clock: its day and time go with the
    // statement as parameters, bound when it runs.
    if (forServer() && (lower == u"date" || lower == u"now")) {
        if (!inside.empty())
            fail(QStringLiteral("%1() 不带参数").arg(lower));
        return lower == u"date" ? QStringLiteral("CAST(:vormel_today AS date)")
                                : QStringLiteral("CAST(:vormel_now AS timestamp)");
    }
    QStringList emitted;
    for (View a : args)
        emitted << emitSeq(a);
    return target + u'(' + emitted.join(QStringLiteral(", ")) + u')';
}

} // namespace jet
