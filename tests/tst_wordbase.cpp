#include "common/cp1251.h"
#include "ui/name_list_view.h"
#include "common/paths.h"
#include "common/text_file.h"
#include "ui/selection_window.h"
#include "shell/main_window.h"
#include "shell/picture_button.h"
#include "support/fake_desktop.h"
#include "support/files.h"
#include "wordbase/wordbase_files.h"
#include "ui/wordbase_window.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "support/program_folder.h"
#include <QTest>
#include <QTimer>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

void writeLines(const QString &path, const QStringList &lines)
{
    QVERIFY(TextFile::writeLines(path, lines, nullptr));
}

bool shownInFrame(QWidget *window)
{
    QWidget *frame = window->parentWidget();
    return frame && frame->isVisible() && window->isVisible();
}

} // namespace

class TestWordBase : public QObject
{
    Q_OBJECT

    ProgramFolder *folder = nullptr;
    FakeDesktop *desktop = nullptr;
    MainWindow *main = nullptr;

private slots:
    void init()
    {
        folder = new ProgramFolder({u"baze"_s});
        writeLines(Paths::categoryListFile(), {u"Бизнес"_s, u"Города"_s, u"Приставки"_s});
        writeLines(Paths::wordFile(0), {u"torg"_s, u"market"_s, u"shop"_s, u"opt"_s, u"deal"_s});
        writeLines(Paths::wordFile(1), {u"msk"_s, u"spb"_s});
        writeLines(Paths::wordFile(2), {u"my"_s});
        desktop = new FakeDesktop;
        main = new MainWindow;
        main->show();
    }
    void cleanup()
    {
        delete main;
        delete desktop;
        delete folder;
    }

    void editorCommands()
    {
        main->showSelection()->mnuBaze->trigger();
        WordBaseWindow *e = main->wordBase();
        QVERIFY(shownInFrame(e));
        QCOMPARE(main->area()->activeSubWindow()->widget(), e);
        QCOMPARE(e->windowTitle(), u"Управление базами"_s);
        QCOMPARE(e->Combo1->count(), 3);
        QCOMPARE(e->Combo1->currentIndex(), -1);
        e->Command1->click(); // nothing named: nothing opens, and the user is told
        QCOMPARE(e->List1->count(), 0);
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(desktop->messages.first().text, u"Выберите категорию в списке «Категории»."_s);
        desktop->messages.clear();

        e->Combo1->setCurrentIndex(1);
        e->Command1->click();
        QCOMPARE(e->List1->names(), (QStringList{u"msk"_s, u"spb"_s}));
        e->List1->select(0);
        QCOMPARE(e->Text1->text(), u"msk"_s);
        e->Text1->setText(u"moskva"_s);
        e->Command6->click(); // change: the word moves to the end
        QCOMPARE(e->List1->names(), (QStringList{u"spb"_s, u"moskva"_s}));
        e->Text1->setText(u"kazan"_s);
        e->Command2->click();
        e->List1->select(0);
        e->Command3->click();
        QCOMPARE(e->List1->names(), (QStringList{u"moskva"_s, u"kazan"_s}));
        e->Command3->click(); // nothing selected any more: nothing goes
        QCOMPARE(e->List1->count(), 2);
        e->MagicButton1->click();
        QCOMPARE(readBytes(Paths::wordFile(1)), QByteArray("moskva\r\nkazan\r\n"));
        QCOMPARE(e->List1->selectedIndex(), 1);
        QCOMPARE(e->Text1->text(), u"kazan"_s);

        // A new category: last, selected, empty, one more line in the list file.
        e->Combo1->setEditText(u"Новая"_s);
        e->Command4->click();
        QCOMPARE(e->Combo1->count(), 4);
        QCOMPARE(e->Combo1->currentIndex(), 3);
        QCOMPARE(e->List1->count(), 0);
        QCOMPARE(readBytes(Paths::wordFile(3)), QByteArray());
        QCOMPARE(readBytes(Paths::categoryListFile()),
                 Cp1251::encode(u"Бизнес\r\nГорода\r\nПриставки\r\nНовая\r\n"_s));

        // Deleting the second category, after a question: the others keep their words.
        e->Combo1->setCurrentIndex(1);
        desktop->yesNo = {true};
        e->Command5->click();
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(desktop->messages.first().kind, u"question"_s);
        QCOMPARE(desktop->messages.first().text, u"Удалить категорию «Города» и её 2 слова?"_s);
        desktop->messages.clear();
        QCOMPARE(e->List1->count(), 0); // nothing left for "Сохранить" to write elsewhere
        QCOMPARE(e->Combo1->count(), 3);
        QCOMPARE(e->Combo1->currentIndex(), 0);
        QCOMPARE(readBytes(Paths::categoryListFile()),
                 Cp1251::encode(u"Бизнес\r\nПриставки\r\nНовая\r\n"_s));
        QCOMPARE(readBytes(Paths::wordFile(1)), QByteArray("my\r\n"));
        QCOMPARE(readBytes(Paths::wordFile(2)), QByteArray());
        QVERIFY(!QFile::exists(Paths::wordFile(3)));
        QVERIFY(desktop->messages.isEmpty());
    }

