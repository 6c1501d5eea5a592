#include "checking/check_settings.h"
#include "common/cp1251.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "lists/list_files.h"
#include "common/safe_text.h"
#include "support/fake_desktop.h"
#include "support/files.h"
#include "support/locked_folder.h"
#include "wordbase/wordbase_files.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>

#include <sys/file.h>
#include "support/program_folder.h"
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A device that takes a few bytes and then fails, like a full disk.
class FailingDevice : public QIODevice
{
public:
    explicit FailingDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }
    QByteArray taken;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        const qint64 n = std::min(size, m_room - qint64(taken.size()));
        if (n <= 0)
            return -1;
        taken.append(data, n);
        return n;
    }

private:
    qint64 m_room;
};

// Categories A, B and C with a word each, C's word file then made a folder
// with a file in it, which can be neither read nor removed.
QStringList categoriesWithAFolderForTheLastWordFile()
{
    const QStringList names{u"A"_s, u"B"_s, u"C"_s};
    for (int i = 0; i < 3; ++i) {
        WordBase::createCategory(names[i], nullptr);
        WordBase::saveWords(i, names[i], {names[i] + u"1"_s}, nullptr);
    }
    QFile::remove(Paths::wordFile(2));
    QDir().mkpath(Paths::wordFile(2) + u"/inside"_s);
    return names;
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT

    ProgramFolder *folder = nullptr;

private slots:
    void init()
    {
        folder = new ProgramFolder;
    }
    void cleanup()
    {
        delete folder;
    }

    void reading_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("two lines and an empty one") << QByteArray("a\r\nb\r\n\r\n")
                                                    << QStringList{u"a"_s, u"b"_s, QString()};
        QTest::newRow("leading spaces skipped") << QByteArray("  word\r\n") << QStringList{u"word"_s};
        QTest::newRow("trailing spaces dropped") << QByteArray("word  \r\n") << QStringList{u"word"_s};
        QTest::newRow("quoted comma") << QByteArray("\"left,right\"\r\n") << QStringList{u"left,right"_s};
        QTest::newRow("unquoted comma splits") << QByteArray("left,right\r\n")
                                               << QStringList{u"left"_s, u"right"_s};
        QTest::newRow("comma and space") << QByteArray("a.ru, b.ru\r\n") << QStringList{u"a.ru"_s, u"b.ru"_s};
        QTest::newRow("last line without CR LF") << QByteArray("a\r\nb") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("empty file") << QByteArray() << QStringList{};
        QTest::newRow("Cyrillic in windows-1251") << Cp1251::encode(u"магазин\r\nДом"_s)
                                                  << QStringList{u"магазин"_s, u"Дом"_s};
        QTest::newRow("number signs and numbers stay text") << QByteArray("#2024#\r\n007\r\n")
                                                            << QStringList{u"#2024#"_s, u"007"_s};
        QTest::newRow("lone LF line ends") << QByteArray("a\nb\n") << QStringList{u"a"_s, u"b"_s};
        QTest::newRow("blank line in the middle") << QByteArray("a\r\n\r\nb\r\n")
                                                  << QStringList{u"a"_s, QString(), u"b"_s};
        QTest::newRow("Cyrillic in UTF-8") << u"магазин\r\nДом"_s.toUtf8() << QStringList{u"магазин"_s, u"Дом"_s};
        QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + u"магазин\r\nДом"_s.toUtf8()
                                                      << QStringList{u"магазин"_s, u"Дом"_s};
        QTest::newRow("byte-order mark before plain names") << QByteArray("\xEF\xBB\xBF" "a.ru\r\nb.ru\r\n")
                                                            << QStringList{u"a.ru"_s, u"b.ru"_s};
        // One byte that is not UTF-8 makes the whole file Windows-1251.
        QTest::newRow("UTF-8 then one Windows-1251 byte") << u"д"_s.toUtf8() + "\r\n\xE4"
                                                          << QStringList{u"Рґ"_s, u"д"_s};
        QTest::newRow("overlong form is not UTF-8") << QByteArray("\xC0\xAF") << QStringList{u"АЇ"_s};
        QTest::newRow("cut-off sequence at the end is not UTF-8") << QByteArray("a\r\n\xD0")
                                                                   << QStringList{u"a"_s, u"Р"_s};
    }
    void reading()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        const QString path = folder->filePath(u"f.txt"_s);
        writeBytes(path, bytes);
        const TextFile::Read read = TextFile::readFields(path);
        QVERIFY(read.ok);
        QCOMPARE(read.entries, entries);
    }

    void writingIsByteExact()
    {
        const QString path = folder->filePath(u"w.txt"_s);
        QVERIFY(TextFile::writeLines(path, {u"x"_s, u"y"_s}, nullptr));
        QCOMPARE(readBytes(path), QByteArray("x\r\ny\r\n"));
        QVERIFY(TextFile::writeLines(path, {u"слово"_s}, nullptr));
        QCOMPARE(readBytes(path), Cp1251::encode(u"слово"_s) + "\r\n");
        QVERIFY(TextFile::createEmpty(path, nullptr));
        QCOMPARE(readBytes(path), QByteArray());
    }

    void aCharacterTheCodePageLacksIsRefusedByName()
    {
        const QString path = folder->filePath(u"w.txt"_s);
        writeBytes(path, "old\r\n");
        QString error;
        QVERIFY(!TextFile::writeLines(path, {u"a"_s, u"名店"_s}, &error));
        QVERIFY(error.contains(u"«名» (U+540D)"_s));
        QVERIFY(error.contains(u"w.txt"_s));
        QCOMPARE(readBytes(path), QByteArray("old\r\n"));
        QVERIFY(!Cp1251::tryEncode(u"a名"_s));
        QCOMPARE(*Cp1251::tryEncode(u"дом"_s), QByteArray("\xE4\xEE\xEC"));
        QCOMPARE(Cp1251::encodeWithReferences(u"a名😀"_s), QByteArray("a&#21517;&#128512;"));
    }

    void scanningAsYouGoReadsAsTheWholeFileDoes()
    {
        // Every mix of the characters that matter, against the reading of a
        // whole text, fed in pieces of every size.
        const char alphabet[] = {'a', 'b', ',', '"', ' ', '\r', '\n'};
        QRandomGenerator random(7);
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes;
            const int length = int(random.bounded(0, 14));
            for (int i = 0; i < length; ++i)
                bytes.append(alphabet[random.bounded(int(sizeof alphabet))]);
            const QStringList whole = TextFile::parseFields(QString::fromLatin1(bytes));
            QStringList scanned;
            TextFile::FieldScanner scanner(100, [&](QByteArrayView field, bool) {
                scanned.append(QString::fromLatin1(field.toByteArray()));
                return true;
            });
            const int piece = int(random.bounded(1, 5));
            for (qsizetype at = 0; at < bytes.size(); at += piece)
                scanner.feed(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(piece, bytes.size() - at)));
            scanner.finish();
            QVERIFY2(scanned == whole, bytes.toPercentEncoding().constData());
        }
    }

    void importSkipsOverlongNamesAndFillsOnlyTheRoom()
    {
        const QString path = folder->filePath(u"in.txt"_s);
        writeBytes(path, "a\r\n" + QByteArray(254, 'x') + "\r\n\"" + QByteArray(253, 'y') + "\"\r\nb\r\nc\r\n");
        QString error;
        std::optional<ListFiles::Imported> plain = ListFiles::readNames(path, nullptr, 100, &error);
        QVERIFY(plain);
        QCOMPARE(plain->names, (QStringList{u"a"_s, QString(253, u'y'), u"b"_s, u"c"_s}));
        QCOMPARE(plain->tooLong, 1);
        QCOMPARE(plain->leftOut, 0);

        // Two zones, room for five: a and y whole, b with its first zone only.
        Zones::Choice zones;
        zones.marks[0] = zones.marks[2] = true;
        std::optional<ListFiles::Imported> zoned = ListFiles::readNames(path, &zones, 5, &error);
        QVERIFY(zoned);
        QCOMPARE(zoned->names, (QStringList{u"a.ru"_s, u"a.com"_s, QString(253, u'y') + u".ru"_s,
                                            QString(253, u'y') + u".com"_s, u"b.ru"_s}));
        QCOMPARE(zoned->leftOut, 3); // b.com, c.ru, c.com

        QVERIFY(!ListFiles::readNames(folder->filePath(u"none.txt"_s), nullptr, 5, &error));
        QVERIFY(error.contains(u"none.txt"_s));
    }

    void whereTheProgramKeepsItsFiles()
    {
        // An installed tree: the executable in bin/, the starter files in share/tarvelin/.
        const QString prefix = folder->filePath(u"usr"_s);
        QVERIFY(QDir().mkpath(prefix + u"/bin"_s));
        QVERIFY(QDir().mkpath(prefix + u"/share/tarvelin/baze"_s));
        QVERIFY(QDir().mkpath(prefix + u"/share/tarvelin/temp"_s));
        writeBytes(prefix + u"/share/tarvelin/baze/list.txt"_s, "Start\r\n");
        writeBytes(prefix + u"/share/tarvelin/baze/cat0.txt"_s, "word\r\n");
        writeBytes(prefix + u"/share/tarvelin/temp/up.htm"_s, "<html>");
        writeBytes(prefix + u"/share/tarvelin/temp/p1.jpg"_s, "picture");
        const QString data = folder->filePath(u"home/.local/share/Tarvelin"_s);

        const Paths::Layout installed = Paths::decide(prefix + u"/bin"_s, data);
        QVERIFY(installed.installed);
        QCOMPARE(installed.folder, data);
        QCOMPARE(installed.shipped, prefix + u"/share/tarvelin"_s);

        // The first start copies everything; the user's base is never overwritten later.
        QString error;
        QVERIFY2(Paths::prepare(installed, &error), qPrintable(error));
        QCOMPARE(readBytes(data + u"/baze/list.txt"_s), QByteArray("Start\r\n"));
        QCOMPARE(readBytes(data + u"/baze/cat0.txt"_s), QByteArray("word\r\n"));
        QCOMPARE(readBytes(data + u"/temp/p1.jpg"_s), QByteArray("picture"));
        writeBytes(data + u"/baze/list.txt"_s, "Mine\r\n");
        QFile::remove(data + u"/baze/cat0.txt"_s);
        QFile::remove(data + u"/temp/up.htm"_s);
        QVERIFY(Paths::prepare(installed, &error));
        QCOMPARE(readBytes(data + u"/baze/list.txt"_s), QByteArray("Mine\r\n"));
        QVERIFY(!QFile::exists(data + u"/baze/cat0.txt"_s)); // the user's base is left as it is
        QCOMPARE(readBytes(data + u"/temp/up.htm"_s), QByteArray("<html>")); // page files come back

        // Built in place, with a word base beside it: portable.
        QVERIFY(QDir().mkpath(prefix + u"/bin/baze"_s));
        const Paths::Layout portable = Paths::decide(prefix + u"/bin"_s, data);
        QVERIFY(!portable.installed);
        QCOMPARE(portable.folder, prefix + u"/bin"_s);
        QVERIFY(Paths::prepare(portable, &error)); // nothing to copy
        QVERIFY(!QFile::exists(prefix + u"/bin/baze/list.txt"_s));
    }

    void resultsAsATableForSpreadsheets()
    {
        // A taken name's dates: one on its way out, one that frees only if
        // not renewed, one whose release is an estimate, with a state from a reply.
        const QDate today(2026, 12, 13);
        NameDates leaving;
        leaving.created = QDate(2003, 5, 1);
        leaving.paidTill = QDate(2026, 12, 1);
        leaving.freeDate = QDate(2027, 1, 2);
        leaving.paidTillFrees = true;
        NameDates renewable = leaving;
        renewable.paidTill = QDate(2027, 5, 1);
        renewable.freeDate = QDate(2027, 6, 1);
        NameDates estimate;
        estimate.states = {u"pending delete"_s, u"=HYPERLINK(1)"_s};
        estimate.stateSince = QDate(2026, 12, 10);
        QList<ListFiles::ResultRow> rows{
            {u"a.ru"_s, u"Свободно"_s, 3, u"2026-12-12 10:00:00"_s, u"WHOIS whois.tcinet.ru (ru, su)"_s, u"реестр; ок"_s},
            {u"b\"q.ru"_s, u"Занято"_s, -1, {}, {}, u"две\r\nстроки"_s},
            {u"c.ru"_s, u"Занято"_s, 1, {}, {}, {}},
            {u"d.com"_s, u"Занято"_s, 1, {}, {}, {}},
        };
        ListFiles::putDates(rows[1], leaving, today);
        ListFiles::putDates(rows[2], renewable, today);
        ListFiles::putDates(rows[3], estimate, today);
        const QByteArray bytes = ListFiles::csv(rows);
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        const QString text = QString::fromUtf8(bytes.mid(3));
        QCOMPARE(text, u"Имя;Статус;Рейтинг;Проверено;Источник;Причина;Зарегистрировано;Оплачено до;Освобождается;Состояние\r\n"
                       u"a.ru;Свободно;3;2026-12-12 10:00:00;WHOIS whois.tcinet.ru (ru, su);\"реестр; ок\";;;;\r\n"
                       u"\"b\"\"q.ru\";Занято;-1;;;две\\x0d\\x0aстроки;2003-05-01;2026-12-01;2027-01-02;\r\n"
                       u"c.ru;Занято;1;;;;2003-05-01;2027-05-01;2027-06-01, если не продлят;\r\n"
                       u"d.com;Занято;1;;;;;;примерно 2026-12-15;ожидает удаления, =HYPERLINK(1)\r\n"_s);
    }

    // A page write cut short by a kill leaves its temporary beside the page;
    // the next write sweeps an old one, never one a write is making now.
    void aKilledPageWriteLeavesNothingForLong()
    {
        QDir().mkpath(folder->filePath(u"temp"_s));
        const QString page = Paths::reportPageFile();
        const QString old = page + u".Ab3xYz"_s;
        const QString fresh = page + u".Qw9rTy"_s;
        for (const QString &path : {old, fresh})
            writeBytes(path, "<html>half a page");
        QFile aged(old);
        QVERIFY(aged.open(QIODevice::ReadWrite));
        QVERIFY(aged.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        aged.close();
        QVERIFY(TextFile::writePage(page, "<html></html>", nullptr));
        QVERIFY(!QFile::exists(old));
        QVERIFY(QFile::exists(fresh));
    }

    // Text from outside, as the CSV and a terminal get it: no formula, no
    // control a terminal acts on, the separator quoted.
    void safeFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << u"plain"_s << u"plain"_s;
        QTest::newRow("a formula") << u"=HYPERLINK(\"x\")"_s << u"\"'=HYPERLINK(\"\"x\"\")\""_s;
        QTest::newRow("plus") << u"+1"_s << u"'+1"_s;
        QTest::newRow("minus") << u"-bad.ru"_s << u"'-bad.ru"_s;
        QTest::newRow("at") << u"@SUM(A1)"_s << u"'@SUM(A1)"_s;
        QTest::newRow("a leading tab") << u"\tx"_s << u"'\\x09x"_s;
        QTest::newRow("a leading CR") << u"\rx"_s << u"'\\x0dx"_s;
        QTest::newRow("an escape sequence") << u"a\x1b[2K\rСвободно"_s << u"a\\x1b[2K\\x0dСвободно"_s;
        QTest::newRow("C1 and DEL") << u"a\u009bb\u007f"_s << u"a\\x9bb\\x7f"_s;
        QTest::newRow("a direction control") << u"moc.\u202eexample"_s << u"moc.\\u202Eexample"_s;
        QTest::newRow("the separator") << u"x;y"_s << u"\"x;y\""_s;
        QTest::newRow("a NUL") << QString(u"a"_s + QChar(0) + u"b"_s) << u"a\\x00b"_s;
    }
    void safeFields()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(SafeText::csvField(text), field);
        QVERIFY(ListFiles::csvRow({text, u"Ошибка"_s, 7, {}, {}, {}}).startsWith(field + u";Ошибка;7;"_s));
    }

    void everyByteComesBack()
    {
        // NUL, the one byte the code page leaves unassigned, and the rest.
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            if (b != '\r' && b != '\n' && b != ',' && b != '"' && b != ' ')
                all.append(char(b));
        const QString path = folder->filePath(u"all.txt"_s);
        writeBytes(path, all + "\r\n");
        const TextFile::Read read = TextFile::readFields(path);
        QCOMPARE(read.entries.size(), 1);
        QCOMPARE(read.entries.first().at(0), QChar(0));
        QVERIFY(TextFile::writeLines(path, read.entries, nullptr));
        QCOMPARE(readBytes(path), all + "\r\n");
    }

    void aListWithoutItsLastLineEndGetsOneFirst()
    {
        QDir().mkpath(folder->filePath(u"baze"_s));
        writeBytes(Paths::categoryListFile(), "A\r\nB");
        QCOMPARE(WordBase::createCategory(u"C"_s, nullptr), 2);
        QCOMPARE(readBytes(Paths::categoryListFile()), QByteArray("A\r\nB\r\nC\r\n"));
        QCOMPARE(WordBase::categories().entries, (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    }

    void aQuotedNameStaysOneName()
    {
        // A hand-made list with a name in quotes that holds a comma.
        QDir().mkpath(folder->filePath(u"baze"_s));
        writeBytes(Paths::categoryListFile(), "\"Moscow, Russia\"\r\n  \" spaced\"\r\nC\r\nD\r\n");
        const QStringList names = WordBase::categories().entries;
        QCOMPARE(names, (QStringList{u"Moscow, Russia"_s, u" spaced"_s, u"C"_s, u"D"_s}));
        for (int i = 0; i < 4; ++i)
            QVERIFY(WordBase::saveWords(i, names[i], {names[i]}, nullptr));
        QVERIFY(WordBase::deleteCategory(3, names[3], nullptr));
        QCOMPARE(readBytes(Paths::categoryListFile()), QByteArray("\"Moscow, Russia\"\r\n\" spaced\"\r\nC\r\n"));
        QCOMPARE(WordBase::categories().entries, names.mid(0, 3));
        QCOMPARE(WordBase::words(2).entries, QStringList{u"C"_s});
    }

    void overlongEntriesAndTheCapAreCounted()
    {
        QDir().mkpath(folder->filePath(u"baze"_s));
        QStringList words{QString(253, u'a'), QString(254, u'b'), u"ok"_s};
        QVERIFY(TextFile::writeLines(Paths::wordFile(0), words, nullptr));
        const TextFile::Read read = WordBase::words(0);
        QCOMPARE(read.entries, (QStringList{QString(253, u'a'), u"ok"_s}));
        QCOMPARE(read.tooLong, 1);
        // In UTF-8 the length is counted in characters, not bytes.
        writeBytes(Paths::wordFile(1), QString(253, u'я').toUtf8() + "\r\n" + QString(254, u'ю').toUtf8() + "\r\n");
        QCOMPARE(WordBase::words(1).entries, QStringList{QString(253, u'я')});
        QCOMPARE(WordBase::words(1).tooLong, 1);
        QStringList many;
        for (int i = 0; i < 32770; ++i)
            many.append(u"c%1"_s.arg(i));
        QVERIFY(TextFile::writeLines(Paths::categoryListFile(), many, nullptr));
        QCOMPARE(WordBase::categories().entries.size(), 32767);
        QCOMPARE(WordBase::categories().leftOut, 3);
        // Written anew, such a list would lose its last names: a delete is refused.
        const QByteArray list = readBytes(Paths::categoryListFile());
        QVERIFY(!WordBase::deleteCategory(0, u"c0"_s, nullptr));
        QCOMPARE(readBytes(Paths::categoryListFile()), list);
        // A word file past the cap keeps its first words and counts the rest.
        QVERIFY(TextFile::writeLines(Paths::wordFile(2), many, nullptr));
        const TextFile::Read capped = WordBase::words(2);
        QCOMPARE(capped.entries, many.mid(0, 32767));
        QCOMPARE(capped.leftOut, 3);
    }

    void killedCategoryChangesLeaveEveryCategoryWithItsOwnWords()
    {
        QDir().mkpath(folder->filePath(u"baze"_s));
        for (int i = 0; i < 5; ++i) {
            const QString name = u"S-%1"_s.arg(i);
            QCOMPARE(WordBase::createCategory(name, nullptr), i);
            QVERIFY(WordBase::saveWords(i, name, {name + u"-1"_s, name + u"-2"_s}, nullptr));
        }
        const QString child = QCoreApplication::applicationDirPath() + u"/tarvelin_wordbase_child"_s;
        QRandomGenerator random(20261212);
        int changed = 0;
        int pendingSeen = 0;
        for (int trial = 0; trial < 120; ++trial) {
            QProcess process;
            process.start(child, {folder->path(), QString::number(trial)});
            QVERIFY(process.waitForStarted());
            QVERIFY(process.waitForReadyRead(30000)); // "started": at work from now on
            QTest::qWait(int(random.bounded(5, 40)));
            process.kill(); // at any moment of a delete or a create
            QVERIFY(process.waitForFinished());

            pendingSeen += QFile::exists(folder->filePath(u"baze/pending.json"_s)) ? 1 : 0;
            QVERIFY(WordBase::recover());
            const QStringList names = WordBase::categories().entries;
            QVERIFY(names.size() >= 2);
            QStringList expected{u"list.txt"_s, u"lock"_s};
            for (int i = 0; i < names.size(); ++i) {
                // Its own two words, or none yet for one created just before the kill.
                const QStringList words = WordBase::words(i).entries;
                QVERIFY2(words.isEmpty() || words == (QStringList{names[i] + u"-1"_s, names[i] + u"-2"_s}),
                         qPrintable(u"trial %1: %2 holds %3"_s.arg(trial).arg(names[i], words.join(u' '))));
                expected.append(u"cat%1.txt"_s.arg(i));
            }
            QStringList files = QDir(folder->filePath(u"baze"_s)).entryList(QDir::Files | QDir::Hidden);
            files.sort();
            expected.sort();
            QCOMPARE(files, expected); // no stray file
            if (!names.contains(u"S-0"_s) || names.size() != 5)
                ++changed;
        }
        QVERIFY(changed > 0); // the child really got to work
        QVERIFY(pendingSeen > 0); // and some kills came in the middle of a step
    }

    void aFailedWriteLeavesTheOldFileWhole()
    {
        const QString dir = folder->filePath(u"locked"_s);
        QDir().mkpath(dir);
        const QString path = dir + u"/words.txt"_s;
        writeBytes(path, "old\r\n");
        LockedFolder lock(dir);
        if (!lock.locked())
            QSKIP("this machine can't lock a folder");
        QString error;
        QVERIFY(!TextFile::writeLines(path, {u"new"_s}, &error));
        QVERIFY(error.contains(u"words.txt"_s));
        QCOMPARE(readBytes(path), QByteArray("old\r\n"));

        FailingDevice device(3);
        QVERIFY(!TextFile::writeLinesTo(device, {u"abc"_s, u"def"_s}));
    }

    void unreadableFilesAreNamed()
    {
        const TextFile::Read read = TextFile::readFields(folder->filePath(u"nothing.txt"_s));
        QVERIFY(!read.ok);
        QVERIFY(read.error.contains(u"nothing.txt"_s));
    }

    void categoriesCreatedAndDeletedKeepTheirWords()
    {
        // No word base at all: no categories, and "create" makes the folder.
        QVERIFY(WordBase::categories().ok);
        QVERIFY(WordBase::categories().entries.isEmpty());
        QStringList names{u"A"_s, u"B"_s, u"C"_s};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(WordBase::createCategory(names[i], nullptr), i);
            QVERIFY(WordBase::saveWords(i, names[i], {names[i] + u"1"_s, names[i] + u"2"_s}, nullptr));
        }
        QCOMPARE(WordBase::categories().entries, names);
        QCOMPARE(readBytes(Paths::categoryListFile()), QByteArray("A\r\nB\r\nC\r\n"));

        QVERIFY(WordBase::deleteCategory(1, names[1], nullptr));
        QCOMPARE(WordBase::categories().entries, (QStringList{u"A"_s, u"C"_s}));
        QCOMPARE(WordBase::words(0).entries, (QStringList{u"A1"_s, u"A2"_s}));
        QCOMPARE(WordBase::words(1).entries, (QStringList{u"C1"_s, u"C2"_s}));
        QVERIFY(!QFile::exists(Paths::wordFile(2)));

        // The next category gets a fresh, empty word file: no one's words go.
        QCOMPARE(WordBase::createCategory(u"D"_s, nullptr), 2);
        QCOMPARE(readBytes(Paths::wordFile(2)), QByteArray());
        QCOMPARE(WordBase::words(1).entries, (QStringList{u"C1"_s, u"C2"_s}));
        QVERIFY(WordBase::words(7).ok); // a missing word file is an empty category
        QVERIFY(WordBase::words(7).entries.isEmpty());
    }

    void aDeleteThatCantFinishPutsEverythingBack()
    {
        // C's word file can't be read (a folder stands in its place), so C's
        // words can't move down once A goes: the step breaks off half made.
        const QStringList names = categoriesWithAFolderForTheLastWordFile();
        const QByteArray list = readBytes(Paths::categoryListFile());
        QSignalSpy changes(&WordBase::notifier(), &WordBase::Notifier::categoriesChanged);
        QString error;
        QVERIFY(!WordBase::deleteCategory(0, u"A"_s, &error));
        QVERIFY2(error.contains(u"cat2.txt"_s), qPrintable(error));
        QCOMPARE(readBytes(Paths::categoryListFile()), list);
        QCOMPARE(readBytes(Paths::wordFile(0)), QByteArray("A1\r\n"));
        QCOMPARE(readBytes(Paths::wordFile(1)), QByteArray("B1\r\n"));
        QCOMPARE(WordBase::categories().entries, names);
        QCOMPARE(WordBase::words(1).entries, QStringList{u"B1"_s});
        QCOMPARE(changes.count(), 0);
        // Nothing of the step is left behind to be finished later.
        QStringList files = QDir(folder->filePath(u"baze"_s)).entryList(QDir::Files | QDir::Hidden);
        files.sort();
        QCOMPARE(files, (QStringList{u"cat0.txt"_s, u"cat1.txt"_s, u"list.txt"_s, u"lock"_s}));
    }

    void aStepThatKeepsFailingIsToldOnceAndFinishedLater()
    {
        // The last category's word file is a folder with a file in it: the
        // delete is committed, then can't take the file away.
        categoriesWithAFolderForTheLastWordFile();
        QSignalSpy changes(&WordBase::notifier(), &WordBase::Notifier::categoriesChanged);
        QString error;
        QVERIFY(!WordBase::deleteCategory(2, u"C"_s, &error));
        QVERIFY(error.contains(u"cat2.txt"_s));
        QCOMPARE(changes.count(), 1);

        // Reads see the base as the step leaves it, and announce nothing.
        QCOMPARE(WordBase::categories().entries, (QStringList{u"A"_s, u"B"_s}));
        QCOMPARE(WordBase::words(1).entries, QStringList{u"B1"_s});
        QCOMPARE(changes.count(), 1);

        // Tried again at every use; told once, by the delete's own error.
        FakeDesktop desktop;
        WordBase::recoverAndTell(u"База слов"_s);
        WordBase::recoverAndTell(u"База слов"_s);
        QVERIFY(desktop.messages.isEmpty());
        QVERIFY(QFile::exists(folder->filePath(u"baze/pending.json"_s)));
        QVERIFY(!WordBase::saveWords(0, u"A"_s, {u"x"_s}, nullptr));
        QCOMPARE(readBytes(Paths::wordFile(0)), QByteArray("A1\r\n"));

        // Once it can, the next use finishes it.
        QVERIFY(QDir(Paths::wordFile(2)).removeRecursively());
        QVERIFY(WordBase::saveWords(0, u"A"_s, {u"x"_s}, nullptr));
        QCOMPARE(changes.count(), 2);
        QVERIFY(!QFile::exists(folder->filePath(u"baze/pending.json"_s)));
        QCOMPARE(readBytes(Paths::categoryListFile()), QByteArray("A\r\nB\r\n"));
        QCOMPARE(readBytes(Paths::wordFile(0)), QByteArray("x\r\n"));
    }

    void categoriesKeepTheirPlaceInTheListAsWritten()
    {
        // A blank line, a name too long to keep and a name twice: each still
        // takes its place, and so its word file.
        QDir().mkpath(folder->filePath(u"baze"_s));
        writeBytes(Paths::categoryListFile(), "A\r\n\r\nB\r\n" + QByteArray(300, 'x') + "\r\nA\r\nC\r\n");
        const QStringList asWritten{u"A"_s, QString(), u"B"_s, QString(300, u'x'), u"A"_s, u"C"_s};
        for (int i = 0; i < 6; ++i)
            QVERIFY(WordBase::saveWords(i, asWritten[i], {u"w%1"_s.arg(i)}, nullptr));
        const TextFile::Read read = WordBase::categories();
        QCOMPARE(read.entries, (QStringList{u"A"_s, QString(), u"B"_s, QString(), u"A"_s, u"C"_s}));
        QCOMPARE(read.tooLong, 1);

        QVERIFY(WordBase::deleteCategory(4, u"A"_s, nullptr)); // the second "A"
        QCOMPARE(WordBase::categories().entries, (QStringList{u"A"_s, QString(), u"B"_s, QString(), u"C"_s}));
        QCOMPARE(WordBase::words(0).entries, QStringList{u"w0"_s});
        QCOMPARE(WordBase::words(2).entries, QStringList{u"w2"_s});
        QCOMPARE(WordBase::words(4).entries, QStringList{u"w5"_s});

        // A list changed since it was shown: the number no longer names "A".
        QString error;
        QVERIFY(!WordBase::deleteCategory(4, u"A"_s, &error));
        QVERIFY(error.contains(u"«A»"_s));
        QCOMPARE(WordBase::words(4).entries, QStringList{u"w5"_s});
        QCOMPARE(WordBase::createCategory(u"D"_s, nullptr), 5);
    }

    void aListSavedAsUtf8StaysUtf8()
    {
        QDir().mkpath(folder->filePath(u"baze"_s));
        writeBytes(Paths::categoryListFile(), "\xEF\xBB\xBF" + u"Города\r\nБизнес"_s.toUtf8());
        QCOMPARE(WordBase::createCategory(u"Новая"_s, nullptr), 2);
        QCOMPARE(WordBase::categories().entries, (QStringList{u"Города"_s, u"Бизнес"_s, u"Новая"_s}));
    }

    void aSecondCopyCantCarryOnTheSameStep()
    {
        QDir().mkpath(folder->filePath(u"baze"_s));
        // Another copy holds the base's lock, as it does through a step.
        QFile other(folder->filePath(u"baze/lock"_s));
        QVERIFY(other.open(QIODevice::ReadWrite));
        QCOMPARE(::flock(other.handle(), LOCK_EX), 0);
        QString error;
        QCOMPARE(WordBase::createCategory(u"A"_s, &error), -1);
        QVERIFY(error.contains(u"другой копией"_s));
        QVERIFY(!WordBase::recover());
        QVERIFY(!QFile::exists(Paths::categoryListFile()));
        other.close(); // the other copy is done
        QCOMPARE(WordBase::createCategory(u"A"_s, nullptr), 0);
    }

    void settingsSaveInOneStepWhateverWasLeftBeside()
    {
        const QString ini = CheckSettings::file();
        // The lock of a save by a copy still running, and temporaries of
        // saves cut short long ago and of one being made this moment.
        writeBytes(ini + u".lock"_s, QByteArray::number(QCoreApplication::applicationPid()) + "\ntst_files\n\n");
        writeBytes(ini + u".Ab12Cd"_s, "half");
        writeBytes(ini + u".Ef34Gh"_s, "half");
        QFile old(ini + u".Ab12Cd"_s);
        QVERIFY(old.open(QIODevice::ReadWrite));
        QVERIFY(old.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
        old.close();

        CheckSettings settings;
        settings.mode = CheckSettings::RegistryOnly;
        settings.paces = {{u"whois.tcinet.ru"_s, 0.5}, {u"odd key, signs% ё"_s, 2.25}};
        settings.dnsFirst = false;
        settings.resolver = u"@odd, \"quoted\"\\"_s; // what the reader would take for a list, a type or an escape
        QString error;
        QVERIFY2(settings.save(&error), qPrintable(error));
        const CheckSettings back = CheckSettings::load();
        QCOMPARE(back.mode, CheckSettings::RegistryOnly);
        QCOMPARE(back.paces, settings.paces);
        QCOMPARE(back.dnsFirst, false);
        QCOMPARE(back.resolver, settings.resolver);
        QVERIFY(!QFile::exists(ini + u".Ab12Cd"_s));
        QVERIFY(QFile::exists(ini + u".Ef34Gh"_s));
    }

    void importWithZonesAndNoneMarkedReadsNothing()
    {
        FakeDesktop desktop;
        const Zones::Choice none;
        // A file that isn't there: had it been opened, that would be the message.
        const QString missing = folder->filePath(u"missing.txt"_s);
        QVERIFY(ListFiles::readAndTell({missing}, &none, 100).isEmpty());
        QVERIFY(ListFiles::askAndRead(&none, 100).isEmpty());
        QCOMPARE(desktop.messages.size(), 2);
        for (const FakeDesktop::Message &message : std::as_const(desktop.messages))
            QCOMPARE(message.text, u"Не отмечено ни одной зоны: отметьте зоны, которые добавить к именам, и повторите импорт."_s);
        QVERIFY(desktop.dialogs.isEmpty());
    }

    void categoryNamesThatWouldSplit()
    {
        QVERIFY(!WordBase::nameProblem(u"a,b"_s).isEmpty());
        QVERIFY(!WordBase::nameProblem(u"\"q\""_s).isEmpty());
        QVERIFY(!WordBase::nameProblem(u"две\r\nстроки"_s).isEmpty());
        QVERIFY(!WordBase::nameProblem(u"名"_s).isEmpty());
        QVERIFY(WordBase::nameProblem(u"Города России"_s).isEmpty());
    }

    void zonesFollowTheTableOrder()
    {
        Zones::Choice all;
        all.marks.fill(true);
        QCOMPARE(ListFiles::withZones({u"a"_s}, all),
                 (QStringList{u"a.ru"_s, u"a.su"_s, u"a.com"_s, u"a.net"_s, u"a.org"_s, u"a.info"_s, u"a.biz"_s}));
        Zones::Choice two;
        two.marks[2] = two.marks[0] = true;
        QCOMPARE(ListFiles::withZones({u"a"_s, QString()}, two),
                 (QStringList{u"a.ru"_s, u"a.com"_s, u".ru"_s, u".com"_s}));
        QVERIFY(ListFiles::withZones({u"a"_s}, Zones::Choice{}).isEmpty());
        // Other zones follow the seven in the order the user gave them.
        two.others = {u".io"_s, u".рус"_s};
        QCOMPARE(ListFiles::withZones({u"a"_s}, two),
                 (QStringList{u"a.ru"_s, u"a.com"_s, u"a.io"_s, u"a.рус"_s}));
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
