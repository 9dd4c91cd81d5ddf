/*
 * Tests how errors thrown from UI code are reported: by the application for clicks and posted
 * events, by runUnder for guarded blocks, and by wire for signal connections. Each test installs
 * ScriptedUiServices through ScopedUiServices, which records message boxes instead of showing
 * them, and checks what was recorded. Every error path is tried with the three throwables in
 * thrownErrors: a DbError, a std::runtime_error and a thrown int, each with its expected box text.
 * Under OnError::Show exactly one error box appears; under OnError::Drop none does. Further tests
 * cover how many signal arguments a wired handler takes, private signals, and handlers that end
 * with their receiver object.
 */
#include "db/dberror.h"
#include "printers.h"
#include "ui/handlers.h"
#include "ui/scriptedservices.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A control whose click handler and custom-event handler run whatever the test gives.
class HandlerWidget final : public QWidget
{
public:
    // When empty, a press is only counted; this lets the test check afterwards that the widget
    // still receives clicks.
    std::function<void()> onClick;
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        ++clicks;
        if (onClick)
            onClick();
    }
    // The custom-event override runs the same code as a click, so one throwing handler can arrive
    // either by mouse input or by an event posted to the loop.
    void customEvent(QEvent*) override
    {
        if (onClick)
            onClick();
    }
};

struct Thrown
{
    // Label used only by SCOPED_TRACE to say which throwable failed.
    const char* what;
    std::function<void()> raise;
    QString shown;
};

// A DbError and a std::runtime_error show their own message unchanged. Anything that is not a std
// exception, here an int, gets a fixed generic text.
const Thrown thrownErrors[] = {
    {"database error", [] { throw DbError(u"UNIQUE constraint failed: s_fl_z.f_name"_s); },
     u"UNIQUE constraint failed: s_fl_z.f_name"_s},
    {"standard error", [] { throw std::runtime_error("磁盘已满"); }, u"磁盘已满"_s},
    {"anything else", [] { throw 42; }, u"发生了未知错误。"_s},
};

class Handlers : public ::testing::Test
{
protected:
    // Requires exactly one recorded box, with the program's caption, an error icon and only an OK
    // button.
    void expectOneErrorBox(const QString& text)
    {
        ASSERT_EQ(scripted.messages().size(), 1u);
        const ScriptedUiServices::Message& box = scripted.messages().front();
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.caption, u"Vormel家庭理财软件"_s);
        EXPECT_EQ(box.icon, MessageIcon::Error);
        EXPECT_EQ(box.buttons, MessageButtons::Ok);
    }

    ScriptedUiServices scripted;
    // Declared after scripted, so it is destroyed first and the services are uninstalled before
    // the recording object goes away.
    ScopedUiServices installed{scripted};
    HandlerWidget widget;
};

TEST_F(Handlers, AnErrorFromAClickHandlerIsShownByTheErrorBoxAndTheProgramGoesOn)
{
    // Clicks reach handlers through the application object, so the test first requires it to be of
    // the program's own application type.
    ASSERT_NE(dynamic_cast<VormelApplication*>(QCoreApplication::instance()), nullptr);
    widget.show();
    for (const Thrown& t : thrownErrors) {
        SCOPED_TRACE(t.what);
        // Records are cleared per throwable so that expectOneErrorBox sees only this click's box.
        scripted.clearRecords();
        widget.onClick = t.raise;
        QTest::mouseClick(&widget, Qt::LeftButton);
        expectOneErrorBox(t.shown);
    }
    // The same control still answers clicks afterwards.
    widget.onClick = nullptr;
    const int before = widget.clicks;
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_EQ(widget.clicks, before + 1);
}

TEST_F(Handlers, AnErrorFromAnEventTheLoopDeliversIsShownToo)
{
    for (const Thrown& t : thrownErrors) {
        SCOPED_TRACE(t.what);
        scripted.clearRecords();
        bool later = false;
        widget.onClick = t.raise;
        // The posted event is queued before the queued lambda; one processEvents call delivers
        // both, so later being true shows the loop went on after the throwing handler.
        QCoreApplication::postEvent(&widget, new QEvent(QEvent::User));
        QMetaObject::invokeMethod(
            &widget, [&] { later = true; }, Qt::QueuedConnection);
        QCoreApplication::processEvents();
        expectOneErrorBox(t.shown);
        EXPECT_TRUE(later) << "events after the failing one are still delivered";
    }
}

