#include "appraisal/appraisal_page.h"
#include "appraisal/appraisal_window.h"
#include "checking/registrar_table.h"
#include "common/cp1251.h"
#include "common/name_list_view.h"
#include "common/paths.h"
#include "common/text_field.h"
#include "report/fragments.h"
#include "report/gauge.h"
#include "report/rating.h"
#include "report/report_page.h"
#include "report/report_viewer.h"
#include "selection/selection_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_desktop.h"
#include "support/files.h"
#include "support/web_test_main.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "support/program_folder.h"
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

bool viewerShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget *window) {
        return window->objectName() == u"frmOtchet"_s && window->isVisible();
    });
}

QString pageText(const QString &path)
{
    return Cp1251::decode(readBytes(path));
}

} // namespace

class TestReport : public QObject
{
    Q_OBJECT

    ProgramFolder *folder = nullptr;
    FakeDesktop *desktop = nullptr;

private slots:
    void init()
    {
        folder = new ProgramFolder({u"temp"_s});
        QVERIFY(folder->isValid());
        QVERIFY(writeBytes(Paths::headFile(), Cp1251::encode(u"<html><head><meta charset=\"windows-1251\"></head><body>\r\nГОЛОВА\r\n"_s)));
        QVERIFY(writeBytes(Paths::tailFile(), Cp1251::encode(u"</table></body></html>"_s)));
        desktop = new FakeDesktop;
    }
    void cleanup()
    {
        delete desktop;
        delete folder;
    }

