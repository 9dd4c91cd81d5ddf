/*
 * Tests UiServices, the one point through which pages show message boxes and file and colour
 * dialogs, open documents, start programs and run long work. Most tests install ScriptedUiServices
 * through ScopedUiServices, so each call is recorded and answered from queues filled beforehand.
 * UiServices::instance() returns whichever services were installed last. The DesktopServices tests
 * instead drive the real desktop dialogs, with timers acting as the user once a modal dialog's
 * event loop is running.
 */
#include "printers.h"
#include "ui/scriptedservices.h"
#include "ui/uiservices.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

class Services : public ::testing::Test
{
protected:
    ScriptedUiServices scripted;
    // Built after `scripted` and destroyed before it, so the previous services come back while the
    // scripted ones still exist.
    ScopedUiServices installed{scripted};
    QWidget owner;
};

TEST_F(Services, EachKindOfBoxHasItsCaptionIconAndButtons)
{
    struct Case
    {
        const char* what;
        std::function<void(UiServices&, QWidget*)> show;
        QString text;
        QString caption;
        MessageIcon icon;
        MessageButtons buttons;
        // The standard error box takes no owner, so its owner is not checked.
        bool owned; // shown over the page that asked
    };
    // The same title that applicationTitle() must return, as checked after the loop.
    const QString title = u"Vormel家庭理财软件"_s;
    const Case cases[] = {
        {"validation error", [](UiServices& s, QWidget* w) { s.error(w, u"请输入金额！"_s); },
         u"请输入金额！"_s, u"系统提示"_s, MessageIcon::Error, MessageButtons::Ok, true},
        {"confirmation", [](UiServices& s, QWidget* w) { s.confirm(w, u"是否确定删除？"_s); },
         u"是否确定删除？"_s, u"系统提示"_s, MessageIcon::Question, MessageButtons::OkCancel, true},
        {"plain notice", [](UiServices& s, QWidget* w) { s.notice(w, u"保存成功"_s); },
         u"保存成功"_s, title, MessageIcon::None, MessageButtons::Ok, true},
        {"standard error box", [](UiServices& s, QWidget*) { s.errorBox(u"database is locked"_s); },
         u"database is locked"_s, title, MessageIcon::Error, MessageButtons::Ok, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears earlier records so each case finds exactly one message.
        scripted.clearRecords();
        c.show(UiServices::instance(), &owner);
        ASSERT_EQ(scripted.messages().size(), 1u);
        const ScriptedUiServices::Message& box = scripted.messages().front();
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.caption, c.caption);
        EXPECT_EQ(box.icon, c.icon);
        EXPECT_EQ(box.buttons, c.buttons);
        if (c.owned) {
            EXPECT_EQ(box.owner, &owner);
        }
    }
    EXPECT_EQ(applicationTitle(), title);
}

TEST_F(Services, ConfirmGoesOnOnlyForOk)
{
    struct Case
    {
        std::optional<MessageResult> answer; // nullopt: nothing scripted
        bool goesOn;
    };
    const Case cases[] = {
        {MessageResult::Ok, true}, {MessageResult::Cancel, false}, {std::nullopt, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? int(*c.answer) : -1);
        if (c.answer)
            scripted.queueAnswer(*c.answer);
        EXPECT_EQ(UiServices::instance().confirm(&owner, u"是否确定保存数据？"_s), c.goesOn);
    }
}

TEST_F(Services, BoxesWithOkAloneLeaveTheScriptedAnswersForTheQuestions)
{
    // The Cancel waits in the queue through the two boxes that have only Ok, and the confirmation
    // takes it.
    scripted.queueAnswer(MessageResult::Cancel);
    UiServices::instance().error(&owner, u"请选择账户！"_s);
    UiServices::instance().notice(&owner, u"保存成功"_s);
    EXPECT_FALSE(UiServices::instance().confirm(&owner, u"是否确定删除记录？"_s));
    EXPECT_EQ(scripted.messageTexts(),
              (QStringList{u"请选择账户！"_s, u"保存成功"_s, u"是否确定删除记录？"_s}));
}

