#include "app/Windows.h"

#include "ui/Program.h"
#include "ui/ToolWindow.h"
#include "flowtest/DischargeWindow.h"
#include "flowtest/GradientWindow.h"
#include "friction/FrictionWindow.h"
#include "grid/CTableWindow.h"
#include "grid/GridCalcWindow.h"
#include "grid/GridlayWindow.h"
#include "headcalc/HeadWindow.h"
#include "network/NetworkWindow.h"
#include "pump/MPumpWindow.h"
#include "supplydemand/DemandWindow.h"
#include "supplydemand/MDemandWindow.h"
#include "supplydemand/SupplyWindow.h"
#include "tree/TreeCalcWindow.h"

#include "app/TitleBlock.h"

namespace floquist {

void createToolWindows(Program& program, QWidget* owner) {
    program.addWindow(new Supply(program, owner));
    program.addWindow(new Demand(program, owner));
    program.addWindow(new MDemand(program, owner));
    program.addWindow(new MPump(program, owner));
    program.addWindow(new Friction(program, owner));
    program.addWindow(new Discharge(program, owner));
    program.addWindow(new Gradient(program, owner));
    program.addWindow(new Head(program, owner));
    program.addWindow(new TreeCalc(program, owner));
    program.addWindow(new GridCalc(program, owner));
    program.addWindow(new CTable(program, owner));
    program.addWindow(new Gridlay(program, owner));
    program.addWindow(new Network(program, owner));
    program.addWindow(new TitleBlockEntry(program, owner));
}

}  // namespace floquist
