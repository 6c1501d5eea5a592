#pragma once

#include <QString>

// Every file the program uses lives under the program folder, and this is the
// one place that decides where that is. Run from where it was built (a
// writable baze/ beside the executable), the program is portable and keeps
// everything beside itself. Installed, it keeps its files in the user's data
// folder, where its starter word base and page files are copied on the first
// start. Tests put a folder of their own in its place.
namespace Paths {

struct Layout
{
    QString folder;      // where the program's files live
    bool installed = false;
    QString shipped;     // installed: where the package keeps the starter files
};

// The layout for an executable in `executableFolder`, with `dataFolder` the
// user's data folder for this program.
Layout decide(const QString &executableFolder, const QString &dataFolder);

// Makes an installed layout's folder ready: temp/ with the page files and
// gauge pictures, and on the first start the starter word base. A word base
// already there is the user's and is never touched. False with `error` when a
// file can't be made.
bool prepare(const Layout &layout, QString *error);

// The layout of this run: decided from where the executable is, unless set.
void useLayout(const Layout &layout);
const Layout &layout();

QString programFolder();
void setProgramFolder(const QString &folder); // empty: back to the decided layout

// The program folder joined with a relative part such as "/baze/list.txt".
QString inProgram(const QString &relative);

QString categoryListFile();           // baze/list.txt
QString wordFile(int category);        // baze/cat<N>.txt
QString reportPageFile();              // temp/otch.htm
QString headFile();                    // temp/up.htm
QString tailFile();                    // temp/down.htm
QString gaugeImageFile(int picture);   // temp/p<N>.jpg
QString journalFile();                 // podbor.db, the journal of check runs

} // namespace Paths
