#include "startup.h"

#include "datamodule.h"
#include "db/dberror.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QString>

#include <memory>

namespace {
// Until the navigation shell exists: a window that says whether the database opened.
std::unique_ptr<QWidget> createMainWindow(const TDataModule22& dataModule)
{
    auto window = std::make_unique<QLabel>();
    window->setWindowTitle(QString::fromUtf16(ApplicationTitle));
    window->setFixedSize(972, 612);
    window->setAlignment(Qt::AlignCenter);
    window->setText(dataModule.ADOConnection1.isOpen() ? QStringLiteral("数据库已打开")
                                                       : QStringLiteral("数据库未能打开"));
    return window;
}
} // namespace

int runProgram(QApplication& app)
{
    app.setApplicationName(QString::fromUtf16(ApplicationTitle));
    app.setApplicationDisplayName(QString::fromUtf16(ApplicationTitle));
    TDataModule22 dataModule;
    try {
        dataModule.DataModuleCreate();
    } catch (const DbError& e) {
        // The standard error box; start-up goes on without the settings.
        QMessageBox::critical(nullptr, QString::fromUtf16(ApplicationTitle), e.message());
    }
    auto window = createMainWindow(dataModule);
    window->show();
    return app.exec();
}
