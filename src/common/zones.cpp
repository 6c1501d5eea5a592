#include "common/zones.h"

using namespace Qt::StringLiterals;

namespace Zones {

const QStringList &captions()
{
    static const QStringList list{u"RU"_s, u"SU"_s, u"COM"_s, u"NET"_s,
                                  u"ORG"_s, u"INFO"_s, u"BIZ"_s};
    return list;
}

const QStringList &suffixes()
{
    static const QStringList list{u".ru"_s, u".su"_s, u".com"_s, u".net"_s,
                                  u".org"_s, u".info"_s, u".biz"_s};
    return list;
}

QStringList Choice::suffixes() const
{
    QStringList out;
    for (int z = 0; z < kCount; ++z)
        if (marks[size_t(z)])
            out.append(Zones::suffixes().at(z));
    for (const QString &other : others)
        if (!out.contains(other))
            out.append(other);
    return out;
}

} // namespace Zones
