#pragma once

#include <QApplication>

namespace floquist {

// Shows the busy pointer over every window while one lives: a calculation that takes a moment
// shows it, whichever way the calculation ends.
class BusyPointer {
  public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

}  // namespace floquist
