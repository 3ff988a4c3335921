#pragma once
// A group box's radio buttons, one a line, named prefix + their index, the
// `checked` one ticked; their ids are their indexes.

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QVBoxLayout>

namespace zol::ui {

inline QButtonGroup *radioGroup(QGroupBox *box, const QStringList &items, const QString &prefix, int checked = 0)
{
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items[i], box);
        radio->setObjectName(prefix + QString::number(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
    }
    group->button(checked)->setChecked(true);
    return group;
}

} // namespace zol::ui
