#pragma once

#include <QString>
#include <QStringList>

// Rules shared by every list of names the program keeps: the candidate list,
// the taken, free and failed lists and the word lists.
namespace NameList {

// A list control holds at most this many entries (positions are 16-bit).
inline constexpr int kMaxEntries = 32767;

// An entry that counts as nothing: empty or a single space.
bool isBlank(const QString &entry);

// Removes case-insensitive duplicates in place. The first entry keeps its
// place and drops every later equal; of every other text only its last copy
// stays. When anything was removed, empty entries go too. Returns the number
// of entries removed (0 means the list is untouched).
int removeDuplicates(QStringList &list);

// Appends one entry to a list that has no duplicates and no blanks, and
// tidies it as the duplicate pass and the blank sweep would, looking only at
// what the new entry can change. Returns whether the list changed.
bool appendToTidy(QStringList &list, const QString &entry);
// What appending `entry` that way does: kNotAdded, kAppended, or the row of
// the earlier copy it removes before it is appended.
inline constexpr qsizetype kNotAdded = -2, kAppended = -1;
qsizetype tidyAppendStep(const QStringList &list, const QString &entry);

// Removes every blank entry in place; returns how many went.
int sweepBlanks(QStringList &list);

// Cuts the list down to the cap; returns how many entries were left out.
int applyCap(QStringList &list, int cap = kMaxEntries);

// Tells the user, under the given title, how many entries the cap left out;
// says nothing when none were.
void tellLeftOut(const QString &title, int leftOut);

// The longest a domain name can be; a longer entry is no name at all.
inline constexpr int kLongestName = 253;

// Removes every entry longer than kLongestName; returns how many went.
int dropOverlong(QStringList &list);

// Tells the user how many entries were skipped for their length; says
// nothing when none were.
void tellTooLong(const QString &title, int skipped);

} // namespace NameList
