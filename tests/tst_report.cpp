/*
 * Checks how report and appraisal pages are built, from the pieces up to the menu commands that
 * write them. The rating rules, the gauge images and the fixed markup fragments are checked on
 * their own first. Then ReportPage::build and AppraisalPage::build are checked against pages
 * assembled from those same fragments. Last, the selection and appraisal windows run inside a
 * MainWindow: their lists are cleaned, the page file is written in Windows-1251, errors go to the
 * fake desktop and the viewer opens. Each case gets a fresh program folder with head and tail
 * files from init, and cleanup removes it.
 */
#include "appraisal/appraisal_page.h"
#include "ui/appraisal_window.h"
#include "checking/registrar_table.h"
#include "common/constants.h"
#include "common/cp1251.h"
#include "ui/name_list_view.h"
#include "common/paths.h"
#include "ui/text_field.h"
#include "report/fragments.h"
#include "report/gauge.h"
#include "report/rating.h"
#include "report/report_page.h"
#include "viewer/report_window.h"
#include "ui/selection_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_browser.h"
#include "support/fake_desktop.h"
#include "support/files.h"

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

// Finds the report viewer by its object name among top-level widgets; a viewer that exists but is
// hidden does not count.
bool viewerShown()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](QWidget *window) {
        return window->objectName() == u"frmOtchet"_s && window->isVisible();
    });
}

// Reads a written page back as text, so checks can search it for Cyrillic markers and not just raw
// bytes.
QString pageText(const QString &path)
{
    return Cp1251::decode(readBytes(path));
}

} // namespace

namespace {

// A run under way on a page-less browser, so the button reads "Остановить подбор".
void startRun(SelectionWindow *w)
{
    // Static, so the table that setRegistrarTable keeps a pointer to is still alive after this
    // helper returns; later calls reuse the same table.
    static RegistrarTable table(RegistrarTable::builtInRows());
    // Each browser the run asks for is a FakeBrowser, so the run starts but never finishes on its
    // own and the button keeps its stop text.
    w->setRegistrarTable(&table, [] { return new FakeBrowser; });
    w->List1->setNames({u"running.ru"_s});
    w->Command1->click();
    QCOMPARE(w->Command1->text(), u"Остановить подбор"_s);
}

} // namespace

// Each slot runs between init and cleanup, so every case starts from its own folder and its own
// fake desktop.
class TestReport : public QObject
{
    Q_OBJECT

    ProgramFolder *folder = nullptr;
    // Collects the message boxes the program would show, so a case can check that an error was
    // reported, or that nothing was.
    FakeDesktop *desktop = nullptr;

private slots:
    void init()
    {
        // The "temp" folder is where the gauge pictures and the report page file are expected to
        // go.
        folder = new ProgramFolder({u"temp"_s});
        QVERIFY(folder->isValid());
        // The head starts the page with this marker line, and reportFromTheSelectionWindow looks
        // for the marker at the start of the written bytes.
        QVERIFY(writeBytes(Paths::headFile(), Cp1251::encode(u"<html><head><meta charset=\"windows-1251\"></head><body>\r\nГОЛОВА\r\n"_s)));
        // The tail closes the table the page opens, and the page file is expected to end with it
        // followed by CRLF.
        QVERIFY(writeBytes(Paths::tailFile(), Cp1251::encode(u"</table></body></html>"_s)));
        desktop = new FakeDesktop;
    }
    void cleanup()
    {
        // Freed in the reverse order of init.
        delete desktop;
        delete folder;
    }

    // The pictures here follow one rule: 11 minus the rating when the rating is above zero, 10
    // minus it at zero or below, kept within 1 to 20. For example 8 gives 3, -2 gives 12, and 14
    // or -13 are clamped to 1 and 20.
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
        // An empty name still rates 2 with picture 9; appraisalPage uses this for its blank row.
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

