/*
 * Checks startup behaviour: installQtTranslations makes Qt's own menus and buttons Chinese, and
 * nameApplication sets the names windows use. It also checks that a book that cannot be opened
 * produces one error before the login. QtTexts installs the translator for each test and removes
 * and deletes it afterwards, so other tests in the binary see Qt's own texts.
 */
#include "apptest.h"
#include "datamodule.h"
#include "loginform.h"
#include "mainwindow.h"
#include "startup.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Qt's texts are translated only while the program's translator is installed; the other
// tests of this binary see Qt's own texts again afterwards.
class QtTexts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The returned pointer is kept so TearDown can remove the same translator.
        m_translator = installQtTranslations(*QCoreApplication::instance());
        ASSERT_NE(m_translator, nullptr) << "Qt's Chinese translations are not installed";
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }

private:
    QTranslator* m_translator = nullptr;
};

// The menu's texts without their mnemonics and shortcuts: "撤消(&U)\tCtrl+Z" is "撤消".
QStringList menuTexts(QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        // The tab part is cut first, and then everything from '(' on, which drops a bracketed
        // mnemonic whatever its letter.
        QString text = action->text().section(u'\t', 0, 0).remove(u'&');
        texts << text.section(u'(', 0, 0);
    }
    return texts;
}

TEST_F(QtTexts, AnInputsContextMenuSpeaksChinese)
{
    QLineEdit edit;
    edit.setText(QStringLiteral("12.5"));
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList texts = menuTexts(*menu);
    // Every standard item must appear, and no English Undo, Copy or Paste may remain in any item.
    for (const char16_t* expected : {u"撤消", u"重做", u"剪切", u"复制", u"粘贴", u"删除", u"全选"})
        EXPECT_TRUE(texts.contains(QString::fromUtf16(expected)))
            << QString::fromUtf16(expected).toStdString() << " in "
            << texts.join(u',').toStdString();
    for (const QString& text : texts)
        EXPECT_FALSE(text.contains(QStringLiteral("Undo")) ||
                     text.contains(QStringLiteral("Copy")) ||
                     text.contains(QStringLiteral("Paste")))
            << text.toStdString();
}

TEST_F(QtTexts, StandardDialogButtonsSpeakChinese)
{
    const std::pair<QDialogButtonBox::StandardButton, const char16_t*> cases[] = {
        {QDialogButtonBox::Ok, u"确定"},
        {QDialogButtonBox::Cancel, u"取消"},
    };
    for (const auto& [button, text] : cases) {
        QDialogButtonBox box(button);
        EXPECT_EQ(box.button(button)->text().remove(u'&'), QString::fromUtf16(text));
    }
}

// Qt appends a display name that was set to the title of every window on X11; one that
// was never set follows the application name, which is what this looks for.
TEST(Startup, TheProgramIsNamedWithoutADisplayNameForWindowTitles)
{
    // The name is saved and restored because the application object is shared by every test of
    // this binary.
    const QString before = QCoreApplication::applicationName();
    nameApplication(*qApp);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Vormel家庭理财软件"));
    EXPECT_EQ(QGuiApplication::desktopFileName(), QStringLiteral("vormel"))
        << "the package's vormel.desktop, whose icon the desktop shows for the window";
    // Changing only the application name must change the display name too, which proves no
    // separate display name was set.
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"))
        << "a display name is set, and would follow every box's caption";
    QCoreApplication::setApplicationName(before);
}

class StartupTest : public AppTest
{
protected:
    // The error boxes shown so far.
    QStringList errors() const
    {
        QStringList texts;
        for (const auto& message : ui.messages())
            if (message.icon == MessageIcon::Error)
                texts << message.text;
        return texts;
    }
};

TEST_F(StartupTest, ABookThatCannotBeOpenedIsReportedOnceBeforeTheLogin)
{
    // Runs once with no book file and once with a zero-byte one in a fresh working folder. The
    // timer checks during the login that the home page and the login together raised one error,
    // then closes the login. After FormShow, an error shown directly is recorded as a second one,
    // so the once-only rule covers just the time before the login.
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "0-byte book" : "no book");
        QTemporaryDir folder;
        if (empty)
            QFile(folder.filePath(QStringLiteral("kdb.dll"))).open(QIODevice::WriteOnly);
        InFolder here(folder.path());
        ui.clearRecords();
        TDataModule22 dm;
        const std::unique_ptr<TForm1> window = startProgram(dm);
        QTimer::singleShot(0, window.get(), [&] {
            // The home page and the login have met the book by now.
            EXPECT_EQ(errors().size(), 1) << errors().join(u'\n').toStdString();
            window->findChild<Tf_login*>()->close();
        });
        window->FormShow();
        ASSERT_EQ(errors().size(), 1) << errors().join(u'\n').toStdString();
        EXPECT_EQ(UiServices::instance().showMessage(nullptr, errors()[0],
                                                     QStringLiteral("系统提示"), MessageIcon::Error,
                                                     MessageButtons::Ok),
                  MessageResult::Ok);
        EXPECT_EQ(errors().size(), 2) << "after the login every error is shown again";
    }
}

} // namespace
