#pragma once

#include <QString>

// Every file the program uses lives under the program folder: the folder of
// the executable, or a folder a test puts in its place.
namespace Paths {

QString programFolder();
void setProgramFolder(const QString &folder); // empty: back to the executable's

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