    // Checks the edges of the rating-to-picture rule: 1 and 0 both give 10, and clamping starts
    // past 10 and past -10.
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
        QTest::addColumn<QString>("expected");
        // Each fragment's text written out here on its own, character for
        // character: the pages hold exactly this markup, unbalanced as it is.
        QTest::newRow("sTABLE") << sTABLE() << u"\t\t<table \r\nborder=\"1\" width=\"100%\" \r\nstyle=\"border-style: dotted; \r\nborder-width: 0px\">\r\n\t\t\t\r\n<tr>\r\n\t\t\t\t\r\n<td style=\"border: 1px dotted \r\n#000000\" align=\"center\" \r\nwidth=\"157\">\r\n\t\t\t\t\r\n<b><font size=\"4\">Доменное \r\nимя</font></b></td>\r\n\t\t\t\t\r\n<td style=\"border: 1px dotted \r\n#000000\" align=\"center\" \r\nwidth=\"101\">\r\n\t\t\t\t\r\n<b><font \r\nsize=\"4\">Значение</font></b\r\n></td>\r\n\t\t\t\t\r\n<td style=\"border: 1px dotted \r\n#000000\" align=\"center\" \r\nwidth=\"179\">\r\n\t\t\t\t\r\n<b><font \r\nsize=\"4\">Рейтинг</font></b>\r\n</td>\r\n\t\t\t\t\r\n\r\n<td style=\"border: 1px dotted \r\n#000000\" align=\"center\"><b>\t\t\r\n<font \r\nsize=\"4\">History</font></b><td style=\"border: 1px dotted \r\n#000000\" align=\"center\"><b>\t\t\r\n<font \r\nsize=\"4\">тИЦ</font></b></td\r\n>\r\n\r\n<td style=\"border: 1px dotted \r\n#000000\" align=\"center\"><b>PR</b></td>\r\n\t\t\t\r\n<td style=\"border: 1px dotted \r\n#000000\" align=\"center\"><b>\r\n\t\t\t\t\r\n<font \r\nsize=\"4\">Регистрация/Whois\r\n</font></b></td>\r\n\t\t\t\r\n</tr>\r\n"_s;
        QTest::newRow("s1") << s1() << u"\t\t\t\t<td style=\"border: 1px dotted #000000\" width=\"157\" align=\"center\">\r\n\t\t\t\t<p style=\"margin-top: 0; margin-bottom: 0\"><span lang=\"en-us\">\r\n"_s;
        QTest::newRow("s11") << s11() << u"</span></td>\r\n"_s;
        QTest::newRow("s2") << s2() << u"<td style=\"border: 1px dotted #000000\" width=\"101\" align=\"center\">\r\n\t\t\t\t<p style=\"margin-top: 0; margin-bottom: 0\">\r\n\t\t\t\t<font color=\"#008000\">\r\n"_s;
        QTest::newRow("s22") << s22() << u"</font></td>\r\n"_s;
        QTest::newRow("s3") << s3() << u"<td style=\"border: 1px dotted \r\n#000000\" align=\"center\" \r\nwidth=\"179\">\r\n\t\t\t\r\n\t<p \r\nstyle=\"margin-top: 0; \r\nmargin-bottom: \r\n0\">&nbsp;<img border=\"0\" \r\nsrc=\"\r\n"_s;
        QTest::newRow("s33") << s33() << u"\"></p><p style=\"margin-top: 0; \r\nmargin-bottom: 0\"><span \r\nlang=\"en-us\">\r\n"_s;
        QTest::newRow("s4") << s4() << u"</span></td>\r\n\t\t\t\r\n\t<td style=\"border: \r\n1px dotted #000000\" \r\nalign=\"center\">\r\n\t\t\t\r\n\t<p \r\nstyle=\"margin-top: 0; \r\nmargin-bottom: 0\">\r\n\t\t\t\r\n\t<a href=\"\r\n"_s;
        QTest::newRow("s44") << s44() << u"\">Зарегистрировать</a></td></tr>\r\n"_s;
        QTest::newRow("s4_4") << s4_4() << u"\">WHOIS</a></\r\ntd></tr>\r\n"_s;
        QTest::newRow("st1") << st1() << u"\t\t<table \r\nborder=\"1\" width=\"100%\" \r\nstyle=\"border-style: dotted; \r\nborder-width: 0px\">\r\n\t\t\t\r\n<tr>\r\n\t\t\t\t\r\n<td style=\"border: 1px dotted \r\n#000000\" align=\"center\" \r\nwidth=\"157\">\r\n\t\t\t\t\r\n<b><font size=\"4\">Доменное \r\nимя</font></b></td>\r\n\t\t\t\t\r\n<td style=\"border: 1px dotted \r\n#000000\" align=\"center\" \r\nwidth=\"179\">\r\n\t\t\t\t\r\n<b><font \r\nsize=\"4\">Рейтинг</font></b>\r\n</td>\r\n</tr>\t\r\n"_s;
        QTest::newRow("sss1") << sss1() << u"<td style=\"border: 1px dotted \r\n#000000\" align=\"center\" \r\nwidth=\"179\">\r\n"_s;
        QTest::newRow("sss2") << sss2() << u"</td>\r\n"_s;
        QTest::newRow("rei1") << rei1() << u"<img border=\"0\"  src=\""_s;
        QTest::newRow("rei2") << rei2() << u"\">"_s;
        QTest::newRow("et1") << et1() << u"\t\t</table>\r\n"_s;
    }

    void fragments()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // The comparison below relies on every fragment having a plain Windows-1251 form, so encoding
    // changes neither its length nor its text.
    void fragmentsAreWrittenInTheCodePage()
    {
        // The bytes the pages are written with are these texts in Windows-1251.
        using namespace Fragments;
        const Encoded &bytes = encoded();
        const QList<std::pair<QByteArray, QString>> pairs{
            {bytes.sTABLE, sTABLE()}, {bytes.s1, s1()},     {bytes.s11, s11()},   {bytes.s2, s2()},
            {bytes.s22, s22()},       {bytes.s3, s3()},     {bytes.s33, s33()},   {bytes.s4, s4()},
            {bytes.s44, s44()},       {bytes.s4_4, s4_4()}, {bytes.st1, st1()},   {bytes.sss1, sss1()},
            {bytes.sss2, sss2()},     {bytes.rei1, rei1()}, {bytes.rei2, rei2()}, {bytes.et1, et1()}};
        for (const auto &[encodedText, text] : pairs) {
            QCOMPARE(encodedText.size(), text.size()); // one byte a character: nothing became a reference
            QCOMPARE(Cp1251::decode(encodedText), text);
        }
    }

    // Checks the odd line breaks inside tags one at a time, so a change that tidies them fails
    // with a narrower message than the full comparison.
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

    // The gauge is a 147 by 13 image with a black border, grey inner frames and twenty cells, each
    // 7 pixels wide, starting at x = 4.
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
            // Picture n fills 21 - n cells from the left: picture 1 fills all 20, 10 fills 11 and
            // 20 fills one. Cell 3, for instance, starts at x = 25 and its gap column is x = 31.
            const int filled = 21 - n;
            for (int cell = 0; cell < 20; ++cell) {
                const int x = 4 + 7 * cell;
                QCOMPARE(image.pixel(x, 3), cell < filled ? top : white);
                QCOMPARE(image.pixel(x + 5, 4), cell < filled ? second : white);
                QCOMPARE(image.pixel(x + 5, 9), cell < filled ? top : white);
                QCOMPARE(image.pixel(x + 6, 5), white); // the gap between cells
            }
        }
        // writeAll saves the pictures under the program folder's temp folder; reading picture 10
        // back must give the same pixels once both are in RGB32.
        QVERIFY(Gauge::writeAll(folder->filePath(u"temp"_s)));
        QImage written(Paths::gaugeImageFile(10));
        QCOMPARE(written.convertToFormat(QImage::Format_RGB32), Gauge::picture(10));
    }

    void reportPageRows()
    {
        // One registrar row: a whois prefix, a registration prefix and a suffix that is added
        // after the name on registration links.
        RegistrarTable table({{u"https://who/?q="_s, u"https://reg/?d="_s, u"&Next=1"_s, u"t"_s, u"f"_s}});
        table.selectRow(0);
        ReportPage::Input in;
        in.head = "HEAD";
        in.tail = "TAIL";
        in.taken = {u"taken.ru"_s};
        in.free = {u"free.com"_s, u"x-y.net"_s};
        in.freeOnly = false;
        in.programFolder = u"/prog"_s;
        // build returns Windows-1251 bytes, decoded here so they can be compared with the
        // fragments, which are QStrings.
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
        // A taken row closes the green font and opens a red one for its status. Its last cell
        // links to whois and gets an extra "</tr>" after s4_4.
        const QString takenRow = row(u"taken.ru"_s, u"</font><font color=#FF0000>Занято"_s, 10, 0,
                                     u"https://who/?q=taken.ru"_s + s4_4() + u"</tr>"_s);
        const QString freeRow1 = row(u"free.com"_s, u"Свободно"_s, 10, 0,
                                     u"https://reg/?d=free.com&Next=1"_s + s44());
        // x-y.net rates -1, which gives picture 11 by the rule checked in pictureTable.
        const QString freeRow2 = row(u"x-y.net"_s, u"Свободно"_s, 11, -1,
                                     u"https://reg/?d=x-y.net&Next=1"_s + s44());
        QCOMPARE(page, u"HEAD"_s + sTABLE() + takenRow + freeRow1 + freeRow2 + u"TAIL"_s);

        // With freeOnly set, taken names are left out and the free rows keep their order.
        in.freeOnly = true;
        const QString freeOnly = Cp1251::decode(ReportPage::build(in, table));
        QCOMPARE(freeOnly, u"HEAD"_s + sTABLE() + freeRow1 + freeRow2 + u"TAIL"_s);

        // No current row: the addresses are the name alone.
        RegistrarTable none(RegistrarTable::builtInRows());
        // With no selected row, both prefix and suffix are empty, so the link after s4 is the bare
        // name.
        QVERIFY(ReportPage::build(in, none).contains("<a href=\"\r\nfree.com\">"));
    }

    // Names whose dates put them within 60 days of today get a separate section after the free
    // rows; other dates leave the page byte for byte the same.
    void namesFreeingSoonGetRowsOfTheirOwn()
    {
        RegistrarTable table({{u"https://who/?q="_s, u"https://reg/?d="_s, u"&Next=1"_s, u"t"_s, u"f"_s}});
        table.selectRow(0);
        ReportPage::Input in;
        in.head = "HEAD";
        in.tail = "TAIL";
        in.taken = {u"a.ru"_s, u"b.ru"_s, u"c.com"_s, u"d.com"_s};
        in.free = {u"free.com"_s};
        in.freeOnly = false;
        in.today = QDate(2026, 12, 13);
        const QByteArray plain = ReportPage::build(in, table);

        // Dates that free nothing within 60 days leave the page as it was.
        NameDates renewable;
        renewable.paidTill = QDate(2027, 1, 1);
        // 38 days on, within 60, yet b.ru is expected to stay out: its paidTill has not passed,
        // unlike a.ru's below.
        renewable.freeDate = QDate(2027, 1, 20); // only if not renewed
        renewable.paidTillFrees = true;
        NameDates late;
        late.states = {u"redemption period"_s};
        late.deletion = QDate(2027, 2, 21); // 70 days on
        in.dates = {{u"b.ru"_s, renewable}, {u"d.com"_s, late}};
        // Neither b.ru nor d.com qualifies, so the bytes equal the page built with no dates at
        // all.
        QCOMPARE(ReportPage::build(in, table), plain);

        // On their way out within 60 days: by date, after the free rows.
        NameDates ru;
        ru.paidTill = QDate(2026, 12, 1);
        ru.freeDate = QDate(2027, 1, 31);
        ru.paidTillFrees = true;
        NameDates estimate;
        estimate.states = {u"pending delete"_s, u"<b>odd</b>"_s};
        // The expected text puts the estimate five days after stateSince, on 17.12.2026, which is
        // 4 days after today.
        estimate.stateSince = QDate(2026, 12, 12);
        in.dates.insert(u"a.ru"_s, ru);
        in.dates.insert(u"c.com"_s, estimate);
        const QString page = Cp1251::decode(ReportPage::build(in, table));
        const qsizetype section = page.indexOf(u"Скоро освободятся"_s);
        QVERIFY(section > page.indexOf(u"free.com"_s));
        QVERIFY(page.indexOf(u"TAIL"_s) > section);
        const QString rows = page.mid(section);
        QVERIFY(rows.indexOf(u"c.com"_s) >= 0);
        // Rows are ordered by date, so c.com (17.12.2026) comes before a.ru (31.01.2027, 49 days
        // on).
        QVERIFY(rows.indexOf(u"c.com"_s) < rows.indexOf(u"a.ru"_s));
        QVERIFY(!rows.contains(u"b.ru"_s) && !rows.contains(u"d.com"_s));
        QVERIFY(rows.contains(u"примерно 17.12.2026"_s));
        QVERIFY(rows.contains(u">4 дн.<"_s));
        QVERIFY(rows.contains(u"31.01.2027"_s));
        QVERIFY(rows.contains(u">49 дн.<"_s));
        // States are joined with a comma, a known state is shown in Russian, and an unknown one is
        // HTML-escaped as it stands.
        QVERIFY(rows.contains(u"ожидает удаления, &lt;b&gt;odd&lt;/b&gt;"_s));
        // Everything before the section is the page without it.
        const qsizetype heading = page.lastIndexOf(u"<tr>"_s, section);
        // chopped(4) drops "TAIL", so the section with its heading row is inserted just before the
        // tail and everything before it is unchanged.
        QCOMPARE(page.left(heading), Cp1251::decode(plain).chopped(4)); // without its tail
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
        // Angle brackets, apostrophes and double quotes each become entities, so a name cannot
        // close an attribute or open a tag.
        QVERIFY(page.contains(u"&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&quot;.ru"_s));
        // The appraisal page is held to the same rule for the same name.
        QVERIFY(!AppraisalPage::build({}, {}, in.free, u"/p"_s).contains("<script>"));
        QCOMPARE(ReportPage::escape(u"plain-name.ru"_s), u"plain-name.ru"_s);
    }

    void appraisalPage()
    {
        // The blank entry is kept as a row with an empty name cell; it rates 2 and gets picture 9.
        const QString page = Cp1251::decode(AppraisalPage::build("H", "T", {u"abc.ru"_s, QString()}, u"/p"_s));
        using namespace Fragments;
        const QString row1 = sss1() + u"abc.ru"_s + sss2() + sss1() + rei1() + u"file:///p/temp/p1.jpg"_s
                             + rei2() + u"<br>14"_s + sss2() + u"</td></tr>"_s;
        const QString row2 = sss1() + sss2() + sss1() + rei1() + u"file:///p/temp/p9.jpg"_s + rei2()
                             + u"<br>2"_s + sss2() + u"</td></tr>"_s;
        QCOMPARE(page, u"H"_s + st1() + row1 + row2 + et1() + u"T"_s);
    }

    // Triggering the report menu during a run is expected to stop it, drop blank and whitespace
    // entries from all three lists, and write and show the page.
    void reportFromTheSelectionWindow()
    {
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        w->zanat->setNames({u"taken.ru"_s, u" "_s});
        w->svobod->setNames({QString(), u"free.ru"_s, u" "_s, QString(), u"сайт.рф"_s, u"名.com"_s});
        w->error->setNames({u" "_s, u"bad.ru"_s});
        // Unticked, the page includes taken names as well, which is why four s1 cells are
        // expected: one taken and three free.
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
        // A character outside Windows-1251 is written as a numeric character reference, so it
        // survives the code page.
        QVERIFY(bytes.contains("&#21517;.com")); // 名 kept as a reference, not a "?"
        const QString page = Cp1251::decode(bytes);
        // The file holds the text shown in textOtch plus a final CRLF.
        QCOMPARE(page.left(page.size() - 2), w->textOtch->text());
        QCOMPARE(page.count(Fragments::s1()), 4);
        QVERIFY(page.contains(u"сайт.рф"_s));
        QVERIFY(viewerShown());

        // The same lists give the same file again.
        w->mnuOtchet->trigger();
        QCOMPARE(readBytes(Paths::reportPageFile()), bytes);
    }

    // With the free-only option in its default state and no free names, the command writes no
    // file.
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
        // Blank entries are enough to get past the no-free-names check, but they are dropped
        // before building, so only the header row's "<tr>" is left.
        w->mnuOtchet->trigger();
        QVERIFY(w->svobod->names().isEmpty());
        QCOMPARE(pageText(Paths::reportPageFile()).count(u"<tr>"_s), 1);
    }

    // Without head and tail files the page is just the table, and it is not treated as an error.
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
        // Putting a file where the temp folder should be makes the page impossible to write.
        QVERIFY(QDir(folder->filePath(u"temp"_s)).removeRecursively());
        QFile blocker(folder->filePath(u"temp"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        MainWindow main;
        SelectionWindow *w = main.showSelection();
        w->svobod->setNames({u"free.ru"_s});
        w->mnuOtchet->trigger();
        // Exactly one error is shown, and it names the page file.
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(desktop->messages.first().kind, u"error"_s);
        QVERIFY(desktop->messages.first().text.contains(u"otch.htm"_s));
        QVERIFY(viewerShown()); // the viewer opens all the same
    }

    // Each appraisal command appends the whole selection list, blank entries included, to the
    // appraisal list. The selection list is left as it was, and the appraisal window is made
    // active.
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
        // One row per entry, duplicates and blanks included: 4 rows from the two hand-offs.
        QCOMPARE(page.count(u"</td></tr>"_s), 4);
        QVERIFY(page.contains(u"temp/p1.jpg\"><br>14"_s));
        QVERIFY(page.contains(u"temp/p9.jpg\"><br>2"_s));
        QCOMPARE(a->textOtch->text() + u"\r\n"_s, page);
        const QByteArray first = readBytes(Paths::reportPageFile());
        // Writing the same list again must give identical bytes.
        a->MagicButton1->click();
        QCOMPARE(readBytes(Paths::reportPageFile()), first);

        // An empty list: nothing happens.
        QFile::remove(Paths::reportPageFile());
        main.area()->closeAllSubWindows();
        // Flushes deletions that closing the windows has queued, so the appraisal window shown
        // next starts with an empty list and its button writes nothing.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main.showAppraisal()->MagicButton1->click();
        QVERIFY(!QFile::exists(Paths::reportPageFile()));
    }
};

// A plain application, as the program's own: the viewer's module and the web
// engine load late, when a report first opens.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
