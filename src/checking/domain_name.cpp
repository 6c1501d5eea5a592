#include "checking/domain_name.h"

#include "common/name_list.h"
#include "common/zones.h"
#include "checking/zone_table.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace DomainName {

namespace {

constexpr int kLongestLabel = 63;

bool isLdh(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-';
}

bool isCyrillicLetter(char16_t c)
{
    return (c >= 0x0430 && c <= 0x044F) || (c >= 0x0410 && c <= 0x042F) || c == 0x0451 || c == 0x0401;
}

Check invalid(const QString &detail)
{
    Check c;
    c.reason = invalidReason(detail);
    return c;
}

// The label's own rules, once its characters are known to be allowed.
QString labelFault(QStringView ascii)
{
    if (ascii.isEmpty())
        return u"пустая метка"_s;
    if (ascii.size() > kLongestLabel)
        return u"метка длиннее 63 символов"_s;
    if (ascii.front() == u'-' || ascii.back() == u'-')
        return u"дефис в начале или в конце метки"_s;
    if (ascii.size() >= 4 && ascii[2] == u'-' && ascii[3] == u'-' && !ascii.startsWith(u"xn--"_s, Qt::CaseInsensitive))
        return u"дефисы на третьем и четвёртом местах"_s;
    return {};
}

QString characterFault(QChar c)
{
    if (c == u' ')
        return u"пробел в имени"_s;
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return u"управляющий символ в имени"_s;
    return u"недопустимый символ «%1»"_s.arg(c);
}

} // namespace

const QStringList &rowZones()
{
    static const QStringList zones = Zones::suffixes() + QStringList{u".xn--p1ai"_s};
    return zones;
}

QString invalidReason(const QString &detail)
{
    return u"недопустимое имя: %1"_s.arg(detail);
}

QString zoneOf(QStringView aceName)
{
    const qsizetype dot = aceName.lastIndexOf(u'.');
    return dot < 0 ? QString() : aceName.sliced(dot).toString().toLower();
}

Check check(QStringView name)
{
    return check(name, ZoneTable::shared());
}

Check check(QStringView name, const ZoneTable &table)
{
    if (name.isEmpty())
        return invalid(u"пустое имя"_s);
    if (name.size() > NameList::kLongestName)
        return invalid(u"имя длиннее 253 символов"_s);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0)
        return invalid(u"нет зоны"_s);
    const QStringView label = name.first(dot);
    const QStringView zoneText = name.sliced(dot);
    const ZoneTable::Zone *zone = table.find(zoneText);
    if (!zone)
        return invalid(u"зоны %1 нет"_s.arg(zoneText.toString().toLower()));
    if (label.contains(u'.'))
        return invalid(u"имя из нескольких меток"_s);
    if (zone->idn && zone->letters.isEmpty())
        return invalid(u"имена в зоне %1 программа не проверяет: нет таблицы её букв"_s.arg(zone->unicode));
    const bool cyrillicZone = !zone->letters.isEmpty() && isCyrillicLetter(zone->letters.front().unicode());

    Check c;
    c.zone = zone->ace;
    bool ascii = true;
    bool latin = false;
    for (QChar ch : label) {
        const char16_t u = ch.unicode();
        if (isLdh(u)) {
            latin = latin || ch.isLetter();
            continue;
        }
        if (zone->letters.contains(ch.toLower())) {
            ascii = false;
            continue;
        }
        if (isCyrillicLetter(u) && zone->letters.isEmpty())
            return invalid(u"кириллица допустима только в зонах на кириллице"_s);
        return invalid(characterFault(ch));
    }
    QString aceLabel;
    if (ascii) {
        aceLabel = label.toString().toLower();
        if (aceLabel.startsWith(u"xn--"_s)) {
            // An ASCII form is fine only when it stands for a name we would accept.
            const QString unicode = QUrl::fromAce(aceLabel.toLatin1(), QUrl::IgnoreIDNWhitelist);
            if (zone->letters.isEmpty())
                return invalid(u"кириллица допустима только в зонах на кириллице"_s);
            if (unicode == aceLabel)
                return invalid(u"неверная запись xn--"_s);
            bool letters = false;
            for (QChar ch : unicode) {
                if (ch.unicode() < 0x80 && ch.isLetter())
                    return invalid(cyrillicZone ? u"латинские буквы вместе с кириллицей"_s
                                                : u"буквы разных алфавитов в одном имени"_s);
                letters = letters || ch.isLetter();
                if (!zone->letters.contains(ch) && !(ch.isDigit() && ch.unicode() < 0x80) && ch != u'-')
                    return invalid(characterFault(ch));
            }
            if (!letters)
                return invalid(u"неверная запись xn--"_s);
        } else if (!zone->letters.isEmpty()) {
            return invalid(cyrillicZone ? u"в зоне %1 имя пишется кириллицей"_s.arg(zone->unicode)
                                        : u"в зоне %1 имя пишется буквами её алфавита"_s.arg(zone->unicode));
        }
    } else {
        // An IDN name is in the zone's own letters throughout: the registry
        // would refuse a mixed one.
        if (latin)
            return invalid(cyrillicZone ? u"латинские буквы вместе с кириллицей"_s
                                        : u"буквы разных алфавитов в одном имени"_s);
        aceLabel = QString::fromLatin1(QUrl::toAce(label.toString().toLower()));
        if (aceLabel.isEmpty())
            return invalid(u"имя не переводится в ASCII"_s);
    }
    if (const QString fault = labelFault(aceLabel); !fault.isEmpty())
        return invalid(fault);
    c.ace = aceLabel + zone->ace;
    if (c.ace.size() > NameList::kLongestName)
        return invalid(u"имя длиннее 253 символов"_s);
    c.valid = true;
    return c;
}

} // namespace DomainName
