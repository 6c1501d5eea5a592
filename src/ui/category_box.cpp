#include "ui/category_box.h"

#include <QComboBox>

namespace CategoryBox {

void fill(QComboBox *box, const QStringList &entries)
{
    box->clear();
    for (int i = 0; i < entries.size(); ++i)
        if (!entries.at(i).isEmpty())
            box->addItem(entries.at(i), i);
    box->setCurrentIndex(-1);
}

} // namespace CategoryBox
