#pragma once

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
};

// The page in Windows-1251. Registration and whois links come from the
// table's current row.
QByteArray build(const Input &input, const RegistrarTable &table);

// A name made safe to stand in page text and attribute values alike; an
// ordinary domain name comes back unchanged.
QString escape(const QString &name);

// The gauge image address of a picture, as the pages write it.
QString gaugeAddress(const QString &programFolder, int picture);

} // namespace ReportPage
