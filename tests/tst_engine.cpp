// The check engine without any window: what a page proves and of which
// name, the rules of a domain name, the rule table that turns evidence into a
// verdict, each source's queue, pace and health, and runs over fake sources
// on a fake clock: answers tied to their questions, runs that always end.
#include "checking/check_engine.h"
#include "checking/classification.h"
#include "checking/domain_name.h"
#include "checking/page_reading.h"
#include "checking/page_source.h"
#include "checking/registrar_table.h"
#include "checking/run_journal.h"
#include "checking/run_lists.h"
#include "checking/time_left.h"
#include "checking/verdict_rules.h"
#include "common/cp1251.h"
#include "common/name_list.h"
#include "common/paths.h"
#include "support/fake_browser.h"
#include "support/fake_clock.h"
#include "support/fake_desktop.h"
#include "support/fake_source.h"
#include "support/program_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;
using Classification::Outcome;
using List = CheckEngine::List;
using Role = CheckSource::Role;
using VerdictRules::Decision;
using VerdictRules::Evidence;

Q_DECLARE_METATYPE(Outcome)
Q_DECLARE_METATYPE(PageLoad)
Q_DECLARE_METATYPE(CheckSettings::Mode)
Q_DECLARE_METATYPE(Decision::Kind)
Q_DECLARE_METATYPE(QList<Evidence>)

namespace {

const QString kTaken0 = u"Домен зан"_s;
const QString kFree0 = u"Доменное имя свобо"_s;
const QString kTaken1 = u"К сожален"_s;
const QString kFree1 = u"Поздравля"_s;

RegistrarTable::Row row(int n, const QString &knownTaken = {})
{
    return n == 0 ? RegistrarTable::Row{u"http://r0.test/?q="_s, u"http://reg/?d="_s, u"&Next=1"_s, kTaken0, kFree0, knownTaken}
                  : RegistrarTable::Row{u"http://r1.test/?q="_s, u"http://reg/?d="_s, u"&Next=1"_s, kTaken1, kFree1, knownTaken};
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

PageLoad brokenLoad(const QString &reason)
{
    PageLoad p;
    p.delivery = Delivery::Broken;
    p.reason = reason;
    p.markup = u"<h1>Сервер не найден</h1>"_s;
    return p;
}

Evidence said(Role role, Answer::Kind kind, const QString &detail = {})
{
    return {role, kind, u"s"_s, detail, 0};
}

Answer answer(Answer::Kind kind, int retryAfter = -1)
{
    return {kind, u"ответ"_s, retryAfter};
}

} // namespace

class TestEngine : public QObject
{
    Q_OBJECT

    ProgramFolder *folder = nullptr;
    FakeDesktop *desktop = nullptr;
    FakeClock *clock = nullptr;
    CheckEngine *engine = nullptr;

    void makeEngine()
    {
        delete engine;
        engine = new CheckEngine(*clock);
        tellUser(*engine);
    }
    // A registrar page row on a fake browser of its own.
    PageSource *page(int n, FakeBrowser **browser, const QString &knownTaken = {})
    {
        *browser = new FakeBrowser;
        return new PageSource(row(n, knownTaken), *browser, *clock, engine);
    }
    FakeSource *registry(FakeSource::Rule rule = {}, const QString &knownTaken = {}, const QString &id = u"reg"_s)
    {
        return new FakeSource(Role::Registry, FakeSource::info(id, {}, knownTaken), *clock, std::move(rule), engine);
    }
    void use(const QList<CheckSource *> &sources, CheckSettings::Mode mode, bool dnsFirst = false,
             bool askDates = true)
    {
        engine->setSources(sources);
        CheckSettings settings;
        settings.mode = mode;
        settings.dnsFirst = dnsFirst;
        settings.askDates = askDates;
        engine->setSettings(settings);
    }
    void setCandidates(const QStringList &names) { engine->model(List::Candidates)->reset(names); }
    QStringList candidates() const { return engine->names(List::Candidates); }
    // The page of the browser's newest load, about the name it was loaded for.
    static void answerPage(FakeBrowser *browser, const QString &marker)
    {
        const QString address = browser->visits.last();
        browser->arrive(about(address.mid(address.indexOf(u'=') + 1), marker));
    }
    static Answer::Kind byName(const QString &name) { return name.startsWith(u't') ? Answer::Taken : Answer::Free; }

private slots:
    void init()
    {
        folder = new ProgramFolder({u"temp"_s});
        desktop = new FakeDesktop;
        clock = new FakeClock;
        makeEngine();
    }
    void cleanup()
    {
        delete engine;
        engine = nullptr;
        delete clock;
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
            whole(u"<html><body><div class=banner>Доменное имя свободно? Зарегистрируйте!</div><h1>Whois cand.ru</h1>"
                  u"<p>Превышен лимит запросов, попробуйте позже</p></body></html>"_s), kTaken0, kFree0, Outcome::Blocked);
        row("a captcha page", whole(about(c, u"Введите код с картинки. Доменное имя свободно для заказа"_s)), kTaken0, kFree0, Outcome::Blocked);
        row("a maintenance page starting like the taken marker",
            whole(about(c, u"К сожалению, сервис временно недоступен"_s)), kTaken1, kFree1, Outcome::Blocked);

