/*
 * Tests the online update check. publishedVersion keeps an answer only if it is all digits after
 * trimming, and isNewerVersion compares that number with the current version. N3Click fetches the
 * address stored in sys_sys. It then starts the updater and closes the window, reports that the
 * version is current, or reports that the server cannot be reached. VersionServer is a local HTTP
 * server the tests point the setting at through pointAt().
 */
#include "apptest.h"

#include "mainwindow.h"
#include "updatecheck.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

namespace {

// A one-page HTTP server on 127.0.0.1 that answers every request with `status` and `body`;
// status 0 closes the connection without an answer.
class VersionServer
{
public:
    // Listens on a free localhost port. The request is buffered until the blank line ending the
    // headers, then answered with Content-Length and Connection: close, so the client knows where
    // the body ends.
    VersionServer(QByteArray body, int status = 200) : m_body(std::move(body)), m_status(status)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                if (!m_request.contains("\r\n\r\n"))
                    return;
                if (m_status == 0) {
                    socket->disconnectFromHost();
                    return;
                }
                // Any status other than 200 gets the reason Not Found; only 200 and 404 are used
                // here.
                const QByteArray reason = m_status == 200 ? "OK" : "Not Found";
                socket->write("HTTP/1.1 " + QByteArray::number(m_status) + " " + reason +
                              "\r\nContent-Type: text/html\r\nContent-Length: " +
                              QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n" +
                              m_body);
                socket->disconnectFromHost();
            });
        });
    }
    QString address() const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
    }
    const QByteArray& request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_body;
    int m_status;
    QByteArray m_request;
};

TEST(VersionCompare, OnlyDigitsAreAVersion)
{
    // Surrounding whitespace is trimmed. A sign, dot, inner space, markup or non-ASCII byte makes
    // the whole answer no version, and leading zeros are kept, as in '0032'.
    const std::pair<const char*, const char*> cases[] = {
        {"99", "99"},     {"31\r\n", "31"}, {" 32 ", "32"},   {"<html>", ""}, {"", ""},
        {"\r\n", ""},     {"3 1", ""},      {"-5", ""},       {"+5", ""},     {"3.1", ""},
        {"32<html>", ""}, {"\xff", ""},     {"0032", "0032"},
    };
    for (auto [answer, version] : cases)
        EXPECT_EQ(publishedVersion(QByteArray(answer)), QByteArray(version)) << answer;
}

TEST(VersionCompare, AsWholeNumbers)
{
    // The cases put the current version at 31: 32 and up are newer, and leading zeros do not
    // change the value ('0032' newer, '031' not). A 26-digit number, beyond any 64-bit integer,
    // still counts as newer.
    const std::pair<const char*, bool> cases[] = {
        {"32", true},  {"310", true},  {"99", true},
        {"100", true}, {"0032", true}, {"99999999999999999999999999", true},
        {"31", false}, {"031", false}, {"4", false},
        {"3", false},  {"30", false},  {"0", false},
    };
    for (auto [published, newer] : cases)
        EXPECT_EQ(isNewerVersion(QByteArray(published)), newer) << published;
}

class UpdateCheckTest : public AppTest
{
protected:
    void pointAt(const QString& address)
    {
        db.exec(QStringLiteral("update sys_sys set updateurl=:a where id=1"),
                {{QStringLiteral("a"), address}});
    }
};

// The working directory is the book's folder; an update.exe there is not the program's.
TEST_F(UpdateCheckTest, ANewerVersionStartsTheProgramsUpdaterAndClosesTheWindow)
{
    // An empty update.exe in the working folder must not be the one started. The program next to
    // the application is.
    QTemporaryDir bookFolder;
    QFile planted(bookFolder.filePath(QStringLiteral("update.exe")));
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    planted.close();
    InFolder here(bookFolder.path());
    for (const char* body : {"32", "310", "99", "32\r\n"}) {
        SCOPED_TRACE(body);
        VersionServer server(body);
        pointAt(server.address());
        TForm1 window{QString()};
        ui.clearRecords();
        window.N3Click();
        ASSERT_EQ(ui.startedPrograms().size(), 1);
        EXPECT_EQ(
            ui.startedPrograms()[0].program,
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("update.exe")));
        EXPECT_FALSE(window.Timer1.isActive()) << "the main window was closed";
        EXPECT_TRUE(ui.messages().empty());
        // The server's buffered request shows the fixed path and User-Agent the check sends.
        EXPECT_TRUE(server.request().startsWith("GET /var1.asp HTTP/1.1\r\n"));
        EXPECT_TRUE(
            server.request().contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)"));
    }
}

TEST_F(UpdateCheckTest, TheSameOrAnOlderVersionIsReported)
{
    // Equal or older answers, with or without a line break, give one up-to-date message. The
    // window stays open with its timer running.
    for (const char* body : {"31", "3", "30", "4", "31\r\n"}) {
        SCOPED_TRACE(body);
        VersionServer server(body);
        pointAt(server.address());
        TForm1 window{QString()};
        ui.clearRecords();
        window.N3Click();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral("当前版本已经是最新版，无需更新"));
        EXPECT_TRUE(window.Timer1.isActive());
        EXPECT_EQ(ui.messages()[0].caption, QStringLiteral("Vormel家庭理财软件"));
        EXPECT_TRUE(ui.startedPrograms().empty());
    }
}

// A captive portal answers every address with its login page; a broken server with
// nothing. Neither is a newer version.
TEST_F(UpdateCheckTest, AnAnswerThatIsNoVersionCannotConnect)
{
    QTemporaryDir folder;
    QFile localAnswer(folder.filePath(QStringLiteral("var1.asp")));
    ASSERT_TRUE(localAnswer.open(QIODevice::WriteOnly));
    localAnswer.write("99");
    localAnswer.close();
    VersionServer portal("<html><head><title>Login</title></head></html>");
    VersionServer empty("");
    VersionServer silent("", 0);
    VersionServer notFound("32", 404);
    VersionServer other("99");
    QTcpServer closed;
    // Listening and then closing again yields a port number on which nothing listens any more.
    closed.listen(QHostAddress::LocalHost);
    const QString closedAddress = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    const QString addresses[] = {
        portal.address(),
        empty.address(),
        silent.address(),
        notFound.address(),
        closedAddress,
        QStringLiteral("not an address"),
        QStringLiteral("ftp://127.0.0.1:%1").arg(other.address().section(u':', -1)),
        QStringLiteral("file://localhost") + folder.filePath(QStringLiteral("x")),
    };
    for (const QString& address : addresses) {
        SCOPED_TRACE(address.toStdString());
        pointAt(address);
        TForm1 window{QString()};
        ui.clearRecords();
        window.N3Click();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral("无法连接到服务器"));
        EXPECT_TRUE(ui.startedPrograms().empty());
        EXPECT_TRUE(window.Timer1.isActive());
    }
}

} // namespace
