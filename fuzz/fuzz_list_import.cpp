// A list file as the import reads it: with and without zones, into a small
// room, and field for field as the reading of the whole text would have it.
#include "fuzz/fuzz_support.h"

#include "common/name_list.h"
#include "common/text_file.h"
#include "lists/list_files.h"

#include <QStringList>

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using FuzzSupport::expect;
    const QString path = FuzzSupport::put(QStringLiteral("list.txt"), data, size);
    constexpr int kRoom = 50;
    QString error;
    const std::optional<ListFiles::Imported> plain = ListFiles::readNames(path, nullptr, kRoom, &error);
    expect(plain.has_value());
    expect(plain->names.size() <= kRoom);
    for (const QString &name : plain->names)
        expect(name.size() <= 2 * NameList::kLongestName);

    Zones::Choice zones;
    zones.marks[0] = zones.marks[2] = true;
    const std::optional<ListFiles::Imported> zoned = ListFiles::readNames(path, &zones, kRoom, &error);
    expect(zoned.has_value() && zoned->names.size() <= kRoom);
    expect(zoned->names.mid(0, 2 * (kRoom / 2)) == ListFiles::withZones(plain->names.mid(0, kRoom / 2), zones));

    // Read in pieces, the names are those of the whole text read at once.
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TextFile::Encoding encoding = TextFile::fileEncoding(path);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString text = TextFile::decode(bytes, encoding);
    if (text.contains(QChar(0xFFFD)) || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate(); }))
        return 0; // lengths in UTF-16 units and in characters part ways here
    QStringList whole;
    for (const QString &field : TextFile::parseFields(text))
        if (field.size() <= NameList::kLongestName)
            whole.append(field);
    expect(plain->names == whole.mid(0, kRoom));
    return 0;
}
