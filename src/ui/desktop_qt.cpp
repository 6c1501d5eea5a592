#include "ui/desktop_qt.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// Messages are plain text: a name, a zone or a file name in them that looks
// like markup is shown as it is typed, never drawn as markup.
int tell(QMessageBox::Icon icon, const QString &title, const QString &text, QMessageBox::StandardButtons buttons,
         QMessageBox::StandardButton byDefault = QMessageBox::NoButton)
{
    QMessageBox box(icon, title, text, buttons, QApplication::activeWindow());
    box.setTextFormat(Qt::PlainText);
    if (byDefault != QMessageBox::NoButton)
        box.setDefaultButton(byDefault);
    return box.exec();
}

} // namespace

void QtDesktopServices::showError(const QString &title, const QString &text)
{
    tell(QMessageBox::Critical, title, text, QMessageBox::Ok);
}

void QtDesktopServices::showInformation(const QString &title, const QString &text)
{
    tell(QMessageBox::Information, title, text, QMessageBox::Ok);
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
    return tell(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
           == QMessageBox::Yes;
}

void QtDesktopServices::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}
