/*
 * Runs the login dialog. It fills the member list from s_user, restores a remembered name and
 * password from the sys_sys settings row, and checks the typed password against the chosen
 * member's stored one. A correct password records the logged-in member, stores the remember
 * setting and accepts. Any other way out ends the program through a replaceable terminator.
 * m_exitOnClose says whether closing ends the program, and m_closing lets that happen once.
 */
#include "loginform.h"

#include "db/connection.h"
#include "db/query.h"
#include "storedpictures.h"
#include "ui/clickarea.h"
#include "ui/handlers.h"
#include "ui/page.h"
#include "ui/uiservices.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {
// The dialog's own background, kept with the program rather than in the skin, as drawn
// for a screen of `devicePixelRatio`.
QPixmap loginBackground(qreal devicePixelRatio)
{
    QPixmap picture;
    // Under OnError::Drop a failure leaves `picture` null, and the dialog opens without a
    // background.
    runUnder(OnError::Drop, [&] {
        picture = QPixmap::fromImage(
            StoredPictures::forScreen(StoredPictures::loginBackground(), devicePixelRatio));
    });
    return picture;
}

// The data module's connection: the one the whole program shares.
Connection& connection()
{
    return Connection::shared();
}
// A function-local static, so setTerminator and endProgramIfAsked share one slot, made on first
// use.
std::function<void()>& terminator()
{
    // Every running event loop returns, the main one included: the program ends once
    // control is back there.
    static std::function<void()> end = [] { QCoreApplication::exit(0); };
    return end;
}
} // namespace

void Tf_login::setTerminator(std::function<void()> end)
{
    // Calling an empty std::function throws bad_function_call, so an empty argument puts the
    // default exit back.
    terminator() = end ? std::move(end) : [] { QCoreApplication::exit(0); };
}

Tf_login::Tf_login(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("软件登陆"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(471, 265);
    Image1 = new QLabel(this);
    Image1->setGeometry(rect());
    Image1->setPixmap(loginBackground(devicePixelRatio()));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setGeometry(111, 62, 185, 20);
    ComboBox1->setEditable(false);
    Edit1 = new QLineEdit(this);
    Edit1->setGeometry(111, 94, 185, 21);
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->installEventFilter(this);
    CheckBox1 = new QCheckBox(QStringLiteral("记住用户名和密码"), this);
    CheckBox1->setGeometry(111, 124, 185, 17);
    CheckBox1->setAttribute(Qt::WA_TranslucentBackground);
    Image2 = new ClickArea(this, QRect(95, 150, 97, 33));
    Image3 = new ClickArea(this, QRect(200, 150, 97, 33));
    // Cancel sets m_exitOnClose before closing, so that close ends the program.
    wire(Image2, &ClickArea::clicked, this, OnError::Show, [this] {
        m_exitOnClose = true;
        close();
    });
    wire(Image3, &ClickArea::clicked, this, OnError::Show, &Tf_login::TryLogin);
    // Errors while reading members or settings are shown, and the dialog is still built with
    // whatever was filled.
    runUnder(OnError::Show, [this] { FormCreate(); });
}

void Tf_login::FormCreate()
{
    m_exitOnClose = true;
    fillMembers();
    applyRememberedLogin();
}

void Tf_login::fillMembers()
{
    Query members(connection());
    members.setSql(QStringLiteral("Select * from s_user"));
    members.open();
    for (int r = 0; r < members.rowCount(); ++r)
        ComboBox1->addItem(
            members.value(r, members.columnIndex(QStringLiteral("s_name"))).toText());
    // With no members, -1 leaves the box with no selection.
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
}

void Tf_login::applyRememberedLogin()
{
    Query settings(connection());
    settings.setSql(QStringLiteral("Select * from sys_sys where id=1"));
    settings.open();
    // Only an isji text of exactly "1" counts as remembered; a missing row leaves the box
    // unchecked.
    if (settings.eof() || settings.field(QStringLiteral("isji")).toText() != u"1")
        return;
    CheckBox1->setChecked(true);
    const QString rememberedName = settings.field(QStringLiteral("isuser")).toText();
    int found = -1;
    // With no case-insensitive match, found stays -1 and the box shows no name, while the password
    // below is still filled in.
    for (int i = 0; i < ComboBox1->count() && found < 0; ++i)
        if (ComboBox1->itemText(i).compare(rememberedName, Qt::CaseInsensitive) == 0)
            found = i;
    ComboBox1->setCurrentIndex(found);
    Edit1->setText(settings.field(QStringLiteral("ispwd")).toText());
}

void Tf_login::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The password field gets focus, since the member is usually already chosen.
    Edit1->setFocus();
}

void Tf_login::TryLogin()
{
    // The name is bound, not spliced, so a name with a quote logs in like any other.
    Query member(connection(), QStringLiteral("select id, s_pwd from s_user where s_name=:name"),
                 {{QStringLiteral("name"), ComboBox1->currentText()}});
    member.open();
    const Value stored = member.eof() ? Value() : member.field(QStringLiteral("s_pwd"));
    const bool correct = stored.toText() == Edit1->text();
    if (correct && !member.eof())
        Page::setLoggedInMember(int(member.field(QStringLiteral("id")).toInt()));
    // A wrong password keeps the dialog open with m_exitOnClose set. A correct one clears it, so
    // the accept() that follows does not end the program.
    if (!correct) {
        UiServices::instance().error(this, QStringLiteral("对不起，密码不正确，请你重新输入！"));
        Edit1->clear();
        Edit1->setFocus();
        m_exitOnClose = true;
    } else {
        m_exitOnClose = false;
    }
    // The remember setting is stored after either outcome. Unchecking the box is therefore saved
    // even after a wrong password.
    try {
        storeRememberSetting();
    } catch (...) {
        // The login stands even when the setting cannot be written (a locked book, a
        // read-only file): the dialog closes and the error goes to the standard box.
        if (correct)
            accept();
        throw;
    }
    if (correct)
        accept();
}

void Tf_login::storeRememberSetting()
{
    if (CheckBox1->isChecked())
        Query::exec(
            connection(),
            QStringLiteral("update sys_sys set isuser=:name, ispwd=:pwd ,isji=1 where id =1 "),
            {{QStringLiteral("name"), ComboBox1->currentText()},
             {QStringLiteral("pwd"), Edit1->text()}});
    else
        Query::exec(connection(), QStringLiteral("update sys_sys set  isji=0 where id =1 "));
}

bool Tf_login::eventFilter(QObject* watched, QEvent* event)
{
    // Return or Enter in the password field tries the login and is consumed there.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TryLogin();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tf_login::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    // Closing the window reaches endProgramIfAsked here as well as through done.
    endProgramIfAsked();
}

void Tf_login::done(int result)
{
    // Escape, accept() and close() all end here.
    QDialog::done(result);
    endProgramIfAsked();
}

void Tf_login::endProgramIfAsked()
{
    // One ending can pass through both closeEvent and done. m_closing lets the terminator run only
    // once.
    if (m_exitOnClose && !m_closing) {
        m_closing = true;
        terminator()();
    }
}
