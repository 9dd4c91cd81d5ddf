// The updater the update check starts ("update.exe" in the program's folder): it tells
// the user where the new version is to be had and opens the download page.
#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString title = QStringLiteral("Vormel家庭理财软件 升级");
    const auto answer = QMessageBox::information(
        nullptr, title,
        QStringLiteral(
            "发现新版本。\n\n升级前请先在“数据管理”中备份数据。\n按“确定”打开下载页面。"),
        QMessageBox::Ok | QMessageBox::Cancel);
    if (answer == QMessageBox::Ok)
        QDesktopServices::openUrl(QUrl(QStringLiteral("http://update.vormel.cn/download.html")));
    return 0;
}