TEST_F(Handlers, UnderShowWhatTheBlockDidNotCatchIsShown)
{
    for (const Thrown& t : thrownErrors) {
        SCOPED_TRACE(t.what);
        scripted.clearRecords();
        runUnder(OnError::Show, t.raise);
        expectOneErrorBox(t.shown);
    }
    scripted.clearRecords();
    bool ran = false;
    // A block that does not throw must leave no box at all.
    runUnder(OnError::Show, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(scripted.messages().empty());
}

TEST_F(Handlers, UnderDropTheErrorIsSwallowedWithoutABox)
{
    // Records are not cleared in this loop, so the final check covers all three throwables
    // together.
    for (const Thrown& t : thrownErrors) {
        SCOPED_TRACE(t.what);
        bool after = false;
        runUnder(OnError::Drop, [&] {
            t.raise();
            after = true;
        });
        EXPECT_FALSE(after) << "the guarded block stops at the error";
    }
    EXPECT_TRUE(scripted.messages().empty());
    // Under a click handler, a guarded block shows nothing either.
    widget.onClick = [] { runUnder(OnError::Drop, [] { throw DbError(u"no such table: s_ls"_s); }); };
    QTest::mouseClick(&widget, Qt::LeftButton);
    EXPECT_TRUE(scripted.messages().empty());
}

// A handler object with member functions of its own, as a page has.
class Receiver final : public QObject
{
public:
    void takeRow(int row) { rows.push_back(row); }
    void fail() { throw DbError(u"no such table: s_ls"_s); }
    std::vector<int> rows;
};

TEST_F(Handlers, AWiredHandlerFollowsThePolicyNamedWhereItIsWired)
{
    struct Policy
    {
        OnError policy;
        bool shown;
    };
    // Each policy is combined with each of the three throwables.
    const Policy policies[] = {{OnError::Show, true}, {OnError::Drop, false}};
    for (const Policy& p : policies) {
        for (const Thrown& t : thrownErrors) {
            SCOPED_TRACE(t.what);
            scripted.clearRecords();
            // A new button is made each iteration and destroyed at its end, so only one wired
            // handler is ever connected when click() fires.
            QPushButton button;
            wire(&button, &QPushButton::clicked, &widget, p.policy, t.raise);
            button.click();
            if (p.shown)
                expectOneErrorBox(t.shown);
            else
                EXPECT_TRUE(scripted.messages().empty());
        }
    }
}

TEST_F(Handlers, RunUnderFollowsItsPolicyAndStopsTheBlockAtTheError)
{
    for (const Thrown& t : thrownErrors) {
        SCOPED_TRACE(t.what);
        scripted.clearRecords();
        bool after = false;
        runUnder(OnError::Show, [&] {
            t.raise();
            after = true;
        });
        expectOneErrorBox(t.shown);
        scripted.clearRecords();
        runUnder(OnError::Drop, [&] {
            t.raise();
            after = true;
        });
        EXPECT_TRUE(scripted.messages().empty());
        EXPECT_FALSE(after);
    }
}

TEST_F(Handlers, AWiredHandlerTakesAsManyOfTheSignalsArgumentsAsItNeeds)
{
    QComboBox box;
    box.addItems({u"甲"_s, u"乙"_s, u"丙"_s});
    Receiver receiver;
    int seen = -1;
    bool changed = false;
    // Three handlers share one signal: a member function and a lambda that take the int index, and
    // a lambda that takes no arguments.
    wire(&box, &QComboBox::currentIndexChanged, &receiver, OnError::Show, &Receiver::takeRow);
    wire(&box, &QComboBox::currentIndexChanged, &receiver, OnError::Show,
         [&](int index) { seen = index; });
    wire(&box, &QComboBox::currentIndexChanged, &receiver, OnError::Show, [&] { changed = true; });
    box.setCurrentIndex(2);
    EXPECT_EQ(receiver.rows, std::vector<int>{2});
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(changed);

    // A handler of a two-argument signal may take the first alone.
    QCalendarWidget calendar;
    // The date is set before wiring, so any page change it causes is not recorded; only
    // setCurrentPage below reaches takeRow.
    calendar.setSelectedDate(QDate(2024, 3, 15));
    // currentPageChanged passes (year, month), and takeRow takes only the first, so 2025 is
    // appended after the 2 from the combo box.
    wire(&calendar, &QCalendarWidget::currentPageChanged, &receiver, OnError::Show,
         &Receiver::takeRow);
    calendar.setCurrentPage(2025, 7);
    EXPECT_EQ(receiver.rows, (std::vector<int>{2, 2025}));
    EXPECT_TRUE(scripted.messages().empty());
}

TEST_F(Handlers, AMemberHandlerIsWiredUnderItsPolicyAndEndsWithItsObject)
{
    QPushButton button;
    auto receiver = std::make_unique<Receiver>();
    wire(&button, &QPushButton::clicked, receiver.get(), OnError::Show, &Receiver::fail);
    button.click();
    expectOneErrorBox(u"no such table: s_ls"_s);

    scripted.clearRecords();
    // Deleting the receiver must disconnect the handler: a click after the reset would otherwise
    // call fail on a destroyed object.
    receiver.reset();
    button.click();
    EXPECT_TRUE(scripted.messages().empty()) << "the handler went with its object";
}

TEST_F(Handlers, APrivateSignalsHandlerRunsWithoutItsTag)
{
    QTimer timer;
    timer.setSingleShot(true);
    bool ran = false;
    // QTimer::timeout carries a private tag argument; wire must still accept a handler that takes
    // nothing.
    wire(&timer, &QTimer::timeout, &widget, OnError::Show, [&] { ran = true; });
    timer.start(0);
    // qWaitFor runs the event loop until the zero-interval timer has fired or the wait times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }));
}

} // namespace
