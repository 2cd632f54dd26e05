#pragma once

#include <QAction>

// The integer every command carries; shared handlers read it to tell their
// senders apart.
inline int Tag(const QAction* action)
{
    return action->data().toInt();
}

inline void setTag(QAction* action, int tag)
{
    action->setData(tag);
}