TEST_F(Services, FileDialogsAnswerFromTheirQueuesAndSaveNamesGetTheDefaultSuffix)
{
    scripted.queueOpenFileName(u"/home/家/备份 1.bak"_s);
    scripted.queueSaveFileName(u"/home/家/导出"_s);
    scripted.queueSaveFileName(u"/home/家/kdb.bak"_s);
    UiServices& ui = UiServices::instance();
    EXPECT_EQ(ui.getOpenFileName(&owner, u"恢复"_s, u"备份文件 (*.bak)"_s),
              u"/home/家/备份 1.bak"_s);
    // The scripted name has no suffix, so xls is appended and ".../导出" becomes ".../导出.xls"; the
    // next name already ends in .bak and stays as it is.
    EXPECT_EQ(ui.getSaveFileName(&owner, u"导出"_s, u"Excel 文件 (*.xls)"_s, u"xls"_s),
              u"/home/家/导出.xls"_s);
    EXPECT_EQ(ui.getSaveFileName(&owner, u"备份"_s, u"备份文件 (*.bak)"_s, u"bak"_s),
              u"/home/家/kdb.bak"_s);
    EXPECT_EQ(ui.getOpenFileName(&owner, u"恢复"_s, u"备份文件 (*.bak)"_s), QString())
        << "nothing scripted is a cancelled dialog";
    // The cancelled open dialog is recorded too, making four; entry 1 is the first save dialog.
    ASSERT_EQ(scripted.fileDialogs().size(), 4u);
    EXPECT_EQ(scripted.fileDialogs()[1].filter, u"Excel 文件 (*.xls)"_s);
    EXPECT_EQ(scripted.fileDialogs()[1].defaultSuffix, u"xls"_s);
}

TEST_F(Services, SeveralFilesAreChosenTogetherFromTheirOwnQueue)
{
    const QStringList bills{u"/home/家/支付宝.csv"_s, u"/home/家/微信.xlsx"_s};
    scripted.queueOpenFileNames(bills);
    scripted.queueOpenFileName(u"/home/家/备份.bak"_s);
    UiServices& ui = UiServices::instance();
    EXPECT_EQ(ui.getOpenFileNames(&owner, u"选择账单文件"_s, u"账单 (*.csv)"_s), bills);
    // The single-name and several-names queues are separate: the queued single name is not used
    // here, and the now empty several-names queue answers as a cancel.
    EXPECT_EQ(ui.getOpenFileNames(&owner, u"选择账单文件"_s, u"账单 (*.csv)"_s), QStringList())
        << "the single name waits for its own dialog; nothing scripted is a cancel";
    EXPECT_EQ(ui.getOpenFileName(&owner, u"恢复"_s, u"备份文件 (*.bak)"_s),
              u"/home/家/备份.bak"_s);
    ASSERT_EQ(scripted.fileDialogs().size(), 3u);
    EXPECT_EQ(scripted.fileDialogs()[0].caption, u"选择账单文件"_s);
    EXPECT_EQ(scripted.fileDialogs()[0].filter, u"账单 (*.csv)"_s);
}

