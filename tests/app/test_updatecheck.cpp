#include "apptest.h"

#include "mainwindow.h"
#include "updatecheck.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace {

// A one-page HTTP server on 127.0.0.1 that answers every request with `status` and `body`.
class VersionServer
{
public:
    VersionServer(QByteArray body, int status = 200) : m_body(std::move(body)), m_status(status)
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                m_request += socket->readAll();
                if (!m_request.contains("\r\n\r\n"))
                    return;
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

TEST(VersionCompare, ByteByByteWithTheShorterSmaller)
{
    const std::pair<const char*, bool> cases[] = {
        {"32", true}, {"4", true},   {"310", true}, {"31\r\n", true}, {"31", false},
        {"3", false}, {"30", false}, {"", false},   {"\xff", true},   {"2999", false},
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

TEST_F(UpdateCheckTest, ANewerVersionStartsTheUpdaterAndClosesTheWindow)
{
    for (const char* body : {"32", "4", "310", "31\r\n"}) {
        SCOPED_TRACE(body);
        VersionServer server(body);
        pointAt(server.address());
        TForm1 window{QString()};
        ui.clearRecords();
        window.N3Click();
        ASSERT_EQ(ui.startedPrograms().size(), 1);
        EXPECT_TRUE(ui.startedPrograms()[0].program.endsWith(QStringLiteral("/update.exe")));
        EXPECT_FALSE(window.Timer1.isActive()) << "the main window was closed";
        EXPECT_TRUE(ui.messages().empty());
        EXPECT_TRUE(server.request().startsWith("GET /var1.asp HTTP/1.1\r\n"));
        EXPECT_TRUE(
            server.request().contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)"));
    }
}

TEST_F(UpdateCheckTest, TheSameOrAnOlderVersionIsReported)
{
    for (const char* body : {"31", "3", "30", ""}) {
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

TEST_F(UpdateCheckTest, NoServerOrAnErrorStatusCannotConnect)
{
    VersionServer notFound("32", 404);
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const QString closedAddress = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    for (const QString& address :
         {notFound.address(), closedAddress, QStringLiteral("not an address")}) {
        SCOPED_TRACE(address.toStdString());
        pointAt(address);
        TForm1 window{QString()};
        ui.clearRecords();
        window.N3Click();
        ASSERT_EQ(ui.messages().size(), 1);
        EXPECT_EQ(ui.messages()[0].text, QStringLiteral("无法连接到服务器"));
        EXPECT_TRUE(ui.startedPrograms().empty());
    }
}

} // namespace