    void editorRefusesWhatItCantDo()
    {
        WordBaseWindow *e = main->showWordBase();
        e->Text1->setText(u"word"_s);
        e->Command2->click();
        e->MagicButton1->click(); // no category chosen: nothing written
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(desktop->messages.first().kind, u"information"_s);
        e->Combo1->setEditText(u"a,b"_s);
        e->Command4->click();
        QCOMPARE(desktop->messages.size(), 2);
        QCOMPARE(e->Combo1->count(), 3);
        QCOMPARE(WordBase_listLines(), 3);

        // Closing without saving leaves the word file as it was.
        e->Combo1->setCurrentIndex(0);
        e->Command1->click();
        e->Command2->click();
        e->MagicButton2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(readBytes(Paths::wordFile(0)), QByteArray("torg\r\nmarket\r\nshop\r\nopt\r\ndeal\r\n"));
        QVERIFY(main->baseWords().isEmpty());
    }

    void deletingTheLastCategoryLeavesNothingSelected()
    {
        writeLines(Paths::categoryListFile(), {u"Одна"_s});
        WordBaseWindow *e = main->showWordBase();
        e->Combo1->setCurrentIndex(0);
        desktop->yesNo = {true};
        e->Command5->click();
        QCOMPARE(e->Combo1->count(), 0);
        QCOMPARE(e->Combo1->currentIndex(), -1);
        QCOMPARE(readBytes(Paths::categoryListFile()), QByteArray());
        QVERIFY(!QFile::exists(Paths::wordFile(0)));
    }

    void commandsActOnTheNameInTheBox()
    {
        WordBaseWindow *e = main->showWordBase();
        e->Combo1->setCurrentIndex(0); // "Бизнес" selected...
        e->Combo1->setEditText(u"Приставки"_s); // ...and another name typed over it

        // "Нет": nothing goes.
        e->Command5->click();
        QCOMPARE(desktop->messages.last().text, u"Удалить категорию «Приставки» и её 1 слово?"_s);
        QCOMPARE(e->Combo1->count(), 3);

        desktop->yesNo = {true};
        e->Combo1->setEditText(u"Приставки"_s);
        e->Command5->click();
        QCOMPARE(WordBase::categories().entries, (QStringList{u"Бизнес"_s, u"Города"_s}));
        QCOMPARE(WordBase::words(0).entries.size(), 5); // Бизнес keeps its words

        // A name that is not in the list: a message, and nothing at all changes.
        const QByteArray list = readBytes(Paths::categoryListFile());
        const QByteArray words = readBytes(Paths::wordFile(0));
        for (PictureButton *command : {e->Command1, e->Command5, e->MagicButton1}) {
            desktop->messages.clear();
            e->List1->setNames({u"x"_s});
            e->Combo1->setCurrentIndex(0);
            e->Combo1->setEditText(u"Животные"_s);
            desktop->yesNo = {true};
            command->click();
            QCOMPARE(desktop->messages.size(), 1);
            QVERIFY(desktop->messages.first().text.startsWith(u"Категории «Животные» нет в списке."_s));
            QCOMPARE(readBytes(Paths::categoryListFile()), list);
            QCOMPARE(readBytes(Paths::wordFile(0)), words);
            QCOMPARE(e->List1->names(), QStringList{u"x"_s});
        }
    }

