#include "jetoperators.h"

#include "db/dberror.h"
#include "sqliteowners.h"

#include <QString>

#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace {

void resultError(sqlite3_context* ctx, const QString& message)
{
    const QByteArray utf8 = message.toUtf8();
    sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
}

// Jet rounds the operands of \ and Mod to whole numbers as it converts to Long: halves
// go to the even neighbour (2.5 -> 2, 3.5 -> 4), the rule of VBA's CLng.
std::optional<std::int64_t> roundedOperand(sqlite3_value* v)
{
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_FLOAT: {
        const double r = std::nearbyint(sqlite3_value_double(v));
        // 2^63 itself does not fit; every double below it does.
        if (!std::isfinite(r) || std::fabs(r) >= 9223372036854775808.0)
            return std::nullopt;
        return std::int64_t(r);
    }
    default:
        return std::nullopt;
    }
}

template <bool Remainder> void integerDivisionFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL)
        return sqlite3_result_null(ctx);
    const auto a = roundedOperand(argv[0]);
    const auto b = roundedOperand(argv[1]);
    if (!a || !b)
        return resultError(ctx, QStringLiteral("类型不匹配"));
    if (*b == 0)
        return resultError(ctx, QStringLiteral("除数为零"));
    if (*a == std::numeric_limits<std::int64_t>::min() && *b == -1)
        return resultError(ctx, QStringLiteral("数值溢出"));
    // C++ division truncates toward zero and the remainder takes the dividend's sign,
    // as Jet's do: -7 \ 2 is -3 and -7 Mod 2 is -1.
    sqlite3_result_int64(ctx, Remainder ? *a % *b : *a / *b);
}

// "SELECT jet_add(?1, ?2)" and its siblings, prepared once per statement that uses a chain.
class ChainSteps final
{
public:
    explicit ChainSteps(sqlite3* db) : m_db(db) {}

    sqlite3_stmt* step(QChar code)
    {
        static const QString codes = QStringLiteral("&+-\\m");
        static const std::array<const char*, 5> sql = {
            "SELECT jet_concat(?1, ?2)", "SELECT jet_add(?1, ?2)", "SELECT jet_subtract(?1, ?2)",
            "SELECT jet_intdiv(?1, ?2)", "SELECT jet_mod(?1, ?2)"};
        const qsizetype index = codes.indexOf(code);
        if (index < 0)
            return nullptr;
        StatementHandle& owned = m_steps[std::size_t(index)];
        if (!owned) {
            sqlite3_stmt* raw = nullptr;
            const int rc = sqlite3_prepare_v2(m_db, sql[std::size_t(index)], -1, &raw, nullptr);
            owned.reset(raw);
            if (rc != SQLITE_OK)
                owned.reset();
        }
        return owned.get();
    }

private:
    sqlite3* m_db;
    std::array<StatementHandle, 5> m_steps;
};

void deleteChainSteps(void* p)
{
    delete static_cast<ChainSteps*>(p);
}

// Applies one operator through its two-operand function, so a chain means exactly what
// the nested calls mean. Returns the new value (owned) or nullptr with the error set.
sqlite3_value* applyStep(sqlite3_context* ctx, sqlite3_stmt* step, sqlite3_value* left,
                         sqlite3_value* right)
{
    sqlite3_bind_value(step, 1, left);
    sqlite3_bind_value(step, 2, right);
    sqlite3_value* result = nullptr;
    if (sqlite3_step(step) == SQLITE_ROW)
        result = sqlite3_value_dup(sqlite3_column_value(step, 0));
    else
        resultError(ctx, QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(step))));
    sqlite3_reset(step);
    sqlite3_clear_bindings(step);
    return result;
}

// jet_chain(a, b, c, ..., 'codes'): ((a op1 b) op2 c) ..., one code character per operator.
void chainFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const int codesAt = argc - 1;
    const QString codes =
        QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[codesAt])),
                          sqlite3_value_bytes(argv[codesAt]));
    if (argc < 3 || codes.size() != argc - 2)
        return resultError(ctx, QStringLiteral("jet_chain 的参数不对"));
    auto* steps = static_cast<ChainSteps*>(sqlite3_get_auxdata(ctx, codesAt));
    const bool ownSteps = steps == nullptr;
    if (ownSteps)
        steps = new ChainSteps(sqlite3_context_db_handle(ctx));
    sqlite3_value* current = sqlite3_value_dup(argv[0]);
    for (int k = 0; k < codes.size() && current; ++k) {
        sqlite3_stmt* step = steps->step(codes[k]);
        sqlite3_value* next = nullptr;
        if (step)
            next = applyStep(ctx, step, current, argv[k + 1]);
        else
            resultError(ctx, QStringLiteral("jet_chain 不认识的运算符"));
        sqlite3_value_free(current);
        current = next;
    }
    if (current)
        sqlite3_result_value(ctx, current);
    sqlite3_value_free(current);
    // Kept with the constant code argument, so the steps are prepared once per statement.
    if (ownSteps)
        sqlite3_set_auxdata(ctx, codesAt, steps, deleteChainSteps);
}

} // namespace

void registerJetOperators(sqlite3* db)
{
    struct Operator
    {
        const char* name;
        int argc;
        void (*fn)(sqlite3_context*, int, sqlite3_value**);
    };
    // Pure functions of their operands (jet_chain runs only these and the other
    // operators), so a book's views may use them.
    const Operator operators[] = {{"jet_intdiv", 2, integerDivisionFn<false>},
                                  {"jet_mod", 2, integerDivisionFn<true>},
                                  {"jet_chain", -1, chainFn}};
    for (const Operator& op : operators) {
        const int rc = sqlite3_create_function_v2(
            db, op.name, op.argc, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS, nullptr,
            op.fn, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw DbError(
                QStringLiteral("无法注册数据库函数 %1：%2")
                    .arg(QString::fromLatin1(op.name), QString::fromUtf8(sqlite3_errmsg(db))));
    }
}
