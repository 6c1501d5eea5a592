#include "common/page_text.h"

#include "common/cp1251.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

void PageText::reserve(qsizetype bytes)
{
    m_bytes.reserve(bytes);
#ifdef __linux__
    // A page of tens of megabytes: ask for large memory pages, so filling it
    // doesn't take a page fault every four kilobytes.
    constexpr quintptr huge = 2 * 1024 * 1024;
    if (bytes >= qsizetype(4 * huge)) {
        const auto start = (quintptr(m_bytes.data()) + huge - 1) & ~(huge - 1);
        const auto end = (quintptr(m_bytes.data()) + quintptr(bytes)) & ~(huge - 1);
        if (end > start)
            madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
    }
#endif
}

PageText &PageText::operator<<(QStringView text)
{
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    if (plain) {
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + text.size());
        char *out = m_bytes.data() + at;
        for (QChar c : text)
            *out++ = char(c.unicode());
    } else {
        m_bytes.append(Cp1251::encodeWithReferences(text));
    }
    return *this;
}

PageText &PageText::operator<<(int number)
{
    m_bytes.append(QByteArray::number(number));
    return *this;
}

