#pragma once

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder that stands in for the program folder while it lives,
// with the subfolders asked for ("baze", "temp").
class ProgramFolder
{
public:
    explicit ProgramFolder(const QStringList &subfolders = {})
    {
        Paths::setProgramFolder(m_dir.path());
        for (const QString &sub : subfolders)
            QDir(m_dir.path()).mkpath(sub);
        // Checks go by the registrar's page alone unless a test says
        // otherwise: no test asks a real registry.
        QFile settings(m_dir.filePath(QStringLiteral("nastroiki.ini")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[check]\nsource=2\n");
    }
    ~ProgramFolder() { Paths::setProgramFolder({}); }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};