TEST(DefaultSuffix, IsAppendedOnlyToNamesWithoutOne)
{
    struct Case
    {
        QString name;
        QString suffix;
        QString expected;
    };
    // A dot in a folder name is not a suffix, and neither a trailing dot nor a leading dot in the
    // suffix is doubled. An empty name stays empty, and an empty suffix leaves the name unchanged.
    const Case cases[] = {
        {u"/tmp/家庭账本"_s, u"bak"_s, u"/tmp/家庭账本.bak"_s},
        {u"/tmp/家庭账本"_s, u".bak"_s, u"/tmp/家庭账本.bak"_s},
        {u"/tmp/家庭账本.bak"_s, u"bak"_s, u"/tmp/家庭账本.bak"_s},
        {u"/tmp/账本.xls"_s, u"bak"_s, u"/tmp/账本.xls"_s},
        {u"/tmp/v1.0/账本"_s, u"xls"_s, u"/tmp/v1.0/账本.xls"_s},
        {u"/tmp/账本."_s, u"xls"_s, u"/tmp/账本.xls"_s},
        {QString(), u"bak"_s, QString()},
        {u"/tmp/账本"_s, QString(), u"/tmp/账本"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(withDefaultSuffix(c.name, c.suffix), c.expected) << c.name.toStdString();
}

TEST_F(Services, DocumentsAndProgramsAreRecordedWithTheScriptedOutcome)
{
    UiServices& ui = UiServices::instance();
    // With nothing set, opening a document reports success.
    EXPECT_TRUE(ui.openDocument(u"/opt/vormel/帮助.chm"_s));
    scripted.setStartProgramResult(false);
    EXPECT_FALSE(ui.startProgram(u"update.exe"_s, {u"-silent"_s}));
    EXPECT_EQ(scripted.openedDocuments(), QStringList{u"/opt/vormel/帮助.chm"_s});
    ASSERT_EQ(scripted.startedPrograms().size(), 1u);
    EXPECT_EQ(scripted.startedPrograms()[0].program, u"update.exe"_s);
    EXPECT_EQ(scripted.startedPrograms()[0].arguments, QStringList{u"-silent"_s});
    scripted.queueColor(QColor(10, 20, 30));
    EXPECT_EQ(ui.chooseColor(&owner, Qt::white), QColor(10, 20, 30));
    // The colour queue is empty by now, which answers as a cancelled colour dialog.
    EXPECT_EQ(ui.chooseColor(&owner, Qt::white), std::nullopt);
}

TEST(ScopedServices, PutBackTheServicesInstalledBefore)
{
    // Taken before any install, so it points at the desktop services.
    UiServices* desktop = &UiServices::instance();
    ScriptedUiServices outer;
    {
        ScopedUiServices installOuter(outer);
        ScriptedUiServices inner;
        {
            ScopedUiServices installInner(inner);
            EXPECT_EQ(&UiServices::instance(), &inner);
        }
        EXPECT_EQ(&UiServices::instance(), &outer);
    }
    EXPECT_EQ(&UiServices::instance(), desktop);
}

// The desktop's own box, answered by a "user" once it is up.
TEST(DesktopServices, ShowTheBoxWithChineseButtonsAndReportTheButtonPressed)
{
    struct Seen
    {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons;
    };
    struct Case
    {
        MessageButtons buttons;
        QMessageBox::StandardButton press;
        MessageResult expected;
        QStringList buttonTexts;
    };
    const Case cases[] = {
        {MessageButtons::OkCancel,
         QMessageBox::Cancel,
         MessageResult::Cancel,
         {u"确定"_s, u"取消"_s}},
        {MessageButtons::OkCancel, QMessageBox::Ok, MessageResult::Ok, {u"确定"_s, u"取消"_s}},
        {MessageButtons::Ok, QMessageBox::Ok, MessageResult::Ok, {u"确定"_s}},
    };
    for (const Case& c : cases) {
        Seen seen;
        // A zero-interval single shot fires once showMessage's modal box is processing events; it
        // records what the box shows and presses the case's button to close it.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = {box->windowTitle(), box->text(), box->icon(), {}};
            for (QAbstractButton* b : box->buttons())
                seen.buttons << b->text();
            box->button(c.press)->click();
        });
        const MessageResult result = UiServices::instance().showMessage(
            nullptr, u"是否确定删除？"_s, u"系统提示"_s, MessageIcon::Question, c.buttons);
        EXPECT_EQ(result, c.expected);
        EXPECT_EQ(seen.title, u"系统提示"_s);
        EXPECT_EQ(seen.text, u"是否确定删除？"_s);
        EXPECT_EQ(seen.icon, QMessageBox::Question);
        // Both lists are sorted because the order of buttons on screen depends on the platform
        // style.
        seen.buttons.sort();
        QStringList expectedButtons = c.buttonTexts;
        expectedButtons.sort();
        EXPECT_EQ(seen.buttons, expectedButtons);
    }
}

