#pragma once

class QWidget;

namespace floquist {

class Program;

// Creates every tool window of the program, owned by the main window, and registers each
// with the program.
void createToolWindows(Program& program, QWidget* owner);

}  // namespace floquist