    // Two copies of the editor: one deletes a category, the other saves the
    // words it shows. They must not land in the category that moved up.
    void aSaveChecksItsCategoryIsStillThere()
    {
        WordBaseWindow *e = main->showWordBase();
        e->Combo1->setCurrentIndex(e->Combo1->findText(u"Города"_s));
        e->Command1->click(); // "Открыть"
        const QByteArray cities = readBytes(Paths::wordFile(1));
        const QByteArray prefixes = readBytes(Paths::wordFile(2));
        // The other copy deletes "Бизнес", before "Города" in the list.
        QVERIFY(WordBase::deleteCategory(0, u"Бизнес"_s, nullptr));
        QCOMPARE(WordBase::categories().entries, (QStringList{u"Города"_s, u"Приставки"_s}));
        e->List1->setNames({u"Тверь"_s});
        desktop->messages.clear();
        e->MagicButton1->click(); // "Сохранить"
        QCOMPARE(desktop->messages.size(), 1);
        QVERIFY2(desktop->messages.first().text.contains(u"не сохранены: список категорий изменился"_s),
                 qPrintable(desktop->messages.first().text));
        QCOMPARE(readBytes(Paths::wordFile(1)), prefixes); // "Приставки" moved up there: untouched
        QCOMPARE(readBytes(Paths::wordFile(0)), cities);
        // The list shown is read anew, the words typed are still there.
        QCOMPARE(e->Combo1->count(), 2);
        QCOMPARE(e->List1->names(), QStringList{u"Тверь"_s});
        // Saved again, they go where "Города" is now.
        e->Combo1->setCurrentIndex(e->Combo1->findText(u"Города"_s));
        e->MagicButton1->click();
        QCOMPARE(WordBase::words(0).entries, QStringList{u"Тверь"_s});
    }

    // Two categories of one name: the other copy deletes the first, and
    // the window that showed the first must not save into the second.
    void aSaveTellsTwinCategoriesApart()
    {
        writeLines(Paths::categoryListFile(), {u"Двойник"_s, u"Двойник"_s});
        writeLines(Paths::wordFile(0), {u"first"_s});
        writeLines(Paths::wordFile(1), {u"second"_s});
        WordBaseWindow *e = main->showWordBase();
        e->Combo1->setCurrentIndex(0);
        e->Command1->click(); // "Открыть": the first
        QVERIFY(WordBase::deleteCategory(0, u"Двойник"_s, nullptr)); // the other copy
        e->List1->setNames({u"changed"_s});
        desktop->messages.clear();
        e->MagicButton1->click();
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(WordBase::words(0).entries, QStringList{u"second"_s});
    }

    void wordsTheFilesCantHoldAreRefused()
    {
        WordBaseWindow *e = main->showWordBase();
        e->Combo1->setCurrentIndex(1);
        e->Command1->click();
        for (PictureButton *command : {e->Command2, e->Command6}) {
            desktop->messages.clear();
            e->List1->select(0);
            e->Text1->setText(u"名店"_s);
            command->click();
            QCOMPARE(desktop->messages.size(), 1);
            QVERIFY(desktop->messages.first().text.contains(u"«名»"_s));
            QVERIFY(desktop->messages.first().text.contains(u"U+540D"_s));
            QCOMPARE(e->List1->names(), (QStringList{u"msk"_s, u"spb"_s}));
        }
        desktop->messages.clear();
        e->Text1->setText(QString(254, u'a'));
        e->Command2->click();
        QCOMPARE(desktop->messages.size(), 1);
        QCOMPARE(e->List1->count(), 2);

        // A category name with a line break is refused like one with a comma.
        e->Combo1->setEditText(u"две\nстроки"_s);
        e->Command4->click();
        QCOMPARE(WordBase::categories().entries.size(), 3);
    }

    void theBaseChoiceFollowsTheWordBase()
    {
        SelectionWindow *w = main->showSelection();
        w->Combo1->setCurrentIndex(1);
        QCOMPARE(w->Combo2->count(), 3);
        w->Combo2->setCurrentIndex(2); // "Приставки"
        WordBaseWindow *e = main->showWordBase();
        e->Combo1->setCurrentIndex(0);
        desktop->yesNo = {true};
        e->Command5->click(); // "Бизнес" goes
        QCOMPARE(w->Combo2->count(), 2);
        QCOMPARE(w->Combo2->currentText(), u"Приставки"_s);
        e->Combo1->setEditText(u"Новая"_s);
        e->Command4->click();
        QCOMPARE(w->Combo2->count(), 3);
        QCOMPARE(w->Combo2->currentText(), u"Приставки"_s);
        w->MagicButton3->click();
        QCOMPARE(main->baseWords(), QStringList{u"my"_s});
    }

