#pragma once

class QAction;
class QMenu;
class QString;

// Adds a menu entry bound to a command: it shows the command's caption and
// primary shortcut, follows its enabled and checked state, and
// triggers the command itself, so the command's own guards decide.
QAction* addCommandEntry(QMenu* menu, const char* name, QAction* command);

// Adds a plain entry with its own handler (reset all, settings, exit, ...).
QAction* addMenuEntry(QMenu* menu, const char* name, const QString& caption);
