// The rules of the check engine, without any window: what a page proves,
// which name a verdict lands on, the self-check of each registrar row, the
// pause on a limiting service, and the journal that outlives a crash.
#include "checking/check_engine.h"
#include "checking/classification.h"
#include "checking/page_reading.h"
#include "checking/registrar_table.h"
#include "checking/run_journal.h"
#include "common/cp1251.h"
#include "support/fake_browser.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/program_folder.h"

#include <QItemSelectionModel>
#include <QTest>

using namespace Qt::StringLiterals;
using Classification::Outcome;
using List = CheckEngine::List;

Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(PageLoad)

namespace {

const QString kTaken0 = u"Домен зан"_s;
const QString kFree0 = u"Доменное имя свобо"_s;
const QString kTaken1 = u"К сожален"_s;
const QString kFree1 = u"Поздравля"_s;

QList<RegistrarTable::Row> rows(bool selfCheck)
{
    const QString taken = selfCheck ? u"known-taken.ru"_s : QString();
    const QString free = selfCheck ? u"known-free.ru"_s : QString();
    return {{u"http://r0.test/?q="_s, u"http://reg/?d="_s, u"&Next=1"_s, kTaken0, kFree0, taken, free},
            {u"http://r1.test/?q="_s, u"http://reg/?d="_s, u"&Next=1"_s, kTaken1, kFree1, taken, free}};
}

QString about(const QString &name, const QString &text)
{
    return u"<html><body><h1>Whois %1</h1><p>%2</p></body></html>"_s.arg(name, text);
}

PageLoad whole(const QString &markup)
{
    PageLoad p;
    p.delivery = Delivery::Whole;
    p.status = 200;
    p.markup = markup;
    return p;
}

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT

    ProgramFolder *folder = nullptr;
    FakeDesktop *desktop = nullptr;
    FakeBrowser *browser = nullptr;
    FakeClock *clock = nullptr;
    RegistrarTable *table = nullptr;
    CheckEngine *engine = nullptr;

    void makeEngine(bool selfCheck)
    {
        delete engine;
        delete table;
        table = new RegistrarTable(rows(selfCheck));
        engine = new CheckEngine(*table, *browser, *clock);
    }
    void setCandidates(const QStringList &names) { engine->model(List::Candidates)->reset(names); }
    QStringList candidates() const { return engine->names(List::Candidates); }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            engine->tick();
    }
    // The page of the newest load, about the name it was loaded for.
    void answer(const QString &marker)
    {
        const QString address = browser->visits.last();
        browser->arrive(about(address.mid(address.indexOf(u'=') + 1), marker));
    }

