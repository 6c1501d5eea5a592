#pragma once

// What the tests of the command-line checker share: local stand-ins for the
// registrar pages and the RDAP service, a program folder of their own, and
// the command run as a process with arguments, input and an exit status.
#include "support/fake_desktop.h"
#include "support/http_server.h"
#include "support/program_folder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <csignal>

using namespace Qt::StringLiterals;

// The JSON records of a run's output, by name, each name counted.
inline QMap<QString, QString> verdictsOf(const QStringList &lines, QMap<QString, int> *seen = nullptr)
{
    QMap<QString, QString> verdicts;
    for (const QString &line : lines) {
        const QJsonObject record = QJsonDocument::fromJson(line.toUtf8()).object();
        const QString name = record.value(u"name"_s).toString();
        verdicts.insert(name, record.value(u"verdict"_s).toString());
        if (seen)
            (*seen)[name] += 1;
    }
    return verdicts;
}

inline QString binary(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

struct Run
{
    int code = -1;
    QByteArray out;
    QByteArray err;
    QStringList lines() const { return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts); }
};

class CliFixture : public QObject
{
protected:
    ProgramFolder *m_folder = nullptr;
    TestHttpServer *m_pages = nullptr;
    TestHttpServer *m_rdap = nullptr;
    bool m_stall = false; // names beginning "slow" get no page until it clears, or they are released
    QSet<QString> m_released;
    QSet<QString> m_broken; // names whose page breaks off
    FakeDesktop m_desktop;
    QList<qint64> m_rdapTimes; // when each RDAP request came
    QList<qint64> m_pageTimes; // and each page's, with its row
    QStringList m_pageRows;
    QHash<QString, QByteArray> m_rdapObjects; // names whose RDAP domain object the test writes
    QSet<QString> m_rdapSilent;               // names RDAP never answers about
    quint16 m_whoisPort = 1;                  // nothing listens there unless a test starts a server

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"TARVELIN_TEST_FOLDER"_s, m_folder->path());
        env.insert(u"TARVELIN_TEST_PAGES"_s, QString::fromLatin1(m_pages->base()));
        env.insert(u"TARVELIN_TEST_RDAP"_s, QString::fromLatin1(m_rdap->base()));
        env.insert(u"TARVELIN_TEST_WHOIS"_s, QString::number(m_whoisPort));
        return env;
    }

    static void start(QProcess &process, const QString &program, const QStringList &args,
                      const QProcessEnvironment &env, const QByteArray &input)
    {
        process.setProcessEnvironment(env);
        process.start(program, args);
        QVERIFY(process.waitForStarted());
        if (!input.isNull())
            process.write(input);
        process.closeWriteChannel();
    }

    // Waits with the event loop running, as the stand-ins answer from this process.
    static void finish(QProcess &process, Run &run)
    {
        QTRY_VERIFY_WITH_TIMEOUT(process.state() == QProcess::NotRunning, 60000);
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out += process.readAllStandardOutput();
        run.err += process.readAllStandardError();
    }

    void check(const QStringList &args, Run &run, const QByteArray &input = QByteArray())
    {
        QProcess process;
        start(process, binary(u"tarvelin_cli_child"_s), args, environment(), input);
        finish(process, run);
    }

    static void interrupt(QProcess &process)
    {
        QCOMPARE(process.state(), QProcess::Running);
        QVERIFY(process.processId() > 0);
        ::kill(pid_t(process.processId()), SIGINT);
    }

    void writeSettings(const QByteArray &ini)
    {
        QFile settings(m_folder->filePath(u"nastroiki.ini"_s));
        QVERIFY(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(ini);
    }

    void setUp()
    {
        m_folder = new ProgramFolder({u"baze"_s, u"temp"_s});
        writeSettings("[check]\nsource=2\ndnsFirst=false\n");
        m_stall = false;
        m_released.clear();
        m_broken.clear();
        m_pageTimes.clear();
        m_pageRows.clear();
        m_pages = new TestHttpServer([this](const QByteArray &path) {
            const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(path.mid(path.indexOf("d=") + 2)));
            m_pageTimes.append(QDateTime::currentMSecsSinceEpoch());
            m_pageRows.append(QString::fromLatin1(path.left(3)));
            TestHttpServer::Answer a;
            if (m_stall && name.startsWith(u"slow"_s) && !m_released.contains(name))
                a.delayMs = -1;
            if (m_broken.contains(name))
                a.cutAfter = 5;
            const QString verdict = name.startsWith(u"taken"_s) ? u"Домен занят"_s : u"Доменное имя свободно"_s;
            a.body = (u"<html><body><h1>"_s + name + u"</h1>"_s + verdict + u"</body></html>"_s).toUtf8();
            a.contentType = "text/html; charset=utf-8";
            return a;
        });
        m_rdapTimes.clear();
        m_rdapObjects.clear();
        m_rdapSilent.clear();
        m_whoisPort = 1;
        m_rdap = new TestHttpServer([this](const QByteArray &path) {
            const QString name = QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
            m_rdapTimes.append(QDateTime::currentMSecsSinceEpoch());
            TestHttpServer::Answer a;
            a.contentType = "application/rdap+json";
            if (m_rdapSilent.contains(name)) {
                a.delayMs = -1;
            } else if (m_rdapObjects.contains(name)) {
                a.body = m_rdapObjects.value(name);
            } else if (name.startsWith(u"taken"_s) || name == u"verisign.com"_s) {
                a.body = u"{\"objectClassName\":\"domain\",\"ldhName\":\"%1\",\"status\":[\"active\"]}"_s.arg(name).toUtf8();
            } else {
                a.status = 404;
                a.body = "{\"errorCode\":404,\"title\":\"Not Found\",\"rdapConformance\":[\"rdap_level_0\"]}";
            }
            return a;
        });
    }

    void tearDown()
    {
        delete m_pages;
        delete m_rdap;
        delete m_folder;
    }
};
