#pragma once

#include <QRect>
#include <QString>
#include <QWidget>

// The boards and dialogs are fixed designs: every element is made at its
// place and named for tests and for whoever reads the design.
template <class W>
W* placeWidget(QWidget* parent, const char* name, const QRect& place)
{
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}
