#include "appraisal/appraisal_page.h"
#include "appraisal/appraisal_window.h"
#include "checking/registrar_table.h"
#include "common/constants.h"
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
#include "support/fake_browser.h"
#include "support/fake_desktop.h"
#include "support/files.h"
#include "support/web_test_main.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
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

namespace {

// A run under way on a page-less browser, so the button reads "Остановить подбор".
void startRun(SelectionWindow *w)
{
    static RegistrarTable table(RegistrarTable::builtInRows());
    w->setRegistrarTable(&table, [] { return new FakeBrowser; });
    w->List1->setNames({u"running.ru"_s});
    w->Command1->click();
    QCOMPARE(w->Command1->text(), u"Остановить подбор"_s);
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

    void fragments_data()
    {
        using namespace Fragments;
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("sha256");
        // Each fragment's whole text, as a hash of its UTF-8 form: a change of
        // one character anywhere shows, whatever the length.
        QTest::newRow("sTABLE") << sTABLE() << 918 << QByteArray("570c993ba4681f31e7d3be8896856d3ae752f6e584b5ac563605ec2e3a3d00c0");
        QTest::newRow("s1") << s1() << 140 << QByteArray("b300a8b607e4793b73fc954179133369ce2787de05cfee20251678aec5f93efe");
        QTest::newRow("s11") << s11() << 14 << QByteArray("4d789550db02e49086ea3edda5d6979aaad6412937dcca05039c9a429aa16bf3");
        QTest::newRow("s2") << s2() << 145 << QByteArray("544daede9ebf4d6688621f97b5b2c27254e5cccc33fea955ab72a92a587521c9");
        QTest::newRow("s22") << s22() << 14 << QByteArray("217213a2cef73ea82420d764aa3734d76f6ba22fe2c51d8d86dd9bebb102d87c");
        QTest::newRow("s3") << s3() << 158 << QByteArray("c2acc3f8b67aaeb25630dd2f21da0e6aad7b796869d7f892c97c51ff19383c79");
        QTest::newRow("s33") << s33() << 74 << QByteArray("09615994825789e752d22e16945c23a7cf7d51f21039c91ff7c77309718b5f84");
        QTest::newRow("s4") << s4() << 152 << QByteArray("282d579f2cf1c1120027fbe1f95ba2b68505dc140b98a16d6c2f6ab1e72152b1");
        QTest::newRow("s44") << s44() << 34 << QByteArray("74824a2c7e5d4cbee20709aac79bdacd9d0ce36f7ccfd5e5190a0cf88d7c3cea");
        QTest::newRow("s4_4") << s4_4() << 25 << QByteArray("d99c70baaf238a6e6a5f1eddf858eadc7b44df1db7bcc7c84ef52ca2338ab4bf");
        QTest::newRow("st1") << st1() << 373 << QByteArray("d74c42c05a9c19d35a2ddedee2cb1afcfb1f080151583080bb3eaa977a45483d");
        QTest::newRow("sss1") << sss1() << 72 << QByteArray("2c964b43aab073560d6a26d4c2c697ab78940bded15be4eefa00e47647a41445");
        QTest::newRow("sss2") << sss2() << 7 << QByteArray("7ecaa281fa062de100e533a23a8ccd086b151c9cb7c5191b41133bf9b9476861");
        QTest::newRow("rei1") << rei1() << 22 << QByteArray("5121b3b9608a27259e4a0e6ef8ba3f467f24ab780b8c192e98deebe9c45b7614");
        QTest::newRow("rei2") << rei2() << 2 << QByteArray("ab2cd774889293a061562883ef36019d203ac809e3562e4571907e991a8e6171");
        QTest::newRow("et1") << et1() << 12 << QByteArray("18bd2afe9de62d81bc644a56887f57694761c178b9a567d963c78b32ed920cb1");
    }

    void fragments()
    {
        using namespace Fragments;
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(QByteArray, sha256);
        QCOMPARE(text.size(), length);
        QCOMPARE(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex(), sha256);
        QCOMPARE(Cp1251::decode(Cp1251::encode(text)), text); // nothing lost in the code page
    }

    void fragmentDetails()
    {
        using namespace Fragments;
        QVERIFY(sTABLE().contains(u"Значение</font></b\r\n></td>"_s));
        QVERIFY(sTABLE().contains(u"тИЦ</font></b></td\r\n>"_s));
        QVERIFY(s3().endsWith(u"src=\"\r\n"_s));
        QVERIFY(s4().endsWith(u"<a href=\"\r\n"_s));
        QCOMPARE(s4_4(), u"\">WHOIS</a></\r\ntd></tr>\r\n"_s);
        QCOMPARE(rei1(), u"<img border=\"0\"  src=\""_s);
        QCOMPARE(et1(), u"\t\t</table>\r\n"_s);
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

        // Every row whole: name, status, gauge and rating, History, counter
        // frame with its fallback text, PR, and the last link.
        using namespace Fragments;
        const QString archive = QString::fromUtf16(Outside::kWebArchivePrefix);
        const QString counter = QString::fromUtf16(Outside::kCounterPrefix);
        const QString rating = QString::fromUtf16(Outside::kRatingCheckPrefix);
        auto row = [&](const QString &name, const QString &status, int picture, int rate,
                       const QString &last) {
            return s1() + name + s11() + s2() + status + s22() + s3() + u"file:///prog/temp/p"_s
                   + QString::number(picture) + u".jpg"_s + s33() + QString::number(rate) + s2()
                   + u"<a href='"_s + archive + name + u"'>Проверить</a>"_s + s22() + s2()
                   + u"<br><iframe src=\""_s + counter + name
                   + u"\"width=142 height=57>Ваш обозреватель не поддерживает встроенные рамки или он "
                     u"не настроен на их отображение.</iframe><br>"_s
                   + s22() + s2() + u"<a href='"_s + rating + name + u"'>Проверить</a>"_s + s22() + s4()
                   + last;
        };
        const QString takenRow = row(u"taken.ru"_s, u"</font><font color=#FF0000>Занято"_s, 10, 0,
                                     u"https://who/?q=taken.ru"_s + s4_4() + u"</tr>"_s);
        const QString freeRow1 = row(u"free.com"_s, u"Свободно"_s, 10, 0,
                                     u"https://reg/?d=free.com&Next=1"_s + s44());
        const QString freeRow2 = row(u"x-y.net"_s, u"Свободно"_s, 11, -1,
                                     u"https://reg/?d=x-y.net&Next=1"_s + s44());
        QCOMPARE(page, u"HEAD"_s + sTABLE() + takenRow + freeRow1 + freeRow2 + u"TAIL"_s);

        in.freeOnly = true;
        const QString freeOnly = Cp1251::decode(ReportPage::build(in, table));
        QCOMPARE(freeOnly, u"HEAD"_s + sTABLE() + freeRow1 + freeRow2 + u"TAIL"_s);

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
        const QString row1 = sss1() + u"abc.ru"_s + sss2() + sss1() + rei1() + u"file:///p/temp/p1.jpg"_s
                             + rei2() + u"<br>14"_s + sss2() + u"</td></tr>"_s;
        const QString row2 = sss1() + sss2() + sss1() + rei1() + u"file:///p/temp/p9.jpg"_s + rei2()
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
        startRun(w);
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
        startRun(w);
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
