#pragma once

class QWidget;

namespace floquist {

class Program;

// Registers every tool window of the program with the program, owned by the main window; each
// is made the first time it is needed.
void createToolWindows(Program& program, QWidget* owner);

}  // namespace floquist
