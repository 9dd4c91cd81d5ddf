/*
 * Drives the login dialog Tf_login against three prepared members. SetUp fills s_user, remember()
 * writes the remembered-login row in sys_sys before a dialog is built, and settings() reads that
 * row back. Each test builds a dialog after its setup SQL, then logs in by TryLogin, Enter or a
 * picture button. It checks the dialog's result, the stored row, Page's logged-in member and the
 * messages shown.
 */
#include "apptest.h"

#include "loginform.h"
#include "ui/clickarea.h"
#include "ui/handlers.h"
#include "ui/page.h"

#include <QScopeGuard>
#include <QTest>

namespace {

class Login : public AppTest
{
protected:
    // Row 1 becomes the first member, with password '123'. The two inserts give the combo box
    // order 0, 1, 2 that the tests pick by index. The third name holds double quotes and has an
    // empty password.
    void SetUp() override
    {
        db.exec(QStringLiteral("update s_user set s_name='爸爸', s_pwd='123' where id=1"));
        db.exec(QStringLiteral("insert into s_user (s_name, s_pwd) values ('妈妈', 'Abc')"));
        db.exec(QStringLiteral("insert into s_user (s_name, s_pwd) values ('小\"明\"', '')"));
    }

    // Turns the remember flag on and binds name and password as parameters, so quotes in them need
    // no escaping. Tests call it before constructing the dialog that should see it.
    void remember(const char* name, const char* password)
    {
        db.exec(QStringLiteral("update sys_sys set isji=1, isuser=:u, ispwd=:p where id=1"),
                {{QStringLiteral("u"), QString::fromUtf8(name)},
                 {QStringLiteral("p"), QString::fromUtf8(password)}});
    }

    // Joins name, password and flag with '|', so an empty password shows as two bars in a row:
    // '妈妈||1'.
    QString settings()
    {
        return db.column(QStringLiteral("select isuser & '|' & ispwd & '|' & isji from sys_sys"))
            .value(0);
    }
};

TEST_F(Login, ListsMembersAndStartsOnTheFirst)
{
    Tf_login login;
    ASSERT_EQ(login.ComboBox1->count(), 3);
    EXPECT_EQ(login.ComboBox1->currentText(), QStringLiteral("爸爸"));
    EXPECT_FALSE(login.CheckBox1->isChecked());
    EXPECT_TRUE(login.Edit1->text().isEmpty());
    EXPECT_EQ(login.Edit1->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(login.ComboBox1->isEditable());
}

// An unknown remembered name leaves the selection at -1. A matching one selects the member, fills
// the password and ticks the box, and then Enter accepts without ending the program.
TEST_F(Login, ARememberedLoginGoesThroughWithEnter)
{
    remember("MAMA", "x"); // no such member (case aside): nothing is chosen
    {
        Tf_login login;
        EXPECT_EQ(login.ComboBox1->currentIndex(), -1);
    }
    remember("妈妈", "Abc");
    Tf_login login;
    EXPECT_TRUE(login.CheckBox1->isChecked());
    EXPECT_EQ(login.ComboBox1->currentText(), QStringLiteral("妈妈"));
    EXPECT_EQ(login.Edit1->text(), QStringLiteral("Abc"));
    login.show();
    QTest::keyClick(login.Edit1, Qt::Key_Return);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_FALSE(login.exitOnClose());
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(ui.messages().empty());
}

// The member who logged in is whom the pages give new records to by default.
TEST_F(Login, TheMemberWhoLoggedInIsKnownToThePagesAndAWrongPasswordChangesNothing)
{
    Page::setLoggedInMember(1); // whoever an earlier login let in
    // Puts member 1 back even if an assertion returns early, so later tests start alike.
    const auto reset = qScopeGuard([] { Page::setLoggedInMember(1); });
    Tf_login login;
    login.ComboBox1->setCurrentIndex(1);
    login.Edit1->setText(QStringLiteral("wrong"));
    login.TryLogin();
    EXPECT_EQ(Page::loggedInMember(), 1);
    login.Edit1->setText(QStringLiteral("Abc"));
    login.TryLogin();
    EXPECT_EQ(Page::loggedInMember(), 2);
}

// With remembering ticked, a refused password still stores the chosen name with an empty password
// and flag 1. It also clears the field and keeps exitOnClose set.
TEST_F(Login, AWrongPasswordIsRefusedAndRemembersTheNameWithAnEmptyPassword)
{
    Tf_login login;
    login.CheckBox1->setChecked(true);
    login.ComboBox1->setCurrentIndex(1);
    login.Edit1->setText(QStringLiteral("abc")); // the password compares case-sensitively
    login.show();
    QTest::mouseClick(login.Image3, Qt::LeftButton);
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("对不起，密码不正确，请你重新输入！"));
    EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("系统提示"));
    EXPECT_EQ(ui.messages()[0].icon, MessageIcon::Error);
    EXPECT_TRUE(login.Edit1->text().isEmpty());
    EXPECT_TRUE(login.isVisible()) << "the dialog stays open";
    EXPECT_TRUE(login.exitOnClose());
    EXPECT_EQ(settings(), QStringLiteral("妈妈||1"));
    // The next start fills in the name and an empty password.
    Tf_login next;
    EXPECT_EQ(next.ComboBox1->currentText(), QStringLiteral("妈妈"));
    EXPECT_TRUE(next.Edit1->text().isEmpty());
}

