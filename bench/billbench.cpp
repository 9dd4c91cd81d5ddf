// vormel-billbench [--lines N]: reading a 支付宝 bill of N lines (10,000 by default), GBK
// with its export block, padded fields and trailing tabs, through readBill beside the
// floor: the same bytes decoded by iconv and split at line ends and commas with no
// recognition, no trimming and no checks. Medians of a few runs, in milliseconds.

#include "benchcommon.h"

#include "bill.h"

#include <QCoreApplication>
#include <QFile>

#include <iconv.h>

#include <ctime>
#include <utility>

using namespace bench;

namespace {

constexpr int Runs = 5;

QByteArray gbk(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out(utf8.size() + 16, Qt::Uninitialized);
    const iconv_t converter = iconv_open("GB18030", "UTF-8");
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = std::size_t(utf8.size());
    char* to = out.data();
    std::size_t outLeft = std::size_t(out.size());
    iconv(converter, &in, &inLeft, &to, &outLeft);
    iconv_close(converter);
    out.truncate(out.size() - qsizetype(outLeft));
    return out;
}

// A month of a busy family's 支付宝 bill, repeated to `lines` lines; every fifth a refund or
// a closed trade, some descriptions quoted with a comma.
QByteArray alipayBill(int lines)
{
    QString text = QStringLiteral(
        "------------------------------------------------------------------------------------\n"
        "导出信息：\n姓名：张三\n支付宝账户：zhangsan@example.com\n"
        "起始时间：[2026-01-01 00:00:00]    终止时间：[2026-12-31 23:59:59]\n"
        "----------------------支付宝（中国）网络技术有限公司  电子客户回单----------------------\n"
        "交易时间,交易分类,交易对方,对方账号,商品说明,收/支,金额,收/付款方式,交易状态,交易订单号,"
        "商家订单号,备注,\n");
    const QString statuses[] = {QStringLiteral("交易成功"), QStringLiteral("交易成功"),
                                QStringLiteral("等待确认收货"), QStringLiteral("交易关闭"),
                                QStringLiteral("退款成功")};
    for (int i = 0; i < lines; ++i) {
        const QDate day = QDate(2026, 1, 1).addDays(i % 365);
        const QString number = QStringLiteral("2026%1220014012%2")
                                   .arg(i, 6, 10, QLatin1Char('0'))
                                   .arg(i % 97, 4, 10, QLatin1Char('0'));
        const QString& status = statuses[i % 5];
        text += QStringLiteral("%1 12:%2:05,餐饮美食,  兰州拉面馆%3  "
                               ",lz***@163.com,\"牛肉面,加蛋\",%4,%5.%6,交通银行信用卡(7449),%7,%8%"
                               "9\t,T200P%10\t,,\n")
                    .arg(day.toString(Qt::ISODate))
                    .arg(i % 60, 2, 10, QLatin1Char('0'))
                    .arg(i % 50)
                    .arg(status == QStringLiteral("退款成功") ? QStringLiteral("不计收支")
                                                              : QStringLiteral("支出"))
                    .arg(10 + i % 300)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .arg(status, number,
                         status == QStringLiteral("退款成功") ? QStringLiteral("_1") : QString())
                    .arg(i);
    }
    return gbk(text);
}

// The floor: decode and split, nothing else.
std::size_t splitOnly(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = file.readAll();
    QByteArray utf8(bytes.size() * 2, Qt::Uninitialized);
    const iconv_t converter = iconv_open("UTF-8", "GB18030");
    char* in = const_cast<char*>(bytes.constData());
    std::size_t inLeft = std::size_t(bytes.size());
    char* to = utf8.data();
    std::size_t outLeft = std::size_t(utf8.size());
    iconv(converter, &in, &inLeft, &to, &outLeft);
    iconv_close(converter);
    utf8.truncate(utf8.size() - qsizetype(outLeft));
    std::size_t fields = 0;
    for (const QString& line : QString::fromUtf8(utf8).split(QLatin1Char('\n')))
        fields += std::size_t(line.split(QLatin1Char(',')).size());
    return fields;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int lines = 10000;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--lines"));
        at >= 0 && at + 1 < args.size())
        lines = args[at + 1].toInt();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("alipay.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(alipayBill(lines)) < 0)
        return 1;
    file.close();

    std::size_t read = 0;
    const auto layer = timeWithCpu(Runs, [&] { read = readBill(path).lines.size(); });
    std::size_t fields = 0;
    const auto floor = timeWithCpu(Runs, [&] { fields = splitOnly(path); });
    if (read != std::size_t(lines) || fields == 0) {
        std::fprintf(stderr, "read %zu lines of %d\n", read, lines);
        return 1;
    }
    printTable({{lines, "read a 支付宝 bill (GBK CSV)", "ms", layer.first, floor.first},
                {lines, "read a 支付宝 bill, CPU", "ms", layer.second, floor.second}},
               "bill");
    return 0;
}
