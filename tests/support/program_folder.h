#pragma once

#include "common/paths.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

// A temporary folder that stands in for the program folder while it lives,
// with the subfolders asked for ("baze", "temp"), and for the user's cache
// folder, where every copy of the program keeps the paces and proofs they
// share: each test starts with none.
class ProgramFolder
{
public:
    explicit ProgramFolder(const QStringList &subfolders = {})
        : m_cache(qgetenv("XDG_CACHE_HOME"))
    {
        Paths::setProgramFolder(m_dir.path());
        qputenv("XDG_CACHE_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("cache"))));
        for (const QString &sub : subfolders)
            QDir(m_dir.path()).mkpath(sub);
        // Checks go by the registrar's page alone unless a test says
        // otherwise: no test asks a real registry.
        QFile settings(m_dir.filePath(QStringLiteral("nastroiki.ini")));
        if (settings.open(QIODevice::WriteOnly))
            settings.write("[check]\nsource=2\n");
    }
    ~ProgramFolder()
    {
        Paths::setProgramFolder({});
        qputenv("XDG_CACHE_HOME", m_cache);
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QByteArray m_cache;
    QTemporaryDir m_dir;
};
