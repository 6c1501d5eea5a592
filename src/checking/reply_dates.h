#pragma once

#include "checking/name_dates.h"

#include <QJsonObject>
#include <QString>
#include <QStringView>

// The dates and states of a taken name read out of a registry's reply: an
// RDAP domain object's events and status, or the lines of a WHOIS reply.
// Zones are given in ASCII with their dot (".ru", ".xn--p1ai"): for .ru,
// .su and .рф a time is read as Moscow's day. A date that does not read is
// left out; nothing is guessed.
namespace ReplyDates {

NameDates fromRdap(const QJsonObject &domain, const QString &zone);
NameDates fromWhois(QStringView reply, const QString &zone);

} // namespace ReplyDates
