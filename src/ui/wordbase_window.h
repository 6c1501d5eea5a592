#pragma once

#include "shell/menu_owner.h"

#include <QWidget>

class NameListView;
class PictureButton;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;

// "Управление базами": categories of words and the words of one of them.
// Its word list is the base word list the forming of names combines with.
class WordBaseWindow : public QWidget, public MenuOwner
{
    Q_OBJECT
public:
    explicit WordBaseWindow(QWidget *parent = nullptr);

    QList<QAction *> menuBarActions() const override;

    // Fills the word list with a category's words; false (and a message)
    // when its file can't be read, the list then left as it was.
    bool loadWords(int category);

    void openCategory();
    void addWord();
    void changeWord();
    void deleteWord();
    void createCategory();
    void deleteCategory();
    void saveWords();
    void closeWindow();

    // "её 1 слово", "её 3 слова", "её 5 слов".
    static QString wordCount(int count);

    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QComboBox *Combo1;
    NameListView *List1;
    QLineEdit *Text1;
    PictureButton *Command1;
    PictureButton *Command2;
    PictureButton *Command3;
    PictureButton *Command4;
    PictureButton *Command5;
    PictureButton *Command6;
    PictureButton *MagicButton1;
    PictureButton *MagicButton2;
    QFrame *Frame1;
    QFrame *Frame2;
    QAction *mnuExit;

private:
    void loadCategories();
    // The item of the category named in the box (its data is the category's
    // number); -1, with a word to the user, when the box names none of the list.
    int namedCategory();
    // Whether a word can be kept in the word base; the user is told why not.
    bool acceptWord(const QString &word);

    QList<QAction *> m_menuBar;
    QStringList m_seen; // the category list as this window last read it
};
