#include "checking/check_engine.h"
#include "checking/network_browser.h"
#include "checking/registrar_table.h"
#include "common/cp1251.h"
#include "ui/name_list_view.h"
#include "ui/selection_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_desktop.h"
#include "support/http_server.h"
#include "support/program_folder.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

TestHttpServer::Answer page(const QString &html, QByteArray contentType = "text/html; charset=utf-8")
{
    TestHttpServer::Answer a;
    a.body = html.toUtf8();
    a.contentType = std::move(contentType);
    return a;
}

TestHttpServer::Answer route(const QByteArray &path)
{
    if (path == "/w1251") {
        TestHttpServer::Answer a;
        a.contentType = "text/html; charset=windows-1251";
        a.body = Cp1251::encode(u"<html><body>Домен занят</body></html>"_s);
        return a;
    }
    if (path == "/bare1251") {
        TestHttpServer::Answer a;
        a.contentType = "text/html";
        a.body = Cp1251::encode(u"<html><body>К сожалению, занят</body></html>"_s);
        return a;
    }
    if (path == "/meta")
        return page(u"<html><head><meta charset=\"utf-8\"></head><body>Доменное имя свободно</body></html>"_s,
                    "text/html");
    if (path == "/redirect") {
        TestHttpServer::Answer a;
        a.status = 302;
        a.extraHeaders = "Location: /meta\r\n";
        return a;
    }
    if (path == "/slow") {
        TestHttpServer::Answer a = page(u"slow page"_s);
        a.delayMs = 700;
        return a;
    }
    if (path == "/fast")
        return page(u"fast page"_s);
    if (path == "/huge") {
        TestHttpServer::Answer a;
        a.body = QByteArray(9 * 1024 * 1024, 'x');
        return a;
    }
    const QString freePage = u"<p>a.ru: Доменное имя свободно</p>"_s;
    if (path == "/reset") {
        TestHttpServer::Answer a = page(freePage + QString(2000, u'x'));
        a.cutAfter = 200;
        return a;
    }
    if (path == "/404" || path == "/500") {
        TestHttpServer::Answer a = page(freePage);
        a.status = path.mid(1).toInt();
        return a;
    }
    if (path == "/429") {
        TestHttpServer::Answer a = page(u"<p>Слишком много запросов</p>"_s);
        a.status = 429;
        a.extraHeaders = "Retry-After: 120\r\n";
        return a;
    }
    if (path == "/silent") {
        TestHttpServer::Answer a = page(freePage);
        a.bodyNever = true;
        return a;
    }
    if (path == "/trickle") {
        TestHttpServer::Answer a = page(freePage);
        a.trickleMs = 100;
        return a;
    }
    if (path == "/loop") {
        TestHttpServer::Answer a;
        a.status = 302;
        a.extraHeaders = "Location: /loop\r\n";
        return a;
    }
    if (path.startsWith("/away")) {
        TestHttpServer::Answer a;
        a.status = 302;
        a.extraHeaders = "Location: http://localhost:" + path.mid(6) + "/meta\r\n";
        return a;
    }
    if (path == "/file") {
        TestHttpServer::Answer a;
        a.status = 301;
        a.extraHeaders = "Location: file:///etc/passwd\r\n";
        return a;
    }
    if (path == "/badgzip") {
        TestHttpServer::Answer a = page(u"x"_s);
        a.body = QByteArray("this is not gzip at all, whatever the header says");
        a.extraHeaders = "Content-Encoding: gzip\r\n";
        return a;
    }
    if (path == "/wrongcharset") {
        // The header says UTF-8; the page, its meta tag and its bytes say Windows-1251.
        TestHttpServer::Answer a;
        a.contentType = "text/html; charset=utf-8";
        a.body = Cp1251::encode(u"<html><head><meta charset=\"windows-1251\"></head><body>a.ru: "
                                u"Доменное имя свободно</body></html>"_s);
        return a;
    }
    return page(u"not here"_s);
}

int closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const int port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestNetwork : public QObject
{
    Q_OBJECT
private slots:
    void pages_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("windows-1251 by the header") << u"/w1251"_s << u"Домен занят"_s;
        QTest::newRow("windows-1251 without any charset") << u"/bare1251"_s << u"К сожалению"_s;
        QTest::newRow("UTF-8 by the meta tag") << u"/meta"_s << u"Доменное имя свободно"_s;
        QTest::newRow("a redirect within the host is followed") << u"/redirect"_s << u"Доменное имя свободно"_s;
        QTest::newRow("a wrong charset in the header") << u"/wrongcharset"_s << u"Доменное имя свободно"_s;
    }
    void pages()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        TestHttpServer server(route);
        NetworkBrowser browser;
        QSignalSpy arrived(&browser, &Browser::navigateComplete);
        browser.navigate(QString::fromLatin1(server.base()) + path);
        QVERIFY(arrived.wait(5000));
        QVERIFY2(browser.markup().contains(expected), qPrintable(browser.markup()));
        QVERIFY(!browser.markup().contains(u"Сервер не найден"_s));
        QCOMPARE(browser.page().delivery, Delivery::Whole);
        QCOMPARE(browser.page().status, 200);
        QCOMPARE(arrived.size(), 1);
    }

    // What came over https stays on https: a redirect to plain http on the
    // same host is no answer, one within https is followed.
    void anHttpsPageNeverLeadsToHttp()
    {
        TestHttpServer::trustTestCertificate();
        TestHttpServer plain([](const QByteArray &) {
            TestHttpServer::Answer a;
            a.body = u"<h1>a.ru</h1><p>Доменное имя свободно</p>"_s.toUtf8();
            return a;
        });
        const QByteArray insecure = plain.base();
        TestHttpServer secure([insecure](const QByteArray &path) {
            TestHttpServer::Answer a;
            if (path.startsWith("/down")) {
                a.status = 302;
                a.extraHeaders = "Location: " + insecure + "/page\r\n";
            } else if (path.startsWith("/within")) {
                a.status = 302;
                a.extraHeaders = "Location: /page\r\n";
            } else {
                a.body = u"<h1>a.ru</h1><p>Доменное имя свободно</p>"_s.toUtf8();
            }
            return a;
        }, TestHttpServer::Tls);
        for (const auto &[path, whole] : {std::pair{"/within", true}, std::pair{"/down", false}}) {
            NetworkBrowser browser;
            QSignalSpy arrived(&browser, &Browser::navigateComplete);
            browser.navigate(QString::fromLatin1(secure.base() + path));
            QVERIFY(arrived.wait(10000));
            QCOMPARE(browser.page().delivery == Delivery::Whole, whole);
            if (!whole)
                QCOMPARE(browser.page().reason, u"перенаправление на незащищённый адрес"_s);
        }
        QCOMPARE(plain.requests, 0);
    }

    void deliveries_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("delivery");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        const int broken = int(Delivery::Broken);
        const int httpError = int(Delivery::HttpError);
        QTest::newRow("reset in mid-body") << u"/reset"_s << broken << 0 << u"обрыв соединения"_s;
        QTest::newRow("404 holding the free marker") << u"/404"_s << httpError << 404 << QString();
        QTest::newRow("500 holding the free marker") << u"/500"_s << httpError << 500 << QString();
        QTest::newRow("429 with Retry-After") << u"/429"_s << httpError << 429 << QString();
        QTest::newRow("headers, then silence") << u"/silent"_s << broken << 0 << u"превышено время ожидания"_s;
        QTest::newRow("one byte at a time") << u"/trickle"_s << broken << 0 << u"превышено время ожидания"_s;
        QTest::newRow("over the size cap") << u"/huge"_s << broken << 0 << u"страница больше 8 МБ"_s;
        QTest::newRow("redirect loop") << u"/loop"_s << broken << 0 << u"слишком много перенаправлений"_s;
        QTest::newRow("redirect to another host") << u"/away"_s << broken << 0
                                                  << u"перенаправление на другой сервер"_s;
        QTest::newRow("redirect to file:") << u"/file"_s << broken << 0
                                           << u"перенаправление на недопустимый адрес"_s;
        QTest::newRow("a body that won't decompress") << u"/badgzip"_s << broken << 0 << QString();
    }
    void deliveries()
    {
        QFETCH(QString, path);
        QFETCH(int, delivery);
        QFETCH(int, status);
        QFETCH(QString, reason);
        TestHttpServer server(route);
        NetworkBrowser browser;
        browser.setDeadline(1500); // one deadline from the navigate, shortened for the test
        QSignalSpy arrived(&browser, &Browser::navigateComplete);
        QString address = QString::fromLatin1(server.base()) + path;
        if (path == u"/away"_s)
            address += u'/' + QString::number(server.port());
        const quint64 id = browser.navigate(address);
        QVERIFY(arrived.wait(10000));
        const PageLoad &page = browser.page();
        QCOMPARE(page.id, id);
        QCOMPARE(int(page.delivery), delivery);
        if (delivery == int(Delivery::HttpError))
            QCOMPARE(page.status, status);
        if (!reason.isEmpty())
            QCOMPARE(page.reason, reason);
        if (delivery == int(Delivery::Broken)) {
            QVERIFY(!page.reason.isEmpty());
            QVERIFY(page.markup.contains(u"Сервер не найден"_s));
            QVERIFY(!page.markup.contains(u"127.0.0.1"_s)); // the address is never repeated
        }
        if (path == u"/429"_s)
            QCOMPARE(page.retryAfterSeconds, 120);
        QTest::qWait(50);
        QCOMPARE(arrived.size(), 1);
    }

    void unreachableServers_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("closed port") << u"http://127.0.0.1:%1/whois?d=a.ru"_s.arg(closedPort());
        QTest::newRow("bare name, no current row") << u"a.ru"_s;
        QTest::newRow("unknown host") << u"http://no-such-host.invalid/"_s;
    }
    void unreachableServers()
    {
        QFETCH(QString, address);
        NetworkBrowser browser;
        QSignalSpy arrived(&browser, &Browser::navigateComplete);
        browser.navigate(address);
        QVERIFY(arrived.wait(10000));
        QCOMPARE(browser.page().delivery, Delivery::Broken);
        QVERIFY(browser.markup().contains(u"Сервер не найден"_s));
        QVERIFY(!browser.markup().contains(address));
    }

    void aNewNavigateAbandonsTheSlowPage()
    {
        TestHttpServer server(route);
        NetworkBrowser browser;
        QSignalSpy arrived(&browser, &Browser::navigateComplete);
        browser.navigate(QString::fromLatin1(server.base()) + u"/slow"_s);
        QTest::qWait(100);
        browser.navigate(QString::fromLatin1(server.base()) + u"/fast"_s);
        QVERIFY(arrived.wait(5000));
        QCOMPARE(browser.markup(), u"fast page"_s);
        QTest::qWait(1200); // the slow page's answer comes and goes unseen
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(browser.markup(), u"fast page"_s);
    }

    void aWholeRunAgainstALocalServer()
    {
        // Row 0 answers under /whois, row 1 under /lookup, each with its own markers.
        TestHttpServer server([](const QByteArray &path) {
            const bool row0 = path.startsWith("/whois");
            const QByteArray name = path.mid(path.indexOf('=') + 1);
            QString body = u"<html><body>whois "_s + QString::fromLatin1(name);
            if (name.startsWith("taken"))
                body += row0 ? u" Домен занят"_s : u" К сожалению, занят"_s;
            else if (name.startsWith("free"))
                body += row0 ? u" Доменное имя свободно"_s : u" Поздравляем, свободен"_s;
            return page(body + u"</body></html>"_s);
        });
        const QString base = QString::fromLatin1(server.base());
        RegistrarTable table({{base + u"/whois?d="_s, u"http://reg/?d="_s, u"&Next=1"_s,
                               u"Домен зан"_s, u"Доменное имя свобо"_s},
                              {base + u"/lookup?d="_s, u"http://reg/?d="_s, u"&Next=1"_s,
                               u"К сожален"_s, u"Поздравля"_s}});

        ProgramFolder folder({u"temp"_s});
        FakeDesktop desktop;
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        w->setRegistrarTable(&table);
        w->timerPodbor->setInterval(150); // the pace, not the rules, is shortened here
        w->List1->setNames({u"taken1.ru"_s, u"free1.ru"_s, u"other.ru"_s, u"free2.ru"_s, u"taken2.ru"_s});
        w->Command1->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->timerPodbor->isActive(), 20000);
        QCOMPARE(w->zanat->names(), (QStringList{u"taken1.ru"_s, u"taken2.ru"_s}));
        QCOMPARE(w->svobod->names(), (QStringList{u"free1.ru"_s, u"free2.ru"_s}));
        QCOMPARE(w->List1->names(), QStringList{u"other.ru"_s});
        QVERIFY(w->error->names().isEmpty());
        QCOMPARE(w->Command1->text(), u"Подбор"_s); // a finished run is over, report or not
    }
};

QTEST_MAIN(TestNetwork)
#include "tst_network.moc"
