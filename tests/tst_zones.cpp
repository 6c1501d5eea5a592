// The zone table: what the WHOIS servers' recorded replies mean by the reply
// table the program carries, the query each server is asked in, and the
// weekly download of IANA's RDAP bootstrap against a local stand-in.
#include "checking/registry_source.h"
#include "checking/zone_refresh.h"
#include "checking/zone_table.h"
#include "support/http_server.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using Kind = Answer::Kind;

Q_DECLARE_METATYPE(Answer::Kind)

namespace {

const QString kReplies = QStringLiteral(TARVELIN_TEST_DATA "/whois");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The server the shipped table asks for a zone; null when it has none.
const ZoneTable::WhoisServer *serverOf(const QString &zone)
{
    const ZoneTable &table = ZoneTable::shared();
    const ZoneTable::Zone *z = table.find(zone);
    return z ? table.whoisServer(z->whois) : nullptr;
}

// A bootstrap of `zones` zones "tarvelin0", "tarvelin1", ... in services of
// up to fifty zones each, all at `base`.
QByteArray bootstrap(int zones, const QString &base = u"https://rdap.example/"_s)
{
    QJsonArray services;
    QJsonArray names;
    for (int i = 0; i < zones; ++i) {
        names.append(u"tarvelin%1"_s.arg(i));
        if (names.size() == 50 || i == zones - 1) {
            services.append(QJsonArray{names, QJsonArray{base}});
            names = {};
        }
    }
    const QJsonObject root{{u"version"_s, u"1.0"_s}, {u"services"_s, services}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

const int kEnough = ZoneRefresh::kFewestZones + 20;

TestHttpServer::Answer jsonAnswer(const QByteArray &body, int status = 200)
{
    TestHttpServer::Answer a;
    a.status = status;
    a.contentType = "application/json";
    a.body = body;
    return a;
}

// A port on 127.0.0.1 nobody listens on.
quint16 deadPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

class TestZones : public QObject
{
    Q_OBJECT

private slots:
    // Every recorded reply, read by its server's entry of the shipped table:
    // what it says about the name it answered, about another name, and when
    // it is not read to its end.
    void recordedWhoisReplies_data()
    {
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("name");
        QTest::addColumn<Kind>("kind");
        const QStringList zones = QDir(kReplies).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        QVERIFY2(zones.size() >= 30, qPrintable(kReplies));
        for (const QString &zone : zones) {
            const QDir dir(kReplies + u'/' + zone);
            const QStringList names = QString::fromUtf8(readAll(dir.filePath(u"names.txt"_s))).split(u'\n');
            // A free reply that does not say which name it was about holds
            // for any name that is not registered.
            QString freeName = names.value(0).trimmed().toLower();
            if (freeName.isEmpty())
                freeName = u"tarvelin-not-registered."_s + zone;
            const QString takenName = names.value(1).trimmed().toLower();
            const struct
            {
                const char *file;
                QString name;
                Kind kind;
            } rows[] = {{"free", freeName, Kind::Free},
                        {"taken", takenName, Kind::Taken},
                        {"limit", freeName, Kind::Pause},
                        {"refused", freeName, Kind::Refused}};
            for (const auto &row : rows) {
                const QString path = dir.filePath(QString::fromLatin1(row.file) + u".txt"_s);
                if (!QFile::exists(path))
                    continue;
                // Every recorded registered reply names its name in names.txt.
                QVERIFY2(!row.name.isEmpty(), qPrintable(path));
                QTest::addRow("%s %s", qPrintable(zone), row.file) << zone << readAll(path) << row.name << row.kind;
            }
        }
    }
    void recordedWhoisReplies()
    {
        QFETCH(QString, zone);
        QFETCH(QByteArray, reply);
        QFETCH(QString, name);
        QFETCH(Kind, kind);
        const ZoneTable::WhoisServer *server = serverOf(zone);
        QVERIFY2(server, qPrintable(u"no WHOIS server known for ."_s + zone));
        QCOMPARE(WhoisSource::judge(reply, true, name, *server).kind, kind);

        // Read only in part, a reply proves neither way; a pause or a
        // refusal shows in what was read.
        const Kind partial = WhoisSource::judge(reply, false, name, *server).kind;
        if (kind == Kind::Free || kind == Kind::Taken)
            QCOMPARE(partial, Kind::NoProof);
        else
            QCOMPARE(partial, kind);

        // Asked about a name it does not hold: a registered name's record
        // proves nothing about it, and no reply about one name makes
        // another registered. A "not registered" that names nothing holds
        // for whatever was asked.
        const QString other = u"tarvelin-other."_s + zone;
        const Kind aboutOther = WhoisSource::judge(reply, true, other, *server).kind;
        if (kind == Kind::Taken)
            QCOMPARE(aboutOther, Kind::NoProof);
        else if (kind == Kind::Free && !reply.toLower().contains(name.toLatin1()))
            QCOMPARE(aboutOther, Kind::Free);
        else if (kind == Kind::Free)
            QVERIFY(aboutOther != Kind::Taken);
        else
            QCOMPARE(aboutOther, kind);
    }

    // A reply in a shape the table does not know proves nothing, from any
    // server the table knows.
    void unknownReplyShapes_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("reply");
        const ZoneTable &table = ZoneTable::shared();
        QStringList hosts;
        for (const QString &zone : table.zones()) {
            const QString host = table.zone(zone)->whois;
            if (host.isEmpty() || !table.whoisServer(host) || hosts.contains(host))
                continue;
            hosts.append(host);
            const QString name = u"example"_s + zone;
            QTest::addRow("%s: a greeting", qPrintable(host)) << host << name << QByteArray("Welcome to our server\n");
            QTest::addRow("%s: nothing", qPrintable(host)) << host << name << QByteArray();
            QTest::addRow("%s: a web page", qPrintable(host))
                << host << name << QByteArray("<html><body><h1>Service Unavailable</h1></body></html>\r\n");
        }
        QVERIFY(hosts.size() >= 30);
    }
    void unknownReplyShapes()
    {
        QFETCH(QString, host);
        QFETCH(QString, name);
        QFETCH(QByteArray, reply);
        const ZoneTable::WhoisServer *server = ZoneTable::shared().whoisServer(host);
        QVERIFY(server);
        QCOMPARE(WhoisSource::judge(reply, true, name, *server).kind, Kind::NoProof);
        QCOMPARE(WhoisSource::judge(reply, false, name, *server).kind, Kind::NoProof);
    }

    // Each server asked in its own form: options before the name, a suffix
    // asking for English, or the name alone; in ASCII as given.
    void queryForms_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("query");
        QTest::newRow("DENIC's options") << u"whois.denic.de"_s << u"google.de"_s << QByteArray("-T dn,ace google.de\r\n");
        QTest::newRow("DENIC, an IDN name in ASCII")
            << u"whois.denic.de"_s << u"xn--mller-kva.de"_s << QByteArray("-T dn,ace xn--mller-kva.de\r\n");
        QTest::newRow("JPRS in English") << u"whois.jprs.jp"_s << u"google.co.jp"_s << QByteArray("google.co.jp/e\r\n");
        QTest::newRow("the name alone")
            << u"whois.tcinet.ru"_s << u"xn--d1acufc.xn--p1ai"_s << QByteArray("xn--d1acufc.xn--p1ai\r\n");
    }
    void queryForms()
    {
        QFETCH(QString, host);
        QFETCH(QString, name);
        QFETCH(QByteArray, query);
        const ZoneTable::WhoisServer *server = ZoneTable::shared().whoisServer(host);
        QVERIFY(server);
        QCOMPARE(WhoisSource::query(name, *server), query);
    }

    // A bootstrap of many zones takes the place of the last one, and the
    // table read from it takes its addresses over the snapshot's.
    void aGoodBootstrapIsKept()
    {
        const QByteArray body = bootstrap(kEnough);
        TestHttpServer iana([body](const QByteArray &) { return jsonAnswer(body); });
        QTemporaryDir dir;
        const QString path = dir.filePath(u"cache/tarvelin/rdap-dns.json"_s); // its folder made on the way
        ZoneRefresh refresh(QString::fromLatin1(iana.base() + "/rdap/dns.json"), path);
        QSignalSpy finished(&refresh, &ZoneRefresh::finished);
        QVERIFY(refresh.startIfDue());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toBool(), true);
        QCOMPARE(readAll(path), body);
        QCOMPARE(iana.requests, 1);

        ZoneTable::Files files;
        files.rdapSnapshot = bootstrap(3, u"https://old.example/rdap"_s);
        files.newerBootstraps = {readAll(path)};
        const ZoneTable table = ZoneTable::parse(files);
        QVERIFY(table.zone(u".tarvelin1"_s));
        QCOMPARE(table.zone(u".tarvelin1"_s)->rdap, u"https://rdap.example/"_s);
        QCOMPARE(table.zone(u".tarvelin%1"_s.arg(kEnough - 1))->rdap, u"https://rdap.example/"_s);
    }

