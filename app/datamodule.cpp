#include "datamodule.h"

#include "db/dberror.h"
#include "migration.h"
#include "ui/uiservices.h"

#include <QApplication>

#include <algorithm>

TDataModule22* DataModule22 = nullptr;

TDataModule22::TDataModule22() : ADOConnection1(Connection::shared()), ADOQuery1(ADOConnection1)
{
    DataModule22 = this;
}

TDataModule22::~TDataModule22()
{
    if (m_bookCheck)
        m_bookCheck->cancel();
    waitForBookCheck();
    ADOQuery1.close();
    ADOConnection1.close();
    if (DataModule22 == this)
        DataModule22 = nullptr;
}

void TDataModule22::DataModuleCreate()
{
    ADOConnection1.close();
    // Every opening brings a book of an earlier version forward and refuses a later one.
    ADOConnection1.setOpenStep([](sqlite3* db) { bringBookForward(db, BookArrival::Opened); });
    // The file name is remembered before opening, so a failed open is retried later.
    ADOConnection1.open(m_bookFile);
    ADOQuery1.setSql(QStringLiteral("Select * from sys_sys where id=1"));
    ADOQuery1.open();
    // No settings row: no skin, and the program runs on.
    skinFile = ADOQuery1.eof() ? QString() : ADOQuery1.field(QStringLiteral("skinx")).toText();
}

void TDataModule22::checkBookInBackground()
{
    waitForBookCheck();
    m_bookCheck = std::make_unique<IntegrityCheck>(ADOConnection1.fileName());
    m_bookCheckThread = std::thread([check = m_bookCheck.get()] {
        QStringList problems;
        try {
            problems = check->run();
        } catch (const DbError&) {
            // A book that cannot be opened or is locked now reports itself on the
            // program's own accesses; the check has nothing to add.
        }
        if (problems.isEmpty())
            return;
        QMetaObject::invokeMethod(
            qApp,
            [problems] {
                UiServices::instance().error(QApplication::activeWindow(),
                                             damagedBookText(problems));
            },
            Qt::QueuedConnection);
    });
}

void TDataModule22::waitForBookCheck()
{
    if (m_bookCheckThread.joinable())
        m_bookCheckThread.join();
}

QString TDataModule22::damagedBookText(const QStringList& problems)
{
    // SQLite lists every damaged entry, often hundreds of lines: the box names the first
    // few and the count, so it stays small enough for its OK button to be on the screen.
    constexpr int LinesShown = 3;
    constexpr int LongestLine = 100;
    QStringList lines;
    for (const QString& line : problems.join(u'\n').split(u'\n', Qt::SkipEmptyParts)) {
        // "*** in database main ***" heads the list; it is no problem of its own.
        if (!line.trimmed().startsWith(QLatin1String("***")))
            lines << line.trimmed();
    }
    QStringList shown;
    for (const QString& line : lines.first(std::min<qsizetype>(LinesShown, lines.size())))
        shown << (line.size() > LongestLine ? line.left(LongestLine) + QStringLiteral("……") : line);
    QString text = QStringLiteral("数据库文件已损坏，显示和保存的数据可能不正确。"
                                  "请到“数据管理”中用备份恢复数据。");
    if (lines.isEmpty())
        return text;
    text += QStringLiteral("\n\n检查发现 %1 处问题：\n").arg(lines.size()) + shown.join(u'\n');
    if (lines.size() > shown.size())
        text += QStringLiteral("\n……");
    return text;
}
