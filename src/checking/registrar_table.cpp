#include "checking/registrar_table.h"

#include "common/constants.h"

#include <QUrl>

using namespace Qt::StringLiterals;

RegistrarTable::RegistrarTable(QList<Row> rows)
    : m_rows(std::move(rows))
{
}

QList<RegistrarTable::Row> RegistrarTable::builtInRows()
{
    const QString registrar = QString::fromUtf16(Outside::kRegistrarSite);
    const QString registration = registrar + u"/manager/registration.cgi?step=new_srv&new_domain="_s;
    const QString taken = QString::fromUtf16(Outside::kKnownTakenName);
    return {
        {registrar + u"/whois/?query="_s, registration, u"&Next=1"_s, u"Домен зан"_s,
         u"Доменное имя свобо"_s, taken},
        {QString::fromUtf16(Outside::kWhoisLookupSite) + u"/index.php?domain="_s, registration,
         u"&Next=1"_s, u"К сожален"_s, u"Поздравля"_s, taken},
    };
}

RegistrarTable &RegistrarTable::shared()
{
    static RegistrarTable table(builtInRows());
    return table;
}

void RegistrarTable::selectRow(int row)
{
    if (row >= 0 && row < rowCount())
        m_current = row;
}

void RegistrarTable::advance()
{
    m_current = (m_current + 1 >= rowCount()) ? 0 : m_current + 1;
}

const RegistrarTable::Row *RegistrarTable::current() const
{
    return m_current >= 0 && m_current < rowCount() ? &m_rows[m_current] : nullptr;
}

QString RegistrarTable::checkPrefix() const { return current() ? current()->checkPrefix : QString(); }
QString RegistrarTable::registrationPrefix() const { return current() ? current()->registrationPrefix : QString(); }
QString RegistrarTable::registrationSuffix() const { return current() ? current()->registrationSuffix : QString(); }
QString RegistrarTable::takenMarker() const { return current() ? current()->takenMarker : QString(); }
QString RegistrarTable::freeMarker() const { return current() ? current()->freeMarker : QString(); }

QString RegistrarTable::checkUrl(const QString &name) const
{
    return checkPrefix() + name;
}

QString RegistrarTable::registrationUrl(const QString &name) const
{
    return registrationPrefix() + name + registrationSuffix();
}
