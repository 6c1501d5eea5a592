#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the module windows share and hand to one another, held by the
// application: the base word list, the hand-off to the appraisal, the report
// viewer, and the windows a menu entry opens. A module window talks to this
// and never to another window.
class Workspace
{
public:
    virtual ~Workspace() = default;

    // The words the base methods combine with keyword 1.
    virtual QStringList baseWords() const = 0;
    // After forming, the base word list shows its last word.
    virtual void selectLastBaseWord() = 0;
    // Loads a category's words into the base word list and hides the word
    // base editor; false when they could not be read (the user was told).
    virtual bool loadBaseCategory(int category) = 0;

    // The selection window's candidates go to the appraisal window.
    virtual void handOff(const QStringList &names) = 0;
    // Writes a page to the report page file and shows it in the viewer; a
    // page that can't be written is reported under the given title.
    virtual void showReportPage(const QByteArray &page, const QString &title) = 0;

    virtual void openWordBase() = 0;
    virtual void openAbout() = 0;
    virtual void openHelp() = 0;
};
