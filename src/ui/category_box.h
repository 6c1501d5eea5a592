#pragma once

#include <QStringList>

class QComboBox;

// A drop-down list of word base categories, as the word base editor and the
// base choice of the selection window show them.
namespace CategoryBox {

// Each item carries its place in the list file, which names its word file; a
// blank place is not shown but keeps its number. Nothing is selected.
void fill(QComboBox *box, const QStringList &entries);

} // namespace CategoryBox
