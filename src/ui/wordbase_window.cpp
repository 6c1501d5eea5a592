#include "ui/wordbase_window.h"

#include "common/words.h"
#include "ui/category_box.h"

#include "common/twips.h"

#include "common/desktop.h"
#include "common/name_list.h"
#include "ui/name_list_view.h"
#include "shell/child_window.h"
#include "shell/picture_button.h"
#include "wordbase/wordbase_files.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

using namespace Qt::StringLiterals;

namespace {

const QString kEditorTitle = u"База слов"_s;

void tell(const QString &text)
{
    DesktopServices::current().showError(kEditorTitle, text);
}

} // namespace

WordBaseWindow::WordBaseWindow(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(u"frmBaze"_s);
    setWindowTitle(u"Управление базами"_s);
    setFixedSize(fromTwips(6615), fromTwips(7560));
    ChildWindow::setBackground(this);

    auto label = [this](const QString &name, const QString &text, QRect geometry) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(geometry);
        l->setStyleSheet(u"color: white; font-weight: bold;"_s);
        return l;
    };
    auto button = [this](const QString &name, const QString &text, QRect geometry) {
        auto *b = new PictureButton(text, this);
        b->setObjectName(name);
        b->setGeometry(geometry);
        return b;
    };
    auto separator = [this](const QString &name, int top) {
        auto *f = new QFrame(this);
        f->setObjectName(name);
        f->setFrameShape(QFrame::HLine);
        f->setFrameShadow(QFrame::Sunken);
        f->setGeometry(0, top, fromTwips(6615), fromTwips(135));
        return f;
    };

    Label2 = label(u"Label2"_s, u"Категории :"_s, twipsRect(0, 240, 1320, 255));
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(u"Combo1"_s);
    Combo1->setEditable(true);
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setGeometry(twipsRect(1320, 240, 4095, 315));
    Command1 = button(u"Command1"_s, u"Открыть"_s, twipsRect(5520, 120, 960, 495));
    Command4 = button(u"Command4"_s, u"Создать"_s, twipsRect(120, 720, 960, 375));
    Command5 = button(u"Command5"_s, u"Удалить"_s, twipsRect(1200, 720, 840, 375));
    Frame1 = separator(u"Frame1"_s, fromTwips(1320));

    Label1 = label(u"Label1"_s, u"Список :"_s, twipsRect(0, 1560, 1935, 255));
    List1 = new NameListView(this);
    List1->setObjectName(u"List1"_s);
    List1->setGeometry(twipsRect(120, 1920, 6375, 3570));
    Label3 = label(u"Label3"_s, u"Текущее слово :"_s, twipsRect(120, 5640, 1935, 255));
    Text1 = new QLineEdit(this);
    Text1->setObjectName(u"Text1"_s);
    Text1->setGeometry(twipsRect(2040, 5640, 4455, 285));
    Command2 = button(u"Command2"_s, u"Добавить"_s, twipsRect(120, 6120, 1065, 375));
    Command6 = button(u"Command6"_s, u"Изменить"_s, twipsRect(2640, 6120, 960, 375));
    Command3 = button(u"Command3"_s, u"Удалить"_s, twipsRect(5520, 6120, 960, 375));
    Frame2 = separator(u"Frame2"_s, fromTwips(6720));
    MagicButton1 = button(u"MagicButton1"_s, u"Сохранить"_s, twipsRect(120, 7080, 1200, 375));
    MagicButton2 = button(u"MagicButton2"_s, u"Закрыть"_s, twipsRect(5280, 7080, 1200, 375));

    connect(Command1, &PictureButton::clicked, this, &WordBaseWindow::openCategory);
    connect(Command2, &PictureButton::clicked, this, &WordBaseWindow::addWord);
    connect(Command6, &PictureButton::clicked, this, &WordBaseWindow::changeWord);
    connect(Command3, &PictureButton::clicked, this, &WordBaseWindow::deleteWord);
    connect(Command4, &PictureButton::clicked, this, &WordBaseWindow::createCategory);
    connect(Command5, &PictureButton::clicked, this, &WordBaseWindow::deleteCategory);
    connect(MagicButton1, &PictureButton::clicked, this, &WordBaseWindow::saveWords);
    connect(MagicButton2, &PictureButton::clicked, this, &WordBaseWindow::closeWindow);
    connect(List1, &NameListView::selectionChangedTo, this, [this](int row) {
        if (row >= 0)
            Text1->setText(List1->at(row));
    });

    QMenu *file = ChildWindow::makeMenu(this, u"mnuFile1"_s, u"Файл"_s);
    mnuExit = ChildWindow::addEntry(file, u"mnuExit"_s, u"Закрыть"_s);
    connect(mnuExit, &QAction::triggered, this, &WordBaseWindow::closeWindow);
    m_menuBar = {file->menuAction()};

    // A change cut short is finished before anything is listed.
    WordBase::recoverAndTell(kEditorTitle);
    loadCategories();
}

QList<QAction *> WordBaseWindow::menuBarActions() const
{
    return m_menuBar;
}

