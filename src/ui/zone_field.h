#pragma once

#include <QLineEdit>
#include <QStringList>

class QCompleter;
class QStringListModel;

// "Другие зоны": zones past the seven of the zone list, separated by commas
// or spaces, each word completed from the zone table as it is typed.
class ZoneField final : public QLineEdit
{
    Q_OBJECT
public:
    explicit ZoneField(QWidget *parent = nullptr);

    // The zones it names, in ASCII (".io"), in the order typed; false with
    // the message for the user when a word names no zone.
    bool zones(QStringList *zones, QString *message) const;
    // Shows `zones` (in ASCII) as the user reads them.
    void showZones(const QStringList &zones);

private:
    void offerCompletions();
    void complete(const QString &zone);

    QCompleter *m_completer = nullptr;
    QStringListModel *m_all = nullptr;
};
