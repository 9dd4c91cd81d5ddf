#include "uiservices.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QUrl>

namespace {

const QString SystemCaption = QStringLiteral("系统提示");

QMessageBox::Icon boxIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The desktop services of the machine the program runs on.
class DesktopUiServices final : public UiServices
{
public:
    MessageResult showMessage(QWidget* owner, const QString& text, const QString& caption,
                              MessageIcon icon, MessageButtons buttons) override
    {
        QMessageBox box(boxIcon(icon), caption, text, QMessageBox::Ok, owner);
        // The button texts of a Chinese desktop, whatever translations Qt found.
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        if (buttons == MessageButtons::OkCancel) {
            box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
            box.setEscapeButton(QMessageBox::Cancel);
        }
        box.setDefaultButton(QMessageBox::Ok);
        return box.exec() == QMessageBox::Ok ? MessageResult::Ok : MessageResult::Cancel;
    }

    QString getOpenFileName(QWidget* owner, const QString& caption, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(owner, caption, QString(), filter);
    }

    QString getSaveFileName(QWidget* owner, const QString& caption, const QString& filter,
                            const QString& defaultSuffix) override
    {
        return withDefaultSuffix(QFileDialog::getSaveFileName(owner, caption, QString(), filter),
                                 defaultSuffix);
    }

    std::optional<QColor> chooseColor(QWidget* owner, const QColor& initial) override
    {
        const QColor chosen = QColorDialog::getColor(initial, owner);
        if (!chosen.isValid())
            return std::nullopt;
        return chosen;
    }

    bool openDocument(const QString& path) override
    {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }

    bool startProgram(const QString& program, const QStringList& arguments) override
    {
        return QProcess::startDetached(program, arguments);
    }
};

UiServices* installedServices = nullptr;

} // namespace

UiServices& UiServices::instance()
{
    if (installedServices)
        return *installedServices;
    static DesktopUiServices desktop;
    return desktop;
}

UiServices* UiServices::install(UiServices* services)
{
    UiServices* previous = installedServices;
    installedServices = services;
    return previous;
}

void UiServices::error(QWidget* owner, const QString& text)
{
    showMessage(owner, text, SystemCaption, MessageIcon::Error, MessageButtons::Ok);
}

bool UiServices::confirm(QWidget* owner, const QString& text)
{
    return showMessage(owner, text, SystemCaption, MessageIcon::Question,
                       MessageButtons::OkCancel) == MessageResult::Ok;
}

void UiServices::notice(QWidget* owner, const QString& text)
{
    showMessage(owner, text, applicationTitle(), MessageIcon::None, MessageButtons::Ok);
}

void UiServices::errorBox(const QString& text)
{
    // No handler knows the owner here: the box belongs to whatever window is active.
    showMessage(QApplication::activeWindow(), text, applicationTitle(), MessageIcon::Error,
                MessageButtons::Ok);
}

QString applicationTitle()
{
    return QStringLiteral("Vormel家庭理财软件");
}

QString withDefaultSuffix(const QString& fileName, const QString& suffix)
{
    if (fileName.isEmpty() || suffix.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    QString bare = suffix;
    while (bare.startsWith(u'.'))
        bare.remove(0, 1);
    return fileName.endsWith(u'.') ? fileName + bare : fileName + u'.' + bare;
}