void WordBaseWindow::loadCategories()
{
    Combo1->clear();
    Combo1->setEditText({});
    const TextFile::Read read = WordBase::categories();
    if (!read.ok) {
        tell(read.error);
        return;
    }
    CategoryBox::fill(Combo1, read.entries);
    m_seen = read.entries;
    NameList::tellLeftOut(kEditorTitle, read.leftOut);
}

bool WordBaseWindow::loadWords(int category)
{
    TextFile::Read read = WordBase::words(category);
    if (!read.ok) {
        tell(read.error);
        return false;
    }
    List1->setNames(read.entries);
    NameList::tellTooLong(kEditorTitle, read.tooLong);
    NameList::tellLeftOut(kEditorTitle, read.leftOut);
    return true;
}

int WordBaseWindow::namedCategory()
{
    // The category whose name stands in the box, whatever the list last had selected.
    const QString name = Combo1->currentText();
    int index = Combo1->currentIndex();
    if (index < 0 || Combo1->itemText(index) != name)
        index = Combo1->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0) {
        Combo1->setCurrentIndex(index);
        return index;
    }
    if (name.isEmpty())
        DesktopServices::current().showInformation(kEditorTitle, u"Выберите категорию в списке «Категории»."_s);
    else
        DesktopServices::current().showInformation(
            kEditorTitle, u"Категории «%1» нет в списке. Выберите категорию из списка или создайте её кнопкой "
                    u"«Создать»."_s.arg(name));
    return -1;
}

void WordBaseWindow::openCategory()
{
    const int index = namedCategory();
    if (index >= 0)
        loadWords(Combo1->itemData(index).toInt());
}

bool WordBaseWindow::acceptWord(const QString &word)
{
    QString problem = WordBase::storageProblem(word);
    if (problem.isEmpty() && word.size() > NameList::kLongestName)
        problem = u"Слово длиннее %1 знаков: такого доменного имени не бывает."_s.arg(NameList::kLongestName);
    if (problem.isEmpty())
        return true;
    tell(problem);
    return false;
}

void WordBaseWindow::addWord()
{
    if (List1->count() >= NameList::kMaxEntries) {
        tell(u"Список слов уже вмещает %1 слов: больше добавить нельзя."_s.arg(NameList::kMaxEntries));
        return;
    }
    if (acceptWord(Text1->text()))
        List1->append(Text1->text());
}

void WordBaseWindow::changeWord()
{
    const int row = List1->selectedIndex();
    if (row < 0 || !acceptWord(Text1->text()))
        return;
    List1->removeAt(row);
    List1->append(Text1->text());
}

void WordBaseWindow::deleteWord()
{
    List1->removeAt(List1->selectedIndex());
}

void WordBaseWindow::createCategory()
{
    const QString name = Combo1->currentText();
    QString error;
    const int number = WordBase::createCategory(name, &error);
    if (number < 0) {
        tell(error);
        return;
    }
    if (number == m_seen.size()) {
        Combo1->addItem(name, number);
        m_seen.append(name);
    } else {
        loadCategories(); // another copy changed the list meanwhile
    }
    Combo1->setCurrentIndex(Combo1->findData(number));
    List1->clear();
}

void WordBaseWindow::deleteCategory()
{
    const int index = namedCategory();
    if (index < 0)
        return;
    const QString name = Combo1->itemText(index);
    const int number = Combo1->itemData(index).toInt();
    const int count = int(WordBase::words(number).entries.size());
    if (!DesktopServices::current().askYesNo(
            kEditorTitle, u"Удалить категорию «%1» и %2?"_s.arg(name, wordCount(count))))
        return;
    const QStringList before = WordBase::categories().entries;
    QString error;
    if (!WordBase::deleteCategory(number, name, &error, &m_seen)) {
        tell(error);
        if (WordBase::categories().entries == before)
            return; // nothing began
    }
    // Every later category moved down by one: the list is read anew.
    loadCategories();
    Combo1->setCurrentIndex(Combo1->count() > 0 ? 0 : -1);
    if (Combo1->count() == 0)
        Combo1->setEditText({});
    // The words shown were the deleted category's or another's: either way
    // "Сохранить" must not write them over the category now selected.
    List1->clear();
}

void WordBaseWindow::saveWords()
{
    const int index = namedCategory();
    if (index < 0)
        return;
    QString error;
    if (!WordBase::saveWords(Combo1->itemData(index).toInt(), Combo1->itemText(index), List1->names(), &error,
                             &m_seen)) {
        tell(error);
        // The words stay in the list, for the user to save where they belong.
        const QString shown = Combo1->currentText();
        loadCategories();
        Combo1->setCurrentIndex(Combo1->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive));
        return;
    }
    List1->selectLast();
}

QString WordBaseWindow::wordCount(int count)
{
    return u"её "_s + Words::count(count, u"слово"_s, u"слова"_s, u"слов"_s);
}

void WordBaseWindow::closeWindow()
{
    ChildWindow::close(this);
}

#include "moc_wordbase_window.cpp"
