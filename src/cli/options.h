#pragma once

#include "checking/check_settings.h"
#include "common/zones.h"

#include <QString>
#include <QStringList>

#include <optional>

// What tarvelin-check is asked to do, read from its arguments.
namespace CheckCommand {

enum class Format { Table, Csv, Json };

struct Options
{
    QStringList names;
    QStringList files;
    QStringList keywords;
    std::optional<QString> zones;
    std::optional<QString> method;
    std::optional<QString> base;
    QString length;
    std::optional<CheckSettings::Mode> mode;
    bool noDns = false;
    Format format = Format::Table;
    bool formatGiven = false;
    bool resume = false;
    bool listOnly = false;
    bool help = false;
    bool listZones = false;
    // Taken names' dates: asked of their registries, printed with each record;
    // only names on their way out within that many days, by date; and those
    // that free only if not renewed.
    bool dates = false;
    std::optional<int> freesWithin;
    bool includeRenewable = false;
};

// Input the command can't work with; the message names the problem.
struct BadInput
{
    QString message;
};

inline const QString kProgram = QStringLiteral("tarvelin-check");
inline constexpr int kMostDays = 3650; // --frees-within takes at most ten years

// Throws BadInput.
Options parse(const QStringList &arguments);
Zones::Choice parseZones(const QString &text);
const QStringList &methods();

QString usage();

} // namespace CheckCommand