    void rating_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("rating");
        QTest::addColumn<int>("picture");
        QTest::newRow("abc.ru") << u"abc.ru"_s << 14 << 1;
        QTest::newRow("abc.su") << u"abc.su"_s << 8 << 3;
        QTest::newRow("abcde.ru") << u"abcde.ru"_s << 0 << 10;
        QTest::newRow("abcdef.com") << u"abcdef.com"_s << -2 << 12;
        QTest::newRow("my-site.com") << u"my-site.com"_s << -13 << 20;
        QTest::newRow("a-b.ru") << u"a-b.ru"_s << 4 << 7;
        QTest::newRow("empty") << QString() << 2 << 9;
        QTest::newRow("abcd.ru, 7 characters") << u"abcd.ru"_s << 15 << 1;
        QTest::newRow("upper-case zone") << u"abc.RU"_s << 8 << 3;
        QTest::newRow("ru under a longer suffix") << u"a.msk.ru"_s << 0 << 10;
        QTest::newRow("zone beginning with ru") << u"abc.rus"_s << 9 << 2;
        QTest::newRow("two hyphens cost 5") << u"-a-.ru"_s << 4 << 7;
        QTest::newRow("outside the two zones") << u"ab.net"_s << 8 << 3;
        QTest::newRow("a single short name") << u"x"_s << 3 << 8;
        QTest::newRow("rating -10") << u"abcdefg.info"_s << -10 << 20;
    }
    void rating()
    {
        QFETCH(QString, name);
        QFETCH(int, rating);
        QFETCH(int, picture);
        const Rating::Result r = Rating::rate(name);
        QCOMPARE(r.rating, rating);
        QCOMPARE(r.picture, picture);
    }

    void pictureTable()
    {
        QCOMPARE(Rating::pictureFor(11), 1);
        QCOMPARE(Rating::pictureFor(10), 1);
        QCOMPARE(Rating::pictureFor(1), 10);
        QCOMPARE(Rating::pictureFor(0), 10);
        QCOMPARE(Rating::pictureFor(-1), 11);
        QCOMPARE(Rating::pictureFor(-10), 20);
        QCOMPARE(Rating::pictureFor(-11), 20);
    }

    void fragments()
    {
        using namespace Fragments;
        const QList<int> lengths{918, 140, 14, 145, 14, 158, 74, 152, 34, 25, 373, 72, 7, 22, 2, 12};
        const QList<const QString *> all{&sTABLE(), &s1(), &s11(), &s2(), &s22(), &s3(), &s33(), &s4(),
                                         &s44(), &s4_4(), &st1(), &sss1(), &sss2(), &rei1(), &rei2(), &et1()};
        for (int i = 0; i < all.size(); ++i)
            QCOMPARE(all[i]->size(), lengths[i]);
        QVERIFY(sTABLE().contains(u"Значение</font></b\r\n></td>"_s));
        QVERIFY(sTABLE().contains(u"тИЦ</font></b></td\r\n>"_s));
        QVERIFY(s3().endsWith(u"src=\"\r\n"_s));
        QVERIFY(s4().endsWith(u"<a href=\"\r\n"_s));
        QCOMPARE(s4_4(), u"\">WHOIS</a></\r\ntd></tr>\r\n"_s);
        QCOMPARE(rei1(), u"<img border=\"0\"  src=\""_s);
        QCOMPARE(et1(), u"\t\t</table>\r\n"_s);
        QCOMPARE(Cp1251::decode(Cp1251::encode(sTABLE())), sTABLE()); // nothing lost in the code page
    }

    void gaugePictures()
    {
        const QRgb white = qRgb(255, 255, 255);
        const QRgb top = qRgb(22, 131, 78);
        const QRgb second = qRgb(124, 195, 131);
        for (int n : {1, 10, 20}) {
            const QImage image = Gauge::picture(n);
            QCOMPARE(image.size(), QSize(147, 13));
            QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 0));
            QCOMPARE(image.pixel(146, 12), qRgb(0, 0, 0));
            QCOMPARE(image.pixel(5, 1), qRgb(190, 190, 190));
            QCOMPARE(image.pixel(1, 6), qRgb(190, 190, 190));
            QCOMPARE(image.pixel(5, 2), qRgb(239, 239, 239));
            QCOMPARE(image.pixel(145, 6), qRgb(239, 239, 239));
            QCOMPARE(image.pixel(70, 11), qRgb(239, 239, 239));
            const int filled = 21 - n;
            for (int cell = 0; cell < 20; ++cell) {
                const int x = 4 + 7 * cell;
                QCOMPARE(image.pixel(x, 3), cell < filled ? top : white);
                QCOMPARE(image.pixel(x + 5, 4), cell < filled ? second : white);
                QCOMPARE(image.pixel(x + 5, 9), cell < filled ? top : white);
                QCOMPARE(image.pixel(x + 6, 5), white); // the gap between cells
            }
        }
        QVERIFY(Gauge::writeAll(folder->filePath(u"temp"_s)));
        QImage written(Paths::gaugeImageFile(10));
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), Gauge::picture(10));
    }

    void reportPageRows()
    {
        RegistrarTable table({{u"https://who/?q="_s, u"https://reg/?d="_s, u"&Next=1"_s, u"t"_s, u"f"_s}});
        table.selectRow(0);
        ReportPage::Input in;
        in.head = "HEAD";
        in.tail = "TAIL";
        in.taken = {u"taken.ru"_s};
        in.free = {u"free.com"_s, u"x-y.net"_s};
        in.freeOnly = false;
        in.programFolder = u"/prog"_s;
        const QString page = Cp1251::decode(ReportPage::build(in, table));
        QVERIFY(page.startsWith(u"HEAD"_s + Fragments::sTABLE() + Fragments::s1() + u"taken.ru"_s));
        QVERIFY(page.endsWith(u"x-y.net&Next=1"_s + Fragments::s44() + u"TAIL"_s));
        QCOMPARE(page.count(Fragments::s4_4() + u"</tr>"_s), 1);
        QCOMPARE(page.count(Fragments::s44()), 2);
        QVERIFY(page.contains(u"<a href=\"\r\nhttps://who/?q=taken.ru\">WHOIS"_s));
        QVERIFY(page.contains(u"<a href=\"\r\nhttps://reg/?d=free.com&Next=1\">Зарегистрировать"_s));
        QVERIFY(page.contains(u"src=\"\r\n/prog/temp/p10.jpg\"></p>"_s));
        QVERIFY(page.contains(u"<font color=#FF0000>Занято"_s));
        QVERIFY(page.contains(u"p11.jpg\"></p>"_s) && page.contains(u"\r\n-1<td"_s)); // x-y.net rates -1
        QVERIFY(page.contains(u"<iframe src=\"http://"_s));
        QVERIFY(page.contains(u"cycounter?free.com\"width=142 height=57>"_s));

        in.freeOnly = true;
        const QString freeOnly = Cp1251::decode(ReportPage::build(in, table));
        QVERIFY(!freeOnly.contains(u"taken.ru"_s));
        QCOMPARE(freeOnly.count(Fragments::s1()), 2);

        // No current row: the addresses are the name alone.
        RegistrarTable none(RegistrarTable::builtInRows());
        QVERIFY(ReportPage::build(in, none).contains("<a href=\"\r\nfree.com\">"));
    }

    void hostileNamesAreEscaped()
    {
        RegistrarTable table(RegistrarTable::builtInRows());
        table.selectRow(0);
        ReportPage::Input in;
        in.free = {u"<script>alert('x')</script>\".ru"_s};
        const QString page = Cp1251::decode(ReportPage::build(in, table));
        QVERIFY(!page.contains(u"<script>"_s));
        QVERIFY(!page.contains(u"alert('x')"_s));
        QVERIFY(page.contains(u"&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&quot;.ru"_s));
        QVERIFY(!AppraisalPage::build({}, {}, in.free, u"/p"_s).contains("<script>"));
        QCOMPARE(ReportPage::escape(u"plain-name.ru"_s), u"plain-name.ru"_s);
    }

    void appraisalPage()
    {
        const QString page = Cp1251::decode(AppraisalPage::build("H", "T", {u"abc.ru"_s, QString()}, u"/p"_s));
        using namespace Fragments;
        const QString row1 = sss1() + u"abc.ru"_s + sss2() + sss1() + rei1() + u"/p/temp/p1.jpg"_s
                             + rei2() + u"<br>14"_s + sss2() + u"</td></tr>"_s;
        const QString row2 = sss1() + sss2() + sss1() + rei1() + u"/p/temp/p9.jpg"_s + rei2()
                             + u"<br>2"_s + sss2() + u"</td></tr>"_s;
        QCOMPARE(page, u"H"_s + st1() + row1 + row2 + et1() + u"T"_s);
    }

    void reportFromTheSelectionWindow()
    {
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        w->zanat->setNames({u"taken.ru"_s, u" "_s});
        w->svobod->setNames({QString(), u"free.ru"_s, u" "_s, QString(), u"сайт.рф"_s, u"名.com"_s});
        w->error->setNames({u" "_s, u"bad.ru"_s});
        w->Check1->setChecked(false);
        w->Command1->setText(u"Остановить подбор"_s);
        w->mnuOtchet->trigger();
        QCOMPARE(w->Command1->text(), u"Подбор"_s);
        QCOMPARE(w->zanat->names(), QStringList{u"taken.ru"_s});
        QCOMPARE(w->svobod->names(), (QStringList{u"free.ru"_s, u"сайт.рф"_s, u"名.com"_s}));
        QCOMPARE(w->error->names(), QStringList{u"bad.ru"_s});

        const QByteArray bytes = readBytes(Paths::reportPageFile());
        QVERIFY(bytes.endsWith("</table></body></html>\r\n"));
        QVERIFY(bytes.startsWith(Cp1251::encode(u"<html><head><meta charset=\"windows-1251\"></head><body>\r\nГОЛОВА"_s)));
        QVERIFY(bytes.contains("&#21517;.com")); // 名 kept as a reference, not a "?"
        const QString page = Cp1251::decode(bytes);
        QCOMPARE(page.left(page.size() - 2), w->textOtch->text());
        QCOMPARE(page.count(Fragments::s1()), 4);
        QVERIFY(page.contains(u"сайт.рф"_s));
        QVERIFY(viewerShown());

        // The same lists give the same file again.
        w->mnuOtchet->trigger();
        QCOMPARE(readBytes(Paths::reportPageFile()), bytes);
    }

    void freeOnlyWithNoFreeNamesMakesNoPage()
    {
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        w->zanat->setNames({u"taken.ru"_s});
        w->Command1->setText(u"Остановить подбор"_s);
        w->mnuOtchet->trigger();
        QCOMPARE(w->Command1->text(), u"Подбор"_s);
        QVERIFY(!QFile::exists(Paths::reportPageFile()));

        // Only blank free entries with the option ticked: a page without rows.
        w->svobod->setNames({u" "_s, QString()});
        w->mnuOtchet->trigger();
        QVERIFY(w->svobod->names().isEmpty());
        QCOMPARE(pageText(Paths::reportPageFile()).count(u"<tr>"_s), 1);
    }

    void missingHeadAndTailStillMakeAPage()
    {
        QFile::remove(Paths::headFile());
        QFile::remove(Paths::tailFile());
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        w->svobod->setNames({u"free.ru"_s});
        w->mnuOtchet->trigger();
        const QString page = pageText(Paths::reportPageFile());
        QVERIFY(page.startsWith(Fragments::sTABLE()));
        QVERIFY(page.endsWith(Fragments::s44() + u"\r\n"_s));
        QVERIFY(desktop->messages.isEmpty());
    }

    void aPageThatCantBeWrittenIsReported()
    {
        QVERIFY(QDir(folder->filePath(u"temp"_s)).removeRecursively());
        QFile blocker(folder->filePath(u"temp"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        w->svobod->setNames({u"free.ru"_s});
        w->mnuOtchet->trigger();
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(desktop->messages.first().kind, u"error"_s);
        QVERIFY(desktop->messages.first().text.contains(u"otch.htm"_s));
        QVERIFY(viewerShown()); // the viewer opens all the same
    }

    void handOffAppendsAndAppraisalWritesItsPage()
    {
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        w->List1->setNames({u"abc.ru"_s, QString()});
        w->mnuOtsenka->trigger();
        w->mnuOtsenka->trigger();
        AppraisalWindow *a = main.appraisal();
        QCOMPARE(a->List1->names(), (QStringList{u"abc.ru"_s, QString(), u"abc.ru"_s, QString()}));
        QCOMPARE(w->List1->count(), 2);
        QCOMPARE(main.area()->activeSubWindow()->widget(), a);

        a->MagicButton1->click();
        const QString page = pageText(Paths::reportPageFile());
        QCOMPARE(page.count(u"</td></tr>"_s), 4);
        QVERIFY(page.contains(u"temp/p1.jpg\"><br>14"_s));
        QVERIFY(page.contains(u"temp/p9.jpg\"><br>2"_s));
        QCOMPARE(a->textOtch->text() + u"\r\n"_s, page);
        const QByteArray first = readBytes(Paths::reportPageFile());
        a->MagicButton1->click();
        QCOMPARE(readBytes(Paths::reportPageFile()), first);

        // An empty list: nothing happens.
        QFile::remove(Paths::reportPageFile());
        main.area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.showAppraisal()->MagicButton1->click();
        QVERIFY(!QFile::exists(Paths::reportPageFile()));
    }
};

TARVELIN_WEB_TEST_MAIN(TestReport)
#include "tst_report.moc"
