#pragma once
// The reader's Qt forms name each of their widgets as the designed forms did, so that tests and
// the forms' own code find them by name.
#include <QString>

template <class T>
T* Named(T* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}