// The desktop's save dialog takes a name that exists, typed with or without its suffix,
// without asking whether to replace it: the caller replaces it whole.
TEST(DesktopServices, SaveDialogTakesAnExistingNameWithoutAQuestion)
{
    // The file exists before the dialog opens, so the dialog sees a name that is already taken and
    // would ask whether to replace it.
    QTemporaryDir dir;
    QFile existing(dir.filePath(u"家庭.bak"_s));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    for (const QString& typed : {u"家庭"_s, u"家庭.bak"_s}) {
        SCOPED_TRACE(typed.toStdString());
        QStringList questions;
        // The dialog reads its folder in the background and may not take the first
        // accept: the user types and accepts again until it closes, and gives up (the
        // test then fails) rather than leave it open for ever.
        int tries = 0;
        QTimer user;
        user.setInterval(10);
        // Every 10 ms this answers any visible message box, recording its text, and types the name
        // into the visible file dialog.
        QObject::connect(&user, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    questions << box->text();
                    if (QAbstractButton* yes = box->button(QMessageBox::Yes))
                        yes->click();
                    else
                        box->reject();
                } else if (auto* dialog = qobject_cast<QFileDialog*>(w);
                           dialog && dialog->isVisible()) {
                    // 500 tries at 10 ms is about five seconds before the dialog is rejected.
                    if (++tries > 500) {
                        dialog->reject();
                        continue;
                    }
                    // Typed into the name field in the folder, as a user does.
                    dialog->setDirectory(dir.path());
                    if (auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s))
                        name->setText(typed);
                    // Queued so that accept runs after this handler returns rather than inside it.
                    QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                }
            }
        });
        user.start();
        const QString chosen = UiServices::instance().getSaveFileName(nullptr, u"数据库备份"_s,
                                                                      u".bak (*.bak)"_s, u"bak"_s);
        user.stop();
        // Both ways of typing must yield the full path with the .bak suffix and no replace
        // question.
        EXPECT_EQ(chosen, dir.filePath(u"家庭.bak"_s));
        EXPECT_EQ(questions, QStringList());
    }
}

// Long work runs off the window's thread: the window goes on with its events but takes no
// click, neither meanwhile nor afterwards, and a box says what is going on.
TEST(DesktopServices, LongWorkRunsBesideTheWindowUnderAProgressBox)
{
    QWidget window;
    auto* button = new QPushButton(u"备份"_s, &window);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    window.show();
    // Atomic because the worker thread reads it while the window's thread sets it.
    std::atomic<bool> boxSeen = false;
    QString boxText;
    bool clicked = false;
    QTimer user;
    user.setInterval(10);
    // The first tick clicks the button while the work is running; every tick looks for the visible
    // progress box and records its text.
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!clicked) {
            clicked = true;
            QTest::mouseClick(button, Qt::LeftButton);
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QProgressDialog*>(w); box && box->isVisible()) {
                boxText = box->labelText();
                boxSeen = true;
            }
    });
    user.start();
    std::thread::id worker;
    // The work keeps running until the progress box has been seen, so the timer surely finds the
    // box and its click lands during the work.
    UiServices::instance().runWithProgress(&window, u"正在备份数据库，请稍候……"_s, [&] {
        worker = std::this_thread::get_id();
        while (!boxSeen)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    user.stop();
    // Handles events still pending, so any click queued during the work reaches the button before
    // `clicks` is checked.
    QCoreApplication::processEvents();
    EXPECT_NE(worker, std::this_thread::get_id());
    EXPECT_TRUE(clicked);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(boxText, u"正在备份数据库，请稍候……"_s);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QProgressDialog*>(w) && w->isVisible()) << "box closed";

    // An exception thrown by the work reaches the caller of runWithProgress.
    EXPECT_THROW(
        UiServices::instance().runWithProgress(&window, u"正在清空记账数据，请稍候……"_s,
                                               [] { throw std::runtime_error("磁盘已满"); }),
        std::runtime_error);
    // Even after a failed run, the window takes clicks again.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "the window takes clicks again";
}

} // namespace