private slots:
    void init()
    {
        folder = new ProgramFolder({u"temp"_s});
        desktop = new FakeDesktop;
        browser = new FakeBrowser;
        clock = new FakeClock;
        makeEngine(false);
    }
    void cleanup()
    {
        delete engine;
        engine = nullptr;
        delete table;
        table = nullptr;
        delete clock;
        delete browser;
        delete desktop;
        delete folder;
    }

    void judge_data()
    {
        QTest::addColumn<PageLoad>("page");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<QString>("free");
        QTest::addColumn<Outcome>("outcome");

        auto row = [](const char *name, const PageLoad &page, const QString &taken, const QString &free,
                      Outcome outcome) { QTest::newRow(name) << page << taken << free << outcome; };
        const QString c = u"cand.ru"_s;
        row("taken marker as a word prefix", whole(about(c, u"Домен занят другим"_s)), kTaken0, kFree0, Outcome::Taken);
        row("taken marker in another letter case", whole(about(c, u"ДОМЕН ЗАНЯТ"_s)), kTaken0, kFree0, Outcome::NoAnswer);
        row("row 1's free marker against row 1", whole(about(c, u"Поздравляем!"_s)), kTaken1, kFree1, Outcome::Free);
        row("row 1's free marker against row 0", whole(about(c, u"Поздравляем!"_s)), kTaken0, kFree0, Outcome::NoAnswer);
        row("both markers count as taken", whole(about(c, u"Домен занят. Доменное имя свободно"_s)), kTaken0, kFree0, Outcome::Taken);
        row("a page that itself says unreachable", whole(about(c, u"Сервер не найден. Доменное имя свободно"_s)), kTaken0, kFree0, Outcome::Failed);
        row("the name in another letter case", whole(about(u"CAND.RU"_s, u"Доменное имя свободно"_s)), kTaken0, kFree0, Outcome::Free);
        row("a page that names no candidate", whole(about(u"other.ru"_s, u"Доменное имя свободно"_s)), kTaken0, kFree0, Outcome::NoAnswer);
        row("the name inside a longer name", whole(about(u"mycand.ru"_s, u"Доменное имя свободно"_s)), kTaken0, kFree0, Outcome::NoAnswer);
        row("the name only in an attribute",
            whole(u"<form><input value=\"cand.ru\"></form><p>Доменное имя свободно</p>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        row("the name only in a script",
            whole(u"<script>var d='cand.ru';</script><!-- cand.ru --><p>Доменное имя свободно</p>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        row("markers written as character references",
            whole(about(c, u"&#1044;&#1086;&#1084;&#1077;&#1085;&#1085;&#1086;&#1077;&nbsp;&#x438;&#x43C;&#x44F; &#1089;&#1074;&#1086;&#1073;&#1086;&#1076;&#1085;&#1086;"_s)),
            kTaken0, kFree0, Outcome::Free);
        row("the name written with references", whole(about(u"cand&#46;ru"_s, u"Домен занят"_s)), kTaken0, kFree0, Outcome::Taken);
        row("a rate-limit page whose banner holds the free marker",
            whole(about(c, u"<div class=banner>Доменное имя свободно? Зарегистрируйте!</div>"
                           u"<p>Превышен лимит запросов, попробуйте позже</p>"_s)), kTaken0, kFree0, Outcome::Blocked);
        row("a captcha page", whole(about(c, u"Введите код с картинки. Доменное имя свободно для заказа"_s)), kTaken0, kFree0, Outcome::Blocked);
        row("a maintenance page starting like the taken marker",
            whole(about(c, u"К сожалению, сервис временно недоступен"_s)), kTaken1, kFree1, Outcome::Blocked);

        PageLoad broken = whole(about(c, u"Доменное имя свободно"_s));
        broken.delivery = Delivery::Broken;
        broken.reason = u"обрыв соединения"_s;
        row("a broken load holding the free marker", broken, kTaken0, kFree0, Outcome::Failed);
        for (int status : {404, 500}) {
            PageLoad error = whole(about(c, u"Доменное имя свободно"_s));
            error.delivery = Delivery::HttpError;
            error.status = status;
            row(status == 404 ? "HTTP 404 holding the free marker" : "HTTP 500 holding the free marker",
                error, kTaken0, kFree0, Outcome::NoAnswer);
        }
        for (int status : {429, 503}) {
            PageLoad limit = whole(about(c, u"Доменное имя свободно"_s));
            limit.delivery = Delivery::HttpError;
            limit.status = status;
            row(status == 429 ? "HTTP 429" : "HTTP 503", limit, kTaken0, kFree0, Outcome::Blocked);
        }
    }
    void judge()
    {
        QFETCH(PageLoad, page);
        QFETCH(QString, taken);
        QFETCH(QString, free);
        QFETCH(Outcome, outcome);
        QCOMPARE(Classification::judge(page, taken, free, u"cand.ru"_s).outcome, outcome);
    }

    void visibleText_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("text");
        QTest::newRow("tags out, spaces folded, lower case")
            << u"<p>Домен\n  <b>CAND.ru</b></p>"_s << u"домен cand.ru"_s;
        QTest::newRow("scripts, styles and comments out")
            << u"a<script>x < y && 'b'</script>b<style>p{}</style>c<!-- d -->e"_s << u"a b ce"_s;
        QTest::newRow("tags within a line part no words")
            << u"<p><b>cand</b>.<span>ru</span></p><div>next</div>"_s << u"cand.ru next"_s;
        QTest::newRow("references resolved") << u"&laquo;&#1044;&#x414;&amp;&nbsp;x&raquo;"_s << u"«дд& x»"_s;
        QTest::newRow("a lone < is text") << u"1 < 2"_s << u"1 < 2"_s;
        QTest::newRow("a quote in a bare value does not swallow the page")
            << u"<a href=x'y>one</a> two"_s << u"one two"_s;
        QTest::newRow("an unknown entity stays") << u"&nosuch; &#;"_s << u"&nosuch; &#;"_s;
    }
    void visibleText()
    {
        QFETCH(QString, markup);
        QFETCH(QString, text);
        QCOMPARE(PageReading::visibleText(markup), text);
    }

    void charsets_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        const QString text = u"<meta charset=\"%1\">Доменное имя свободно"_s;
        QTest::newRow("header UTF-8, bytes and meta Windows-1251")
            << Cp1251::encode(text.arg(u"windows-1251"_s)) << QByteArray("text/html; charset=utf-8");
        QTest::newRow("header Windows-1251, bytes and meta UTF-8")
            << text.arg(u"utf-8"_s).toUtf8() << QByteArray("text/html; charset=windows-1251");
        QTest::newRow("header UTF-8, no meta, Windows-1251 bytes")
            << Cp1251::encode(u"Доменное имя свободно"_s) << QByteArray("text/html; charset=utf-8");
        QTest::newRow("nothing declared, UTF-8 bytes") << u"Доменное имя свободно"_s.toUtf8() << QByteArray();
    }
    void charsets()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QVERIFY(PageReading::decode(body, contentType).contains(u"Доменное имя свободно"_s));
    }

    void verdictsLandOnTheirOwnName_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("free");
        QTest::addColumn<QStringList>("left");
        const QStringList bc{u"b.ru"_s, u"c.ru"_s};
        QTest::newRow("nothing") << u"nothing"_s << QStringList{u"a.ru"_s} << bc;
        QTest::newRow("another entry selected") << u"select b"_s << QStringList{u"a.ru"_s} << bc;
        QTest::newRow("the last entry selected, as an export does") << u"select last"_s << QStringList{u"a.ru"_s} << bc;
        QTest::newRow("the run stopped: a late page still counts") << u"stop"_s << QStringList{u"a.ru"_s} << bc;
        QTest::newRow("the list replaced, a kept") << u"replace keeping"_s << QStringList{u"a.ru"_s}
                                                  << QStringList{u"c.ru"_s, u"d.ru"_s};
        QTest::newRow("a deleted") << u"delete"_s << QStringList() << bc;
        QTest::newRow("the list replaced without a") << u"replace"_s << QStringList()
                                                     << QStringList{u"d.ru"_s};
        QTest::newRow("the list cleared") << u"clear"_s << QStringList() << QStringList();
    }
    void verdictsLandOnTheirOwnName()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, free);
        QFETCH(QStringList, left);
        setCandidates({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s});
        engine->press();
        const quint64 loadOfA = browser->lastId;
        NameListModel *list = engine->model(List::Candidates);
        QItemSelectionModel *cursor = engine->selection(List::Candidates);
        if (meanwhile == u"select b"_s)
            cursor->setCurrentIndex(list->index(1), QItemSelectionModel::ClearAndSelect);
        else if (meanwhile == u"select last"_s)
            cursor->setCurrentIndex(list->index(2), QItemSelectionModel::ClearAndSelect);
        else if (meanwhile == u"stop"_s)
            engine->press();
        else if (meanwhile == u"replace keeping"_s)
            list->replace({u"c.ru"_s, u"a.ru"_s, u"d.ru"_s});
        else if (meanwhile == u"delete"_s)
            list->removeAt(0);
        else if (meanwhile == u"replace"_s)
            list->replace({u"d.ru"_s});
        else if (meanwhile == u"clear"_s)
            list->reset({});
        browser->arriveFor(loadOfA, about(u"a.ru"_s, u"Доменное имя свободно"_s));
        QCOMPARE(engine->names(List::Free), free);
        QCOMPARE(candidates(), left);
        QVERIFY(engine->names(List::Taken).isEmpty());
    }

    void aPageOfAnAbandonedLoadChangesNothing()
    {
        setCandidates({u"a.ru"_s, u"b.ru"_s});
        engine->press();
        const quint64 loadOfA = browser->lastId;
        ticks(3); // b's page is asked for; a's load is abandoned
        QCOMPARE(browser->visits.size(), 2);
        browser->arriveFor(loadOfA, about(u"a.ru"_s, u"Доменное имя свободно"_s));
        QVERIFY(engine->names(List::Free).isEmpty());
        QCOMPARE(candidates(), (QStringList{u"a.ru"_s, u"b.ru"_s}));
        answer(u"Поздравляем!"_s); // b's own page, on row 1
        QCOMPARE(engine->names(List::Free), QStringList{u"b.ru"_s});
    }

    void aFailedNameIsNeverAlsoSorted()
    {
        setCandidates({u"a.ru"_s});
        engine->press();
        PageLoad cut = whole(about(u"a.ru"_s, u"Доменное имя свободно"_s));
        cut.delivery = Delivery::Broken;
        cut.reason = u"обрыв соединения"_s;
        browser->deliver(cut);
        QCOMPARE(engine->names(List::Failed), QStringList{u"a.ru"_s});
        QVERIFY(engine->names(List::Free).isEmpty());
        QCOMPARE(candidates(), QStringList{u"a.ru"_s});
        QCOMPARE(clock->interval(), 1900);
    }

    void eachRowProvesItselfFirst()
    {
        makeEngine(true);
        setCandidates({u"a.ru"_s});
        engine->press();
        // Known taken and free names on both rows come before the first candidate.
        for (int i = 0; i < 4; ++i) {
            const QString &visit = browser->visits.last();
            answer(visit.contains(u"known-taken"_s) ? (visit.contains(u"r0."_s) ? u"Домен занят"_s : u"К сожалению, занят"_s)
                                                    : (visit.contains(u"r0."_s) ? u"Доменное имя свободно"_s : u"Поздравляем!"_s));
            ticks(i == 0 ? 3 : 2);
        }
        QCOMPARE(browser->visits,
                 (QStringList{u"http://r0.test/?q=known-taken.ru"_s, u"http://r1.test/?q=known-taken.ru"_s,
                              u"http://r0.test/?q=known-free.ru"_s, u"http://r1.test/?q=known-free.ru"_s,
                              u"http://r0.test/?q=a.ru"_s}));
        QVERIFY(engine->names(List::Taken).isEmpty() && engine->names(List::Free).isEmpty());
        QCOMPARE(engine->progressValue(), 0); // the self-check is not the user's progress
        answer(u"Доменное имя свободно"_s);
        QCOMPARE(engine->names(List::Free), QStringList{u"a.ru"_s});
        QVERIFY(desktop->messages.isEmpty());

        // A page that proves nothing: that row checks itself again before its
        // next name; the other row, still trusted, goes on with the names.
        setCandidates({u"b.ru"_s, u"c.ru"_s, u"d.ru"_s});
        ticks(2);
        QCOMPARE(browser->visits.last(), u"http://r1.test/?q=b.ru"_s);
        answer(u"ничего"_s);
        QCOMPARE(engine->names(List::Candidates).size(), 3);
        ticks(2);
        QCOMPARE(browser->visits.last(), u"http://r0.test/?q=c.ru"_s);
        answer(u"Домен занят"_s);
        ticks(2);
        QCOMPARE(browser->visits.last(), u"http://r1.test/?q=known-taken.ru"_s);
    }

    void aRowThatFailsItsSelfCheckGivesNoMoreVerdicts()
    {
        makeEngine(true);
        setCandidates({u"a.ru"_s, u"b.ru"_s});
        engine->press();
        answer(u"Доменное имя свободно"_s); // row 0 calls its known taken name free
        QVERIFY(!engine->rowTrusted(0));
        QVERIFY(engine->rowTrusted(1));
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(desktop->messages.first().title, u"Подбор доменных имён"_s);
        QVERIFY(desktop->messages.first().text.contains(u"r0.test"_s));
        QVERIFY(desktop->messages.first().text.contains(u"ответил «свободно»"_s));
        ticks(3);
        QCOMPARE(browser->visits.last(), u"http://r1.test/?q=known-taken.ru"_s);
        answer(u"К сожалению, занят"_s);
        ticks(2);
        QCOMPARE(browser->visits.last(), u"http://r1.test/?q=known-free.ru"_s); // row 0 is passed over
        answer(u"Поздравляем!"_s);
        ticks(2);
        QCOMPARE(browser->visits.last(), u"http://r1.test/?q=a.ru"_s);

        // Row 1 fails too: nothing is left, the run stops and says so.
        makeEngine(true);
        desktop->messages.clear();
        setCandidates({u"a.ru"_s});
        engine->press();
        answer(u"ничего"_s); // no verdict on a known taken name
        ticks(3);
        answer(u"Поздравляем!"_s); // row 1 calls its known taken name free
        QCOMPARE(engine->caption(), u"Подбор"_s);
        QVERIFY(!clock->isActive());
        QVERIFY(!engine->progressShown());
        QCOMPARE(desktop->messages.size(), 3);
        QCOMPARE(desktop->messages.last().text, u"Подбор остановлен: ни один сервис проверки не прошёл самопроверку."_s);
        QCOMPARE(candidates(), QStringList{u"a.ru"_s});
    }

    void aLimitingServiceIsPausedAndAskedAgain()
    {
        setCandidates({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s});
        engine->press();
        PageLoad limited = whole(about(u"a.ru"_s, u"Too many requests"_s));
        limited.delivery = Delivery::HttpError;
        limited.status = 429;
        limited.retryAfterSeconds = 30;
        browser->deliver(limited);
        QCOMPARE(engine->pauseLeft(0), 30000);
        QCOMPARE(candidates(), (QStringList{u"a.ru"_s, u"b.ru"_s, u"c.ru"_s}));
        ticks(3);
        // Row 1 goes on meanwhile, and with the same name.
        QCOMPARE(browser->visits.last(), u"http://r1.test/?q=a.ru"_s);
        browser->deliver([&] { PageLoad p = limited; p.retryAfterSeconds = -1; return p; }());
        QCOMPARE(engine->pauseLeft(1), 60000);
        ticks(2);
        QCOMPARE(browser->visits.size(), 2); // both wait
        QCOMPARE(engine->label(), u"Пауза: сервис ограничил частоту запросов, осталось 30 с"_s);
        clock->time += 30000;
        ticks(1);
        QCOMPARE(browser->visits.last(), u"http://r0.test/?q=a.ru"_s);
        answer(u"Домен занят"_s);
        QCOMPARE(engine->names(List::Taken), QStringList{u"a.ru"_s});

        // Without Retry-After the pause doubles, up to a quarter of an hour;
        // row 0's answer has set it back to a minute.
        qint64 next[2] = {60000, 120000};
        for (int i = 0; i < 12; ++i) {
            clock->time += 1000000;
            ticks(2);
            PageLoad again = limited;
            again.retryAfterSeconds = -1;
            browser->deliver(again);
            const int row = browser->visits.last().contains(u"r1."_s) ? 1 : 0;
            QCOMPARE(engine->pauseLeft(row), next[row]);
            next[row] = std::min<qint64>(next[row] * 2, 900000);
        }
        QCOMPARE(next[0], 900000);
        QCOMPARE(next[1], 900000);
    }

    void theJournalHoldsEveryVerdictAndRestoresTheLists()
    {
        RunJournal journal(Paths::journalFile());
        QVERIFY2(journal.isOpen(), qPrintable(journal.error()));
        engine->setJournal(&journal);
        setCandidates({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s, u"d.ru"_s});
        engine->model(List::Taken)->reset({u"old.ru"_s});
        engine->press();
        answer(u"Домен занят"_s);
        ticks(3);
        answer(u"Поздравляем!"_s);
        ticks(2);
        PageLoad broken = whole({});
        broken.delivery = Delivery::Broken;
        broken.reason = u"превышено время ожидания"_s;
        browser->deliver(broken);
        engine->model(List::Candidates)->append({u"e.ru"_s}); // the user adds a name meanwhile
        ticks(2);
        answer(u"Поздравляем!"_s);

        const QList<RunJournal::Verdict> verdicts = journal.verdicts();
        QCOMPARE(verdicts.size(), 4);
        QCOMPARE(verdicts[0].name, u"a.ru"_s);
        QCOMPARE(verdicts[0].outcome, Outcome::Taken);
        QCOMPARE(verdicts[1].row, 1);
        QCOMPARE(verdicts[1].status, 200);
        QCOMPARE(verdicts[2].outcome, Outcome::Failed);
        QCOMPARE(verdicts[2].reason, u"превышено время ожидания"_s);
        QVERIFY(verdicts[3].at > 0);

        // A second session finds the run open and rebuilds it exactly.
        RunJournal later(Paths::journalFile());
        const std::optional<RunJournal::State> state = later.interrupted();
        QVERIFY(state);
        QCOMPARE(state->candidates, candidates());
        QCOMPARE(state->results.taken, engine->names(List::Taken));
        QCOMPARE(state->results.free, engine->names(List::Free));
        QCOMPARE(state->results.failed, engine->names(List::Failed));

        // A stopped run leaves nothing to take up.
        engine->press();
        QVERIFY(!RunJournal(Paths::journalFile()).interrupted());
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