    void aStepThatCantFinishNeitherLoopsNorMismatches()
    {
        // The base choice is on view while a delete is committed but can't
        // take the last word file away (a folder with a file stands there).
        SelectionWindow *w = main->showSelection();
        w->Combo1->setCurrentIndex(1);
        QCOMPARE(w->Combo2->count(), 3);
        QVERIFY(QFile::remove(Paths::wordFile(2)));
        QVERIFY(QDir().mkpath(Paths::wordFile(2) + u"/inside"_s));
        WordBaseWindow *e = main->showWordBase();
        e->Combo1->setCurrentIndex(2);
        desktop->yesNo = {true};
        e->Command5->click();
        QCOMPARE(desktop->messages.size(), 2); // the question, then the one error
        QCOMPARE(desktop->messages.last().kind, u"error"_s);

        // Both windows list the base as the step leaves it.
        QCOMPARE(w->Combo2->count(), 2);
        QCOMPARE(e->Combo1->count(), 2);
        QCOMPARE(WordBase::categories().entries, (QStringList{u"Бизнес"_s, u"Города"_s}));

        // Showing the choice again tries the step again, and tells no more.
        w->Combo1->setCurrentIndex(0);
        w->Combo1->setCurrentIndex(1);
        QCOMPARE(desktop->messages.size(), 2);
        w->Combo2->setCurrentIndex(1);
        w->MagicButton3->click();
        QCOMPARE(main->baseWords(), (QStringList{u"msk"_s, u"spb"_s}));
    }

    void theEditorPairsCategoriesByTheirPlaceInTheList()
    {
        // A blank line and a name twice, as a hand-edited list may have.
        QVERIFY(TextFile::writeBytes(Paths::categoryListFile(),
                                     Cp1251::encode(u"Бизнес\r\n\r\nГорода\r\nБизнес\r\n"_s), nullptr));
        writeLines(Paths::wordFile(3), {u"second"_s});
        WordBaseWindow *e = main->showWordBase();
        QCOMPARE(e->Combo1->count(), 3);
        e->Combo1->setCurrentIndex(1);
        e->Command1->click();
        QCOMPARE(e->List1->names(), QStringList{u"my"_s}); // Города is the third entry: cat2
        e->Combo1->setCurrentIndex(2);
        e->Command1->click();
        QCOMPARE(e->List1->names(), QStringList{u"second"_s}); // the second Бизнес: cat3
        desktop->yesNo = {true};
        e->Command5->click();
        QCOMPARE(readBytes(Paths::categoryListFile()), Cp1251::encode(u"Бизнес\r\n\r\nГорода\r\n"_s));
        QCOMPARE(WordBase::words(0).entries.size(), 5); // the first Бизнес kept its words
        QCOMPARE(e->Combo1->count(), 2);
    }

    void baseChoiceFollowsItsStateTable()
    {
        SelectionWindow *w = main->showSelection();
        QVERIFY(w->Frame3->isHidden());
        w->Combo1->setCurrentIndex(2);
        QVERIFY(!w->Frame3->isHidden());
        QVERIFY(!w->Text1->isHidden());
        QVERIFY(!w->Label14->isHidden());
        QCOMPARE(w->Combo2->count(), 3);
        QCOMPARE(w->Combo2->itemText(1), u"Города"_s);
        QCOMPARE(w->Combo2->currentIndex(), -1);

        w->Combo1->setCurrentIndex(0);
        QVERIFY(w->Frame3->isHidden());
        QVERIFY(w->Text1->isHidden());
        QVERIFY(w->Label14->isHidden());

        w->Combo1->setCurrentIndex(3);
        w->MagicButton3->click(); // no category: a message, still watching
        QCOMPARE(desktop->messages.size(), 1);
        QVERIFY(w->isWatching());
        QVERIFY(!w->Frame3->isHidden());

        WordBaseWindow *editor = main->showWordBase();
        QVERIFY(shownInFrame(editor));
        w->Combo2->setCurrentIndex(0);
        w->MagicButton3->click();
        QVERIFY(w->Frame3->isHidden());
        QVERIFY(!w->isWatching());
        QVERIFY(!editor->parentWidget()->isVisible()); // the open editor is hidden
        QCOMPARE(main->baseWords(),
                 (QStringList{u"torg"_s, u"market"_s, u"shop"_s, u"opt"_s, u"deal"_s}));

        w->Combo1->setCurrentIndex(2);
        QVERIFY(w->Frame3->isHidden());
        w->Combo1->setCurrentIndex(0);
        QVERIFY(!w->Text1->isHidden()); // the limit stays on view after "OK"
        QVERIFY(!w->Label14->isHidden());
        w->Combo1->setCurrentIndex(1);
        QVERIFY(!w->Frame3->isHidden());

        // The editor shown again is the same one, with the chosen words.
        QCOMPARE(main->showWordBase(), editor);
        QCOMPARE(editor->List1->count(), 5);
        QCOMPARE(editor->Combo1->currentIndex(), -1);
    }

