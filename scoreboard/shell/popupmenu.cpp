#include "scoreboard/shell/popupmenu.h"

#include <QAction>
#include <QMenu>

namespace {

QString entryText(const QAction* command)
{
    QString text = command->text();
    const QKeySequence primary = command->shortcut();
    if (!primary.isEmpty())
        text += QLatin1Char('\t') + primary.toString(QKeySequence::NativeText);
    return text;
}

} // namespace

QAction* addCommandEntry(QMenu* menu, const char* name, QAction* command)
{
    QAction* entry = addMenuEntry(menu, name, entryText(command));
    auto follow = [entry, command] {
        entry->setText(entryText(command));
        entry->setEnabled(command->isEnabled());
        entry->setCheckable(command->isCheckable());
        entry->setChecked(command->isChecked());
    };
    follow();
    QObject::connect(command, &QAction::changed, entry, follow);
    QObject::connect(entry, &QAction::triggered, command, [command, follow] {
        command->trigger();
        follow(); // a checkable entry toggles itself; the command's state is the truth
    });
    return entry;
}

QAction* addMenuEntry(QMenu* menu, const char* name, const QString& caption)
{
    auto* entry = new QAction(caption, menu);
    entry->setObjectName(QString::fromLatin1(name));
    menu->addAction(entry);
    return entry;
}
