#pragma once

#include "checking/name_dates.h"

#include <QHash>
#include <QString>
#include <QStringList>

class RegistrarTable;

// The report page text: head, the table of taken and free names with their
// ratings and outside links, tail.
namespace ReportPage {

struct Input
{
    QByteArray head; // the head and tail files' bytes, put in as they are
    QByteArray tail;
    QStringList taken; // left out when freeOnly
    QStringList free;
    bool freeOnly = true;
    QString programFolder;
    // Taken names' dates, by name: those on their way out within
    // kSoonDays of `today` get rows of their own after the free ones.
    QHash<QString, NameDates> dates;
    QDate today = QDate::currentDate();
};

inline constexpr int kSoonDays = 60;

// The page in Windows-1251. Registration and whois links come from the
// table's current row.
QByteArray build(const Input &input, const RegistrarTable &table);

// A name made safe to stand in page text and attribute values alike; an
// ordinary domain name comes back unchanged.
QString escape(const QString &name);

// The gauge image address of a picture, as the pages write it.
QString gaugeAddress(const QString &programFolder, int picture);

} // namespace ReportPage
