// The translator's entry and its cache. The translation itself is in pieces (jetsyntax.h):
// tokens, expressions, Jet's functions, statements and what parameters meet.

#include "jettranslator.h"

#include "jetsyntax.h"

#include <QHash>

#include <algorithm>

using namespace jet;

namespace {
thread_local JetTarget currentTarget = JetTarget::Sqlite;

// Sets the target for one translation and puts the outer one back after it (a DSum's
// sub-select is translated inside its statement).
class TargetScope final
{
public:
    explicit TargetScope(JetTarget t) : m_outer(currentTarget) { currentTarget = t; }
    ~TargetScope() { currentTarget = m_outer; }
    TargetScope(const TargetScope&) = delete;
    TargetScope& operator=(const TargetScope&) = delete;

private:
    JetTarget m_outer;
};
} // namespace

JetTarget jet::target()
{
    return currentTarget;
}

JetTranslation translateJetUncached(const QString& jet, JetTarget target)
{
    const TargetScope scope(target);
    Seq flat = tokenize(jet);
    size_t pos = 0;
    Seq seq = nest(flat, pos, 0);
    while (!seq.empty() && seq.back().type == Tok::Semicolon)
        seq.pop_back();
    if (seq.empty())
        fail(QStringLiteral("空语句"));
    JetTranslation out;
    // Only parameters need the uses and the tables.
    if (std::any_of(flat.begin(), flat.end(), [](const Node& n) { return n.type == Tok::Param; }))
        collectParameterUses(seq, out);
    const Node& first = seq.front();
    QString sql;
    if (first.isWord(u"select")) {
        SelectOut s = translateSelect(seq, false);
        sql = s.sql;
        out.top = s.top;
        out.tieKeyColumns = s.tieKeys;
        out.returnsRows = true;
    } else if (first.isWord(u"update")) {
        sql = translateUpdate(seq);
    } else if (first.isWord(u"delete")) {
        sql = translateDelete(seq);
    } else if (first.isWord(u"insert")) {
        sql = translateInsert(seq);
    } else {
        sql = emitSeq(seq);
        out.returnsRows = first.isWord(u"pragma") || first.isWord(u"explain") ||
                          first.isWord(u"with") || first.isWord(u"values") ||
                          first.type == Tok::Group;
    }
    out.sql = sql.toUtf8();
    return out;
}

JetTranslation translateJet(const QString& jet, JetTarget target)
{
    static thread_local QHash<QString, JetTranslation> caches[2];
    QHash<QString, JetTranslation>& cache = caches[target == JetTarget::Postgres ? 1 : 0];
    if (auto it = cache.constFind(jet); it != cache.constEnd())
        return *it;
    JetTranslation t = translateJetUncached(jet, target);
    if (cache.size() > 2000)
        cache.clear();
    cache.insert(jet, t);
    return t;
}