    // What is no good bootstrap changes nothing: the last good file stays
    // as it was, byte for byte.
    void aBadDownloadKeepsTheLastGoodFile_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<qsizetype>("cutAfter");
        const QByteArray good = bootstrap(kEnough);
        QTest::newRow("a web page") << 200 << QByteArray("text/html")
                                    << QByteArray("<html><body>Down for maintenance</body></html>") << qsizetype(-1);
        QTest::newRow("too few zones") << 200 << QByteArray("application/json")
                                       << bootstrap(ZoneRefresh::kFewestZones - 1) << qsizetype(-1);
        QTest::newRow("plain http addresses only")
            << 200 << QByteArray("application/json") << bootstrap(kEnough, u"http://rdap.example/"_s) << qsizetype(-1);
        QTest::newRow("an empty object") << 200 << QByteArray("application/json") << QByteArray("{}") << qsizetype(-1);
        QByteArray padded = good;
        padded.append(QByteArray(ZoneRefresh::kLargest + 1 - good.size(), ' '));
        QTest::newRow("a good bootstrap past the largest size")
            << 200 << QByteArray("application/json") << padded << qsizetype(-1);
        QTest::newRow("a good bootstrap with a 500") << 500 << QByteArray("application/json") << good << qsizetype(-1);
        QTest::newRow("a good bootstrap with a 404") << 404 << QByteArray("application/json") << good << qsizetype(-1);
        QTest::newRow("a good bootstrap cut short")
            << 200 << QByteArray("application/json") << good << qsizetype(good.size() / 2);
    }
    void aBadDownloadKeepsTheLastGoodFile()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(qsizetype, cutAfter);
        TestHttpServer iana([=](const QByteArray &) {
            TestHttpServer::Answer a = jsonAnswer(body, status);
            a.contentType = contentType;
            a.cutAfter = cutAfter;
            return a;
        });
        QTemporaryDir dir;
        const QString path = dir.filePath(u"rdap-dns.json"_s);
        const QByteArray lastGood = bootstrap(kEnough, u"https://last.example/"_s);
        QVERIFY(writeAll(path, lastGood));
        ZoneRefresh refresh(QString::fromLatin1(iana.base() + "/rdap/dns.json"), path);
        QSignalSpy finished(&refresh, &ZoneRefresh::finished);
        QVERIFY(refresh.startIfDue());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(iana.requests, 1);
        QCOMPARE(readAll(path), lastGood);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter(u"rdap-dns.json"_s),
                 (QStringList{u"rdap-dns.json"_s, u"rdap-dns.json.tried"_s})); // nothing half-written beside it
    }

    void anUnreachableServerKeepsTheLastGoodFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"rdap-dns.json"_s);
        const QByteArray lastGood = bootstrap(kEnough, u"https://last.example/"_s);
        QVERIFY(writeAll(path, lastGood));
        ZoneRefresh refresh(u"http://127.0.0.1:%1/rdap/dns.json"_s.arg(deadPort()), path);
        QSignalSpy finished(&refresh, &ZoneRefresh::finished);
        QVERIFY(refresh.startIfDue());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
        QCOMPARE(finished.at(0).at(0).toBool(), false);
        QCOMPARE(readAll(path), lastGood);
    }

    // A try, good or bad, holds for a week for every copy: right after it,
    // neither the same object nor another asks again.
    void aTryHoldsForAWeek()
    {
        TestHttpServer iana([](const QByteArray &) { return jsonAnswer(bootstrap(kEnough)); });
        QTemporaryDir dir;
        const QString path = dir.filePath(u"rdap-dns.json"_s);
        const QString url = QString::fromLatin1(iana.base() + "/rdap/dns.json");
        ZoneRefresh first(url, path);
        QSignalSpy finished(&first, &ZoneRefresh::finished);
        QVERIFY(first.startIfDue());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(iana.requests, 1);

        QVERIFY(!first.startIfDue());
        ZoneRefresh second(url, path);
        QSignalSpy secondFinished(&second, &ZoneRefresh::finished);
        QVERIFY(!second.startIfDue());
        QCoreApplication::processEvents();
        QCOMPARE(iana.requests, 1);
        QCOMPARE(secondFinished.size(), 0);
    }

    // When the last try began, as the stamp beside the file says.
    void dueByTheStamp_data()
    {
        QTest::addColumn<QByteArray>("stamp"); // empty: no stamp at all
        QTest::addColumn<bool>("due");
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 day = 24 * 60 * 60 * 1000;
        QTest::newRow("never tried") << QByteArray() << true;
        QTest::newRow("a minute ago") << QByteArray::number(now - 60 * 1000) << false;
        QTest::newRow("six days ago") << QByteArray::number(now - 6 * day) << false;
        QTest::newRow("eight days ago") << QByteArray::number(now - 8 * day) << true;
        QTest::newRow("in the future: a clock put back") << QByteArray::number(now + 400 * day) << true;
        QTest::newRow("a huge number") << QByteArray("9223372036854775807") << true;
        QTest::newRow("unreadable") << QByteArray("soon\n") << true;
    }
    void dueByTheStamp()
    {
        QFETCH(QByteArray, stamp);
        QFETCH(bool, due);
        TestHttpServer iana([](const QByteArray &) { return jsonAnswer(bootstrap(kEnough)); });
        QTemporaryDir dir;
        const QString path = dir.filePath(u"rdap-dns.json"_s);
        if (!stamp.isEmpty())
            QVERIFY(writeAll(path + u".tried"_s, stamp));
        ZoneRefresh refresh(QString::fromLatin1(iana.base() + "/rdap/dns.json"), path);
        QSignalSpy finished(&refresh, &ZoneRefresh::finished);
        QCOMPARE(refresh.startIfDue(), due);
        if (due) {
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
            QCOMPARE(finished.at(0).at(0).toBool(), true);
            QCOMPARE(iana.requests, 1);
            // The try is stamped now, so the next one waits its week.
            const qint64 tried = readAll(path + u".tried"_s).trimmed().toLongLong();
            QVERIFY(tried <= QDateTime::currentMSecsSinceEpoch());
            QVERIFY(QDateTime::currentMSecsSinceEpoch() - tried < ZoneRefresh::kEveryMs);
        } else {
            QCoreApplication::processEvents();
            QCOMPARE(iana.requests, 0);
            QCOMPARE(readAll(path + u".tried"_s), stamp);
            QVERIFY(!QFile::exists(path));
        }
    }

    // Two copies that start together: one downloads, the other leaves it be.
    void twoCopiesAtOnceAskOnce()
    {
        const QByteArray body = bootstrap(kEnough);
        TestHttpServer iana([body](const QByteArray &) { return jsonAnswer(body); });
        QTemporaryDir dir;
        const QString path = dir.filePath(u"rdap-dns.json"_s);
        const QString url = QString::fromLatin1(iana.base() + "/rdap/dns.json");
        ZoneRefresh one(url, path);
        ZoneRefresh other(url, path);
        QSignalSpy oneFinished(&one, &ZoneRefresh::finished);
        QSignalSpy otherFinished(&other, &ZoneRefresh::finished);
        QVERIFY(one.startIfDue());
        QVERIFY(!other.startIfDue());
        QTRY_COMPARE_WITH_TIMEOUT(oneFinished.size(), 1, 30000);
        QCOMPARE(oneFinished.at(0).at(0).toBool(), true);
        QVERIFY(!other.startIfDue()); // the first one's try holds for it too
        QCoreApplication::processEvents();
        QCOMPARE(iana.requests, 1);
        QCOMPARE(otherFinished.size(), 0);
        QCOMPARE(readAll(path), body);
    }
};

QTEST_GUILESS_MAIN(TestZones)
#include "tst_zones.moc"
