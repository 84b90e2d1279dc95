// The menu model of the shell as Qt menus: each window's menu bar is filled
// from it, and a chosen item goes to the shell's menu handler.
#pragma once

#include <QMenuBar>

// Fills (or refills) a menu bar from shell_Menus(). "Beenden" quits the
// application; "Fenster" ends with the desktop's own item for integer scaling.
void qt_FillMenuBar(QMenuBar* bar);
