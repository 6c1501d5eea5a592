#pragma once

#include "checking/classification.h"
#include "checking/verdict_rules.h"
#include "cli/options.h"

#include <QList>
#include <QString>

#include <optional>

class Console;

namespace CheckCommand {

// One name's verdict as the command prints it.
struct Record
{
    QString name;
    std::optional<Classification::Outcome> outcome; // none: not decided
    QString text;                                   // what was said, a line for each source
    QString sources;
    qint64 at = 0;
    QList<VerdictRules::Evidence> evidence;
    NameDates dates = {}; // a taken name's, where its registry gave them
};

QString statusWord(const std::optional<Classification::Outcome> &outcome);

// Prints records as a table, CSV or JSON lines, every text from outside made
// harmless first.
class Printer
{
public:
    Printer(Console &console, Format format, const QStringList &names);
    void header();
    void print(const Record &record);

private:
    Console &m_console;
    Format m_format;
    int m_width = 3;
};

} // namespace CheckCommand
