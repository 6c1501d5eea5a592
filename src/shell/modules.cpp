#include "shell/modules.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace Modules {

namespace {

template <typename T>
T at(const QByteArray &bytes, qsizetype offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

} // namespace

bool whole(const QString &path)
{
    // A 64-bit ELF file, as every build of this program makes: its section
    // and program headers, and every part the loader maps, inside the file.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const QByteArray head = file.read(64);
    if (head.size() < 64 || !head.startsWith("\x7f" "ELF") || head.at(4) != 2 || head.at(5) != 1)
        return false;
    const quint64 programAt = at<quint64>(head, 32);
    const quint64 sectionsAt = at<quint64>(head, 40);
    const quint16 programSize = at<quint16>(head, 54), programs = at<quint16>(head, 56);
    const quint16 sectionSize = at<quint16>(head, 58), sections = at<quint16>(head, 60);
    if (programSize < 56 || programAt + quint64(programs) * programSize > quint64(size)
        || sectionsAt + quint64(sections) * sectionSize > quint64(size))
        return false;
    if (!file.seek(qint64(programAt)))
        return false;
    const QByteArray table = file.read(qint64(programs) * programSize);
    for (quint16 i = 0; i < programs; ++i) {
        const qsizetype entry = qsizetype(i) * programSize;
        const quint32 type = at<quint32>(table, entry);
        const quint64 offset = at<quint64>(table, entry + 8), length = at<quint64>(table, entry + 32);
        if (type == 1 /* loaded */ && (offset > quint64(size) || length > quint64(size) - offset))
            return false;
    }
    return true;
}

QObject *load(const QString &file, const QString &iid, const QString &whatItIs, QString *why)
{
    const QString here = QCoreApplication::applicationDirPath();
    const QString family = iid.left(iid.lastIndexOf(u'/') + 1);
    QString reason = u"файл не найден"_s;
    for (const QString &path : {here + u'/' + file, here + u'/' + QString::fromUtf8(TARVELIN_MODULES_INSTALLED) + u'/' + file}) {
        if (!QFileInfo::exists(path))
            continue;
        if (!whole(path)) {
            reason = u"модуль повреждён или неполон"_s;
            continue;
        }
        QPluginLoader loader(path);
        const QString offered = loader.metaData().value(u"IID"_s).toString();
        if (!offered.startsWith(family)) {
            reason = u"это не "_s + whatItIs;
            continue;
        }
        if (offered != iid) {
            reason = u"модуль другой версии"_s;
            continue;
        }
        if (QObject *instance = loader.instance())
            return instance;
        reason = u"модуль повреждён или неполон: %1"_s.arg(loader.errorString());
    }
    if (why)
        *why = reason;
    return nullptr;
}

} // namespace Modules
