#include "startup.h"

#include "datamodule.h"
#include "mainwindow.h"
#include "ui/handlers.h"
#include "ui/uiservices.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

void installFontSubstitutions(QApplication& app)
{
    const QStringList installed = QFontDatabase::families();
    auto firstInstalled = [&](std::initializer_list<const char*> candidates) {
        for (const char* c : candidates)
            if (installed.contains(QString::fromUtf8(c)))
                return QString::fromUtf8(c);
        return QString();
    };
    const QString sans =
        firstInstalled({"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Micro Hei"});
    const QString serif = firstInstalled({"Noto Serif CJK SC", "Noto Serif SC"});
    const QString song = serif.isEmpty() ? sans : serif;
    if (!sans.isEmpty()) {
        // Pages are laid out for the Windows Chinese fonts; these stand in for them.
        QFont::insertSubstitutions(QStringLiteral("宋体"), {sans, song});
        QFont::insertSubstitutions(QStringLiteral("SimSun"), {sans, song});
        QFont::insertSubstitutions(QStringLiteral("黑体"), {sans});
        QFont::insertSubstitutions(QStringLiteral("SimHei"), {sans});
        QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), {sans});
    }
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    app.setFont(font);
}

QTranslator* installQtTranslations(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

void prepareApplication(QApplication& app)
{
    app.setApplicationName(applicationTitle());
    app.setApplicationDisplayName(applicationTitle());
    installFontSubstitutions(app);
    installQtTranslations(app);
}

int runProgram(QApplication& app)
{
    prepareApplication(app);
    TDataModule22 dataModule;
    // A failed start of the data module is shown, and the program goes on without
    // settings; later uses of the database try to open it again.
    runHandler([&] { dataModule.DataModuleCreate(); });
    TForm1 window(dataModule.skinFile);
    window.show();
    return app.exec();
}