        // The words are there, but not about the candidate: no verdict.
        const QString free = u"Доменное имя свободно"_s;
        row("the name in the title only",
            whole(u"<html><head><title>Whois cand.ru</title></head><body><p>Доменное имя свободно</p></body></html>"_s),
            kTaken0, kFree0, Outcome::NoAnswer);
        row("the name in a form field only",
            whole(u"<form><textarea>cand.ru</textarea><select><option>cand.ru</option></select></form>"
                  u"<p>Доменное имя свободно</p>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        row("the verdict in a hidden block",
            whole(u"<h1>Whois cand.ru</h1><div hidden><p>Доменное имя свободно</p></div><p>Информация</p>"_s),
            kTaken0, kFree0, Outcome::NoAnswer);
        row("the verdict in a display:none block",
            whole(u"<h1>Whois cand.ru</h1><div style=\"color: red; display : none\"><div>x</div>"
                  u"Доменное имя свободно</div>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        row("the verdict in a visibility:hidden template",
            whole(u"<h1>cand.ru</h1><span style='visibility:hidden'>Доменное имя свободно</span>"_s),
            kTaken0, kFree0, Outcome::NoAnswer);
        row("the verdict in a script",
            whole(u"<h1>cand.ru</h1><script>show('Доменное имя свободно')</script><p>Подождите</p>"_s),
            kTaken0, kFree0, Outcome::NoAnswer);
        row("the verdict in a comment",
            whole(u"<h1>cand.ru</h1><!-- <p>Домен занят</p> --><p>Подождите</p>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        row("the verdict in another name's block",
            whole(u"<h1>Whois cand.ru</h1><p>Проверяем…</p><ul><li>cand.com — Доменное имя свободно</li></ul>"_s),
            kTaken0, kFree0, Outcome::NoAnswer);
        row("another name between the name and the verdict",
            whole(u"<h1>cand.ru</h1><p>Похожее имя cand-shop.ru: Доменное имя свободно</p>"_s),
            kTaken0, kFree0, Outcome::NoAnswer);
        row("a site-wide banner above the answer",
            whole(u"<div class=top>Поздравляем! Скидки на хостинг</div><h1>Whois cand.ru</h1><p>Загрузка</p>"_s),
            kTaken1, kFree1, Outcome::NoAnswer);
        row("a taken widget about someone else's name",
            whole(u"<h1>cand.ru</h1><p>Доменное имя свободно</p><aside><p>other.ru</p><p>Домен занят</p></aside>"_s),
            kTaken0, kFree0, Outcome::Free);
        row("a hidden captcha template does not pause",
            whole(u"<h1>cand.ru</h1><p>Домен занят</p><div hidden>Введите код с картинки</div>"
                  u"<script>var t='попробуйте позже';</script>"_s), kTaken0, kFree0, Outcome::Taken);
        row("the verdict in the same row as the name",
            whole(u"<table><tr><td>cand.ru</td><td>Доменное имя свободно</td></tr></table>"_s),
            kTaken0, kFree0, Outcome::Free);
        row("the verdict before the name in one paragraph",
            whole(u"<p>"_s + free + u": cand.ru</p>"_s), kTaken0, kFree0, Outcome::Free);


        // Answers tied to the name as a person reads them: the block that
        // names it, or the one right before or after in the same element.
        row("the answer in the heading over the name's sentence",
            whole(u"<main><section class=result><h2>Домен занят</h2><p>Домен cand.ru зарегистрирован 01.02.2003</p>"
                  u"</section></main>"_s), kTaken0, kFree0, Outcome::Taken);
        row("the answer in the block after the name's heading, in a card",
            whole(u"<div class=card><h3>cand.ru</h3><div><b>Доменное имя свободно</b></div></div>"_s),
            kTaken0, kFree0, Outcome::Free);
        row("text beside a block in one section",
            whole(u"<div class=result>Домен занят<p>Домен cand.ru зарегистрирован</p></div>"_s), kTaken0, kFree0, Outcome::Taken);
        row("the rows of one table",
            whole(u"<table><tr><th>Домен</th><td>cand.ru</td></tr><tr><th>Статус</th><td>Домен занят</td></tr></table>"_s),
            kTaken0, kFree0, Outcome::Taken);
        row("an advert right before the name's block, outside its section",
            whole(u"<div class=ad><p>Доменное имя свободно? Купите хостинг!</p></div>"
                  u"<div class=result><p>cand.ru</p><p>Проверяем</p></div>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        row("cards laid out name then badge: no badge lent to the next name",
            whole(u"<div class=card><div>other.ru</div><div>Домен занят</div></div>"
                  u"<div class=card><div>cand.ru</div><div>Доменное имя свободно</div></div>"_s), kTaken0, kFree0, Outcome::Free);
        row("the badge of the card before stops at its card",
            whole(u"<div class=card><div>other.ru</div><div>Домен занят</div></div>"
                  u"<div class=card><div>cand.ru</div><div>Проверяем</div></div>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        row("a block before that names another name ties nothing",
            whole(u"<div class=result><p>Домен занят: other.ru</p><p>cand.ru</p></div>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        row("two blocks away is not tied",
            whole(u"<div class=result><p>Домен занят</p><p>Информация</p><p>cand.ru</p></div>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        row("a refusal that names the name is a block page",
            whole(u"<div class=result><h2>Домен занят</h2><p>К сожалению, вы превысили лимит запросов для cand.ru</p></div>"_s),
            kTaken0, kFree0, Outcome::Blocked);
        row("a site-wide banner above the answer, in the page's wrapper",
            whole(u"<main class=wrapper><div class=top>Поздравляем! Скидки на хостинг</div><h1>Whois cand.ru</h1>"
                  u"<p>Загрузка</p></main>"_s), kTaken1, kFree1, Outcome::NoAnswer);
        row("a flat list, name then badge: the badge before belongs to the name before",
            whole(u"<div>other.ru</div><div>Доменное имя свободно</div><div>cand.ru</div><div>Проверяем</div>"_s),
            kTaken0, kFree0, Outcome::NoAnswer);
        row("a definition list, name then badge",
            whole(u"<dl><dt>other.ru</dt><dd>Доменное имя свободно</dd><dt>cand.ru</dt><dd>Проверяем</dd></dl>"_s),
            kTaken0, kFree0, Outcome::NoAnswer);
        row("one block: the marker speaks of the name before it",
            whole(u"<p>other.ru: Доменное имя свободно, cand.ru: на аукционе</p>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        row("one block: the name, its marker, then another name",
            whole(u"<p>cand.ru: Доменное имя свободно, other.ru: на аукционе</p>"_s), kTaken0, kFree0, Outcome::Free);
        row("the first of two style attributes is the one",
            whole(u"<h1>cand.ru</h1><div style=\"display:none\" style=\"display:block\"><p>Доменное имя свободно</p></div>"
                  u"<p>Проверяем</p>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        row("a site-wide notice beside an answer tied to the name",
            whole(u"<header><p>Служба временно недоступна в выходные</p></header>"
                  u"<div class=result><h1>cand.ru</h1><p>Домен занят</p></div>"_s), kTaken0, kFree0, Outcome::Taken);

        // Hidden blocks end where the browser ends them, not at a "</div>"
        // inside a comment, a script or a quoted value.
        for (const auto &[name, inside] : {std::pair{"a comment", u"<!-- </div> -->"_s},
                                           std::pair{"a script", u"<script>var s = '</div>';</script>"_s},
                                           std::pair{"a quoted attribute", u"<span title=\"</div>\"></span>"_s},
                                           std::pair{"a style", u"<style>div::after { content: '</div>' }</style>"_s}}) {
            row(qPrintable(u"a hidden block holding </div> in "_s + QLatin1StringView(name)),
                whole(u"<h1>cand.ru</h1><div hidden><p>x</p>"_s + inside + u"<p>Доменное имя свободно</p></div>"
                      u"<p>Проверяем</p>"_s), kTaken0, kFree0, Outcome::NoAnswer);
        }
        row("a paragraph left open ends at the next block, hidden or not",
            whole(u"<h1>cand.ru</h1><p hidden>скрыто<div>Домен занят</div>"_s), kTaken0, kFree0, Outcome::Taken);
        row("an end tag with nothing to close closes nothing",
            whole(u"<h1>cand.ru</h1><div style=\"display:none\"></span></p></li>Доменное имя свободно</div><p>Проверяем</p>"_s),
            kTaken0, kFree0, Outcome::NoAnswer);
        row("a self-closed div is still open, as a browser reads it",
            whole(u"<h1>cand.ru</h1><div hidden/>Доменное имя свободно</div><p>Проверяем</p>"_s), kTaken0, kFree0, Outcome::NoAnswer);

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
        QTest::newRow("scripts, styles and comments out, as a browser shows the rest")
            << u"a<script>x < y && 'b'</script>b<style>p{}</style>c<!-- d -->e"_s << u"abce"_s;
        QTest::newRow("a script ends only at its own end tag")
            << u"<p>a<script>if (x</y) s = '</p><p>'; </scriptx></script>b</p>"_s << u"ab"_s;
        QTest::newRow("comments end at their own end, the short ones too")
            << u"a<!-->b<!--->c<!-- -- > -->d<!-- x --!>e"_s << u"abcde"_s;
        QTest::newRow("declarations and instructions are no text")
            << u"<!DOCTYPE html><?xml version='1.0'?>a</ >b"_s << u"ab"_s;
        QTest::newRow("a tag cut off at the page's end shows nothing")
            << u"a <div title=\"x"_s << u"a"_s;
        QTest::newRow("text shown as is in xmp")
            << u"<xmp><b>&amp;</b></xmp>"_s << u"<b>&amp;</b>"_s;
        QTest::newRow("a list item ends the one before, a row its cells")
            << u"<ul><li>one<li>two</ul><table><tr><td>a<td>b<tr><td>c</table>"_s << u"one two a b c"_s;
        QTest::newRow("tags within a line part no words")
            << u"<p><b>cand</b>.<span>ru</span></p><div>next</div>"_s << u"cand.ru next"_s;
        QTest::newRow("references resolved") << u"&laquo;&#1044;&#x414;&amp;&nbsp;x&raquo;"_s << u"«дд& x»"_s;
        QTest::newRow("a lone < is text") << u"1 < 2"_s << u"1 < 2"_s;
        QTest::newRow("a quote in a bare value does not swallow the page")
            << u"<a href=x'y>one</a> two"_s << u"one two"_s;
        QTest::newRow("an unknown entity stays") << u"&nosuch; &#;"_s << u"&nosuch; &#;"_s;
        QTest::newRow("the title, hidden elements and form text out")
            << u"<title>T</title><p hidden>h</p><div style=\"display:none\">d<div>x</div>y</div>"
               u"<textarea>t</textarea><select><option>o</select><input value=i>v"_s << u"v"_s;
        QTest::newRow("a word named hidden in a class hides nothing")
            << u"<p class=\"a hidden b\">shown</p>"_s << u"shown"_s;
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


    void domainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ace"); // empty: invalid
        QTest::addColumn<QString>("reason");
        auto ok = [](const char *tag, const QString &name, const QString &ace) { QTest::newRow(tag) << name << ace << QString(); };
        auto bad = [](const char *tag, const QString &name, const QString &reason) { QTest::newRow(tag) << name << QString() << reason; };
        ok("plain", u"Example.RU"_s, u"example.ru"_s);
        ok("inner hyphens and digits", u"a-1-b.com"_s, u"a-1-b.com"_s);
        ok("63 characters", QString(63, u'a') + u".net"_s, QString(63, u'a') + u".net"_s);
        ok("Cyrillic under рф", u"Пример.рф"_s, u"xn--e1afmkfd.xn--p1ai"_s);
        ok("рф in its ASCII form", u"xn--e1afmkfd.xn--p1ai"_s, u"xn--e1afmkfd.xn--p1ai"_s);
        bad("two labels", u"www.example.com"_s, u"недопустимое имя: имя из нескольких меток"_s);
        bad("leading hyphen", u"-a.ru"_s, u"недопустимое имя: дефис в начале или в конце метки"_s);
        bad("trailing hyphen", u"a-.ru"_s, u"недопустимое имя: дефис в начале или в конце метки"_s);
        bad("underscore", u"a_b.ru"_s, u"недопустимое имя: недопустимый символ «_»"_s);
        bad("64 characters", QString(64, u'a') + u".ru"_s, u"недопустимое имя: метка длиннее 63 символов"_s);
        bad("a space", u"my shop.ru"_s, u"недопустимое имя: пробел в имени"_s);
        bad("Cyrillic under ru", u"пример.ru"_s, u"недопустимое имя: кириллица допустима только в зонах на кириллице"_s);
        bad("a byte-order mark read as text", u"п»їexample.ru"_s, u"недопустимое имя: кириллица допустима только в зонах на кириллице"_s);
        bad("a byte-order mark", u"\uFEFFexample.ru"_s, u"недопустимое имя: недопустимый символ «\uFEFF»"_s);
        bad("a zone that does not exist", u"example.nosuchzone"_s, u"недопустимое имя: зоны .nosuchzone нет"_s);
        ok("a generic zone", u"Example.IO"_s, u"example.io"_s);
        ok("a new generic zone", u"my-shop.online"_s, u"my-shop.online"_s);
        ok(".рус in its letters", u"Пример.РУС"_s, u"xn--e1afmkfd.xn--p1acf"_s);
        ok(".укр takes і ї є ґ", u"їжак-ґанок.укр"_s, QString::fromLatin1(QUrl::toAce(u"їжак-ґанок"_s)) + u".xn--j1amh"_s);
        ok(".бел takes ў", u"ўсё.бел"_s, QString::fromLatin1(QUrl::toAce(u"ўсё"_s)) + u".xn--90ais"_s);
        ok(".қаз takes қ and ә", u"қазақәні.қаз"_s, QString::fromLatin1(QUrl::toAce(u"қазақәні"_s)) + u".xn--80ao21a"_s);
        ok(".срб takes ђ and џ", u"ђаџа.срб"_s, QString::fromLatin1(QUrl::toAce(u"ђаџа"_s)) + u".xn--90a3ac"_s);
        bad("a Ukrainian letter under рф", u"їжак.рф"_s, u"недопустимое имя: недопустимый символ «ї»"_s);
        bad("Latin under рус", u"shop.рус"_s, u"недопустимое имя: в зоне .рус имя пишется кириллицей"_s);
        bad("Latin with Cyrillic under укр", u"shopмагазин.укр"_s, u"недопустимое имя: латинские буквы вместе с кириллицей"_s);
        bad("Cyrillic under a Latin zone", u"пример.io"_s, u"недопустимое имя: кириллица допустима только в зонах на кириллице"_s);
        bad("a zone with no table of letters", u"例子.中国"_s,
            u"недопустимое имя: имена в зоне .中国 программа не проверяет: нет таблицы её букв"_s);
        bad("no zone", u"example"_s, u"недопустимое имя: нет зоны"_s);
        bad("empty label", u".ru"_s, u"недопустимое имя: пустая метка"_s);
        bad("Latin under рф", u"example.рф"_s, u"недопустимое имя: в зоне .рф имя пишется кириллицей"_s);
        bad("Latin with Cyrillic under рф", u"shopмагазин.рф"_s, u"недопустимое имя: латинские буквы вместе с кириллицей"_s);
        bad("hyphens in third and fourth place", u"ab--cd.com"_s, u"недопустимое имя: дефисы на третьем и четвёртом местах"_s);
        bad("a NUL", u"a\0b.ru"_s, u"недопустимое имя: управляющий символ в имени"_s);
        bad("markup", u"<b>a</b>.ru"_s, u"недопустимое имя: недопустимый символ «<»"_s);
    }
    void domainNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, ace);
        QFETCH(QString, reason);
        const DomainName::Check check = DomainName::check(name);
        QCOMPARE(check.valid, !ace.isEmpty());
        QCOMPARE(check.valid ? check.ace : QString(), ace);
        QCOMPARE(check.reason, reason);
    }

    void rules_data()
    {
        QTest::addColumn<CheckSettings::Mode>("mode");
        QTest::addColumn<bool>("dnsFirst");
        QTest::addColumn<bool>("pagesInService");
        QTest::addColumn<QList<Evidence>>("evidence");
        QTest::addColumn<Decision::Kind>("kind");
        QTest::addColumn<int>("step"); // for Ask
        QTest::addColumn<bool>("offPages"); // the name's zone is none the registrar pages serve
        const auto both = CheckSettings::PageAndRegistry;
        const auto alone = CheckSettings::RegistryOnly;
        const auto page = CheckSettings::PageOnly;
        const int dnsStep = int(VerdictRules::Step::Dns), pageStep = int(VerdictRules::Step::Page),
                  regStep = int(VerdictRules::Step::Registry);
        auto row = [](const char *tag, CheckSettings::Mode mode, bool dns, bool pages, QList<Evidence> e,
                      Decision::Kind kind, int step = -1, bool offPages = false) {
            QTest::newRow(tag) << mode << dns << pages << e << kind << step << offPages;
        };
        using A = Answer;
        row("default: the page first", both, false, true, {}, Decision::Ask, pageStep);
        row("default: the DNS before the page", both, true, true, {}, Decision::Ask, dnsStep);
        row("delegated is taken", both, true, true, {said(Role::Dns, A::Taken)}, Decision::Taken);
        row("not delegated goes on to the page", both, true, true, {said(Role::Dns, A::Free)}, Decision::Ask, pageStep);
        row("a silent DNS goes on too", alone, true, true, {said(Role::Dns, A::Broken)}, Decision::Ask, regStep);
        row("page taken is taken", both, false, true, {said(Role::Page, A::Taken)}, Decision::Taken);
        row("page free asks the registry", both, false, true, {said(Role::Page, A::Free)}, Decision::Ask, regStep);
        row("page free, not registered: free", both, false, true,
            {said(Role::Page, A::Free), said(Role::Registry, A::Free)}, Decision::Free);
        row("page free, registered: taken", both, false, true,
            {said(Role::Page, A::Free), said(Role::Registry, A::Taken)}, Decision::Taken);
        row("registered beats a free page in page-only order too", page, false, true,
            {said(Role::Page, A::Free), said(Role::Registry, A::Taken)}, Decision::Taken);
        row("page free, the registry silent once: asked again", both, false, true,
            {said(Role::Page, A::Free), said(Role::Registry, A::Broken)}, Decision::Ask, regStep);
        row("page free, the registry silent three times: stays", both, false, true,
            {said(Role::Page, A::Free), said(Role::Registry, A::Broken), said(Role::Registry, A::NoProof),
             said(Role::Registry, A::Broken)}, Decision::Stays);
        row("page free, no registry for the zone: stays", both, false, true,
            {said(Role::Page, A::Free), said(Role::Registry, A::Unserved)}, Decision::Stays);
        row("a page that proves nothing: stays", both, false, true, {said(Role::Page, A::NoProof)}, Decision::Stays);
        row("a broken load: failed", both, false, true, {said(Role::Page, A::Broken)}, Decision::Failed);
        row("no page left: the registry alone", both, false, false, {}, Decision::Ask, regStep);
        row("the page's question came back: the registry alone", both, false, false,
            {said(Role::Page, A::Unserved)}, Decision::Ask, regStep);
        row("the page's question came back, another row left: the page", both, false, true,
            {said(Role::Page, A::Unserved)}, Decision::Ask, pageStep);
        row("no page left, not registered: free", both, false, false, {said(Role::Registry, A::Free)}, Decision::Free);
        row("registry alone: asks the registry", alone, false, true, {}, Decision::Ask, regStep);
        row("registry alone: not registered is free", alone, false, true, {said(Role::Registry, A::Free)}, Decision::Free);
        row("registry alone: registered is taken", alone, false, true, {said(Role::Registry, A::Taken)}, Decision::Taken);
        row("registry alone: no source for the zone", alone, false, true, {said(Role::Registry, A::Unserved)}, Decision::Stays);
        row("page only: never the DNS", page, true, true, {}, Decision::Ask, pageStep);
        row("page only: page free is free", page, false, true, {said(Role::Page, A::Free)}, Decision::Free);
        row("page only: page taken", page, false, true, {said(Role::Page, A::Taken)}, Decision::Taken);
        row("page only: no page left", page, false, false, {said(Role::Page, A::Unserved)}, Decision::Stays);
        row("page only: the question came back, another row left", page, false, true,
            {said(Role::Page, A::Unserved)}, Decision::Ask, pageStep);
        row("page only: a broken load", page, false, true, {said(Role::Page, A::Broken)}, Decision::Failed);
        row("a zone no page serves: the DNS first", both, true, true, {}, Decision::Ask, dnsStep, true);
        row("a zone no page serves: then its registry alone", both, true, true, {said(Role::Dns, A::Free)},
            Decision::Ask, regStep, true);
        row("a zone no page serves: not registered is free", both, false, true, {said(Role::Registry, A::Free)},
            Decision::Free, -1, true);
        row("a zone no page serves: no registry, stays", both, false, true, {said(Role::Registry, A::Unserved)},
            Decision::Stays, -1, true);
        row("page only: a zone no page serves stays", page, false, true, {}, Decision::Stays, -1, true);
    }
    void rules()
    {
        QFETCH(CheckSettings::Mode, mode);
        QFETCH(bool, dnsFirst);
        QFETCH(bool, pagesInService);
        QFETCH(QList<Evidence>, evidence);
        QFETCH(Decision::Kind, kind);
        QFETCH(int, step);
        QFETCH(bool, offPages);
        const QString skip = offPages ? u"страницы регистраторов не обслуживают зону .io"_s : QString();
        const Decision d = VerdictRules::decide({mode, dnsFirst, pagesInService, {}, evidence, skip});
        QCOMPARE(d.kind, kind);
        if (kind == Decision::Ask)
            QCOMPARE(int(d.step), step);
        if (kind == Decision::Stays || kind == Decision::Failed)
            QVERIFY(!d.reason.isEmpty());
        // An invalid name fails whatever anyone said.
        const Decision invalid = VerdictRules::decide({mode, dnsFirst, pagesInService, u"недопустимое имя: x"_s, evidence, skip});
        QCOMPARE(invalid.kind, Decision::Failed);
        QVERIFY(invalid.leaves);
    }

    void invalidNamesFailBeforeAnyQuestion_data()
    {
        QTest::addColumn<CheckSettings::Mode>("mode");
        QTest::newRow("page and registry") << CheckSettings::PageAndRegistry;
        QTest::newRow("registry alone") << CheckSettings::RegistryOnly;
        QTest::newRow("page alone") << CheckSettings::PageOnly;
    }
    void invalidNamesFailBeforeAnyQuestion()
    {
        QFETCH(CheckSettings::Mode, mode);
        FakeBrowser *browser = nullptr;
        PageSource *pages = page(0, &browser);
        // Sources that call everything free: only the rules keep these names out.
        FakeSource *reg = registry([](const QString &) { return answer(Answer::Free); });
        FakeSource *dns = new FakeSource(Role::Dns, FakeSource::info(u"dns"_s), *clock,
                                         [](const QString &) { return answer(Answer::Free); }, engine);
        use({pages, reg, dns}, mode, true);
        const QStringList invalid{u"www.example.com"_s, u"-a.ru"_s, u"a_b.ru"_s, QString(64, u'x') + u".ru"_s,
                                  u"my shop.ru"_s, u"пример.ru"_s, u"п»їexample.ru"_s};
        setCandidates(invalid);
        engine->press();
        QVERIFY(browser->visits.isEmpty());
        QVERIFY(reg->asked.isEmpty() && dns->asked.isEmpty());
        QCOMPARE(engine->names(List::Failed), invalid);
        QVERIFY(engine->names(List::Free).isEmpty());
        QVERIFY(candidates().isEmpty());
        QVERIFY(engine->model(List::Failed)->tip(u"-a.ru"_s).startsWith(u"недопустимое имя: дефис"_s));
        engine->tick();
        QCOMPARE(engine->caption(), u"Подбор"_s); // and the run is over
    }

    void verdictsLandOnTheirOwnName_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<QStringList>("free");
        QTest::addColumn<QStringList>("left");
        const QStringList abc{u"a.ru"_s, u"b.ru"_s, u"c.ru"_s};
        const QStringList bc{u"b.ru"_s, u"c.ru"_s};
        QTest::newRow("nothing") << u"nothing"_s << QStringList{u"a.ru"_s} << bc;
        QTest::newRow("another entry selected") << u"select b"_s << QStringList{u"a.ru"_s} << bc;
        QTest::newRow("the last entry selected, as an export does") << u"select last"_s << QStringList{u"a.ru"_s} << bc;
        QTest::newRow("the run stopped: a late page counts for nothing") << u"stop"_s << QStringList() << abc;
        QTest::newRow("the list replaced, a kept") << u"replace keeping"_s << QStringList{u"a.ru"_s}
                                                  << QStringList{u"c.ru"_s, u"d.ru"_s};
        QTest::newRow("a deleted") << u"delete"_s << QStringList() << bc;
        QTest::newRow("the list replaced without a") << u"replace"_s << QStringList() << QStringList{u"d.ru"_s};
        QTest::newRow("the list cleared") << u"clear"_s << QStringList() << QStringList();
    }
    void verdictsLandOnTheirOwnName()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, free);
        QFETCH(QStringList, left);
        FakeBrowser *browser = nullptr;
        use({page(0, &browser)}, CheckSettings::PageOnly);
        setCandidates({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s});
        engine->press();
        QCOMPARE(browser->visits, QStringList{u"http://r0.test/?q=a.ru"_s});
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

    void aStopAbortsTheQuestionStillOut()
    {
        // A registry question is out when the user stops and starts again:
        // its late answer lands nowhere, and the new run ends.
        FakeSource *reg = registry();
        use({reg}, CheckSettings::RegistryOnly);
        setCandidates({u"a.ru"_s, u"b.ru"_s});
        engine->press();
        QCOMPARE(reg->asked, QStringList{u"a.ru"_s});
        const quint64 old = reg->tokens.last();
        engine->press(); // stop
        QVERIFY(reg->cancelled > 0);
        QVERIFY(!reg->busy());
        engine->press(); // and start again
        QCOMPARE(reg->asked, (QStringList{u"a.ru"_s, u"a.ru"_s}));
        reg->answerToken(old, answer(Answer::Free));
        QVERIFY(engine->names(List::Free).isEmpty());
        QCOMPARE(candidates(), (QStringList{u"a.ru"_s, u"b.ru"_s}));
        QVERIFY(reg->answer(answer(Answer::Taken), u"a.ru"_s));
        QVERIFY(reg->answer(answer(Answer::Free), u"b.ru"_s));
        QCOMPARE(engine->names(List::Taken), QStringList{u"a.ru"_s});
        QCOMPARE(engine->names(List::Free), QStringList{u"b.ru"_s});
        QCOMPARE(engine->caption(), u"Подбор"_s); // the last answer ended the run
        QVERIFY(!clock->isActive());
    }

    void aSourceWaitsOutThePausesItIsAsked()
    {
        FakeSource *reg = registry();
        use({reg}, CheckSettings::RegistryOnly);
        setCandidates({u"a.ru"_s});
        engine->press();
        QVERIFY(reg->answer(answer(Answer::Pause, 30)));
        QVERIFY(reg->pending.isEmpty());
        QCOMPARE(reg->pauseLeft(), 30000);
        clock->advance(29999);
        QCOMPARE(reg->asked.size(), 1);
        clock->advance(1);
        QCOMPARE(reg->asked, (QStringList{u"a.ru"_s, u"a.ru"_s})); // the same name again, first
        // Without Retry-After: a minute, doubling up to a quarter of an hour.
        for (qint64 expected : {60000, 120000, 240000, 480000, 900000, 900000}) {
            QVERIFY(reg->answer(answer(Answer::Pause)));
            QCOMPARE(reg->pauseLeft(), expected);
            clock->advance(expected);
        }
        // A proper answer sets the pause back to a minute.
        QVERIFY(reg->answer(answer(Answer::Free)));
        QCOMPARE(engine->names(List::Free), QStringList{u"a.ru"_s});
        setCandidates({u"b.ru"_s});
        engine->press();
        QVERIFY(reg->answer(answer(Answer::Pause)));
        QCOMPARE(reg->pauseLeft(), 60000);
    }

    void aSourceThatNeverStopsPausingIsOut()
    {
        FakeSource *reg = registry();
        use({reg}, CheckSettings::RegistryOnly);
        setCandidates({u"a.ru"_s});
        engine->press();
        for (int i = 0; i < CheckSource::kPausesInRow; ++i) {
            QVERIFY(reg->answer(answer(Answer::Pause)));
            QVERIFY(reg->inService());
            clock->advance(reg->pauseLeft());
        }
        QVERIFY(reg->answer(answer(Answer::Pause)));
        QVERIFY(!reg->inService());
        QVERIFY(reg->outReason().contains(u"просит подождать"_s));
        QVERIFY(!engine->running()); // the run ends, its name left with the reason
        QCOMPARE(candidates(), QStringList{u"a.ru"_s});
    }

    void theTimeLeftCountsTheNamesStillWaiting()
    {
        CheckSource::Info slow = FakeSource::info(u"slow"_s);
        slow.publishedPerSecond = slow.defaultPerSecond = 0.5;
        auto *reg = new FakeSource(Role::Registry, slow, *clock, {}, engine);
        auto *dns = new FakeSource(Role::Dns, FakeSource::info(u"dns"_s), *clock, {}, engine);
        use({dns, reg}, CheckSettings::RegistryOnly, true);
        setCandidates({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s, u"d.ru"_s, u"e.ru"_s});
        engine->press();
        engine->tick();
        // All five are still at the DNS; the registry will want two seconds for each.
        QVERIFY2(TimeLeft::leadingNumber(engine->label().mid(9)) >= 9, qPrintable(engine->label()));
    }

    void aJournalGivenDuringARunMissesNothing()
    {
        FakeSource *reg = registry();
        use({reg}, CheckSettings::RegistryOnly);
        setCandidates({u"bad_name.ru"_s, u"a.ru"_s, u"b.ru"_s});
        engine->press(); // the invalid name is settled before any journal is there
        QCOMPARE(engine->names(List::Failed), QStringList{u"bad_name.ru"_s});
        RunJournal journal(Paths::journalFile());
        engine->setJournal(&journal);
        QVERIFY(reg->answer(answer(Answer::Taken), u"a.ru"_s));
        const std::optional<RunJournal::State> state = RunJournal(Paths::journalFile()).interrupted();
        QVERIFY(state);
        QCOMPARE(state->candidates, QStringList{u"b.ru"_s});
        QCOMPARE(state->results.failed, QStringList{u"bad_name.ru"_s});
        QCOMPARE(state->results.taken, QStringList{u"a.ru"_s});
        QCOMPARE(journal.verdicts().size(), 2);
        QCOMPARE(journal.verdicts().first().name, u"bad_name.ru"_s);
        engine->setJournal(nullptr);
    }

    void aSourceProvesItselfFirst_data()
    {
        QTest::addColumn<QList<int>>("selfCheck"); // its answers on the known names, in order
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("why");
        using A = Answer;
        QTest::newRow("right on both") << QList<int>{A::Taken, A::Free} << true << QString();
        QTest::newRow("a taken name called free") << QList<int>{A::Free} << false << u"ответил «свободно»"_s;
        QTest::newRow("a drawn free name called taken") << QList<int>{A::Taken, A::Taken} << false << u"ответил «занято»"_s;
        QTest::newRow("no answer on the taken name") << QList<int>{A::NoProof} << false << u"не дал ответа"_s;
        QTest::newRow("three loads that break") << QList<int>{A::Broken, A::Broken, A::Broken} << false << u"не отвечает"_s;
        QTest::newRow("two loads that break, then right")
            << QList<int>{A::Broken, A::Broken, A::Taken, A::Free} << true << QString();
    }
    void aSourceProvesItselfFirst()
    {
        QFETCH(QList<int>, selfCheck);
        QFETCH(bool, trusted);
        QFETCH(QString, why);
        FakeSource *reg = registry({}, u"known.ru"_s);
        use({reg}, CheckSettings::RegistryOnly);
        setCandidates({u"a.ru"_s});
        engine->press();
        for (int kind : selfCheck)
            QVERIFY(reg->answer(answer(Answer::Kind(kind))));
        QCOMPARE(reg->asked.first(), u"known.ru"_s);
        if (selfCheck.size() > 1 && trusted) {
            const QString drawn = reg->asked.at(reg->asked.size() - 2);
            QVERIFY(drawn.startsWith(u"tarvelin-"_s) && drawn.endsWith(u".ru"_s));
            QCOMPARE(drawn, reg->knownFree());
        }
        QCOMPARE(reg->inService(), trusted);
        if (trusted) {
            QCOMPARE(reg->asked.last(), u"a.ru"_s);
            return;
        }
        QVERIFY2(reg->outReason().contains(why), qPrintable(reg->outReason()));
        // The name had no source left: it stays, with the reason, and the run ends.
        QCOMPARE(candidates(), QStringList{u"a.ru"_s});
        QVERIFY(engine->model(List::Candidates)->tip(u"a.ru"_s).contains(u"нет источника"_s));
        QCOMPARE(engine->caption(), u"Подбор"_s);
        QCOMPARE(desktop->messages.size(), 1); // nothing modal in the run, one summary at its end
        QVERIFY(desktop->messages.first().text.contains(why));
        // A new run draws a new free name.
        const QString before = reg->knownFree();
        engine->press();
        QVERIFY(reg->inService());
        QVERIFY(reg->knownFree() != before);
    }

    void aVerdictChangesItsListByARowOrTwo()
    {
        // A long run must not lay a list out anew for every verdict: the list
        // changes by a row or two, as the duplicate pass would leave it.
        using L = RunLists::List;
        RunLists lists;
        lists.restore({u"a.ru"_s, u"B.ru"_s, u"c.ru"_s, u" "_s, u"d.ru"_s, u"e.ru"_s},
                      {{u"t.ru"_s}, {u"a.ru"_s, u"b.ru"_s, u"x.ru"_s}, {}});
        QSignalSpy resets(lists.model(L::Free), &QAbstractItemModel::modelReset);
        QSignalSpy failedResets(lists.model(L::Failed), &QAbstractItemModel::modelReset);
        QSignalSpy edited(&lists, &RunLists::editedByUser);
        lists.file(0, true, Outcome::Free, u"first"_s);  // a.ru: already the first entry
        lists.file(0, true, Outcome::Free, u"second"_s); // B.ru: its earlier copy goes, it comes last
        lists.file(1, true, Outcome::Failed, u"blank"_s); // a blank name fails nowhere
        lists.file(1, true, Outcome::Failed, u"broke"_s);
        QCOMPARE(lists.names(L::Free), (QStringList{u"a.ru"_s, u"x.ru"_s, u"B.ru"_s}));
        QCOMPARE(lists.names(L::Failed), QStringList{u"d.ru"_s});
        QCOMPARE(lists.names(L::Candidates), (QStringList{u"c.ru"_s, u"e.ru"_s}));
        QCOMPARE(lists.model(L::Free)->tip(u"b.ru"_s), u"second"_s);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(failedResets.count(), 0);
        QCOMPARE(edited.count(), 0);
        QCOMPARE(lists.selection(L::Free)->currentIndex().row(), 2); // the last verdict shows
    }

    void aSourceThatFallsSilentProvesItselfAgain_data()
    {
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("it answers its check again") << true;
        QTest::newRow("it stays silent") << false;
    }
    void aSourceThatFallsSilentProvesItselfAgain()
    {
        // Trusted at first, then every load breaks: no name may wait out its
        // deadline for ever behind a service that is gone.
        QFETCH(bool, comesBack);
        FakeSource *reg = registry({}, u"known.ru"_s);
        use({reg}, CheckSettings::RegistryOnly);
        const QStringList names{u"a.ru"_s, u"b.ru"_s, u"c.ru"_s, u"d.ru"_s, u"e.ru"_s, u"f.ru"_s};
        setCandidates(names);
        engine->press();
        QVERIFY(reg->answer(answer(Answer::Taken)));
        QVERIFY(reg->answer(answer(Answer::Free)));
        const qsizetype before = reg->asked.size(); // the first name is out already
        for (int i = 0; i < CheckSource::kSelfCheckLoads; ++i)
            QVERIFY(reg->answer({Answer::Broken, u"нет сети"_s}));
        // The next question it sends is its check on the known name.
        QCOMPARE(reg->asked.size(), before + CheckSource::kSelfCheckLoads);
        QCOMPARE(reg->asked.last(), u"known.ru"_s);
        if (comesBack) {
            QVERIFY(reg->answer(answer(Answer::Taken)));
            QVERIFY(reg->answer(answer(Answer::Free)));
            while (engine->running() && reg->answer(answer(byName(reg->pending.isEmpty() ? QString() : reg->pending.first().name))))
                ;
            QVERIFY(reg->inService());
            QVERIFY(!engine->running());
            QVERIFY(candidates().size() < names.size());
            return;
        }
        for (int i = 0; i < CheckSource::kSelfCheckLoads; ++i)
            QVERIFY(reg->answer({Answer::Broken, u"нет сети"_s}));
        QVERIFY(!reg->inService());
        QVERIFY2(reg->outReason().contains(u"не отвечает"_s), qPrintable(reg->outReason()));
        QVERIFY(!engine->running());
        QCOMPARE(candidates(), names); // nothing decided, nothing lost
        QCOMPARE(engine->caption(), u"Подбор"_s);
    }

    void offlineOrSilentPagesLeaveTheRegistriesToDecide_data()
    {
        QTest::addColumn<QString>("pages");
        QTest::addColumn<bool>("registriesAnswer");
        QTest::newRow("offline pages, registries answer") << u"offline"_s << true;
        QTest::newRow("pages with no answer in their markup") << u"silent"_s << true;
        QTest::newRow("offline altogether") << u"offline"_s << false;
    }
    void offlineOrSilentPagesLeaveTheRegistriesToDecide()
    {
        // The shipped default: page and registry, rows with their self-check.
        QFETCH(QString, pages);
        QFETCH(bool, registriesAnswer);
        FakeBrowser *b0 = nullptr;
        FakeBrowser *b1 = nullptr;
        PageSource *p0 = page(0, &b0, u"known.ru"_s);
        PageSource *p1 = page(1, &b1, u"known.ru"_s);
        FakeSource *reg = registry([=](const QString &name) {
            return registriesAnswer ? answer(byName(name)) : Answer{Answer::Broken, u"нет сети"_s};
        });
        use({p0, p1, reg}, CheckSettings::PageAndRegistry);
        setCandidates({u"free1.ru"_s, u"taken1.ru"_s, u"free2.com"_s});
        engine->press();
        // Each row's self-check loads; offline it breaks three times, silent it proves nothing.
        for (int attempt = 0; attempt < 3 && (p0->inService() || p1->inService()); ++attempt) {
            for (FakeBrowser *b : {b0, b1})
                if (!b->visits.isEmpty())
                    b->deliver(pages == u"offline"_s ? brokenLoad(u"сервер не найден"_s)
                                                     : whole(u"<div id=app></div><script>load()</script>"_s));
            clock->advance(3600);
        }
        QVERIFY(!p0->inService() && !p1->inService());
        QVERIFY2(engine->label().startsWith(CheckEngine::pagesGoneNotice()), qPrintable(engine->label()));
        for (int i = 0; i < 10 && engine->running(); ++i) {
            clock->advance(1000);
            engine->tick();
        }
        QVERIFY(!engine->running());
        QCOMPARE(engine->caption(), u"Подбор"_s);
        QCOMPARE(desktop->messages.size(), 1); // the one summary, saying why
        QVERIFY(desktop->messages.first().text.contains(u"r0.test"_s));
        if (registriesAnswer) {
            QCOMPARE(engine->names(List::Free), (QStringList{u"free1.ru"_s, u"free2.com"_s}));
            QCOMPARE(engine->names(List::Taken), QStringList{u"taken1.ru"_s});
            QVERIFY(candidates().isEmpty());
        } else {
            QVERIFY(engine->names(List::Free).isEmpty());
            QCOMPARE(candidates().size(), 3);
            // The registry broke on a name three times over and went out; the
            // names stay, each saying why, and the summary says what went.
            QVERIFY(engine->model(List::Candidates)->tip(u"taken1.ru"_s).contains(u"реестр: нет ответа"_s));
            QVERIFY(engine->model(List::Candidates)->tip(u"free1.ru"_s).startsWith(u"реестр: "_s));
            QVERIFY(desktop->messages.first().text.contains(u"reg не отвечает"_s));
        }
    }

    void theDnsSettlesDelegatedNamesFirst_data()
    {
        QTest::addColumn<bool>("dnsFirst");
        QTest::newRow("DNS first") << true;
        QTest::newRow("DNS off") << false;
    }
    void theDnsSettlesDelegatedNamesFirst()
    {
        QFETCH(bool, dnsFirst);
        // Delegated names start with "t"; the DNS is silent on names starting with "x".
        auto *dns = new FakeSource(Role::Dns, FakeSource::info(u"dns"_s), *clock, [](const QString &name) {
            return name.startsWith(u'x') ? Answer{Answer::Broken, u"DNS: нет ответа"_s} : answer(byName(name));
        }, engine);
        FakeSource *reg = registry([](const QString &name) { return answer(byName(name)); });
        use({dns, reg}, CheckSettings::RegistryOnly, dnsFirst, false); // the dates of taken names are another test's
        setCandidates({u"t1.ru"_s, u"f1.ru"_s, u"x1.ru"_s});
        engine->press();
        QCOMPARE(dns->asked.size(), dnsFirst ? 3 : 0);
        // Only what the DNS could not settle goes on; it never frees a name by itself.
        const QStringList onward = dnsFirst ? QStringList{u"f1.ru"_s, u"x1.ru"_s}
                                            : QStringList{u"t1.ru"_s, u"f1.ru"_s, u"x1.ru"_s};
        QCOMPARE(reg->asked, onward);
        QCOMPARE(engine->names(List::Taken), QStringList{u"t1.ru"_s});
        QCOMPARE(engine->names(List::Free), (QStringList{u"f1.ru"_s, u"x1.ru"_s}));
        QCOMPARE(engine->model(List::Taken)->tip(u"t1.ru"_s).startsWith(u"dns:"_s), dnsFirst);
    }

    void theRegistryHasTheLastWord()
    {
        FakeBrowser *browser = nullptr;
        PageSource *rowSource = page(0, &browser, u"known.ru"_s);
        FakeSource *reg = registry([](const QString &name) { return answer(byName(name)); });
        use({rowSource, reg}, CheckSettings::PageAndRegistry);
        setCandidates({u"taken1.ru"_s, u"free1.ru"_s});
        engine->press();
        answerPage(browser, u"Домен занят"_s);
        clock->advance(3600);
        answerPage(browser, u"Доменное имя свободно"_s);
        clock->advance(3600);
        QCOMPARE(browser->visits.last(), u"http://r0.test/?q=taken1.ru"_s);
        // The page calls a registered name free: it is taken, and the page proves itself again.
        answerPage(browser, u"Доменное имя свободно"_s);
        QCOMPARE(engine->names(List::Taken), QStringList{u"taken1.ru"_s});
        QVERIFY(engine->names(List::Failed).isEmpty());
        const QString tip = engine->model(List::Taken)->tip(u"taken1.ru"_s);
        QVERIFY2(tip.contains(u"r0.test: страница: «свободно»"_s) && tip.contains(u"reg: ответ"_s), qPrintable(tip));
        clock->advance(3600);
        QCOMPARE(browser->visits.last(), u"http://r0.test/?q=known.ru"_s);
        answerPage(browser, u"Домен занят"_s);
        clock->advance(3600);
        QCOMPARE(browser->visits.last(), u"http://r0.test/?q="_s + rowSource->knownFree());
        answerPage(browser, u"Доменное имя свободно"_s);
        clock->advance(3600);
        answerPage(browser, u"Доменное имя свободно"_s);
        QCOMPARE(engine->names(List::Free), QStringList{u"free1.ru"_s});
        QVERIFY(!engine->running());
    }

    void journalNotesWaitBehindConfirmationsAndOutliveTheRun()
    {
        FakeBrowser *b0 = nullptr;
        FakeBrowser *b1 = nullptr;
        PageSource *p0 = page(0, &b0);
        PageSource *p1 = page(1, &b1);
        FakeSource *reg = registry();
        RunJournal journal(Paths::journalFile());
        engine->setJournal(&journal);
        use({p0, p1, reg}, CheckSettings::PageAndRegistry);
        setCandidates({u"t1.ru"_s, u"t2.ru"_s, u"f1.ru"_s});
        engine->press();
        answerPage(b0, u"Домен занят"_s);       // t1 taken: a note for the journal
        answerPage(b1, u"Поздравляем!"_s);      // t2 free on row 1: a confirmation
        QCOMPARE(reg->asked, QStringList{u"t1.ru"_s}); // the note went first, the registry was idle
        QVERIFY(reg->answer(answer(Answer::Taken), u"t1.ru"_s));
        QCOMPARE(reg->asked.last(), u"t2.ru"_s);
        clock->advance(3600);
        answerPage(b0, u"Домен занят"_s);       // f1 taken too: its note waits behind t2
        QVERIFY(reg->busy());
        QVERIFY(reg->answer(answer(Answer::Taken), u"t2.ru"_s));
        // The run is over; the note still waiting goes on after it, and its
        // dates reach the taken list, the journal and what the CSV is made of.
        QCOMPARE(engine->caption(), u"Подбор"_s);
        QCOMPARE(engine->datesLeft(), 1);
        QCOMPARE(reg->asked.last(), u"f1.ru"_s);
        Answer dated = answer(Answer::Taken);
        dated.dates.states = {u"redemption period"_s};
        dated.dates.deletion = QDate::currentDate().addDays(12);
        QVERIFY(reg->answer(dated, u"f1.ru"_s));
        QCOMPARE(engine->datesLeft(), 0);
        QCOMPARE(engine->names(List::Taken), (QStringList{u"t1.ru"_s, u"f1.ru"_s, u"t2.ru"_s}));
        QVERIFY(engine->model(List::Taken)->index(1).data(NameListModel::SoonRole).toBool());
        QVERIFY(!engine->model(List::Taken)->index(0).data(NameListModel::SoonRole).toBool());
        const QString tip = engine->model(List::Taken)->index(1).data(Qt::ToolTipRole).toString();
        QVERIFY2(tip.startsWith(u"освобождается "_s) && tip.contains(u"в периоде выкупа"_s), qPrintable(tip));
        int notes = 0;
        for (const RunJournal::Verdict &v : journal.verdicts(engine->model(List::Taken)->filedBy(u"f1.ru"_s)))
            notes += v.note;
        QCOMPARE(notes, 2);
        // What the CSV is made of: the entry's dates, and its journal's too.
        int found = 0;
        for (const CheckEngine::Filed &entry : engine->filedEntries()) {
            if (entry.name != u"f1.ru"_s)
                continue;
            ++found;
            QCOMPARE(entry.dates, dated.dates);
            QVERIFY(entry.said);
            QCOMPARE(entry.said->dates, dated.dates);
        }
        QCOMPARE(found, 1);
    }

    void aRegistryCallingADelegatedNameFreeProvesItselfAgain()
    {
        auto *dns = new FakeSource(Role::Dns, FakeSource::info(u"dns"_s), *clock,
                                   [](const QString &name) { return answer(byName(name)); }, engine);
        FakeSource *reg = registry(
            [](const QString &name) { return answer(name == u"known.ru"_s ? Answer::Taken : Answer::Free); },
            u"known.ru"_s);
        use({dns, reg}, CheckSettings::RegistryOnly, true);
        setCandidates({u"t1.ru"_s, u"f1.ru"_s});
        engine->press();
        // t1's dates: "not registered" about a delegated name; f1 waits for a new proof.
        QCOMPARE(reg->asked.count(u"known.ru"_s), 2);
        QCOMPARE(reg->asked.indexOf(u"t1.ru"_s) < reg->asked.lastIndexOf(u"known.ru"_s), true);
        QCOMPARE(reg->asked.last(), u"f1.ru"_s);
        QCOMPARE(engine->names(List::Taken), QStringList{u"t1.ru"_s});
        QCOMPARE(engine->names(List::Free), QStringList{u"f1.ru"_s});
    }

    // A taken name the registry did not settle: its dates are asked behind
    // every deciding question, with the setting on and a registry in the
    // run's mode, and never change a verdict.
    void takenNamesDatesAreAskedBehindTheDecidingQuestions_data()
    {
        QTest::addColumn<bool>("askDates");
        QTest::addColumn<int>("mode");
        QTest::newRow("on, registry alone") << true << int(CheckSettings::RegistryOnly);
        QTest::newRow("off") << false << int(CheckSettings::RegistryOnly);
        QTest::newRow("on, page alone") << true << int(CheckSettings::PageOnly);
    }
    void takenNamesDatesAreAskedBehindTheDecidingQuestions()
    {
        QFETCH(bool, askDates);
        QFETCH(int, mode);
        const bool pageOnly = mode == CheckSettings::PageOnly;
        auto *dns = new FakeSource(Role::Dns, FakeSource::info(u"dns"_s), *clock,
                                   [](const QString &name) { return answer(byName(name)); }, engine);
        FakeBrowser *browser = nullptr;
        FakeSource *reg = registry();
        QList<CheckSource *> sources{dns, reg};
        if (pageOnly)
            sources.append(page(0, &browser));
        use(sources, CheckSettings::Mode(mode), true, askDates);
        setCandidates({u"f1.ru"_s, u"t1.ru"_s, u"f2.ru"_s});
        engine->press();
        if (pageOnly) {
            answerPage(browser, u"Доменное имя свободно"_s);
            clock->advance(3600);
            answerPage(browser, u"Домен занят"_s);
            clock->advance(3600);
            answerPage(browser, u"Доменное имя свободно"_s);
            QVERIFY(reg->asked.isEmpty());
            QCOMPARE(engine->datesLeft(), 0);
            QCOMPARE(engine->names(List::Taken), QStringList{u"t1.ru"_s});
            return;
        }
        QCOMPARE(reg->asked, QStringList{u"f1.ru"_s}); // t1 is the DNS's; f2 waits its turn
        QVERIFY(reg->answer(answer(Answer::Free), u"f1.ru"_s));
        QCOMPARE(reg->asked.last(), u"f2.ru"_s); // the deciding question first
        QVERIFY(reg->answer(answer(Answer::Free), u"f2.ru"_s));
        QVERIFY(!engine->running());
        QCOMPARE(engine->names(List::Free), (QStringList{u"f1.ru"_s, u"f2.ru"_s}));
        QCOMPARE(engine->names(List::Taken), QStringList{u"t1.ru"_s});
        QCOMPARE(reg->asked.size(), askDates ? 3 : 2);
        QCOMPARE(engine->datesLeft(), askDates ? 1 : 0);
        if (!askDates)
            return;
        // The next run, over at once (the DNS settles its one name), still
        // has the question about t1 asked after it.
        setCandidates({u"t2.ru"_s});
        engine->press();
        QVERIFY(!engine->running());
        QCOMPARE(engine->datesLeft(), 2);
        QCOMPARE(reg->asked.last(), u"t2.ru"_s); // its own first
        QVERIFY(reg->answer(answer(Answer::Taken), u"t2.ru"_s));
        QCOMPARE(reg->asked.last(), u"t1.ru"_s);
        QCOMPARE(engine->datesLeft(), 1);
        // A registry calling the delegated name free changes nothing, and is
        // not trusted on it: the next question waits for a proof.
        QVERIFY(reg->answer(answer(Answer::Free), u"t1.ru"_s));
        QCOMPARE(engine->names(List::Taken), (QStringList{u"t1.ru"_s, u"t2.ru"_s}));
        QVERIFY(engine->datesOf(u"t1.ru"_s).isEmpty());
    }

    void theRunEndsWithItsLastAnswer()
    {
        FakeBrowser *browser = nullptr;
        RunJournal journal(Paths::journalFile());
        engine->setJournal(&journal);
        use({page(0, &browser)}, CheckSettings::PageOnly);
        setCandidates({u"a.ru"_s});
        engine->press();
        for (int i = 0; i < 5; ++i)
            engine->tick();
        QVERIFY(engine->running()); // the page is still on its way
        answerPage(browser, u"Доменное имя свободно"_s);
        QVERIFY(!engine->running());
        QCOMPARE(engine->names(List::Free), QStringList{u"a.ru"_s});
        QCOMPARE(journal.verdicts().size(), 1);
        QCOMPARE(journal.verdicts().first().source, u"r0.test"_s);
    }

    void pressingAgainChecksEveryLeftoverName()
    {
        FakeBrowser *browser = nullptr;
        use({page(0, &browser)}, CheckSettings::PageOnly);
        setCandidates({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s});
        engine->press();
        for (int i = 0; i < 3; ++i) {
            answerPage(browser, u"ничего"_s);
            clock->advance(3600);
        }
        QVERIFY(!engine->running());
        QCOMPARE(candidates().size(), 3);
        QVERIFY(engine->model(List::Candidates)->tip(u"b.ru"_s).contains(u"на странице нет ответа"_s));
        // The selection sits on the last name, as a finished run leaves it.
        engine->selection(List::Candidates)->setCurrentIndex(engine->model(List::Candidates)->index(2),
                                                             QItemSelectionModel::ClearAndSelect);
        engine->press();
        engine->tick();
        QVERIFY(engine->running());
        for (int i = 0; i < 3; ++i) {
            answerPage(browser, u"Домен занят"_s);
            clock->advance(3600);
        }
        QCOMPARE(engine->names(List::Taken), (QStringList{u"a.ru"_s, u"b.ru"_s, u"c.ru"_s}));
        QCOMPARE(browser->visits.size(), 6);
    }

    void aRunKeepsItsSettings()
    {
        FakeBrowser *browser = nullptr;
        FakeSource *reg = registry([](const QString &) { return answer(Answer::Free); });
        use({page(0, &browser), reg}, CheckSettings::PageOnly);
        setCandidates({u"a.ru"_s, u"b.ru"_s});
        engine->press();
        engine->setMode(CheckSettings::RegistryOnly); // saved in the middle of the run
        engine->tick();
        QVERIFY(engine->running());
        answerPage(browser, u"Домен занят"_s);
        clock->advance(3600);
        answerPage(browser, u"Домен занят"_s);
        QCOMPARE(engine->names(List::Taken), (QStringList{u"a.ru"_s, u"b.ru"_s}));
        QVERIFY(reg->asked.isEmpty());
        setCandidates({u"c.ru"_s});
        engine->press();
        QCOMPARE(reg->asked, QStringList{u"c.ru"_s}); // the next run takes it up
    }

    void theJournalHoldsEveryVerdictAndRestoresTheLists()
    {
        RunJournal journal(Paths::journalFile());
        QVERIFY2(journal.isOpen(), qPrintable(journal.error()));
        engine->setJournal(&journal);
        FakeBrowser *browser = nullptr;
        use({page(0, &browser)}, CheckSettings::PageOnly);
        setCandidates({u"a.ru"_s, u"b.ru"_s, u"c.ru"_s, u"d.ru"_s});
        engine->model(List::Taken)->reset({u"old.ru"_s});
        engine->press();
        answerPage(browser, u"Домен занят"_s);
        clock->advance(3600);
        answerPage(browser, u"Доменное имя свободно"_s);
        clock->advance(3600);
        browser->deliver(brokenLoad(u"превышено время ожидания"_s));
        engine->model(List::Candidates)->append({u"e.ru"_s}); // the user adds a name meanwhile
        clock->advance(3600);
        answerPage(browser, u"Домен занят"_s);
        clock->advance(3800); // a broken load slowed the pace

        const QList<RunJournal::Verdict> verdicts = journal.verdicts();
        QCOMPARE(verdicts.size(), 4);
        QCOMPARE(verdicts[0].name, u"a.ru"_s);
        QCOMPARE(verdicts[0].outcome, Outcome::Taken);
        QCOMPARE(verdicts[1].source, u"r0.test"_s);
        QCOMPARE(verdicts[2].outcome, Outcome::Failed);
        QVERIFY(verdicts[2].reason.contains(u"превышено время ожидания"_s));
        QVERIFY(verdicts[2].at > 0);
        QCOMPARE(browser->visits.last(), u"http://r0.test/?q=e.ru"_s); // the added name is checked in this run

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

    void aRestoredJournalKeepsTheRulesOfAList()
    {
        RunJournal::State state;
        for (int i = 0; i < NameList::kMaxEntries + 5; ++i)
            state.candidates.append(u"n%1.ru"_s.arg(i));
        state.candidates.append(QString(300, u'x'));
        state.results.free = {u"good.ru"_s, u"-bad.ru"_s, u"www.example.com"_s, QString(300, u'y')};
        engine->restore(state);
        QCOMPARE(candidates().size(), NameList::kMaxEntries);
        QCOMPARE(engine->names(List::Free), QStringList{u"good.ru"_s});
        QCOMPARE(engine->names(List::Failed), (QStringList{u"-bad.ru"_s, u"www.example.com"_s}));
    }

    void anotherCopysRunIsLeftAlone()
    {
        const QString path = Paths::journalFile();
        {
            RunJournal other(path);
            RunJournal::State state;
            state.candidates = {u"x.ru"_s};
            other.begin(state);
        }
        auto setOwner = [&](const QString &owner, const QString &start) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"owner"_s);
                db.setDatabaseName(path);
                QVERIFY(db.open());
                QSqlQuery update(db);
                update.prepare(u"UPDATE runs SET owner = %1, owner_start = ?"_s.arg(owner));
                update.addBindValue(start);
                QVERIFY(update.exec());
                db.close();
            }
            QSqlDatabase::removeDatabase(u"owner"_s);
        };
        // Its owner is another program still at work (this test's parent).
        const QString parent = QString::number(::getppid());
        setOwner(parent, RunJournal::processStart(::getppid()));
        {
            RunJournal mine(path);
            QVERIFY(!mine.interrupted()); // not offered here
            RunJournal::State state;
            state.candidates = {u"a.ru"_s};
            mine.begin(state);
            mine.finish(); // and neither closed nor deleted
            mine.discard(1);
        }
        // A process by its owner's number, but not its owner: the number was
        // given again after the owner died (a crash, a restart).
        QVERIFY(!RunJournal::processStart(::getppid()).isEmpty());
        setOwner(parent, u"another-boot:12345"_s);
        {
            RunJournal later(path);
            const std::optional<RunJournal::State> state = later.interrupted();
            QVERIFY(state);
            QCOMPARE(state->candidates, QStringList{u"x.ru"_s});
        }
        // Once its owner is gone, it can be taken up.
        setOwner(u"NULL"_s, QString());
        RunJournal later(path);
        const std::optional<RunJournal::State> state = later.interrupted();
        QVERIFY(state);
        QCOMPARE(state->candidates, QStringList{u"x.ru"_s});
    }

    void aJournalThatCantBeReadIsSetAside()
    {
        QFile broken(Paths::journalFile());
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(8192, 'x'));
        broken.close();
        RunJournal journal(Paths::journalFile());
        QVERIFY2(journal.isOpen(), qPrintable(journal.error()));
        QVERIFY(!journal.setAside().isEmpty());
        QVERIFY(QFile::exists(journal.setAside()));
        QCOMPARE(QFileInfo(journal.setAside()).size(), 8192);
        QVERIFY(!journal.interrupted());
        RunJournal again(Paths::journalFile());
        QVERIFY(again.setAside().isEmpty()); // told once
    }
};

QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
