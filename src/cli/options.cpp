#include "cli/options.h"

#include "checking/zone_table.h"
#include "common/safe_text.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace CheckCommand {

const QStringList &methods()
{
    static const QStringList names{u"standard"_s, u"before-after"_s, u"before"_s, u"after"_s};
    return names;
}

Options parse(const QStringList &arguments)
{
    Options o;
    bool endOfOptions = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString arg = arguments.at(i);
        if (endOfOptions || !arg.startsWith(u'-') || arg == u"-"_s) {
            o.names.append(arg);
            continue;
        }
        if (arg == u"--"_s) {
            endOfOptions = true;
            continue;
        }
        std::optional<QString> value;
        if (arg.startsWith(u"--"_s) && arg.contains(u'=')) {
            value = arg.mid(arg.indexOf(u'=') + 1);
            arg.truncate(arg.indexOf(u'='));
        }
        auto takeValue = [&]() -> QString {
            if (value)
                return *value;
            if (i + 1 >= arguments.size())
                throw BadInput{u"параметру «%1» нужно значение"_s.arg(arg)};
            return arguments.at(++i);
        };
        auto setFormat = [&](Format format) {
            if (o.formatGiven && o.format != format)
                throw BadInput{u"«--csv» и «--json» вместе не даются: выберите один вид вывода"_s};
            o.format = format;
            o.formatGiven = true;
        };
        if (arg == u"-f"_s || arg == u"--file"_s) {
            o.files.append(takeValue());
        } else if (arg == u"-k"_s || arg == u"--keyword"_s) {
            o.keywords.append(takeValue());
            if (o.keywords.size() > 2)
                throw BadInput{u"ключевых слов может быть одно или два, а дано %1"_s.arg(o.keywords.size())};
        } else if (arg == u"-z"_s || arg == u"--zones"_s) {
            o.zones = takeValue();
        } else if (arg == u"--list-zones"_s) {
            o.listZones = true;
        } else if (arg == u"-m"_s || arg == u"--method"_s) {
            o.method = takeValue();
        } else if (arg == u"--base"_s) {
            o.base = takeValue();
        } else if (arg == u"-l"_s || arg == u"--length"_s) {
            o.length = takeValue();
        } else if (arg == u"--mode"_s) {
            const QString mode = takeValue();
            if (mode == u"both"_s)
                o.mode = CheckSettings::PageAndRegistry;
            else if (mode == u"registry"_s)
                o.mode = CheckSettings::RegistryOnly;
            else if (mode == u"page"_s)
                o.mode = CheckSettings::PageOnly;
            else
                throw BadInput{u"неизвестный режим «%1»: есть registry, page и both"_s.arg(mode)};
        } else if (arg == u"--frees-within"_s) {
            bool ok = false;
            const int days = takeValue().toInt(&ok);
            if (!ok || days < 0 || days > kMostDays)
                throw BadInput{u"«--frees-within» ждёт число дней от 0 до %1"_s.arg(kMostDays)};
            o.freesWithin = days;
        } else if (value) {
            throw BadInput{u"параметр «%1» не принимает значения"_s.arg(arg)};
        } else if (arg == u"--dates"_s) {
            o.dates = true;
        } else if (arg == u"--include-renewable"_s) {
            o.includeRenewable = true;
        } else if (arg == u"--csv"_s) {
            setFormat(Format::Csv);
        } else if (arg == u"--json"_s) {
            setFormat(Format::Json);
        } else if (arg == u"--no-dns"_s) {
            o.noDns = true;
        } else if (arg == u"--resume"_s) {
            o.resume = true;
        } else if (arg == u"--list"_s) {
            o.listOnly = true;
        } else if (arg == u"-h"_s || arg == u"--help"_s) {
            o.help = true;
        } else {
            throw BadInput{u"неизвестный параметр «%1» (все параметры: %2 --help)"_s.arg(arg, kProgram)};
        }
    }
    if (o.includeRenewable && !o.freesWithin)
        throw BadInput{u"«--include-renewable» даётся вместе с «--frees-within»"_s};
    if ((o.dates || o.freesWithin) && o.mode == CheckSettings::PageOnly)
        throw BadInput{u"в режиме page реестр не спрашивается: сроков занятых имён не узнать"_s};
    return o;
}

Zones::Choice parseZones(const QString &text)
{
    Zones::Choice choice;
    QString unknown;
    const QStringList wanted = ZoneTable::shared().parseList(text, &unknown);
    if (!unknown.isEmpty())
        throw BadInput{u"неизвестная зона «%1» (список зон: %2 --list-zones)"_s.arg(SafeText::escaped(unknown), kProgram)};
    for (const QString &ace : wanted) {
        const qsizetype index = Zones::suffixes().indexOf(ace);
        if (index >= 0)
            choice.marks[size_t(index)] = true;
        else
            choice.others.append(ZoneTable::shared().zone(ace)->unicode);
    }
    if (wanted.isEmpty())
        throw BadInput{u"не указано ни одной зоны: «-z ru,com»"_s};
    return choice;
}

QString usage()
{
    return uR"(Использование: tarvelin-check [ПАРАМЕТРЫ] [ИМЯ...]
Проверяет, свободны ли доменные имена, теми же источниками, настройками и
журналом подбора, что и окно подбора. Имена берутся из параметров, из файла
(-f), со стандартного ввода или составляются из ключевых слов (-k, -z).

  -f, --file ФАЙЛ       имена из файла (Windows-1251 или UTF-8, через запятую
                        или по одному в строке); «-» — стандартный ввод
  -k, --keyword СЛОВО   ключевое слово (одно или два)
  -z, --zones ЗОНЫ      зоны через запятую: ru,su,com,net,org,info,biz или
                        любые другие (io,dev,рус); без -k добавляются к
                        каждому данному имени
  -m, --method МЕТОД    standard, before-after, before или after
      --base КАТЕГОРИЯ  категория базы слов (имя или номер) для методов с базой
  -l, --length N        наибольшая длина слова с ключевым словом (методы с базой)
      --mode РЕЖИМ      registry, page или both (по умолчанию — из настроек)
      --no-dns          не спрашивать DNS перед реестрами
      --dates           узнать у реестров сроки занятых имён: оплачено до,
                        освобождается, состояние
      --frees-within ДНИ
                        только имена, которые освобождаются в ближайшие ДНИ
                        дней (уже на удалении), по дате
      --include-renewable
                        с --frees-within: и те, что освободятся, если их
                        не продлят
      --csv             вывод в CSV (UTF-8, «;» между полями)
      --json            вывод в JSON, одна запись на строку
      --resume          продолжить прерванный подбор
      --list            только напечатать имена, не проверяя их
      --list-zones      перечислить зоны, которые программа проверяет, и чем
  -h, --help            эта справка

Код выхода: 0 — все имена решены, 1 — не все, 2 — ошибка во входных данных.
)"_s;
}

} // namespace CheckCommand