    void choosingTheCurrentMethodAgainStartsTheWatcher()
    {
        SelectionWindow *w = main->showSelection();
        w->Combo1->setCurrentIndex(1);
        w->Combo2->setCurrentIndex(0);
        w->MagicButton3->click();
        QVERIFY(!w->isWatching());
        QVERIFY(w->Frame3->isHidden());

        // The user picks "до,после" from the drop-down while it is already shown.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->Combo1->showPopup();
        QAbstractItemView *view = w->Combo1->view();
        QTRY_VERIFY(view->isVisible());
        view->setCurrentIndex(view->model()->index(1, 0));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(w->Combo1->currentIndex(), 1);
        QVERIFY(w->isWatching());
        QVERIFY(!w->Frame3->isHidden());
    }

    void baseMethodsFormWithTheChosenWords()
    {
        SelectionWindow *w = main->showSelection();
        w->Combo1->setCurrentIndex(1);
        w->Combo2->setCurrentIndex(1); // msk, spb
        w->MagicButton3->click();
        w->List3->item(0)->setSelected(true);
        w->key1->setText(u"shop"_s);
        w->Text1->setText(u"7"_s);
        w->Command2->click();
        // "before and after" is strict: 3 + 4 = 7 is not below 7.
        QVERIFY(w->List1->names().isEmpty());
        w->Text1->setText(u"8"_s);
        w->Command2->click();
        QCOMPARE(w->List1->names(),
                 (QStringList{u"mskshop.ru"_s, u"shopmsk.ru"_s, u"spbshop.ru"_s, u"shopspb.ru"_s}));
        QCOMPARE(main->wordBase()->List1->selectedIndex(), 1); // the walk ends on the last word
        QCOMPARE(main->wordBase()->Text1->text(), u"spb"_s);
    }

    void importAndExport()
    {
        SelectionWindow *w = main->showSelection();
        const QString in = folder->filePath(u"in.txt"_s);
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("alpha, beta\r\n\"gam,ma\"\r\n\r\n");
        file.close();

        desktop->answers = {in};
        w->mnuBez->trigger();
        QCOMPARE(desktop->dialogs.last().title, u"Импорт списков"_s);
        QCOMPARE(w->List1->names(), (QStringList{u"alpha"_s, u"beta"_s, u"gam,ma"_s, QString()}));

        for (int z = 0; z < 7; ++z)
            w->List3->item(z)->setSelected(true);
        desktop->answers = {in};
        w->mnuS->trigger();
        QCOMPARE(w->List1->count(), 4 + 4 * 7);
        QCOMPARE(w->List1->names().mid(4, 7),
                 (QStringList{u"alpha.ru"_s, u"alpha.su"_s, u"alpha.com"_s, u"alpha.net"_s,
                              u"alpha.org"_s, u"alpha.info"_s, u"alpha.biz"_s}));
        QCOMPARE(w->List1->names().constLast(), u".biz"_s);
        QCOMPARE(w->podbor->text(), u".biz"_s);

        // Out and back in, name for name.
        const QString out = folder->filePath(u"out.txt"_s);
        w->svobod->setNames({u"free1.ru"_s, u"свободно.рф"_s, u"free3.ru"_s});
        desktop->answers = {out};
        w->mnuFree->trigger();
        QCOMPARE(desktop->dialogs.last().kind, u"save"_s);
        QCOMPARE(readBytes(out), Cp1251::encode(u"free1.ru\r\nсвободно.рф\r\nfree3.ru\r\n"_s));
        QCOMPARE(w->svobod->selectedIndex(), 2);
        w->List1->clear();
        desktop->answers = {out};
        w->mnuBez->trigger();
        QCOMPARE(w->List1->names(), w->svobod->names());

        // The remaining candidates replace the free names written before.
        w->List1->setNames({u"rest1.ru"_s, u"rest2.ru"_s});
        desktop->answers = {out};
        w->mnuExportVar->trigger();
        QCOMPARE(desktop->dialogs.last().title, u"Экспорт оставшихся вариантов"_s);
        QCOMPARE(readBytes(out), QByteArray("rest1.ru\r\nrest2.ru\r\n"));
        QVERIFY(desktop->messages.isEmpty());

        // A name the code page can't hold goes in its ASCII form, never as "?",
        // and reads back as the same domain name.
        w->zanat->setNames({u"名店.com"_s, u"магазин.рф"_s});
        desktop->answers = {out};
        w->mnuZanat->trigger();
        const QByteArray ace = QUrl::toAce(u"名店.com"_s);
        QVERIFY(ace.startsWith("xn--"));
        QCOMPARE(readBytes(out), ace + "\r\n" + Cp1251::encode(u"магазин.рф\r\n"_s));
        w->List1->clear();
        desktop->answers = {out};
        w->mnuBez->trigger();
        QCOMPARE(QUrl::fromAce(w->List1->names().constFirst().toLatin1()), u"名店.com"_s);

        // One that has no ASCII form is not written over anything.
        w->zanat->setNames({u"a☃b c.ru"_s});
        desktop->answers = {out};
        w->mnuZanat->trigger();
        QCOMPARE(desktop->messages.size(), 1);
        QVERIFY(desktop->messages.first().text.contains(u"a☃b c.ru"_s));
        QVERIFY(readBytes(out).startsWith(ace));
    }

