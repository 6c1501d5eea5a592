#include "ui/desktop_qt.h"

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

QFileDialog *QtDesktopServices::fileDialog(QWidget *parent, const QString &title, const QString &filter, bool save)
{
    auto *dialog = new QFileDialog(parent, title, QString(), filter);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    return dialog;
}

namespace {

QString ask(const QString &title, const QString &filter, bool save)
{
    QFileDialog *dialog = QtDesktopServices::fileDialog(QApplication::activeWindow(), title, filter, save);
    const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
    const QString path = chosen ? dialog->selectedFiles().constFirst() : QString();
    delete dialog;
    return path;
}

} // namespace

QString QtDesktopServices::askOpenFile(const QString &title, const QString &filter)
{
    return ask(title, filter, false);
}

QString QtDesktopServices::askSaveFile(const QString &title, const QString &filter)
{
    return ask(title, filter, true);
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
