#include "common/cp1251.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "lists/list_files.h"
#include "support/files.h"
#include "support/locked_folder.h"
#include "wordbase/wordbase_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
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
            QVERIFY(WordBase::createCategory(names[i], i, nullptr));
            QVERIFY(WordBase::saveWords(i, {names[i] + u"1"_s, names[i] + u"2"_s}, nullptr));
        }
        QCOMPARE(WordBase::categories().entries, names);
        QCOMPARE(readBytes(Paths::categoryListFile()), QByteArray("A\r\nB\r\nC\r\n"));

        QVERIFY(WordBase::deleteCategory(names, 1, nullptr));
        QCOMPARE(WordBase::categories().entries, (QStringList{u"A"_s, u"C"_s}));
        QCOMPARE(WordBase::words(0).entries, (QStringList{u"A1"_s, u"A2"_s}));
        QCOMPARE(WordBase::words(1).entries, (QStringList{u"C1"_s, u"C2"_s}));
        QVERIFY(!QFile::exists(Paths::wordFile(2)));

        // The next category gets a fresh, empty word file: no one's words go.
        QVERIFY(WordBase::createCategory(u"D"_s, 2, nullptr));
        QCOMPARE(readBytes(Paths::wordFile(2)), QByteArray());
        QCOMPARE(WordBase::words(1).entries, (QStringList{u"C1"_s, u"C2"_s}));
        QVERIFY(WordBase::words(7).ok); // a missing word file is an empty category
        QVERIFY(WordBase::words(7).entries.isEmpty());
    }

    void aDeleteThatCantFinishPutsEverythingBack()
    {
        const QStringList names{u"A"_s, u"B"_s, u"C"_s};
        for (int i = 0; i < 3; ++i) {
            QVERIFY(WordBase::createCategory(names[i], i, nullptr));
            QVERIFY(WordBase::saveWords(i, {names[i] + u"1"_s}, nullptr));
        }
        const QByteArray list = readBytes(Paths::categoryListFile());
        LockedFolder lock(folder->filePath(u"baze"_s));
        if (!lock.locked())
            QSKIP("this machine can't lock a folder");
        QString error;
        QVERIFY(!WordBase::deleteCategory(names, 0, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(readBytes(Paths::categoryListFile()), list);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(readBytes(Paths::wordFile(i)), (names[i] + u"1\r\n"_s).toLatin1());
    }

    void categoryNamesThatWouldSplit()
    {
        QVERIFY(!WordBase::nameProblem(u"a,b"_s).isEmpty());
        QVERIFY(!WordBase::nameProblem(u"\"q\""_s).isEmpty());
        QVERIFY(WordBase::nameProblem(u"Города России"_s).isEmpty());
    }

    void zonesFollowTheTableOrder()
    {
        Zones::Marks all;
        all.fill(true);
        QCOMPARE(ListFiles::withZones({u"a"_s}, all),
                 (QStringList{u"a.ru"_s, u"a.su"_s, u"a.com"_s, u"a.net"_s, u"a.org"_s, u"a.info"_s, u"a.biz"_s}));
        Zones::Marks two{};
        two[2] = two[0] = true;
        QCOMPARE(ListFiles::withZones({u"a"_s, QString()}, two),
                 (QStringList{u"a.ru"_s, u"a.com"_s, u".ru"_s, u".com"_s}));
        QVERIFY(ListFiles::withZones({u"a"_s}, Zones::Marks{}).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
