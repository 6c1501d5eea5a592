#include "checking/reply_dates.h"

namespace ReplyDates {

NameDates fromRdap(const QJsonObject &, const QString &)
{
    return {};
}

NameDates fromWhois(QStringView, const QString &)
{
    return {};
}

QDate day(QStringView, const QString &)
{
    return {};
}

} // namespace ReplyDates