// Unticking writes isji 0 but keeps the stored name and password. The next dialog therefore still
// preselects the name and leaves the password empty.
TEST_F(Login, UntickingStoresIsjiZeroAndKeepsTheOldValues)
{
    remember("爸爸", "123");
    Tf_login login;
    login.CheckBox1->setChecked(false);
    login.TryLogin();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_EQ(settings(), QStringLiteral("爸爸|123|0"));
    Tf_login next;
    EXPECT_EQ(next.ComboBox1->currentText(), QStringLiteral("爸爸"));
    EXPECT_TRUE(next.Edit1->text().isEmpty());
}

TEST_F(Login, CancelEndsTheProgramEvenAfterWrongPasswords)
{
    Tf_login login;
    login.show();
    login.Edit1->setText(QStringLiteral("wrong"));
    login.TryLogin();
    login.TryLogin();
    // Image2 acts as cancel: after two refusals the dialog hides, is not accepted, and the program
    // end count rises once.
    QTest::mouseClick(login.Image2, Qt::LeftButton);
    EXPECT_FALSE(login.isVisible());
    EXPECT_NE(login.result(), QDialog::Accepted);
    EXPECT_TRUE(login.exitOnClose());
    EXPECT_EQ(programEnds, 1);
}

TEST_F(Login, NamesWithQuotesAndEmptyPasswordsLogIn)
{
    Tf_login login;
    login.ComboBox1->setCurrentIndex(2); // 小"明", no password
    login.TryLogin();
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(Login, AnEmptyMemberTableLetsAnEmptyPasswordIn)
{
    db.exec(QStringLiteral("delete from s_user"));
    Tf_login login;
    EXPECT_EQ(login.ComboBox1->count(), 0);
    EXPECT_EQ(login.ComboBox1->currentIndex(), -1);
    login.TryLogin();
    EXPECT_EQ(login.result(), QDialog::Accepted);
}

// Another connection's open transaction makes the write of the remember row fail after the 50 ms
// busy wait. Under OnError::Show that failure is one error box, while the login is still accepted.
TEST_F(Login, TheLoginStandsWhenTheRememberSettingCannotBeWritten)
{
    // Another program holds the book's write lock; reading still works.
    Connection::shared().setBusyTimeout(50);
    const auto restore =
        qScopeGuard([] { Connection::shared().setBusyTimeout(Connection::DefaultBusyTimeoutMs); });
    Connection other;
    other.open(db.path());
    other.beginTransaction();
    Tf_login login;
    login.CheckBox1->setChecked(true);
    login.Edit1->setText(QStringLiteral("123"));
    login.show();
    runUnder(OnError::Show, [&] { login.TryLogin(); });
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_FALSE(login.isVisible()) << "the dialog closes once the login has ended";
    EXPECT_FALSE(login.exitOnClose());
    EXPECT_EQ(programEnds, 0);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_TRUE(ui.messages()[0].text.startsWith(QStringLiteral("数据库正被其他程序使用")))
        << ui.messages()[0].text.toStdString();
    EXPECT_EQ(ui.messages()[0].caption, applicationTitle()) << "the standard error box";
    // The rollback releases the lock before settings() reads, and the empty defaults show that
    // nothing was written.
    other.rollback();
    EXPECT_EQ(settings(), QStringLiteral("||0")) << "nothing was stored";
}

} // namespace
