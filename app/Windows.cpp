#include "app/Windows.h"

#include "app/Program.h"
#include "app/TitleBlock.h"
#include "app/ToolWindow.h"
#include "flowtest/DischargeWindow.h"
#include "flowtest/GradientWindow.h"
#include "friction/FrictionWindow.h"
#include "data/Demand.h"
#include "data/MDemand.h"
#include "data/Supply.h"
#include "pump/MPumpWindow.h"

namespace floquist {

namespace {

// A window whose controls are still to come: its name and caption.
ToolWindow* shell(Program& program, const char* name, const char* caption, QWidget* owner) {
    auto* w = new ToolWindow(program, QString::fromUtf8(name), QString::fromUtf8(caption), owner);
    w->resize(400, 300);
    return w;
}

}  // namespace

void createToolWindows(Program& program, QWidget* owner) {
    program.addWindow(new Supply(program, owner));
    program.addWindow(new Demand(program, owner));
    program.addWindow(new MDemand(program, owner));
    program.addWindow(new MPump(program, owner));
    program.addWindow(new Friction(program, owner));
    program.addWindow(new Discharge(program, owner));
    program.addWindow(new Gradient(program, owner));
    program.addWindow(shell(program, "Head", "Head by Head Worksheet", owner));
    program.addWindow(shell(program, "TreeCalc", "Tree Calculator", owner));
    program.addWindow(shell(program, "GridCalc", "Grid Calculator", owner));
    program.addWindow(shell(program, "CTable", "Tables", owner));
    program.addWindow(shell(program, "Gridlay", "Grid Layout", owner));
    program.addWindow(new TitleBlockEntry(program, owner));
}

}  // namespace floquist