    void cancelTouchesNothingAndEmptyListsAskNothing()
    {
        SelectionWindow *w = main->showSelection();
        const QString out = folder->filePath(u"keep.txt"_s);
        QVERIFY(TextFile::writeLines(out, {u"keep"_s}, nullptr));
        w->zanat->setNames({u"a.ru"_s});
        desktop->answers = {QString()};
        w->mnuZanat->trigger();
        QCOMPARE(readBytes(out), QByteArray("keep\r\n"));
        const int dialogs = int(desktop->dialogs.size());
        w->mnuFree->trigger(); // empty list: no dialog at all
        QCOMPARE(desktop->dialogs.size(), dialogs);
        w->List1->setNames({u"x"_s});
        desktop->answers = {QString()};
        w->mnuBez->trigger();
        QCOMPARE(w->List1->names(), QStringList{u"x"_s});
        QCOMPARE(desktop->dialogs.size(), dialogs + 1);

        // "Импорт с зонами" with no zone marked: said so, and no file asked for.
        w->mnuS->trigger();
        QCOMPARE(desktop->dialogs.size(), dialogs + 1);
        QCOMPARE(desktop->messages.size(), 1);
        QVERIFY(desktop->messages.first().text.startsWith(u"Не отмечено ни одной зоны"_s));
        desktop->messages.clear();

        // A file that can't be read: one message naming it, the list kept.
        desktop->answers = {folder->filePath(u"missing.txt"_s)};
        w->mnuBez->trigger();
        QCOMPARE(desktop->messages.size(), 1);
        QVERIFY(desktop->messages.first().text.contains(u"missing.txt"_s));
        QCOMPARE(w->List1->names(), QStringList{u"x"_s});
    }

    void importBeyondTheCap()
    {
        SelectionWindow *w = main->showSelection();
        QStringList names;
        for (int i = 0; i < 32760; ++i)
            names.append(u"n%1.ru"_s.arg(i));
        w->List1->setNames(names);
        const QString in = folder->filePath(u"ten.txt"_s);
        QVERIFY(TextFile::writeLines(in, names.mid(0, 10), nullptr));
        desktop->answers = {in};
        w->mnuBez->trigger();
        QCOMPARE(w->List1->count(), 32767);
        QCOMPARE(desktop->messages.size(), 1);
        QVERIFY(desktop->messages.first().text.endsWith(u"Не добавлено: 3."_s));
    }

private:
    static int WordBase_listLines()
    {
        return int(TextFile::readFields(Paths::categoryListFile()).entries.size());
    }
};

QTEST_MAIN(TestWordBase)
#include "tst_wordbase.moc"
