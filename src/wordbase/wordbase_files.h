#pragma once

#include "common/text_file.h"

#include <QString>
#include <QStringList>

// The word base on disk: baze/list.txt names the categories in order, and
// baze/cat<N>.txt holds the words of category N.
namespace WordBase {

// A missing word base reads as no categories, a missing word file as no words.
TextFile::Read categories();
TextFile::Read words(int category);

bool saveWords(int category, const QStringList &words, QString *error);

// Empties (or creates) the word file of the new last category, then adds its
// name to the category list; makes the folder when there is none.
bool createCategory(const QString &name, int number, QString *error);

// Deletes category `number` of `names` and moves every later word file down
// by one, so each remaining name keeps its words; then rewrites the category
// list. On a failure part way the files are put back as they were.
bool deleteCategory(const QStringList &names, int number, QString *error);

// Why a name can't be a category name (empty when it can): the list file
// splits entries at commas and quotes, which would pair later categories with
// the wrong words.
QString nameProblem(const QString &name);

} // namespace WordBase
