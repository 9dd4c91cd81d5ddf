// Statements: SELECT with top N and its ties, UPDATE with or without INNER JOIN, DELETE
// and INSERT.

#include "jetsyntax.h"

#include <algorithm>
#include <limits>

namespace jet {

namespace {

// The select list items with their aliases, to resolve "order by alias" and "order by 2".
View resolveOrderKey(View key, View selectList)
{
    // Numeric keys pick the select item by position, counting from 1, and drop its "as alias"
    // tail. Example: select list "a, b + 1 as total" with key "2" gives item "b + 1 as total";
    // "as" sits at index 3, so the result is "b + 1". A number outside 1..item count falls through
    // to the later checks.
    const std::vector<View> items = splitOnCommas(selectList);
    if (key.size() == 1 && key[0].type == Tok::Number) {
        const int index = key[0].text.toInt();
        if (index >= 1 && index <= int(items.size())) {
            View item = items[index - 1];
            const int as = findWord(item, u"as");
            return as >= 0 ? item.first(as) : item;
        }
    }
    // A single name key is compared, ignoring case, with the word after each item's "as". The
    // first item that matches wins, so key "total" also resolves to "b + 1".
    if (key.size() == 1 && (key[0].type == Tok::Word || key[0].type == Tok::Quoted)) {
        for (View item : items) {
            const int as = findWord(item, u"as");
            if (as >= 0 && size_t(as) + 1 < item.size() &&
                item[as + 1].text.compare(key[0].text, Qt::CaseInsensitive) == 0)
                return item.first(as);
        }
    }
    // Anything else, such as a plain column, an expression or an unmatched name, is used exactly
    // as written.
    return key;
}

// The token text must parse as a whole number: "2.5" or an exponent form fails. Values above
// INT_MAX fail instead of wrapping. The tokenizer never puts a sign inside a Number token.
int topCount(const QString& text)
{
    bool whole = false;
    const qlonglong n = text.toLongLong(&whole);
    if (!whole)
        fail(QStringLiteral("top 后应是行数: %1").arg(text));
    if (n > std::numeric_limits<int>::max())
        fail(QStringLiteral("top 的行数太大: %1").arg(text));
    return int(n);
}

// Replaces `alias.column` in an assignment's value with a lookup in the joined table.
void replaceJoinedReferences(Seq& seq, const QString& alias, const QString& lookupTemplate)
{
    // Recurses into brackets so that references inside function calls are replaced too. A match
    // "alias . column" becomes one Raw node holding the template with %COLUMN% filled in. The two
    // following nodes are erased, so the loop resumes at the node after the original three.
    // Example: "b.price * 2" with alias b becomes Raw "(SELECT b.price FROM ...)" followed by "*"
    // and "2".
    for (size_t i = 0; i < seq.size(); ++i) {
        if (seq[i].type == Tok::Group) {
            replaceJoinedReferences(seq[i].children, alias, lookupTemplate);
            continue;
        }
        if ((seq[i].type == Tok::Word || seq[i].type == Tok::Quoted) &&
            seq[i].text.compare(alias, Qt::CaseInsensitive) == 0 && i + 2 < seq.size() &&
            seq[i + 1].type == Tok::Dot &&
            (seq[i + 2].type == Tok::Word || seq[i + 2].type == Tok::Quoted)) {
            const QString column = emitAtom(seq[i]) + u'.' + emitAtom(seq[i + 2]);
            seq[i] = {
                Tok::Raw, QString(lookupTemplate).replace(QStringLiteral("%COLUMN%"), column), {}};
            seq.erase(seq.begin() + i + 1, seq.begin() + i + 3);
        }
    }
}

// Each comma-separated item must contain an "=" with something before it. The assigned column is
// only the node directly before the "=", so "a.x = 1" writes "x = 1".
QString emitAssignments(View assigns, const QString& joinedAlias, const QString& lookupTemplate)
{
    QStringList out;
    for (View item : splitOnCommas(assigns)) {
        size_t eq = 0;
        while (eq < item.size() && !item[eq].isOp(u"="))
            ++eq;
        if (eq == 0 || eq == item.size())
            fail(QStringLiteral("SET 子句"));
        // SQLite names the assigned column without its table.
        const QString column = emitAtom(item[eq - 1]);
        View value = item.subspan(eq + 1);
        // `replaced` is declared inside the loop body so that it outlives the emitSeq call that
        // reads `value`, which points into it.
        Seq replaced;
        if (!joinedAlias.isEmpty()) {
            replaced.assign(value.begin(), value.end());
            replaceJoinedReferences(replaced, joinedAlias, lookupTemplate);
            value = replaced;
        }
        out << column + QStringLiteral(" = ") + emitSeq(value);
    }
    return out.join(QStringLiteral(", "));
}

} // namespace

// Index 0 is "select". Any distinct, all or distinctrow words are skipped to find where the list
// and a possible "top N" start. The SQL returned with top still at or above zero carries one extra
// column per order key, and tieKeys counts them.
SelectOut translateSelect(View seq, bool nested)
{
    SelectOut out;
    size_t listStart = 1;
    while (listStart < seq.size() &&
           (seq[listStart].isWord(u"distinct") || seq[listStart].isWord(u"all") ||
            seq[listStart].isWord(u"distinctrow")))
        ++listStart;
    // "top" counts only when a number literal follows it, so "top :n" is left in the text
    // unchanged.
    const bool hasTop = listStart + 1 < seq.size() && seq[listStart].isWord(u"top") &&
                        seq[listStart + 1].type == Tok::Number;
    // The check covers only top-level nodes: a distinctrow inside brackets is handled when that
    // bracket is emitted.
    const bool hasDistinctRow =
        std::any_of(seq.begin(), seq.end(), [](const Node& n) { return n.isWord(u"distinctrow"); });
    // The statement is copied only when it has to change.
    Seq body;
    View all = seq;
    if (hasTop || hasDistinctRow) {
        body.assign(seq.begin(), seq.end());
        if (hasTop) {
            out.top = topCount(seq[listStart + 1].text);
            // The two removed nodes are "top" and N. Any "percent" that followed them now sits at
            // listStart.
            body.erase(body.begin() + listStart, body.begin() + listStart + 2);
            if (body.size() > listStart && body[listStart].isWord(u"percent"))
                fail(QStringLiteral("top ... percent"));
        }
        // DISTINCTROW means nothing different for the statements used here.
        for (Node& n : body)
            if (n.isWord(u"distinctrow"))
                n.text = QStringLiteral("DISTINCT");
        // From here `all` points into `body`, which lives until the function returns.
        all = body;
    }
    // The first top-level "order by" is used. One inside a bracket is not seen here.
    const int orderAt = [&] {
        for (size_t i = 0; i + 1 < all.size(); ++i)
            if (all[i].isWord(u"order") && all[i + 1].isWord(u"by"))
                return int(i);
        return -1;
    }();
    if (out.top < 0) {
        out.sql = emitSeq(all);
        return out;
    }
    // The value zero is also turned into a plain LIMIT 0.
    if (orderAt < 0 || nested || out.top == 0) {
        // Without an order there are no ties; inside a sub-select ties are not kept; no
        // row has none to tie with.
        out.sql = emitSeq(all) + QStringLiteral(" LIMIT ") + QString::number(out.top);
        out.top = -1;
        return out;
    }
    if (forServer()) {
        // The server keeps the rows tied with the N-th itself.
        out.sql = emitSeq(all) + QStringLiteral(" FETCH FIRST ") + QString::number(out.top) +
                  QStringLiteral(" ROWS WITH TIES");
        out.top = -1;
        return out;
    }
    // The select list ends at the first top-level "from", or at "order by" when there is no from.
    const int fromAt = findWord(all, u"from");
    const size_t listEnd = fromAt >= 0 ? size_t(fromAt) : size_t(orderAt);
    View selectList = all.subspan(listStart, listEnd - listStart);
    QString tieColumns;
    size_t end = all.size();
    // Trailing semicolons are kept out of the last order key.
    while (end > 0 && all[end - 1].type == Tok::Semicolon)
        --end;
    // Example: "select top 3 name, score as s from t order by s desc" loses "top 3". Key "s desc"
    // drops "desc" and resolves to "score". The SQL becomes roughly "select name, score as s,
    // score AS vormel_tie_0 from t order by s desc", with top 3 and tieKeys 1.
    for (View key : splitOnCommas(all.subspan(orderAt + 2, end - orderAt - 2))) {
        if (!key.empty() && (key.back().isWord(u"asc") || key.back().isWord(u"desc")))
            key = key.first(key.size() - 1);
        tieColumns += QStringLiteral(", ") + emitSeq(resolveOrderKey(key, selectList)) +
                      QStringLiteral(" AS vormel_tie_") + QString::number(out.tieKeys++);
    }
    out.sql = emitSeq(all.first(listEnd)) + tieColumns + u' ' + emitSeq(all.subspan(listEnd));
    return out;
}

// A bracket that starts with select is translated as nested, so any top in it becomes a LIMIT
// without ties.
QString emitGroupInside(View inside)
{
    if (!inside.empty() && inside[0].isWord(u"select"))
        return translateSelect(inside, true).sql;
    return emitSeq(inside);
}

// The target runs from after "update" up to "set". The assignments run up to the first "where"
// after set, and the where clause runs to the end.
QString translateUpdate(View seq)
{
    const int setAt = findWord(seq, u"set");
    if (setAt < 0)
        fail(QStringLiteral("UPDATE 缺少 SET"));
    const int whereAt = findWord(seq, u"where", setAt);
    View target = seq.subspan(1, setAt - 1);
    View assigns = seq.subspan(setAt + 1, (whereAt < 0 ? seq.size() : size_t(whereAt)) - setAt - 1);
    View where = whereAt < 0 ? View() : seq.subspan(whereAt + 1);
    const int joinAt = findWord(target, u"join");
    if (joinAt < 0) {
        QString out = QStringLiteral("UPDATE ") + emitSeq(target) + QStringLiteral(" SET ") +
                      emitAssignments(assigns, {}, {});
        if (!where.empty())
            out += QStringLiteral(" WHERE ") + emitSeq(where);
        return out;
    }
    // UPDATE a INNER JOIN b ON c SET ...: the rows of a that have a match in b.
    int kindAt = joinAt - 1;
    // A join at index 0 or 1 leaves no room for an updated table, and any word other than "inner"
    // before "join" fails.
    if (kindAt < 1 || !target[kindAt].isWord(u"inner"))
        fail(QStringLiteral("UPDATE 只支持 INNER JOIN"));
    const int onAt = findWord(target, u"on", joinAt);
    // Exactly one join with an ON clause is accepted, and the updated table may not be a bracket.
    if (onAt < 0 || findWord(target, u"join", joinAt + 1) >= 0 || target[0].type == Tok::Group)
        fail(QStringLiteral("UPDATE 的联接"));
    View updated = target.first(kindAt);
    View joined = target.subspan(joinAt + 1, onAt - joinAt - 1);
    View condition = target.subspan(onAt + 1);
    if (joined.empty())
        fail(QStringLiteral("UPDATE 的联接表"));
    // The last node of the joined part is its alias, or the table name itself when there is no
    // alias, e.g. "b" in "prices as b".
    const QString joinedAlias = joined.back().text;
    QString match = emitSeq(condition);
    if (!where.empty())
        match = u'(' + match + QStringLiteral(") AND (") + emitSeq(where) + u')';
    const QString joinedTable = emitSeq(joined);
    // LIMIT 1 makes the lookup yield a single value even when several joined rows match.
    const QString lookup = QStringLiteral("(SELECT %COLUMN% FROM ") + joinedTable +
                           QStringLiteral(" WHERE ") + match + QStringLiteral(" LIMIT 1)");
    // Example: "update a inner join b on a.id = b.id set a.x = b.y" gives roughly "UPDATE a SET x
    // = (SELECT b.y FROM b WHERE a.id = b.id LIMIT 1) WHERE EXISTS (SELECT 1 FROM b WHERE a.id =
    // b.id)". The EXISTS keeps rows without a match unchanged, as an inner join would.
    return QStringLiteral("UPDATE ") + emitSeq(updated) + QStringLiteral(" SET ") +
           emitAssignments(assigns, joinedAlias, lookup) +
           QStringLiteral(" WHERE EXISTS (SELECT 1 FROM ") + joinedTable +
           QStringLiteral(" WHERE ") + match + u')';
}

QString translateDelete(View seq)
{
    // Jet allows "delete * from t" and "delete t.* from t".
    const int fromAt = findWord(seq, u"from");
    if (fromAt < 0)
        fail(QStringLiteral("DELETE 缺少 FROM"));
    // Everything between "delete" and "from", such as "*" or "t.*", is dropped.
    View rest = seq.subspan(fromAt);
    const int whereAt = findWord(rest, u"where");
    // The rewrite applies only when the table is a single node ("from t where") and a top-level
    // bracket after where starts with select.
    const bool hasSubSelect =
        whereAt == 2 && std::any_of(rest.begin() + whereAt, rest.end(), [](const Node& n) {
            return n.type == Tok::Group && !n.children.empty() && n.children[0].isWord(u"select");
        });
    if (!hasSubSelect || forServer())
        return QStringLiteral("DELETE ") + emitSeq(rest);
    // SQLite reads the whole table for a one-pass delete with a sub-select ("not in
    // (select id from ...)"); choosing the rows first lets a covering index answer.
    const QString table = emitAtom(rest[1]);
    // The table fills both %1 slots. The original where condition moves into the inner select.
    return QStringLiteral("DELETE FROM %1 WHERE rowid IN (SELECT rowid FROM %1 WHERE %2)")
        .arg(table, emitSeq(rest.subspan(whereAt + 1)));
}

// The select part of "insert ... select" is translated as nested, so its top becomes a plain
// LIMIT. A values form is emitted as written.
QString translateInsert(View seq)
{
    const int selectAt = findWord(seq, u"select");
    if (selectAt < 0)
        return emitSeq(seq);
    return emitSeq(seq.first(selectAt)) + u' ' + translateSelect(seq.subspan(selectAt), true).sql;
}

} // namespace jet
