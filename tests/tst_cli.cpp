// The command-line checker as a user runs it: a process with arguments,
// standard input and output, an exit status and Ctrl+C, its sources at
// local stand-ins.
#include "checking/run_journal.h"
#include "cli/environment_proxies.h"
#include "common/cp1251.h"
#include "common/paths.h"
#include "ui/name_list_view.h"
#include "common/workspace.h"
#include "lists/list_files.h"
#include "ui/selection_window.h"
#include "support/cli_fixture.h"
#include "support/fake_desktop.h"
#include "support/dns_server.h"
#include "support/http_server.h"
#include "support/program_folder.h"
#include "wordbase/wordbase_files.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The words of the one word base category the forming rows use.
class BaseWorkspace final : public Workspace
{
public:
    // Looks the category up by name on every call, so it finds the one the forming test creates
    // just before it builds the window; the other overrides do nothing and report success, since
    // forming a list needs none of them.
    QStringList baseWords() const override
    {
        return WordBase::words(int(WordBase::categories().entries.indexOf(u"Цвета"_s))).entries;
    }
    void selectLastBaseWord() override {}
    bool loadBaseCategory(int) override { return true; }
    void handOff(const QStringList &) override {}
    void showReportPage(const QByteArray &, const QString &) override {}
    void openWordBase() override {}
    void openAbout() override {}
    void openHelp() override {}
};

} // namespace

