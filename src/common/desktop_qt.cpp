#include "common/desktop_qt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

void QtDesktopServices::showError(const QString &title, const QString &text)
{
    QMessageBox::critical(QApplication::activeWindow(), title, text);
}

void QtDesktopServices::showInformation(const QString &title, const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), title, text);
}

QString QtDesktopServices::askOpenFile(const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), title, QString(), filter);
}

QString QtDesktopServices::askSaveFile(const QString &title, const QString &filter)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), title, QString(), filter);
}

bool QtDesktopServices::askYesNo(const QString &title, const QString &text)
{
    return QMessageBox::question(QApplication::activeWindow(), title, text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

void QtDesktopServices::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
