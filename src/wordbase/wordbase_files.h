#pragma once

#include "common/text_file.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The word base on disk: baze/list.txt names the categories in order, and
// baze/cat<N>.txt holds the words of category N.
//
// Creating and deleting a category touch several files. Each is one
// recoverable step: what is to be done is written first, in one atomic
// write, to baze/pending.json, and carried out from there; a program killed
// part way finishes the step the next time the word base is used, so every
// category keeps its own words and no stray file is left.
namespace WordBase {

// A missing word base reads as no categories, a missing word file as no words.
// Entries beyond the list cap, and overlong words, are left out and counted.
TextFile::Read categories();
TextFile::Read words(int category);

bool saveWords(int category, const QStringList &words, QString *error);

// Empties (or creates) the word file of the new last category, then adds its
// name to the category list; makes the folder when there is none.
bool createCategory(const QString &name, int number, QString *error);

// Deletes category `number` of `names` and moves every later word file down
// by one, so each remaining name keeps its words; then rewrites the category
// list. Nothing changes when the step can't be begun; a step that breaks off
// is finished later.
bool deleteCategory(const QStringList &names, int number, QString *error);

// Finishes a create or delete that was cut short, and clears away what an
// interrupted write left behind. Every function above calls it first.
bool recover(QString *error = nullptr);

// Why a text can't be a category name (empty when it can): the list file
// splits entries at commas, quotes and line ends, which would pair later
// categories with the wrong words.
QString nameProblem(const QString &name);

// Why a text can't be stored in the word base (empty when it can): a
// character the files' code page lacks, named.
QString storageProblem(const QString &text);

// The list file's line for a name: in double quotes when it holds a comma
// or starts with a space, so that it reads back as one name.
QString listEntry(const QString &name);

// Tells whoever shows the category list that it changed.
class Notifier : public QObject
{
    Q_OBJECT
signals:
    void categoriesChanged();
};
Notifier &notifier();

} // namespace WordBase
