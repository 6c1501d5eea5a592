#pragma once

#include <QByteArray>
#include <QString>

// The fixed pieces of HTML the report and appraisal pages are assembled from,
// character for character, unbalanced markup included.
namespace Fragments {

const QString &sTABLE();
const QString &s1();
const QString &s11();
const QString &s2();
const QString &s22();
const QString &s3();
const QString &s33();
const QString &s4();
const QString &s44();
const QString &s4_4();
const QString &st1();
const QString &sss1();
const QString &sss2();
const QString &rei1();
const QString &rei2();
const QString &et1();

// The same fragments in Windows-1251, as the pages are written.
struct Encoded
{
    QByteArray sTABLE;
    QByteArray s1;
    QByteArray s11;
    QByteArray s2;
    QByteArray s22;
    QByteArray s3;
    QByteArray s33;
    QByteArray s4;
    QByteArray s44;
    QByteArray s4_4;
    QByteArray st1;
    QByteArray sss1;
    QByteArray sss2;
    QByteArray rei1;
    QByteArray rei2;
    QByteArray et1;
};
const Encoded &encoded();

} // namespace Fragments
