// A word file and a category list as the word base reads them, and a
// category added to that list: it must land where its number says.
#include "fuzz/fuzz_support.h"

#include "common/name_list.h"
#include "wordbase/wordbase_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using FuzzSupport::expect;
    FuzzSupport::put(QStringLiteral("baze/cat0.txt"), data, size);
    FuzzSupport::put(QStringLiteral("baze/list.txt"), data, size);
    QFile::remove(Paths::wordFile(1));

    const TextFile::Read words = WordBase::words(0);
    expect(words.ok && words.entries.size() <= NameList::kMaxEntries);
    for (const QString &word : words.entries)
        expect(word.size() <= 2 * NameList::kLongestName); // a character may take two UTF-16 units

    const TextFile::Read before = WordBase::categories();
    expect(before.ok && before.entries.size() <= NameList::kMaxEntries);
    const int number = WordBase::createCategory(QStringLiteral("Новая"), nullptr);
    if (number < 0)
        return 0;
    expect(number == before.entries.size() + before.leftOut);
    const TextFile::Read after = WordBase::categories();
    expect(after.entries.mid(0, before.entries.size()) == before.entries);
    if (number < NameList::kMaxEntries)
        expect(after.entries.value(number) == QStringLiteral("Новая"));
    return 0;
}
