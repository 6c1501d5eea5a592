#pragma once

#include "common/text_file.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The word base on disk: baze/list.txt names the categories in order, and
// baze/cat<N>.txt holds the words of category N, N counting the list's
// entries as written (a blank line is an entry too).
//
// Creating and deleting a category change several files. Each change is one
// step: its new files are first written beside the old ones (name.next), and
// only then is the step committed by one atomic write of baze/pending.json,
// after which the new files take the old ones' places. A step that can't be
// written leaves the base as it stood; a committed step cut short (a kill, a
// failing rename) is finished at the next use. A lock file in baze/ keeps
// two copies of the program from changing the base at once.
namespace WordBase {

// Category N is entry N of the list: a blank line, or a name too long to
// keep, stays an empty entry so that every later one keeps its word file.
// Entries beyond the list cap are left out and counted; overlong words too.
// A read changes nothing and announces nothing; while a committed step waits
// to be finished, it reads the base as that step leaves it.
TextFile::Read categories();
TextFile::Read words(int category);

// Writes the words of category `category`, provided the list still names it
// `name`: a copy that deleted or created a category meanwhile moved the
// numbers, and the words must not land in another category's file.
// With `seen`, the list as the caller read it: the save goes ahead only while
// the list is still that very list (two categories may share a name).
bool saveWords(int category, const QString &name, const QStringList &words, QString *error,
               const QStringList *seen = nullptr);

// Adds a category at the end of the list, with an empty word file; makes
// the folder when there is none. Its number, or -1 with `error`.
int createCategory(const QString &name, QString *error);

// Deletes category `number`, provided the list still names it `name`, and
// moves every later category's words down by one with it.
bool deleteCategory(int number, const QString &name, QString *error, const QStringList *seen = nullptr);

// Finishes a committed step and clears away what an interrupted write left,
// as every change above does first under its own hold on the base; it
// announces a change when it finished a step.
bool recover(QString *error = nullptr);

// The same for a window as it opens: a step that can't be finished is told
// to the user once, however often it is tried again.
void recoverAndTell(const QString &title);

// Why a text can't be a category name (empty when it can): the list file
// splits entries at commas, quotes and line ends, which would pair later
// categories with the wrong words.
QString nameProblem(const QString &name);

// Why a text can't be stored in the word base (empty when it can): a
// character the files' code page lacks, named.
QString storageProblem(const QString &text);

// The list file's line for a name: in double quotes when it holds a comma
// or starts or ends with a space, so that it reads back as the same name.
QString listEntry(const QString &name);

// Tells whoever shows the category list that it changed. Only a change
// sends it, never a read, so a slot may read the base again safely.
class Notifier : public QObject
{
    Q_OBJECT
signals:
    void categoriesChanged();
};
Notifier &notifier();

} // namespace WordBase
