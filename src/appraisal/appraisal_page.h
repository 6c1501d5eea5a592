#pragma once

#include <QString>
#include <QStringList>

// The appraisal page: every name with its gauge picture and rating.
namespace AppraisalPage {

// The page in Windows-1251; head and tail go in as the files hold them.
QByteArray build(const QByteArray &head, const QByteArray &tail, const QStringList &names,
                 const QString &programFolder);

} // namespace AppraisalPage
