#include "common/name_list.h"

#include "common/desktop.h"

#include <QHashFunctions>
#include <QRandomGenerator>
#include <QVarLengthArray>

using namespace Qt::StringLiterals;


#include <vector>

namespace NameList {

bool isBlank(const QString &entry)
{
    return entry.isEmpty() || (entry.size() == 1 && entry.at(0) == u' ');
}

namespace {

char16_t fold(char16_t unit)
{
    if (unit < 128)
        return (unit >= u'A' && unit <= u'Z') ? char16_t(unit + 32) : unit;
    return char16_t(QChar::toCaseFolded(char32_t(unit)));
}

// A hash of the text as the pass compares it, under a key drawn afresh for
// every pass: names made to pile up under one key spread out under the next,
// so a crafted list costs what an ordinary one does.
size_t foldedHash(QStringView text, size_t key)
{
    QVarLengthArray<char16_t, 256> folded(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        folded[i] = fold(text[i].unicode());
    return qHashBits(folded.constData(), size_t(folded.size()) * sizeof(char16_t), key);
}

bool foldedEqual(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && fold(a[i].unicode()) != fold(b[i].unicode()))
            return false;
    return true;
}

} // namespace

qsizetype tidyAppendStep(const QStringList &list, const QString &entry)
{
    if (isBlank(entry))
        return kNotAdded;
    if (list.isEmpty())
        return kAppended;
    // The first entry stays and its later equals go; of any other text only
    // the last copy stays.
    if (foldedEqual(list.constFirst(), entry))
        return kNotAdded;
    for (qsizetype i = 1; i < list.size(); ++i)
        if (foldedEqual(list.at(i), entry))
            return i;
    return kAppended;
}

bool appendToTidy(QStringList &list, const QString &entry)
{
    const qsizetype step = tidyAppendStep(list, entry);
    if (step == kNotAdded)
        return false;
    if (step >= 0)
        list.removeAt(step);
    list.append(entry);
    return true;
}

int removeDuplicates(QStringList &list)
{
    const qsizetype n = list.size();
    if (n < 2)
        return 0;

    // An open-addressing table of texts compared without regard to case; each
    // slot holds the position where its text was seen last. Nothing is
    // allocated per entry, which keeps a pass over 32,767 names quick.
    size_t capacity = 16;
    while (capacity < size_t(n) * 2)
        capacity <<= 1;
    const size_t mask = capacity - 1;
    std::vector<qsizetype> table(capacity, -1);
    std::vector<qsizetype> slotOf(size_t(n), -1);

    const size_t key = QRandomGenerator::global()->generate64() | 1;
    const QString &first = list.at(0);
    qsizetype removed = 0;
    for (qsizetype i = 1; i < n; ++i) {
        const QString &entry = list.at(i);
        if (foldedEqual(entry, first)) {
            ++removed;
            continue;
        }
        size_t slot = foldedHash(entry, key) & mask;
        while (table[slot] >= 0 && !foldedEqual(list.at(table[slot]), entry))
            slot = (slot + 1) & mask;
        if (table[slot] >= 0)
            ++removed;
        table[slot] = i;
        slotOf[size_t(i)] = qsizetype(slot);
    }
    if (removed == 0)
        return 0;

    QStringList kept;
    kept.reserve(n - removed);
    if (!first.isEmpty())
        kept.append(first);
    for (qsizetype i = 1; i < n; ++i) {
        const qsizetype slot = slotOf[size_t(i)];
        if (slot >= 0 && table[size_t(slot)] == i && !list.at(i).isEmpty())
            kept.append(list.at(i));
    }
    const int gone = int(n - kept.size());
    list = std::move(kept);
    return gone;
}

int sweepBlanks(QStringList &list)
{
    return int(list.removeIf(isBlank));
}

int applyCap(QStringList &list, int cap)
{
    if (list.size() <= cap)
        return 0;
    const int over = int(list.size() - cap);
    list.resize(cap);
    return over;
}

void tellLeftOut(const QString &title, int leftOut)
{
    if (leftOut <= 0)
        return;
    DesktopServices::current().showInformation(
        title, u"Список вмещает не больше %1 записей. Не добавлено: %2."_s.arg(kMaxEntries).arg(leftOut));
}

int dropOverlong(QStringList &list)
{
    return int(list.removeIf([](const QString &entry) { return entry.size() > kLongestName; }));
}

void tellTooLong(const QString &title, int skipped)
{
    if (skipped <= 0)
        return;
    DesktopServices::current().showInformation(
        title, u"Пропущено записей длиннее %1 знаков (длиннее, чем бывает доменное имя): %2."_s
                   .arg(kLongestName)
                   .arg(skipped));
}

} // namespace NameList