// The functions below run the command through the fixture's check and read back its exit code,
// standard output and standard error; init and cleanup wrap every test function and every data
// row, so each run starts from a fresh setUp.
class TestCli : public CliFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Each row's options go in front of the same two names, so one test covers the table, CSV and
    // JSON outputs and JSON in registry mode.
    void eachFormatPrintsEveryNameWithItsEvidence_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::newRow("table") << QStringList{};
        QTest::newRow("csv") << QStringList{u"--csv"_s};
        QTest::newRow("json") << QStringList{u"--json"_s};
        QTest::newRow("registries, json") << QStringList{u"--json"_s, u"--mode"_s, u"registry"_s};
    }
    void eachFormatPrintsEveryNameWithItsEvidence()
    {
        QFETCH(QStringList, options);
        Run run;
        // The names follow one rule the checks below rely on: a name starting with 't' must come
        // out taken and any other name free.
        check(options + QStringList{u"taken1.com"_s, u"free1.com"_s}, run);
        QCOMPARE(run.code, 0);
        const QStringList lines = run.lines();
        const bool registry = options.contains(u"registry"_s);
        if (options.contains(u"--csv"_s)) {
            // A header line plus one row per name, so two names give three lines.
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines.first() + u'\n', ListFiles::csvHeader());
            for (const QString &line : lines.mid(1)) {
                const QStringList fields = line.chopped(1).split(u';'); // CR LF rows
                QCOMPARE(fields.size(), 10);
                // Field 0 is the name and field 1 its verdict in Russian, chosen here by the same
                // first-letter rule.
                QCOMPARE(fields.at(1), fields.at(0).startsWith(u't') ? u"Занято"_s : u"Свободно"_s);
                QVERIFY2(!fields.at(3).isEmpty() && !fields.at(4).isEmpty(), qPrintable(line)); // when, who
                QVERIFY2(fields.at(5).contains(fields.at(0)) || !fields.at(5).isEmpty(), qPrintable(line));
            }
        } else if (options.contains(u"--json"_s)) {
            // JSON has no header: one object per line, one line per name.
            QCOMPARE(lines.size(), 2);
            QSet<QString> seen;
            for (const QString &line : lines) {
                QJsonParseError error;
                const QJsonObject record = QJsonDocument::fromJson(line.toUtf8(), &error).object();
                QCOMPARE(error.error, QJsonParseError::NoError);
                const QString name = record.value(u"name"_s).toString();
                seen.insert(name);
                QCOMPARE(record.value(u"verdict"_s).toString(), name.startsWith(u't') ? u"taken"_s : u"free"_s);
                const QJsonArray evidence = record.value(u"evidence"_s).toArray();
                QVERIFY(!evidence.isEmpty());
                const QJsonObject last = evidence.last().toObject();
                QVERIFY(!last.value(u"source"_s).toString().isEmpty());
                QVERIFY(!last.value(u"answer"_s).toString().isEmpty());
                // The time of the last piece of evidence must parse as an ISO date with
                // milliseconds, and that piece must agree with the record's verdict.
                QVERIFY(QDateTime::fromString(last.value(u"time"_s).toString(), Qt::ISODateWithMs).isValid());
                QCOMPARE(last.value(u"says"_s).toString(), record.value(u"verdict"_s).toString());
                // Only registry mode's evidence names RDAP as its source; in the default mode the
                // source must not mention it.
                QCOMPARE(last.value(u"source"_s).toString().contains(u"RDAP"_s), registry);
            }
            // Compared as a set, so the JSON lines may come in any order but each name must appear
            // exactly once.
            QCOMPARE(seen, (QSet<QString>{u"taken1.com"_s, u"free1.com"_s}));
        } else {
            // The table is a header starting with the name column, then one line per name.
            QCOMPARE(lines.size(), 3);
            QVERIFY(lines.first().startsWith(u"Имя"_s));
            // Names are padded to one column width: "taken1.com" is 10 characters plus 2 spaces
            // and "free1.com" 9 plus 3, so both verdicts start at column 12.
            QCOMPARE(lines.filter(u"taken1.com  Занято "_s).size(), 1);
            QCOMPARE(lines.filter(u"free1.com   Свободно "_s).size(), 1);
        }
        QVERIFY2(run.err.isEmpty(), run.err.constData()); // nothing on a stream that is no terminal
    }

    // Status 0 means every name was decided, 1 means at least one was not (here a string that is
    // no domain name), and 2 means the arguments were refused.
    void exitStatusSaysWhatWasDecided_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message"); // in the one line on standard error; empty: no line
        QTest::newRow("every name decided") << QStringList{u"free2.com"_s} << 0 << QString();
        QTest::newRow("a name that is none") << QStringList{u"free2.com"_s, u"bad_name!.com"_s} << 1 << QString();
        QTest::newRow("unknown option") << QStringList{u"--colour"_s, u"a.com"_s} << 2 << u"«--colour»"_s;
        QTest::newRow("option without its value") << QStringList{u"a.com"_s, u"-f"_s} << 2 << u"«-f»"_s;
        QTest::newRow("unknown zone") << QStringList{u"-z"_s, u"ru,nosuchzone"_s, u"a"_s} << 2 << u"«nosuchzone»"_s;
        QTest::newRow("unknown mode") << QStringList{u"--mode"_s, u"fast"_s, u"a.com"_s} << 2 << u"«fast»"_s;
        QTest::newRow("unknown method")
            << QStringList{u"-k"_s, u"a"_s, u"-z"_s, u"ru"_s, u"-m"_s, u"odd"_s} << 2 << u"«odd»"_s;
        QTest::newRow("three keywords")
            << QStringList{u"-k"_s, u"a"_s, u"-k"_s, u"b"_s, u"-k"_s, u"c"_s, u"-z"_s, u"ru"_s} << 2 << u"3"_s;
        QTest::newRow("keywords without zones") << QStringList{u"-k"_s, u"a"_s} << 2 << u"-z"_s;
        QTest::newRow("unreadable file") << QStringList{u"-f"_s, u"/nonexistent/names.txt"_s} << 2
                                         << u"/nonexistent/names.txt"_s;
        QTest::newRow("a folder for a file") << QStringList{u"-f"_s, u"/"_s} << 2 << u"«/»"_s;
        QTest::newRow("two formats") << QStringList{u"--csv"_s, u"--json"_s, u"a.com"_s} << 2 << u"--json"_s;
        QTest::newRow("unknown category")
            << QStringList{u"-k"_s, u"a"_s, u"-z"_s, u"ru"_s, u"--base"_s, u"нет такой"_s} << 2 << u"«нет такой»"_s;
        QTest::newRow("nothing to resume") << QStringList{u"--resume"_s} << 2 << u"прерванного"_s;
    }
    void exitStatusSaysWhatWasDecided()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, message);
        Run run;
        // Standard input is given and empty, so a row that names no names finds none there.
        check(args, run, QByteArray(""));
        QCOMPARE(run.code, code);
        // Only a refusal is checked in detail: nothing may reach standard output and standard
        // error must hold one line with the program prefix and the offending value.
        if (code == 2) {
            QVERIFY(run.out.isEmpty());
            const QStringList err = QString::fromUtf8(run.err).split(u'\n', Qt::SkipEmptyParts);
            QCOMPARE(err.size(), 1);
            QVERIFY2(err.first().startsWith(u"tarvelin-check: "_s), qPrintable(err.first()));
            QVERIFY2(err.first().contains(message), qPrintable(err.first()));
        }
    }

    void anyZoneOfTheTable()
    {
        // Zones past the seven, in ASCII or their own letters, after the seven in the order given.
        Run run;
        // --list prints the formed names without checking them, and -z takes a zone in Cyrillic
        // letters as well as in ASCII.
        check({u"--list"_s, u"-z"_s, u"io,ru,рус"_s, u"shop"_s}, run, QByteArray(""));
        QCOMPARE(run.code, 0);
        // ru is one of the seven, so it comes first even though io was given before it; io and рус
        // follow in the order given.
        QCOMPARE(run.lines(), (QStringList{u"shop.ru"_s, u"shop.io"_s, u"shop.рус"_s}));
        // Every zone, with what checks it.
        Run zones;
        check({u"--list-zones"_s}, zones, QByteArray(""));
        QCOMPARE(zones.code, 0);
        const QStringList lines = zones.lines();
        // --list-zones prints one line per zone, more than 1400 in all.
        QVERIFY(lines.size() > 1400);
        // Each line is tab-separated: the zone (with its ASCII form in parentheses for a zone in
        // its own letters), then the protocol and server that checks it, or a note that only DNS
        // can.
        QVERIFY(lines.filter(QRegularExpression(uR"(^io\tWHOIS whois\.nic\.io\t)"_s)).size() == 1);
        QVERIFY(lines.filter(QRegularExpression(uR"(^рф \(xn--p1ai\)\tWHOIS whois\.tcinet\.ru\t)"_s)).size() == 1);
        QVERIFY(lines.filter(QRegularExpression(uR"(^com\tRDAP rdap\.verisign\.com\t)"_s)).size() == 1);
        QVERIFY(lines.filter(QRegularExpression(uR"(^al\tтолько DNS: у реестра зоны нет службы)"_s)).size() == 1);
    }

    // A row gives the bytes of a names file or of standard input, the arguments (FILE is replaced
    // by the file's path), and the names --list must print, in order.
    void namesAreReadAsTheImportReadsThem_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("names");
        const QStringList fromFile{u"-f"_s, u"FILE"_s};
        QTest::newRow("Windows-1251, commas and lines")
            << Cp1251::encode(u"пример.рф, b.com\r\n\"c.org\"\r\nb.com\r\n"_s) << fromFile
            << QStringList{u"пример.рф"_s, u"c.org"_s, u"b.com"_s}; // of a repeated name the last stays, as in a list
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xEF\xBB\xBF") + u"пример.рф\nокно.рф\n"_s.toUtf8() << fromFile
            << QStringList{u"пример.рф"_s, u"окно.рф"_s};
        QTest::newRow("standard input") << QByteArray("a.ru\nb.ru,c.ru") << QStringList{}
                                        << QStringList{u"a.ru"_s, u"b.ru"_s, u"c.ru"_s};
        QTest::newRow("standard input as -f -") << QByteArray("a.ru") << QStringList{u"-f"_s, u"-"_s}
                                                << QStringList{u"a.ru"_s};
        QTest::newRow("a pipe by its path") << QByteArray("\xEF\xBB\xBF" "a.ru,\xD0\xBF\xD1\x80.\xD1\x80\xD1\x84")
                                            << QStringList{u"-f"_s, u"/dev/stdin"_s}
                                            << QStringList{u"a.ru"_s, u"пр.рф"_s};
        // Names given as arguments come before those read from the file, and each name takes ru
        // before com whatever order -z gives.
        QTest::newRow("zones added to given names")
            << QByteArray("shop") << QStringList{u"-z"_s, u"com,ru"_s, u"-f"_s, u"FILE"_s, u"mail"_s}
            << QStringList{u"mail.ru"_s, u"mail.com"_s, u"shop.ru"_s, u"shop.com"_s};
        // The list is printed as a terminal can take it.
        QTest::newRow("a NUL byte and an overlong field")
            << QByteArray("a.ru\n") + QByteArray(300, 'x') + QByteArray("\nb\0c.ru\n", 8) << fromFile
            << QStringList{u"a.ru"_s, u"b\\x00c.ru"_s};
        // Control bytes are printed as \x escapes and the line stays one name, so the terminal
        // never acts on them.
        QTest::newRow("an escape sequence on standard input")
            << QByteArray("a.ru\n\x1b]0;x\x07\x1b[1Afree.ru\n") << QStringList{}
            << QStringList{u"a.ru"_s, u"\\x1b]0;x\\x07\\x1b[1Afree.ru"_s};
        // The encoding is judged on the whole input, not its first line: an ASCII line that also
        // reads as UTF-8 does not stop the Cyrillic line after it from being read as Windows-1251.
        QTest::newRow("standard input in Windows-1251 after UTF-8-looking ASCII")
            << QByteArray("a.ru\n") + Cp1251::encode(u"пример.рф"_s) << QStringList{}
            << QStringList{u"a.ru"_s, u"пример.рф"_s};
    }
    void namesAreReadAsTheImportReadsThem()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, args);
        QFETCH(QStringList, names);
        // The file is written for every row; the rows that read standard input ignore it.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"names.txt"_s);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
        out.close();
        // Rows that read the file get an empty standard input, and all other rows get the bytes on
        // standard input.
        const bool fromFile = args.contains(u"FILE"_s);
        args.replaceInStrings(u"FILE"_s, path);
        Run run;
        check(args + QStringList{u"--list"_s}, run, fromFile ? QByteArray("") : file);
        QCOMPARE(run.code, 0);
        // Output lines are split on LF with empty parts dropped, then compared in order with the
        // expected names.
        QCOMPARE(QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts), names);
    }

    // method is both the index set in the window's combo box and the index into the -m names
    // below, so the two lists must stay in the same order.
    void keywordsFormTheNamesTheWindowForms_data()
    {
        QTest::addColumn<QStringList>("keywords");
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("zones");
        QTest::addColumn<QString>("length");
        QTest::newRow("one keyword") << QStringList{u"shop"_s} << 0 << u"ru,com,biz"_s << QString();
        QTest::newRow("two keywords") << QStringList{u"green"_s, u"line"_s} << 0 << u"ru,su"_s << QString();
        QTest::newRow("Cyrillic, many spellings") << QStringList{u"щука"_s, u"ёж"_s} << 0 << u"com"_s << QString();
        QTest::newRow("Cyrillic, one spelling") << QStringList{u"тест"_s} << 0 << u"ru"_s << QString();
        QTest::newRow("base before and after") << QStringList{u"shop"_s} << 1 << u"ru,org"_s << QString();
        QTest::newRow("base before, length") << QStringList{u"shop"_s} << 2 << u"info"_s << u"8"_s;
        QTest::newRow("base after") << QStringList{u"жук"_s} << 3 << u"net"_s << QString();
    }
    void keywordsFormTheNamesTheWindowForms()
    {
        QFETCH(QStringList, keywords);
        QFETCH(int, method);
        QFETCH(QString, zones);
        QFETCH(QString, length);
        QString error;
        // The category has to exist before the window is built, because BaseWorkspace looks it up
        // by name each time the window asks for base words.
        const int category = WordBase::createCategory(u"Цвета"_s, &error);
        QVERIFY2(category >= 0, qPrintable(error));
        QVERIFY2(WordBase::saveWords(category, u"Цвета"_s, {u"red"_s, u"blue"_s, u"green"_s}, &error), qPrintable(error));

        BaseWorkspace workspace;
        // The window is given the same keywords, method, length and zones as the command line, and
        // the names it forms are the expected output.
        SelectionWindow window(&workspace);
        window.key1->setText(keywords.value(0));
        window.key2->setText(keywords.value(1));
        window.Combo1->setCurrentIndex(method);
        window.Text1->setText(length);
        Zones::Marks marks{};
        // Each zone is marked at the position of its dotted suffix in Zones::suffixes().
        for (const QString &zone : zones.split(u','))
            marks[size_t(Zones::suffixes().indexOf(u'.' + zone))] = true;
        window.setZoneMarks(marks);
        window.formList();

        QStringList args{u"--list"_s, u"-z"_s, zones, u"-m"_s,
                         QStringList{u"standard"_s, u"before-after"_s, u"before"_s, u"after"_s}.at(method)};
        for (const QString &keyword : std::as_const(keywords))
            args += {u"-k"_s, keyword};
        // Only methods other than standard use the word base, so only they are given the category.
        if (method != 0)
            args += {u"--base"_s, u"Цвета"_s};
        if (!length.isEmpty())
            args += {u"-l"_s, length};
        Run run;
        check(args, run);
        QCOMPARE(run.code, 0);
        QVERIFY(!window.List1->names().isEmpty());
        // Same names in the same order: the command forms the list exactly as the window does.
        QCOMPARE(run.lines(), window.List1->names());
    }


    // A row sets environment variables and asks for one URL; proxy is the host and port expected
    // to be used, or empty when the URL should go direct.
    void proxiesComeFromTheEnvironment_data()
    {
        QTest::addColumn<QStringList>("variables"); // name=value
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("proxy"); // host:port, empty for none
        QTest::newRow("http") << QStringList{u"http_proxy=http://p:3128"_s} << u"http://a.ru/"_s << u"p:3128"_s;
        QTest::newRow("https takes its own") << QStringList{u"http_proxy=http://p:1"_s, u"https_proxy=q:8080"_s}
                                             << u"https://a.ru/"_s << u"q:8080"_s;
        QTest::newRow("HTTPS_PROXY in capitals") << QStringList{u"HTTPS_PROXY=http://q:2"_s} << u"https://a.ru/"_s
                                                 << u"q:2"_s;
        // Only the lower-case http_proxy is used for http URLs, while https_proxy is read in
        // either case.
        QTest::newRow("HTTP_PROXY in capitals is not taken")
            << QStringList{u"HTTP_PROXY=http://q:2"_s} << u"http://a.ru/"_s << QString();
        QTest::newRow("all_proxy") << QStringList{u"all_proxy=socks5://s:1080"_s} << u"https://a.ru/"_s << u"s:1080"_s;
        QTest::newRow("no_proxy domain")
            << QStringList{u"https_proxy=q:1"_s, u"no_proxy=localhost,.nic.ru"_s} << u"https://www.nic.ru/"_s
            << QString();
        // no_proxy entries match whole domain labels: nic.ru matches neither panic.ru nor anything
        // ending in "nic.ru" without a dot before it.
        QTest::newRow("no_proxy is no substring")
            << QStringList{u"https_proxy=q:1"_s, u"no_proxy=nic.ru"_s} << u"https://panic.ru/"_s << u"q:1"_s;
        QTest::newRow("no_proxy star") << QStringList{u"http_proxy=q:1"_s, u"no_proxy=*"_s} << u"http://a.ru/"_s
                                       << QString();
        QTest::newRow("no_proxy subnet") << QStringList{u"http_proxy=q:1"_s, u"no_proxy=10.0.0.0/8"_s}
                                         << u"http://10.1.2.3/"_s << QString();
        QTest::newRow("nothing set") << QStringList{} << u"https://a.ru/"_s << QString();
        // A proxy whose scheme is neither http nor socks is dropped, so the request goes direct
        // rather than failing.
        QTest::newRow("an unknown scheme") << QStringList{u"https_proxy=ftp://q:1"_s} << u"https://a.ru/"_s
                                           << QString();
    }
    void proxiesComeFromTheEnvironment()
    {
        QFETCH(QStringList, variables);
        QFETCH(QString, url);
        QFETCH(QString, proxy);
        // An empty environment rather than the system one, so only the row's variables count.
        QProcessEnvironment env;
        for (const QString &v : std::as_const(variables))
            env.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        EnvironmentProxies factory(env);
        const QList<QNetworkProxy> proxies = factory.queryProxy(QNetworkProxyQuery(QUrl(url)));
        // Exactly one answer every time: NoProxy when nothing applies, never an empty list.
        QCOMPARE(proxies.size(), 1);
        if (proxy.isEmpty())
            QCOMPARE(proxies.first().type(), QNetworkProxy::NoProxy);
        else
            QCOMPARE(u"%1:%2"_s.arg(proxies.first().hostName()).arg(proxies.first().port()), proxy);
        // WHOIS and DNS questions never go through a web proxy.
        QCOMPARE(factory.queryProxy(QNetworkProxyQuery(u"whois.example"_s, 43)).first().type(),
                 QNetworkProxy::NoProxy);
    }

    void theInstalledCommandGoesThroughTheProxyWithoutADisplay()
    {
        // The real command, its files in a data folder of its own, every
        // page asked through a proxy that is this test.
        QTemporaryDir home;
        // The built command is copied into a temporary folder and left readable and executable by
        // its owner only.
        QVERIFY(QFile::copy(binary(u"tarvelin-check"_s), home.filePath(u"tarvelin-check"_s)));
        QFile::setPermissions(home.filePath(u"tarvelin-check"_s), QFile::ReadOwner | QFile::ExeOwner);
        QByteArrayList asked;
        // The proxy records every request target and answers each one 502, so no page can decide a
        // name.
        TestHttpServer proxy([&asked](const QByteArray &target) {
            asked.append(target);
            TestHttpServer::Answer a;
            a.status = 502;
            return a;
        });
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With every display variable removed the command must run with no graphical session at
        // all.
        env.remove(u"DISPLAY"_s);
        env.remove(u"WAYLAND_DISPLAY"_s);
        env.remove(u"QT_QPA_PLATFORM"_s);
        // no_proxy is removed so the local proxy address is not skipped because of the tester's
        // own settings.
        env.remove(u"no_proxy"_s);
        env.remove(u"NO_PROXY"_s);
        // XDG_DATA_HOME points at the temporary folder, so the command's files land where the last
        // check looks for them.
        env.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
        env.insert(u"http_proxy"_s, QString::fromLatin1(proxy.base()));
        env.insert(u"https_proxy"_s, QString::fromLatin1(proxy.base()));
        QProcess process;
        // Page mode with DNS turned off, so every answer has to go through the proxy.
        start(process, home.filePath(u"tarvelin-check"_s), {u"--mode"_s, u"page"_s, u"--no-dns"_s, u"x.ru"_s, u"y.ru"_s},
              env,
              {});
        // An http page asked of the proxy by its address, an https one through a tunnel.
        auto seen = [&asked](const char *start, const char *end) {
            // True once any recorded target has both the given start and the given end.
            for (const QByteArray &target : std::as_const(asked))
                if (target.startsWith(start) && target.endsWith(end))
                    return true;
            return false;
        };
        // An http page is asked of the proxy by its full URL and an https host as host:443 through
        // a tunnel; waits up to 30 s for both, printing every target if they never come.
        QTRY_VERIFY2_WITH_TIMEOUT(seen("http://www.whois-service.ru/", "") && seen("www.nic.ru", ":443"),
                                  asked.join(' ').constData(), 30000);
        // Ctrl+C only if the command is still running by then.
        if (process.state() == QProcess::Running)
            interrupt(process);
        Run run;
        finish(process, run);
        // Every page answered 502, so no name was decided and the status is 1.
        QCOMPARE(run.code, 1);
        // Its files went to its data folder, the journal with them.
        QVERIFY(QFile::exists(home.filePath(u"data/Tarvelin/podbor.db"_s)));
    }
};

QTEST_MAIN(TestCli)
#include "tst_cli.moc"
